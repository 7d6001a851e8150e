#include "rsa/prime_sieve.h"

#include <algorithm>
#include <climits>

namespace rsademo::rsa {

namespace {

constexpr std::uint32_t kWindow = 4096;  // offsets per window

// The odd primes below the limit, and the same primes in runs whose product
// fits into one unsigned long, so that one division of the big number serves
// a whole run.
struct SmallPrimes {
    std::vector<std::uint32_t> primes;
    std::vector<unsigned long> runProducts;
    std::vector<std::size_t> runEnds;  // index after the last prime of each run
};

const SmallPrimes& smallPrimes() {
    static const SmallPrimes table = [] {
        SmallPrimes t;
        std::vector<bool> composite(kSmallPrimeLimit, false);
        for (std::uint32_t p = 3; p < kSmallPrimeLimit; p += 2) {
            if (composite[p]) continue;
            t.primes.push_back(p);
            for (std::uint64_t m = std::uint64_t{p} * p; m < kSmallPrimeLimit; m += std::uint64_t{2} * p)
                composite[m] = true;
        }
        unsigned long product = 1;
        for (std::size_t k = 0; k < t.primes.size(); ++k) {
            if (product > ULONG_MAX / t.primes[k]) {
                t.runProducts.push_back(product);
                t.runEnds.push_back(k);
                product = 1;
            }
            product *= t.primes[k];
        }
        t.runProducts.push_back(product);
        t.runEnds.push_back(t.primes.size());
        return t;
    }();
    return table;
}

}  // namespace

SurvivorSieve::SurvivorSieve(const mpz_class& start)
    : sieving_(start >= kSmallPrimeLimit), struck_(kWindow, false), position_(kWindow) {
    if (!sieving_) return;
    const SmallPrimes& table = smallPrimes();
    residues_.resize(table.primes.size());
    std::size_t k = 0;
    for (std::size_t run = 0; run < table.runProducts.size(); ++run) {
        const unsigned long r = mpz_fdiv_ui(start.get_mpz_t(), table.runProducts[run]);
        for (; k < table.runEnds[run]; ++k) residues_[k] = static_cast<std::uint32_t>(r % table.primes[k]);
    }
}

std::uint64_t SurvivorSieve::next() {
    if (!sieving_) return nextUnsieved_++;
    for (;;) {
        if (position_ == kWindow) sieveNextWindow();
        for (; position_ < kWindow; ++position_)
            if (!struck_[position_]) return windowStart_ + position_++;
    }
}

void SurvivorSieve::sieveNextWindow() {
    if (windowSieved_) windowStart_ += kWindow;
    windowSieved_ = true;
    const std::vector<std::uint32_t>& primes = smallPrimes().primes;
    std::fill(struck_.begin(), struck_.end(), false);
    for (std::size_t k = 0; k < primes.size(); ++k) {
        const std::uint32_t p = primes[k];
        // The first index m with start + 2m divisible by p: 2m = -r mod p.
        const std::uint32_t need = (p - residues_[k]) % p;
        for (std::uint32_t m = (need % 2 == 0) ? need / 2 : (need + p) / 2; m < kWindow; m += p) struck_[m] = true;
        residues_[k] = static_cast<std::uint32_t>((residues_[k] + 2ull * kWindow) % p);
    }
    position_ = 0;
}

mpz_class atOffset(const mpz_class& start, std::uint64_t offset) {
    mpz_class step;
    mpz_import(step.get_mpz_t(), 1, 1, sizeof offset, 0, 0, &offset);
    mpz_class result = start;
    mpz_addmul_ui(result.get_mpz_t(), step.get_mpz_t(), 2);
    return result;
}

}  // namespace rsademo::rsa
