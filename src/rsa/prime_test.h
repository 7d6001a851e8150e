#pragma once

#include <gmpxx.h>

namespace rsademo::rsa {

// The reps argument of GMP's probable-prime test: since GMP 6.2 a Baillie-PSW
// test and reps - 24 Miller-Rabin rounds, before it reps rounds.
inline constexpr int kPrimeTestRounds = 50;

// The test that decides: GMP's probable-prime test with kPrimeTestRounds.
bool isProbablePrime(const mpz_class& n);

// True when 2^(n-1) mod n is not 1, which proves an odd n > 2 composite.
// GMP's test begins with the strong test to base 2 (the first half of its
// Baillie-PSW test), which every such number fails; so isProbablePrime
// rejects exactly the same numbers when it is asked only about those that
// pass this, and a composite costs one exponentiation either way, while the
// threads learn early which candidate is about to win.
bool failsFermatBase2(const mpz_class& n);

}  // namespace rsademo::rsa
