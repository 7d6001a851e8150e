#pragma once

#include <gmpxx.h>

namespace rsademo::rsa {

struct GcdResult {
    mpz_class x;
    mpz_class y;
    mpz_class g;
};

// Iterative extended Euclid: x*a + y*b = g, with g = gcd(a, b) for
// non-negative a and b. Quotients and remainders truncate towards zero.
GcdResult extendedGcd(mpz_class a, mpz_class b);

}  // namespace rsademo::rsa
