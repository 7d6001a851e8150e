#pragma once

#include <gmpxx.h>

namespace rsademo::rsa {

// The inverse of a modulo `modulus`, from extended Euclid, as 0 <= x < modulus.
// Meaningful only when gcd(a, modulus) = 1; key generation makes sure of that
// for d, and whoever rebuilds a key from its factors has to check it.
mpz_class inverseModulo(const mpz_class& a, const mpz_class& modulus);

}  // namespace rsademo::rsa
