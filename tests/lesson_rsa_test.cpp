// The traced computations of the lessons: each gives what its fast
// counterpart gives, and the textbook numbers worked out elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "rsa/chosen_primes.h"
#include "rsa/extended_gcd.h"
#include "rsa/key_generation.h"
#include "rsa/modular_inverse.h"
#include "rsa/prime_search.h"
#include "rsa/trace_crt.h"
#include "rsa/trace_euclid.h"
#include "rsa/trace_key.h"
#include "rsa/trace_power.h"
#include "test_support.h"

namespace rsa = rsademo::rsa;
using rsa::ChosenKeyFault;
using rsa::PrivateKey;
using testing_support::CapturedOutput;
using testing_support::powMod;

namespace {

struct Textbook {
    mpz_class first, second, e, n, phi, d, u, m, c;
};

std::vector<Textbook> textbookCases() {
    std::ifstream in(testing_support::dataPath("textbook_rsa.txt"));
    std::vector<Textbook> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Textbook t;
        std::string w[9];
        for (auto& word : w) words >> word;
        t.first = mpz_class(w[0]);
        t.second = mpz_class(w[1]);
        t.e = mpz_class(w[2]);
        t.n = mpz_class(w[3]);
        t.phi = mpz_class(w[4]);
        t.d = mpz_class(w[5]);
        t.u = mpz_class(w[6]);
        t.m = mpz_class(w[7]);
        t.c = mpz_class(w[8]);
        cases.push_back(t);
    }
    return cases;
}

struct FixedSource {
    int calls = 0;
    std::vector<unsigned char> operator()(int count) {
        return testing_support::patternBytes(static_cast<std::size_t>(count), static_cast<unsigned>(++calls));
    }
};

// The same bytes and the same rand() values, so the same key every time.
PrivateKey generated(std::uint32_t bits, rsa::KeyGenerationOptions options = {}) {
    FixedSource source;
    std::srand(1);
    options.search = rsa::searchPrimeSieved;
    CapturedOutput quiet;
    return rsa::generateKeyPair(bits, std::ref(source), options);
}

}  // namespace

TEST(Textbook, ChosenPrimesGiveTheKeyWorkedOutElsewhere) {
    const std::vector<Textbook> cases = textbookCases();
    ASSERT_GE(cases.size(), 9u);
    for (const Textbook& t : cases) {
        SCOPED_TRACE(t.first.get_str() + " " + t.second.get_str());
        rsa::ChosenKey chosen = rsa::keyFromPrimes(t.first, t.second, t.e);
        ASSERT_EQ(chosen.fault, ChosenKeyFault::none);
        const PrivateKey& key = *chosen.key;
        EXPECT_EQ(key.p(), t.first < t.second ? t.first : t.second);
        EXPECT_EQ(key.publicKey().n(), t.n);
        EXPECT_EQ(key.d(), t.d);
        EXPECT_EQ(key.u(), t.u);
        EXPECT_TRUE(key.isUsable());

        const rsa::PowerTrace power = rsa::tracePower(t.m, t.e, t.n);
        EXPECT_EQ(power.result, t.c);
        EXPECT_EQ(power.rows.size(), mpz_sizeinbase(t.e.get_mpz_t(), 2));
        const rsa::CrtSteps crt = rsa::traceCrt(key, t.c);
        EXPECT_EQ(crt.m, t.m);
        EXPECT_EQ(crt.check, t.c);

        const rsa::KeySteps steps = rsa::traceKeySteps(key.p(), key.q(), t.e);
        EXPECT_EQ(steps.phi, t.phi);
        EXPECT_EQ(steps.d.inverse, t.d);
        EXPECT_EQ(steps.d.check, 1);
        EXPECT_EQ(steps.u.inverse, t.u);
        EXPECT_EQ(steps.u.check, 1);
    }
}

