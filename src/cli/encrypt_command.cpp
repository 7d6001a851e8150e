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
#include "storage/paths.h"
#include "storage/file_commit.h"

namespace rsademo::cli {

namespace {

bool hasSessionKeyFile(const std::string& dataFileName) {
    return cipher::fileSize(cipher::sessionKeyFileName(dataFileName)) != 0;
}

// Enciphers `input` into `output` and writes the session-key file beside the
// output, with the check word of what was enciphered. Both new files are
// complete on disk before either takes its name, and they take them both or
// neither. In place, the session-key file comes first: a run killed between
// the two renames leaves the plain file beside a key whose check word does
// not fit it, which the next decryption refuses. For a copy the data comes
// first, so that an older copy keeps its key until the new one is there.
int encipher(const std::string& input, const std::string& output, bool inPlace, const rsa::PublicKey& key) {
    cipher::WrappedSessionKey session = cipher::makeSessionKey(key);

    storage::ReplacementFile data;
    std::string checkWord;
    storage::IoResult result =
        cipherPass(input, output, inPlace ? storage::Target::dataInPlace : storage::Target::dataCopy,
                   storage::ModeChoice::keepOrDefault(), session.key, false, data, checkWord);
    if (!result.ok()) return refuse(result);

    storage::ReplacementFile keyFile;
    // The key to a secret is never more open than the secret.
    result = cipher::writeSessionKeyFile(keyFile, output, session.hexText, checkWord,
                                         storage::ModeChoice::keepOrDefault().narrowedTo(storage::permissionBitsOf(input)));
    if (!result.ok()) return refuse(result);

    storage::FileCommit commit;
    result = commit.install(inPlace ? keyFile : data);
    if (result.ok()) result = commit.installLast(inPlace ? data : keyFile);
    if (!result.ok()) return refuse(result);
    writeLine(texts::kDone);
    return 0;
}

}  // namespace

int runEncryptCommand(const Arguments& arguments) {
    const std::string keyName = arguments.optionText("--public", texts::kPublicKeyFilePrompt);
    const bool fileMode = arguments.hasOption("--input") && arguments.hasOption("--output");
    const std::string input = fileMode ? arguments.optionText("--input", texts::kPlaceholderPrompt) : "";
    const std::string output = fileMode ? arguments.optionText("--output", texts::kPlaceholderPrompt) : "";

    // Every file this run reads or replaces, from the first check on.
    // Replaced: the output and its session-key file (the input, in place);
    // only read: the key and the input.
    storage::FolderLocks locks(consoleLockObserver());
    storage::IoResult result =
        fileMode ? locks.add({output, cipher::sessionKeyFileName(output)}, {keyName, input, cipher::sessionKeyFileName(input)})
                 : locks.add({}, {keyName});
    if (!result.ok()) return refuse(result);

    if (!(result = storage::checkLinkRule(keyName)).ok()) return refuse(result);
    if (cipher::fileSize(keyName) == 0) return refuse(texts::kPublicKeyUnavailable);
    rsa::PublicKey key(0, 0);
    try {
        key = keyfile::readPublicKey(keyName);
    } catch (const keyfile::KeyFileError& error) {
        return refuse(describe(error, keyName));
    }

    if (!fileMode) {
        locks.release();
        runInteractiveEncryption(key);
        return 0;
    }
    // The interactive mode takes any key, to show what it does; a file gets
    // only a key that hides its session key.
    if (!key.hidesPlaintext()) return refuse(texts::kKeyFile + shown(keyName) + texts::kKeyHidesNothing);
    // Two spellings of one file (./a and a, a link and its target) are one
    // file: reading and truncating it at once would destroy it.
    const bool inPlace = input == output || storage::sameFile(input, output);

    if (hasSessionKeyFile(input))
        return refuse(texts::kAlreadyEncryptedBefore + shown(input) + texts::kAlreadyEncryptedAfter);
    if (inPlace && hasSessionKeyFile(output))
        return refuse(texts::kAlreadyEncryptedBefore + shown(output) + texts::kAlreadyEncryptedAfter);
    if (cipher::sessionKeyLength(mpz_sizeinbase(key.n().get_mpz_t(), 2)) < 1)
        return refuse(texts::kModulusTooShort);
    if (!(result = storage::checkLinkRule(input)).ok()) return refuse(result);
    if (!cipher::isReadableFile(input)) return refuse(texts::kFile + shown(input) + texts::kInputMissing);
    const storage::Target data = inPlace ? storage::Target::dataInPlace : storage::Target::dataCopy;
    if (!(result = storage::checkReplaceable(output, data)).ok()) return refuse(result);
    if (!(result = storage::checkReplaceable(cipher::sessionKeyFileName(output), storage::Target::keyFile)).ok())
        return refuse(result);

    return encipher(input, output, inPlace, key);
}

}  // namespace rsademo::cli
