#pragma once

#include <gmpxx.h>

namespace rsademo::rsa {

// The inverse of a modulo `modulus` as key generation computes d and u: the
// first coefficient of the extended Euclid, reduced with the truncating
// remainder and made non-negative by adding the modulus once. Meaningful
// when gcd(a, modulus) = 1 and modulus > 1.
mpz_class inverseModulo(const mpz_class& a, const mpz_class& modulus);

}  // namespace rsademo::rsa
