#include <iostream>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/key_source.h"
#include "cli/messages.h"
#include "cli/texts.h"
#include "keyfile/key_files.h"
#include "storage/file_checks.h"
#include "storage/folder_lock.h"
#include "storage/two_file_commit.h"

namespace rsademo::cli {


// The public-key file is complete before the private-key name is asked, as
// it always was. Both files are one pair, though: if the private half cannot
// be written (or the run ends before), the public-key file is put back as it
// was, or removed if it is new, so no public key is left without its private one.
int runKeyPairCommand(const Arguments& arguments) {
    const std::optional<rsa::PrivateKey> made = keyForNewPair(arguments);
    if (!made) return 1;
    const rsa::PrivateKey& key = *made;

    storage::FolderLocks locks;
    storage::FileCommit commit;
    const std::string publicName = arguments.optionText("--public", texts::kPublicKeyFilePrompt);
    writeLine(texts::kPublicKeyFileEcho + shown(publicName));
    storage::ReplacementFile publicFile;
    storage::IoResult result = locks.add({publicName});
    if (result.ok()) result = storage::checkReplaceable(publicName, storage::Replacement::copy);
    if (result.ok()) result = keyfile::writePublicKey(publicFile, publicName, key.publicKey());
    if (result.ok()) result = commit.install(publicFile);
    if (!result.ok()) return refuse(result);

    const std::string privateName = arguments.optionText("--private", texts::kPrivateKeyFilePrompt);
    writeLine(texts::kPrivateKeyFileEcho + shown(privateName));
    storage::ReplacementFile privateFile;
    // Known only now, so its folder is locked after the first one; the
    // bounded wait keeps two such runs from waiting for each other for ever.
    result = locks.add({privateName});
    if (result.ok()) result = storage::checkReplaceable(privateName, storage::Replacement::copy);
    if (result.ok()) result = keyfile::writePrivateKey(privateFile, privateName, key);
    if (result.ok()) result = commit.installLast(privateFile);
    if (!result.ok()) return refuse(result);
    writeLine(texts::kKeyPairDone);
    return 0;
}

}  // namespace rsademo::cli
