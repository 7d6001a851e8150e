#pragma once

#include <string>
#include <vector>

namespace rsademo::cipher {

// Whether rand() has been seeded with the time in this process. The entry
// point seeds first thing; randomBytes seeds only if that has not happened.
extern bool randomSeeded;

void seedRandomFromTime();

// Where the random bytes come from. The program uses the kernel's devices;
// tests point these elsewhere to make a device missing or failing.
struct RandomDevicePaths {
    std::string blocking = "/dev/random";
    std::string nonBlocking = "/dev/urandom";
};
void setRandomDevicePaths(const RandomDevicePaths& paths);

// count random bytes: every eighth from the blocking device, the others from
// the non-blocking one, with rand() standing in for a device that cannot be
// opened or fails to deliver a byte. Shows its progress on standard output.
std::vector<unsigned char> randomBytes(int count);

// The stand-in byte for one rand() value: its top eight of 31 bits.
unsigned char fallbackByte(int randValue);

}  // namespace rsademo::cipher
