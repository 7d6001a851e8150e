#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "cipher/arc4.h"
#include "cipher/file_cipher.h"
#include "cipher/piece_pipeline.h"
#include "storage/paths.h"
#include "storage/replacement_file.h"
#include "file_pass.h"
#include "test_support.h"

using rsademo::cipher::Arc4;
using rsademo::cipher::arc4CryptForTesting;
using rsademo::cipher::arc4CryptInto;
using rsademo::cipher::kChunkSize;
using rsademo::cipher::kPiecesInMemory;
using rsademo::cipher::PassObservers;
using rsademo::cipher::Piece;
using rsademo::cipher::PieceStage;
using rsademo::cipher::readPass;
using rsademo::cipher::runPipeline;
using rsademo::storage::ReplacementFile;
using rsademo::storage::ModeChoice;
using rsademo::cipher::arc4CryptFileToStream;
using rsademo::storage::fileSize;
using rsademo::storage::IoResult;
using rsademo::storage::sameFile;
using testing_support::finishesInTime;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;
using Failure = IoResult::Failure;

namespace {

const unsigned char kKey[] = {1, 2, 3, 4, 5, 6, 7, 8};

IoResult inPlace(const std::string& path) { return testing_support::cipherFile(path, path, kKey, sizeof kKey); }
IoResult copy(const std::string& from, const std::string& to) {
    return testing_support::cipherFile(from, to, kKey, sizeof kKey);
}

std::string plainText(std::size_t size) {
    std::vector<unsigned char> bytes = testing_support::patternBytes(size, 11);
    return std::string(bytes.begin(), bytes.end());
}

// The independent reference: the whole content through one call over memory.
std::string enciphered(std::string data) {
    arc4CryptForTesting(reinterpret_cast<unsigned char*>(data.data()), data.size(), kKey, sizeof kKey);
    return data;
}

// What a pass showed its observers.
struct Seen {
    std::string cipherText;
    std::vector<std::uint64_t> done;
    std::uint64_t total = 0;
    PassObservers observers(bool inputIsCipherText) {
        PassObservers o;
        o.inputIsCipherText = inputIsCipherText;
        o.cipherText = [this](const unsigned char* data, std::size_t length) {
            cipherText.append(reinterpret_cast<const char*>(data), length);
        };
        o.progress = [this](std::uint64_t doneSoFar, std::uint64_t all) {
            done.push_back(doneSoFar);
            total = all;
        };
        return o;
    }
    // Progress only grows, and ends at the whole file.
    bool progressEndsAt(std::uint64_t size) const {
        if (size == 0) return done.empty();
        return !done.empty() && std::is_sorted(done.begin(), done.end()) && done.back() == size && total == size;
    }
};

// A stream that takes `accepted` writes and refuses every one after.
class RefusingBuffer : public std::streambuf {
public:
    explicit RefusingBuffer(std::size_t accepted) : accepted_(accepted) {}
    std::string taken;

protected:
    std::streamsize xsputn(const char* data, std::streamsize length) override {
        if (accepted_ == 0) return 0;
        --accepted_;
        taken.append(data, static_cast<std::size_t>(length));
        return length;
    }
    int_type overflow(int_type) override { return traits_type::eof(); }

private:
    std::size_t accepted_;
};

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

// Sizes around the piece boundaries, and more pieces than are held at once.
const std::size_t kPieceSizes[] = {
    0, 1, kChunkSize - 1, kChunkSize, kChunkSize + 1, 2 * kChunkSize, (kPiecesInMemory + 1) * kChunkSize + 3};

TEST(FilePipeline, EveryRoadGivesTheBytesOfOneCall) {
    ScratchFolder folder;
    for (std::size_t size : kPieceSizes) {
        const std::string plain = plainText(size);
        const std::string expected = enciphered(plain);
        writeFile(folder.file("plain"), plain);
        finishesInTime("pipeline roads", [&] {
            ASSERT_TRUE(copy(folder.file("plain"), folder.file("copy")).ok());
            EXPECT_TRUE(readFile(folder.file("copy")) == expected) << "copy, size " << size;
            EXPECT_TRUE(readFile(folder.file("plain")) == plain) << "input untouched, size " << size;

            writeFile(folder.file("inplace"), plain);
            ASSERT_TRUE(inPlace(folder.file("inplace")).ok());
            EXPECT_TRUE(readFile(folder.file("inplace")) == expected) << "in place, size " << size;
            ASSERT_TRUE(inPlace(folder.file("inplace")).ok());
            EXPECT_TRUE(readFile(folder.file("inplace")) == plain) << "in place twice, size " << size;

            // Enciphering: the observers see the output.
            Seen enciphering;
            {
                ReplacementFile output;
                ASSERT_TRUE(
                    output.open(folder.file("into"), rsademo::storage::Target::dataCopy, ModeChoice::keepOrDefault())
                        .ok());
                Arc4 cipher(kKey, sizeof kKey);
                ASSERT_TRUE(arc4CryptInto(folder.file("plain"), output, cipher, enciphering.observers(false)).ok());
                ASSERT_TRUE(output.finish().ok());
                ASSERT_TRUE(output.install().ok());
            }
            EXPECT_TRUE(readFile(folder.file("into")) == expected) << "into, size " << size;
            EXPECT_TRUE(enciphering.cipherText == expected) << "output tap, size " << size;
            EXPECT_TRUE(enciphering.progressEndsAt(size)) << "progress, size " << size;

            // Deciphering: the observers see the input, before the cipher.
            Seen deciphering;
            std::ostringstream out;
            ASSERT_TRUE(
                arc4CryptFileToStream(folder.file("copy"), out, kKey, sizeof kKey, deciphering.observers(true)).ok());
            EXPECT_TRUE(out.str() == plain) << "stream, size " << size;
            EXPECT_TRUE(deciphering.cipherText == expected) << "input tap, size " << size;
            EXPECT_TRUE(deciphering.progressEndsAt(size)) << "stream progress, size " << size;

            Seen checking;
            ASSERT_TRUE(readPass(folder.file("copy"), checking.observers(true)).ok());
            EXPECT_TRUE(checking.cipherText == expected) << "read pass, size " << size;
            EXPECT_TRUE(checking.progressEndsAt(size)) << "read pass progress, size " << size;
        });
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"copy", "inplace", "into", "plain"}));
}

