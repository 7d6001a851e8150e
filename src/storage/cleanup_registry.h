#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace rsademo::storage {

// What an interrupted run has to undo: the temporary files it made and the
// undo steps of the commits it has begun. Every change to the files on disk
// that these stand for happens while this lock is held, so an interruption,
// which takes the same lock, sees each step either done or not begun.
std::unique_lock<std::recursive_mutex> holdCleanupLock();

void trackTemporary(const std::string& path);
void untrackTemporary(const std::string& path);

// An undo step runs with the cleanup lock held (by undoForInterruption), so
// it must not wait for anything that another thread does under that lock.
// The number returned names the step for untrackUndo.
using UndoStep = std::function<void()>;
std::uint64_t trackUndo(UndoStep undo);
void untrackUndo(std::uint64_t id);

// True once an interruption has been taken; no commit starts after that.
bool interrupted();

// Runs with the cleanup lock held: removes every temporary file, runs the
// undo steps of unfinished commits, newest first, and marks the run as
// interrupted. The process ends after it.
void undoForInterruption();

}  // namespace rsademo::storage
