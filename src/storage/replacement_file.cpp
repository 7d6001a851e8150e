#include "storage/replacement_file.h"

#include "storage/cleanup_registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "storage/links.h"
#include "storage/paths.h"

namespace rsademo::storage {

namespace {

using Failure = IoResult::Failure;

mode_t defaultMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

ReplacementFile::~ReplacementFile() { discard(); }

// The removal and its untracking under one hold of the cleanup lock.
void ReplacementFile::discard() {
    auto lock = holdCleanupLock();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        untrackTemporary(temporary_);
    }
    temporary_.clear();
}

IoResult ReplacementFile::open(const std::string& path, ModeChoice mode) {
    discard();
    path_ = path;
    if (path.empty()) return IoResult::fail(Failure::createOutput, path);
    std::string planted;
    if (!followLinks(path, target_, &planted))
        return planted.empty() ? IoResult::fail(Failure::createOutput, path) : IoResult::fail(Failure::plantedLink, planted);

    // The end of the chain is no link; if one is there now, someone put it
    // there since, and neither its target's owner nor a device it names may
    // be taken for ours.
    struct stat existing;
    bool exists = ::lstat(target_.c_str(), &existing) == 0;
    if (exists && (S_ISDIR(existing.st_mode) || S_ISLNK(existing.st_mode)))
        return IoResult::fail(Failure::createOutput, path);
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe (/dev/null, /dev/stdout) is written to as it is:
        // renaming a file over it would replace the device itself.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd_ < 0) return IoResult::fail(Failure::createOutput, path);
        direct_ = true;
        written_ = synced_ = 0;
        return IoResult::success();
    }
    direct_ = false;

    // The temporary file is named after its file, so that a leftover of a
    // killed run is easy to place; a name near the length limit gets a short one.
    const std::string name = nameOf(target_);
    std::string pattern = folderOf(target_) + "/." + (name.size() <= 200 ? name : std::string("rsademo")) + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    {
        // Made and registered in one step, so that an interruption cannot
        // fall between and leave it behind.
        auto lock = holdCleanupLock();
        // mkostemp creates the file for its owner alone; finish() gives it
        // its final bits once the content is complete.
        fd_ = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd_ < 0) return IoResult::fail(Failure::createOutput, path);
        temporary_ = temporary.data();
        trackTemporary(temporary_);
    }
    written_ = synced_ = 0;

    finalMode_ = mode.forced ? mode.mode
                 : exists    ? (existing.st_mode & 07777)
                 : mode.hasNewMode ? mode.mode
                             : defaultMode();
    keepOwner_ = exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid());
    owner_ = exists ? existing.st_uid : 0;
    group_ = exists ? existing.st_gid : 0;
    return IoResult::success();
}

IoResult ReplacementFile::write(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    const off_t start = written_;
    while (size > 0) {
        ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return IoResult::fail(Failure::writeOutput, path_);
        bytes += written;
        size -= static_cast<std::size_t>(written);
        written_ += written;
    }
    // Start writing this piece to the disk now, while the next one is
    // computed, so that the sync in finish() has little left to wait for.
    // Waiting for what lies far enough behind keeps the dirty pages few
    // without stalling the disk's queue.
    if (direct_) return IoResult::success();
    if (written_ > start) (void)::sync_file_range(fd_, start, written_ - start, SYNC_FILE_RANGE_WRITE);
    constexpr off_t kWriteBehind = 64 << 20;
    if (written_ - synced_ > kWriteBehind) {
        const off_t until = written_ - kWriteBehind;
        (void)::sync_file_range(fd_, synced_, until - synced_,
                                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        synced_ = until;
    }
    return IoResult::success();
}

IoResult ReplacementFile::finish() {
    // A pipe or a terminal cannot be synced; that is no failure.
    bool synced = ::fsync(fd_) == 0 || (direct_ && (errno == EINVAL || errno == EROFS));
    bool finalBits = true;
    if (synced && !direct_) {
        // Keep the owner of a replaced file where we may (as root); the owner
        // first, since a change of owner clears the set-user-ID bit.
        if (keepOwner_) (void)::fchown(fd_, owner_, group_);
        finalBits = ::fchmod(fd_, finalMode_) == 0 && ::fsync(fd_) == 0;
    }
    bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !finalBits || !closed) return IoResult::fail(Failure::writeOutput, path_);
    return IoResult::success();
}

IoResult ReplacementFile::install() {
    if (direct_) return IoResult::success();
    // The rename and the untracking under one hold of the cleanup lock.
    auto lock = holdCleanupLock();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return IoResult::fail(Failure::replaceOutput, path_);
    untrackTemporary(temporary_);
    temporary_.clear();
    syncFolder(folderOf(target_));
    return IoResult::success();
}

}  // namespace rsademo::storage
