// The lessons of --explain: each shows the steps the program computed, with
// the real numbers, after the command's own lines.
#pragma once

#include <string>
#include <vector>

#include <gmpxx.h>

#include "cipher/session_key.h"

#include "cli/arguments.h"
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

// What a file lesson needs from before the pass, when the input is still as
// it was: its first bytes and, when deciphering, the session-key file's words.
struct FileLessonStart {
    std::vector<unsigned char> before;
    cipher::SessionKeyText stored;
};
FileLessonStart startFileLesson(const std::string& input, bool deciphering);

// After the command's own lines: how the session key was made and wrapped,
// the check word over the enciphered side, and the start of the keystream
// on the first bytes of the data.
void explainFileEncryption(const rsa::PublicKey& key, const cipher::SessionKey& session,
                           const std::string& sessionKeyFile, const FileLessonStart& start,
                           const std::string& checkWord);
// The same backwards, from the session-key file's first word to the key.
void explainFileDecryption(const rsa::PrivateKey& key, const cipher::SessionKey& session,
                           const std::string& sessionKeyFile, const FileLessonStart& start,
                           const std::string& checkWord);

}  // namespace rsademo::cli
