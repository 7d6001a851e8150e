#include "cipher/random_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace rsademo::cipher {

bool randomSeeded = false;

namespace {

RandomDevicePaths& paths() {
    static RandomDevicePaths current;
    return current;
}

// A device opened for single-byte reads. A read that fails or hits the end
// reports false, so the caller takes the byte from the next source instead.
class Device {
public:
    explicit Device(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Device() { close(); }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool readByte(unsigned char& byte) {
        if (fd_ < 0) return false;
        for (;;) {
            ssize_t got = ::read(fd_, &byte, 1);
            if (got == 1) return true;
            if (got < 0 && errno == EINTR) continue;
            return false;
        }
    }

private:
    int fd_;
};

unsigned char nextFallbackByte() { return fallbackByte(std::rand()); }

}  // namespace

void seedRandomFromTime() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    randomSeeded = true;
}

void setRandomDevicePathsForTesting(const RandomDevicePaths& newPaths) { paths() = newPaths; }

unsigned char fallbackByte(int randValue) {
    return static_cast<unsigned char>(static_cast<unsigned>(randValue) >> 23 & 0xFF);
}

std::vector<unsigned char> randomBytes(int count, const RandomObserver& observer) {
    const auto tell = [&observer](RandomNotice notice) {
        if (observer) observer(notice);
    };
    if (!randomSeeded) seedRandomFromTime();
    std::vector<unsigned char> bytes(count > 0 ? static_cast<std::size_t>(count) : 0);

    Device blocking(paths().blocking);
    Device nonBlocking(paths().nonBlocking);

    if (!blocking.isOpen()) {
        tell(RandomNotice::noBlockingDevice);
        for (auto& byte : bytes) byte = nextFallbackByte();
        return bytes;
    }

    tell(RandomNotice::gathering);
    if (!nonBlocking.isOpen()) tell(RandomNotice::noNonBlockingDevice);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char& byte = bytes[i];
        if (i % 8 == 0) {
            tell(RandomNotice::blockingByte);
            if (blocking.readByte(byte)) continue;
        }
        if (!nonBlocking.readByte(byte)) byte = nextFallbackByte();
    }
    blocking.close();
    nonBlocking.close();
    tell(RandomNotice::gathered);
    return bytes;
}

}  // namespace rsademo::cipher
