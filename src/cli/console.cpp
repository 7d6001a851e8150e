#include "cli/console.h"

#include <iostream>

namespace rsademo::cli {

void writeLine(const std::string& text) { std::cout << text << std::endl; }

void writePrompt(const std::string& text) { std::cout << text << std::flush; }

bool readWord(std::string& word) { return static_cast<bool>(std::cin >> word); }

}  // namespace rsademo::cli
