#pragma once

#include <functional>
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
// For tests only.
void setRandomDevicePathsForTesting(const RandomDevicePaths& paths);

// What the random byte source has to tell the user while it gathers bytes,
// in this order: either noBlockingDevice alone, or gathering, perhaps
// noNonBlockingDevice, one blockingByte before each read of the blocking
// device (which may wait for the kernel's entropy), and gathered.
enum class RandomNotice {
    noBlockingDevice,  // every byte comes from rand()
    gathering,
    noNonBlockingDevice,
    blockingByte,
    gathered,
};
using RandomObserver = std::function<void(RandomNotice)>;

// count random bytes: every eighth from the blocking device, the others from
// the non-blocking one, with rand() standing in for a device that cannot be
// opened or fails to deliver a byte. Tells the observer (which may be empty)
// how it goes.
std::vector<unsigned char> randomBytes(int count, const RandomObserver& observer);

// The stand-in byte for one rand() value: its top eight of 31 bits.
unsigned char fallbackByte(int randValue);

}  // namespace rsademo::cipher
