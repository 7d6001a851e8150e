#pragma once

#include <mutex>
#include <string>

namespace rsademo::storage {

class FileCommit;

// What an interrupted run has to undo: the temporary files it made and the
// commits it has begun. Every change to the files on disk that these stand
// for happens while this lock is held, so an interruption, which takes the
// same lock, sees each step either done or not begun.
std::unique_lock<std::recursive_mutex> holdCleanupLock();

void trackTemporary(const std::string& path);
void untrackTemporary(const std::string& path);
// A private folder of this run's (mode 0700) whose whole content is
// temporary: an interruption removes what is in it, then the folder.
void trackTemporaryFolder(const std::string& path);
void untrackTemporaryFolder(const std::string& path);
// Removes the files in such a folder (it holds no folders), then the folder.
void removeFolderWithContent(const std::string& path);
void trackCommit(FileCommit* commit);
void untrackCommit(FileCommit* commit);

// True once an interruption has been taken; no commit starts after that.
bool interrupted();

// With the lock held: removes every temporary file, puts back what unfinished
// commits replaced, and marks the run as interrupted. The process ends after it.
void undoForInterruption();

}  // namespace rsademo::storage
