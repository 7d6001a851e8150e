#pragma once

#include <vector>

#include <gmpxx.h>

#include "rsa/extended_gcd.h"

namespace rsademo::rsa {

// One row of the extended Euclid as a table: the remainder and the two
// coefficients with remainder = x*a + y*b for the a and b it started from.
// The first two rows are a and b themselves (no quotient); every further
// row is the one before last minus quotient times the last.
struct EuclidRow {
    mpz_class quotient;  // 0 in the first two rows, which have none
    mpz_class remainder;
    mpz_class x;
    mpz_class y;
};

struct EuclidTrace {
    mpz_class a;
    mpz_class b;
    std::vector<EuclidRow> rows;  // ends with the row whose remainder is 0
    GcdResult result;             // as extendedGcd gives it
};

// extendedGcd step by step, with the same truncating divisions.
EuclidTrace traceExtendedGcd(const mpz_class& a, const mpz_class& b);

// inverseModulo step by step: the Euclid, its coefficient x, the truncating
// remainder of x by the modulus, the modulus added once if that is negative,
// and the check a*inverse mod modulus.
struct InverseTrace {
    EuclidTrace euclid;
    mpz_class reduced;  // x rem modulus
    bool corrected = false;
    mpz_class inverse;
    mpz_class check;  // a*inverse mod modulus: 1 for a true inverse
};
InverseTrace traceInverse(const mpz_class& a, const mpz_class& modulus);

}  // namespace rsademo::rsa
