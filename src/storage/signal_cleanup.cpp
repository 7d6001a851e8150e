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
        while (::sigwait(&set, &signal) != 0) {
        }
        // The lock is never given back: the process ends while holding it,
        // so no commit step can begin after this.
        auto lock = holdCleanupLock();
        undoForInterruption();
        if (beforeExit) beforeExit();
        ::_exit(128 + signal);
    }).detach();
}

}  // namespace rsademo::storage
