#include "storage/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rsademo::storage {

SmallFileRead readSmallFile(const std::string& path, std::string& content, std::size_t cap) {
    content.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return SmallFileRead::unavailable;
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
                if (got < 0) result = SmallFileRead::readFailed;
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
