#include "rsa/fixed_points.h"

namespace rsademo::rsa {

mpz_class fixedPointCount(const PrivateKey& key) {
    const mpz_class less = key.publicKey().e() - 1;
    mpz_class gp, gq;
    const mpz_class p1 = key.p() - 1, q1 = key.q() - 1;
    mpz_gcd(gp.get_mpz_t(), less.get_mpz_t(), p1.get_mpz_t());
    mpz_gcd(gq.get_mpz_t(), less.get_mpz_t(), q1.get_mpz_t());
    return (1 + gp) * (1 + gq);
}

std::vector<mpz_class> fixedPointsByTrial(const PrivateKey& key, unsigned long limit) {
    std::vector<mpz_class> points;
    const mpz_class& n = key.publicKey().n();
    if (n >= limit) return points;
    for (mpz_class m = 0; m < n; ++m) {
        mpz_class power;
        mpz_powm(power.get_mpz_t(), m.get_mpz_t(), key.publicKey().e().get_mpz_t(), n.get_mpz_t());
        if (power == m) points.push_back(m);
    }
    return points;
}

}  // namespace rsademo::rsa
