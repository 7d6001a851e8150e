#include "roads/file_pass.h"

#include <algorithm>
#include <memory>

#include "cipher/arc4.h"
#include "cipher/check_word.h"

namespace rsademo::roads {

namespace {

// The observers of one pass; the progress lives as long as the pass.
struct Observed {
    std::unique_ptr<PassProgress> progress;
    cipher::PassObservers pass;
};

Observed observers(cipher::CheckWord& word, Direction direction, const PassSetting& setting, bool ontoStandardOutput,
                   PassReport& report) {
    Observed observed;
    observed.progress = setting.hooks ? setting.hooks->passStarted(ontoStandardOutput) : nullptr;
    cipher::PassObservers& pass = observed.pass;
    pass.cipherText = [&word](const unsigned char* data, std::size_t length) { word.add(data, length); };
    pass.inputIsCipherText = direction == Direction::decipher;
    if (PassProgress* progress = observed.progress.get())
        pass.progress = [progress](std::uint64_t done, std::uint64_t total) { progress->update(done, total); };
    pass.inputIdentity = &report.input;
    if (setting.keepFirstBytes)
        pass.firstInput = [&report](const unsigned char* data, std::size_t length) {
            report.firstBytes.assign(data, data + std::min(length, kTracedBytes));
        };
    return observed;
}

}  // namespace

storage::IoResult cipherPass(const std::string& input, const std::string& outputPath, storage::Target target,
                             storage::ModeChoice mode, const cipher::SessionKey& key, Direction direction,
                             storage::ReplacementFile& output, const PassSetting& setting, PassReport& report) {
    cipher::CheckWord word(key);
    Observed observed = observers(word, direction, setting, false, report);
    storage::IoResult result = output.open(outputPath, target, mode);
    if (result.ok()) {
        cipher::Arc4 arc4(key.data(), key.size());
        result = cipher::arc4CryptInto(input, output, arc4, observed.pass);
    }
    if (result.ok()) result = output.finish();
    report.checkWord = result.ok() ? word.finish() : std::string();
    return result;
}

storage::IoResult checkWordOf(const std::string& input, const cipher::SessionKey& key, const PassSetting& setting,
                              PassReport& report) {
    cipher::CheckWord word(key);
    Observed observed = observers(word, Direction::decipher, setting, false, report);
    storage::IoResult result = cipher::readPass(input, observed.pass);
    report.checkWord = result.ok() ? word.finish() : std::string();
    return result;
}

storage::IoResult decipherToStreamPass(const std::string& input, const cipher::SessionKey& key, std::ostream& out,
                                       const PassSetting& setting, PassReport& report) {
    cipher::CheckWord word(key);
    Observed observed = observers(word, Direction::decipher, setting, true, report);
    storage::IoResult result = cipher::arc4CryptFileToStream(input, out, key.data(), key.size(), observed.pass);
    report.checkWord = result.ok() ? word.finish() : std::string();
    return result;
}

}  // namespace rsademo::roads
