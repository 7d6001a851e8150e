// The names of what a run keeps beside a file for a while: built and read
// back by one pair of functions, for names of every length a folder allows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "storage/leftover_names.h"
#include "test_support.h"

using rsademo::storage::kShortStem;
using rsademo::storage::leftoverName;
using rsademo::storage::LeftoverKind;
using rsademo::storage::LeftoverName;
using rsademo::storage::leftoverProcess;
using rsademo::storage::parseLeftoverName;
using testing_support::ScratchFolder;

// Every kind for names of 1, 200, 201 and 255 bytes, with the largest pid
// and number: the name fits in a folder, and reads back as what it is.
TEST(LeftoverNames, BuiltAndReadBackForEveryLength) {
    ScratchFolder folder;
    const struct {
        LeftoverKind kind;
        const char* marker;
    } kinds[] = {{LeftoverKind::temporary, "neu-"},
                 {LeftoverKind::secondName, "alt-"},
                 {LeftoverKind::journal, "plan-"},
                 {LeftoverKind::setAside, "veraltet-"}};
    for (std::size_t length : {1u, 200u, 201u, 255u}) {
        const std::string name(length, 'n');
        for (const auto& kind : kinds) {
            const pid_t pid = 2147483646;
            const std::string built = leftoverName(name, kind.kind, pid, UINT64_MAX);
            const std::string what = std::to_string(length) + " " + kind.marker;
            EXPECT_LE(built.size(), static_cast<std::size_t>(NAME_MAX)) << what;
            const int fd = ::open(folder.file(built).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            EXPECT_GE(fd, 0) << what << ": a name the folder takes";
            if (fd >= 0) ::close(fd);
            LeftoverName parsed;
            ASSERT_TRUE(parseLeftoverName(built, parsed)) << what;
            EXPECT_EQ(parsed.kind, kind.kind) << what;
            EXPECT_EQ(parsed.process, pid) << what;
            EXPECT_EQ(parsed.stem, length <= 200 ? name : std::string(kShortStem)) << what;
            EXPECT_EQ(leftoverProcess(built, kind.marker), pid) << what;
            // A leftover of a leftover (a journal's temporary) is a temporary.
            const std::string nested = leftoverName(built, LeftoverKind::temporary, 7, 1);
            EXPECT_LE(nested.size(), static_cast<std::size_t>(NAME_MAX)) << what;
            ASSERT_TRUE(parseLeftoverName(nested, parsed)) << what;
            EXPECT_EQ(parsed.kind, LeftoverKind::temporary) << what;
            EXPECT_EQ(parsed.process, 7) << what;
        }
    }
}

// What is no leftover name stays the user's: no leading dot, no marker, no
// pid, anything after the number. A journal of the earlier form has no
// number; a second name of any tail still names its file.
TEST(LeftoverNames, OnlyTheirOwnFormIsTaken) {
    const struct {
        const char* name;
        bool leftover;
        LeftoverKind kind;
        pid_t process;
    } cases[] = {
        {"w.neu-1-0", false, LeftoverKind::temporary, 0},
        {".w.neu-0-1", false, LeftoverKind::temporary, 0},
        {".w.neu-12", false, LeftoverKind::temporary, 0},
        {".w.neu-12-3x", false, LeftoverKind::temporary, 0},
        {".neu-12-3", false, LeftoverKind::temporary, 0},
        {".w.plan-9", true, LeftoverKind::journal, 9},
        {".w.plan-9-18446744073709551615", true, LeftoverKind::journal, 9},
        {".w.veraltet-9", false, LeftoverKind::setAside, 0},
        {".w.alt-5-1a", true, LeftoverKind::secondName, 0},
        {".rsademo.alt-5-1", true, LeftoverKind::secondName, 5},
        {".w.plan-9.neu-9-0", true, LeftoverKind::temporary, 9},
        {".w.neu-99999999999-0", false, LeftoverKind::temporary, 0},
    };
    for (const auto& c : cases) {
        LeftoverName parsed;
        EXPECT_EQ(parseLeftoverName(c.name, parsed), c.leftover) << c.name;
        if (!c.leftover) continue;
        EXPECT_EQ(parsed.kind, c.kind) << c.name;
        EXPECT_EQ(parsed.process, c.process) << c.name;
    }
    EXPECT_NE(leftoverName("w", LeftoverKind::journal, 1, rsademo::storage::unguessableNumber()),
              leftoverName("w", LeftoverKind::journal, 1, rsademo::storage::unguessableNumber()));
}
