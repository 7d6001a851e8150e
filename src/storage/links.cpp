#include "storage/links.h"

#include <unistd.h>

#include <vector>

#include "storage/paths.h"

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

bool followLinks(const std::string& path, std::string& target, std::string* refusedLink) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        if (!mayFollowLink(current, st)) {
            if (refusedLink) *refusedLink = current;
            return false;
        }
        std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t length = ::readlink(current.c_str(), text.data(), text.size());
        if (length < 0 || static_cast<std::size_t>(length) >= text.size()) return false;
        std::string link(text.data(), static_cast<std::size_t>(length));
        current = (!link.empty() && link[0] == '/') ? link : folderOf(current) + "/" + link;
    }
    return false;
}

}  // namespace rsademo::storage
