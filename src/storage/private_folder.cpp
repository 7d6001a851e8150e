#include "storage/private_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "storage/cleanup_registry.h"

namespace rsademo::storage {

PrivateCurrentFolder::PrivateCurrentFolder() {
    // O_PATH needs no read permission, so a folder of mode 0711 can be
    // returned to as well.
    previous_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (previous_ < 0) return;
    std::string name = "/tmp/rsademo-work-XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    {
        // Made and registered in one step, so that an interruption between
        // the two cannot leave the folder behind.
        auto lock = holdCleanupLock();
        if (interrupted() || ::mkdtemp(buffer.data()) == nullptr) return;
        path_ = buffer.data();
        trackTemporaryFolder(path_);
    }
    ready_ = ::chdir(path_.c_str()) == 0;
}

PrivateCurrentFolder::~PrivateCurrentFolder() {
    if (previous_ >= 0) {
        (void)::fchdir(previous_);
        ::close(previous_);
    }
    if (path_.empty()) return;
    auto lock = holdCleanupLock();
    removeFolderWithContent(path_);
    untrackTemporaryFolder(path_);
}

}  // namespace rsademo::storage
