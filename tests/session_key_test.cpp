#include <gtest/gtest.h>

#include <stdexcept>

#include "storage/replacement_file.h"
#include "cipher/random_source.h"
#include "cipher/session_key.h"
#include "rsa/key_generation.h"
#include "test_support.h"

using rsademo::cipher::kSessionKeyMarker;
using rsademo::cipher::makeSessionKey;
using rsademo::cipher::readSessionKeyForTesting;
using rsademo::storage::ReplacementFile;
using rsademo::cipher::sessionKeyBlock;
using rsademo::cipher::sessionKeyFileName;
using rsademo::cipher::sessionKeyLength;
using rsademo::cipher::unpackSessionKey;
using rsademo::cipher::writeSessionKeyFile;
using rsademo::rsa::PrivateKey;
using testing_support::CapturedOutput;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

const PrivateKey& keyOf(std::uint32_t bits) {
    static std::map<std::uint32_t, PrivateKey> keys;
    auto found = keys.find(bits);
    if (found == keys.end()) {
        CapturedOutput quiet;
        found = keys.emplace(bits, rsademo::rsa::generateKeyPair(
                                       bits, [](int count) { return rsademo::cipher::randomBytes(count, {}); }))
                    .first;
    }
    return found->second;
}

std::size_t bitsOf(const mpz_class& n) { return mpz_sizeinbase(n.get_mpz_t(), 2); }

}  // namespace

TEST(SessionKey, LengthFollowsTheModulus) {
    struct Case {
        std::size_t bits;
        int length;
    } cases[] = {{24, 0},     {31, 0},     {32, 1},     {39, 1},     {40, 2},     {512, 61},
                 {1024, 125}, {2048, 253}, {2071, 255}, {2072, 256}, {4096, 256}, {16384, 256}};
    for (const Case& c : cases) EXPECT_EQ(sessionKeyLength(c.bits), c.length) << c.bits;
}

TEST(SessionKey, BlockLayout) {
    EXPECT_EQ(sessionKeyBlock({0x01, 0x00}).get_str(16), "a50001");
    EXPECT_EQ(sessionKeyBlock({0xff}).get_str(16), "a5ff");
    EXPECT_EQ(sessionKeyFileName("dir/viel.dat"), "dir/viel.dat.schluessel");
}

TEST(SessionKey, UnpackChecksMarkerAndLength) {
    const std::size_t bits = 64;  // gives 5 key bytes
    std::vector<unsigned char> key = {9, 8, 7, 6, 0};
    EXPECT_EQ(unpackSessionKey(sessionKeyBlock(key), bits).bytes(), key) << "a last byte of 0 is kept";
    mpz_class wrongMarker = sessionKeyBlock(key) ^ (mpz_class(1) << 40);
    EXPECT_TRUE(unpackSessionKey(wrongMarker, bits).empty());
    EXPECT_TRUE(unpackSessionKey(sessionKeyBlock({1, 2, 3}), bits).empty()) << "length not the modulus's";
    EXPECT_TRUE(unpackSessionKey(kSessionKeyMarker, bits).empty()) << "no key byte at all";
    EXPECT_TRUE(unpackSessionKey(0, bits).empty());
    EXPECT_TRUE(unpackSessionKey(-5, bits).empty());
}

TEST(SessionKey, WrapWriteReadUnwrap) {
    for (std::uint32_t bits : {32u, 64u, 512u, 1024u, 2048u}) {
        const PrivateKey& key = keyOf(bits);
        ScratchFolder folder;
        CapturedOutput output;
        auto wrapped = makeSessionKey(key.publicKey(), {});
        EXPECT_EQ(wrapped.key.size(), static_cast<std::size_t>(sessionKeyLength(bitsOf(key.publicKey().n()))));
        ReplacementFile file;
        ASSERT_TRUE(writeSessionKeyFile(file, folder.file("data"), wrapped.hexText).ok());
        ASSERT_TRUE(file.install().ok());
        const std::string text = readFile(folder.file("data.schluessel"));
        EXPECT_EQ(text, wrapped.hexText);
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
        EXPECT_EQ(readSessionKeyForTesting(key, folder.file("data")).key.bytes(), wrapped.key.bytes()) << bits;

        // Upper case, surrounding white space and a check word read the same;
        // a second word that is no check word is damage.
        std::string upper = text;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        writeFile(folder.file("data.schluessel"), "\n  " + upper + " \n " + std::string(64, 'd') + "\n");
        EXPECT_EQ(readSessionKeyForTesting(key, folder.file("data")).key.bytes(), wrapped.key.bytes()) << bits;
        writeFile(folder.file("data.schluessel"), "\n  " + upper + " \n deadbeef\n");
        EXPECT_TRUE(rsademo::cipher::readSessionKeyForTesting(key, folder.file("data")).damaged) << bits;
        EXPECT_TRUE(readSessionKeyForTesting(key, folder.file("data")).key.empty()) << bits;
    }
}

