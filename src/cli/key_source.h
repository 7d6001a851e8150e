#pragma once

#include <optional>

#include "cli/arguments.h"
#include "rsa/private_key.h"

namespace rsademo::cli {

// The key pair of --new: from the primes of --p and --q when either option
// is there, otherwise generated at the length of --size; --e sets e (chosen
// primes) or where its search begins (generated). With --explain its lesson
// follows. A refusal has been printed when no key comes back; the command
// then ends with status 1 and writes no file.
std::optional<rsa::PrivateKey> keyForNewPair(const Arguments& arguments);

}  // namespace rsademo::cli
