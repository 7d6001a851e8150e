#pragma once

#include "rsa/private_key.h"
#include "rsa/public_key.h"

namespace rsademo::cli {

// One line for each weakness of the key (attack/weak_keys.h), for a key
// just made or just read; files and exit status stay as they are.
void warnOfWeakKey(const rsa::PrivateKey& key);
void warnOfWeakKey(const rsa::PublicKey& key);

}  // namespace rsademo::cli
