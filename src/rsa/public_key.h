#pragma once

#include <cstdint>

#include <gmpxx.h>

namespace rsademo::rsa {

// The longest modulus a key may have: the program generates none longer
// (that would take hours, and is refused before any random byte is drawn),
// and a key file with a longer one is refused as hostile.
inline constexpr std::uint32_t kMaxKeyBits = 16384;

// The public half of a key pair: raw RSA, m^e mod n, with no message encoding.
class PublicKey {
public:
    PublicKey(const mpz_class& e, const mpz_class& n) : e_(e), n_(n) {}

    const mpz_class& e() const { return e_; }
    const mpz_class& n() const { return n_; }

    // Safe to compute with: n >= 1 and 0 <= e < n. An exponent not below n
    // says nothing that a smaller one would not; it only costs time.
    bool isUsable() const;

    // Hides what it encrypts: an odd e of at least 3 and an odd n. With e of
    // 0 or 1 the ciphertext is 1 or the plaintext itself; an even e or an
    // even n make m -> m^e mod n lose information, so nobody, the owner of
    // the private key included, could get the plaintext back.
    bool hidesPlaintext() const;

    // Whether a number is below n, as en- and deciphering want it; negative
    // numbers pass.
    bool fitsBelowModulus(const mpz_class& x) const { return mpz_cmp(x.get_mpz_t(), n_.get_mpz_t()) < 0; }

    // A plaintext that does not fit below n gives 0; the console tells the
    // user. The key must be usable (n >= 1, e >= 0); the key-file reader
    // refuses anything else.
    mpz_class encrypt(const mpz_class& m) const;

    bool operator==(const PublicKey& other) const { return e_ == other.e_ && n_ == other.n_; }

private:
    mpz_class e_;
    mpz_class n_;
};

}  // namespace rsademo::rsa
