#include <iostream>
#include <stdexcept>

#include "cipher/check_word.h"
#include "cipher/file_cipher.h"
#include "cipher/session_key.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/file_steps.h"
#include "cli/messages.h"
#include "cli/texts.h"
#include "keyfile/key_files.h"
#include "storage/file_checks.h"
#include "storage/folder_lock.h"
#include "storage/file_commit.h"
#include "storage/links.h"
#include "storage/paths.h"
#include "storage/small_file.h"

namespace rsademo::cli {

namespace {

// A session-key file without a check word (an older one) is taken on trust.
bool fits(const cipher::RecoveredSessionKey& session, const std::string& checkWord) {
    return session.checkWord.empty() || cipher::sameCheckWord(session.checkWord, checkWord);
}

// The session-key file goes only once the deciphered content has replaced
// the enciphered one; until then it is the only way back to the data. That
// it can be removed is known before anything is deciphered, and if the
// removal fails after all, the enciphered content is put back.
int decipherInPlace(const std::string& input, const std::string& output, const cipher::RecoveredSessionKey& session) {
    const std::string keyFileName = cipher::sessionKeyFileName(input);
    storage::IoResult result = storage::checkLinkRule(keyFileName);
    if (result.ok()) result = storage::checkReplaceable(output, storage::Target::dataInPlace);
    if (result.ok()) result = storage::checkRemovable(keyFileName);
    if (!result.ok()) return refuse(result);

    storage::ReplacementFile data;
    std::string checkWord;
    result = cipherPass(input, output, storage::Target::dataInPlace, storage::ModeChoice::keepOrDefault(), session.key,
                        true, data, checkWord);
    if (!result.ok()) return refuse(result);
    if (!fits(session, checkWord)) return refuseCheckWord(input);

    storage::FileCommit commit;
    result = commit.install(data);
    if (result.ok()) result = commit.removeLast(keyFileName);
    if (!result.ok()) return refuse(result);
    writeLine(texts::kDone);
    return 0;
}

// A new copy gets the permission bits of the enciphered file, and a copy
// that replaces a file is never more open than the enciphered one.
int decipherIntoCopy(const std::string& input, const std::string& output, const cipher::RecoveredSessionKey& session) {
    storage::IoResult result = storage::checkReplaceable(output, storage::Target::dataCopy);
    if (!result.ok()) return refuse(result);

    storage::ReplacementFile data;
    std::string checkWord;
    const mode_t sourceBits = storage::permissionBitsOf(input);
    result = cipherPass(input, output, storage::Target::dataCopy,
                        storage::ModeChoice::keepOr(sourceBits).narrowedTo(sourceBits), session.key, true, data,
                        checkWord);
    if (!result.ok()) return refuse(result);
    if (!fits(session, checkWord)) return refuseCheckWord(input);

    storage::FileCommit commit;
    result = commit.installLast(data);
    if (!result.ok()) return refuse(result);
    writeLine(texts::kDone);
    return 0;
}

// Standard output cannot be taken back: the check word is verified in a
// pass of its own before the first byte goes out.
int decipherToStandardOutput(const std::string& input, const cipher::RecoveredSessionKey& session) {
    storage::IoResult result;
    if (!session.checkWord.empty()) {
        std::string checkWord;
        result = checkWordOf(input, session.key, checkWord);
        if (!result.ok()) return refuse(result);
        if (!fits(session, checkWord)) return refuseCheckWord(input);
    }

    result = decipherToStandardOutputPass(input, session.key);
    if (result.ok()) {
        std::cout << '\n' << std::flush;
        if (!std::cout) result = storage::IoResult::fail(storage::IoResult::Failure::writeOutput, "");
    }
    if (!result.ok()) {
        std::cout.clear();
        std::cout << '\n';
        return refuse(result);
    }
    return 0;
}

}  // namespace

int runDecryptCommand(const Arguments& arguments) {
    const std::string keyName = arguments.optionText("--private", texts::kPrivateKeyFilePrompt);
    const bool fileMode = arguments.hasOption("--input");
    const bool toFile = fileMode && arguments.hasOption("--output");
    const std::string input = fileMode ? arguments.optionText("--input", texts::kPlaceholderPrompt) : "";
    const std::string output = toFile ? arguments.optionText("--output", texts::kPlaceholderPrompt) : "";
    const std::string keyFileName = cipher::sessionKeyFileName(input);

    // Every file this run reads, replaces or removes, from the first check on.
    // In place the input is replaced and its session-key file removed; a
    // copy replaces only the output; standard output replaces nothing.
    const bool inPlace = toFile && (input == output || storage::sameFile(input, output));
    storage::FolderLocks locks(consoleLockObserver());
    storage::IoResult result = !fileMode ? locks.add({}, {keyName})
                               : inPlace ? locks.add({input, keyFileName, output}, {keyName})
                               : toFile  ? locks.add({output}, {keyName, input, keyFileName})
                                         : locks.add({}, {keyName, input, keyFileName});
    if (!result.ok()) return refuse(result);

    if (!(result = storage::checkLinkRule(keyName)).ok()) return refuse(result);
    if (cipher::fileSize(keyName) == 0) return refuse(texts::kPrivateKeyUnavailable);
    rsa::PrivateKey key(0, 0, 0, 0, 0, 0);
    try {
        key = keyfile::readPrivateKey(keyName);
    } catch (const keyfile::KeyFileError& error) {
        return refuse(describe(error, keyName));
    }

    if (!fileMode) {
        locks.release();
        runInteractiveDecryption(key);
        return 0;
    }
    if (!(result = storage::checkLinkRule(keyFileName)).ok()) return refuse(result);
    if (cipher::fileSize(keyFileName) == 0) {
        writeLine(shown(input) + texts::kSessionKeyFileMissing);
        return refuse(texts::kSessionKeyFileExplained);
    }

    // A file that cannot be read is no file without a hexadecimal number.
    {
        std::string content;
        int error = 0;
        if (storage::readSmallFile(keyFileName, content, storage::kSmallFileCap, &error) ==
            storage::SmallFileRead::readFailed)
            return refuse(storage::IoResult::fail(storage::IoResult::Failure::readInput, keyFileName, error));
    }
    cipher::RecoveredSessionKey session;
    try {
        session = cipher::readSessionKey(key, input);
    } catch (const std::invalid_argument&) {
        return refuse(texts::kFile + shown(keyFileName) + texts::kNotHex);
    }
    if (session.key.empty()) return refuse(texts::kInvalidSessionKey);

    if (!(result = storage::checkLinkRule(input)).ok()) return refuse(result);
    if (!cipher::isReadableFile(input)) return refuse(texts::kFile + shown(input) + texts::kInputMissing);
    if (!toFile) return decipherToStandardOutput(input, session);
    if (inPlace) return decipherInPlace(input, output, session);
    return decipherIntoCopy(input, output, session);
}

}  // namespace rsademo::cli
