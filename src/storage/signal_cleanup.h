#pragma once

namespace rsademo::storage {

// SIGINT, SIGTERM and SIGHUP end the run cleanly: its temporary files go,
// what an unfinished commit replaced is put back, and the process ends with
// 128 + the signal number. The signals are blocked in every thread and taken
// by one thread of their own, which waits for a commit step in progress.
// From a commit's last step on (its commit point) they are let go: the run
// finishes, and its status says what it did.
// Call first thing in main, before any other thread exists. `beforeExit`
// runs once the files are as they were, just before the process ends (the
// front end takes its progress line off the screen there).
void handleInterruptions(void (*beforeExit)() = nullptr);

}  // namespace rsademo::storage
