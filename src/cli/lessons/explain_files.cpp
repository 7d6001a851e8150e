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

// What the road's trace hands over, kept until the road is done: the
// session key is wiped when the road returns, so the lesson holds a copy of
// its own, wiped in turn.
struct Collected {
    std::optional<cipher::SessionKey> key;
    std::vector<unsigned char> before;
    cipher::SessionKeyText stored;
    std::string checkWord;
    bool sessionKeyRefused = false;
};

void explainEncryption(const rsa::PublicKey& key, const std::string& sessionKeyFile, const Collected& collected) {
    const cipher::SessionKey& session = *collected.key;
    const cipher::WrapSteps steps = cipher::wrapSteps(key, session);
    writeLine(lesson::kFileEncryptTitle);
    writeLine(lesson::kModulusBits + std::to_string(steps.modulusBits) + lesson::kSessionKeyLength +
              std::to_string(steps.length) + lesson::kBytes);
    writeKeyBytes(steps.keyBytes);
    writeLine(lesson::kMarker + hexByte(steps.marker) + lesson::kMarkerAbove + std::to_string(steps.blockBits) +
              " Bit:");
    writeLine(lesson::kBlock + shortNumber(steps.block, 16) + lesson::kHexadecimal);
    writeLine(lesson::kWrapped + shortNumber(steps.wrapped));
    writeLine(lesson::kHexStored + shown(sessionKeyFile) + lesson::kColon + shortDigits(steps.hexText));
    writeCheckWordKey(session);
    writeLine(lesson::kCheckWordIs + collected.checkWord);
    writeKeystream(session, collected.before);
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
    writeKeystream(session, collected.before);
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

int runRoadWithLesson(const Road& road, RoadContext context, bool explain) {
    // On standard output the data would run into the lesson.
    if (!explain || road.destination == Destination::standardOutput) return runRoad(road, context);
    Collected collected;
    RoadTrace trace;
    // Called before the pass, while the input and its session-key file are
    // still as they were.
    trace.sessionKey = [&collected, &road](const cipher::SessionKey& key, const mpz_class&, const std::string&) {
        collected.key.emplace(key.bytes());
        collected.before = cipher::firstBytesOf(road.input, kShownBytes);
        if (road.direction == Direction::decipher) collected.stored = cipher::readSessionKeyText(road.input);
    };
    trace.checkWord = [&collected](const std::string& computed, const std::string&) { collected.checkWord = computed; };
    trace.sessionKeyRefused = [&collected, &road]() {
        collected.sessionKeyRefused = true;
        collected.stored = cipher::readSessionKeyText(road.input);
    };
    context.trace = &trace;
    const int status = runRoad(road, context);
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
