#include "cipher/check_word.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cctype>
#include <new>
#include <vector>

namespace rsademo::cipher {

struct CheckWord::State {
    EVP_MAC* mac = nullptr;
    EVP_MAC_CTX* context = nullptr;
    bool usable = false;
    ~State() {
        EVP_MAC_CTX_free(context);
        EVP_MAC_free(mac);
    }
};

std::vector<unsigned char> checkWordKey(const SessionKey& key) {
    std::vector<unsigned char> material(kCheckWordLabel,
                                        kCheckWordLabel + std::char_traits<char>::length(kCheckWordLabel));
    material.insert(material.end(), key.data(), key.data() + key.size());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool derived = EVP_Digest(material.data(), material.size(), digest, &length, EVP_sha256(), nullptr) == 1;
    OPENSSL_cleanse(material.data(), material.size());
    std::vector<unsigned char> macKey =
        derived ? std::vector<unsigned char>(digest, digest + length) : std::vector<unsigned char>();
    OPENSSL_cleanse(digest, sizeof digest);
    return macKey;
}

std::string lowerHex(const unsigned char* data, std::size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (std::size_t k = 0; k < length; ++k) {
        text += digits[data[k] >> 4];
        text += digits[data[k] & 15];
    }
    return text;
}

CheckWord::CheckWord(const SessionKey& key) : state_(new State) {
    std::vector<unsigned char> macKey = checkWordKey(key);
    state_->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    state_->context = state_->mac ? EVP_MAC_CTX_new(state_->mac) : nullptr;
    char digest[] = "SHA256";
    OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
    state_->usable = !macKey.empty() && state_->context &&
                     EVP_MAC_init(state_->context, macKey.data(), macKey.size(), parameters) == 1;
    if (!macKey.empty()) OPENSSL_cleanse(macKey.data(), macKey.size());
}

CheckWord::~CheckWord() = default;

void CheckWord::add(const unsigned char* data, std::size_t length) {
    if (state_->usable && EVP_MAC_update(state_->context, data, length) != 1) state_->usable = false;
}

std::string CheckWord::finish() {
    unsigned char tag[EVP_MAX_MD_SIZE];
    std::size_t tagLength = 0;
    // A library that fails here gives an empty word, which matches no file.
    if (!state_->usable || EVP_MAC_final(state_->context, tag, &tagLength, sizeof tag) != 1) return {};
    state_->usable = false;
    return lowerHex(tag, tagLength);
}

bool isCheckWord(const std::string& word) {
    if (word.size() != kCheckWordLength) return false;
    for (char c : word)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool sameCheckWord(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

}  // namespace rsademo::cipher
