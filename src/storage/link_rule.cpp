#include "storage/link_rule.h"

#include <unistd.h>

#include "storage/replacement_file.h"

namespace rsademo::storage {

bool mayFollowLink(const std::string& linkPath, const struct stat& link) {
    if (!S_ISLNK(link.st_mode)) return true;
    struct stat folder;
    // A folder that cannot be looked at cannot be shown to be safe.
    if (::stat(folderOf(linkPath).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == folder.st_uid || link.st_uid == ::geteuid();
}

IoResult checkLinkRule(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || mayFollowLink(path, st)) return IoResult::success();
    return IoResult::fail(IoResult::Failure::plantedLink, path);
}

}  // namespace rsademo::storage
