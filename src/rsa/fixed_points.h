// The messages a key leaves as they are: m with m^e ≡ m (mod n). There are
// always 0, 1 and n − 1 (e is odd); by the Chinese remainder theorem their
// number is (1 + gcd(e − 1, p − 1)) · (1 + gcd(e − 1, q − 1)).
#pragma once

#include <gmpxx.h>

#include <vector>

#include "rsa/private_key.h"

namespace rsademo::rsa {

mpz_class fixedPointCount(const PrivateKey& key);

// Every fixed point, by trying each m below n: for small n only (n below
// `limit`; nothing otherwise).
std::vector<mpz_class> fixedPointsByTrial(const PrivateKey& key, unsigned long limit);

}  // namespace rsademo::rsa
