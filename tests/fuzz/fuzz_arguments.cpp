// Invariants, against a literal table of bounds with their normalised range
// and their prompt as the user sees it:
// - optionNumber ends (with a number or InputEnded), its number lies in the
//   table's range, and everything it writes is that prompt, repeated; a value
//   word within the range is taken without writing anything;
// - optionText gives the word after the first "--public" among the arguments
//   unchanged, without writing; without one it writes only its prompt and
//   gives a word that is not empty.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/console.h"
#include "fuzz_check.h"

namespace {

using fuzz_support::check;

struct Bounds {
    int min, max;   // as passed
    int low, high;  // the range they mean
    const char* prompt;
};

const Bounds kBounds[] = {
    {32, 0, 32, INT_MAX, "Geben Sie --size ein (32-2147483647): "},
    {5, 3, INT_MIN, INT_MAX, "Geben Sie --size ein (-2147483648-2147483647): "},
    {0, 0, INT_MIN, INT_MAX, "Geben Sie --size ein (-2147483648-2147483647): "},
    {7, 7, 7, 7, "Geben Sie --size ein (7-7): "},
    {-10, 10, -10, 10, "Geben Sie --size ein (-10-10): "},
    {0, 5, 0, 5, "Geben Sie --size ein (0-5): "},
    {5, 0, 5, INT_MAX, "Geben Sie --size ein (5-2147483647): "},
    {-5, 0, -5, 0, "Geben Sie --size ein (-5-0): "},
    {INT_MAX, 0, INT_MAX, INT_MAX, "Geben Sie --size ein (2147483647-2147483647): "},
    {1, -1, INT_MIN, INT_MAX, "Geben Sie --size ein (-2147483648-2147483647): "},
    {INT_MIN, INT_MIN, INT_MIN, INT_MIN, "Geben Sie --size ein (-2147483648--2147483648): "},
};

// True when `text` is `unit` repeated (zero times included).
bool repeats(const std::string& text, const std::string& unit) {
    if (text.size() % unit.size() != 0) return false;
    for (std::size_t at = 0; at < text.size(); at += unit.size())
        if (text.compare(at, unit.size(), unit) != 0) return false;
    return true;
}

// The word after the first occurrence of `option` among the user's words.
bool wordAfter(const std::vector<std::string>& words, const std::string& option, std::string& value) {
    for (std::size_t k = 1; k < words.size(); ++k)
        if (words[k] == option) {
            if (k + 1 >= words.size()) return false;
            value = words[k + 1];
            return true;
        }
    return false;
}

}  // namespace

// Input: one byte choosing the bounds, argument words separated by NUL, then
// 0xFF, then the console input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Bounds& bounds = kBounds[data[0] % (sizeof kBounds / sizeof kBounds[0])];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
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
    try {
        int number = 0;
        try {
            number = arguments.optionNumber("--size", "", bounds.min, bounds.max);
        } catch (const rsademo::cli::InputEnded&) {
            check(repeats(out.str(), bounds.prompt) && !out.str().empty(), "only the number prompt before the end");
            throw;
        }
        check(number >= bounds.low && number <= bounds.high, "the number lies in the range");
        check(repeats(out.str(), bounds.prompt), "only the number prompt is written");
        std::string word;
        if (wordAfter(storage, "--size", word)) {
            const long long value = std::strtoll(word.c_str(), nullptr, 10);
            if (value >= bounds.low && value <= bounds.high && word.find_first_of("0123456789") != std::string::npos &&
                word.size() < 12)
                check(out.str().empty(), "a value word within the range is taken without asking");
        }

        out.str("");
        const bool given = wordAfter(storage, "--public", word);
        std::string text = arguments.optionText("--public", "Geben Sie <bezeichner> ein: ");
        if (given) {
            check(text == word, "the word after the option, unchanged");
            check(out.str().empty(), "a given word is taken without asking");
        } else {
            check(!text.empty(), "a typed word is never empty");
            check(repeats(out.str(), "Geben Sie --public ein: ") && !out.str().empty(), "only the text prompt");
        }
    } catch (const rsademo::cli::InputEnded&) {
    }
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    std::cin.clear();
    return 0;
}
