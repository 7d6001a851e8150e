// Text as numbers and the textbook signature, below the console: the blocks
// of a line and their way back, and sign / verify on a key of fixed primes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <gmpxx.h>

#include "rsa/chosen_primes.h"
#include "textbook/signature.h"
#include "textbook/text_blocks.h"

namespace {

using namespace rsademo;

mpz_class primeAbove(const mpz_class& start) {
    mpz_class p;
    mpz_nextprime(p.get_mpz_t(), start.get_mpz_t());
    return p;
}

// A 512-bit key from two fixed primes.
rsa::PrivateKey fixedKey() {
    const mpz_class p = primeAbove((mpz_class(1) << 255) + (mpz_class(1) << 254) + 12345);
    const mpz_class q = primeAbove((mpz_class(1) << 255) + (mpz_class(1) << 253) + 777);
    return *rsa::keyFromPrimes(p, q, std::nullopt).key;
}

// Enciphers and deciphers each block, then joins them again.
std::vector<std::string> roundTrip(const std::vector<std::string>& lines, const rsa::PrivateKey& key) {
    const std::size_t bytes = textbook::textBlockBytes(key.publicKey().n());
    textbook::LineJoiner joiner(bytes);
    std::vector<std::string> back;
    for (const std::string& line : lines)
        for (const mpz_class& block : textbook::lineToBlocks(line, bytes)) {
            EXPECT_LT(block, key.publicKey().n());
            if (auto joined = joiner.add(key.decrypt(key.publicKey().encrypt(block)))) back.push_back(*joined);
        }
    EXPECT_FALSE(joiner.hasPending());
    return back;
}

TEST(TextBlocks, BlockLengthIsTheWholeBytesBelowTheTopBit) {
    struct Case {
        mpz_class n;
        std::size_t bytes;
    };
    for (const Case& c : std::vector<Case>{{mpz_class(255), 0},
                                           {mpz_class(256), 1},
                                           {(mpz_class(1) << 16) - 1, 1},
                                           {mpz_class(1) << 16, 2},
                                           {fixedKey().publicKey().n(), 63}})
        EXPECT_EQ(textbook::textBlockBytes(c.n), c.bytes) << c.n;
}

TEST(TextBlocks, LinesComeBackWholeThroughRsa) {
    const rsa::PrivateKey key = fixedKey();
    const std::vector<std::string> lines = {
        "HALLO",
        "",
        "Grüße aus Köln, Äpfel und Öl",
        "Emoji: 😀🎉",
        std::string(63, 'x'),                       // exactly one block: an empty block follows
        std::string(200, 'y') + "ü",                // four blocks
        "ein Emoji über die Blockgrenze: " + std::string(30, '.') + "😀",
    };
    EXPECT_EQ(roundTrip(lines, key), lines);
}

TEST(TextBlocks, BlocksAreBigEndianAndEndShort) {
    struct Case {
        std::string line;
        std::size_t blockBytes;
        std::vector<mpz_class> blocks;
    };
    const std::vector<Case> cases = {
        {"HALLO", 8, {mpz_class("48414c4c4f", 16)}},
        {"", 8, {mpz_class(0)}},
        {"ABCD", 2, {mpz_class(0x4142), mpz_class(0x4344), mpz_class(0)}},
        {"ABC", 2, {mpz_class(0x4142), mpz_class(0x43)}},
        {std::string("A\0B", 3), 2, {}},  // a zero byte has no encoding
    };
    for (const Case& c : cases) EXPECT_EQ(textbook::lineToBlocks(c.line, c.blockBytes), c.blocks) << c.line;
}

TEST(TextBlocks, ANumberLongerThanABlockEndsTheLineWithItsBytes) {
    textbook::LineJoiner joiner(2);
    EXPECT_FALSE(joiner.add(mpz_class(0x4142)));
    EXPECT_EQ(joiner.pending(), "AB");
    EXPECT_EQ(joiner.add(mpz_class(0xfffefd)), std::string("AB\xff\xfe\xfd"));
    EXPECT_FALSE(joiner.hasPending());
}

}  // namespace
