#pragma once

#include <cstddef>
#include <vector>

#include <gmpxx.h>

namespace rsademo::rsa {

// Square-and-multiply from the top bit of the exponent down: for each bit
// the running value is squared, and multiplied by the base when the bit is 1,
// everything mod n. The running value starts at 1.
struct PowerRow {
    std::size_t bit;  // its position, counted from 0 at the lowest bit
    bool set;
    mpz_class squared;  // value^2 mod n
    mpz_class value;    // squared, times the base mod n when the bit is set
};

struct PowerTrace {
    mpz_class base;  // the base reduced mod n, which every multiplication uses
    std::vector<PowerRow> rows;
    mpz_class result;
};

// base^exponent mod modulus, as mpz_powm gives it; exponent >= 0, modulus >= 1.
PowerTrace tracePower(const mpz_class& base, const mpz_class& exponent, const mpz_class& modulus);

}  // namespace rsademo::rsa
