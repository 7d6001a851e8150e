#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace rsademo::storage {

// A run told apart from every other process there ever was on this machine:
// its pid, the moment it started (in clock ticks since boot, from
// /proc/<pid>/stat) and the boot it started in. A pid alone is not enough:
// pids are handed out again, to another user's process or to a thread of the
// next run, and a journal of a run that is long gone would then be taken for
// that live one's.
struct RunIdentity {
    pid_t pid = 0;
    unsigned long long start = 0;
    std::string boot;  // /proc/sys/kernel/random/boot_id, without white space

    bool operator==(const RunIdentity& other) const {
        return pid == other.pid && start == other.start && boot == other.boot;
    }
};

// This process. Its start and boot are empty when /proc cannot tell.
const RunIdentity& thisRun();

// Whether that very run still runs. A process that cannot be told apart
// (no /proc) counts as running: its leftovers stay.
bool runAlive(const RunIdentity& run);

// Whether a process of this number still runs (or cannot be told).
bool processAlive(pid_t pid);

// Whether the process named by a leftover that carries no more than its pid
// may still be the one that made it: a process of that number that started
// after the leftover was last written, or a thread that has the number, is
// not. `leftover` is the leftover's lstat.
bool leftoverAuthorAlive(pid_t pid, const struct stat& leftover);

}  // namespace rsademo::storage
