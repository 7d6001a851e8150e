#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "storage/io_result.h"

namespace rsademo::storage {

// The permission bits that a replacement gets.
struct ModeChoice {
    bool forced = false;
    mode_t mode = 0;
    // The bits of the file it replaces, or 0666 less the umask for a new file.
    static ModeChoice keepOrDefault() { return {}; }
    static ModeChoice exactly(mode_t mode) { return {true, mode}; }
};

// New content for a file, written beside it and renamed over it only when
// complete, so that the file is at every moment either the old or the new
// one. A symbolic link named as the file stays a link: the file it points to
// is replaced. Until install(), the destructor removes the temporary file.
// A device or a pipe named as the file is written to directly instead.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    IoResult open(const std::string& path, ModeChoice mode);
    IoResult write(const void* data, std::size_t size);
    // Flushes the content to the disk and closes the temporary file.
    IoResult finish();
    // Renames the finished temporary file over the target.
    IoResult install();
    // Removes the temporary file, if it is still there.
    void discard();

    // The file that install() replaces: the path with its links followed.
    const std::string& target() const { return target_; }

private:
    std::string path_;
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    off_t written_ = 0;  // bytes written so far
    off_t synced_ = 0;   // bytes known to be on the disk
    bool direct_ = false;  // a device or pipe, written to without a replacement
};

// The path that a chain of symbolic links ends in; the path itself when it is
// no link. False for a chain that does not end (a loop), and for a link that
// the rule for shared folders forbids to follow (storage/link_rule.h), which
// is then named in `refusedLink`.
bool followLinks(const std::string& path, std::string& target, std::string* refusedLink = nullptr);

// True when both paths exist and denote one file (the same inode).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace rsademo::storage
