#include "cli/commands.h"
#include "cli/console.h"
#include "cli/lessons/explain.h"
#include "cli/file_steps.h"
#include "cli/messages.h"
#include "cli/road.h"
#include "cli/texts.h"
#include "cli/textbook_commands.h"
#include "cli/lessons/lesson_writer.h"
#include "cli/lessons/textbook_texts.h"
#include "cipher/file_cipher.h"
#include "keyfile/key_files.h"
#include "storage/folder_lock.h"
#include "storage/links.h"

namespace rsademo::cli {

int runEncryptCommand(const Arguments& arguments) {
    const std::string keyName = arguments.optionText("--public", texts::kPublicKeyFilePrompt);
    const bool fileMode = arguments.hasOption("--input") && arguments.hasOption("--output");
    const std::string input = fileMode ? arguments.optionText("--input", texts::kPlaceholderPrompt) : "";
    const std::string output = fileMode ? arguments.optionText("--output", texts::kPlaceholderPrompt) : "";
    const Road road = encryptionRoad(input, output);
    if (fileMode && arguments.hasOption("--text")) return refuse(textbook_texts::kTextOnlyInteractive);

    // Every file this run reads or replaces, from the first check on.
    storage::FolderLocks locks(consoleLockObserver());
    if (fileMode) {
        if (int status = beginRoad(locks, road, keyName)) return status;
    } else if (storage::IoResult result = locks.add({}, {keyName}); !result.ok()) {
        return refuse(result);
    }

    // A planted link is named as such, not taken for a missing key.
    if (storage::IoResult result = storage::checkLinkRule(keyName); !result.ok()) return refuse(result);
    if (cipher::fileSize(keyName) == 0) return refuse(texts::kPublicKeyUnavailable);
    rsa::PublicKey key(0, 0);
    try {
        key = keyfile::readPublicKey(keyName);
    } catch (const keyfile::KeyFileError& error) {
        return refuse(describe(error, keyName));
    }

    if (!fileMode) {
        locks.release();
        if (arguments.hasOption("--text"))
            runInteractiveTextEncryption(key, wantsExplanation(arguments), lesson::layoutFor(arguments));
        else
            runInteractiveEncryption(key, wantsExplanation(arguments));
        return 0;
    }
    RoadContext context;
    context.keyFile = keyName;
    context.publicKey = &key;
    return runRoadWithLesson(road, context, wantsExplanation(arguments));
}

}  // namespace rsademo::cli
