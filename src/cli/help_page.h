#pragma once

#include <string>

namespace rsademo::cli {

// The banner, the wait for one character of input, and the help page, which
// names the program as it was invoked.
void showBannerAndHelp(const std::string& programName);

}  // namespace rsademo::cli
