#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "cli/progress_line.h"

using rsademo::cli::ProgressLine;

namespace {

// A pseudo-terminal: the line writes to its terminal side, the test reads
// what arrived from the other side.
struct Terminal {
    Terminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Terminal() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    std::string arrived() const {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }
    int master = -1;
    int slave = -1;
};

const std::string kClear = "\r\033[K";

}  // namespace

TEST(ProgressLine, ShowsOnATerminalAfterASecondAndIsErasedAtTheEnd) {
    Terminal terminal;
    if (terminal.slave < 0) GTEST_SKIP() << "no pseudo-terminal can be opened here";
    {
        ProgressLine line(terminal.slave);
        line.update([](double) { return std::string("early"); });
        EXPECT_EQ(terminal.arrived(), "") << "nothing in the first second";
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        line.update([](double) { return std::string("37 %"); });
        line.update([](double) { return std::string("38 %"); });
        EXPECT_EQ(terminal.arrived(), kClear + "37 %") << "one redraw, the next one only after a tenth of a second";
        ProgressLine::eraseCurrent();  // what writeLine does before a line of output
        EXPECT_EQ(terminal.arrived(), kClear);
        line.update([](double) { return std::string("39 %"); });
    }
    EXPECT_EQ(terminal.arrived(), kClear + "39 %" + kClear) << "drawn again, then erased at the end";
}

TEST(ProgressLine, WritesNothingWhereTheOutputIsNoTerminal) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::fcntl(pipe[0], F_SETFL, O_NONBLOCK);
    {
        ProgressLine line(pipe[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        line.update([](double) { return std::string("50 %"); });
    }
    char byte;
    EXPECT_EQ(::read(pipe[0], &byte, 1), -1);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

TEST(ProgressLine, FileAndKeySearchTexts) {
    EXPECT_EQ(rsademo::cli::fileProgressText(512u << 20, 1024u << 20, 2.0),
              "50 % · 512 MiB von 1024 MiB · 256 MiB/s · noch 2 s");
    EXPECT_EQ(rsademo::cli::fileProgressText(0, 0, 0.0), "100 % · 0 MiB von 0 MiB");
    EXPECT_EQ(rsademo::cli::keySearchProgressText(1200, 8192), "Primzahlsuche: 1200 Kandidaten geprüft · 8192 Bit");
}
