#include "keyfile/key_files.h"

#include <sys/stat.h>

#include <sstream>
#include <vector>

#include "storage/replacement_file.h"
#include "storage/small_file.h"
#include "keyfile/parse_number.h"

namespace rsademo::keyfile {

namespace {

storage::IoResult writeWhole(storage::ReplacementFile& file, const std::string& path, const std::string& text,
                             storage::ModeChoice mode) {
    storage::IoResult result = file.open(path, storage::Target::keyFile, mode);
    if (result.ok()) result = file.write(text.data(), text.size());
    if (result.ok()) result = file.finish();
    return result;
}

const storage::ModeChoice kPublicMode = storage::ModeChoice::keepOrDefault();
const storage::ModeChoice kPrivateMode = storage::ModeChoice::exactly(S_IRUSR | S_IWUSR);

// The values are the 2nd, 4th, ... words; the words in between are labels.
std::vector<mpz_class> readValues(const std::string& path, int count) {
    std::string content;
    switch (storage::readSmallFile(path, content)) {
        case storage::SmallFileRead::ok: break;
        case storage::SmallFileRead::tooLarge: throw KeyFileError(KeyFileError::Kind::unusable);
        default: throw KeyFileError(KeyFileError::Kind::unreadable);
    }
    std::istringstream in(content);
    std::vector<mpz_class> values;
    std::string label, word;
    for (int i = 0; i < count; ++i) {
        if (!(in >> label >> word)) throw KeyFileError(KeyFileError::Kind::tooFewWords);
        try {
            values.push_back(parseNumber(word));
        } catch (const std::invalid_argument&) {
            throw KeyFileError(KeyFileError::Kind::notANumber);
        }
    }
    return values;
}

}  // namespace

KeyFileError::KeyFileError(Kind kind) : std::runtime_error("key file"), kind_(kind) {}

std::string publicKeyFileText(const rsa::PublicKey& key) {
    std::ostringstream text;
    text << "e: " << key.e() << "\nn: " << key.n();
    return text.str();
}

std::string privateKeyFileText(const rsa::PrivateKey& key) {
    std::ostringstream text;
    text << "e:\n"
         << key.publicKey().e() << "\nn:\n"
         << key.publicKey().n() << "\nd:\n"
         << key.d() << "\np:\n"
         << key.p() << "\nq:\n"
         << key.q() << "\nu:\n"
         << key.u();
    return text.str();
}

storage::IoResult writePublicKey(storage::ReplacementFile& file, const std::string& path, const rsa::PublicKey& key) {
    return writeWhole(file, path, publicKeyFileText(key), kPublicMode);
}

storage::IoResult writePrivateKey(storage::ReplacementFile& file, const std::string& path, const rsa::PrivateKey& key) {
    return writeWhole(file, path, privateKeyFileText(key), kPrivateMode);
}

namespace {

// No key that this program makes is longer; a longer one read from a file
// would only serve to keep the arithmetic busy for minutes.
bool withinLengthLimit(const rsa::PublicKey& key) {
    return key.n() >= 1 && mpz_sizeinbase(key.n().get_mpz_t(), 2) <= rsa::kMaxKeyBits;
}

}  // namespace

bool isUsablePublicKey(const rsa::PublicKey& key) { return withinLengthLimit(key) && key.isUsable(); }

bool isUsablePrivateKey(const rsa::PrivateKey& key) { return withinLengthLimit(key.publicKey()) && key.isUsable(); }

rsa::PublicKey readPublicKey(const std::string& path) {
    std::vector<mpz_class> v = readValues(path, 2);
    rsa::PublicKey key(v[0], v[1]);
    if (!isUsablePublicKey(key)) throw KeyFileError(KeyFileError::Kind::unusable);
    return key;
}

rsa::PrivateKey readPrivateKey(const std::string& path) {
    std::vector<mpz_class> v = readValues(path, 6);
    rsa::PrivateKey key(v[0], v[1], v[2], v[3], v[4], v[5]);
    if (!isUsablePrivateKey(key)) throw KeyFileError(KeyFileError::Kind::unusable);
    return key;
}

}  // namespace rsademo::keyfile