// 17 and 3120 by hand: 3120 = 183 * 17 + 9, 17 = 9 + 8, 9 = 8 + 1, 8 = 8 * 1.
TEST(Textbook, EuclidTableForDByHand) {
    const rsa::EuclidTrace trace = rsa::traceExtendedGcd(17, 3120);
    const std::vector<std::vector<long>> expected = {{0, 17, 1, 0},     {0, 3120, 0, 1}, {0, 17, 1, 0},
                                                     {183, 9, -183, 1}, {1, 8, 184, -1}, {1, 1, -367, 2},
                                                     {8, 0, 3120, -17}};
    ASSERT_EQ(trace.rows.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(trace.rows[k].quotient, expected[k][0]) << k;
        EXPECT_EQ(trace.rows[k].remainder, expected[k][1]) << k;
        EXPECT_EQ(trace.rows[k].x, expected[k][2]) << k;
        EXPECT_EQ(trace.rows[k].y, expected[k][3]) << k;
    }
    const rsa::InverseTrace inverse = rsa::traceInverse(17, 3120);
    EXPECT_EQ(inverse.reduced, -367);
    EXPECT_TRUE(inverse.corrected);
    EXPECT_EQ(inverse.inverse, 2753);
}

// The default exponent, worked out by hand (and for the last line with
// Python): 65537 where it is below phi and coprime to it, the next odd
// number where 65537 divides phi, otherwise the smallest odd e >= 3.
TEST(ChosenPrimes, DefaultExponent) {
    struct Case {
        long p, q, e, start;
    };
    for (const Case& c : std::vector<Case>{{3, 5, 3, 3},
                                           {3, 7, 5, 3},
                                           {5, 7, 5, 3},
                                           {61, 53, 7, 3},
                                           {3, 11, 3, 3},
                                           {1000003, 1000033, 65537, 65537},
                                           {917519, 1000003, 65539, 65537}}) {
        rsa::ChosenKey chosen = rsa::keyFromPrimes(c.p, c.q, std::nullopt);
        ASSERT_EQ(chosen.fault, ChosenKeyFault::none) << c.p;
        EXPECT_EQ(chosen.key->publicKey().e(), c.e) << c.p << " " << c.q;
        EXPECT_EQ(chosen.exponentStart, c.start) << c.p << " " << c.q;
        // The lesson's tries end at the same e.
        EXPECT_EQ(rsa::traceKeySteps(chosen.key->p(), chosen.key->q(), chosen.exponentStart).e, c.e);
        EXPECT_TRUE(chosen.key->isUsable());
    }
}

TEST(ChosenPrimes, Refusals) {
    const mpz_class huge = (mpz_class(1) << 16400) + 1;
    struct Case {
        const char* name;
        mpz_class first, second;
        std::optional<mpz_class> e;
        ChosenKeyFault fault;
    };
    const std::vector<Case> cases = {
        {"p composite", 60, 53, std::nullopt, ChosenKeyFault::firstNotPrime},
        {"q composite", 61, 91, std::nullopt, ChosenKeyFault::secondNotPrime},
        {"p of 1", 1, 53, std::nullopt, ChosenKeyFault::firstNotPrime},
        {"p negative, its absolute value prime", -61, 53, std::nullopt, ChosenKeyFault::firstNotPrime},
        {"q of 0", 61, 0, std::nullopt, ChosenKeyFault::secondNotPrime},
        {"p of 2", 2, 53, std::nullopt, ChosenKeyFault::firstIsTwo},
        {"q of 2", 61, 2, std::nullopt, ChosenKeyFault::secondIsTwo},
        {"equal", 61, 61, std::nullopt, ChosenKeyFault::equalPrimes},
        {"p longer than any key", huge, 53, std::nullopt, ChosenKeyFault::firstTooLong},
        {"q longer than any key", 61, huge, std::nullopt, ChosenKeyFault::secondTooLong},
        {"e of 1", 61, 53, mpz_class(1), ChosenKeyFault::exponentTooSmall},
        {"e negative", 61, 53, mpz_class(-17), ChosenKeyFault::exponentTooSmall},
        {"e even", 61, 53, mpz_class(16), ChosenKeyFault::exponentEven},
        {"e of phi + 1", 61, 53, mpz_class(3121), ChosenKeyFault::exponentTooLarge},
        {"e shares 3 with phi", 61, 53, mpz_class(3), ChosenKeyFault::exponentNotCoprime},
        {"e shares 13 with phi", 61, 53, mpz_class(13), ChosenKeyFault::exponentNotCoprime},
    };
    for (const Case& c : cases) {
        rsa::ChosenKey chosen = rsa::keyFromPrimes(c.first, c.second, c.e);
        EXPECT_EQ(chosen.fault, c.fault) << c.name;
        EXPECT_FALSE(chosen.key.has_value()) << c.name;
    }
    // The largest e that fits: phi - 1 is always coprime to phi.
    EXPECT_EQ(rsa::keyFromPrimes(61, 53, mpz_class(3119)).fault, ChosenKeyFault::none);
}

