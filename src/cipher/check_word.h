#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "cipher/session_key.h"

namespace rsademo::cipher {

// The check word of an enciphered file: HMAC-SHA-256 over its enciphered
// bytes, as 64 lower-case hexadecimal digits, keyed with SHA-256 over a fixed
// label and the session key. It proves that a session key and a data file
// belong together: a wrong key that passes the marker test, a file changed or
// cut short after encryption, or a plain file beside a session-key file give
// another word. The session key itself never keys anything but the cipher.
class CheckWord {
public:
    explicit CheckWord(const SessionKey& key);
    ~CheckWord();
    CheckWord(const CheckWord&) = delete;
    CheckWord& operator=(const CheckWord&) = delete;

    // The next enciphered bytes, in order.
    void add(const unsigned char* data, std::size_t length);
    // The word over everything added; ends the computation.
    std::string finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The label in front of the session key in the derivation of the HMAC key.
inline constexpr const char* kCheckWordLabel = "rsademo Pruefwort 1";

inline constexpr std::size_t kCheckWordLength = 64;

// The check word's HMAC key: SHA-256 over the label and the session key;
// empty when the library fails. A secret: the caller wipes it.
std::vector<unsigned char> checkWordKey(const SessionKey& key);

// Bytes as lower-case hexadecimal, two digits each, as the check word is written.
std::string lowerHex(const unsigned char* data, std::size_t length);

// True for a word of exactly 64 hexadecimal digits.
bool isCheckWord(const std::string& word);

// Two check words that say the same (the case of the digits aside).
bool sameCheckWord(const std::string& a, const std::string& b);

}  // namespace rsademo::cipher
