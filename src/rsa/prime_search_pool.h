#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gmpxx.h>

namespace rsademo::rsa {

// Threads that search primes: each of several odd candidates is advanced to
// the first number at or above it that GMP's probable-prime test (50 rounds)
// accepts, the same number the plain search finds, with the sieve's
// survivors of all the candidates tested side by side.
class PrimeSearchPool {
public:
    // threads of 0: one per processor core.
    explicit PrimeSearchPool(unsigned threads = 0);
    // Waits for the tests that are still running; none takes longer than one
    // probable-prime test.
    ~PrimeSearchPool();
    PrimeSearchPool(const PrimeSearchPool&) = delete;
    PrimeSearchPool& operator=(const PrimeSearchPool&) = delete;

    unsigned threadCount() const { return static_cast<unsigned>(threads_.size()); }

    // Returns when every candidate has been advanced. Meanwhile `tested` is
    // called on the calling thread, about ten times a second and once at the
    // end, with how many candidates this pool has tested so far. An exception
    // in a thread (out of memory) is thrown here.
    void search(const std::vector<mpz_class*>& candidates,
                const std::function<void(std::uint64_t tested)>& tested = {});

private:
    struct Search;
    struct Job;

    void work();
    bool takeJob(Job& job);
    void runJob(const Job& job);
    void settle(Search& search);

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable searchDone_;
    std::vector<std::shared_ptr<Search>> active_;
    std::uint64_t tested_ = 0;
    std::exception_ptr failure_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace rsademo::rsa
