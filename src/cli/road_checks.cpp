#include "cli/road_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <vector>

#include "cipher/file_cipher.h"
#include "cipher/session_key.h"
#include "cli/console.h"
#include "cli/messages.h"
#include "cli/texts.h"
#include "keyfile/key_files.h"
#include "storage/file_checks.h"
#include "storage/links.h"
#include "storage/paths.h"

namespace rsademo::cli {

namespace {

bool hasSessionKeyFile(const std::string& dataFileName) {
    return cipher::fileSize(cipher::sessionKeyFileName(dataFileName)) != 0;
}

int refuseIfFailed(const storage::IoResult& result) { return result.ok() ? 0 : refuse(result); }

// The file of the road (or its key file) that standard output is, if any;
// empty when none.
std::string fileOnStandardOutput(const Road& road, const std::string& keyFile) {
    struct stat out;
    if (::fstat(1, &out) != 0 || !S_ISREG(out.st_mode)) return {};
    std::vector<std::string> paths{keyFile};
    for (const LockedPath& locked : road.locks) paths.push_back(locked.path);
    for (const std::string& path : paths) {
        struct stat st;
        if (!path.empty() && ::stat(path.c_str(), &st) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino)
            return path;
    }
    return {};
}

// True when the file holds a private key whose modulus is the public key's.
bool isPrivateKeyOf(const std::string& path, const rsa::PublicKey& publicKey) {
    try {
        return keyfile::readPrivateKey(path).publicKey().n() == publicKey.n();
    } catch (const keyfile::KeyFileError&) {
        return false;
    }
}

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
            // A planted link is named as such, not taken for a missing file.
            if (int status = refuseIfFailed(storage::checkLinkRule(cipher::sessionKeyFileName(check.path))))
                return status;
            if (hasSessionKeyFile(check.path)) return 0;
            writeLine(shown(check.path) + texts::kSessionKeyFileMissing);
            return refuse(texts::kSessionKeyFileExplained);
        case Check::Kind::readableInput:
            if (int status = refuseIfFailed(storage::checkLinkRule(check.path))) return status;
            if (cipher::isReadableFile(check.path)) return 0;
            return refuse(texts::kFile + shown(check.path) + texts::kInputMissing);
        case Check::Kind::replaceable:
            return refuseIfFailed(storage::checkReplaceable(check.path, check.target));
        case Check::Kind::linkRule:
            return refuseIfFailed(storage::checkLinkRule(check.path));
        case Check::Kind::removable:
            return refuseIfFailed(storage::checkRemovable(check.path));
        case Check::Kind::notTheOwnPrivateKey:
            if (!isPrivateKeyOf(check.path, *context.publicKey)) return 0;
            return refuse(texts::kFile + shown(check.path) + texts::kOwnPrivateKey);
        case Check::Kind::notAKeyOfTheRun:
            // The key of this very run, or the only way back to what was
            // enciphered for it: replaced by data, it is gone for good.
            if (storage::sameFile(check.path, context.keyFile))
                return refuse(texts::kFile + shown(check.path) + texts::kOutputIsTheRunsKey);
            if (context.publicKey && isPrivateKeyOf(check.path, *context.publicKey))
                return refuse(texts::kFile + shown(check.path) + texts::kOutputIsOwnPrivateKey);
            return 0;
        case Check::Kind::standardOutputElsewhere: {
            const std::string file = fileOnStandardOutput(road, context.keyFile);
            if (file.empty()) return 0;
            // Not on standard output, of all places: the message would be
            // written into the very file it protects. Standard error carries
            // it only where a person reads it, as it does the progress line;
            // a script has the status.
            if (::isatty(2) == 1)
                std::cerr << texts::kStandardOutputIsFileBefore << shown(file) << texts::kStandardOutputIsFileAfter
                          << std::endl;
            return 1;
        }
    }
    return 0;
}

}  // namespace rsademo::cli
