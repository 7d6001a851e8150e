#include "roads/road_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "storage/file_identity.h"
#include "cipher/session_key.h"
#include "keyfile/key_files.h"
#include "storage/file_checks.h"
#include "storage/links.h"
#include "storage/paths.h"

namespace rsademo::roads {

namespace {

bool hasSessionKeyFile(const std::string& dataFileName) {
    return storage::fileSize(cipher::sessionKeyFileName(dataFileName)) != 0;
}

Outcome failedIf(const storage::IoResult& result) { return result.ok() ? Outcome::done() : Outcome::failed(result); }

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

// True for a regular file of no bytes that this user may read.
bool isEmptyRegularFile(const std::string& path) {
    return storage::isReadableFile(path) && storage::fileSize(path) == 0;
}

// True when `path` leads (through /dev/stdout, /dev/fd/0, /proc/self/fd/1,
// ...) to this run's standard input or output itself: a pipe, or a file
// that the name would have replaced with the session-key file put into
// /dev. A device is one for every process that opens it (/dev/null as
// standard input, a terminal) and stays a device as any output does.
bool isStandardStream(const std::string& path) {
    struct stat named;
    if (path.empty() || ::stat(path.c_str(), &named) != 0) return false;
    if (S_ISCHR(named.st_mode) || S_ISBLK(named.st_mode)) return false;
    for (int fd : {0, 1}) {
        struct stat stream;
        if (::fstat(fd, &stream) == 0 && stream.st_dev == named.st_dev && stream.st_ino == named.st_ino) return true;
    }
    return false;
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

Outcome runCheck(const Check& check, const Road& road, const RoadContext& context) {
    switch (check.kind) {
        case Check::Kind::keyHidesPlaintext:
            // The interactive mode takes any key, to show what it does; a
            // file gets only a key that hides its session key. A key that
            // hides nothing at all (e = 1 the extreme case of the root) keeps
            // a message of its own.
            if (!context.publicKey->hidesPlaintext())
                return Outcome::refused(Refusal::keyHidesNothing, context.keyFile);
            if (cipher::sessionKeyFallsToRoot(*context.publicKey))
                return Outcome::refused(Refusal::exponentTooSmall, context.keyFile);
            return Outcome::done();
        case Check::Kind::modulusLongEnough:
            if (cipher::sessionKeyLength(mpz_sizeinbase(context.publicKey->n().get_mpz_t(), 2)) >= 1)
                return Outcome::done();
            return Outcome::refused(Refusal::modulusTooShort);
        case Check::Kind::noSessionKeyFile:
            if (!hasSessionKeyFile(check.path)) return Outcome::done();
            return Outcome::refused(Refusal::alreadyEncrypted, check.path);
        case Check::Kind::sessionKeyFilePresent: {
            // A planted link is named as such, not taken for a missing file.
            Outcome linked = failedIf(storage::checkLinkRule(cipher::sessionKeyFileName(check.path)));
            if (!linked.ok()) return linked;
            if (hasSessionKeyFile(check.path)) return Outcome::done();
            // An empty file is there, but holds nothing to unwrap.
            if (isEmptyRegularFile(cipher::sessionKeyFileName(check.path)))
                return Outcome::refused(Refusal::sessionKeyFileEmpty, cipher::sessionKeyFileName(check.path));
            return Outcome::refused(Refusal::sessionKeyFileMissing, check.path);
        }
        case Check::Kind::readableInput: {
            Outcome linked = failedIf(storage::checkLinkRule(check.path));
            if (!linked.ok()) return linked;
            if (storage::isReadableFile(check.path)) return Outcome::done();
            return Outcome::refused(Refusal::inputMissing, check.path);
        }
        case Check::Kind::replaceable: return failedIf(storage::checkReplaceable(check.path, check.target));
        case Check::Kind::linkRule: return failedIf(storage::checkLinkRule(check.path));
        case Check::Kind::removable: return failedIf(storage::checkRemovable(check.path));
        case Check::Kind::notTheOwnPrivateKey:
            if (!isPrivateKeyOf(check.path, *context.publicKey)) return Outcome::done();
            return Outcome::refused(Refusal::ownPrivateKey, check.path);
        case Check::Kind::notAKeyOfTheRun:
            // The key of this very run, or the only way back to what was
            // enciphered for it: replaced by data, it is gone for good.
            if (storage::sameFile(check.path, context.keyFile))
                return Outcome::refused(Refusal::outputIsTheRunsKey, check.path);
            if (context.publicKey && isPrivateKeyOf(check.path, *context.publicKey))
                return Outcome::refused(Refusal::outputIsOwnPrivateKey, check.path);
            return Outcome::done();
        case Check::Kind::noStandardStream:
            if (isStandardStream(check.path)) return Outcome::refused(Refusal::outputIsAStream, check.path);
            return Outcome::done();
        case Check::Kind::notADevice: {
            struct stat st;
            // Its session-key file would go into /dev, or beside a terminal.
            if (::stat(check.path.c_str(), &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)))
                return Outcome::done();
            return Outcome::refused(Refusal::cipherTextIntoDevice, check.path);
        }
        case Check::Kind::standardOutputElsewhere: {
            // Not on standard output, of all places: the message would be
            // written into the very file it protects.
            const std::string file = fileOnStandardOutput(road, context.keyFile);
            if (file.empty()) return Outcome::done();
            return Outcome::refused(Refusal::standardOutputIsFile, file);
        }
    }
    return Outcome::done();
}

}  // namespace rsademo::roads
