// The lessons of --explain: each shows the steps the program computed, with
// the real numbers, after the command's own lines.
#pragma once

#include <gmpxx.h>

#include "cli/arguments.h"
#include "cli/road.h"
#include "rsa/key_generation.h"
#include "rsa/private_key.h"
#include "rsa/public_key.h"
#include "rsa/trace_crt.h"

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
// The CRT steps on c, as the interactive mode and the file lesson show them.
void explainCrt(const rsa::PrivateKey& key, const mpz_class& c, const rsa::CrtSteps& steps);

// Carries out a file road as runRoad does. With `explain`, the road's trace
// collects the session key, the first bytes of the input before the pass
// and the check words, and once the road has done its work the lesson
// follows its lines: how the session key was made and wrapped (or unwrapped),
// the check word, and the start of the keystream on the first bytes of the
// data. A refused road shows no lesson.
int runRoadWithLesson(const Road& road, RoadContext context, bool explain);

}  // namespace rsademo::cli
