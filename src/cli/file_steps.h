// The console's side of the file roads: the progress line of a pass, the
// question before deciphering without a check word, the waits for a lock
// and the line about a run that was cut off.
#pragma once

#include <memory>
#include <string>

#include "cli/progress_line.h"
#include "roads/hooks.h"
#include "storage/folder_lock.h"

namespace rsademo::cli {

class ConsoleHooks : public roads::RoadHooks {
public:
    // With `dataOnStandardOutput` standard output carries the deciphered
    // data and nothing else: the line about a run that was cut off goes to
    // standard error instead, and only while it is a terminal.
    explicit ConsoleHooks(bool dataOnStandardOutput = false) : dataOnStandardOutput_(dataOnStandardOutput) {}

    bool confirmWithoutCheckWord(const std::string& sessionKeyFile) override;
    // The line shows on standard error while it is a terminal, and while the
    // data goes to standard output only when that is no terminal, so that it
    // never runs through the data.
    std::unique_ptr<roads::PassProgress> passStarted(bool ontoStandardOutput) override;
    void lockWaiting(const std::string& folder, const std::string& file) override;
    void lockWaited() override;
    void recovered(const storage::Recovered& done) override;
    std::ostream& standardOutput() override;
    void randomNotice(cipher::RandomNotice notice) override;

private:
    bool dataOnStandardOutput_;
    std::unique_ptr<ProgressLine> waitLine_;
};

// Folder locks that show on the progress line what they wait for and say
// in one line what they found of a run that was cut off; for the commands
// that are no file road.
storage::LockObserver consoleLockObserver();

}  // namespace rsademo::cli
