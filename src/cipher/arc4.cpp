#include "cipher/arc4.h"
#include "cipher/wipe.h"

#include <cstring>
#include <utility>

namespace rsademo::cipher {

namespace {

// The keystream word was built with byte 0 in the low bits; on a big-endian
// machine those must go to the last address.
inline std::uint64_t littleEndian(std::uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap64(word);
#else
    return word;
#endif
}

}  // namespace

Arc4::Arc4(const unsigned char* key, std::size_t keyLength) {
    for (std::uint32_t x = 0; x < 256; ++x) s_[x] = x;
    std::uint32_t j = 0;
    std::size_t k = 0;
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t keyByte = keyLength == 0 ? 0 : key[k];
        if (++k == keyLength) k = 0;
        j = (j + s_[i] + keyByte) & 0xFF;
        std::swap(s_[i], s_[j]);
    }
    unsigned char discard[256] = {};
    apply(discard, sizeof discard);
    wipe(discard, sizeof discard, 0);
}

Arc4::~Arc4() {
    wipe(s_, sizeof s_, 0);
    i_ = j_ = 0;
}

namespace {

// One keystream step. S[i + 2], which the next step needs, is loaded before
// this step's stores so that the load need not wait for them; if the swap
// wrote to that entry (j = i + 2), the value just stored is taken instead.
#define RSADEMO_ARC4_STEP(word, shift)                           \
    {                                                            \
        const std::size_t i1 = (i + 1) & 0xFF;                   \
        const std::size_t i2 = (i + 2) & 0xFF;                   \
        std::uint32_t nextSi = s[i2];                            \
        j = (j + si) & 0xFF;                                     \
        const std::uint32_t sj = s[j];                           \
        s[i1] = sj;                                              \
        s[j] = si;                                               \
        (word) |= std::uint64_t{s[(si + sj) & 0xFF]} << (shift); \
        si = (j == i2) ? si : nextSi;                            \
        i = i1;                                                  \
    }

}  // namespace

void Arc4::apply(unsigned char* data, std::size_t length) {
    // The state lives in locals for the loop: the data bytes may alias
    // anything, so the compiler could not keep the object's fields in
    // registers. It is copied back once at the end.
    std::uint32_t s[256];
    std::memcpy(s, s_, sizeof s);
    // Indices as wide as a pointer: no zero-extension before each access.
    std::size_t i = i_, j = j_;
    std::uint32_t si = s[(i + 1) & 0xFF];
    std::size_t k = 0;
    for (; k + 8 <= length; k += 8) {
        std::uint64_t keystream = 0;
        RSADEMO_ARC4_STEP(keystream, 0)
        RSADEMO_ARC4_STEP(keystream, 8)
        RSADEMO_ARC4_STEP(keystream, 16)
        RSADEMO_ARC4_STEP(keystream, 24)
        RSADEMO_ARC4_STEP(keystream, 32)
        RSADEMO_ARC4_STEP(keystream, 40)
        RSADEMO_ARC4_STEP(keystream, 48)
        RSADEMO_ARC4_STEP(keystream, 56)
        // The keystream word is little-endian: byte 0 first.
        std::uint64_t block;
        std::memcpy(&block, data + k, 8);
        block ^= littleEndian(keystream);
        std::memcpy(data + k, &block, 8);
    }
    for (; k < length; ++k) {
        std::uint64_t keystream = 0;
        RSADEMO_ARC4_STEP(keystream, 0)
        data[k] ^= static_cast<unsigned char>(keystream);
    }
    std::memcpy(s_, s, sizeof s);
    wipe(s, sizeof s, 0);
    i_ = static_cast<std::uint32_t>(i);
    j_ = static_cast<std::uint32_t>(j);
}

#undef RSADEMO_ARC4_STEP

void arc4CryptForTesting(unsigned char* data, std::size_t length, const unsigned char* key, std::size_t keyLength) {
    Arc4 cipher(key, keyLength);
    cipher.apply(data, length);
}

}  // namespace rsademo::cipher
