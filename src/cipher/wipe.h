#pragma once

#include <cstddef>

namespace rsademo::cipher {

// Overwrites memory in a way the compiler may not drop as a dead store: for
// key bytes, cipher states and the pipeline's pieces once they are done with.
void wipe(void* data, std::size_t length, unsigned char value);

}  // namespace rsademo::cipher
