#include <gtest/gtest.h>

#include <cstdlib>

#include "rsa/extended_gcd.h"
#include "rsa/key_generation.h"
#include "rsa/private_key.h"
#include "rsa/public_key.h"
#include "test_support.h"

using rsademo::rsa::extendedGcd;
using rsademo::rsa::generateKeyPair;
using rsademo::rsa::PrivateKey;
using rsademo::rsa::PublicKey;
using testing_support::CapturedOutput;
using testing_support::powMod;

namespace {

mpz_class inverse(const mpz_class& a, const mpz_class& m) {
    mpz_class r;
    mpz_invert(r.get_mpz_t(), a.get_mpz_t(), m.get_mpz_t());
    return r;
}

// The textbook key: p = 53, q = 61, e = 17.
PrivateKey smallKey() {
    mpz_class p = 53, q = 61, e = 17, phi = (p - 1) * (q - 1);
    return PrivateKey(e, p * q, inverse(e, phi), p, q, inverse(p, q));
}

// Every relation that decryption and the key files rely on.
void expectSoundKey(const PrivateKey& key, std::uint32_t bits) {
    const mpz_class& p = key.p();
    const mpz_class& q = key.q();
    const mpz_class& n = key.publicKey().n();
    const mpz_class& e = key.publicKey().e();
    mpz_class phi = (p - 1) * (q - 1);
    EXPECT_EQ(n, p * q);
    EXPECT_LT(p, q);
    EXPECT_GE(mpz_sizeinbase(n.get_mpz_t(), 2), bits);
    EXPECT_NE(mpz_probab_prime_p(p.get_mpz_t(), 30), 0);
    EXPECT_NE(mpz_probab_prime_p(q.get_mpz_t(), 30), 0);
    EXPECT_GE(e, 65537);
    EXPECT_TRUE(mpz_odd_p(e.get_mpz_t()));
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), e.get_mpz_t(), phi.get_mpz_t());
    EXPECT_EQ(g, 1);
    EXPECT_GT(key.d(), 0);
    EXPECT_LT(key.d(), phi);
    EXPECT_EQ(mpz_class(e * key.d() % phi), 1);
    EXPECT_GE(key.u(), 0);
    EXPECT_LT(key.u(), q);
    EXPECT_EQ(mpz_class(key.u() * p % q), 1);
    mpz_class delta = (q - p) / 2;
    EXPECT_GE(mpz_class(delta * delta * delta * delta), n) << "p and q too close";
    EXPECT_EQ(key.dp(), mpz_class(key.d() % (p - 1)));
    EXPECT_EQ(key.dq(), mpz_class(key.d() % (q - 1)));
}

// Fixed bytes for key generation, different for each request.
struct FixedSource {
    int calls = 0;
    std::vector<int> counts;
    std::vector<unsigned char> operator()(int count) {
        counts.push_back(count);
        return testing_support::patternBytes(static_cast<std::size_t>(count), static_cast<unsigned>(++calls));
    }
};

// The candidate that the bytes give, then the first probable prime at or
// above it, found here with GMP's own search.
mpz_class expectedPrime(const std::vector<unsigned char>& bytes, unsigned half) {
    mpz_class candidate;
    mpz_import(candidate.get_mpz_t(), bytes.size(), -1, 1, 0, 0, bytes.data());
    mpz_setbit(candidate.get_mpz_t(), half - 1);
    mpz_setbit(candidate.get_mpz_t(), 0);
    mpz_class prime;
    mpz_class below = candidate - 1;
    mpz_nextprime(prime.get_mpz_t(), below.get_mpz_t());
    return prime;
}

}  // namespace

TEST(ExtendedGcd, KnownAnswers) {
    struct Case {
        long a, b, x, y, g;
    } cases[] = {
        {240, 46, -9, 47, 2}, {46, 240, 47, -9, 2}, {35, 0, 1, 0, 35}, {0, 7, 0, 1, 7}, {65537, 3120, -367, 7709, 1},
    };
    for (const Case& c : cases) {
        auto r = extendedGcd(c.a, c.b);
        EXPECT_EQ(r.x, c.x) << c.a << "," << c.b;
        EXPECT_EQ(r.y, c.y) << c.a << "," << c.b;
        EXPECT_EQ(r.g, c.g) << c.a << "," << c.b;
    }
}

