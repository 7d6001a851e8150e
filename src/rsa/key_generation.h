#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "rsa/prime_search.h"
#include "rsa/private_key.h"

namespace rsademo::rsa {

// Where key generation takes its random bytes from: given a count, that many
// bytes. The program passes the random byte source; tests pass fixed bytes.
using ByteSource = std::function<std::vector<unsigned char>(int count)>;

// The largest modulus length that generateKeyPair is asked for by the program;
// longer keys would take hours and are refused before any random byte is drawn.
inline constexpr std::uint32_t kMaxKeyBits = 16384;

// Makes a key pair whose modulus has at least `bits` bits (corrected to a
// multiple of 16, at least 32), reporting corrections and retries on standard
// output. The retry after a short modulus draws on rand().
// The primes are found by `search`, which must give the first probable prime
// at or above each candidate.
PrivateKey generateKeyPair(std::uint32_t bits, const ByteSource& randomSource,
                           PrimeSearch search = searchPrimeSieved);

// The same with the process's random byte source.
PrivateKey generateKeyPair(std::uint32_t bits);

}  // namespace rsademo::rsa
