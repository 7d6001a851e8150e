#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gmpxx.h>

#include "rsa/trace_euclid.h"

namespace rsademo::rsa {

// How a prime search from `start` reached `prime`: every odd number from the
// start to the prime passes the sieve, and those without a small prime
// factor go on to the probable-prime test, which rejects all but the last.
// start must be odd and at most prime.
struct CandidateCount {
    std::uint64_t sieved = 0;  // odd numbers looked at, the prime included
    std::uint64_t tested = 0;  // of those, the ones the prime test judged
};
CandidateCount countCandidates(const mpz_class& start, const mpz_class& prime);

// One e tried for the exponent: its gcd with phi.
struct ExponentTry {
    mpz_class e;
    mpz_class gcd;
};

// The numbers of a key pair from p and q, step by step, as key generation
// computes them: n, phi, e from `firstExponent` in steps of 2 until it is
// coprime to phi, d = e^-1 mod phi and u = p^-1 mod q with their checks,
// and dp, dq as the private key derives them. p < q, both odd primes.
struct KeySteps {
    mpz_class p, q, n;
    std::size_t modulusBits = 0;
    mpz_class phi;
    std::vector<ExponentTry> exponentTries;  // the last one has gcd 1
    mpz_class e;
    InverseTrace d;  // d.check = e*d mod phi
    mpz_class k;     // e*d = 1 + k*phi: why m^(e*d) = m mod n
    InverseTrace u;  // u.check = u*p mod q
    mpz_class dp, dq;
};
KeySteps traceKeySteps(const mpz_class& p, const mpz_class& q, const mpz_class& firstExponent);

}  // namespace rsademo::rsa
