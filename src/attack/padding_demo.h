#pragma once

#include <optional>
#include <string>

#include <gmpxx.h>

#include "rsa/private_key.h"
#include "rsa/public_key.h"

namespace rsademo::attack {

// OAEP, the padding of PKCS #1 v2 (libcrypto, SHA-1 and MGF1 with SHA-1):
// the message with a random seed, masked over the whole width of n, so that
// the same message gives a different block, and thus a different c, each
// time, and no block has the structure the attacks above rely on.

// The padded block of `message` for this modulus as a number below n;
// nothing when the message is too long for it (more than k − 42 bytes).
std::optional<mpz_class> oaepBlock(const rsa::PublicKey& key, const std::string& message);

// The message of a deciphered block, or nothing when its padding is wrong
// (as after any change of the ciphertext).
std::optional<std::string> oaepMessage(const rsa::PublicKey& key, const mpz_class& block);

}  // namespace rsademo::attack
