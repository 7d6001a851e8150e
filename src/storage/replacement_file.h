#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "storage/io_result.h"

namespace rsademo::storage {

// The permission bits that a replacement gets.
struct ModeChoice {
    bool forced = false;
    bool hasNewMode = false;
    mode_t mode = 0;
    // The bits of the file it replaces, or 0666 less the umask for a new file.
    static ModeChoice keepOrDefault() { return {}; }
    // The bits of the file it replaces, or these for a new file.
    static ModeChoice keepOr(mode_t newMode) { return {false, true, newMode}; }
    static ModeChoice exactly(mode_t mode) { return {true, false, mode}; }
};

// New content for a file, written beside it and renamed over it only when
// complete, so that the file is at every moment either the old or the new
// one. A symbolic link named as the file stays a link: the file it points to
// is replaced. Until install(), the destructor removes the temporary file,
// and so does an interruption of the run. The temporary file is readable by
// its owner alone until its content is complete and on the disk; only then
// does it get its final bits and, as root, the owner of the file it replaces.
// A device or a pipe named as the file is written to directly instead.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    IoResult open(const std::string& path, ModeChoice mode);
    IoResult write(const void* data, std::size_t size);
    // Flushes the content to the disk, gives the file its final bits and
    // owner, and closes it.
    IoResult finish();
    // Renames the finished temporary file over the target. Files that are
    // replaced together go through a FileCommit instead.
    IoResult install();
    // Removes the temporary file, if it is still there.
    void discard();

    // The file that install() replaces: the path with its links followed.
    const std::string& target() const { return target_; }
    // The name as it was given.
    const std::string& path() const { return path_; }
    // True for a device or pipe, which has nothing to install.
    bool direct() const { return direct_; }

private:
    std::string path_;
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    off_t written_ = 0;  // bytes written so far
    off_t synced_ = 0;   // bytes known to be on the disk
    bool direct_ = false;  // a device or pipe, written to without a replacement
    mode_t finalMode_ = 0;
    bool keepOwner_ = false;  // the replaced file belongs to someone else
    uid_t owner_ = 0;
    gid_t group_ = 0;
};

}  // namespace rsademo::storage
