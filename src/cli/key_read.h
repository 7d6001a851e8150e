#pragma once

#include <string>

#include "rsa/private_key.h"
#include "rsa/public_key.h"
#include "storage/folder_lock.h"

namespace rsademo::cli {

// The key file of a command, read under a shared lock of its folder, taken
// in `locks` unless the folder is held already (a file road locks it with
// its own files). A planted link is named as such, not taken for a missing
// key; a missing, unreadable or empty file is the key "nicht verfügbar".
// Returns 0 with `key` set, or the exit status of a refusal whose message
// has been printed.
int lockAndReadKey(storage::FolderLocks& locks, const std::string& path, rsa::PublicKey& key);
int lockAndReadKey(storage::FolderLocks& locks, const std::string& path, rsa::PrivateKey& key);

}  // namespace rsademo::cli