// What a chosen pair gives is what key generation gives for the same primes.
TEST(ChosenPrimes, SameKeyAsKeyGenerationForItsPrimes) {
    for (std::uint32_t bits : {32u, 64u, 256u, 512u}) {
        const PrivateKey key = generated(bits);
        rsa::ChosenKey chosen = rsa::keyFromPrimes(key.q(), key.p(), std::nullopt);
        ASSERT_EQ(chosen.fault, ChosenKeyFault::none) << bits;
        EXPECT_EQ(*chosen.key, key) << bits;
    }
}

TEST(Traces, SquareAndMultiplyEqualsPowm) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(15);
    for (unsigned bits : {2u, 8u, 64u, 521u, 2048u}) {
        for (int k = 0; k < 20; ++k) {
            mpz_class n = random.get_z_bits(bits) + 1;
            mpz_class e = random.get_z_bits(k < 5 ? k : bits);
            mpz_class m = random.get_z_range(n);
            if (k == 6) m = -m;  // reduced into 0..n-1 first, as mpz_powm does
            const rsa::PowerTrace trace = rsa::tracePower(m, e, n);
            EXPECT_EQ(trace.result, powMod(m, e, n)) << bits << " " << k;
            EXPECT_EQ(trace.rows.size(), e == 0 ? 0 : mpz_sizeinbase(e.get_mpz_t(), 2));
        }
    }
    EXPECT_EQ(rsa::tracePower(5, 0, 1).result, 0);
    EXPECT_EQ(rsa::tracePower(5, 0, 7).result, 1);
}

TEST(Traces, CrtEqualsDecrypt) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(16);
    for (std::uint32_t bits : {32u, 64u, 512u, 1024u}) {
        const PrivateKey key = generated(bits);
        const mpz_class& n = key.publicKey().n();
        for (int k = 0; k < 30; ++k) {
            mpz_class c = k == 0 ? mpz_class(0) : k == 1 ? mpz_class(n - 1) : mpz_class(random.get_z_range(n));
            const rsa::CrtSteps steps = rsa::traceCrt(key, c);
            EXPECT_EQ(steps.m, key.decrypt(c)) << bits << " " << k;
            EXPECT_EQ(steps.check, c);
            EXPECT_EQ(steps.difference, steps.m2 - steps.m1);
            // The lesson's square-and-multiply rows for each half end where the steps do.
            EXPECT_EQ(rsa::tracePower(c, key.dp(), key.p()).result, steps.m1);
            EXPECT_EQ(rsa::tracePower(c, key.dq(), key.q()).result, steps.m2);
        }
    }
}

TEST(Traces, EuclidEqualsExtendedGcdAndEachRowHolds) {
    struct Case {
        long a, b;
    };
    for (const Case& c : std::vector<Case>{{240, 46}, {46, 240}, {7, 0}, {0, 7}, {17, 3120}, {65537, 3120}, {1, 1}}) {
        const rsa::EuclidTrace trace = rsa::traceExtendedGcd(c.a, c.b);
        const rsa::GcdResult fast = rsa::extendedGcd(c.a, c.b);
        EXPECT_EQ(trace.result.x, fast.x) << c.a << " " << c.b;
        EXPECT_EQ(trace.result.y, fast.y);
        EXPECT_EQ(trace.result.g, fast.g);
        for (const rsa::EuclidRow& row : trace.rows) EXPECT_EQ(row.remainder, row.x * c.a + row.y * c.b);
        EXPECT_EQ(trace.rows.back().remainder, 0);
    }
}

