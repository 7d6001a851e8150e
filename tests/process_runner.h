// Runs the real program as a child process with given arguments, standard
// input and working folder, and collects what it wrote. Every wait is bounded:
// a child that does not end in time is killed, with its whole process group,
// and the test fails.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace testing_support {

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or 128 + signal number
    bool timedOut = false;
};

struct RunOptions {
    std::string input;
    std::string folder = ".";
    std::string programName = "rsademo";
    // The program's path, when not the one built (a copy another user can reach).
    std::string binary = RSADEMO_BINARY;
    // Standard output goes to this file when given (/dev/full), or to this
    // descriptor (the write end of a pipe); otherwise it is collected.
    std::string outputPath;
    int outputFd = -1;
    // A command that runs the program, found on PATH (strace ...); the
    // program's path and arguments follow it. argv[0] is then the path.
    std::vector<std::string> wrapper;
    // Variables set for the child, beside those of the test.
    std::vector<std::pair<std::string, std::string>> environment;
    int timeoutSeconds = 60;
    // A run that is meant to be stopped by the bound (a long key generation
    // whose first lines are all the test wants).
    bool stopAtBound = false;
};

// Waits for `child` at most `seconds`; then kills its process group and
// reaps it. The exit status, or 128 + signal number; -1 after a kill.
inline int waitBounded(pid_t child, int seconds, bool* timedOut = nullptr) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    int wait = 0;
    for (;;) {
        pid_t got = ::waitpid(child, &wait, WNOHANG);
        if (got == child) break;
        if (got < 0 && errno != EINTR) return -1;
        if (Clock::now() >= deadline) {
            ::kill(-child, SIGKILL);
            ::kill(child, SIGKILL);
            while (::waitpid(child, &wait, 0) < 0 && errno == EINTR) {
            }
            if (timedOut) *timedOut = true;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (timedOut) *timedOut = false;
    return WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
}

inline RunResult runProgram(const std::vector<std::string>& arguments, const RunOptions& options) {
    ScratchFolder io;
    writeFile(io.file("in"), options.input);
    std::vector<std::string> words = options.wrapper;
    if (words.empty())
        words.push_back(options.programName);
    else
        words.push_back(options.binary);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string outPath = options.outputPath.empty() ? io.file("out") : options.outputPath;

    pid_t child = ::fork();
    if (child == 0) {
        // A group of its own, so that a kill reaches a wrapper's children too.
        ::setpgid(0, 0);
        int in = ::open(io.file("in").c_str(), O_RDONLY);
        int out =
            options.outputFd >= 0 ? options.outputFd : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(io.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) ::_exit(125);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (::chdir(options.folder.c_str()) != 0) ::_exit(126);
        for (const auto& variable : options.environment) ::setenv(variable.first.c_str(), variable.second.c_str(), 1);
        if (options.wrapper.empty())
            ::execv(options.binary.c_str(), argv.data());
        else
            ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    RunResult result;
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return result;
    }
    ::setpgid(child, child);
    result.status = waitBounded(child, options.timeoutSeconds, &result.timedOut);
    if (result.timedOut && !options.stopAtBound)
        ADD_FAILURE() << words[0] << " did not end within " << options.timeoutSeconds << " s; killed";
    if (options.outputPath.empty() && options.outputFd < 0) result.out = readFile(io.file("out"));
    result.err = readFile(io.file("err"));
    return result;
}

inline RunResult runProgram(const std::vector<std::string>& arguments, const std::string& input,
                            const std::string& folder, const std::string& programName = "rsademo",
                            int boundMilliseconds = 60000) {
    RunOptions options;
    options.input = input;
    options.folder = folder;
    options.programName = programName;
    options.timeoutSeconds = (boundMilliseconds + 999) / 1000;
    return runProgram(arguments, options);
}

// Copies what comes through a named pipe into a file, in a child process
// that never outlives the value: finish() waits a bounded time, the
// destructor kills and reaps a child still running.
class PipeReader {
public:
    PipeReader() = default;
    ~PipeReader() {
        if (child_ > 0) waitBounded(child_, 0);
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    bool start(const std::string& pipe, const std::string& copy) {
        child_ = ::fork();
        if (child_ == 0) {
            ::setpgid(0, 0);
            int in = ::open(pipe.c_str(), O_RDONLY);
            int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || out < 0) ::_exit(1);
            char buffer[65536];
            for (;;) {
                ssize_t got = ::read(in, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) ::_exit(got == 0 ? 0 : 1);
                if (::write(out, buffer, static_cast<std::size_t>(got)) != got) ::_exit(1);
            }
        }
        if (child_ > 0) ::setpgid(child_, child_);
        return child_ > 0;
    }

    // True when the reader saw the end of the pipe and copied everything.
    bool finish(int seconds) {
        if (child_ <= 0) return false;
        bool timedOut = false;
        int status = waitBounded(child_, seconds, &timedOut);
        child_ = -1;
        return !timedOut && status == 0;
    }

private:
    pid_t child_ = -1;
};

}  // namespace testing_support
