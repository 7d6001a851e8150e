#pragma once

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

// Whether a process of this number still runs (or cannot be told); for the
// names that carry no more than a pid.
bool processAlive(pid_t pid);

}  // namespace rsademo::storage
