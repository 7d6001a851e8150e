#include "storage/file_checks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/links.h"
#include "storage/paths.h"

namespace rsademo::storage {

namespace {

using Failure = IoResult::Failure;

// Only a missing permission counts here; a read-only file system and the
// like are reported by the step that meets them, as before.
bool deniedWrite(const std::string& path, int how) {
    return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM);
}

// A run killed in the middle of a commit can leave the second name that kept
// the old content (".name.alt-..."). Where that name still holds the same
// file as `target`, it is redundant; left, it would make the file look
// hard-linked and block the next run on it for good. The caller holds the
// folder's lock, so no live run is using it.
void removeLeftoverSecondNames(const std::string& target, const struct stat& st) {
    const std::string prefix = "." + nameOf(target) + ".alt-";
    const std::string folder = folderOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = folder + "/" + name;
        struct stat other;
        if (::lstat(path.c_str(), &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino)
            (void)::unlink(path.c_str());
    }
    ::closedir(dir);
}

}  // namespace

IoResult checkReplaceable(const std::string& path, bool inPlace) {
    std::string target;
    if (!followLinks(path, target)) return IoResult::success();  // the replacement reports the loop
    struct stat st;
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return IoResult::success();
    if (inPlace && st.st_nlink > 1) {
        removeLeftoverSecondNames(target, st);
        if (::stat(target.c_str(), &st) != 0 || st.st_nlink > 1) return IoResult::fail(Failure::hardLinked, path);
    }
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
