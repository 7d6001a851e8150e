#include "storage/file_identity.h"

#include <unistd.h>

#include "storage/links.h"

namespace rsademo::storage {

namespace {

// The size of the regular file at `path`; false for anything else.
bool regularSize(const std::string& path, std::uint64_t& size) {
    IoResult opened;
    const int fd = openForReading(path, opened);
    if (fd < 0) return false;
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (regular) size = static_cast<std::uint64_t>(st.st_size);
    return regular;
}

}  // namespace

std::uint64_t fileSize(const std::string& path) {
    std::uint64_t size = 0;
    return regularSize(path, size) ? size : 0;
}

bool isReadableFile(const std::string& path) {
    std::uint64_t size = 0;
    return regularSize(path, size);
}

FileIdentity FileIdentity::of(const struct stat& st) {
    FileIdentity identity;
    identity.known = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.modified = st.st_mtim;
    identity.changed = st.st_ctim;
    return identity;
}

bool FileIdentity::operator==(const FileIdentity& other) const {
    const auto same = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return known == other.known && device == other.device && inode == other.inode && size == other.size &&
           same(modified, other.modified) && same(changed, other.changed);
}

FileIdentity identityOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    return FileIdentity::of(st);
}

}  // namespace rsademo::storage
