#include "rsa/trace_crt.h"

namespace rsademo::rsa {

CrtSteps traceCrt(const PrivateKey& key, const mpz_class& c) {
    CrtSteps steps;
    mpz_powm(steps.m1.get_mpz_t(), c.get_mpz_t(), key.dp().get_mpz_t(), key.p().get_mpz_t());
    mpz_powm(steps.m2.get_mpz_t(), c.get_mpz_t(), key.dq().get_mpz_t(), key.q().get_mpz_t());
    steps.difference = steps.m2 - steps.m1;
    mpz_mod(steps.reduced.get_mpz_t(), steps.difference.get_mpz_t(), key.q().get_mpz_t());
    steps.h = key.u() * steps.reduced;
    mpz_mod(steps.h.get_mpz_t(), steps.h.get_mpz_t(), key.q().get_mpz_t());
    steps.m = steps.m1 + steps.h * key.p();
    mpz_powm(steps.check.get_mpz_t(), steps.m.get_mpz_t(), key.publicKey().e().get_mpz_t(),
             key.publicKey().n().get_mpz_t());
    return steps;
}

}  // namespace rsademo::rsa
