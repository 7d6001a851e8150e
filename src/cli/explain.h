// The lessons of --explain: each shows the steps the program computed, with
// the real numbers, after the command's own lines.
#pragma once

#include <gmpxx.h>

#include "cli/arguments.h"
#include "rsa/key_generation.h"
#include "rsa/private_key.h"
#include "rsa/public_key.h"

namespace rsademo::cli {

inline bool wantsExplanation(const Arguments& arguments) { return arguments.hasOption("--explain"); }

// How a generated key came about: the search starts and candidates of the
// record, then the numbers of the key.
void explainGeneratedKey(const rsa::PrivateKey& key, const rsa::KeyGenerationRecord& record,
                         const mpz_class& firstExponent);
// The numbers of a key from chosen primes.
void explainChosenKey(const rsa::PrivateKey& key, const mpz_class& exponentStart);

// The interactive mode: a header once, then one lesson for each number.
void explainEncryptionHeader(const rsa::PublicKey& key);
void explainEncryptionOf(const rsa::PublicKey& key, const mpz_class& m);
void explainDecryptionHeader(const rsa::PrivateKey& key);
void explainDecryptionOf(const rsa::PrivateKey& key, const mpz_class& c);

}  // namespace rsademo::cli
