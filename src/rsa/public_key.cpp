#include "rsa/public_key.h"

namespace rsademo::rsa {

bool PublicKey::isUsable() const { return n_ >= 1 && e_ >= 0 && e_ < n_; }

bool PublicKey::hidesPlaintext() const { return e_ >= 3 && mpz_odd_p(e_.get_mpz_t()) && mpz_odd_p(n_.get_mpz_t()); }

mpz_class PublicKey::encrypt(const mpz_class& m) const {
    mpz_class result;
    if (!fitsBelowModulus(m)) return result;
    mpz_powm(result.get_mpz_t(), m.get_mpz_t(), e_.get_mpz_t(), n_.get_mpz_t());
    return result;
}

}  // namespace rsademo::rsa