TEST(FilePipeline, AFailingWriteStopsThePassAtThatPiece) {
    ScratchFolder folder;
    const std::size_t pieces = kPiecesInMemory + 3;
    const std::string plain = plainText((pieces - 1) * kChunkSize + 5);
    const std::string expected = enciphered(plain);
    writeFile(folder.file("plain"), plain);
    writeFile(folder.file("enciphered"), expected);
    for (std::size_t failing : {std::size_t{0}, std::size_t{1}, kPiecesInMemory, pieces - 1}) {
        for (bool deciphering : {false, true}) {
            RefusingBuffer buffer(failing);
            std::ostream out(&buffer);
            Seen seen;
            IoResult result;
            finishesInTime("failing write", [&] {
                result = arc4CryptFileToStream(folder.file(deciphering ? "enciphered" : "plain"), out, kKey,
                                               sizeof kKey, seen.observers(deciphering));
            });
            const std::string what =
                (deciphering ? "deciphering, piece " : "enciphering, piece ") + std::to_string(failing);
            EXPECT_EQ(result.failure, Failure::writeOutput) << what;
            EXPECT_EQ(result.path, "") << what;
            // Exactly the pieces before the failing one went out.
            const std::string& written = deciphering ? plain : expected;
            EXPECT_TRUE(buffer.taken == written.substr(0, failing * kChunkSize)) << what;
            EXPECT_EQ(seen.done.size(), failing) << what;
            // The tap sees the enciphered side in order; on the input side
            // the reader stops within the pieces held at once.
            EXPECT_TRUE(expected.compare(0, seen.cipherText.size(), seen.cipherText) == 0) << what;
            if (deciphering)
                EXPECT_LE(seen.cipherText.size(), (failing + kPiecesInMemory) * kChunkSize) << what;
            else
                EXPECT_EQ(seen.cipherText.size(), std::min(expected.size(), (failing + 1) * kChunkSize)) << what;
        }
    }
}

