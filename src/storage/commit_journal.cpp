#include "storage/commit_journal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace rsademo::storage {

namespace {

constexpr const char* kFirstLine = "rsademo-commit 1";

// Names may hold any byte but '/' and NUL; in hex they hold no white space.
std::string hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "x";
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool unhex(const std::string& text, std::string& out) {
    if (text.empty() || text[0] != 'x' || text.size() % 2 != 1) return false;
    out.clear();
    auto value = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (std::size_t k = 1; k < text.size(); k += 2) {
        int high = value(text[k]), low = value(text[k + 1]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
    }
    return true;
}

}  // namespace

std::string journalText(const CommitJournal& journal) {
    std::ostringstream out;
    out << kFirstLine << '\n' << (journal.finish ? "finish" : "undo") << '\n' << journal.folders.size() << '\n';
    for (const std::string& folder : journal.folders) out << hex(folder) << '\n';
    out << journal.steps.size() << '\n';
    for (const CommitJournal::Step& step : journal.steps)
        out << (step.removal ? "remove " : "replace ") << step.folder << ' ' << hex(step.name) << ' '
            << hex(step.temporary) << ' ' << hex(step.backup) << ' ' << step.inode << ' ' << step.size << ' '
            << step.modified << ' ' << step.mode << '\n';
    out << "end\n";
    return out.str();
}

bool parseJournal(const std::string& text, CommitJournal& journal) {
    std::istringstream in(text);
    std::string line, state;
    if (!std::getline(in, line) || line != kFirstLine || !(in >> state) || (state != "finish" && state != "undo"))
        return false;
    journal = CommitJournal();
    journal.finish = state == "finish";
    std::size_t count = 0;
    if (!(in >> count) || count == 0 || count > 64) return false;
    for (std::size_t k = 0; k < count; ++k) {
        std::string word, folder;
        if (!(in >> word) || !unhex(word, folder) || folder.empty() || folder[0] != '/') return false;
        journal.folders.push_back(folder);
    }
    if (!(in >> count) || count > 64) return false;
    for (std::size_t k = 0; k < count; ++k) {
        CommitJournal::Step step;
        std::string kind, name, temporary, backup;
        long long inode = 0, size = 0, mode = 0;
        if (!(in >> kind >> step.folder >> name >> temporary >> backup >> inode >> size >> step.modified >> mode))
            return false;
        if ((kind != "replace" && kind != "remove") || step.folder >= journal.folders.size()) return false;
        if (!unhex(name, step.name) || !unhex(temporary, step.temporary) || !unhex(backup, step.backup)) return false;
        // Only plain names in the listed folders: never a path elsewhere.
        for (const std::string* part : {&step.name, &step.temporary, &step.backup})
            if (part->find('/') != std::string::npos || *part == "." || *part == "..") return false;
        if (step.name.empty()) return false;
        step.removal = kind == "remove";
        step.inode = static_cast<ino_t>(inode);
        step.size = static_cast<off_t>(size);
        step.mode = static_cast<mode_t>(mode) & 07777;
        journal.steps.push_back(step);
    }
    std::string end;
    return in >> end && end == "end";
}

std::string absolutePathOf(const OpenFolder& folder) {
    const std::string link = "/proc/self/fd/" + std::to_string(folder.fd());
    char text[4096];
    ssize_t length = ::readlink(link.c_str(), text, sizeof text);
    // A path too long for the kernel to tell (or no /proc): the errno says which.
    if (length > 0 && static_cast<std::size_t>(length) >= sizeof text) errno = ENAMETOOLONG;
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text || text[0] != '/') return "";
    return std::string(text, static_cast<std::size_t>(length));
}

int writeWholeFile(const OpenFolder& folder, const std::string& name, const std::string& text) {
    const std::string temporary = name + ".neu-" + std::to_string(::getpid()) + "-0";
    const int dir = folder.fd();
    (void)::unlinkat(dir, temporary.c_str(), 0);
    int fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return errno;
    std::size_t done = 0;
    int error = 0;
    while (done < text.size() && error == 0) {
        ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) error = wrote < 0 ? errno : ENOSPC;
        else done += static_cast<std::size_t>(wrote);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) error = errno;
    if (error != 0) {
        (void)::unlinkat(dir, temporary.c_str(), 0);
        return error;
    }
    if (folder.readable()) (void)::fsync(dir);
    return 0;
}

pid_t leftoverProcess(const std::string& name, const std::string& kind) {
    const std::string marker = "." + kind;
    std::size_t at = name.rfind(marker);
    if (at == std::string::npos || name.empty() || name[0] != '.') return 0;
    std::size_t k = at + marker.size(), start = k;
    long long pid = 0;
    while (k < name.size() && name[k] >= '0' && name[k] <= '9' && pid < (1LL << 31)) pid = pid * 10 + (name[k++] - '0');
    if (k == start || pid <= 0 || pid >= (1LL << 31)) return 0;
    if (kind == "plan-") return k == name.size() ? static_cast<pid_t>(pid) : 0;
    // A counter follows: "-<n>".
    if (k >= name.size() || name[k] != '-' || k + 1 == name.size()) return 0;
    for (std::size_t j = k + 1; j < name.size(); ++j)
        if (name[j] < '0' || name[j] > '9') return 0;
    return static_cast<pid_t>(pid);
}

bool processAlive(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    // A process that has ended but is not yet reaped (its parent was killed
    // with it) does nothing any more.
    char state = 0;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    if (FILE* stat = std::fopen(path.c_str(), "r")) {
        char text[512];
        const std::size_t got = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        text[got] = '\0';
        if (const char* end = std::strrchr(text, ')')) state = end[1] == ' ' ? end[2] : 0;
    }
    return state != 'Z' && state != 'X';
}

}  // namespace rsademo::storage
