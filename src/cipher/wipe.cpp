#include "cipher/wipe.h"

#include <cstring>

namespace rsademo::cipher {

namespace {

// Called through a volatile pointer, so the compiler cannot prove the
// stores dead and drop them.
void* (*const volatile memoryFill)(void*, int, std::size_t) = std::memset;

}  // namespace

void wipe(void* data, std::size_t length, unsigned char value) {
    if (length > 0) memoryFill(data, value, length);
}

}  // namespace rsademo::cipher
