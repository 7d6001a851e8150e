#include <iostream>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/file_steps.h"
#include "cli/messages.h"
#include "cli/progress_line.h"
#include "cli/texts.h"
#include "cipher/random_source.h"
#include "keyfile/key_files.h"
#include "rsa/key_generation.h"
#include "storage/file_checks.h"
#include "storage/folder_lock.h"
#include "storage/file_commit.h"

namespace rsademo::cli {


// The public-key file is complete before the private-key name is asked, as
// it always was. Both files are one pair, though: if the private half cannot
// be written (or the run ends before), the public-key file is put back as it
// was, or removed if it is new, so no public key is left without its private one.
int runKeyPairCommand(const Arguments& arguments) {
    const int bits = arguments.optionNumber("--size", texts::kKeyLengthPrompt, 32, 0);
    writeLine(texts::kKeyLengthEcho + std::to_string(bits));
    // Generation rounds the length down to a multiple of 16; what is refused
    // is a length still too long after that.
    if ((static_cast<unsigned>(bits) & ~15u) > rsa::kMaxKeyBits) {
        writeLine(texts::kKeyLengthTooLong);
        return 1;
    }
    const rsa::PrivateKey key = [bits] {
        ProgressLine progress;
        rsa::KeyGenerationObserver observer;
        observer.candidatesTested = [&progress](std::uint64_t tested, std::uint32_t length) {
            progress.update([=](double) { return keySearchProgressText(tested, length); });
        };
        observer.beforeOutput = [&progress] { progress.erase(); };
        rsa::KeyGenerationOptions options;
        options.observer = observer;
        return rsa::generateKeyPair(static_cast<std::uint32_t>(bits), cipher::randomBytes, options);
    }();

    storage::FolderLocks locks(consoleLockObserver());
    storage::FileCommit commit;
    const std::string publicName = arguments.optionText("--public", texts::kPublicKeyFilePrompt);
    writeLine(texts::kPublicKeyFileEcho + shown(publicName));
    storage::ReplacementFile publicFile;
    storage::IoResult result = locks.add({publicName});
    if (result.ok()) result = storage::checkReplaceable(publicName, storage::Target::keyFile);
    if (result.ok()) result = keyfile::writePublicKey(publicFile, publicName, key.publicKey());
    if (result.ok()) result = commit.install(publicFile);
    if (!result.ok()) return refuse(result);

    const std::string privateName = arguments.optionText("--private", texts::kPrivateKeyFilePrompt);
    writeLine(texts::kPrivateKeyFileEcho + shown(privateName));
    storage::ReplacementFile privateFile;
    // Known only now, so its folder is locked after the first one; the
    // bounded wait keeps two such runs from waiting for each other for ever.
    result = locks.add({privateName});
    if (result.ok()) result = storage::checkReplaceable(privateName, storage::Target::keyFile);
    if (result.ok()) result = keyfile::writePrivateKey(privateFile, privateName, key);
    if (result.ok()) result = commit.installLast(privateFile);
    if (!result.ok()) return refuse(result);
    writeLine(texts::kKeyPairDone);
    return 0;
}

}  // namespace rsademo::cli
