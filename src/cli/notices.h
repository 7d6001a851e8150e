#pragma once

#include <cstddef>
#include <vector>

#include "cipher/random_source.h"
#include "rsa/key_generation.h"

namespace rsademo::cli {

// The console's lines for what key generation and the random byte source
// report, on standard output, where a user at the console sees them between
// the prompts.
void writeKeyGenerationNotice(rsa::KeyGenerationNotice notice, std::size_t bits);
void writeRandomNotice(cipher::RandomNotice notice);

// The random byte source as key generation takes it, with its lines shown.
std::vector<unsigned char> shownRandomBytes(int count);

// The notices for a number that does not fit below the modulus. They end
// without a line break, so that the result printed after them completes the
// line.
void writePlaintextTooLarge();
void writeCiphertextTooLarge();

}  // namespace rsademo::cli
