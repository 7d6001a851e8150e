#pragma once

#include <sys/types.h>

#include <string>

#include "storage/io_result.h"
#include "storage/replacement_file.h"

namespace rsademo::storage {

// Checks made before any work, so that a refusal leaves every file as it was.

// A file that a run replaces (symbolic links followed): it must be one this
// user may write, since the rename would otherwise pass over the file's own
// protection; in place it must have no other name, which would keep the old
// content; it must not be another user's in a sticky folder that others may
// write; and it must be what `target` may write to (a key file only a regular
// file, data a FIFO or device only of the user's own outside shared folders).
// A file that does not exist yet passes.
IoResult checkReplaceable(const std::string& path, Target target);

// A file that a run removes at its end: the folder must let this user
// remove it (write permission, and in a folder with the sticky bit the user
// must own the file or the folder, or be root).
IoResult checkRemovable(const std::string& path);

// The permission bits of a file, for a new file made from it (a copy); 0600
// when it cannot be measured.
mode_t permissionBitsOf(const std::string& path);
// The same with the owner and group, for a secret made from it.
SourceAccess accessOf(const std::string& path);

}  // namespace rsademo::storage
