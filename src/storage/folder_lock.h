#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "storage/io_result.h"

namespace rsademo::storage {

// How long a run waits for another run that works on files in the same
// folder before it refuses. Bounded: a shared folder can be locked by anyone
// who may read it, and no run may hang on that for ever.
inline constexpr std::chrono::milliseconds kLockWait{10000};

// Exclusive locks on the folders that hold a run's files, held from the
// first check to the last rename and dropped by the destructor, or by the
// kernel when the process dies: nothing is left to clean up. The folder is
// locked rather than the file because a replacement is a rename, which gives
// the file a new inode; the folder stays. Runs on files in one folder take
// turns. Folders are locked in the order of their device and inode numbers,
// each once, so that two runs never wait for each other in a circle.
class FolderLocks {
public:
    FolderLocks() = default;
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    // Locks the folders of these files and of the files their symbolic links
    // point to, those not held yet. A folder that does not exist is skipped:
    // nothing can be written there. Fails with `locked` (naming the file)
    // when another run holds a folder for longer than `wait`, and with
    // `cannotLock` (naming the folder) when a folder cannot be opened, for
    // want of read permission. On failure no new lock stays held.
    IoResult add(const std::vector<std::string>& paths, std::chrono::milliseconds wait = kLockWait);

    // Drops every lock.
    void release();

private:
    struct Held {
        dev_t device;
        ino_t inode;
        int fd;
    };
    std::vector<Held> held_;
};

}  // namespace rsademo::storage