TEST(FilePipeline, AFileThatChangesWhileReadIsRefused) {
    ScratchFolder folder;
    // More pieces than are held at once: the reader cannot be done before
    // the first piece has reached the observers.
    const std::size_t size = (kPiecesInMemory + 3) * kChunkSize;
    const std::string plain = plainText(size);
    const std::string expected = enciphered(plain);
    const std::string input = folder.file("input");
    enum class Road { into, stream, readPass };
    enum class Where { reader, cipher, writer };  // the stage whose observer changes the file
    struct Case {
        const char* what;
        Road road;
        Where where;
        bool grow;
    } cases[] = {
        {"grows, seen by the writer", Road::into, Where::writer, true},
        {"shrinks, seen by the writer", Road::into, Where::writer, false},
        {"grows, seen by the reader", Road::stream, Where::reader, true},
        {"shrinks, seen by the reader", Road::stream, Where::reader, false},
        {"grows, read pass", Road::readPass, Where::cipher, true},
        {"shrinks, read pass", Road::readPass, Where::cipher, false},
    };
    for (const Case& c : cases) {
        writeFile(input, c.road == Road::into ? plain : expected);
        bool changed = false;
        auto change = [&] {
            if (changed) return;
            changed = true;
            if (c.grow) {
                std::ofstream(input, std::ios::binary | std::ios::app) << "more";
            } else {
                ASSERT_EQ(::truncate(input.c_str(), static_cast<off_t>(size / 2 + 7)), 0);
            }
        };
        PassObservers observers;
        observers.inputIsCipherText = c.road != Road::into;
        if (c.where == Where::writer)
            observers.progress = [&](std::uint64_t, std::uint64_t) { change(); };
        else
            observers.cipherText = [&](const unsigned char*, std::size_t) { change(); };
        IoResult result;
        std::ostringstream out;
        finishesInTime(c.what, [&] {
            if (c.road == Road::into) {
                ReplacementFile output;
                ASSERT_TRUE(
                    output.open(folder.file("output"), rsademo::storage::Target::dataCopy, ModeChoice::keepOrDefault())
                        .ok());
                Arc4 cipher(kKey, sizeof kKey);
                result = arc4CryptInto(input, output, cipher, observers);
            } else if (c.road == Road::stream) {
                result = arc4CryptFileToStream(input, out, kKey, sizeof kKey, observers);
            } else {
                result = readPass(input, observers);
            }
        });
        EXPECT_TRUE(changed) << c.what;
        EXPECT_EQ(result.failure, Failure::inputChanged) << c.what;
        EXPECT_EQ(result.path, input) << c.what;
        EXPECT_TRUE(plain.compare(0, out.str().size(), out.str()) == 0) << c.what;
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"input"})) << c.what;
    }
}

TEST(FilePipeline, AReadErrorIsReported) {
    // The kernel answers any read of this process's memory at address 0,
    // the start of the file, with an I/O error.
    const std::string path = "/proc/self/mem";
    if (!rsademo::storage::isReadableFile(path)) GTEST_SKIP() << path << " is no readable regular file here";
    ScratchFolder folder;
    writeFile(folder.file("out"), "old");
    IoResult result;
    std::ostringstream out;
    IoResult streamed;
    finishesInTime("read error", [&] {
        result = copy(path, folder.file("out"));
        streamed = arc4CryptFileToStream(path, out, kKey, sizeof kKey);
    });
    EXPECT_EQ(result.failure, Failure::readInput);
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(streamed.failure, Failure::readInput);
    EXPECT_EQ(readFile(folder.file("out")), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"out"}));
}

