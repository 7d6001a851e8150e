#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cipher/random_source.h"
#include "storage/io_result.h"
#include "storage/replacement_file.h"
#include "rsa/private_key.h"
#include "rsa/public_key.h"

namespace rsademo::cipher {

// The byte above the key bytes in the wrapped block, tested after unwrapping.
inline constexpr unsigned char kSessionKeyMarker = 0xA5;

// The session-key file of a data file: its name with this appended.
inline constexpr const char* kSessionKeySuffix = ".schluessel";

std::string sessionKeyFileName(const std::string& dataFileName);

// Key bytes that are overwritten with 0xFF when they go out of scope.
class SessionKey {
public:
    SessionKey() = default;
    explicit SessionKey(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
    ~SessionKey();
    SessionKey(SessionKey&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
    SessionKey& operator=(SessionKey&& other) noexcept;
    SessionKey(const SessionKey&) = delete;
    SessionKey& operator=(const SessionKey&) = delete;

    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// The key length in bytes for a modulus of `modulusBits` bits:
// min(bits - 24, 2048) / 8, so 1 at 32 bits and 256 from 2072 bits on.
// Zero or less below 32 bits, where no session key fits.
int sessionKeyLength(std::size_t modulusBits);

// The wrapped block is B^e mod n, B a little above 2^(8L). Where e · 8L is
// not well above the length of n, B^e wraps around n a few times at most, or
// not at all: the integer e-th root (or Coppersmith's method for a root below
// n^(1/e)) gives B, the session key and the plaintext, with no private key.
// True for e · 8 · L <= bits(n) + 64 (the 64 bits leave room for the marker
// and a margin); false where no session key fits at all.
bool sessionKeyFallsToRoot(const rsa::PublicKey& key);

// The block: key byte 0 lowest, the marker byte above key byte L-1.
mpz_class sessionKeyBlock(const std::vector<unsigned char>& keyBytes);

struct WrappedSessionKey {
    SessionKey key;
    std::string hexText;  // the wrapped block, lower-case hexadecimal
};

// A fresh key from the random byte source, which reports to `observer`,
// wrapped with the public key. Requires sessionKeyLength of the modulus to
// be at least 1.
WrappedSessionKey makeSessionKey(const rsa::PublicKey& publicKey, const RandomObserver& observer);

// The session-key file: the wrapped block in hexadecimal, then, after one
// blank, the check word of the enciphered file (see check_word.h).
struct SessionKeyText {
    std::string wrapped;    // the first word, as it stands
    std::string checkWord;  // the second word; empty for a file of the older one-word form
    // Anything after the first word but white space and one check word: the
    // file is damaged, and no check word can be trusted to be missing.
    bool damaged = false;
};
std::string sessionKeyText(const std::string& hexText, const std::string& checkWord);
SessionKeyText parseSessionKeyText(const std::string& content);

// Writes the new session-key file of `dataFileName` and flushes it to the
// disk; it appears under its name only when it is installed. Without a check
// word, the file holds the hex text alone. `mode` as for any replacement; the
// session key of a secret is narrowed to the secret's bits by the caller.
storage::IoResult writeSessionKeyFile(storage::ReplacementFile& file, const std::string& dataFileName,
                                      const std::string& hexText, const std::string& checkWord = "",
                                      storage::ModeChoice mode = storage::ModeChoice::keepOrDefault());

// The key bytes under the marker of an unwrapped block; no key when the
// marker is wrong or the length is not the one the modulus gives.
SessionKey unpackSessionKey(const mpz_class& block, std::size_t modulusBits);

// For tests only (the file roads read the file themselves, for their
// refusals, and unwrap it with unwrapSessionKey): the first word of the
// session-key file of `dataFileName`, parsed in base 16,
// unwrapped with the private key, and the check word that the file holds
// (empty when none). Throws std::invalid_argument("mpz_set_str") when the
// word is no hexadecimal number. An empty key means the marker test failed:
// the key does not belong to the file, or the file is damaged. A damaged
// file (see SessionKeyText) gives no key and `damaged`.
struct RecoveredSessionKey {
    SessionKey key;
    std::string checkWord;
    bool damaged = false;
    bool tooLarge = false;  // the stored number does not fit below n: no key either
    mpz_class block;        // the unwrapped number the key bytes were taken from
};
RecoveredSessionKey readSessionKeyForTesting(const rsa::PrivateKey& privateKey, const std::string& dataFileName);
// The same for the words of a session-key file already read, as the file
// roads do.
RecoveredSessionKey unwrapSessionKey(const rsa::PrivateKey& privateKey, const SessionKeyText& text);

}  // namespace rsademo::cipher