TEST(RsaOperations, CrtDecryptionEqualsPlainExponentiation) {
    PrivateKey key = smallKey();
    const mpz_class& n = key.publicKey().n();
    gmp_randclass random(gmp_randinit_default);
    random.seed(7);
    std::vector<mpz_class> values = {0, 1, 2, n - 2, n - 1};
    for (int k = 0; k < 50; ++k) values.push_back(random.get_z_range(n));
    CapturedOutput output;
    for (const mpz_class& c : values) {
        EXPECT_EQ(key.decrypt(c), powMod(c, key.d(), n)) << c;
        EXPECT_EQ(key.decrypt(key.publicKey().encrypt(c)), c) << c;
    }
    EXPECT_EQ(output.text(), "");
}

TEST(RsaOperations, NumbersNotBelowTheModulusGiveNoticeAndZero) {
    PrivateKey key = smallKey();
    const mpz_class n = key.publicKey().n();
    for (const mpz_class& x : {n, mpz_class(n + 1), mpz_class(n * n)}) {
        {
            CapturedOutput output;
            EXPECT_EQ(key.publicKey().encrypt(x), 0);
            EXPECT_EQ(output.text(), "Klartext zu groß!");
        }
        {
            CapturedOutput output;
            EXPECT_EQ(key.decrypt(x), 0);
            EXPECT_EQ(output.text(), "Geheimtext zu groß!");
        }
    }
}

TEST(RsaOperations, NegativeNumbersPassTheSizeTest) {
    PrivateKey key = smallKey();
    const mpz_class& n = key.publicKey().n();
    CapturedOutput output;
    EXPECT_EQ(key.publicKey().encrypt(-5), powMod(-5, 17, n));
    EXPECT_EQ(key.decrypt(-5), powMod(-5, key.d(), n));
    EXPECT_EQ(output.text(), "");
}

TEST(RsaOperations, RecombinationHoldsForKeysWithPAboveQ) {
    // A key converted from another tool may list the larger prime first.
    mpz_class p = 61, q = 53, e = 17, phi = (p - 1) * (q - 1);
    mpz_class d = inverse(e, phi);
    PrivateKey swapped(e, p * q, d, p, q, inverse(p, q));
    // The same with a coefficient stored outside 0..q-1.
    PrivateKey shifted(e, p * q, d, p, q, inverse(p, q) + 3 * q);
    for (long c = 0; c < 3233; c += 7) {
        EXPECT_EQ(swapped.decrypt(c), powMod(c, d, 3233)) << c;
        EXPECT_EQ(shifted.decrypt(c), powMod(c, d, 3233)) << c;
    }
}

TEST(RsaOperations, DerivedExponentsAndUsability) {
    PrivateKey key = smallKey();
    EXPECT_EQ(key.dp(), key.d() % 52);
    EXPECT_EQ(key.dq(), key.d() % 60);
    EXPECT_TRUE(key.isUsable());
    // p = 1 would divide by zero when deriving dp; it is refused instead.
    struct Case {
        long n, d, p, q;
    } unusable[] = {{0, 5, 53, 61}, {-3233, 5, 53, 61}, {3233, 0, 53, 61}, {3233, 5, 1, 61},
                    {3233, 5, 53, 1},  {3233, 5, 52, 61},  {3233, 5, 53, 62}, {3233, 52, 53, 61}};
    for (const Case& c : unusable)
        EXPECT_FALSE(PrivateKey(17, c.n, c.d, c.p, c.q, 1).isUsable()) << c.n << " " << c.d << " " << c.p << " " << c.q;
}

TEST(KeyGeneration, GeneratedKeysAreSound) {
    for (std::uint32_t bits : {32u, 48u, 64u, 256u, 512u, 1024u}) {
        CapturedOutput output;
        PrivateKey key = generateKeyPair(bits);
        expectSoundKey(key, bits);
        EXPECT_NE(output.text().find("\nGröße von N: "), std::string::npos);
    }
}

