// Runs the real program as a child process with given arguments, standard
// input and working folder, and collects what it wrote.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace testing_support {

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or 128 + signal number
    bool timedOut = false;  // killed after the time bound
};

// No run of the program may wait for ever: after this bound it is killed and
// the run counts as timed out.
inline constexpr int kRunBoundMilliseconds = 60000;

inline RunResult runProgram(const std::vector<std::string>& arguments, const std::string& input,
                            const std::string& folder, const std::string& programName = "rsademo",
                            int boundMilliseconds = kRunBoundMilliseconds) {
    ScratchFolder io;
    writeFile(io.file("in"), input);
    pid_t child = ::fork();
    if (child == 0) {
        int in = ::open(io.file("in").c_str(), O_RDONLY);
        int out = ::open(io.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(io.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(programName.c_str()));
        for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(RSADEMO_BINARY, argv.data());
        ::_exit(127);
    }
    int wait = 0;
    RunResult result;
    for (int waited = 0; ::waitpid(child, &wait, WNOHANG) == 0; waited += 5) {
        if (waited >= boundMilliseconds) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &wait, 0);
            result.timedOut = true;
            break;
        }
        ::usleep(5000);
    }
    result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    result.out = readFile(io.file("out"));
    result.err = readFile(io.file("err"));
    return result;
}

}  // namespace testing_support
