#include "cli/console.h"

#include <algorithm>
#include <cctype>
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

bool askYesNo(const std::string& question) {
    writePrompt(question + " (j/n) ");
    std::string answer;
    if (!readWord(answer)) {
        // The prompt has no line break of its own.
        std::cout << std::endl;
        return false;
    }
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return answer == "j" || answer == "ja";
}

}  // namespace rsademo::cli
