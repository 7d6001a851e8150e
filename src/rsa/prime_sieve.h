#pragma once

#include <cstdint>
#include <vector>

#include <gmpxx.h>

namespace rsademo::rsa {

// The sieve's primes are the odd primes below this.
inline constexpr unsigned kSmallPrimeLimit = 262144;

// The offsets m at which start + 2m has no odd prime factor below
// kSmallPrimeLimit, in increasing order: the numbers worth a probable-prime
// test. The others are composite, so every prime test would reject them.
// A start below the limit could itself be one of the small primes, which
// must not be passed over; then every offset is given.
class SurvivorSieve {
public:
    // start must be odd.
    explicit SurvivorSieve(const mpz_class& start);

    std::uint64_t next();

private:
    void sieveNextWindow();

    bool sieving_;
    std::vector<std::uint32_t> residues_;  // (start + 2 * windowStart_) mod each small prime
    std::vector<bool> struck_;
    std::uint64_t windowStart_ = 0;  // the offset of the current window's first index
    bool windowSieved_ = false;
    std::uint32_t position_;  // the next index of the current window to look at
    std::uint64_t nextUnsieved_ = 0;
};

// start + 2 * offset.
mpz_class atOffset(const mpz_class& start, std::uint64_t offset);

}  // namespace rsademo::rsa
