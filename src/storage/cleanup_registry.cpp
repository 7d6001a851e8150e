#include "storage/cleanup_registry.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "storage/two_file_commit.h"

namespace rsademo::storage {

namespace {

std::recursive_mutex cleanupMutex;
std::vector<std::string> temporaries;
std::vector<std::string> temporaryFolders;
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
    for (const std::string& path : temporaryFolders) removeFolderWithContent(path);
    temporaryFolders.clear();
    // The newest commit first, each putting back its own steps newest first.
    for (auto commit = commits.rbegin(); commit != commits.rend(); ++commit) (*commit)->rollbackLocked();
}

}  // namespace rsademo::storage
