// Invariant: each reader either refuses the file with KeyFileError or gives a
// usable key that the writer's text reads back to unchanged; a usable key
// computes without a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "keyfile/key_files.h"

namespace {

std::string scratchPath(const char* what) {
    return "/tmp/rsademo-fuzz-" + std::to_string(::getpid()) + "-" + what;
}

void put(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool small(const mpz_class& n) { return mpz_sizeinbase(n.get_mpz_t(), 2) <= 2048; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rsademo;
    static const std::string input = scratchPath("in");
    static const std::string again = scratchPath("again");
    static std::ostringstream quiet;
    std::cout.rdbuf(quiet.rdbuf());
    quiet.str("");
    put(input, std::string(reinterpret_cast<const char*>(data), size));

    try {
        rsa::PublicKey key = keyfile::readPublicKey(input);
        if (!keyfile::isUsablePublicKey(key)) std::abort();
        put(again, keyfile::publicKeyFileText(key));
        if (!(keyfile::readPublicKey(again) == key)) std::abort();
        if (small(key.n()) && mpz_sizeinbase(key.e().get_mpz_t(), 2) <= 4096) key.encrypt(2);
    } catch (const keyfile::KeyFileError&) {
    }
    try {
        rsa::PrivateKey key = keyfile::readPrivateKey(input);
        if (!key.isUsable()) std::abort();
        put(again, keyfile::privateKeyFileText(key));
        rsa::PrivateKey back = keyfile::readPrivateKey(again);
        if (!(back == key) || back.dp() != key.dp() || back.dq() != key.dq()) std::abort();
        if (small(key.p()) && small(key.q())) {
            key.decrypt(0);
            key.decrypt(-7);
            key.decrypt(key.publicKey().n() - 1);
        }
    } catch (const keyfile::KeyFileError&) {
    }
    return 0;
}
