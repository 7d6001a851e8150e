#pragma once

namespace rsademo::storage {

// SIGINT, SIGTERM and SIGHUP end the run cleanly: its temporary files go,
// what an unfinished commit replaced is put back, and the process ends with
// 128 + the signal number. The signals are blocked in every thread and taken
// by one thread of their own, which waits for a commit step in progress.
// Call first thing in main, before any other thread exists.
void handleInterruptions();

}  // namespace rsademo::storage
