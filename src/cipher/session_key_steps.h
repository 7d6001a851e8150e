#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "cipher/session_key.h"
#include "rsa/private_key.h"
#include "rsa/public_key.h"
#include "rsa/trace_crt.h"

namespace rsademo::cipher {

// How a session key becomes the first word of its session-key file: its
// length from the modulus, the block with the marker byte above the key
// bytes, the block raised to e mod n, and that number in hexadecimal.
struct WrapSteps {
    std::size_t modulusBits = 0;
    int length = 0;  // min(bits - 24, 2048) / 8
    std::vector<unsigned char> keyBytes;
    unsigned char marker = kSessionKeyMarker;
    mpz_class block;
    std::size_t blockBits = 0;
    mpz_class wrapped;  // block^e mod n
    std::string hexText;
};
// The steps makeSessionKey takes for these key bytes.
WrapSteps wrapSteps(const rsa::PublicKey& publicKey, const SessionKey& key);

// The same backwards: the word in hexadecimal, the CRT steps on it, the top
// byte of the block tested against the marker, the length the block gives
// against the one the modulus gives, and the key bytes below the marker.
struct UnwrapSteps {
    mpz_class wrapped;
    bool belowModulus = false;  // the CRT steps are there only then
    rsa::CrtSteps crt;
    std::size_t blockBits = 0;
    unsigned topByte = 0;
    bool markerFits = false;
    int expectedLength = 0;
    int length = 0;                       // blockBits / 8 - 1
    std::vector<unsigned char> keyBytes;  // empty when the block is refused
};
// `hexText` must be a hexadecimal number; the key must be usable.
UnwrapSteps unwrapSteps(const rsa::PrivateKey& privateKey, const std::string& hexText);

// The key of the check word's HMAC: SHA-256 over the label and the session
// key, in lower-case hexadecimal. Empty if the library fails.
std::string checkWordKeyHex(const SessionKey& key);

// The first `count` bytes of the keystream, after the 256 that are dropped.
std::vector<unsigned char> keystreamStart(const SessionKey& key, std::size_t count);

// The first `count` bytes of a regular file, fewer when it is shorter; none
// when it cannot be read or is no regular file. Opened without blocking, so
// that a FIFO put in its place cannot make a lesson wait.
std::vector<unsigned char> firstBytesOf(const std::string& path, std::size_t count);

// Byte by byte a XOR b, as long as the shorter of the two.
std::vector<unsigned char> xorBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

}  // namespace rsademo::cipher
