// Invariant: for any session-key file content, recovery either refuses the
// text as no hexadecimal number, or yields no key, or a key of exactly the
// length that the modulus gives.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cipher/session_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rsademo;
    // A fixed 128-bit key: p and q prime, e = 65537.
    static const rsa::PrivateKey key(65537, mpz_class("188344229044152987121555760955308383211"),
                                     mpz_class("170715965605838227144077673447875945761"),
                                     mpz_class("12293779717135092763"), mpz_class("15320286630940560497"),
                                     mpz_class("7601167640117123186"));
    static const std::string dataFile = "/tmp/rsademo-fuzz-" + std::to_string(::getpid());
    static std::ostringstream quiet;
    std::cout.rdbuf(quiet.rdbuf());
    quiet.str("");
    {
        std::ofstream out(cipher::sessionKeyFileName(dataFile), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        cipher::SessionKey session = cipher::recoverSessionKey(key, dataFile);
        if (!session.empty() && session.size() != static_cast<std::size_t>(cipher::sessionKeyLength(128))) std::abort();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
