#include <gtest/gtest.h>

#include <stdexcept>

#include "keyfile/key_files.h"
#include "keyfile/parse_number.h"
#include "rsa/key_generation.h"
#include "test_support.h"

using rsademo::keyfile::KeyFileError;
using rsademo::keyfile::parseNumber;
using rsademo::keyfile::readPrivateKey;
using rsademo::keyfile::readPublicKey;
using rsademo::keyfile::writePrivateKey;
using rsademo::keyfile::writePublicKey;
using rsademo::rsa::PrivateKey;
using rsademo::rsa::PublicKey;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;

using namespace std::string_literals;

namespace {

const PrivateKey& generatedKey() {
    static const PrivateKey key = [] {
        testing_support::CapturedOutput quiet;
        return rsademo::rsa::generateKeyPair(512);
    }();
    return key;
}

template <typename Read>
void expectRefused(Read read, KeyFileError::Kind kind, const std::string& what) {
    try {
        read();
        ADD_FAILURE() << "accepted: " << what;
    } catch (const KeyFileError& error) {
        EXPECT_EQ(error.kind(), kind) << what;
    }
}

const char* kSmallPrivate = "e:\n17\nn:\n3233\nd:\n2753\np:\n53\nq:\n61\nu:\n38";

}  // namespace

TEST(ParseNumber, BaseFromPrefix) {
    struct Case {
        const char* text;
        long value;
    } cases[] = {{"255", 255}, {"0xff", 255}, {"0XFF", 255}, {"0377", 255}, {"-12", -12},
                 {"0", 0},     {"-0x10", -16}, {"007", 7}};
    for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << c.text;
    EXPECT_EQ(parseNumber("123456789012345678901234567890"), mpz_class("123456789012345678901234567890"));
}

TEST(ParseNumber, RejectsWhatIsNoNumber) {
    for (const std::string& text : std::vector<std::string>{"", "abc", "12a", "-", "089", "0xfg", "1.5", "12\0" "3"s, "\0"s}) {
        try {
            parseNumber(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "mpz_set_str");
        }
    }
}

TEST(KeyFiles, ExactLayout) {
    ScratchFolder folder;
    PrivateKey key(17, 3233, 2753, 53, 61, 38);
    ASSERT_TRUE(writePublicKey(folder.file("pub"), key.publicKey()).ok());
    ASSERT_TRUE(writePrivateKey(folder.file("priv"), key).ok());
    EXPECT_EQ(readFile(folder.file("pub")), "e: 17\nn: 3233");
    EXPECT_EQ(readFile(folder.file("priv")), kSmallPrivate);
}

TEST(KeyFiles, WrittenKeysReadBackTheSame) {
    ScratchFolder folder;
    const PrivateKey& key = generatedKey();
    ASSERT_TRUE(writePublicKey(folder.file("pub"), key.publicKey()).ok());
    ASSERT_TRUE(writePrivateKey(folder.file("priv"), key).ok());
    EXPECT_EQ(readPublicKey(folder.file("pub")), key.publicKey());
    PrivateKey back = readPrivateKey(folder.file("priv"));
    EXPECT_EQ(back, key);
    EXPECT_EQ(back.dp(), key.dp());
    EXPECT_EQ(back.dq(), key.dq());
    // A private-key file serves as public-key file too.
    EXPECT_EQ(readPublicKey(folder.file("priv")), key.publicKey());
    const std::string text = readFile(folder.file("priv"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text.back())));
}

TEST(KeyFiles, ReplacingAFileLeavesNothingOfTheOld) {
    ScratchFolder folder;
    writeFile(folder.file("pub"), std::string(5000, '9'));
    ASSERT_TRUE(writePublicKey(folder.file("pub"), PublicKey(17, 3233)).ok());
    EXPECT_EQ(readFile(folder.file("pub")), "e: 17\nn: 3233");
}

