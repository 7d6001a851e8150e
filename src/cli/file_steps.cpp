#include "cli/file_steps.h"

#include <unistd.h>

#include <iostream>

#include "cli/console.h"
#include "cli/messages.h"
#include "cli/notices.h"
#include "cli/texts.h"

namespace rsademo::cli {

namespace {

class ConsolePassProgress : public roads::PassProgress {
public:
    void update(std::uint64_t done, std::uint64_t total) override {
        line_.update([done, total](double seconds) { return fileProgressText(done, total, seconds); });
    }

private:
    ProgressLine line_;
};

}  // namespace

bool ConsoleHooks::confirmWithoutCheckWord(const std::string& sessionKeyFile) {
    return askYesNo(texts::kFile + shown(sessionKeyFile) + texts::kNoCheckWordAfter);
}

std::unique_ptr<roads::PassProgress> ConsoleHooks::passStarted(bool ontoStandardOutput) {
    // On a terminal the line would fall among the deciphered bytes.
    if (ontoStandardOutput && ::isatty(1) == 1) return nullptr;
    return std::make_unique<ConsolePassProgress>();
}

void ConsoleHooks::lockWaiting(const std::string& folder, const std::string& file) {
    if (!waitLine_) waitLine_ = std::make_unique<ProgressLine>();
    waitLine_->update([folder, file](double seconds) { return lockWaitText(folder, file, seconds); });
}

void ConsoleHooks::lockWaited() { waitLine_.reset(); }

void ConsoleHooks::recovered(const storage::Recovered& done) {
    if (dataOnStandardOutput_)
        noteOnTerminal(describe(done));
    else
        writeLine(describe(done));
}

std::ostream& ConsoleHooks::standardOutput() { return std::cout; }

void ConsoleHooks::randomNotice(cipher::RandomNotice notice) { writeRandomNotice(notice); }

storage::LockObserver consoleLockObserver() {
    storage::LockObserver observer;
    auto line = std::make_shared<std::unique_ptr<ProgressLine>>();
    observer.waiting = [line](const std::string& folder, const std::string& file) {
        if (!*line) *line = std::make_unique<ProgressLine>();
        (*line)->update([folder, file](double seconds) { return lockWaitText(folder, file, seconds); });
    };
    observer.waited = [line] { line->reset(); };
    observer.recovered = [](const storage::Recovered& done) { writeLine(describe(done)); };
    return observer;
}

}  // namespace rsademo::cli
