#include "storage/cleanup_registry.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace rsademo::storage {

namespace {

std::recursive_mutex cleanupMutex;
std::vector<std::pair<std::uint64_t, UndoStep>> undoSteps;
std::vector<std::string> temporaryFolders;
std::uint64_t lastUndoId = 0;
bool wasInterrupted = false;
bool committing = false;
std::atomic<bool> signalPending{false};

}  // namespace

std::unique_lock<std::recursive_mutex> holdCleanupLock() {
    return std::unique_lock<std::recursive_mutex>(cleanupMutex);
}

std::uint64_t trackUndo(UndoStep undo) {
    auto lock = holdCleanupLock();
    undoSteps.emplace_back(++lastUndoId, std::move(undo));
    return lastUndoId;
}

void untrackUndo(std::uint64_t id) {
    auto lock = holdCleanupLock();
    undoSteps.erase(std::remove_if(undoSteps.begin(), undoSteps.end(),
                                   [id](const std::pair<std::uint64_t, UndoStep>& step) { return step.first == id; }),
                    undoSteps.end());
}

void trackTemporaryFolder(const std::string& path) {
    auto lock = holdCleanupLock();
    temporaryFolders.push_back(path);
}

void untrackTemporaryFolder(const std::string& path) {
    auto lock = holdCleanupLock();
    auto found = std::find(temporaryFolders.begin(), temporaryFolders.end(), path);
    if (found != temporaryFolders.end()) temporaryFolders.erase(found);
}

void removeFolderWithContent(const std::string& path) {
    if (DIR* folder = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") (void)::unlink((path + "/" + name).c_str());
        }
        ::closedir(folder);
    }
    (void)::rmdir(path.c_str());
}

bool interrupted() {
    auto lock = holdCleanupLock();
    return wasInterrupted;
}

void passCommitPoint() {
    auto lock = holdCleanupLock();
    committing = true;
}

void letSignalGo() { signalPending = false; }

void leaveCommitPoint(bool done) {
    auto lock = holdCleanupLock();
    if (!done) committing = false;
}

void noteSignal() { signalPending = true; }

bool yieldToSignal(std::unique_lock<std::recursive_mutex>& lock) {
    if (!signalPending || committing) return false;
    lock.unlock();
    // The thread that took the signal ends the process.
    for (;;) ::pause();
}

bool pastCommitPoint() {
    auto lock = holdCleanupLock();
    return committing;
}

void undoForInterruption() {
    auto lock = holdCleanupLock();
    wasInterrupted = true;
    // The newest first: a commit puts back its own steps newest first.
    for (auto step = undoSteps.rbegin(); step != undoSteps.rend(); ++step) step->second();
    for (const std::string& path : temporaryFolders) removeFolderWithContent(path);
    temporaryFolders.clear();
}

}  // namespace rsademo::storage
