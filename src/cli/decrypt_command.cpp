#include <optional>

#include "cipher/file_cipher.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/lessons/explain.h"
#include "cli/file_steps.h"
#include "cli/lessons/lesson_texts.h"
#include "cli/messages.h"
#include "cli/road.h"
#include "cli/texts.h"
#include "cli/textbook_commands.h"
#include "cli/lessons/lesson_writer.h"
#include "cli/lessons/textbook_texts.h"
#include "keyfile/key_files.h"
#include "storage/folder_lock.h"
#include "storage/links.h"

namespace rsademo::cli {

int runDecryptCommand(const Arguments& arguments) {
    const std::string keyName = arguments.optionText("--private", texts::kPrivateKeyFilePrompt);
    const bool fileMode = arguments.hasOption("--input");
    const std::string input = fileMode ? arguments.optionText("--input", texts::kPlaceholderPrompt) : "";
    const std::optional<std::string> output =
        fileMode && arguments.hasOption("--output")
            ? std::optional<std::string>(arguments.optionText("--output", texts::kPlaceholderPrompt))
            : std::nullopt;
    const Road road = decryptionRoad(input, output);
    if (fileMode && arguments.hasOption("--text")) return refuse(textbook_texts::kTextOnlyInteractive);
    if (fileMode && !output && wantsExplanation(arguments)) return refuse(lesson::kExplainNeedsOutput);

    // Every file this run reads, replaces or removes, from the first check on.
    storage::FolderLocks locks(consoleLockObserver());
    if (fileMode) {
        if (int status = beginRoad(locks, road, keyName)) return status;
    } else if (storage::IoResult result = locks.add({}, {keyName}); !result.ok()) {
        return refuse(result);
    }

    // A planted link is named as such, not taken for a missing key.
    if (storage::IoResult result = storage::checkLinkRule(keyName); !result.ok()) return refuse(result);
    if (cipher::fileSize(keyName) == 0) return refuse(texts::kPrivateKeyUnavailable);
    rsa::PrivateKey key(0, 0, 0, 0, 0, 0);
    try {
        key = keyfile::readPrivateKey(keyName);
    } catch (const keyfile::KeyFileError& error) {
        return refuse(describe(error, keyName));
    }

    if (!fileMode) {
        locks.release();
        if (arguments.hasOption("--text"))
            runInteractiveTextDecryption(key, wantsExplanation(arguments), lesson::layoutFor(arguments));
        else
            runInteractiveDecryption(key, wantsExplanation(arguments));
        return 0;
    }
    RoadContext context;
    context.keyFile = keyName;
    context.privateKey = &key;
    return runRoadWithLesson(road, context, wantsExplanation(arguments));
}

}  // namespace rsademo::cli
