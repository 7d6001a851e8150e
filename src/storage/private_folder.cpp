#include "storage/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include "storage/cleanup_registry.h"

namespace rsademo::storage {

namespace {

const std::string kParent = "/tmp";
const std::string kPrefix = "rsademo-work-";

std::string firstLineOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The start of a process in clock ticks since boot (the 22nd field of its
// stat), empty for a process that has ended, a zombie included.
std::string startOf(const std::string& pid) {
    const std::string stat = firstLineOf("/proc/" + pid + "/stat");
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) return "";
    std::istringstream fields(stat.substr(end + 1));
    std::string field, state;
    fields >> state;
    for (int k = 4; k <= 22 && fields >> field; ++k) {
    }
    return state == "Z" || state == "X" ? "" : field;
}

std::string bootId() {
    std::string id;
    for (char c : firstLineOf("/proc/sys/kernel/random/boot_id"))
        if (std::isxdigit(static_cast<unsigned char>(c))) id += c;
    return id.size() == 32 ? id : "";
}

// The pid namespace, whose number a pid is: "4026531836" of "pid:[4026531836]".
std::string pidSpace() {
    char link[64];
    const ssize_t length = ::readlink("/proc/self/ns/pid", link, sizeof link);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof link)) return "";
    std::string digits;
    for (char c : std::string(link, static_cast<std::size_t>(length)))
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    return digits;
}

// Who made a work folder, by more than a pid, which the next process may
// have, or a thread: "<pid>-<start>-<boot id>-<pid namespace>". Empty
// without /proc.
std::string ownIdentity() {
    const std::string pid = std::to_string(::getpid());
    const std::string start = startOf(pid), boot = bootId(), space = pidSpace();
    return start.empty() || boot.empty() || space.empty() ? "" : pid + "-" + start + "-" + boot + "-" + space;
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A name "rsademo-work-<pid>-<start>-<boot id>-<pid namespace>-XXXXXX"
// whose process has ended: it belongs to an earlier boot, or no process of
// that pid with that start is running now. Names without a maker (of older
// versions) are not, nor those of another pid namespace (a container that
// shares /tmp), whose pids cannot be looked up here.
bool ofEndedProcess(const std::string& name, const std::string& boot, const std::string& space) {
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
    std::vector<std::string> parts;
    std::istringstream words(name.substr(kPrefix.size()));
    for (std::string part; std::getline(words, part, '-');) parts.push_back(part);
    if (parts.size() != 5 || !allDigits(parts[0]) || !allDigits(parts[1]) || parts[2].size() != 32) return false;
    if (parts[2] != boot) return true;
    return parts[3] == space && startOf(parts[0]) != parts[1];
}

// Only a folder of this user's own, entered without following a link; what
// FLINT left in it is files.
void removeWorkFolder(int parent, const std::string& name) {
    struct stat seen, entered;
    if (::fstatat(parent, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(seen.st_mode) ||
        seen.st_uid != ::geteuid())
        return;
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (::fstat(fd, &entered) != 0 || entered.st_dev != seen.st_dev || entered.st_ino != seen.st_ino) {
        ::close(fd);
        return;
    }
    DIR* folder = ::fdopendir(fd);
    if (folder == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string file = entry->d_name;
        if (file != "." && file != "..") (void)::unlinkat(fd, file.c_str(), 0);
    }
    ::closedir(folder);
    (void)::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}


}  // namespace

void removeLeftoverWorkFolders() {
    const std::string boot = bootId(), space = pidSpace();
    if (boot.empty() || space.empty()) return;
    const int parent = ::open(kParent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return;
    std::vector<std::string> ended;
    if (DIR* folder = ::fdopendir(::dup(parent))) {
        while (const dirent* entry = ::readdir(folder))
            if (ofEndedProcess(entry->d_name, boot, space)) ended.push_back(entry->d_name);
        ::closedir(folder);
    }
    for (const std::string& name : ended) removeWorkFolder(parent, name);
    ::close(parent);
}

PrivateCurrentFolder::PrivateCurrentFolder() {
    // O_PATH needs no read permission, so a folder of mode 0711 can be
    // returned to as well.
    previous_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (previous_ < 0) return;
    removeLeftoverWorkFolders();
    const std::string identity = ownIdentity();
    std::string name = kParent + "/" + kPrefix + (identity.empty() ? "" : identity + "-") + "XXXXXX";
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

int PrivateCurrentFolder::roomFor(std::uint64_t bytes) const {
    struct statvfs space;
    if (::statvfs(path_.c_str(), &space) == 0) {
        // Root may use the blocks kept back for it.
        const std::uint64_t blocks = ::geteuid() == 0 ? space.f_bfree : space.f_bavail;
        if (blocks * space.f_frsize < bytes) return ENOSPC;
    }
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < bytes)
        return EFBIG;
    return 0;
}

}  // namespace rsademo::storage
