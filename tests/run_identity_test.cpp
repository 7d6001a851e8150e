// A run told apart from every other process: a thread that has a number,
// a process that got a dead run's number later, a run that has ended.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "storage/run_identity.h"
#include "test_support.h"

using rsademo::storage::leftoverAuthorAlive;
using rsademo::storage::RunIdentity;
using rsademo::storage::runAlive;
using rsademo::storage::thisRun;

namespace {

pid_t deadProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

TEST(RunIdentity, OnlyThatVeryRunCountsAsAlive) {
    const RunIdentity& self = thisRun();
    if (self.boot.empty() || self.start == 0) GTEST_SKIP() << "/proc cannot tell start times here";
    EXPECT_TRUE(runAlive(self));
    RunIdentity later = self;
    later.start += 1;
    EXPECT_FALSE(runAlive(later)) << "the same number, started at another time: another process";
    RunIdentity otherBoot = self;
    otherBoot.boot = "00000000-0000-0000-0000-000000000000";
    EXPECT_FALSE(runAlive(otherBoot)) << "from before the last boot";
    EXPECT_FALSE(runAlive({deadProcess(), self.start, self.boot}));

    // A thread's id is no process, whatever its start time.
    std::atomic<pid_t> tid{0};
    std::atomic<bool> done{false};
    std::thread thread([&] {
        tid = static_cast<pid_t>(::syscall(SYS_gettid));
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (tid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(runAlive({tid, self.start, self.boot}));
    done = true;
    thread.join();
}

// A leftover that names no more than a pid: a process of that number that
// started after the leftover was last written did not make it.
TEST(RunIdentity, ALeftoverIsNotOfAProcessThatStartedAfterIt) {
    testing_support::ScratchFolder folder;
    testing_support::writeFile(folder.file("old"), "");
    struct stat st {};
    ASSERT_EQ(::stat(folder.file("old").c_str(), &st), 0);
    // Written before this process started (a day ago).
    st.st_mtim.tv_sec -= 86400;
    EXPECT_FALSE(leftoverAuthorAlive(::getpid(), st));
    ASSERT_EQ(::stat(folder.file("old").c_str(), &st), 0);
    EXPECT_TRUE(leftoverAuthorAlive(::getpid(), st)) << "written by this live process";
    EXPECT_FALSE(leftoverAuthorAlive(deadProcess(), st));
}