TEST(KeyGeneration, FixedBytesGiveTheFirstPrimesAtOrAboveTheCandidates) {
    int checked = 0;
    for (std::uint32_t bits : {32u, 64u, 128u, 512u}) {
        std::srand(1);
        FixedSource source;
        CapturedOutput output;
        PrivateKey key = generateKeyPair(bits, std::ref(source));
        expectSoundKey(key, bits);
        // When the first pair is accepted at once, the primes follow from the
        // first two requests alone.
        if (source.calls == 2 && output.text().find("falsche") == std::string::npos) {
            mpz_class a = expectedPrime(testing_support::patternBytes(bits / 16, 1), bits / 2);
            mpz_class b = expectedPrime(testing_support::patternBytes(bits / 16, 2), bits / 2);
            EXPECT_EQ(key.p(), a < b ? a : b) << bits;
            EXPECT_EQ(key.q(), a < b ? b : a) << bits;
            ++checked;
        }
        for (int count : source.counts) EXPECT_EQ(count, static_cast<int>(bits / 16));
    }
    EXPECT_GE(checked, 2);
}

TEST(KeyGeneration, SameBytesSameKey) {
    auto make = [] {
        std::srand(3);
        FixedSource source;
        CapturedOutput output;
        return generateKeyPair(256, std::ref(source));
    };
    EXPECT_EQ(make(), make());
}

TEST(KeyGeneration, LengthIsCorrectedToAMultipleOf16) {
    struct Case {
        std::uint32_t requested, used;
    } cases[] = {{1000, 992}, {40, 32}, {20, 32}, {0, 32}, {33, 32}};
    for (const Case& c : cases) {
        FixedSource source;
        CapturedOutput output;
        PrivateKey key = generateKeyPair(c.requested, std::ref(source));
        std::string expected = "Die Bitlänge soll ein Vielfaches von 16 sein!\nNeue Schlüssellänge: " +
                               std::to_string(c.used) + "\n";
        EXPECT_EQ(output.text().substr(0, expected.size()), expected) << c.requested;
        EXPECT_EQ(source.counts.front(), static_cast<int>(c.used / 16));
        expectSoundKey(key, c.used);
    }
    FixedSource source;
    CapturedOutput output;
    generateKeyPair(64, std::ref(source));
    EXPECT_EQ(output.text().find("Vielfaches"), std::string::npos);
}

TEST(KeyGeneration, ReportsTheModulusSize) {
    FixedSource source;
    CapturedOutput output;
    PrivateKey key = generateKeyPair(128, std::ref(source));
    std::string size = std::to_string(mpz_sizeinbase(key.publicKey().n().get_mpz_t(), 2));
    EXPECT_NE(output.text().find("\nGröße von N: " + size + " Bit\n"), std::string::npos) << output.text();
}

TEST(PrimeSearch, SievedFindsThePlainSearchesPrimes) {
    // Every odd start around the largest of the sieve's primes, where a
    // candidate can be one of those primes itself, and random starts.
    const long limit = rsademo::rsa::kSmallPrimeLimit;
    for (long start = limit - 3001; start < limit + 3000; start += 2) {
        mpz_class plain = start, sieved = start;
        rsademo::rsa::searchPrimePlain(plain);
        rsademo::rsa::searchPrimeSieved(sieved);
        ASSERT_EQ(plain, sieved) << start;
    }
    gmp_randclass random(gmp_randinit_default);
    random.seed(11);
    for (unsigned bits : {16u, 18u, 19u, 40u, 128u, 512u, 1024u}) {
        for (int k = 0; k < 5; ++k) {
            mpz_class start = random.get_z_bits(bits) | 1;
            mpz_class plain = start, sieved = start;
            rsademo::rsa::searchPrimePlain(plain);
            rsademo::rsa::searchPrimeSieved(sieved);
            EXPECT_EQ(plain, sieved) << start;
        }
    }
}

TEST(PrimeSearch, SievedAndPlainGiveTheSameKey) {
    for (std::uint32_t bits : {32u, 48u, 64u, 256u, 1024u}) {
        auto make = [bits](rsademo::rsa::PrimeSearch search) {
            std::srand(5);
            FixedSource source;
            CapturedOutput output;
            return std::make_pair(generateKeyPair(bits, std::ref(source), search), output.text());
        };
        auto plain = make(rsademo::rsa::searchPrimePlain);
        auto sieved = make(rsademo::rsa::searchPrimeSieved);
        EXPECT_EQ(plain.first, sieved.first) << bits;
        EXPECT_EQ(plain.second, sieved.second) << bits;
    }
}
