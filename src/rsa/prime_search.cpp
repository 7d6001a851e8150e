#include "rsa/prime_search.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rsademo::rsa {

namespace {

constexpr int kPrimeTestRounds = 50;

// The odd primes below the limit.
const std::vector<std::uint32_t>& smallPrimes() {
    static const std::vector<std::uint32_t> primes = [] {
        std::vector<bool> composite(kSmallPrimeLimit, false);
        std::vector<std::uint32_t> found;
        for (std::uint32_t p = 3; p < kSmallPrimeLimit; p += 2) {
            if (composite[p]) continue;
            found.push_back(p);
            for (std::uint64_t m = std::uint64_t{p} * p; m < kSmallPrimeLimit; m += 2 * p) composite[m] = true;
        }
        return found;
    }();
    return primes;
}

bool isProbablePrime(const mpz_class& n) { return mpz_probab_prime_p(n.get_mpz_t(), kPrimeTestRounds) != 0; }

}  // namespace

void searchPrimePlain(mpz_class& candidate) {
    while (!isProbablePrime(candidate)) candidate += 2;
}

void searchPrimeSieved(mpz_class& candidate) {
    const std::vector<std::uint32_t>& primes = smallPrimes();
    // A candidate that is itself one of the small primes must not be passed
    // over; below this bound the plain search is cheap anyway.
    if (candidate < kSmallPrimeLimit) {
        searchPrimePlain(candidate);
        return;
    }
    // Offsets from the candidate are sieved in windows: an offset is struck
    // when candidate + offset is divisible by a small prime.
    constexpr std::uint32_t kWindow = 4096;  // candidates per window, offsets 0, 2, ...
    std::vector<std::uint32_t> residues(primes.size());
    for (std::size_t k = 0; k < primes.size(); ++k)
        residues[k] = static_cast<std::uint32_t>(mpz_fdiv_ui(candidate.get_mpz_t(), primes[k]));
    std::array<bool, kWindow> struck;
    for (;;) {
        struck.fill(false);
        for (std::size_t k = 0; k < primes.size(); ++k) {
            const std::uint32_t p = primes[k];
            // The first index m with candidate + 2m divisible by p: 2m = -r mod p.
            std::uint32_t need = (p - residues[k]) % p;
            std::uint32_t m = (need % 2 == 0) ? need / 2 : (need + p) / 2;
            for (; m < kWindow; m += p) struck[m] = true;
            residues[k] = static_cast<std::uint32_t>((residues[k] + 2ull * kWindow) % p);
        }
        for (std::uint32_t m = 0; m < kWindow; ++m) {
            if (struck[m]) continue;
            mpz_class trial = candidate + 2 * m;
            if (isProbablePrime(trial)) {
                candidate = trial;
                return;
            }
        }
        candidate += 2 * kWindow;
    }
}

}  // namespace rsademo::rsa
