#pragma once

#include <gmpxx.h>

#include "rsa/prime_sieve.h"

namespace rsademo::rsa {

// Advances an odd candidate in steps of 2 to the first number at or above it
// that GMP's probable-prime test (50 rounds) accepts.
using PrimeSearch = void (*)(mpz_class& candidate);

// For tests only: tests every candidate with GMP, the plain reference that
// the sieved search and the threads are compared against.
void searchPrimePlainForTesting(mpz_class& candidate);

// The same primes, faster: candidates with a small prime factor (other than
// that prime itself) are passed over without calling GMP's test.
void searchPrimeSieved(mpz_class& candidate);

}  // namespace rsademo::rsa
