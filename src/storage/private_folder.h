#pragma once

#include <cstdint>
#include <string>

namespace rsademo::storage {

// A new folder of the run's own (mode 0700, under /tmp) that is the current
// folder while this lives, for library code that writes files of guessable
// names into the current folder (FLINT's quadratic sieve does, following
// links): in a shared folder anyone could plant a link under such a name,
// and in the user's own folder it would be a write the run never announced.
// An interruption removes the folder with its content, and so does the
// destructor, which also returns to the folder the run was in. The current
// folder is the process's: nothing else may use relative names meanwhile.
// The folder's name says which process made it (pid, start, boot), so that a
// later one can tell a folder that SIGKILL left from a live run's: each new
// one first removes the user's own folders of processes that have ended.
// A run killed with SIGKILL leaves its work folder, with megabytes of
// relations: this removes the user's own folders of processes that have
// ended. Every --factor calls it first, whether its sieve runs or a faster
// method finds the factor.
void removeLeftoverWorkFolders();

class PrivateCurrentFolder {
public:
    PrivateCurrentFolder();
    ~PrivateCurrentFolder();
    PrivateCurrentFolder(const PrivateCurrentFolder&) = delete;
    PrivateCurrentFolder& operator=(const PrivateCurrentFolder&) = delete;

    // False when the folder could not be made or entered; the run's current
    // folder is then unchanged.
    bool ready() const { return ready_; }
    const std::string& path() const { return path_; }
    // 0 when `bytes` fit into the folder (its free space for this user, and
    // the file-size limit), otherwise ENOSPC or EFBIG.
    int roomFor(std::uint64_t bytes) const;

private:
    std::string path_;
    int previous_ = -1;
    bool ready_ = false;
};

}  // namespace rsademo::storage
