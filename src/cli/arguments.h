#pragma once

#include <string>

namespace rsademo::cli {

// The command line: whether an option is there, and the word after it, or
// when it is missing an answer typed on the console.
class Arguments {
public:
    // The words are referred to, not copied; they live as long as the process.
    Arguments(int count, const char* const* words) : count_(count < 0 ? 0 : count), words_(words) {}

    int count() const { return count_; }
    // Word 0 as invoked, as a message may show it (shown()); "rsademo" for an
    // empty argument list.
    std::string programName() const;

    // Compares whole words, the program name included.
    bool hasOption(const std::string& option) const;

    // True when the option is there with a word after it, so that
    // optionText gives that word without asking.
    bool hasValue(const std::string& option) const { return valueIndex(option) != 0; }

    // The first word of the user's that looks like an option ("--" first) but
    // is none of rsademo's and is not the value of the option before it;
    // empty when there is none.
    std::string unknownOption() const;

    // The word after the option's first occurrence, unchanged. Without one (the
    // option missing, or the last word) the prompt is written and a word read
    // until one comes. The placeholder prompt, or the empty text, becomes
    // "Geben Sie <option> ein: ". Throws InputEnded at the end of input.
    std::string optionText(const std::string& option, std::string prompt) const;

    // A whole number within [min, max] after normalising the bounds (max 0
    // means no upper bound; max < min or min = max = 0 mean any 32-bit value).
    // The word after the option is read as strtol does; while the value is out
    // of bounds the prompt is written and a decimal number read. An answer
    // that is no decimal 32-bit number is dropped. Throws InputEnded.
    int optionNumber(const std::string& option, std::string prompt, int min, int max) const;

private:
    // The index of the word after the option's first occurrence; 0 when there
    // is none.
    int valueIndex(const std::string& option) const;

    int count_;
    const char* const* words_;
};

}  // namespace rsademo::cli
