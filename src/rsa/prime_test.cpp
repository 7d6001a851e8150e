#include "rsa/prime_test.h"

namespace rsademo::rsa {

bool isProbablePrime(const mpz_class& n) { return mpz_probab_prime_p(n.get_mpz_t(), kPrimeTestRounds) != 0; }

bool failsFermatBase2(const mpz_class& n) {
    const mpz_class two = 2;
    const mpz_class exponent = n - 1;
    mpz_class power;
    mpz_powm(power.get_mpz_t(), two.get_mpz_t(), exponent.get_mpz_t(), n.get_mpz_t());
    return power != 1;
}

}  // namespace rsademo::rsa