namespace {

// A stream of ten pieces through three stages, each failing (or throwing)
// at a piece of its own, or never.
constexpr std::size_t kNever = 99;
struct StageFaults {
    std::size_t failAt[3] = {kNever, kNever, kNever};
    std::size_t throwAt = kNever;  // the middle stage
    // The last stage holds its failing piece until the first stage has
    // failed further on, so that the later failure happens first in time.
    bool lastWaitsForFirst = false;
    // The other way round: the first stage holds its failing piece until the
    // last stage has failed at an earlier one, so the later failure comes last.
    bool firstWaitsForLast = false;
};

struct PipelineRun {
    std::vector<std::size_t> seen[3];  // the pieces each stage got, in order
    std::string lastBytes;             // what the last stage received
    IoResult result;
    bool threw = false;
};

PipelineRun runTenPieces(std::size_t pieceCount, const StageFaults& faults) {
    PipelineRun run;
    std::atomic<bool> firstFailed{false};
    std::atomic<bool> lastFailed{false};
    std::atomic<bool> firstHolding{false};
    const std::size_t pieces = 10, pieceSize = 3;
    auto stage = [&](std::size_t k) -> PieceStage {
        return
            [&run, &faults, &firstFailed, &lastFailed, &firstHolding, k, pieces, pieceSize, pieceCount](Piece& piece) {
                run.seen[k].push_back(piece.index);
                if (k == 0 && piece.index == pieces) return IoResult::success();  // the end
                if (k == 0) {
                    piece.length = pieceSize;
                    for (std::size_t b = 0; b < pieceSize; ++b) piece.data[b] = static_cast<unsigned char>(piece.index);
                }
                if (k == 1) {
                    if (piece.index == faults.throwAt) throw std::runtime_error("stage");
                    for (std::size_t b = 0; b < piece.length; ++b) piece.data[b] ^= 0x40;
                }
                if (k == 2) run.lastBytes.append(reinterpret_cast<const char*>(piece.data), piece.length);
                if (piece.index != faults.failAt[k]) return IoResult::success();
                if (k == 0) firstFailed = true;
                // The first stage can hold a piece that far ahead only with enough pieces held.
                const bool firstHolds = faults.firstWaitsForLast && faults.failAt[0] < faults.failAt[2] + pieceCount;
                if (k == 0 && firstHolds) {
                    firstHolding = true;
                    for (int wait = 0; wait < 10000 && !lastFailed; ++wait)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    EXPECT_TRUE(lastFailed);
                    // The last stage's failure is recorded once it has returned.
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                if (k == 2 && firstHolds) {
                    for (int wait = 0; wait < 10000 && !firstHolding; ++wait)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    EXPECT_TRUE(firstHolding);
                    lastFailed = true;
                }
                // The first stage can be that far ahead only with enough pieces held.
                if (k == 2 && faults.lastWaitsForFirst && faults.failAt[0] < piece.index + pieceCount) {
                    for (int wait = 0; wait < 10000 && !firstFailed; ++wait)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    EXPECT_TRUE(firstFailed);
                }
                return IoResult::fail(Failure::writeOutput, "stage " + std::to_string(k));
            };
    };
    try {
        run.result = runPipeline(pieceSize, pieceCount, {stage(0), stage(1), stage(2)});
    } catch (const std::runtime_error&) {
        run.threw = true;
    }
    return run;
}

}  // namespace

TEST(PiecePipeline, TheFirstFailureInStreamOrderEndsTheStream) {
    struct Case {
        const char* what;
        StageFaults faults;
        std::string result;   // the failing stage, "" for success
        std::size_t lastGot;  // pieces the last stage got
    } cases[] = {
        {"no failure", {}, "", 10},
        {"reader at 4", {{4, kNever, kNever}}, "stage 0", 4},
        {"reader at 0", {{0, kNever, kNever}}, "stage 0", 0},
        {"middle at 6", {{kNever, 6, kNever}}, "stage 1", 6},
        {"writer at 2", {{kNever, kNever, 2}}, "stage 2", 3},
        {"writer at 9, the last piece", {{kNever, kNever, 9}}, "stage 2", 10},
        {"writer at 3 before reader at 5", {{5, kNever, 3}}, "stage 2", 4},
        {"writer at 3 before reader at 5, which fails first", {{5, kNever, 3}, kNever, true}, "stage 2", 4},
        {"reader at 5 after writer at 3, which fails first", {{5, kNever, 3}, kNever, false, true}, "stage 2", 4},
        {"reader at 3 before writer at 5", {{3, kNever, 5}}, "stage 0", 3},
        {"one piece: reader before middle", {{4, 4, kNever}}, "stage 0", 4},
        {"middle throws at 5", {{kNever, kNever, kNever}, 5}, "throws", 5},
        {"middle throws at 5 after writer at 1", {{kNever, kNever, 1}, 5}, "stage 2", 2},
    };
    for (std::size_t pieceCount : {std::size_t{1}, std::size_t{2}, std::size_t{4}}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + ", " + std::to_string(pieceCount) + " pieces held";
            PipelineRun run;
            finishesInTime(c.what, [&] { run = runTenPieces(pieceCount, c.faults); });
            EXPECT_EQ(run.threw ? "throws" : run.result.path, c.result) << what;
            std::vector<std::size_t> inOrder(c.lastGot);
            for (std::size_t k = 0; k < c.lastGot; ++k) inOrder[k] = k;
            EXPECT_EQ(run.seen[2], inOrder) << what;
            std::string bytes;
            for (std::size_t k = 0; k < c.lastGot; ++k) bytes += std::string(3, static_cast<char>(k ^ 0x40));
            EXPECT_EQ(run.lastBytes, bytes) << what;
            // Earlier stages run ahead, in order, by no more than the pieces held.
            for (const auto& seen : run.seen) {
                for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], k) << what;
                EXPECT_LE(seen.size(), c.lastGot + pieceCount + 1) << what;
            }
        }
    }
}
