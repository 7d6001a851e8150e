#include "storage/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/links.h"

namespace rsademo::storage {

namespace {

using Failure = IoResult::Failure;

// Only a missing permission counts here; a read-only file system and the
// like are reported by the step that meets them, as before.
bool deniedWrite(int folder, const std::string& name, int how) {
    return ::faccessat(folder, name.c_str(), how, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM);
}

}  // namespace

IoResult checkReplaceable(const std::string& path, Target target) {
    Place place;
    // A refused link or a path that leads nowhere: the replacement reports it.
    if (!walkTo(path, place).ok() || !place.exists) return IoResult::success();
    const struct stat& st = place.entry;
    const uid_t user = ::geteuid();
    if (sharedFolder(place.folderStat) && st.st_uid != user && st.st_uid != place.folderStat.st_uid)
        return IoResult::fail(Failure::foreignFile, path);
    if (!S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)) return IoResult::success();  // the replacement reports it
        if (target != Target::dataCopy) return IoResult::fail(Failure::notRegular, path);
        if (st.st_uid != user || (place.folderStat.st_mode & (S_IWGRP | S_IWOTH)))
            return IoResult::fail(Failure::foreignDevice, path);
        return IoResult::success();
    }
    // A second name that a killed run left is gone by now: the folder's
    // exclusive lock cleared it (storage/leftovers.h).
    if (target == Target::dataInPlace && st.st_nlink > 1) return IoResult::fail(Failure::hardLinked, path);
    if (deniedWrite(place.folderFd(), place.name, W_OK)) return IoResult::fail(Failure::notWritable, path);
    return IoResult::success();
}

IoResult checkRemovable(const std::string& path) {
    Place place;
    IoResult walked = walkTo(path, place, LastLink::keep);
    if (walked.failure == Failure::plantedLink) return walked;
    if (!walked.ok() || !place.exists) return IoResult::success();
    const struct stat& dir = place.folderStat;
    if (deniedWrite(place.folderFd(), ".", W_OK | X_OK)) return IoResult::fail(Failure::removeFile, path, EACCES);
    const uid_t user = ::geteuid();
    if ((dir.st_mode & S_ISVTX) && user != 0 && user != place.entry.st_uid && user != dir.st_uid)
        return IoResult::fail(Failure::removeFile, path, EPERM);
    return IoResult::success();
}

mode_t permissionBitsOf(const std::string& path) {
    Place place;
    struct stat st;
    if (!walkTo(path, place).ok() || !place.exists || ::fstatat(place.folderFd(), place.name.c_str(), &st, 0) != 0)
        return S_IRUSR | S_IWUSR;
    return st.st_mode & 0777;
}

}  // namespace rsademo::storage

namespace rsademo::storage {

SourceAccess accessOf(const std::string& path) {
    SourceAccess access;
    Place place;
    struct stat st;
    if (!walkTo(path, place).ok() || !place.exists || ::fstatat(place.folderFd(), place.name.c_str(), &st, 0) != 0)
        return access;
    access.bits = st.st_mode & 0777;
    access.known = true;
    access.owner = st.st_uid;
    access.group = st.st_gid;
    return access;
}

}  // namespace rsademo::storage
