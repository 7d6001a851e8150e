#pragma once

#include <stdexcept>
#include <string>

#include "rsa/private_key.h"
#include "rsa/public_key.h"
#include "storage/io_result.h"
#include "storage/replacement_file.h"

namespace rsademo::keyfile {

// Public-key file:  "e: <e>\nn: <n>"
// Private-key file: "e:\n<e>\nn:\n<n>\nd:\n<d>\np:\n<p>\nq:\n<q>\nu:\n<u>"
// Decimal numbers, no line break at the end. Readers take every second word,
// so the labels and the kind of white space do not matter.

// Both writers fill a replacement file for `path` and finish it; the caller
// installs it (the key-pair command, together with the other file), so a
// failed write leaves the old file as it was. They tell what failed: the file
// could not be created or written. A public-key file keeps the mode of the
// file it replaces; the private-key file is readable and writable by its
// owner only, from the moment it exists, whether it is new or replaces an
// older file.
storage::IoResult writePublicKey(storage::ReplacementFile& file, const std::string& path, const rsa::PublicKey& key);
storage::IoResult writePrivateKey(storage::ReplacementFile& file, const std::string& path, const rsa::PrivateKey& key);

std::string publicKeyFileText(const rsa::PublicKey& key);
std::string privateKeyFileText(const rsa::PrivateKey& key);

class KeyFileError : public std::runtime_error {
public:
    enum class Kind {
        unreadable,   // the file cannot be opened
        tooFewWords,  // fewer words than values to take
        notANumber,   // a value word that does not parse
        unusable,     // numbers that cannot form a usable key
    };
    explicit KeyFileError(Kind kind);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Both readers throw KeyFileError rather than hand out a key that would make
// the arithmetic fail.
rsa::PublicKey readPublicKey(const std::string& path);
rsa::PrivateKey readPrivateKey(const std::string& path);

// What the readers accept: a modulus of 1 to 16384 bits and a key that is
// usable (rsa::PublicKey::isUsable, rsa::PrivateKey::isUsable), so that no
// number of a key is as large as its modulus and a private key's factors
// multiply to its modulus.
bool isUsablePublicKey(const rsa::PublicKey& key);
bool isUsablePrivateKey(const rsa::PrivateKey& key);

}  // namespace rsademo::keyfile
