#include "cli/help_page.h"

#include <iostream>

#include "cli/texts.h"

namespace rsademo::cli {

void showBannerAndHelp(const std::string& programName) {
    std::cout << texts::kBanner << std::flush;
    std::cin.get();
    std::cout << texts::fill(texts::kHelpPage, {programName, programName, programName}) << std::endl;
}

}  // namespace rsademo::cli
