#include "storage/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/replacement_file.h"

namespace rsademo::storage {

namespace {

using Failure = IoResult::Failure;

// Only a missing permission counts here; a read-only file system and the
// like are reported by the step that meets them, as before.
bool deniedWrite(const std::string& path, int how) {
    return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM);
}

}  // namespace

IoResult checkReplaceable(const std::string& path, bool inPlace) {
    std::string target;
    if (!followLinks(path, target)) return IoResult::success();  // the replacement reports the loop
    struct stat st;
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return IoResult::success();
    if (inPlace && st.st_nlink > 1) return IoResult::fail(Failure::hardLinked, path);
    if (deniedWrite(target, W_OK)) return IoResult::fail(Failure::notWritable, path);
    return IoResult::success();
}

IoResult checkRemovable(const std::string& path) {
    const std::string folder = folderOf(path);
    struct stat file, dir;
    if (::lstat(path.c_str(), &file) != 0) return IoResult::success();
    if (::stat(folder.c_str(), &dir) != 0 || deniedWrite(folder, W_OK | X_OK))
        return IoResult::fail(Failure::removeFile, path);
    const uid_t user = ::geteuid();
    if ((dir.st_mode & S_ISVTX) && user != 0 && user != file.st_uid && user != dir.st_uid)
        return IoResult::fail(Failure::removeFile, path);
    return IoResult::success();
}

mode_t permissionBitsOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return S_IRUSR | S_IWUSR;
    return st.st_mode & 0777;
}

}  // namespace rsademo::storage
