#pragma once

#include <cstddef>
#include <string>

namespace rsademo::storage {

// Key files and session-key files are small. A private-key file of a
// generated 16384-bit key holds about 17 KB; the largest that the readers
// accept for that length (e, d and u up to n, p or q up to n / 3) about 25 KB,
// 28 KB with every value in octal. The cap leaves more than as much again for
// white space. Anything larger is refused before it is read, so a hostile
// file cannot make the program read or hold gigabytes.
inline constexpr std::size_t kSmallFileCap = 65536;

enum class SmallFileRead {
    ok,
    unavailable,  // missing, no regular file (a FIFO, a device, a folder), or cannot be opened
    tooLarge,     // above the cap
    readFailed,   // a read failed, or the file changed size while it was read
};

// The whole content of a small regular file, opened through the walk of
// storage/links.h (a link the rule refuses makes it unavailable). It is
// opened without blocking, so a FIFO named here is refused instead of
// waiting for a writer. `error` takes the errno of a failed open or read.
SmallFileRead readSmallFile(const std::string& path, std::string& content, std::size_t cap = kSmallFileCap,
                            int* error = nullptr);

}  // namespace rsademo::storage
