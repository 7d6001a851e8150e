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

// A key file written and put in place, as the key-pair command does with each.
rsademo::storage::IoResult installPublicKey(const std::string& path, const PublicKey& key) {
    rsademo::storage::ReplacementFile file;
    rsademo::storage::IoResult result = writePublicKey(file, path, key);
    if (result.ok()) result = file.install();
    return result;
}

rsademo::storage::IoResult installPrivateKey(const std::string& path, const PrivateKey& key) {
    rsademo::storage::ReplacementFile file;
    rsademo::storage::IoResult result = writePrivateKey(file, path, key);
    if (result.ok()) result = file.install();
    return result;
}

const PrivateKey& generatedKey() {
    static const PrivateKey key = [] {
        testing_support::CapturedOutput quiet;
        return rsademo::rsa::generateKeyPair(512, testing_support::deviceBytes);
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
    } cases[] = {{"255", 255}, {"0xff", 255}, {"0XFF", 255},  {"0377", 255},
                 {"-12", -12}, {"0", 0},      {"-0x10", -16}, {"007", 7}};
    for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << c.text;
    EXPECT_EQ(parseNumber("123456789012345678901234567890"), mpz_class("123456789012345678901234567890"));
}

TEST(ParseNumber, RejectsWhatIsNoNumber) {
    for (const std::string& text : std::vector<std::string>{"", "abc", "12a", "-", "089", "0xfg", "1.5",
                                                            "12\0"
                                                            "3"s,
                                                            "\0"s}) {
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
    ASSERT_TRUE(installPublicKey(folder.file("pub"), key.publicKey()).ok());
    ASSERT_TRUE(installPrivateKey(folder.file("priv"), key).ok());
    EXPECT_EQ(readFile(folder.file("pub")), "e: 17\nn: 3233");
    EXPECT_EQ(readFile(folder.file("priv")), kSmallPrivate);
}

TEST(KeyFiles, WrittenKeysReadBackTheSame) {
    ScratchFolder folder;
    const PrivateKey& key = generatedKey();
    ASSERT_TRUE(installPublicKey(folder.file("pub"), key.publicKey()).ok());
    ASSERT_TRUE(installPrivateKey(folder.file("priv"), key).ok());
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
    ASSERT_TRUE(installPublicKey(folder.file("pub"), PublicKey(17, 3233)).ok());
    EXPECT_EQ(readFile(folder.file("pub")), "e: 17\nn: 3233");
}

TEST(KeyFiles, PrivateKeyFileIsForItsOwnerOnly) {
    ScratchFolder folder;
    const PrivateKey& key = generatedKey();
    ASSERT_TRUE(installPrivateKey(folder.file("new"), key).ok());
    EXPECT_EQ(testing_support::permissionBits(folder.file("new")), 0600u);
    writeFile(folder.file("old"), "x");
    ::chmod(folder.file("old").c_str(), 0644);
    ASSERT_TRUE(installPrivateKey(folder.file("old"), key).ok());
    EXPECT_EQ(testing_support::permissionBits(folder.file("old")), 0600u);
    // A public-key file keeps the bits of the file it replaces.
    writeFile(folder.file("pub"), "x");
    ::chmod(folder.file("pub").c_str(), 0640);
    ASSERT_TRUE(installPublicKey(folder.file("pub"), key.publicKey()).ok());
    EXPECT_EQ(testing_support::permissionBits(folder.file("pub")), 0640u);
}

TEST(KeyFiles, WriterReportsAFileItCannotWrite) {
    ScratchFolder folder;
    EXPECT_FALSE(installPublicKey(folder.file("missing/pub"), PublicKey(17, 3233)).ok());
    EXPECT_FALSE(installPrivateKey(folder.path(), generatedKey()).ok());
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
        {"NUL byte",
         "e:\n17\nn:\n32\0"
         "33\nd:\n2753\np:\n53\nq:\n61\nu:\n38"s,
         Kind::notANumber},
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
    } publicCases[] = {{"e: 17", Kind::tooFewWords},
                       {"e: 17\nn: 0", Kind::unusable},
                       {"e: -17\nn: 3233", Kind::unusable},
                       {"e: 17\nn: 3x", Kind::notANumber}};
    for (const PublicCase& c : publicCases) {
        writeFile(folder.file("pub"), c.text);
        expectRefused([&] { readPublicKey(folder.file("pub")); }, c.kind, c.text);
    }
}

namespace {

mpz_class powerOfTwo(unsigned long exponent) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), 2, exponent);
    return result;
}

std::string privateText(const mpz_class& e, const mpz_class& n, const mpz_class& d, const mpz_class& p,
                        const mpz_class& q, const mpz_class& u) {
    return "e:\n" + e.get_str() + "\nn:\n" + n.get_str() + "\nd:\n" + d.get_str() + "\np:\n" + p.get_str() + "\nq:\n" +
           q.get_str() + "\nu:\n" + u.get_str();
}

// A file of `size` bytes that holds `text` and then white space only.
std::string padded(const std::string& text, std::size_t size) { return text + std::string(size - text.size(), ' '); }

}  // namespace

