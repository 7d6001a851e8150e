// Invariant: on any argument list and console input the look-ups end (by an
// answer or by InputEnded), a number lies within its normalised bounds, and a
// text typed on the console is never empty.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/console.h"

namespace {

void bounds(int& min, int& max) {
    if (max < min && max != 0) {
        min = INT_MIN;
        max = INT_MAX;
    } else if (min == max && min == 0) {
        min = INT_MIN;
        max = INT_MAX;
    } else if (max < min) {
        max = INT_MAX;
    }
}

}  // namespace

// Input: 8 bytes of bounds, then argument words separated by NUL, then 0xFF,
// then the console input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    int min = 0, max = 0;
    std::memcpy(&min, data, 4);
    std::memcpy(&max, data + 4, 4);
    const std::string rest(reinterpret_cast<const char*>(data) + 8, size - 8);
    const std::size_t split = rest.find('\xff');
    const std::string words = rest.substr(0, split);
    const std::string console = split == std::string::npos ? "" : rest.substr(split + 1);

    std::vector<std::string> storage = {"rsademo"};
    std::size_t start = 0;
    while (start <= words.size() && storage.size() < 64) {
        std::size_t end = words.find('\0', start);
        if (end == std::string::npos) end = words.size();
        storage.push_back(words.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& word : storage) argv.push_back(word.c_str());

    std::istringstream in(console);
    std::ostringstream out;
    std::streambuf* oldIn = std::cin.rdbuf(in.rdbuf());
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::cin.clear();

    rsademo::cli::Arguments arguments(static_cast<int>(argv.size()), argv.data());
    for (const char* option : {"--new", "--size", "--public", "--encrypt", "--input"}) arguments.hasOption(option);
    try {
        int number = arguments.optionNumber("--size", "", min, max);
        int lo = min, hi = max;
        bounds(lo, hi);
        if (number < lo || number > hi) std::abort();
        bool given = false;
        for (std::size_t k = 1; k + 1 < storage.size(); ++k)
            if (storage[k] == "--public") {
                given = true;
                break;
            }
        std::string text = arguments.optionText("--public", "Geben Sie <bezeichner> ein: ");
        if (!given && text.empty()) std::abort();
        arguments.optionText("--input", "");
    } catch (const rsademo::cli::InputEnded&) {
    }
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    std::cin.clear();
    return 0;
}
