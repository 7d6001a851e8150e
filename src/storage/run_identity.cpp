#include "storage/run_identity.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rsademo::storage {

namespace {

std::string firstLine(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        char line[256];
        if (std::fgets(line, sizeof line, file)) text = line;
        std::fclose(file);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string bootId() { return firstLine("/proc/sys/kernel/random/boot_id"); }

struct ProcessState {
    bool listed = false;  // /proc knows the number
    char state = 0;
    long long group = 0;  // the thread group: the process a thread belongs to
    unsigned long long start = 0;
};

// From "pid (comm) S ppid ... starttime ...": the fields after the last ')'.
ProcessState stateOf(pid_t pid) {
    ProcessState result;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* stat = std::fopen(path.c_str(), "r");
    if (!stat) return result;
    char text[1024];
    const std::size_t got = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    text[got] = '\0';
    const char* end = std::strrchr(text, ')');
    if (!end || end[1] != ' ') return result;
    result.listed = true;
    result.state = end[2];
    // Field 3 is the state; the start time is field 22.
    const char* at = end + 2;
    for (int field = 3; field < 22 && at; ++field) {
        at = std::strchr(at, ' ');
        if (at) ++at;
    }
    if (at) result.start = std::strtoull(at, nullptr, 10);
    // A thread id has a stat of its own; its Tgid names the process.
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    if (std::FILE* file = std::fopen(status.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, file))
            if (std::strncmp(line, "Tgid:", 5) == 0) {
                result.group = std::atoll(line + 5);
                break;
            }
        std::fclose(file);
    }
    return result;
}

}  // namespace

const RunIdentity& thisRun() {
    // Not cached across a fork: the pid tells whether it is still ours.
    static thread_local RunIdentity identity;
    if (identity.pid != ::getpid()) {
        RunIdentity fresh;
        fresh.pid = ::getpid();
        fresh.start = stateOf(fresh.pid).start;
        fresh.boot = bootId();
        identity = fresh;
    }
    return identity;
}

bool runAlive(const RunIdentity& run) {
    if (run.pid <= 0) return false;
    const std::string boot = bootId();
    if (boot.empty() || run.boot.empty()) return processAlive(run.pid);
    if (boot != run.boot) return false;  // a journal from before the last boot
    const ProcessState state = stateOf(run.pid);
    if (!state.listed) return processAlive(run.pid);
    if (state.group != run.pid) return false;    // a thread of some process, not that run
    if (state.start != run.start) return false;  // the number went to another process since
    return state.state != 'Z' && state.state != 'X';
}

bool processAlive(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    // A process that has ended but is not yet reaped (its parent was killed
    // with it) does nothing any more.
    const ProcessState state = stateOf(pid);
    return state.state != 'Z' && state.state != 'X';
}

}  // namespace rsademo::storage

namespace rsademo::storage {

bool leftoverAuthorAlive(pid_t pid, const struct stat& leftover) {
    if (!processAlive(pid)) return false;
    const ProcessState state = stateOf(pid);
    if (!state.listed) return true;        // cannot be told
    if (state.group != pid) return false;  // a thread of another process
    // The moment of the boot on the wall clock, to set the start (in clock
    // ticks since then) beside the leftover's mtime.
    struct timespec wall, boot;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (ticks <= 0 || ::clock_gettime(CLOCK_REALTIME, &wall) != 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
        return true;
    const long double bootAt = (wall.tv_sec - boot.tv_sec) + (wall.tv_nsec - boot.tv_nsec) / 1e9L;
    const long double startedAt = bootAt + static_cast<long double>(state.start) / ticks;
    const long double written = leftover.st_mtim.tv_sec + leftover.st_mtim.tv_nsec / 1e9L;
    // A few milliseconds for the clocks to differ in.
    return startedAt <= written + 0.005L;
}

}  // namespace rsademo::storage
