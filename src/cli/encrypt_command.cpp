#include <cstdio>

#include "cipher/file_cipher.h"
#include "cipher/session_key.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/messages.h"
#include "cli/texts.h"
#include "keyfile/key_files.h"

namespace rsademo::cli {

namespace {

bool hasSessionKeyFile(const std::string& dataFileName) {
    return cipher::fileSize(cipher::sessionKeyFileName(dataFileName)) != 0;
}

// Enciphers `input` into `output` and writes the session-key file beside the
// output. Both new files are complete on disk before either takes its name.
// In place, the session-key file comes first: a run stopped between the two
// renames leaves the plain file, never an enciphered one without its key.
// For a copy the data comes first, so an older copy keeps its key until the
// new one is there.
int encipher(const std::string& input, const std::string& output, bool inPlace, const rsa::PublicKey& key) {
    cipher::WrappedSessionKey session = cipher::makeSessionKey(key);

    storage::ReplacementFile keyFile;
    storage::IoResult result = cipher::writeSessionKeyFile(keyFile, output, session.hexText);
    if (!result.ok()) return refuse(result);

    storage::ReplacementFile data;
    result = data.open(output, storage::ModeChoice::keepOrDefault());
    if (result.ok()) {
        cipher::Arc4 arc4(session.key.data(), session.key.size());
        result = cipher::arc4CryptInto(input, data, arc4);
    }
    if (result.ok()) result = data.finish();
    if (!result.ok()) return refuse(result);

    storage::ReplacementFile& first = inPlace ? keyFile : data;
    storage::ReplacementFile& second = inPlace ? data : keyFile;
    result = first.install();
    if (!result.ok()) return refuse(result);
    result = second.install();
    if (!result.ok()) {
        if (inPlace) (void)std::remove(cipher::sessionKeyFileName(output).c_str());
        return refuse(result);
    }
    writeLine(texts::kDone);
    return 0;
}

}  // namespace

int runEncryptCommand(const Arguments& arguments) {
    const std::string keyName = arguments.optionText("--public", texts::kPublicKeyFilePrompt);
    if (cipher::fileSize(keyName) == 0) return refuse(texts::kPublicKeyUnavailable);
    rsa::PublicKey key(0, 0);
    try {
        key = keyfile::readPublicKey(keyName);
    } catch (const keyfile::KeyFileError& error) {
        return refuse(describe(error, keyName));
    }

    if (!arguments.hasOption("--input") || !arguments.hasOption("--output")) {
        runInteractiveEncryption(key);
        return 0;
    }
    // The interactive mode takes any key, to show what it does; a file gets
    // only a key that hides its session key.
    if (!key.hidesPlaintext()) return refuse(texts::kKeyFile + shown(keyName) + texts::kKeyHidesNothing);
    const std::string input = arguments.optionText("--input", texts::kPlaceholderPrompt);
    const std::string output = arguments.optionText("--output", texts::kPlaceholderPrompt);
    // Two spellings of one file (./a and a, a link and its target) are one
    // file: reading and truncating it at once would destroy it.
    const bool inPlace = input == output || storage::sameFile(input, output);

    if (hasSessionKeyFile(input))
        return refuse(texts::kAlreadyEncryptedBefore + shown(input) + texts::kAlreadyEncryptedAfter);
    if (inPlace && hasSessionKeyFile(output))
        return refuse(texts::kAlreadyEncryptedBefore + shown(output) + texts::kAlreadyEncryptedAfter);
    if (cipher::sessionKeyLength(mpz_sizeinbase(key.n().get_mpz_t(), 2)) < 1)
        return refuse(texts::kModulusTooShort);
    if (!cipher::isReadableFile(input)) return refuse(texts::kFile + shown(input) + texts::kInputMissing);

    return encipher(input, output, inPlace, key);
}

}  // namespace rsademo::cli