TEST(KeyFiles, PrivateKeyFileIsForItsOwnerOnly) {
    ScratchFolder folder;
    const PrivateKey& key = generatedKey();
    ASSERT_TRUE(writePrivateKey(folder.file("new"), key).ok());
    EXPECT_EQ(testing_support::permissionBits(folder.file("new")), 0600u);
    writeFile(folder.file("old"), "x");
    ::chmod(folder.file("old").c_str(), 0644);
    ASSERT_TRUE(writePrivateKey(folder.file("old"), key).ok());
    EXPECT_EQ(testing_support::permissionBits(folder.file("old")), 0600u);
    // A public-key file keeps the bits of the file it replaces.
    writeFile(folder.file("pub"), "x");
    ::chmod(folder.file("pub").c_str(), 0640);
    ASSERT_TRUE(writePublicKey(folder.file("pub"), key.publicKey()).ok());
    EXPECT_EQ(testing_support::permissionBits(folder.file("pub")), 0640u);
}

TEST(KeyFiles, WriterReportsAFileItCannotWrite) {
    ScratchFolder folder;
    EXPECT_FALSE(writePublicKey(folder.file("missing/pub"), PublicKey(17, 3233)).ok());
    EXPECT_FALSE(writePrivateKey(folder.path(), generatedKey()).ok());
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

TEST(KeyFiles, LayoutsThatReadAlike) {
    ScratchFolder folder;
    const PrivateKey expected(17, 3233, 2753, 53, 61, 38);
    for (const char* text : {
             kSmallPrivate,
             "e: 17\nn: 3233\nd: 2753\np: 53\nq: 61\nu: 38",
             "x 17 y 3233 z 2753 w 53 v 61 t 38",
             "e:\r\n17\r\nn:\r\n3233\r\nd:\r\n2753\r\np:\r\n53\r\nq:\r\n61\r\nu:\r\n38\r\n",
             "\t e:\t17 n: 0xca1 d: 05301 p: 53 q: 61 u: 38 trailing words are never read",
         }) {
        writeFile(folder.file("key"), text);
        EXPECT_EQ(readPrivateKey(folder.file("key")), expected) << text;
    }
}

TEST(KeyFiles, MalformedFilesAreRefusedWithTheirReason) {
    using Kind = KeyFileError::Kind;
    struct Case {
        const char* name;
        std::string text;
        Kind kind;
    } cases[] = {
        {"white space only", " \n\t ", Kind::tooFewWords},
        {"public key as private", "e: 17\nn: 3233", Kind::tooFewWords},
        {"label without value", "e:\n17\nn:\n3233\nd:\n2753\np:\n53\nq:\n61\nu:", Kind::tooFewWords},
        {"letters", "e:\n17\nn:\n3233\nd:\nzwei\np:\n53\nq:\n61\nu:\n38", Kind::notANumber},
        {"NUL byte", "e:\n17\nn:\n32\0" "33\nd:\n2753\np:\n53\nq:\n61\nu:\n38"s, Kind::notANumber},
        {"n = 0", "e:\n17\nn:\n0\nd:\n2753\np:\n53\nq:\n61\nu:\n38", Kind::unusable},
        {"negative n", "e:\n17\nn:\n-3233\nd:\n2753\np:\n53\nq:\n61\nu:\n38", Kind::unusable},
        {"p = 1", "e:\n17\nn:\n3233\nd:\n2753\np:\n1\nq:\n61\nu:\n38", Kind::unusable},
        {"q = 1", "e:\n17\nn:\n3233\nd:\n2753\np:\n53\nq:\n1\nu:\n38", Kind::unusable},
        {"p even", "e:\n17\nn:\n3233\nd:\n2753\np:\n54\nq:\n61\nu:\n38", Kind::unusable},
        {"d = 0", "e:\n17\nn:\n3233\nd:\n0\np:\n53\nq:\n61\nu:\n38", Kind::unusable},
        {"dp = 0", "e:\n17\nn:\n3233\nd:\n3120\np:\n53\nq:\n61\nu:\n38", Kind::unusable},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        writeFile(folder.file("key"), c.text);
        expectRefused([&] { readPrivateKey(folder.file("key")); }, c.kind, c.name);
    }
    struct PublicCase {
        const char* text;
        Kind kind;
    } publicCases[] = {{"e: 17", Kind::tooFewWords}, {"e: 17\nn: 0", Kind::unusable},
                       {"e: -17\nn: 3233", Kind::unusable}, {"e: 17\nn: 3x", Kind::notANumber}};
    for (const PublicCase& c : publicCases) {
        writeFile(folder.file("pub"), c.text);
        expectRefused([&] { readPublicKey(folder.file("pub")); }, c.kind, c.text);
    }
}
