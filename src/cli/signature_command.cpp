#include <sys/stat.h>

#include <iostream>
#include <optional>
#include <stdexcept>

#include "cipher/file_cipher.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/file_steps.h"
#include "cli/lessons/explain.h"
#include "cli/lessons/lesson_writer.h"
#include "cli/lessons/textbook_lessons.h"
#include "cli/lessons/textbook_texts.h"
#include "cli/messages.h"
#include "cli/texts.h"
#include "cli/textbook_commands.h"
#include "keyfile/key_files.h"
#include "keyfile/parse_number.h"
#include "storage/file_checks.h"
#include "storage/file_commit.h"
#include "storage/folder_lock.h"
#include "storage/links.h"
#include "storage/small_file.h"
#include "textbook/signature.h"

namespace rsademo::cli {

namespace {

namespace tt = textbook_texts;

bool isStopWord(const std::string& word) { return word == "end" || word == "quit" || word == "exit"; }

// The next typed number below n; false at a stop word or the end of input.
// Words that are no such number are named and skipped.
bool readNumberBelow(const mpz_class& n, mpz_class& number) {
    std::string word;
    while (readWord(word)) {
        if (isStopWord(word)) return false;
        try {
            number = keyfile::parseNumber(word);
        } catch (const std::invalid_argument&) {
            writeLine(texts::kNotANumber + shown(word));
            continue;
        }
        if (number >= 0 && number < n) return true;
        writeLine(tt::kNumberTooLarge + shown(word));
    }
    return false;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

template <typename Key, typename Reader>
std::optional<Key> readKey(const std::string& name, const std::string& unavailable, Reader reader) {
    // A planted link is named as such, not taken for a missing key.
    if (storage::IoResult result = storage::checkLinkRule(name); !result.ok()) return refuse(result), std::nullopt;
    if (cipher::fileSize(name) == 0) return refuse(unavailable), std::nullopt;
    try {
        return reader(name);
    } catch (const keyfile::KeyFileError& error) {
        refuse(describe(error, name));
        return std::nullopt;
    }
}

void signTyped(const rsa::PrivateKey& key, bool explain, const lesson::Layout& layout) {
    writeLine(tt::kSignHeader);
    mpz_class m;
    while (readNumberBelow(key.publicKey().n(), m)) {
        std::cout << ' ' << textbook::sign(key, m) << std::endl;
        if (!explain) continue;
        lesson::Lesson steps;
        steps.heading(tt::kTextbookSignTitle);
        steps.paragraph(tt::kCrtSignNumber);
        lesson::addSigningSteps(steps, key, m, "m", textbook::traceSign(key, m));
        lesson::writeLesson(steps, layout);
    }
}

int verifyTyped(const rsa::PublicKey& key, bool explain, const lesson::Layout& layout) {
    writeLine(tt::kVerifyHeader);
    bool allValid = true;
    mpz_class m, s;
    while (readNumberBelow(key.n(), m)) {
        if (!readNumberBelow(key.n(), s)) {
            writeLine(tt::kSignatureMissing + m.get_str() + ".");
            return 1;
        }
        const bool valid = textbook::verify(key, m, s);
        allValid = allValid && valid;
        writeLine(valid ? tt::kSignatureValid : tt::kSignatureInvalid);
        if (!explain) continue;
        lesson::Lesson steps;
        steps.heading(tt::kTextbookVerifyTitle);
        lesson::addCheck(steps, key, m, "m", s);
        lesson::writeLesson(steps, layout);
    }
    return allValid ? 0 : 1;
}

}  // namespace

int runSignCommand(const Arguments& arguments) {
    const std::string keyName = arguments.optionText("--private", texts::kPrivateKeyFilePrompt);
    const bool fileMode = arguments.hasOption("--input");
    if (fileMode && !interruptionsHandled()) return refuse(texts::kNoThread);
    const std::string input = fileMode ? arguments.optionText("--input", texts::kPlaceholderPrompt) : "";
    const std::string signatureName = textbook::signatureFileName(input);

    // The signature file is replaced; the data and the key are only read.
    storage::FolderLocks locks(consoleLockObserver());
    const storage::IoResult locked =
        fileMode ? locks.add({signatureName}, {input, keyName}) : locks.add({}, {keyName});
    if (!locked.ok()) return refuse(locked);
    const std::optional<rsa::PrivateKey> key =
        readKey<rsa::PrivateKey>(keyName, texts::kPrivateKeyUnavailable, keyfile::readPrivateKey);
    if (!key) return 1;
    const lesson::Layout layout = lesson::layoutFor(arguments);
    if (!fileMode) {
        locks.release();
        signTyped(*key, wantsExplanation(arguments), layout);
        return 0;
    }

    if (!textbook::holdsHash(key->publicKey())) return refuse(tt::kKeyTooShortForHash);
    storage::IoResult result = storage::checkLinkRule(signatureName);
    if (result.ok()) result = storage::checkReplaceable(signatureName, storage::Target::keyFile);
    if (!result.ok()) return refuse(result);
    if (sameFile(signatureName, keyName) || sameFile(signatureName, input))
        return refuse(tt::kSignatureFile + shown(signatureName) + tt::kSignatureFileIsOfTheRun);

    const textbook::FileHash hash = textbook::hashFile(input);
    if (!hash.result.ok()) return refuse(hash.result);
    const mpz_class h = textbook::hashNumber(hash.digest);
    const mpz_class s = textbook::sign(*key, h);

    storage::ReplacementFile file;
    result = textbook::writeSignatureFile(file, input, s);
    storage::FileCommit commit;
    if (result.ok()) result = commit.installLast(file);
    if (!result.ok()) return refuse(result);
    locks.release();
    writeLine(tt::kSignatureWritten + shown(signatureName) + ".");
    if (wantsExplanation(arguments))
        lesson::writeLesson(lesson::fileSignatureLesson(*key, hash.digest, textbook::traceSign(*key, h)), layout);
    return 0;
}

int runVerifyCommand(const Arguments& arguments) {
    const std::string keyName = arguments.optionText("--public", texts::kPublicKeyFilePrompt);
    const bool fileMode = arguments.hasOption("--input");
    const std::string input = fileMode ? arguments.optionText("--input", texts::kPlaceholderPrompt) : "";
    const std::string signatureName = textbook::signatureFileName(input);

    storage::FolderLocks locks(consoleLockObserver());
    const storage::IoResult locked =
        fileMode ? locks.add({}, {input, signatureName, keyName}) : locks.add({}, {keyName});
    if (!locked.ok()) return refuse(locked);
    const std::optional<rsa::PublicKey> key =
        readKey<rsa::PublicKey>(keyName, texts::kPublicKeyUnavailable, keyfile::readPublicKey);
    if (!key) return 1;
    const lesson::Layout layout = lesson::layoutFor(arguments);
    if (!fileMode) {
        locks.release();
        return verifyTyped(*key, wantsExplanation(arguments), layout);
    }

    if (!textbook::holdsHash(*key)) return refuse(tt::kKeyTooShortForHash);
    std::string content;
    if (storage::readSmallFile(signatureName, content) != storage::SmallFileRead::ok)
        return refuse(tt::kSignatureFile + shown(signatureName) + tt::kSignatureFileMissing);
    const std::optional<mpz_class> s = textbook::parseSignatureText(content);
    if (!s) return refuse(tt::kSignatureFile + shown(signatureName) + tt::kSignatureFileNotHex);
    const textbook::FileHash hash = textbook::hashFile(input);
    if (!hash.result.ok()) return refuse(hash.result);
    locks.release();

    const bool valid = textbook::verify(*key, textbook::hashNumber(hash.digest), *s);
    writeLine(valid ? tt::kSignatureValid : tt::kSignatureInvalid);
    if (wantsExplanation(arguments)) lesson::writeLesson(lesson::fileCheckLesson(*key, hash.digest, *s), layout);
    return valid ? 0 : 1;
}

}  // namespace rsademo::cli
