#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "rsa/prime_search.h"
#include "rsa/private_key.h"

namespace rsademo::rsa {

// Where key generation takes its random bytes from: given a count, that many
// bytes. The program passes the random byte source; tests pass fixed bytes.
using ByteSource = std::function<std::vector<unsigned char>(int count)>;

// What key generation has to tell the user as it goes, each a line of the
// console; the bits passed with it are 0 where it names no length.
enum class KeyGenerationNotice {
    lengthNotMultipleOf16,  // the requested length is corrected, and then:
    lengthCorrected,        // the length used instead
    modulusTooShort,        // the modulus's length; a bit is set and the primes are searched again
    modulusLength,          // the length of the modulus of a pair found
    primesTooClose,         // that pair is given up and two fresh candidates drawn
    exponentRaised,         // e shares a factor with phi and is raised by 2
};

// Who wants to hear how the search goes; all are called on the thread that
// called generateKeyPair, and any may be left empty.
struct KeyGenerationObserver {
    // Every so often while primes are searched: the candidates tested so far
    // and the modulus length searched for.
    std::function<void(std::uint64_t tested, std::uint32_t bits)> candidatesTested;
    std::function<void(KeyGenerationNotice notice, std::size_t bits)> notice;
    // Before each notice, and before each request for random bytes (whose
    // source may report too), so that a progress line can be cleared first.
    std::function<void()> beforeOutput;
};

// What a lesson tells about a search afterwards: where the searches that
// found p and q began (a random candidate, or one with a bit set after a
// modulus came out too short), and how often each retry happened.
struct KeyGenerationRecord {
    mpz_class pStart;
    mpz_class qStart;
    unsigned freshStarts = 0;    // 1 plus one for each pair that was too close
    unsigned lengthRetries = 0;  // moduli that came out too short
};

struct KeyGenerationOptions {
    // Threads that test candidates; 0 means one per processor core.
    unsigned threads = 0;
    // When set, the primes are found one after the other by this search on
    // the calling thread instead of by the threads.
    PrimeSearch search = nullptr;
    KeyGenerationObserver observer;
    // Where the search for e begins; raised by 2 while it shares a factor
    // with phi. Must be odd.
    mpz_class firstExponent = mpz_class("65537", 10);
    // Filled in when set.
    KeyGenerationRecord* record = nullptr;
};

// Makes a key pair whose modulus has at least `bits` bits (corrected to a
// multiple of 16, at least 32), reporting corrections and retries to the
// observer. The retry after a short modulus draws on rand(), on the calling
// thread only. Whatever the number of threads, the same bytes and the same
// rand() values give the same key and the same notices: each prime is the first
// probable prime at or above its candidate.
PrivateKey generateKeyPair(std::uint32_t bits, const ByteSource& randomSource,
                           const KeyGenerationOptions& options = {});

// For tests only: the same with the primes found by `search`, which must give
// the first probable prime at or above each candidate; the one-thread
// reference that the threads' keys are compared against.
PrivateKey generateKeyPairForTesting(std::uint32_t bits, const ByteSource& randomSource, PrimeSearch search,
                                     const KeyGenerationObserver& observer = {});

}  // namespace rsademo::rsa
