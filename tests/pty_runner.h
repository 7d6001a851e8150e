// Runs the real program with its standard output on a pseudo-terminal of a
// given width, as a reader's terminal is: the program sees a terminal and
// asks it for its width. Standard input comes from a file and standard error
// goes to one, so that no progress line mixes into the output. Every wait is
// bounded; a child that does not end in time is killed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "process_runner.h"
#include "test_support.h"

namespace testing_support {

inline RunResult runOnTerminal(const std::vector<std::string>& arguments, unsigned short width,
                               const std::string& input, const std::string& folder, int seconds = 120) {
    ScratchFolder io;
    writeFile(io.file("in"), input);
    RunResult result;
    int master = -1, slave = -1;
    winsize size{};
    size.ws_col = width;
    size.ws_row = 24;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return result;
    }
    // No line-end translation: the output as the program wrote it.
    termios mode{};
    ::tcgetattr(slave, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(slave, TCSANOW, &mode);

    std::vector<std::string> words{"rsademo"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        int in = ::open(io.file("in").c_str(), O_RDONLY);
        int err = ::open(io.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0) ::_exit(125);
        ::dup2(in, 0);
        ::dup2(slave, 1);
        ::dup2(err, 2);
        ::close(master);
        ::close(slave);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::unsetenv("COLUMNS");
        ::execv(RSADEMO_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(slave);
    if (child < 0) {
        ::close(master);
        ADD_FAILURE() << "fork failed";
        return result;
    }
    // Read while the child writes, or it would stop once the terminal's buffer is full.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[65536];
    for (;;) {
        pollfd watch{master, POLLIN, 0};
        const int ready = ::poll(&watch, 1, 50);
        if (ready > 0) {
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got > 0) {
                result.out.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            break;  // EIO: the last writer has closed the terminal
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timedOut = true;
            break;
        }
    }
    ::close(master);
    result.status = waitBounded(child, result.timedOut ? 0 : seconds, &result.timedOut);
    if (result.timedOut) ADD_FAILURE() << "the run did not end within " << seconds << " s; killed";
    result.err = readFile(io.file("err"));
    return result;
}

}  // namespace testing_support
