#include "cli/console.h"

#include <iostream>

#include "cli/progress_line.h"

namespace rsademo::cli {

void writeLine(const std::string& text) {
    ProgressLine::eraseCurrent();
    std::cout << text << std::endl;
}

void writePrompt(const std::string& text) {
    ProgressLine::eraseCurrent();
    std::cout << text << std::flush;
}

bool readWord(std::string& word) { return static_cast<bool>(std::cin >> word); }

}  // namespace rsademo::cli