// What a hostile file may hold: keys longer than any this program makes,
// numbers not below the modulus, factors that do not give the modulus, and
// files too large to be key files. Each is refused as unusable; the largest
// acceptable key and file are the boundaries.
TEST(KeyFiles, KeysAreBoundedAndConsistent) {
    using Kind = KeyFileError::Kind;
    // 2^16384 - 1 = 3 * q has 16384 bits; 2^16384 + 5 = 3 * q' has 16385.
    const mpz_class longest = powerOfTwo(16384) - 1, tooLong = powerOfTwo(16384) + 5;
    const mpz_class huge("1" + std::string(7998, '0') + "1");
    const std::string kSmall[] = {"17", "3233", "2753", "53", "61", "38"};
    auto small = [&kSmall](int index, const std::string& value) {
        std::string values[6];
        for (int k = 0; k < 6; ++k) values[k] = k == index ? value : kSmall[k];
        return privateText(mpz_class(values[0]), mpz_class(values[1]), mpz_class(values[2]), mpz_class(values[3]),
                           mpz_class(values[4]), mpz_class(values[5]));
    };
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"16384 bits", privateText(3, longest, 5, 3, longest / 3, 1), true},
        {"16385 bits", privateText(3, tooLong, 5, 3, tooLong / 3, 1), false},
        {"e = n", small(0, "3233"), false},
        {"d = n", small(2, "3233"), false},
        {"d above n", small(2, "5986"), false},  // 5986 rem 52 = 6, rem 60 = 46: the CRT exponents look fine
        {"u = n", small(5, "3233"), false},
        {"p = n", small(3, "3233"), false},
        {"p * q is not n", small(1, "3235"), false},
        {"p and q swapped still multiply to n", privateText(17, 3233, 2753, 61, 53, 20), true},
        {"p = q", privateText(3, 3481, 5, 59, 59, 1), false},
        {"p = q of 8000 digits", privateText(3, huge * huge, 5, huge, huge, 1), false},
        {"p and q far above a small n",
         privateText(3, 3233, 5, mpz_class(std::string(9000, '9')), mpz_class(std::string(9000, '9')), 1), false},
        {"exactly at the size cap", padded(kSmallPrivate, 65536), true},
        {"one byte above the size cap", padded(kSmallPrivate, 65537), false},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        writeFile(folder.file("key"), c.text);
        if (c.accepted)
            EXPECT_NO_THROW(readPrivateKey(folder.file("key"))) << c.name;
        else
            expectRefused([&] { readPrivateKey(folder.file("key")); }, Kind::unusable, c.name);
    }

    struct PublicCase {
        const char* name;
        std::string text;
        bool accepted;
    } publicCases[] = {
        {"16384 bits", "e: 3\nn: " + longest.get_str(), true},
        {"16385 bits", "e: 3\nn: " + tooLong.get_str(), false},
        {"e and n of 30000 digits", "e: " + std::string(30000, '7') + "\nn: " + std::string(30000, '9'), false},
        {"e = n", "e: 3233\nn: 3233", false},
        {"e = n - 1", "e: 3232\nn: 3233", true},
        // Keys that hide nothing are still keys: the interactive mode shows what they do.
        {"e = 0", "e: 0\nn: 3233", true},
        {"e = 1", "e: 1\nn: 3233", true},
        {"e = 2", "e: 2\nn: 3233", true},
        {"e = 4", "e: 4\nn: 3233", true},
        {"even n", "e: 17\nn: 3234", true},
        {"exactly at the size cap", padded("e: 17\nn: 3233", 65536), true},
        {"one byte above the size cap", padded("e: 17\nn: 3233", 65537), false},
    };
    for (const PublicCase& c : publicCases) {
        writeFile(folder.file("pub"), c.text);
        if (c.accepted)
            EXPECT_NO_THROW(readPublicKey(folder.file("pub"))) << c.name;
        else
            expectRefused([&] { readPublicKey(folder.file("pub")); }, Kind::unusable, c.name);
    }
}

// Files that are no regular files are not opened for reading at all, and a
// sparse file of a gigabyte is refused by its size, before any of it is read.
// A FIFO opened for reading would wait for a writer: bounded, that fails here.
TEST(KeyFiles, OnlySmallRegularFilesAreRead) {
    using Kind = KeyFileError::Kind;
    ScratchFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    writeFile(folder.file("sparse"), "");
    ASSERT_EQ(::truncate(folder.file("sparse").c_str(), 1L << 30), 0);
    for (const std::string& path : {folder.file("fifo"), std::string("/dev/zero"), folder.path()}) {
        testing_support::finishesInTime(
            path.c_str(),
            [&] {
                expectRefused([&] { readPublicKey(path); }, Kind::unreadable, path);
                expectRefused([&] { readPrivateKey(path); }, Kind::unreadable, path);
            },
            10);
    }
    expectRefused([&] { readPublicKey(folder.file("sparse")); }, Kind::unusable, "sparse");
    expectRefused([&] { readPrivateKey(folder.file("sparse")); }, Kind::unusable, "sparse");
}
