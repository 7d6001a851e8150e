// Text as numbers and the textbook signature, below the console: the blocks
// of a line and their way back, and sign / verify on a key of fixed primes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "rsa/chosen_primes.h"
#include "test_support.h"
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
        std::string(63, 'x'),         // exactly one block: an empty block follows
        std::string(200, 'y') + "ü",  // four blocks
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

TEST(TextbookSignature, SignsWithTheCrtAndVerifiesWithE) {
    const rsa::PrivateKey key = fixedKey();
    const rsa::PrivateKey other =
        *rsa::keyFromPrimes(primeAbove(mpz_class(1) << 255), primeAbove(mpz_class(3) << 254), std::nullopt).key;
    for (const mpz_class& m : {mpz_class(0), mpz_class(1), mpz_class(42), mpz_class(key.publicKey().n() - 1),
                               mpz_class("123456789abcdef123456789abcdef", 16)}) {
        const mpz_class s = textbook::sign(key, m);
        mpz_class direct;
        mpz_powm(direct.get_mpz_t(), m.get_mpz_t(), key.d().get_mpz_t(), key.publicKey().n().get_mpz_t());
        EXPECT_EQ(s, direct) << m;
        EXPECT_EQ(textbook::traceSign(key, m).m, s) << m;
        EXPECT_TRUE(textbook::verify(key.publicKey(), m, s)) << m;
        if (m > 1) {
            EXPECT_FALSE(textbook::verify(key.publicKey(), m, s ^ 1)) << m;
            EXPECT_FALSE(textbook::verify(key.publicKey(), m ^ 1, s)) << m;
            EXPECT_FALSE(textbook::verify(other.publicKey(), m, s)) << m;
        }
    }
    // A signature not below n is none, even where it is congruent to one.
    EXPECT_FALSE(textbook::verify(key.publicKey(), mpz_class(42), textbook::sign(key, 42) + key.publicKey().n()));
}

TEST(TextbookSignature, TheFileTextIsOneHexNumber) {
    struct Case {
        std::string text;
        std::optional<mpz_class> value;
    };
    const std::vector<Case> cases = {
        {"1f\n", mpz_class(31)},   {"  ABCdef  \n\n", mpz_class(0xabcdef)},
        {"", std::nullopt},        {"\n", std::nullopt},
        {"1f 2e\n", std::nullopt}, {"0x1f", std::nullopt},
        {"-1f", std::nullopt},     {"1g", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(textbook::parseSignatureText(c.text), c.value) << c.text;
    const mpz_class s("123456789abcdef0fedcba987654321", 16);
    EXPECT_EQ(textbook::signatureText(s), "123456789abcdef0fedcba987654321");
    EXPECT_EQ(textbook::parseSignatureText(textbook::signatureText(s)), s);
}

TEST(TextbookSignature, HashesAFileWithSha256) {
    testing_support::ScratchFolder folder;
    struct Case {
        std::string content;
        std::string digest;
    };
    std::vector<Case> cases;
    std::ifstream vectors(testing_support::dataPath("sha256_vectors.txt"));
    for (std::string line; std::getline(vectors, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Case c;
        words >> c.content >> c.digest;
        if (c.content == "-") c.content.clear();
        cases.push_back(c);
    }
    ASSERT_EQ(cases.size(), 3u);
    for (const Case& c : cases) {
        testing_support::writeFile(folder.file("data"), c.content);
        const textbook::FileHash hash = textbook::hashFile(folder.file("data"));
        ASSERT_TRUE(hash.result.ok()) << c.content;
        EXPECT_EQ(textbook::hashNumber(hash.digest), mpz_class(c.digest, 16)) << c.content;
    }
    EXPECT_FALSE(textbook::hashFile(folder.file("missing")).result.ok());
    EXPECT_FALSE(textbook::hashFile(folder.path()).result.ok());  // a folder
}

}  // namespace
