#include "storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <tuple>

#include "storage/links.h"
#include "storage/paths.h"

namespace rsademo::storage {

namespace {

using Failure = IoResult::Failure;

struct Wanted {
    dev_t device;
    ino_t inode;
    std::string folder;
    std::string file;  // the first file that needs it, for the message
};

bool earlier(const Wanted& a, const Wanted& b) { return std::tie(a.device, a.inode) < std::tie(b.device, b.inode); }

}  // namespace

FolderLocks::~FolderLocks() { release(); }

void FolderLocks::release() {
    for (const Held& held : held_) ::close(held.fd);
    held_.clear();
}

IoResult FolderLocks::add(const std::vector<std::string>& paths, std::chrono::milliseconds wait) {
    std::vector<Wanted> wanted;
    auto want = [&](const std::string& folder, const std::string& file) {
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
        for (const Held& held : held_)
            if (held.device == st.st_dev && held.inode == st.st_ino) return;
        for (const Wanted& w : wanted)
            if (w.device == st.st_dev && w.inode == st.st_ino) return;
        wanted.push_back({st.st_dev, st.st_ino, folder, file});
    };
    for (const std::string& path : paths) {
        want(folderOf(path), path);
        std::string target;
        if (followLinks(path, target) && target != path) want(folderOf(target), path);
    }
    std::sort(wanted.begin(), wanted.end(), earlier);

    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::vector<Held> taken;
    auto giveUp = [&taken](IoResult result) {
        for (const Held& held : taken) ::close(held.fd);
        return result;
    };
    for (const Wanted& w : wanted) {
        int fd = ::open(w.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st;
        // A folder that this run can neither read nor write (a key file in a
        // 0711 folder) needs no lock: nothing of ours is replaced there, and a
        // file that another run replaces is renamed whole, so it is read whole.
        if (fd < 0 && ::faccessat(AT_FDCWD, w.folder.c_str(), W_OK, AT_EACCESS) != 0) continue;
        if (fd < 0) return giveUp(IoResult::fail(Failure::cannotLock, w.folder));
        // The folder that was measured must be the one that is locked.
        if (::fstat(fd, &st) != 0 || st.st_dev != w.device || st.st_ino != w.inode) {
            ::close(fd);
            return giveUp(IoResult::fail(Failure::cannotLock, w.folder));
        }
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR) continue;
            if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                const bool busy = error == EWOULDBLOCK;
                ::close(fd);
                return giveUp(IoResult::fail(busy ? Failure::locked : Failure::cannotLock, busy ? w.file : w.folder));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        taken.push_back({w.device, w.inode, fd});
    }
    held_.insert(held_.end(), taken.begin(), taken.end());
    return IoResult::success();
}

}  // namespace rsademo::storage
