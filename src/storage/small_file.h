#pragma once

#include <cstddef>
#include <string>

namespace rsademo::storage {

// Key files and session-key files are small: the largest that a 16384-bit key
// gives is about 23 KB. Anything larger is refused before it is read, so a
// hostile file cannot make the program read or hold gigabytes.
inline constexpr std::size_t kSmallFileCap = 65536;

enum class SmallFileRead {
    ok,
    unavailable,  // missing, no regular file (a FIFO, a device, a folder), or cannot be opened
    tooLarge,     // above the cap
    readFailed,   // a read failed, or the file changed size while it was read
};

// The whole content of a small regular file. It is opened without blocking,
// so a FIFO named here is refused instead of waiting for a writer.
SmallFileRead readSmallFile(const std::string& path, std::string& content, std::size_t cap = kSmallFileCap);

}  // namespace rsademo::storage
