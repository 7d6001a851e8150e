#include "rsa/private_key.h"

namespace rsademo::rsa {

namespace {

mpz_class truncatingRemainderOrZero(const mpz_class& a, const mpz_class& b) {
    mpz_class r;
    if (b != 0) mpz_tdiv_r(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return r;
}

bool isOddAtLeastThree(const mpz_class& x) { return x >= 3 && mpz_odd_p(x.get_mpz_t()); }

}  // namespace

PrivateKey::PrivateKey(const mpz_class& e, const mpz_class& n, const mpz_class& d, const mpz_class& p,
                       const mpz_class& q, const mpz_class& u)
    : publicKey_(e, n), d_(d), p_(p), q_(q), u_(u) {
    dp_ = truncatingRemainderOrZero(d_, p_ - 1);
    dq_ = truncatingRemainderOrZero(d_, q_ - 1);
}

bool PrivateKey::isUsable() const {
    const mpz_class& n = publicKey_.n();
    return publicKey_.isUsable() && isOddAtLeastThree(p_) && isOddAtLeastThree(q_) && p_ < n && q_ < n && d_ >= 1 &&
           d_ < n && u_ < n && dp_ >= 1 && dq_ >= 1 && p_ != q_ && p_ * q_ == n;
}

mpz_class PrivateKey::decrypt(const mpz_class& c) const {
    if (!publicKey_.fitsBelowModulus(c)) return mpz_class();
    mpz_class m1, m2;
    mpz_powm_sec(m1.get_mpz_t(), c.get_mpz_t(), dp_.get_mpz_t(), p_.get_mpz_t());
    mpz_powm_sec(m2.get_mpz_t(), c.get_mpz_t(), dq_.get_mpz_t(), q_.get_mpz_t());

    // Garner's recombination. Reducing with the non-negative remainder keeps
    // it right for any order of p and q (a converted key may have p > q) and
    // for a coefficient stored outside 0..q-1.
    mpz_class h = m2 - m1;
    mpz_mod(h.get_mpz_t(), h.get_mpz_t(), q_.get_mpz_t());
    h *= u_;
    mpz_mod(h.get_mpz_t(), h.get_mpz_t(), q_.get_mpz_t());
    return m1 + h * p_;
}

}  // namespace rsademo::rsa
