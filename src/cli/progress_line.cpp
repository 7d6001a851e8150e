#include "cli/progress_line.h"

#include "cli/messages.h"
#include "cli/texts.h"

#include <unistd.h>

#include <cstdio>

namespace rsademo::cli {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// Carriage return, the text, and "erase to the end of the line".
constexpr const char* kClearLine = "\r\033[K";

std::mutex currentMutex;
ProgressLine* current = nullptr;

void writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written <= 0) return;  // a progress line is not worth a failure
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

std::string mebibytes(std::uint64_t bytes) { return texts::fill(texts::kMebibytes, {std::to_string(bytes >> 20)}); }

}  // namespace

ProgressLine::ProgressLine(int fd) : fd_(fd), terminal_(::isatty(fd) == 1), start_(Clock::now()) {
    std::lock_guard<std::mutex> lock(currentMutex);
    previous_ = current;
    current = this;
}

ProgressLine::~ProgressLine() {
    erase();
    std::lock_guard<std::mutex> lock(currentMutex);
    if (current == this) current = previous_;
}

void ProgressLine::update(const std::function<std::string(double seconds)>& text) {
    if (!terminal_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const Clock::time_point now = Clock::now();
    if (now - start_ < kQuietStart || (shown_ && now - lastDrawn_ < kRedrawInterval)) return;
    lastDrawn_ = now;
    shown_ = true;
    writeAll(fd_, kClearLine + text(std::chrono::duration<double>(now - start_).count()));
}

void ProgressLine::erase() {
    std::lock_guard<std::mutex> lock(mutex_);
    eraseLocked();
}

void ProgressLine::eraseLocked() {
    if (!shown_) return;
    writeAll(fd_, kClearLine);
    shown_ = false;
}

void ProgressLine::eraseCurrent() {
    std::lock_guard<std::mutex> lock(currentMutex);
    if (current) current->erase();
}

std::string fileProgressText(std::uint64_t done, std::uint64_t total, double seconds) {
    const unsigned percent = total == 0 ? 100u : static_cast<unsigned>(done * 100 / total);
    std::string text = texts::fill(texts::kFileProgress, {std::to_string(percent), mebibytes(done), mebibytes(total)});
    if (seconds > 0 && done > 0) {
        const double rate = static_cast<double>(done) / seconds;
        const auto left = static_cast<unsigned long long>(static_cast<double>(total - done) / rate);
        text +=
            texts::fill(texts::kFileProgressRate, {mebibytes(static_cast<std::uint64_t>(rate)), std::to_string(left)});
    }
    return text;
}

std::string lockWaitText(const std::string& folder, const std::string& file, double seconds) {
    return texts::fill(texts::kLockWait,
                       {shown(folder), shown(file), std::to_string(static_cast<unsigned long long>(seconds))});
}

std::string keySearchProgressText(std::uint64_t tested, std::uint32_t bits) {
    return texts::fill(texts::kKeySearchProgress, {std::to_string(tested), std::to_string(bits)});
}

}  // namespace rsademo::cli
