// Invariants, each checked against its own definition rather than the
// readers' code:
// - a file above 64 KiB is refused;
// - a public key is accepted exactly when the 2nd and 4th words of the file
//   are numbers with 1 <= n < 2^16384 and 0 <= e < n;
// - a private key is accepted exactly when the 2nd, 4th, ... 12th words are
//   numbers that make such a public key and besides have two different odd
//   factors p, q >= 3 with p * q = n, 1 <= d < n, u < n, and CRT exponents
//   d mod (p - 1), d mod (q - 1) of at least 1;
// - an accepted key reads back the same from the writer's text;
// - a key that is a real RSA key (p and q prime, e * d = 1 modulo
//   lcm(p - 1, q - 1), u * p = 1 modulo q) decrypts what it encrypts.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "keyfile/key_files.h"

namespace {

using fuzz_support::check;

void put(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// The values of a key file as its format defines them: every second word,
// each a number in the base its prefix chooses. Nothing when a word is
// missing or no number.
std::optional<std::vector<mpz_class>> valuesOf(const std::string& text, std::size_t count) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    if (words.size() < 2 * count) return std::nullopt;
    std::vector<mpz_class> values;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string& value = words[2 * k + 1];
        mpz_class number;
        if (value.find('\0') != std::string::npos || mpz_set_str(number.get_mpz_t(), value.c_str(), 0) != 0)
            return std::nullopt;
        values.push_back(number);
    }
    return values;
}

bool publicRules(const mpz_class& e, const mpz_class& n) {
    static const mpz_class limit = [] {
        mpz_class power;
        mpz_ui_pow_ui(power.get_mpz_t(), 2, 16384);
        return power;
    }();
    return n >= 1 && n < limit && e >= 0 && e < n;
}

bool privateRules(const std::vector<mpz_class>& v) {
    const mpz_class &e = v[0], &n = v[1], &d = v[2], &p = v[3], &q = v[4], &u = v[5];
    if (!publicRules(e, n) || p < 3 || q < 3 || mpz_even_p(p.get_mpz_t()) || mpz_even_p(q.get_mpz_t()) || p == q)
        return false;
    if (p >= n || q >= n || p * q != n || d < 1 || d >= n || u >= n) return false;
    mpz_class dp, dq;
    mpz_fdiv_r(dp.get_mpz_t(), d.get_mpz_t(), mpz_class(p - 1).get_mpz_t());
    mpz_fdiv_r(dq.get_mpz_t(), d.get_mpz_t(), mpz_class(q - 1).get_mpz_t());
    return dp >= 1 && dq >= 1;
}

bool isRealKey(const rsademo::rsa::PrivateKey& key) {
    const mpz_class &e = key.publicKey().e(), &d = key.d(), &p = key.p(), &q = key.q(), &u = key.u();
    if (mpz_sizeinbase(key.publicKey().n().get_mpz_t(), 2) > 1024) return false;  // keeps each run quick
    if (mpz_probab_prime_p(p.get_mpz_t(), 25) == 0 || mpz_probab_prime_p(q.get_mpz_t(), 25) == 0) return false;
    mpz_class lambda, ed, up;
    mpz_lcm(lambda.get_mpz_t(), mpz_class(p - 1).get_mpz_t(), mpz_class(q - 1).get_mpz_t());
    mpz_class product = e * d;
    mpz_mod(ed.get_mpz_t(), product.get_mpz_t(), lambda.get_mpz_t());
    product = u * p;
    mpz_mod(up.get_mpz_t(), product.get_mpz_t(), q.get_mpz_t());
    return ed == 1 && up == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rsademo;
    static const fuzz_support::ScratchFile input("in"), again("again");
    std::ostringstream quiet;
    std::streambuf* console = std::cout.rdbuf(quiet.rdbuf());
    const std::string text(reinterpret_cast<const char*>(data), size);
    put(input.path(), text);
    const bool tooLarge = size > 65536;

    std::optional<rsa::PublicKey> publicKey;
    try {
        publicKey = keyfile::readPublicKey(input.path());
    } catch (const keyfile::KeyFileError&) {
    }
    const auto publicValues = valuesOf(text, 2);
    check(publicKey.has_value() == (!tooLarge && publicValues && publicRules((*publicValues)[0], (*publicValues)[1])),
          "a public key is accepted exactly when it keeps the rules");
    if (publicKey) {
        check(publicKey->e() == (*publicValues)[0] && publicKey->n() == (*publicValues)[1], "public key values");
        put(again.path(), keyfile::publicKeyFileText(*publicKey));
        check(keyfile::readPublicKey(again.path()) == *publicKey, "public key reads back the same");
    }

    std::optional<rsa::PrivateKey> privateKey;
    try {
        privateKey = keyfile::readPrivateKey(input.path());
    } catch (const keyfile::KeyFileError&) {
    }
    const auto privateValues = valuesOf(text, 6);
    check(privateKey.has_value() == (!tooLarge && privateValues && privateRules(*privateValues)),
          "a private key is accepted exactly when it keeps the rules");
    if (privateKey) {
        const std::vector<mpz_class>& v = *privateValues;
        check(privateKey->publicKey().e() == v[0] && privateKey->publicKey().n() == v[1] && privateKey->d() == v[2] &&
                  privateKey->p() == v[3] && privateKey->q() == v[4] && privateKey->u() == v[5],
              "private key values");
        put(again.path(), keyfile::privateKeyFileText(*privateKey));
        check(keyfile::readPrivateKey(again.path()) == *privateKey, "private key reads back the same");
        if (isRealKey(*privateKey)) {
            const mpz_class& n = privateKey->publicKey().n();
            for (const mpz_class& m : {mpz_class(0), mpz_class(1), mpz_class(2), mpz_class(n / 3), mpz_class(n - 1)})
                check(privateKey->decrypt(privateKey->publicKey().encrypt(m)) == m, "decrypt(encrypt(m)) == m");
        }
    }
    std::cout.rdbuf(console);
    return 0;
}
