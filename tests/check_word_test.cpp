#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "cipher/check_word.h"

using rsademo::cipher::CheckWord;
using rsademo::cipher::isCheckWord;
using rsademo::cipher::sameCheckWord;
using rsademo::cipher::SessionKey;

namespace {

// Reference values from OpenSSL's command line:
//   k=$({ printf 'rsademo Pruefwort 1'; printf '\x00\x01\x02\xff'; } | openssl dgst -sha256 -binary | xxd -p -c 64)
//   printf 'Grüße aus dem RSA-Test' | openssl mac -digest SHA256 -macopt hexkey:$k HMAC
const std::string kText = "Grüße aus dem RSA-Test";
const char* kTextWord = "9415b3ad981c6694b42d62700996f6657eee7ecbb30ed753e8eac95248b663bc";
const char* kEmptyWord = "e3a04fadc972d48f028305ba3be23ddaf88dd82cc265df41e40880cd69cd1117";

SessionKey literalKey() { return SessionKey({0x00, 0x01, 0x02, 0xff}); }

const unsigned char* bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

TEST(CheckWord, EqualsOpenSslsHmac) {
    CheckWord whole(literalKey());
    whole.add(bytes(kText), kText.size());
    EXPECT_EQ(whole.finish(), kTextWord);

    // In pieces of any size, the same word.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{7}, kText.size()}) {
        CheckWord pieces(literalKey());
        pieces.add(bytes(kText), cut);
        pieces.add(bytes(kText) + cut, kText.size() - cut);
        EXPECT_EQ(pieces.finish(), kTextWord) << cut;
    }
    CheckWord empty(literalKey());
    EXPECT_EQ(empty.finish(), kEmptyWord);
}

TEST(CheckWord, AnotherKeyGivesAnotherWord) {
    CheckWord other(SessionKey({0x00, 0x01, 0x02, 0xfe}));
    other.add(bytes(kText), kText.size());
    const std::string word = other.finish();
    EXPECT_TRUE(isCheckWord(word));
    EXPECT_NE(word, kTextWord);
}

TEST(CheckWord, Form) {
    EXPECT_TRUE(isCheckWord(kTextWord));
    EXPECT_TRUE(isCheckWord(std::string(64, 'F')));
    EXPECT_FALSE(isCheckWord(std::string(63, 'a')));
    EXPECT_FALSE(isCheckWord(std::string(65, 'a')));
    EXPECT_FALSE(isCheckWord(std::string(63, 'a') + "g"));
    EXPECT_FALSE(isCheckWord(""));
}

// Every digit counts: a word that differs from the file's in any one digit,
// the last ones included, is another word; the case of the digits is not.
TEST(CheckWord, SameWordTakesEveryDigit) {
    const std::string word = kTextWord;
    std::string upper = word;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(sameCheckWord(word, word));
    EXPECT_TRUE(sameCheckWord(word, upper));
    for (std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{31}, std::size_t{63}}) {
        std::string other = word;
        other[at] = other[at] == '0' ? '1' : '0';
        EXPECT_FALSE(sameCheckWord(word, other)) << "digit " << at;
    }
    EXPECT_FALSE(sameCheckWord(word, word.substr(0, 8)));
    EXPECT_FALSE(sameCheckWord(word, word + "0"));
    EXPECT_FALSE(sameCheckWord("", ""));
}
