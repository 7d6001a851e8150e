#include "rsa/modular_inverse.h"

#include "rsa/extended_gcd.h"

namespace rsademo::rsa {

mpz_class inverseModulo(const mpz_class& a, const mpz_class& modulus) {
    mpz_class x = extendedGcd(a, modulus).x;
    mpz_tdiv_r(x.get_mpz_t(), x.get_mpz_t(), modulus.get_mpz_t());
    if (x < 0) x += modulus;
    return x;
}

}  // namespace rsademo::rsa
