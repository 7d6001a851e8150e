#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cipher/check_word.h"
#include "cipher/session_key_steps.h"
#include "cli/console.h"
#include "cli/lessons/explain.h"
#include "cli/lessons/lesson_format.h"
#include "cli/lessons/lesson_texts.h"
#include "cli/messages.h"
#include "roads/hooks.h"

namespace rsademo::cli {

namespace {

using lesson::shortDigits;
using lesson::shortNumber;

// How many bytes of keystream and data a file lesson shows.
constexpr std::size_t kShownBytes = 16;
// Key bytes per line: 256 bytes take eight lines.
constexpr std::size_t kKeyBytesPerLine = 32;

std::string hexByte(unsigned value) { return lesson::hexBytes({static_cast<unsigned char>(value)}); }

void writeKeyBytes(const std::vector<unsigned char>& bytes) {
    writeLine(lesson::kSessionKeyBytes);
    lesson::writeIndented(lesson::hexByteLines(bytes, kKeyBytesPerLine));
}

void writeCheckWordKey(const cipher::SessionKey& session) {
    writeLine(lesson::kCheckWordFormed + cipher::kCheckWordLabel + lesson::kCheckWordKey +
              cipher::checkWordKeyHex(session));
}

// The keystream after the dropped bytes, and the first bytes of the data
// before and after it is applied: before ⊕ keystream = after.
void writeKeystream(const cipher::SessionKey& session, const std::vector<unsigned char>& before) {
    const std::vector<unsigned char> stream = cipher::keystreamStart(session, kShownBytes);
    writeLine(lesson::kKeystream);
    lesson::writeIndented({lesson::hexBytes(stream)});
    if (before.empty()) {
        writeLine(lesson::kDataBefore + lesson::kEmptyFile);
        return;
    }
    writeLine(lesson::kDataBefore + lesson::hexBytes(before));
    writeLine(lesson::kDataAfter + lesson::hexBytes(cipher::xorBytes(before, stream)));
}

// What the road computed and used, as its trace hands it over: the session
// key (a copy of the road's, wiped in turn), the block, the words of the
// session-key file, the check word and the first bytes of the input.
using Collected = roads::RoadTrace;

void explainEncryption(const rsa::PublicKey& key, const std::string& sessionKeyFile, const Collected& collected) {
    const cipher::SessionKey& session = *collected.key;
    const cipher::WrapSteps steps = cipher::wrapSteps(key, session);
    writeLine(lesson::kFileEncryptTitle);
    writeLine(lesson::kModulusBits + std::to_string(steps.modulusBits) + lesson::kSessionKeyLength +
              std::to_string(steps.length) + lesson::kBytes);
    writeKeyBytes(steps.keyBytes);
    writeLine(lesson::kMarker + hexByte(steps.marker) + lesson::kMarkerAbove + std::to_string(steps.blockBits) +
              " Bit:");
    writeLine(lesson::kBlock + shortNumber(collected.block, 16) + lesson::kHexadecimal);
    writeLine(lesson::kWrapped + shortNumber(steps.wrapped));
    writeLine(lesson::kHexStored + shown(sessionKeyFile) + lesson::kColon + shortDigits(collected.stored.wrapped));
    writeCheckWordKey(session);
    writeLine(lesson::kCheckWordIs + collected.checkWord);
    writeKeystream(session, collected.firstBytes);
    writeLine(lesson::kEnd);
}

// The stored word back to the block and the marker test on it.
void writeUnwrap(const rsa::PrivateKey& key, const std::string& sessionKeyFile, const std::string& wrapped) {
    writeLine(lesson::kReadWord + shown(sessionKeyFile) + lesson::kColon + shortDigits(shown(wrapped)));
    try {
        const cipher::UnwrapSteps steps = cipher::unwrapSteps(key, wrapped);
        writeLine(lesson::kAsNumber + shortNumber(steps.wrapped));
        if (!steps.belowModulus) {
            writeLine(lesson::kNotBelowModulus);
        } else {
            explainCrt(key, steps.wrapped, steps.crt);
            writeLine(lesson::kBlock + shortNumber(steps.crt.m, 16) + lesson::kHexadecimal);
            writeLine(lesson::kBlockBits + std::to_string(steps.blockBits) + lesson::kTopByte + hexByte(steps.topByte) +
                      (steps.markerFits ? lesson::kMarkerFits
                                        : lesson::kMarkerWrong + hexByte(cipher::kSessionKeyMarker)));
            writeLine(lesson::kLengthFromBlock + std::to_string(steps.length) + lesson::kLengthExpected +
                      std::to_string(steps.expectedLength));
        }
    } catch (const std::invalid_argument&) {
        // The road read this word a moment ago; a file changed since then is
        // the road's concern, not the lesson's.
    }
}

void explainDecryption(const rsa::PrivateKey& key, const std::string& sessionKeyFile, const Collected& collected) {
    const cipher::SessionKey& session = *collected.key;
    writeLine(lesson::kFileDecryptTitle);
    writeUnwrap(key, sessionKeyFile, collected.stored.wrapped);
    writeKeyBytes(session.bytes());
    writeCheckWordKey(session);
    writeLine(lesson::kCheckWordStored +
              (collected.stored.checkWord.empty() ? lesson::kCheckWordNone : collected.stored.checkWord));
    writeLine(lesson::kCheckWordComputed + collected.checkWord);
    if (!collected.stored.checkWord.empty() && cipher::sameCheckWord(collected.stored.checkWord, collected.checkWord))
        writeLine(lesson::kCheckWordsMatch);
    writeKeystream(session, collected.firstBytes);
    writeLine(lesson::kEnd);
}

bool checkWordsDiffer(const Collected& collected) {
    return collected.key && !collected.stored.checkWord.empty() && !collected.checkWord.empty() &&
           !cipher::sameCheckWord(collected.stored.checkWord, collected.checkWord);
}

// Refused at the check word: the steps up to it, and the two words that differ.
void explainCheckWordRefusal(const rsa::PrivateKey& key, const std::string& sessionKeyFile,
                             const Collected& collected) {
    writeLine(lesson::kFileDecryptTitle);
    writeUnwrap(key, sessionKeyFile, collected.stored.wrapped);
    writeKeyBytes(collected.key->bytes());
    writeCheckWordKey(*collected.key);
    writeLine(lesson::kCheckWordStored + collected.stored.checkWord);
    writeLine(lesson::kCheckWordComputed + collected.checkWord);
    writeLine(lesson::kCheckWordsDiffer);
    writeLine(lesson::kEnd);
}

}  // namespace

namespace {

// The caller's hooks, with a trace for the road to fill.
class TracingHooks : public roads::RoadHooks {
public:
    explicit TracingHooks(roads::RoadHooks& inner) : inner_(inner) {}
    bool confirmWithoutCheckWord(const std::string& file) override { return inner_.confirmWithoutCheckWord(file); }
    std::unique_ptr<roads::PassProgress> passStarted(bool ontoStandardOutput) override {
        return inner_.passStarted(ontoStandardOutput);
    }
    void lockWaiting(const std::string& folder, const std::string& file) override { inner_.lockWaiting(folder, file); }
    void lockWaited() override { inner_.lockWaited(); }
    void recovered(const storage::Recovered& done) override { inner_.recovered(done); }
    std::ostream& standardOutput() override { return inner_.standardOutput(); }
    roads::RoadTrace* trace() override { return &trace_; }

private:
    roads::RoadHooks& inner_;
    roads::RoadTrace trace_;
};

}  // namespace

int runRoadWithLesson(const Road& road, RoadContext context, bool explain) {
    // On standard output the data would run into the lesson.
    if (!explain || road.destination == Destination::standardOutput) return cli::runRoad(road, context);
    TracingHooks hooks(*context.hooks);
    context.hooks = &hooks;
    const int status = cli::runRoad(road, context);
    const Collected& collected = *hooks.trace();
    // A wrong key is where the marker test teaches most: the block it gives is no session key.
    if (status != 0 && collected.sessionKeyRefused && !collected.stored.wrapped.empty()) {
        writeLine(lesson::kFileDecryptTitle);
        writeUnwrap(*context.privateKey, cipher::sessionKeyFileName(road.input), collected.stored.wrapped);
        writeLine(lesson::kEnd);
        return status;
    }
    if (status != 0 && road.direction == Direction::decipher && checkWordsDiffer(collected)) {
        explainCheckWordRefusal(*context.privateKey, cipher::sessionKeyFileName(road.input), collected);
        return status;
    }
    if (status != 0 || !collected.key) return status;
    if (road.direction == Direction::encipher)
        explainEncryption(*context.publicKey, cipher::sessionKeyFileName(road.output), collected);
    else
        explainDecryption(*context.privateKey, cipher::sessionKeyFileName(road.input), collected);
    return status;
}

}  // namespace rsademo::cli
