#include "practice/seeded_draw.h"

#include "rsa/prime_test.h"

namespace rsademo::practice {

std::uint64_t SeededDraw::below(std::uint64_t k) {
    // 2^64 mod k in 64-bit arithmetic: (2^64 - k) mod k.
    const std::uint64_t rest = (0 - k) % k;
    const std::uint64_t last = UINT64_MAX - rest;  // the highest word kept
    for (;;) {
        const std::uint64_t word = engine_();
        if (word <= last) return word % k;
    }
}

std::uint64_t SeededDraw::between(std::uint64_t lo, std::uint64_t hi) { return lo + below(hi - lo + 1); }

mpz_class SeededDraw::prime(std::uint64_t lo, std::uint64_t hi) {
    for (;;) {
        const std::uint64_t value = between(lo, hi);
        mpz_class candidate;
        mpz_import(candidate.get_mpz_t(), 1, 1, sizeof value, 0, 0, &value);
        if (rsa::isProbablePrime(candidate)) return candidate;
    }
}

}  // namespace rsademo::practice
