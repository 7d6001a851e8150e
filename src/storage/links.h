#pragma once

#include <sys/stat.h>

#include <string>

#include "storage/io_result.h"

namespace rsademo::storage {

// The kernel's rule for symbolic links in shared folders (the one that
// fs.protected_symlinks switches on), for the links that this program
// resolves itself before it replaces or removes a file: in a sticky,
// world-writable folder such as /tmp, a link is followed only when it belongs
// to the folder's owner or to the user running the program. Anyone may plant
// a link there, and following it would let them choose which file of ours
// gets overwritten. `link` is the lstat of `linkPath`.
bool mayFollowLink(const std::string& linkPath, const struct stat& link);

// Refuses (Failure::plantedLink, naming the path) a path that is a link the
// rule forbids to follow; succeeds for anything else, a missing file included.
IoResult checkLinkRule(const std::string& path);

// The path that a chain of symbolic links ends in; the path itself when it is
// no link. False for a chain that does not end (a loop), and for a link that
// the rule above forbids to follow, which is then named in `refusedLink`.
bool followLinks(const std::string& path, std::string& target, std::string* refusedLink = nullptr);

}  // namespace rsademo::storage
