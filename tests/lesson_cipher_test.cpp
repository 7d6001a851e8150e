// The steps a file lesson shows: each is what the session key, the check
// word and the cipher compute.
#include <gtest/gtest.h>

#include <openssl/hmac.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "cipher/arc4.h"
#include "cipher/check_word.h"
#include "cipher/session_key.h"
#include "cipher/session_key_steps.h"
#include "rsa/key_generation.h"
#include "rsa/prime_search.h"
#include "test_support.h"

namespace rsa = rsademo::rsa;
namespace cipher = rsademo::cipher;
using rsa::PrivateKey;
using testing_support::CapturedOutput;

namespace {

struct FixedSource {
    int calls = 0;
    std::vector<unsigned char> operator()(int count) {
        return testing_support::patternBytes(static_cast<std::size_t>(count), static_cast<unsigned>(++calls));
    }
};

PrivateKey generated(std::uint32_t bits) {
    FixedSource source;
    std::srand(1);
    CapturedOutput quiet;
    return rsa::generateKeyPairForTesting(bits, std::ref(source), rsa::searchPrimeSieved);
}

}  // namespace

TEST(FileSteps, WrapAndUnwrapAreTheSessionKeysSteps) {
    for (std::uint32_t bits : {32u, 512u, 2048u}) {
        const PrivateKey key = generated(bits);
        CapturedOutput quiet;
        cipher::WrappedSessionKey session = cipher::makeSessionKey(key.publicKey(), {});
        const cipher::WrapSteps wrap = cipher::wrapSteps(key.publicKey(), session.key);
        EXPECT_EQ(wrap.hexText, session.hexText) << bits;
        EXPECT_EQ(wrap.length, static_cast<int>(session.key.size()));
        EXPECT_EQ(wrap.blockBits, 8 * session.key.size() + 8);
        const cipher::UnwrapSteps unwrap = cipher::unwrapSteps(key, session.hexText);
        EXPECT_TRUE(unwrap.belowModulus);
        EXPECT_TRUE(unwrap.markerFits);
        EXPECT_EQ(unwrap.crt.m, wrap.block);
        EXPECT_EQ(unwrap.keyBytes, session.key.bytes());
        EXPECT_EQ(unwrap.length, unwrap.expectedLength);
    }
    // Another key's word: the steps say why it is refused.
    const PrivateKey key = generated(512);
    const cipher::UnwrapSteps foreign = cipher::unwrapSteps(key, "123456789abcdef");
    EXPECT_TRUE(foreign.keyBytes.empty());
    EXPECT_FALSE(foreign.markerFits && foreign.length == foreign.expectedLength);
    const cipher::UnwrapSteps tooLarge = cipher::unwrapSteps(key, key.publicKey().n().get_str(16));
    EXPECT_FALSE(tooLarge.belowModulus);
    EXPECT_TRUE(tooLarge.keyBytes.empty());
}

TEST(FileSteps, CheckWordKeyKeysTheCheckWord) {
    const cipher::SessionKey key(testing_support::patternBytes(61, 3));
    const std::vector<unsigned char> data = testing_support::patternBytes(5000, 4);
    cipher::CheckWord word(key);
    word.add(data.data(), data.size());
    const std::string expected = word.finish();

    const std::string keyHex = cipher::checkWordKeyHex(key);
    ASSERT_EQ(keyHex.size(), 64u);
    std::vector<unsigned char> macKey;
    for (std::size_t k = 0; k < keyHex.size(); k += 2)
        macKey.push_back(static_cast<unsigned char>(std::stoi(keyHex.substr(k, 2), nullptr, 16)));
    unsigned char tag[32];
    unsigned int length = 0;
    HMAC(EVP_sha256(), macKey.data(), static_cast<int>(macKey.size()), data.data(), data.size(), tag, &length);
    std::string got;
    char two[3];
    for (unsigned k = 0; k < length; ++k) {
        std::snprintf(two, sizeof two, "%02x", tag[k]);
        got += two;
    }
    EXPECT_EQ(got, expected);
}

// RFC 6229, key 0102030405, keystream offset 256: the first bytes after the
// dropped ones.
TEST(FileSteps, KeystreamStartAndFirstBytes) {
    const cipher::SessionKey key(std::vector<unsigned char>{1, 2, 3, 4, 5});
    const std::vector<unsigned char> expected = {0x1c, 0xfc, 0xf6, 0x2b, 0x03, 0xed, 0xdb, 0x64,
                                                 0x1d, 0x77, 0xdf, 0xcf, 0x7f, 0x8d, 0x8c, 0x93};
    EXPECT_EQ(cipher::keystreamStart(key, 16), expected);

    std::vector<unsigned char> plain = testing_support::patternBytes(16, 9);
    std::vector<unsigned char> enciphered = plain;
    cipher::arc4CryptForTesting(enciphered.data(), enciphered.size(), key.data(), key.size());
    EXPECT_EQ(cipher::xorBytes(plain, cipher::keystreamStart(key, 16)), enciphered);

    testing_support::ScratchFolder folder;
    testing_support::writeFile(folder.file("short"), "abc");
    EXPECT_EQ(cipher::firstBytesOf(folder.file("short"), 16), (std::vector<unsigned char>{'a', 'b', 'c'}));
    EXPECT_TRUE(cipher::firstBytesOf(folder.file("missing"), 16).empty());
    EXPECT_TRUE(cipher::firstBytesOf(folder.path(), 16).empty()) << "a folder";
}
