#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "cipher/file_cipher.h"
#include "storage/replacement_file.h"
#include "test_support.h"

using rsademo::cipher::arc4CryptFile;
using rsademo::cipher::arc4CryptFileInPlace;
using rsademo::cipher::arc4CryptFileToStream;
using rsademo::cipher::fileSize;
using rsademo::storage::IoResult;
using rsademo::storage::sameFile;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;
using Failure = IoResult::Failure;

namespace {

const unsigned char kKey[] = {1, 2, 3, 4, 5, 6, 7, 8};

IoResult inPlace(const std::string& path) { return arc4CryptFileInPlace(path, kKey, sizeof kKey); }
IoResult copy(const std::string& from, const std::string& to) { return arc4CryptFile(from, to, kKey, sizeof kKey); }

}  // namespace

TEST(FileSize, OnlyRegularFilesHaveOne) {
    ScratchFolder folder;
    writeFile(folder.file("five"), "12345");
    writeFile(folder.file("empty"), "");
    EXPECT_EQ(fileSize(folder.file("five")), 5u);
    EXPECT_EQ(fileSize(folder.file("empty")), 0u);
    EXPECT_EQ(fileSize(folder.file("absent")), 0u);
    EXPECT_EQ(fileSize(folder.path()), 0u);
}

TEST(FileSize, LargeSparseFileIsMeasuredWhole) {
    ScratchFolder folder;
    int fd = ::open(folder.file("big").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    const off_t size = (off_t{1} << 32) + 3;  // beyond 32-bit sizes
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    EXPECT_EQ(fileSize(folder.file("big")), static_cast<std::uint64_t>(size));
}

TEST(FileCipher, PermissionBitsAndLinksStay) {
    ScratchFolder folder;
    writeFile(folder.file("data"), "some secret text");
    ::chmod(folder.file("data").c_str(), 0604);
    ASSERT_EQ(::symlink("data", folder.file("link").c_str()), 0);

    ASSERT_TRUE(inPlace(folder.file("link")).ok());
    struct stat st {};
    ASSERT_EQ(::lstat(folder.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(testing_support::permissionBits(folder.file("data")), 0604u);
    EXPECT_NE(readFile(folder.file("data")), "some secret text");
    ASSERT_TRUE(inPlace(folder.file("data")).ok());
    EXPECT_EQ(readFile(folder.file("data")), "some secret text");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"data", "link"}));
}

TEST(FileCipher, FailuresLeaveEverythingAsItWas) {
    ScratchFolder folder;
    writeFile(folder.file("data"), "content");
    ::mkdir(folder.file("dir").c_str(), 0700);
    ASSERT_EQ(::symlink("loop", folder.file("loop").c_str()), 0);
    struct Case {
        const char* what;
        std::string from, to;
        Failure failure;
        std::string path;
    } cases[] = {
        {"missing input", folder.file("absent"), folder.file("out"), Failure::openInput, folder.file("absent")},
        {"folder as input", folder.file("dir"), folder.file("out"), Failure::openInput, folder.file("dir")},
        {"missing output folder", folder.file("data"), folder.file("nowhere/out"), Failure::createOutput,
         folder.file("nowhere/out")},
        {"folder as output", folder.file("data"), folder.file("dir"), Failure::createOutput, folder.file("dir")},
        {"link loop as output", folder.file("data"), folder.file("loop"), Failure::createOutput, folder.file("loop")},
    };
    for (const Case& c : cases) {
        IoResult result = copy(c.from, c.to);
        EXPECT_EQ(result.failure, c.failure) << c.what;
        EXPECT_EQ(result.path, c.path) << c.what;
        EXPECT_EQ(readFile(folder.file("data")), "content") << c.what;
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"data", "dir", "loop"})) << c.what;
    }
    EXPECT_EQ(inPlace(folder.file("absent")).failure, Failure::openInput);
}

TEST(FileCipher, StreamFailureIsReported) {
    ScratchFolder folder;
    writeFile(folder.file("data"), "content");
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    IoResult result = arc4CryptFileToStream(folder.file("data"), out, kKey, sizeof kKey);
    EXPECT_EQ(result.failure, Failure::writeOutput);
    EXPECT_EQ(result.path, "");
}

TEST(SameFile, SpellingsAndLinks) {
    ScratchFolder folder;
    writeFile(folder.file("a"), "x");
    writeFile(folder.file("b"), "x");
    ASSERT_EQ(::symlink("a", folder.file("link").c_str()), 0);
    EXPECT_TRUE(sameFile(folder.file("a"), folder.path() + "/./a"));
    EXPECT_TRUE(sameFile(folder.file("link"), folder.file("a")));
    EXPECT_FALSE(sameFile(folder.file("a"), folder.file("b")));
    EXPECT_FALSE(sameFile(folder.file("a"), folder.file("absent")));
}
