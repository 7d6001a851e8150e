#include "storage/cleanup_registry.h"

#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace rsademo::storage {

namespace {

std::recursive_mutex cleanupMutex;
std::vector<std::string> temporaries;
std::vector<std::pair<std::uint64_t, UndoStep>> undoSteps;
std::uint64_t lastUndoId = 0;
bool wasInterrupted = false;

}  // namespace

std::unique_lock<std::recursive_mutex> holdCleanupLock() { return std::unique_lock<std::recursive_mutex>(cleanupMutex); }

void trackTemporary(const std::string& path) {
    auto lock = holdCleanupLock();
    temporaries.push_back(path);
}

void untrackTemporary(const std::string& path) {
    auto lock = holdCleanupLock();
    auto found = std::find(temporaries.begin(), temporaries.end(), path);
    if (found != temporaries.end()) temporaries.erase(found);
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

bool interrupted() {
    auto lock = holdCleanupLock();
    return wasInterrupted;
}

void undoForInterruption() {
    auto lock = holdCleanupLock();
    wasInterrupted = true;
    for (const std::string& path : temporaries) (void)::unlink(path.c_str());
    temporaries.clear();
    // The newest commit first, each putting back its own steps newest first.
    for (auto step = undoSteps.rbegin(); step != undoSteps.rend(); ++step) step->second();
}

}  // namespace rsademo::storage
