#include <csignal>

#include "cli/commands.h"

int main(int argc, char** argv) {
    // A closed pipe on standard output is reported as a failed write, not a
    // silent death of the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Likewise a file-size limit (ulimit -f): the write that passes it fails
    // with EFBIG and the run says so, instead of dying without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    rsademo::cli::takeInterruptions();
    return rsademo::cli::runProgram(argc, argv);
}
