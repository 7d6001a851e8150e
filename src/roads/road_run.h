#pragma once

#include <string>

#include "roads/hooks.h"
#include "roads/outcome.h"
#include "roads/road.h"
#include "rsa/private_key.h"
#include "rsa/public_key.h"
#include "storage/folder_lock.h"

namespace rsademo::roads {

// The key the road works with: the public one to encipher, the private one
// to decipher, and the name of its file; and the caller's hooks.
struct RoadContext {
    std::string keyFile;
    const rsa::PublicKey* publicKey = nullptr;
    const rsa::PrivateKey* privateKey = nullptr;
    RoadHooks* hooks = nullptr;
};

// Locks the folders of the key file and of every file of the road, in one
// step, so that they are taken in one fixed order, and runs the checks that
// come before the key file is read. A copy whose two names are one file
// becomes the road in place, with its locks.
Outcome beginRoad(storage::FolderLocks& locks, Road& road, const std::string& keyFile);

// Carries out the road under the locks that beginRoad took: the checks, the
// session key, the pass, the commit. `context.hooks` must be set.
Outcome runRoad(const Road& road, const RoadContext& context);

}  // namespace rsademo::roads
