#pragma once

#include <gmpxx.h>

#include "rsa/public_key.h"

namespace rsademo::rsa {

// The private half of a key pair, with the CRT exponents derived from d, p
// and q. It owns its public key; copies share nothing.
class PrivateKey {
public:
    // Derives dp = d rem (p - 1) and dq = d rem (q - 1) (truncating remainder).
    // A key with p or q of 1 gets dp or dq of 0 instead of a division by zero;
    // isUsable() tells whether decrypt() may be called.
    PrivateKey(const mpz_class& e, const mpz_class& n, const mpz_class& d, const mpz_class& p, const mpz_class& q,
               const mpz_class& u);

    const PublicKey& publicKey() const { return publicKey_; }
    const mpz_class& d() const { return d_; }
    const mpz_class& p() const { return p_; }
    const mpz_class& q() const { return q_; }
    const mpz_class& u() const { return u_; }
    const mpz_class& dp() const { return dp_; }
    const mpz_class& dq() const { return dq_; }

    // True when the numbers are safe to compute with and the factors are
    // those of n: n >= 1, 0 <= e < n, two different odd factors p and q of at
    // least 3 with p * q = n, 1 <= d < n, u < n, and dp, dq of at least 1.
    // Every test is cheap, and the sizes come before the product, so a hostile
    // key with a huge p costs no time. Whether e and d are inverse to each
    // other is not tested; such a key decrypts wrongly, it does not fail.
    bool isUsable() const;

    // c^d mod n by the Chinese remainder theorem, with side-channel-silent
    // exponentiation. A ciphertext that does not fit below n gives 0; the
    // console tells the user. Requires isUsable().
    mpz_class decrypt(const mpz_class& c) const;

    bool operator==(const PrivateKey& other) const {
        return publicKey_ == other.publicKey_ && d_ == other.d_ && p_ == other.p_ && q_ == other.q_ && u_ == other.u_;
    }

private:
    PublicKey publicKey_;
    mpz_class d_, p_, q_, u_;
    mpz_class dp_, dq_;
};

}  // namespace rsademo::rsa
