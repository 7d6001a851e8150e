#include "cipher/session_key.h"

#include <sstream>
#include <memory>

#include "cipher/wipe.h"
#include "cipher/check_word.h"
#include "cipher/random_source.h"
#include "keyfile/parse_number.h"
#include "storage/small_file.h"

namespace rsademo::cipher {

std::string sessionKeyFileName(const std::string& dataFileName) { return dataFileName + kSessionKeySuffix; }

SessionKey::~SessionKey() { wipe(bytes_.data(), bytes_.size(), 0xFF); }

SessionKey& SessionKey::operator=(SessionKey&& other) noexcept {
    if (this != &other) {
        wipe(bytes_.data(), bytes_.size(), 0xFF);
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
    }
    return *this;
}

int sessionKeyLength(std::size_t modulusBits) {
    long long t = static_cast<long long>(modulusBits) - 24;
    if (t > 2048) t = 2048;
    return static_cast<int>(t / 8);
}

bool sessionKeyFallsToRoot(const rsa::PublicKey& key) {
    const std::size_t bits = mpz_sizeinbase(key.n().get_mpz_t(), 2);
    const int length = sessionKeyLength(bits);
    if (length < 1) return false;
    const mpz_class wrappedBits = key.e() * 8 * length;
    return wrappedBits <= mpz_class(static_cast<unsigned long>(bits)) + 64;
}

mpz_class sessionKeyBlock(const std::vector<unsigned char>& keyBytes) {
    mpz_class block;
    const std::size_t length = keyBytes.size();
    for (std::size_t i = 0; i <= length; ++i) {
        unsigned char byte = i < length ? keyBytes[i] : kSessionKeyMarker;
        for (unsigned k = 0; k < 8; ++k)
            if (byte & (1u << k)) mpz_setbit(block.get_mpz_t(), 8 * i + k);
    }
    return block;
}

WrappedSessionKey makeSessionKey(const rsa::PublicKey& publicKey, const RandomObserver& observer) {
    const int length = sessionKeyLength(mpz_sizeinbase(publicKey.n().get_mpz_t(), 2));
    SessionKey key(randomBytes(length, observer));
    mpz_class block = sessionKeyBlock(key.bytes());
    mpz_class wrapped = publicKey.encrypt(block);
    return {std::move(key), wrapped.get_str(16)};
}

std::string sessionKeyText(const std::string& hexText, const std::string& checkWord) {
    return checkWord.empty() ? hexText : hexText + " " + checkWord;
}

SessionKeyText parseSessionKeyText(const std::string& content) {
    std::istringstream in(content);
    SessionKeyText text;
    std::string second, third;
    in >> text.wrapped;
    if (in >> second) {
        // A file of ours always carries a check word, and one of the older
        // form nothing at all; a wrong key that passed the marker would
        // otherwise go unnoticed and destroy the data.
        if (isCheckWord(second) && !(in >> third))
            text.checkWord = second;
        else
            text.damaged = true;
    }
    return text;
}

storage::IoResult writeSessionKeyFile(storage::ReplacementFile& file, const std::string& dataFileName,
                                      const std::string& hexText, const std::string& checkWord,
                                      storage::ModeChoice mode) {
    const std::string text = sessionKeyText(hexText, checkWord);
    storage::IoResult result = file.open(sessionKeyFileName(dataFileName), storage::Target::keyFile, mode);
    if (result.ok()) result = file.write(text.data(), text.size());
    if (result.ok()) result = file.finish();
    return result;
}

SessionKey unpackSessionKey(const mpz_class& block, std::size_t modulusBits) {
    if (block <= 0) return {};
    const std::size_t s = mpz_sizeinbase(block.get_mpz_t(), 2);
    unsigned marker = 0;
    for (std::size_t k = 1; k <= 8; ++k) {
        marker <<= 1;
        if (s >= k && mpz_tstbit(block.get_mpz_t(), s - k)) marker |= 1;
    }
    if (marker != kSessionKeyMarker) return {};
    const std::size_t length = s / 8 - 1;
    // A file written under this modulus always holds a key of exactly this
    // length; any other length means a wrong key that passed the marker by
    // chance, and deciphering with it would destroy the data.
    const int expected = sessionKeyLength(modulusBits);
    if (length == 0 || expected < 1 || length != static_cast<std::size_t>(expected)) return {};
    std::vector<unsigned char> bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        unsigned byte = 0;
        for (unsigned k = 0; k < 8; ++k)
            if (mpz_tstbit(block.get_mpz_t(), 8 * i + k)) byte |= 1u << k;
        bytes[i] = static_cast<unsigned char>(byte);
    }
    return SessionKey(std::move(bytes));
}

RecoveredSessionKey readSessionKeyForTesting(const rsa::PrivateKey& privateKey, const std::string& dataFileName) {
    std::string content;
    SessionKeyText text;
    // An unreadable or oversized file leaves the word empty, which no
    // hexadecimal number is.
    if (storage::readSmallFile(sessionKeyFileName(dataFileName), content) == storage::SmallFileRead::ok)
        text = parseSessionKeyText(content);
    return unwrapSessionKey(privateKey, text);
}

RecoveredSessionKey unwrapSessionKey(const rsa::PrivateKey& privateKey, const SessionKeyText& text) {
    mpz_class wrapped = keyfile::parseHexNumber(text.wrapped);
    if (text.damaged) return {SessionKey(), "", true, false, 0};
    if (!privateKey.publicKey().fitsBelowModulus(wrapped)) return {SessionKey(), text.checkWord, false, true, 0};
    mpz_class block = privateKey.decrypt(wrapped);
    SessionKey key = unpackSessionKey(block, mpz_sizeinbase(privateKey.publicKey().n().get_mpz_t(), 2));
    return {std::move(key), text.checkWord, false, false, std::move(block)};
}

}  // namespace rsademo::cipher
