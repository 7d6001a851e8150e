#include "cli/file_steps.h"

#include <unistd.h>

#include <functional>
#include <memory>
#include <iostream>

#include "cipher/check_word.h"
#include "cipher/file_cipher.h"
#include "cli/console.h"
#include "cli/messages.h"
#include "cli/progress_line.h"
#include "cli/texts.h"

namespace rsademo::cli {

namespace {

std::function<void(std::uint64_t, std::uint64_t)> progressOn(ProgressLine& line) {
    return [&line](std::uint64_t done, std::uint64_t total) {
        line.update([done, total](double seconds) { return fileProgressText(done, total, seconds); });
    };
}

cipher::PassObservers observers(cipher::CheckWord& word, ProgressLine& line, Direction direction,
                                PassReport& report) {
    cipher::PassObservers pass;
    pass.cipherText = [&word](const unsigned char* data, std::size_t length) { word.add(data, length); };
    pass.inputIsCipherText = direction == Direction::decipher;
    pass.progress = progressOn(line);
    pass.inputIdentity = &report.input;
    return pass;
}

}  // namespace

storage::IoResult cipherPass(const std::string& input, const std::string& outputPath, storage::Target target,
                             storage::ModeChoice mode,
                             const cipher::SessionKey& key, Direction direction, storage::ReplacementFile& output,
                             PassReport& report) {
    cipher::CheckWord word(key);
    ProgressLine line;
    storage::IoResult result = output.open(outputPath, target, mode);
    if (result.ok()) {
        cipher::Arc4 arc4(key.data(), key.size());
        result = cipher::arc4CryptInto(input, output, arc4, observers(word, line, direction, report));
    }
    if (result.ok()) result = output.finish();
    report.checkWord = result.ok() ? word.finish() : std::string();
    return result;
}

storage::IoResult checkWordOf(const std::string& input, const cipher::SessionKey& key, PassReport& report) {
    cipher::CheckWord word(key);
    ProgressLine line;
    storage::IoResult result = cipher::readPass(input, observers(word, line, Direction::decipher, report));
    report.checkWord = result.ok() ? word.finish() : std::string();
    return result;
}

storage::IoResult decipherToStandardOutputPass(const std::string& input, const cipher::SessionKey& key,
                                               PassReport& report) {
    cipher::CheckWord word(key);
    ProgressLine line;
    cipher::PassObservers pass = observers(word, line, Direction::decipher, report);
    // On a terminal the line would fall among the deciphered bytes.
    if (::isatty(1) == 1) pass.progress = nullptr;
    storage::IoResult result = cipher::arc4CryptFileToStream(input, std::cout, key.data(), key.size(), pass);
    report.checkWord = result.ok() ? word.finish() : std::string();
    return result;
}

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

int refuseCheckWord(const std::string& dataFileName) { return refuse(texts::kFile + shown(dataFileName) + texts::kCheckWordMismatch); }

}  // namespace rsademo::cli
