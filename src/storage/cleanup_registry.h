#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace rsademo::storage {

// What an interrupted run has to undo: the undo steps of the temporary files
// it made and of the commits it has begun. Every change to the files on disk
// that these stand for happens while this lock is held, so an interruption,
// which takes the same lock, sees each step either done or not begun.
std::unique_lock<std::recursive_mutex> holdCleanupLock();

// An undo step runs with the cleanup lock held (by undoForInterruption), so
// it must not wait for anything that another thread does under that lock.
// The number returned names the step for untrackUndo.
using UndoStep = std::function<void()>;
std::uint64_t trackUndo(UndoStep undo);
void untrackUndo(std::uint64_t id);

// A private folder of this run's (mode 0700) whose whole content is
// temporary: an interruption removes what is in it, then the folder.
void trackTemporaryFolder(const std::string& path);
void untrackTemporaryFolder(const std::string& path);
// Removes the files in such a folder (it holds no folders), then the folder.
void removeFolderWithContent(const std::string& path);

// True once an interruption has been taken; no commit starts after that.
bool interrupted();

// The commit point: the last step of a commit has begun. From here on an
// interruption is not taken, so that the run ends as the files are, done;
// leaveCommitPoint(false) gives it back when that last step fails after all.
// Both with the cleanup lock held.
void passCommitPoint();
// Told by the thread that takes signals, before it waits for the lock: a
// commit step that sees it before the commit point waits for the end instead.
void noteSignal();
void letSignalGo();
// With the cleanup lock held: gives it back and waits for an interruption
// noted by noteSignal to end the process; false when none is pending, or
// when the commit point is passed.
bool yieldToSignal(std::unique_lock<std::recursive_mutex>& lock);
void leaveCommitPoint(bool done);
bool pastCommitPoint();

// Runs with the cleanup lock held: runs every undo step, newest first (so a
// commit is put back before the temporaries go), removes the temporary
// folders, and marks the run as interrupted. The process ends after it.
void undoForInterruption();

}  // namespace rsademo::storage
