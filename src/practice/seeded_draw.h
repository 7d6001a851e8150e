#pragma once

#include <cstdint>
#include <random>

#include <gmpxx.h>

namespace rsademo::practice {

// Numbers drawn so that a seed gives the same ones with every standard
// library: std::mt19937_64 is specified to the bit, its distributions are
// not, so the range is cut from the raw 64-bit words here.
//
// below(k): the words from 2^64 - (2^64 mod k) up are thrown away (so that
// each remainder is equally likely), the first other word w gives w mod k.
// between(lo, hi) is lo + below(hi - lo + 1); prime(lo, hi) draws
// between(lo, hi) until it is a prime. tests/data/practice_sheets.py does
// the same in Python.
class SeededDraw {
public:
    explicit SeededDraw(std::uint64_t seed) : engine_(seed) {}

    // k >= 1.
    std::uint64_t below(std::uint64_t k);
    // lo <= hi, and hi - lo below 2^64 - 1.
    std::uint64_t between(std::uint64_t lo, std::uint64_t hi);
    // There must be a prime in [lo, hi].
    mpz_class prime(std::uint64_t lo, std::uint64_t hi);

private:
    std::mt19937_64 engine_;
};

}  // namespace rsademo::practice
