// What a file is and how large, told apart without reading it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace rsademo::storage {

// The size of a regular file in bytes; 0 when it is missing, cannot be opened
// for reading, or is no regular file (a folder, a device). Opened through the
// walk of storage/links.h, without blocking.
std::uint64_t fileSize(const std::string& path);

// True when the path is a regular file that can be opened for reading.
bool isReadableFile(const std::string& path);

// What tells a file's content apart without reading it: the file itself,
// its size, and the times of its last write and last change. Another program
// that writes to the file, even the same number of bytes, changes one of them.
struct FileIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};

    static FileIdentity of(const struct stat& st);
    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity of the file a path names (links followed); not known when
// there is none.
FileIdentity identityOf(const std::string& path);

}  // namespace rsademo::storage
