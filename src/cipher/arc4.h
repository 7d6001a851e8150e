#pragma once

#include <cstddef>
#include <cstdint>

namespace rsademo::cipher {

// RC4 with its first 256 keystream bytes dropped. One value enciphers a
// stream piece by piece: applying it to consecutive pieces gives the same
// bytes as one call over the whole. The state is wiped on destruction.
class Arc4 {
public:
    // A key of length 0 schedules as a key of one zero byte.
    Arc4(const unsigned char* key, std::size_t keyLength);
    ~Arc4();
    Arc4(const Arc4&) = delete;
    Arc4& operator=(const Arc4&) = delete;

    // XORs the next `length` keystream bytes into `data`.
    void apply(unsigned char* data, std::size_t length);

private:
    // Entries are byte values kept in 32-bit words: no partial-register
    // work in the inner loop.
    std::uint32_t s_[256];
    std::uint32_t i_ = 0;
    std::uint32_t j_ = 0;
};

// For tests and benchmarks only (the program enciphers piece by piece with
// Arc4): enciphers, or deciphers, which is the same, a buffer in place.
void arc4CryptForTesting(unsigned char* data, std::size_t length, const unsigned char* key, std::size_t keyLength);

}  // namespace rsademo::cipher
