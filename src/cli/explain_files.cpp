#include <string>
#include <vector>

#include "cipher/check_word.h"
#include "cipher/session_key_steps.h"
#include "cli/console.h"
#include "cli/explain.h"
#include "cli/lesson_format.h"
#include "cli/lesson_texts.h"
#include "cli/messages.h"

namespace rsademo::cli {

namespace {

using lesson::shortDigits;
using lesson::shortNumber;

// How many bytes of keystream and data a file lesson shows.
constexpr std::size_t kShownBytes = 16;
// Key bytes per line: 256 bytes take eight lines.
constexpr std::size_t kKeyBytesPerLine = 32;

std::string hexByte(unsigned value) {
    static const char digits[] = "0123456789abcdef";
    return std::string{digits[(value >> 4) & 15], digits[value & 15]};
}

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
void writeKeystream(const cipher::SessionKey& session, const FileLessonStart& start) {
    const std::vector<unsigned char> stream = cipher::keystreamStart(session, kShownBytes);
    writeLine(lesson::kKeystream);
    lesson::writeIndented({lesson::hexBytes(stream)});
    if (start.before.empty()) {
        writeLine(lesson::kDataBefore + lesson::kEmptyFile);
        return;
    }
    writeLine(lesson::kDataBefore + lesson::hexBytes(start.before));
    writeLine(lesson::kDataAfter + lesson::hexBytes(cipher::xorBytes(start.before, stream)));
}

}  // namespace

FileLessonStart startFileLesson(const std::string& input, bool deciphering) {
    FileLessonStart start;
    start.before = cipher::firstBytesOf(input, kShownBytes);
    if (deciphering) start.stored = cipher::readSessionKeyText(input);
    return start;
}

void explainFileEncryption(const rsa::PublicKey& key, const cipher::SessionKey& session,
                           const std::string& sessionKeyFile, const FileLessonStart& start,
                           const std::string& checkWord) {
    const cipher::WrapSteps steps = cipher::wrapSteps(key, session);
    writeLine(lesson::kFileEncryptTitle);
    writeLine(lesson::kModulusBits + std::to_string(steps.modulusBits) + lesson::kSessionKeyLength +
              std::to_string(steps.length) + lesson::kBytes);
    writeKeyBytes(steps.keyBytes);
    writeLine(lesson::kMarker + hexByte(steps.marker) + lesson::kMarkerAbove + std::to_string(steps.blockBits) +
              " Bit:");
    writeLine(lesson::kBlock + shortNumber(steps.block, 16) + " (hexadezimal)");
    writeLine(lesson::kWrapped + shortNumber(steps.wrapped));
    writeLine(lesson::kHexStored + shown(sessionKeyFile) + lesson::kColon + shortDigits(steps.hexText));
    writeCheckWordKey(session);
    writeLine(lesson::kCheckWordIs + checkWord);
    writeKeystream(session, start);
    writeLine(lesson::kEnd);
}

void explainFileDecryption(const rsa::PrivateKey& key, const cipher::SessionKey& session,
                           const std::string& sessionKeyFile, const FileLessonStart& start,
                           const std::string& checkWord) {
    writeLine(lesson::kFileDecryptTitle);
    writeLine(lesson::kReadWord + shown(sessionKeyFile) + lesson::kColon + shortDigits(shown(start.stored.wrapped)));
    if (!start.stored.wrapped.empty()) {
        try {
            const cipher::UnwrapSteps steps = cipher::unwrapSteps(key, start.stored.wrapped);
            writeLine(lesson::kAsNumber + shortNumber(steps.wrapped));
            if (!steps.belowModulus) {
                writeLine(lesson::kNotBelowModulus);
            } else {
                explainCrt(key, steps.wrapped, steps.crt);
                writeLine(lesson::kBlock + shortNumber(steps.crt.m, 16) + " (hexadezimal)");
                writeLine(lesson::kBlockBits + std::to_string(steps.blockBits) + lesson::kTopByte +
                          hexByte(steps.topByte) +
                          (steps.markerFits ? lesson::kMarkerFits
                                            : lesson::kMarkerWrong + hexByte(cipher::kSessionKeyMarker)));
                writeLine(lesson::kLengthFromBlock + std::to_string(steps.length) + lesson::kLengthExpected +
                          std::to_string(steps.expectedLength));
            }
        } catch (const std::invalid_argument&) {
            // The command has read this word already; a file changed since is
            // the command's concern, not the lesson's.
        }
    }
    writeKeyBytes(session.bytes());
    writeCheckWordKey(session);
    writeLine(lesson::kCheckWordStored + (start.stored.checkWord.empty() ? lesson::kCheckWordNone
                                                                           : start.stored.checkWord));
    writeLine(lesson::kCheckWordComputed + checkWord);
    if (!start.stored.checkWord.empty() && cipher::sameCheckWord(start.stored.checkWord, checkWord))
        writeLine(lesson::kCheckWordsMatch);
    writeKeystream(session, start);
    writeLine(lesson::kEnd);
}

}  // namespace rsademo::cli