TEST(Traces, KeyStepsAreTheKeyWritten) {
    for (std::uint32_t bits : {32u, 64u, 512u, 2048u}) {
        const PrivateKey key = generated(bits);
        const rsa::KeySteps steps = rsa::traceKeySteps(key.p(), key.q(), 65537);
        EXPECT_EQ(steps.n, key.publicKey().n()) << bits;
        EXPECT_EQ(steps.e, key.publicKey().e());
        EXPECT_EQ(steps.d.inverse, key.d());
        EXPECT_EQ(steps.d.inverse, rsa::inverseModulo(steps.e, steps.phi));
        EXPECT_EQ(steps.u.inverse, key.u());
        EXPECT_EQ(steps.dp, key.dp());
        EXPECT_EQ(steps.dq, key.dq());
        EXPECT_EQ(steps.d.check, 1);
        EXPECT_EQ(steps.u.check, 1);
        EXPECT_EQ(steps.exponentTries.back().gcd, 1);
        EXPECT_EQ(steps.e * steps.d.inverse, 1 + steps.k * steps.phi) << bits;
    }
}

TEST(KeyGeneration, RecordAndExponentStartLeaveTheKeyAsItWas) {
    for (std::uint32_t bits : {32u, 64u, 512u}) {
        const PrivateKey plain = generated(bits);
        rsa::KeyGenerationRecord record;
        rsa::KeyGenerationOptions options;
        options.record = &record;
        options.firstExponent = 65537;
        EXPECT_EQ(generated(bits, options), plain) << bits;
        EXPECT_GE(record.freshStarts, 1u);
        // Searching on from each recorded start finds the prime again.
        for (const auto& [start, prime] :
             {std::make_pair(record.pStart, plain.p()), std::make_pair(record.qStart, plain.q())}) {
            mpz_class candidate = start;
            rsa::searchPrimePlainForTesting(candidate);
            EXPECT_EQ(candidate, prime) << bits;
            const rsa::CandidateCount count = rsa::countCandidates(start, prime);
            EXPECT_EQ(mpz_class(start + 2 * (count.sieved - 1)), prime);
            EXPECT_GE(count.tested, 1u);
            EXPECT_LE(count.tested, count.sieved);
        }
    }
}

TEST(KeyGeneration, ExponentStartsWhereAsked) {
    rsa::KeyGenerationOptions options;
    options.firstExponent = 3;
    for (std::uint32_t bits : {32u, 64u, 128u, 512u}) {
        const PrivateKey key = generated(bits, options);
        const mpz_class phi = (key.p() - 1) * (key.q() - 1);
        const mpz_class& e = key.publicKey().e();
        for (mpz_class smaller = 3; smaller < e; smaller += 2) EXPECT_NE(rsa::extendedGcd(smaller, phi).g, 1);
        EXPECT_EQ(rsa::extendedGcd(e, phi).g, 1);
        EXPECT_EQ(powMod(e * key.d(), 1, phi), 1);
    }
}

// The sieve passes over multiples of small primes, the prime test sees the
// rest.
TEST(KeyGeneration, CandidateCounts) {
    // 200003 is prime: from a start below the sieve's limit every odd number is tested.
    EXPECT_EQ(rsa::countCandidates(200003 - 18, 200003).sieved, 10u);
    EXPECT_EQ(rsa::countCandidates(200003 - 18, 200003).tested, 10u);
    // 2^127 - 1 is prime; from 2^127 - 1 - 2*10 every multiple of 3, 5, 7 ... is skipped.
    const mpz_class m127 = (mpz_class(1) << 127) - 1;
    const rsa::CandidateCount count = rsa::countCandidates(m127 - 20, m127);
    EXPECT_EQ(count.sieved, 11u);
    unsigned withoutSmallFactor = 0;
    for (mpz_class x = m127 - 20; x <= m127; x += 2) {
        bool small = false;
        for (unsigned long f = 3; f < 262144 && !small; f += 2) small = mpz_divisible_ui_p(x.get_mpz_t(), f) && x != f;
        withoutSmallFactor += small ? 0 : 1;
    }
    EXPECT_EQ(count.tested, withoutSmallFactor);
}
