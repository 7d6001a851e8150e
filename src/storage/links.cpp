#include "storage/links.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

namespace rsademo::storage {

namespace {

using Failure = IoResult::Failure;

// As the kernel's limit on links in one lookup.
constexpr int kMaxLinks = 40;

std::deque<std::string> componentsOf(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        if (slash > at) parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder == "/") return "/" + name;
    return folder + "/" + name;
}

IoResult failedWith(const std::string& path, int error) { return IoResult::fail(Failure::openInput, path, error); }

// The starting folder of a path: the root or the working folder, held open.
bool openStart(bool absolute, Place& place) {
    int fd = ::open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool readable = fd >= 0;
    if (fd < 0) fd = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    place.folder = std::make_shared<OpenFolder>(fd, readable);
    place.folderPath = absolute ? "/" : "";
    return ::fstat(fd, &place.folderStat) == 0;
}

// Steps into `name` below the current folder; the open refuses a link, so the
// folder entered is the folder that was looked at.
bool enter(Place& place, const std::string& name) {
    int fd = ::openat(place.folderFd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    bool readable = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = ::openat(place.folderFd(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    place.folder = std::make_shared<OpenFolder>(fd, readable);
    place.folderPath = joined(place.folderPath, name);
    return ::fstat(fd, &place.folderStat) == 0;
}

}  // namespace

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
}

std::string Place::path() const { return joined(folderPath, name); }

bool sharedFolder(const struct stat& folder) {
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) && (folder.st_mode & (S_IWGRP | S_IWOTH));
}

bool mayFollowLink(const struct stat& folder, const struct stat& link) {
    if (!S_ISLNK(link.st_mode)) return true;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == folder.st_uid || link.st_uid == ::geteuid();
}

IoResult walkTo(const std::string& path, Place& place, LastLink last) {
    place = Place();
    if (path.empty()) return failedWith(path, ENOENT);
    if (!openStart(path[0] == '/', place)) return failedWith(path, errno);
    std::deque<std::string> parts = componentsOf(path);
    // A path that names a folder outright ("/", ".") has no last name to give.
    if (parts.empty()) return failedWith(path, EISDIR);
    int links = 0;
    while (!parts.empty()) {
        const std::string name = parts.front();
        parts.pop_front();
        const bool isLast = parts.empty();
        struct stat st;
        if (::fstatat(place.folderFd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            // A name too long for the folder is not there either; making it
            // fails later, where the reason can be told.
            if (isLast && (error == ENOENT || error == ENAMETOOLONG)) {
                place.name = name;
                place.exists = false;
                return IoResult::success();
            }
            return failedWith(path, error);
        }
        if (S_ISLNK(st.st_mode) && !(isLast && last == LastLink::keep)) {
            const std::string shown = joined(place.folderPath, name);
            // A link in a shared folder that its owner or this user did not
            // make; nobody else can replace one that they did (sticky bit),
            // so what is read below is what was judged here.
            if (!mayFollowLink(place.folderStat, st)) return IoResult::fail(Failure::plantedLink, shown);
            if (++links > kMaxLinks) return failedWith(path, ELOOP);
            std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
            ssize_t length = ::readlinkat(place.folderFd(), name.c_str(), text.data(), text.size());
            if (length <= 0 || static_cast<std::size_t>(length) >= text.size())
                return failedWith(path, errno ? errno : ELOOP);
            const std::string target(text.data(), static_cast<std::size_t>(length));
            std::deque<std::string> more = componentsOf(target);
            // A link to "/" itself (/proc/self/root) goes on with the rest of the path.
            if (target[0] == '/' && !openStart(true, place)) return failedWith(path, errno);
            parts.insert(parts.begin(), more.begin(), more.end());
            if (parts.empty()) return failedWith(path, EISDIR);  // a link to "."
            continue;
        }
        if (isLast) {
            if (name == "." || name == "..") return failedWith(path, EISDIR);
            place.name = name;
            place.exists = true;
            place.entry = st;
            return IoResult::success();
        }
        if (name == ".") continue;
        if (!S_ISDIR(st.st_mode)) return failedWith(path, ENOTDIR);
        if (!enter(place, name)) return failedWith(path, errno);
    }
    return failedWith(path, ENOENT);
}

IoResult checkLinkRule(const std::string& path) {
    Place place;
    IoResult result = walkTo(path, place);
    return result.failure == Failure::plantedLink ? result : IoResult::success();
}

int openForReading(const std::string& path, IoResult& result) {
    Place place;
    result = walkTo(path, place);
    if (!result.ok()) return -1;
    if (!place.exists) {
        result = failedWith(path, ENOENT);
        return -1;
    }
    // O_NOFOLLOW: a link put under the name since the walk is not followed.
    int fd = ::openat(place.folderFd(), place.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) result = failedWith(path, errno);
    return fd;
}

}  // namespace rsademo::storage
