#include "rsa/key_generation.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "rsa/extended_gcd.h"
#include "rsa/modular_inverse.h"
#include "rsa/prime_search_pool.h"

namespace rsademo::rsa {

namespace {

using Report = std::function<void(KeyGenerationNotice, std::size_t bits)>;

std::uint32_t correctedLength(std::uint32_t bits, const Report& report) {
    if (bits % 16 == 0 && bits >= 32) return bits;
    report(KeyGenerationNotice::lengthNotMultipleOf16, 0);
    bits -= bits % 16;
    if (bits < 32) bits = 32;
    report(KeyGenerationNotice::lengthCorrected, bits);
    return bits;
}

// The bytes read as a little-endian number, with the top bit of a
// half-length number and the lowest bit set. The buffer is overwritten as it
// is consumed so that no copy of the candidate's bits stays behind.
mpz_class candidateFrom(std::vector<unsigned char> bytes, std::uint32_t half) {
    mpz_class candidate;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (unsigned k = 0; k < 8; ++k)
            if (bytes[i] & (1u << k)) mpz_setbit(candidate.get_mpz_t(), 8 * i + k);
        bytes[i] = static_cast<unsigned char>(7 * i);
    }
    mpz_setbit(candidate.get_mpz_t(), half - 1);
    mpz_setbit(candidate.get_mpz_t(), 0);
    return candidate;
}

}  // namespace

PrivateKey generateKeyPair(std::uint32_t requestedBits, const ByteSource& randomSource,
                           const KeyGenerationOptions& options) {
    const KeyGenerationObserver& observer = options.observer;
    const std::function<void()> beforeOutput = [&observer] {
        if (observer.beforeOutput) observer.beforeOutput();
    };
    const Report report = [&observer](KeyGenerationNotice notice, std::size_t bits) {
        if (observer.beforeOutput) observer.beforeOutput();
        if (observer.notice) observer.notice(notice, bits);
    };
    const std::uint32_t bits = correctedLength(requestedBits, report);
    mpz_class e = options.firstExponent;
    const std::uint32_t half = bits / 2;
    const int byteCount = static_cast<int>(bits / 16);

    std::unique_ptr<PrimeSearchPool> pool;
    if (!options.search) pool = std::make_unique<PrimeSearchPool>(options.threads);
    // Advances each candidate to its first probable prime; with the threads
    // both at once.
    auto findPrimes = [&](const std::vector<mpz_class*>& candidates) {
        if (options.search) {
            for (mpz_class* candidate : candidates) options.search(*candidate);
            return;
        }
        pool->search(candidates, [&](std::uint64_t tested) {
            if (observer.candidatesTested) observer.candidatesTested(tested, bits);
        });
    };

    mpz_class p, q, n;
    mpz_class firstStart, secondStart;  // where the searches that found the primes began
    bool firstIsP = true;
    for (;;) {
        beforeOutput();
        mpz_class first = candidateFrom(randomSource(byteCount), half);
        beforeOutput();
        mpz_class second = candidateFrom(randomSource(byteCount), half);
        if (options.record) {
            ++options.record->freshStarts;
            firstStart = first;
            secondStart = second;
        }
        // A candidate that is already the prime its search would give is not
        // searched (and so not tested) again.
        bool firstIsPrime = false, secondIsPrime = false;
        std::size_t length = 0;
        for (;;) {
            std::vector<mpz_class*> open;
            if (!firstIsPrime) open.push_back(&first);
            if (!secondIsPrime) open.push_back(&second);
            findPrimes(open);
            firstIsPrime = secondIsPrime = true;
            p = first;
            q = second;
            firstIsP = p <= q;
            if (!firstIsP) std::swap(p, q);
            n = p * q;
            length = mpz_sizeinbase(n.get_mpz_t(), 2);
            if (length >= bits) break;
            if (options.record) ++options.record->lengthRetries;
            report(KeyGenerationNotice::modulusTooShort, length);
            const bool firstChosen = std::rand() % 2 == 0;
            mpz_class& chosen = firstChosen ? first : second;
            const auto bit = half - 2 - static_cast<std::uint32_t>(std::rand() % 5);
            if (mpz_tstbit(chosen.get_mpz_t(), bit)) continue;  // unchanged, so still prime
            mpz_setbit(chosen.get_mpz_t(), bit);
            if (options.record) (firstChosen ? firstStart : secondStart) = chosen;
            (firstChosen ? firstIsPrime : secondIsPrime) = false;
        }
        report(KeyGenerationNotice::modulusLength, length);

        mpz_class delta = q - p;
        mpz_tdiv_q_ui(delta.get_mpz_t(), delta.get_mpz_t(), 2);
        mpz_class delta4;
        mpz_pow_ui(delta4.get_mpz_t(), delta.get_mpz_t(), 4);
        if (delta4 >= n) break;
        report(KeyGenerationNotice::primesTooClose, 0);
    }

    if (options.record) {
        options.record->pStart = firstIsP ? firstStart : secondStart;
        options.record->qStart = firstIsP ? secondStart : firstStart;
    }
    const mpz_class phi = (p - 1) * (q - 1);
    while (extendedGcd(e, phi).g != 1) {
        e += 2;
        report(KeyGenerationNotice::exponentRaised, 0);
    }
    const mpz_class d = inverseModulo(e, phi);
    const mpz_class u = inverseModulo(p, q);
    return PrivateKey(e, n, d, p, q, u);
}

PrivateKey generateKeyPairForTesting(std::uint32_t bits, const ByteSource& randomSource, PrimeSearch search,
                                     const KeyGenerationObserver& observer) {
    KeyGenerationOptions options;
    options.search = search;
    options.observer = observer;
    return generateKeyPair(bits, randomSource, options);
}

}  // namespace rsademo::rsa
