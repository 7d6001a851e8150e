#include <csignal>

#include "cli/commands.h"
#include "cli/progress_line.h"
#include "storage/signal_cleanup.h"

int main(int argc, char** argv) {
    // A closed pipe on standard output is reported as a failed write, not a
    // silent death of the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Before any other thread: an interruption cleans up and ends the run,
    // leaving the screen with the program's normal output only.
    rsademo::storage::handleInterruptions(&rsademo::cli::ProgressLine::eraseCurrent);
    return rsademo::cli::runProgram(argc, argv);
}
