// Invariants, for two fixed keys whose session-key lengths come from a
// literal table (a 128-bit modulus gives 13 key bytes, a 512-bit one 61):
// - a session-key file above 64 KiB is refused;
// - recovery refuses the file (no hexadecimal number, or no key), or gives a
//   key of exactly the table's length that the file's first word wraps:
//   (0xA5 above the key bytes, byte 0 lowest)^e is that word's number mod n;
// - bytes of the input taken as a key, wrapped that way and written as a
//   session-key file, are recovered unchanged.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cipher/session_key.h"
#include "fuzz_check.h"

namespace {

using fuzz_support::check;
using rsademo::rsa::PrivateKey;

struct KnownKey {
    PrivateKey key;
    std::size_t sessionKeyLength;
};

const std::vector<KnownKey>& knownKeys() {
    static const std::vector<KnownKey> keys = {
        // A 128-bit key made for this target.
        {PrivateKey(65537, mpz_class("188344229044152987121555760955308383211"),
                    mpz_class("170715965605838227144077673447875945761"), mpz_class("12293779717135092763"),
                    mpz_class("15320286630940560497"), mpz_class("7601167640117123186")),
         13},
        // tests/data/key512.priv
        {PrivateKey(
             65537,
             mpz_class("8262047912403832631395652124938358235627273011739864820247739998080332791726185519646694282"
                       "435651916062702695965163574240271392765135179439519312351958503"),
             mpz_class("1398712507257282497601885352185652144960626730934491969126580027750755944339838709619921702"
                       "693597497533084965409356882523213372422015534625264007761001753"),
             mpz_class("87085058248758344413591209203601052997770892545665744582618253107547725424027"),
             mpz_class("94873312122078446326274756537456513515779920611280114592030070059599089556389"),
             mpz_class("10455998947900093195672119258019493004855564081981812592216307235196305656323")),
         61},
    };
    return keys;
}

// The block as the file format defines it, built without the code under test.
mpz_class wrapped(const std::vector<unsigned char>& keyBytes, const PrivateKey& key) {
    std::vector<unsigned char> bytes(keyBytes);
    bytes.push_back(0xA5);
    mpz_class block, result;
    mpz_import(block.get_mpz_t(), bytes.size(), -1, 1, 0, 0, bytes.data());
    mpz_powm(result.get_mpz_t(), block.get_mpz_t(), key.publicKey().e().get_mpz_t(), key.publicKey().n().get_mpz_t());
    return result;
}

void put(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rsademo;
    static const fuzz_support::ScratchFile dataFile("data");
    static const std::string keyFile = cipher::sessionKeyFileName(dataFile.path());
    static const fuzz_support::ScratchFile removeKeyFile("data.schluessel");
    std::ostringstream quiet;
    std::streambuf* console = std::cout.rdbuf(quiet.rdbuf());
    const std::string text(reinterpret_cast<const char*>(data), size);

    for (const KnownKey& known : knownKeys()) {
        put(keyFile, text);
        cipher::SessionKey session;
        try {
            session = cipher::readSessionKeyForTesting(known.key, dataFile.path()).key;
        } catch (const std::invalid_argument&) {
        }
        if (!session.empty()) {
            check(size <= 65536, "a session-key file above 64 KiB is refused");
            check(session.size() == known.sessionKeyLength, "the key has the length of the table");
            std::istringstream in(text);
            std::string word;
            in >> word;
            mpz_class number;
            check(mpz_set_str(number.get_mpz_t(), word.c_str(), 16) == 0, "the first word is hexadecimal");
            mpz_class difference = number - wrapped(session.bytes(), known.key);
            check(mpz_divisible_p(difference.get_mpz_t(), known.key.publicKey().n().get_mpz_t()) != 0,
                  "the file's number wraps the recovered key");
        }

        std::vector<unsigned char> keyBytes(known.sessionKeyLength);
        for (std::size_t k = 0; k < keyBytes.size(); ++k) keyBytes[k] = k < size ? data[k] : 0;
        put(keyFile, wrapped(keyBytes, known.key).get_str(16));
        session = cipher::readSessionKeyForTesting(known.key, dataFile.path()).key;
        check(session.bytes() == keyBytes, "a wrapped key is recovered unchanged");
    }
    std::cout.rdbuf(console);
    return 0;
}
