#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "cipher/file_cipher.h"
#include "cipher/session_key.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/messages.h"
#include "cli/texts.h"
#include "keyfile/key_files.h"
#include "storage/link_rule.h"

namespace rsademo::cli {

namespace {

// The session-key file goes only once the deciphered content has replaced
// the enciphered one; until then it is the only way back to the data.
int decipherInPlace(const std::string& input, const std::string& output, const cipher::SessionKey& key) {
    const std::string keyFileName = cipher::sessionKeyFileName(input);
    if (storage::IoResult planted = storage::checkLinkRule(keyFileName); !planted.ok()) return refuse(planted);
    storage::IoResult result = cipher::arc4CryptFileInPlace(output, key.data(), key.size());
    if (!result.ok()) return refuse(result);
    if (std::remove(keyFileName.c_str()) != 0)
        return refuse(storage::IoResult::fail(storage::IoResult::Failure::removeFile, keyFileName));
    writeLine(texts::kDone);
    return 0;
}

int decipherToStandardOutput(const std::string& input, const cipher::SessionKey& key) {
    storage::IoResult result = cipher::arc4CryptFileToStream(input, std::cout, key.data(), key.size());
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
    if (cipher::fileSize(keyName) == 0) return refuse(texts::kPrivateKeyUnavailable);
    rsa::PrivateKey key(0, 0, 0, 0, 0, 0);
    try {
        key = keyfile::readPrivateKey(keyName);
    } catch (const keyfile::KeyFileError& error) {
        return refuse(describe(error, keyName));
    }

    if (!arguments.hasOption("--input")) {
        runInteractiveDecryption(key);
        return 0;
    }
    const std::string input = arguments.optionText("--input", texts::kPlaceholderPrompt);
    const std::string keyFileName = cipher::sessionKeyFileName(input);
    if (cipher::fileSize(keyFileName) == 0) {
        writeLine(shown(input) + texts::kSessionKeyFileMissing);
        return refuse(texts::kSessionKeyFileExplained);
    }

    cipher::SessionKey sessionKey;
    try {
        sessionKey = cipher::recoverSessionKey(key, input);
    } catch (const std::invalid_argument&) {
        return refuse(texts::kFile + shown(keyFileName) + texts::kNotHex);
    }
    if (sessionKey.empty()) return refuse(texts::kInvalidSessionKey);

    if (!cipher::isReadableFile(input)) return refuse(texts::kFile + shown(input) + texts::kInputMissing);
    if (!arguments.hasOption("--output")) return decipherToStandardOutput(input, sessionKey);

    const std::string output = arguments.optionText("--output", texts::kPlaceholderPrompt);
    if (input == output || storage::sameFile(input, output)) return decipherInPlace(input, output, sessionKey);

    storage::IoResult result = cipher::arc4CryptFile(input, output, sessionKey.data(), sessionKey.size());
    if (!result.ok()) return refuse(result);
    writeLine(texts::kDone);
    return 0;
}

}  // namespace rsademo::cli
