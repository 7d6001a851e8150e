#include <csignal>

#include "cli/commands.h"

int main(int argc, char** argv) {
    // A closed pipe on standard output is reported as a failed write, not a
    // silent death of the process.
    std::signal(SIGPIPE, SIG_IGN);
    rsademo::cli::takeInterruptions();
    return rsademo::cli::runProgram(argc, argv);
}
