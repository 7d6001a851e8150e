#include <gtest/gtest.h>

#include <climits>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "test_support.h"

using rsademo::cli::Arguments;
using rsademo::cli::InputEnded;
using testing_support::CapturedOutput;
using testing_support::FedInput;

namespace {

// Arguments over owned words.
struct Line {
    std::vector<std::string> words;
    std::vector<const char*> pointers;
    explicit Line(std::vector<std::string> w) : words(std::move(w)) {
        for (const std::string& word : words) pointers.push_back(word.c_str());
    }
    Arguments arguments() const { return Arguments(static_cast<int>(pointers.size()), pointers.data()); }
};

const std::string kSizePrompt = "Geben Sie --size ein (32-2147483647): ";

}  // namespace

TEST(Arguments, Presence) {
    Line line({"--new", "--size", "--Size", "--size=4096"});
    Arguments arguments = line.arguments();
    EXPECT_TRUE(arguments.hasOption("--new")) << "the program name counts";
    EXPECT_TRUE(arguments.hasOption("--size"));
    EXPECT_FALSE(arguments.hasOption("--sizes"));
    EXPECT_FALSE(arguments.hasOption("--public"));
    EXPECT_FALSE(Arguments(0, nullptr).hasOption("--new"));
    EXPECT_EQ(Arguments(0, nullptr).programName(), "rsademo");
}

TEST(Arguments, NumberFromTheCommandLineOrTheConsole) {
    struct Case {
        std::vector<std::string> words;
        int min, max;
        std::string input;
        int value;
        std::string output;
    } cases[] = {
        {{"p", "--size", "4096"}, 32, 0, "", 4096, ""},
        {{"p", "--size", "99999999999"}, 32, 0, "", INT_MAX, ""},
        {{"p", "--size", "-99999999999"}, 0, 0, "", INT_MIN, ""},
        {{"p", "--size", "2048x"}, 32, 0, "", 2048, ""},
        {{"p", "--size", " 64"}, 32, 0, "", 64, ""},
        {{"p", "--size", "x"}, 32, 0, "77", 77, kSizePrompt},
        {{"p", "--size", "16"}, 32, 0, "8 -1 40", 40, kSizePrompt + kSizePrompt + kSizePrompt},
        {{"p", "--size", "1", "--size", "50"}, 32, 0, "60", 60, kSizePrompt},
        {{"p", "--size"}, 32, 0, "33", 33, kSizePrompt},
        {{"p"}, 32, 0, "abc 4294967296 +35", 35, kSizePrompt + kSizePrompt + kSizePrompt},
        {{"p", "--size", "-7"}, 5, 3, "", -7, ""},
        {{"p"}, 0, 0, "", 0, ""},
        {{"p", "--size", "8"}, 7, 7, "6 7", 7, "Geben Sie --size ein (7-7): Geben Sie --size ein (7-7): "},
        {{"p", "--size", "-11"}, -10, 10, "-10", -10, "Geben Sie --size ein (-10-10): "},
        {{"p"}, 3, 0, "5", 5, "Geben Sie --size ein (3-2147483647): "},
    };
    for (const Case& c : cases) {
        Line line(c.words);
        FedInput input(c.input);
        CapturedOutput output;
        EXPECT_EQ(line.arguments().optionNumber("--size", "", c.min, c.max), c.value)
            << c.words.back() << " " << c.input;
        EXPECT_EQ(output.text(), c.output) << c.words.back() << " " << c.input;
    }
}

TEST(Arguments, NumberPromptEndsAtTheEndOfInput) {
    Line line({"p"});
    FedInput input("1 2 x");
    CapturedOutput output;
    EXPECT_THROW(line.arguments().optionNumber("--size", "Länge? ", 32, 0), InputEnded);
    EXPECT_EQ(output.text(), "Länge? Länge? Länge? Länge? ");
}

TEST(Arguments, TextFromTheCommandLineOrTheConsole) {
    {
        Line line({"p", "--public", "", "--input", "--output", "x"});
        CapturedOutput output;
        EXPECT_EQ(line.arguments().optionText("--public", ""), "") << "an empty value word is taken as it is";
        EXPECT_EQ(line.arguments().optionText("--input", ""), "--output") << "the next word, whatever it is";
        EXPECT_EQ(output.text(), "");
    }
    {
        Line line({"p", "--input"});
        FedInput input("\n\n  eins zwei\n");
        CapturedOutput output;
        Arguments arguments = line.arguments();
        EXPECT_EQ(arguments.optionText("--input", "Geben Sie <bezeichner> ein: "), "eins");
        EXPECT_EQ(arguments.optionText("--output", "Geben Sie <bezeichner> ein: "), "zwei");
        EXPECT_THROW(arguments.optionText("--public", "Datei? "), InputEnded);
        // An empty line is skipped without a second prompt; the second word
        // of a line answers the next prompt.
        EXPECT_EQ(output.text(), "Geben Sie --input ein: Geben Sie --output ein: Datei? ");
    }
}

TEST(Program, NoArgumentWordsAtAllShowTheHelpPage) {
    FedInput input("\n");
    CapturedOutput output;
    EXPECT_EQ(rsademo::cli::runProgram(0, nullptr), 0);
    EXPECT_NE(output.text().find(" Beispiele: rsademo --new"), std::string::npos);
}

// Only an explicit yes agrees; the end of input and every other word are a no.
TEST(Console, YesNoQuestionTakesOnlyAnExplicitYes) {
    const struct {
        std::string input;
        bool yes;
    } cases[] = {
        {"j\n", true},     {"ja\n", true},    {"JA\n", true},   {"  J  ", true}, {"n\n", false},
        {"nein\n", false}, {"jaja\n", false}, {"yes\n", false}, {"", false},     {"   \n", false},
    };
    for (const auto& c : cases) {
        FedInput input(c.input);
        CapturedOutput output;
        EXPECT_EQ(rsademo::cli::askYesNo("Ersetzen?"), c.yes) << '"' << c.input << '"';
        EXPECT_EQ(output.text().rfind("Ersetzen? (j/n) ", 0), 0u) << output.text();
    }
}
