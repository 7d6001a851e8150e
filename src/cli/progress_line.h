#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace rsademo::cli {

// One line on standard error that tells how far long work has come. It shows
// only while standard error is a terminal, only once the work has taken more
// than a second, and is redrawn at most ten times a second. It is erased
// before any line goes to standard output (writeLine does that) and when it
// is destroyed, so the screen keeps exactly the program's normal output.
// Safe to update from several threads.
class ProgressLine {
public:
    explicit ProgressLine(int fd = 2);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Redraws the line with the text made for the seconds elapsed, when due.
    void update(const std::function<std::string(double seconds)>& text);
    // Takes the line off the screen; the next update draws it again.
    void erase();

    // The line that writeLine erases first: the newest one still alive.
    static void eraseCurrent();

private:
    void eraseLocked();

    int fd_;
    bool terminal_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
    bool shown_ = false;
    std::mutex mutex_;
    ProgressLine* previous_ = nullptr;
};

// "37 % · 380 MiB von 1024 MiB · 412 MiB/s · noch 2 s"
std::string fileProgressText(std::uint64_t done, std::uint64_t total, double seconds);
// "Warte auf einen anderen Aufruf im Ordner /tmp (für /tmp/x) · 3 s"
std::string lockWaitText(const std::string& folder, const std::string& file, double seconds);
// "Primzahlsuche: 1200 Kandidaten geprüft · 8192 Bit"
std::string keySearchProgressText(std::uint64_t tested, std::uint32_t bits);

}  // namespace rsademo::cli
