#include "storage/signal_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "storage/cleanup_registry.h"

namespace rsademo::storage {

namespace {

sigset_t interruptions() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void handleInterruptions(void (*beforeExit)()) {
    const sigset_t set = interruptions();
    // Threads started later inherit the mask, so only sigwait takes them.
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    std::thread([set, beforeExit] {
        int signal = 0;
        std::unique_lock<std::recursive_mutex> lock;
        for (;;) {
            while (::sigwait(&set, &signal) != 0) {
            }
            // Taken only between two commit steps. Past the commit point the
            // work is as good as done: the signal is let go, and the run ends
            // as it would have, with the status of what it did.
            noteSignal();
            lock = holdCleanupLock();
            if (!pastCommitPoint()) break;
            letSignalGo();
            lock.unlock();
        }
        // The lock is never given back: the process ends while holding it,
        // so no commit step can begin after this.
        undoForInterruption();
        if (beforeExit) beforeExit();
        ::_exit(128 + signal);
    }).detach();
}

}  // namespace rsademo::storage
