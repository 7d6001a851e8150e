#include <gtest/gtest.h>

#include <cstdlib>

#include "cipher/random_source.h"
#include "test_support.h"

using rsademo::cipher::fallbackByte;
using rsademo::cipher::RandomDevicePaths;
using rsademo::cipher::setRandomDevicePathsForTesting;
using testing_support::CapturedOutput;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

const std::string kRequest =
    "\nGeneriere Zufall: Bewegen Sie die Maus, tippen Sie, arbeiten Sie mit dem PC und benutzen Sie die "
    "Festplatte.\n";
const std::string kNoUrandom =
    "/dev/urandom ist nicht verfügbar, Zeitabhängiger Pseudo-Zufall wird teilweise hinzugezogen.\n";
const std::string kNoRandom = "\n/dev/random ist nicht verfügbar, Zeitabhängiger Pseudo-Zufall muss benutzt werden.\n";

// The source's notices in the console's words, on standard output as the
// program shows them.
void printNotice(rsademo::cipher::RandomNotice notice) {
    using Notice = rsademo::cipher::RandomNotice;
    switch (notice) {
        case Notice::noBlockingDevice: std::cout << kNoRandom; break;
        case Notice::gathering: std::cout << kRequest; break;
        case Notice::noNonBlockingDevice: std::cout << kNoUrandom; break;
        case Notice::blockingByte: std::cout << '*'; break;
        case Notice::gathered: std::cout << '\n'; break;
    }
}

std::vector<unsigned char> randomBytes(int count) { return rsademo::cipher::randomBytes(count, printNotice); }

// Points the source at other files for one test, and back afterwards.
class RandomSourceTest : public ::testing::Test {
protected:
    void TearDown() override { setRandomDevicePathsForTesting(RandomDevicePaths{}); }
    void use(const std::string& blocking, const std::string& nonBlocking) {
        setRandomDevicePathsForTesting(RandomDevicePaths{blocking, nonBlocking});
    }
    // The fallback bytes that rand() gives after srand(seed); the generator is
    // then seeded the same way again, and marked seeded, for the code under test.
    static std::vector<unsigned char> fallbackSequence(unsigned seed, std::size_t count) {
        std::srand(seed);
        std::vector<unsigned char> bytes;
        for (std::size_t k = 0; k < count; ++k) bytes.push_back(fallbackByte(std::rand()));
        std::srand(seed);
        rsademo::cipher::randomSeeded = true;
        return bytes;
    }
    ScratchFolder folder;
};

}  // namespace

TEST_F(RandomSourceTest, MarksOnePerEightBytes) {
    struct Case {
        int count;
        std::string marks;
    } cases[] = {{0, ""}, {1, "*"}, {8, "*"}, {9, "**"}, {20, "***"}, {64, "********"}};
    for (const Case& c : cases) {
        CapturedOutput output;
        EXPECT_EQ(randomBytes(c.count).size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(output.text(), kRequest + c.marks + "\n") << c.count;
    }
}

TEST_F(RandomSourceTest, EveryEighthByteFromTheBlockingDevice) {
    writeFile(folder.file("blocking"), "ABC");
    writeFile(folder.file("nonblocking"), "abcdefghijklmnopqrstu");
    use(folder.file("blocking"), folder.file("nonblocking"));
    CapturedOutput output;
    std::vector<unsigned char> bytes = randomBytes(17);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "AabcdefgBhijklmnC");
    EXPECT_EQ(output.text(), kRequest + "***\n");
}

TEST_F(RandomSourceTest, ABlockingDeviceThatRunsDryIsReplacedByTheNext) {
    // The blocking device delivers one byte only; byte 8 comes from the
    // non-blocking one, which then runs dry too, and rand() stands in.
    writeFile(folder.file("blocking"), "A");
    writeFile(folder.file("nonblocking"), "abcdefgh");
    use(folder.file("blocking"), folder.file("nonblocking"));
    std::vector<unsigned char> fallback = fallbackSequence(5, 3);
    CapturedOutput output;
    std::vector<unsigned char> bytes = randomBytes(12);
    std::string expected = "Aabcdefgh";
    expected.append(fallback.begin(), fallback.end());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST_F(RandomSourceTest, MissingNonBlockingDeviceUsesRandForSevenOfEight) {
    writeFile(folder.file("blocking"), "AB");
    use(folder.file("blocking"), folder.file("absent"));
    std::vector<unsigned char> fallback = fallbackSequence(9, 14);
    CapturedOutput output;
    std::vector<unsigned char> bytes = randomBytes(16);
    EXPECT_EQ(bytes[0], 'A');
    EXPECT_EQ(bytes[8], 'B');
    std::vector<unsigned char> others(bytes.begin() + 1, bytes.begin() + 8);
    others.insert(others.end(), bytes.begin() + 9, bytes.end());
    EXPECT_EQ(others, fallback);
    EXPECT_EQ(output.text(), kRequest + kNoUrandom + "**\n");
}

TEST_F(RandomSourceTest, MissingBlockingDeviceUsesRandAlone) {
    for (const std::string& nonBlocking : {folder.file("absent"), std::string("/dev/urandom")}) {
        use(folder.file("absent-too"), nonBlocking);
        std::vector<unsigned char> fallback = fallbackSequence(11, 20);
        CapturedOutput output;
        EXPECT_EQ(randomBytes(20), fallback);
        EXPECT_EQ(output.text(), kNoRandom);
    }
}

TEST_F(RandomSourceTest, SeedsOnlyWhenNotSeededYet) {
    use(folder.file("absent"), folder.file("absent"));
    CapturedOutput output;
    rsademo::cipher::randomSeeded = false;
    randomBytes(1);
    EXPECT_TRUE(rsademo::cipher::randomSeeded);
    // Seeded already: the sequence continues from the caller's seed.
    std::vector<unsigned char> fallback = fallbackSequence(77, 8);
    EXPECT_EQ(randomBytes(8), fallback);
}

TEST(FallbackByte, TopEightOfThirtyOneBits) {
    EXPECT_EQ(fallbackByte(0), 0);
    EXPECT_EQ(fallbackByte(2147483647), 255);
    EXPECT_EQ(fallbackByte(1 << 23), 1);
    EXPECT_EQ(fallbackByte((1 << 23) - 1), 0);
    EXPECT_EQ(fallbackByte(0x40000000), 128);
}
