#include "cipher/session_key_steps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <cerrno>

#include "cipher/arc4.h"
#include "cipher/check_word.h"
#include "keyfile/parse_number.h"
#include "storage/links.h"

namespace rsademo::cipher {

WrapSteps wrapSteps(const rsa::PublicKey& publicKey, const SessionKey& key) {
    WrapSteps steps;
    steps.modulusBits = mpz_sizeinbase(publicKey.n().get_mpz_t(), 2);
    steps.length = sessionKeyLength(steps.modulusBits);
    steps.keyBytes = key.bytes();
    steps.block = sessionKeyBlock(steps.keyBytes);
    steps.blockBits = mpz_sizeinbase(steps.block.get_mpz_t(), 2);
    mpz_powm(steps.wrapped.get_mpz_t(), steps.block.get_mpz_t(), publicKey.e().get_mpz_t(), publicKey.n().get_mpz_t());
    steps.hexText = steps.wrapped.get_str(16);
    return steps;
}

UnwrapSteps unwrapSteps(const rsa::PrivateKey& privateKey, const std::string& hexText) {
    UnwrapSteps steps;
    steps.wrapped = keyfile::parseHexNumber(hexText);
    const std::size_t modulusBits = mpz_sizeinbase(privateKey.publicKey().n().get_mpz_t(), 2);
    steps.expectedLength = sessionKeyLength(modulusBits);
    steps.belowModulus = steps.wrapped < privateKey.publicKey().n();
    if (!steps.belowModulus) return steps;
    steps.crt = rsa::traceCrt(privateKey, steps.wrapped);
    const mpz_class& block = steps.crt.m;
    if (block <= 0) return steps;
    steps.blockBits = mpz_sizeinbase(block.get_mpz_t(), 2);
    for (std::size_t k = 1; k <= 8; ++k) {
        steps.topByte <<= 1;
        if (steps.blockBits >= k && mpz_tstbit(block.get_mpz_t(), steps.blockBits - k)) steps.topByte |= 1;
    }
    steps.markerFits = steps.topByte == kSessionKeyMarker;
    steps.length = static_cast<int>(steps.blockBits / 8) - 1;
    steps.keyBytes = unpackSessionKey(block, modulusBits).bytes();
    return steps;
}

std::string checkWordKeyHex(const SessionKey& key) {
    std::vector<unsigned char> macKey = checkWordKey(key);
    std::string text = lowerHex(macKey.data(), macKey.size());
    if (!macKey.empty()) OPENSSL_cleanse(macKey.data(), macKey.size());
    return text;
}

std::vector<unsigned char> keystreamStart(const SessionKey& key, std::size_t count) {
    std::vector<unsigned char> stream(count, 0);
    Arc4 arc4(key.data(), key.size());
    arc4.apply(stream.data(), stream.size());
    return stream;
}

std::vector<unsigned char> firstBytesOf(const std::string& path, std::size_t count) {
    std::vector<unsigned char> bytes;
    // Through the same walk as the pass, so that the lesson reads no file
    // that the road itself would not.
    storage::IoResult opened;
    const int fd = storage::openForReading(path, opened);
    if (fd < 0) return bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(count);
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = ::read(fd, bytes.data() + got, count - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}

std::vector<unsigned char> xorBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::vector<unsigned char> result(a.size() < b.size() ? a.size() : b.size());
    for (std::size_t k = 0; k < result.size(); ++k) result[k] = static_cast<unsigned char>(a[k] ^ b[k]);
    return result;
}

}  // namespace rsademo::cipher
