#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>

#include "storage/cleanup_registry.h"
#include "storage/private_folder.h"
#include "test_support.h"

namespace {

std::string currentFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

}  // namespace

// While it lives, a new folder of mode 0700 is current; files written there
// by relative names go with it, and the run is back where it was.
TEST(PrivateCurrentFolder, IsCurrentPrivateAndGoesWithItsContent) {
    testing_support::ScratchFolder start;
    // A folder the run may enter but not read, as a shared one can be.
    ASSERT_EQ(::chmod(start.path().c_str(), 0711), 0);
    ASSERT_EQ(::chdir(start.path().c_str()), 0);
    const std::string before = currentFolder();
    std::string inside;
    {
        rsademo::storage::PrivateCurrentFolder folder;
        ASSERT_TRUE(folder.ready());
        inside = folder.path();
        EXPECT_EQ(currentFolder(), inside);
        EXPECT_EQ(inside.rfind("/tmp/rsademo-work-", 0), 0u) << inside;
        struct stat st {};
        ASSERT_EQ(::stat(inside.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        std::ofstream("1234siqs.dat") << "relations";
        std::ofstream("other") << "x";
    }
    EXPECT_EQ(currentFolder(), before);
    EXPECT_NE(::access(inside.c_str(), F_OK), 0) << "left behind: " << inside;
    ASSERT_EQ(::chdir("/"), 0);
}

// An interruption removes a tracked folder with what is in it; one no longer
// tracked stays. In a child, since an interruption is for good.
TEST(PrivateCurrentFolder, InterruptionRemovesTrackedFolders) {
    testing_support::ScratchFolder scratch;
    const std::string tracked = scratch.file("tracked"), untracked = scratch.file("untracked");
    for (const std::string& folder : {tracked, untracked}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        testing_support::writeFile(folder + "/a", "a");
        testing_support::writeFile(folder + "/b", "b");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        rsademo::storage::trackTemporaryFolder(tracked);
        rsademo::storage::trackTemporaryFolder(untracked);
        rsademo::storage::untrackTemporaryFolder(untracked);
        rsademo::storage::undoForInterruption();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(::access(tracked.c_str(), F_OK), 0);
    EXPECT_EQ(testing_support::readFile(untracked + "/a"), "a");
}
