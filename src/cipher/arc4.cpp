#include "cipher/arc4.h"

#include <utility>

namespace rsademo::cipher {

void wipe(void* data, std::size_t length, unsigned char value) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t k = 0; k < length; ++k) bytes[k] = value;
}

Arc4::Arc4(const unsigned char* key, std::size_t keyLength) {
    for (int x = 0; x < 256; ++x) s_[x] = static_cast<std::uint8_t>(x);
    std::uint8_t j = 0;
    std::size_t k = 0;
    for (int i = 0; i < 256; ++i) {
        std::uint8_t keyByte = keyLength == 0 ? 0 : key[k];
        if (++k == keyLength) k = 0;
        j = static_cast<std::uint8_t>(j + s_[i] + keyByte);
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

void Arc4::apply(unsigned char* data, std::size_t length) {
    // The state lives in locals for the loop so that the indices stay in
    // registers; the permutation is copied back once at the end.
    std::uint8_t s[256];
    for (int x = 0; x < 256; ++x) s[x] = s_[x];
    unsigned i = i_, j = j_;
    for (std::size_t k = 0; k < length; ++k) {
        i = (i + 1) & 0xFF;
        std::uint8_t si = s[i];
        j = (j + si) & 0xFF;
        std::uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        data[k] ^= s[(si + sj) & 0xFF];
    }
    for (int x = 0; x < 256; ++x) s_[x] = s[x];
    wipe(s, sizeof s, 0);
    i_ = static_cast<std::uint8_t>(i);
    j_ = static_cast<std::uint8_t>(j);
}

void arc4Crypt(unsigned char* data, std::size_t length, const unsigned char* key, std::size_t keyLength) {
    Arc4 cipher(key, keyLength);
    cipher.apply(data, length);
}

}  // namespace rsademo::cipher
