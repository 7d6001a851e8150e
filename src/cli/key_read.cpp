#include "cli/key_read.h"

#include "cli/messages.h"
#include "cli/texts.h"
#include "keyfile/key_files.h"
#include "storage/file_identity.h"
#include "storage/links.h"

namespace rsademo::cli {

namespace {

template <typename Key, typename Reader>
int lockAndRead(storage::FolderLocks& locks, const std::string& path, Key& key, Reader read,
                const std::string& unavailable) {
    if (storage::IoResult result = locks.add({}, {path}); !result.ok()) return refuse(result);
    if (storage::IoResult result = storage::checkLinkRule(path); !result.ok()) return refuse(result);
    if (storage::fileSize(path) == 0) return refuse(unavailable);
    try {
        key = read(path);
    } catch (const keyfile::KeyFileError& error) {
        return refuse(describe(error, path));
    }
    return 0;
}

}  // namespace

int lockAndReadKey(storage::FolderLocks& locks, const std::string& path, rsa::PublicKey& key) {
    return lockAndRead(locks, path, key, keyfile::readPublicKey, texts::kPublicKeyUnavailable);
}

int lockAndReadKey(storage::FolderLocks& locks, const std::string& path, rsa::PrivateKey& key) {
    return lockAndRead(locks, path, key, keyfile::readPrivateKey, texts::kPrivateKeyUnavailable);
}

}  // namespace rsademo::cli
