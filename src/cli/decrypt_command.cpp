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
#include "keyfile/key_files.h"
#include "storage/folder_lock.h"
#include "storage/links.h"
#include "cli/weak_key_warnings.h"
#include "cipher/session_key.h"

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
        runInteractiveDecryption(key, wantsExplanation(arguments));
        return 0;
    }
    // Not where the plaintext goes to standard output, which is data then;
    // a key the road refuses is named by that refusal alone.
    const rsa::PublicKey& half = key.publicKey();
    if (output && half.hidesPlaintext() && cipher::sessionKeyLength(mpz_sizeinbase(half.n().get_mpz_t(), 2)) >= 1)
        warnOfWeakKey(key);
    RoadContext context;
    context.keyFile = keyName;
    context.privateKey = &key;
    return runRoadWithLesson(road, context, wantsExplanation(arguments));
}

}  // namespace rsademo::cli