TEST(SessionKey, WrongKeyOrDamagedFileGivesNoKey) {
    const PrivateKey& right = keyOf(1024);
    const PrivateKey& wrong = keyOf(1025);  // another key of about the same size
    ScratchFolder folder;
    CapturedOutput output;
    auto wrapped = makeSessionKey(right.publicKey(), {});
    writeFile(folder.file("data.schluessel"), wrapped.hexText);
    EXPECT_TRUE(readSessionKeyForTesting(wrong, folder.file("data")).key.empty());

    std::string damaged = wrapped.hexText;
    damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == '0' ? '1' : '0';
    writeFile(folder.file("data.schluessel"), damaged);
    EXPECT_TRUE(readSessionKeyForTesting(right, folder.file("data")).key.empty());

    // A number not below the modulus: said so, and no key.
    writeFile(folder.file("data.schluessel"), right.publicKey().n().get_str(16));
    EXPECT_TRUE(readSessionKeyForTesting(right, folder.file("data")).key.empty());
    EXPECT_TRUE(readSessionKeyForTesting(right, folder.file("data")).tooLarge);
}

TEST(SessionKey, TextThatIsNoHexNumberThrows) {
    const PrivateKey& key = keyOf(64);
    ScratchFolder folder;
    for (const char* text : {"xyz", "0x12", "  \n ", "12-3"}) {
        writeFile(folder.file("data.schluessel"), text);
        EXPECT_THROW(readSessionKeyForTesting(key, folder.file("data")).key, std::invalid_argument) << text;
    }
}

TEST(SessionKey, FileTextWithAndWithoutCheckWord) {
    const std::string word(64, 'c');
    struct Case {
        const char* name;
        std::string content;
        std::string wrapped, checkWord;
        bool damaged;
    } cases[] = {
        {"written form", "a5f00d " + word, "a5f00d", word, false},
        {"no check word, as older files", "a5f00d", "a5f00d", "", false},
        {"line break and blanks around", "\n a5f00d\t" + word + " \n", "a5f00d", word, false},
        {"upper-case check word", "a5f00d " + std::string(64, 'C'), "a5f00d", std::string(64, 'C'), false},
        {"second word too short", "a5f00d " + word.substr(1), "a5f00d", "", true},
        {"second word too long", "a5f00d " + word + "c", "a5f00d", "", true},
        {"second word no hex", "a5f00d " + std::string(63, 'c') + "x", "a5f00d", "", true},
        {"a comma", "a5f00d ,", "a5f00d", "", true},
        {"a third word", "a5f00d " + word + " noch etwas", "a5f00d", "", true},
        {"two check words", "a5f00d " + word + " " + word, "a5f00d", "", true},
        {"empty", "", "", "", false},
    };
    for (const Case& c : cases) {
        rsademo::cipher::SessionKeyText text = rsademo::cipher::parseSessionKeyText(c.content);
        EXPECT_EQ(text.wrapped, c.wrapped) << c.name;
        EXPECT_EQ(text.checkWord, c.checkWord) << c.name;
        EXPECT_EQ(text.damaged, c.damaged) << c.name;
    }
    EXPECT_EQ(rsademo::cipher::sessionKeyText("a5f00d", word), "a5f00d " + word);
    EXPECT_EQ(rsademo::cipher::sessionKeyText("a5f00d", ""), "a5f00d");
}
