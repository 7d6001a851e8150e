#pragma once

#include <string>
#include <vector>

namespace rsademo::cli {

// Before key files are replaced: when any of `paths` already holds something,
// asks once, naming those files, whether they may be replaced, since files
// enciphered for the old key could no longer be deciphered. True when none
// holds anything, or the user agrees; false for a no or the end of input,
// after which the caller changes nothing and refuses with kNothingChanged.
bool mayReplaceKeyFiles(const std::vector<std::string>& paths);

}  // namespace rsademo::cli
