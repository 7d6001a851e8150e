#include <iostream>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/key_file_question.h"
#include "cli/messages.h"
#include "cli/progress_line.h"
#include "cli/texts.h"
#include "cipher/random_source.h"
#include "keyfile/key_files.h"
#include "rsa/key_generation.h"
#include "storage/file_checks.h"
#include "storage/folder_lock.h"
#include "storage/two_file_commit.h"

namespace rsademo::cli {

namespace {

// Locks the folders of key files whose names are known, checks that they
// may be replaced, and asks before one that holds something is replaced.
int prepareKeyFiles(storage::FolderLocks& locks, const std::vector<std::string>& names) {
    if (names.empty()) return 0;
    storage::IoResult result = locks.add(names);
    for (const std::string& name : names)
        if (result.ok()) result = storage::checkReplaceable(name, storage::Replacement::copy);
    if (!result.ok()) return refuse(result);
    if (!mayReplaceKeyFiles(names)) return refuse(texts::kNothingChanged);
    return 0;
}

rsa::PrivateKey generate(int bits) {
    ProgressLine progress;
    rsa::KeyGenerationObserver observer;
    observer.candidatesTested = [&progress](std::uint64_t tested, std::uint32_t length) {
        progress.update([=](double) { return keySearchProgressText(tested, length); });
    };
    observer.beforeOutput = [&progress] { progress.erase(); };
    rsa::KeyGenerationOptions options;
    options.observer = observer;
    return rsa::generateKeyPair(static_cast<std::uint32_t>(bits), cipher::randomBytes, options);
}

}  // namespace

// The two key files are one pair: the public-key file is written and on the
// disk before the private-key name is asked, as it always was, but both take
// their names only once the private key is complete too, so a run that ends
// before (killed at the prompt, a private key that cannot be written) leaves
// the old pair as it was, never a new public key beside an old private one.
// Names given as options are locked, checked and asked about before the
// minutes of generation, so that a refusal does not come after them.
int runKeyPairCommand(const Arguments& arguments) {
    if (!interruptionsHandled()) return refuse(texts::kNoThread);
    const int bits = arguments.optionNumber("--size", texts::kKeyLengthPrompt, 32, 0);
    writeLine(texts::kKeyLengthEcho + std::to_string(bits));
    // Generation rounds the length down to a multiple of 16; what is refused
    // is a length still too long after that.
    if ((static_cast<unsigned>(bits) & ~15u) > rsa::kMaxKeyBits) {
        writeLine(texts::kKeyLengthTooLong);
        return 1;
    }

    storage::FolderLocks locks;
    const bool publicGiven = arguments.hasValue("--public");
    const bool privateGiven = arguments.hasValue("--private");
    std::vector<std::string> given;
    if (publicGiven) given.push_back(arguments.optionText("--public", texts::kPublicKeyFilePrompt));
    if (privateGiven) given.push_back(arguments.optionText("--private", texts::kPrivateKeyFilePrompt));
    if (int status = prepareKeyFiles(locks, given)) return status;

    const rsa::PrivateKey key = generate(bits);

    const std::string publicName = arguments.optionText("--public", texts::kPublicKeyFilePrompt);
    writeLine(texts::kPublicKeyFileEcho + shown(publicName));
    if (!publicGiven)
        if (int status = prepareKeyFiles(locks, {publicName})) return status;
    storage::ReplacementFile publicFile;
    storage::IoResult result = keyfile::writePublicKey(publicFile, publicName, key.publicKey());
    if (!result.ok()) return refuse(result);

    const std::string privateName = arguments.optionText("--private", texts::kPrivateKeyFilePrompt);
    writeLine(texts::kPrivateKeyFileEcho + shown(privateName));
    // Known only now, so its folder is locked after the first one; the
    // bounded wait keeps two such runs from waiting for each other for ever.
    if (!privateGiven && privateName != publicName)
        if (int status = prepareKeyFiles(locks, {privateName})) return status;
    storage::ReplacementFile privateFile;
    result = keyfile::writePrivateKey(privateFile, privateName, key);

    storage::FileCommit commit;
    if (result.ok()) result = commit.install(publicFile);
    if (result.ok()) result = commit.installLast(privateFile);
    if (!result.ok()) return refuse(result);
    writeLine(texts::kKeyPairDone);
    return 0;
}

}  // namespace rsademo::cli
