#include "storage/cleanup_registry.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "storage/two_file_commit.h"

namespace rsademo::storage {

namespace {

std::recursive_mutex cleanupMutex;
std::vector<std::string> temporaries;
std::vector<FileCommit*> commits;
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

void trackCommit(FileCommit* commit) {
    auto lock = holdCleanupLock();
    commits.push_back(commit);
}

void untrackCommit(FileCommit* commit) {
    auto lock = holdCleanupLock();
    commits.erase(std::remove(commits.begin(), commits.end(), commit), commits.end());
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
    for (auto commit = commits.rbegin(); commit != commits.rend(); ++commit) (*commit)->rollbackLocked();
}

}  // namespace rsademo::storage
