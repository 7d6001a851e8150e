#include "cli/road_checks.h"

#include "cipher/file_cipher.h"
#include "cipher/session_key.h"
#include "cli/console.h"
#include "cli/messages.h"
#include "cli/texts.h"
#include "storage/file_checks.h"
#include "storage/link_rule.h"

namespace rsademo::cli {

namespace {

bool hasSessionKeyFile(const std::string& dataFileName) {
    return cipher::fileSize(cipher::sessionKeyFileName(dataFileName)) != 0;
}

int refuseIfFailed(const storage::IoResult& result) { return result.ok() ? 0 : refuse(result); }

}  // namespace

int runCheck(const Check& check, const Road& road, const RoadContext& context) {
    switch (check.kind) {
        case Check::Kind::keyHidesPlaintext:
            // The interactive mode takes any key, to show what it does; a
            // file gets only a key that hides its session key.
            if (context.publicKey->hidesPlaintext()) return 0;
            return refuse(texts::kKeyFile + shown(context.keyFile) + texts::kKeyHidesNothing);
        case Check::Kind::modulusLongEnough:
            if (cipher::sessionKeyLength(mpz_sizeinbase(context.publicKey->n().get_mpz_t(), 2)) >= 1) return 0;
            return refuse(texts::kModulusTooShort);
        case Check::Kind::noSessionKeyFile:
            if (!hasSessionKeyFile(check.path)) return 0;
            return refuse(texts::kAlreadyEncryptedBefore + shown(check.path) + texts::kAlreadyEncryptedAfter);
        case Check::Kind::sessionKeyFilePresent:
            if (hasSessionKeyFile(check.path)) return 0;
            writeLine(shown(check.path) + texts::kSessionKeyFileMissing);
            return refuse(texts::kSessionKeyFileExplained);
        case Check::Kind::readableInput:
            if (cipher::isReadableFile(check.path)) return 0;
            return refuse(texts::kFile + shown(check.path) + texts::kInputMissing);
        case Check::Kind::replaceable:
            return refuseIfFailed(storage::checkReplaceable(check.path, check.replacement));
        case Check::Kind::linkRule:
            return refuseIfFailed(storage::checkLinkRule(check.path));
        case Check::Kind::removable:
            return refuseIfFailed(storage::checkRemovable(check.path));
    }
    (void)road;
    return 0;
}

}  // namespace rsademo::cli
