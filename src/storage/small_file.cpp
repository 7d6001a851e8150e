#include "storage/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/links.h"

namespace rsademo::storage {

SmallFileRead readSmallFile(const std::string& path, std::string& content, std::size_t cap, int* error) {
    content.clear();
    if (error) *error = 0;
    IoResult opened;
    int fd = openForReading(path, opened);
    if (fd < 0) {
        if (error) *error = opened.error;
        return SmallFileRead::unavailable;
    }
    struct stat st;
    SmallFileRead result = SmallFileRead::ok;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = SmallFileRead::unavailable;
    } else if (static_cast<unsigned long long>(st.st_size) > cap) {
        result = SmallFileRead::tooLarge;
    } else {
        // One byte more than the size, to notice a file that grows meanwhile.
        content.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t done = 0;
        while (done < content.size()) {
            ssize_t got = ::read(fd, &content[done], content.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                if (got < 0) {
                    result = SmallFileRead::readFailed;
                    if (error) *error = errno;
                }
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        if (result == SmallFileRead::ok && done != static_cast<std::size_t>(st.st_size))
            result = SmallFileRead::readFailed;
        content.resize(result == SmallFileRead::ok ? done : 0);
    }
    ::close(fd);
    return result;
}

}  // namespace rsademo::storage
