#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "rsa/private_key.h"
#include "rsa/public_key.h"
#include "rsa/trace_crt.h"
#include "storage/io_result.h"
#include "storage/replacement_file.h"

namespace rsademo::textbook {

// A lesson's signature, not a signature scheme: the SHA-256 of a file read
// as a 256-bit number h, and s = h^d mod n, raw RSA with no encoding of the
// hash (no PSS, no DigestInfo). It shows what RSA does; it is open to every
// attack on textbook RSA.

inline constexpr std::size_t kHashBytes = 32;

// The signature file of a data file: its name with this appended, holding s
// in lower-case hexadecimal, with no line break, as every file of the program.
inline constexpr const char* kSignatureSuffix = ".signatur";
std::string signatureFileName(const std::string& dataFileName);

// Whether every hash number lies below n: a modulus of more than 256 bits.
bool holdsHash(const rsa::PublicKey& key);

// The SHA-256 of a regular file, read through the walk of storage/links.h;
// a file that changes size or time while it is read fails as inputChanged.
struct FileHash {
    storage::IoResult result;
    std::vector<unsigned char> digest;  // kHashBytes when result is ok
};
FileHash hashFile(const std::string& path);

// The digest as a number, big-endian.
mpz_class hashNumber(const std::vector<unsigned char>& digest);

// s = m^d mod n by the Chinese remainder theorem; m must lie in [0, n).
mpz_class sign(const rsa::PrivateKey& key, const mpz_class& m);
// The steps of sign(): the CRT on m with d's halves, and the check s^e mod n.
rsa::CrtSteps traceSign(const rsa::PrivateKey& key, const mpz_class& m);
// s^e mod n = m, with s and m in [0, n).
bool verify(const rsa::PublicKey& key, const mpz_class& m, const mpz_class& s);

// The file's text, and back: one hexadecimal number, white space around it
// allowed; nothing for anything else.
std::string signatureText(const mpz_class& s);
std::optional<mpz_class> parseSignatureText(const std::string& content);

// Fills a replacement for the signature file of `dataFileName` and finishes
// it; the caller installs it. It keeps the mode of the file it replaces.
storage::IoResult writeSignatureFile(storage::ReplacementFile& file, const std::string& dataFileName,
                                     const mpz_class& s);

}  // namespace rsademo::textbook
