// Every lesson on a terminal of 60, 80 and 120 columns, through a
// pseudo-terminal as a reader sees it: no line of a lesson is wider than the
// terminal, and the numbers are the same at every width.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "cli_support.h"
#include "pty_runner.h"

using cli_support::characters;
using cli_support::digitRuns;
using cli_support::linesOf;
using testing_support::dataPath;
using testing_support::readFile;
using testing_support::RunResult;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

constexpr unsigned short kWidths[] = {60, 80, 120};

// Lines the command writes itself, as it does without --explain: their
// form is the program's own (the random source's request, the interactive
// mode's results), not the lesson's.
// A line of the factoring ladder without its time, which differs from run
// to run: "Fermat (…): 0,2 ms, kein Faktor" as "Fermat (…): , kein Faktor".
std::string untimed(std::string line) {
    const std::size_t time = line.find("): ");
    std::size_t result = line.find(", kein Faktor");
    if (result == std::string::npos) result = line.find(", Faktor gefunden");
    if (time != std::string::npos && result != std::string::npos && time < result)
        line.erase(time + 3, result - time - 3);
    return line;
}

std::set<std::string> ownLines(const std::string& plainOutput) {
    std::set<std::string> own;
    for (const std::string& line : linesOf(plainOutput)) own.insert(untimed(line));
    return own;
}

// The lines joined as one, their indentation dropped: a number cut between
// its digits at one width reads whole again.
std::string joined(const std::string& text) {
    std::string all;
    for (const std::string& line : linesOf(text)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos) all += line.substr(start);
    }
    return all;
}

struct Keys {
    std::string p, q;
};
Keys primesOf(const std::string& privateKey) {
    std::istringstream words(privateKey);
    std::string label, e, n, d;
    Keys keys;
    words >> label >> e >> label >> n >> label >> d >> label >> keys.p >> label >> keys.q;
    return keys;
}

struct Space {
    ScratchFolder folder;
    Space() {
        for (const char* name : {"key64.pub", "key64.priv", "key512.pub", "key512.priv", "key2048.pub", "key2048.priv",
                                 "key4096.pub", "key4096.priv", "message.txt"})
            writeFile(folder.file(name), readFile(dataPath(name)));
    }
    // What the run writes goes again before the next one, so that each run
    // finds the folder as the first did.
    RunResult run(const std::vector<std::string>& arguments, unsigned short width,
                  const std::string& input = "") const {
        RunResult result = testing_support::runOnTerminal(arguments, width, input, folder.path());
        for (const char* name : {"o.pub", "o.priv", "copy", "out", "out.schluessel"})
            std::remove(folder.file(name).c_str());
        return result;
    }
};

struct Case {
    std::string name;
    std::vector<std::string> arguments;
    std::string input;
    bool sameNumbers;  // false where the run draws random numbers of its own
};

void expectFitsEveryWidth(const Space& space, const Case& c) {
    std::vector<std::string> outputs;
    std::vector<std::string> plain;
    for (const std::string& word : c.arguments)
        if (word != "--explain" && word != "--ganz") plain.push_back(word);
    const bool lesson = plain.size() < c.arguments.size() && !plain.empty();
    for (unsigned short width : kWidths) {
        const std::set<std::string> own =
            lesson ? ownLines(space.run(plain, width, c.input).out) : std::set<std::string>();
        const RunResult result = space.run(c.arguments, width, c.input);
        EXPECT_EQ(result.status, 0) << c.name << " at " << width << "\n" << result.out;
        EXPECT_EQ(result.err, "") << c.name;
        std::size_t wide = 0;
        for (const std::string& line : linesOf(result.out)) {
            if (own.count(untimed(line)) || characters(line) <= width) continue;
            if (++wide <= 3) ADD_FAILURE() << c.name << ": a line wider than " << width << ":\n" << line;
        }
        EXPECT_EQ(wide, 0u) << c.name << " at " << width;
        outputs.push_back(result.out);
    }
    if (!c.sameNumbers) return;
    for (std::size_t a = 0; a < outputs.size(); ++a) {
        for (std::size_t b = 0; b < outputs.size(); ++b) {
            if (a == b) continue;
            const std::string other = joined(outputs[b]);
            std::size_t missing = 0;
            for (const std::string& run : digitRuns(outputs[a]))
                if (other.find(run) == std::string::npos && ++missing <= 3)
                    ADD_FAILURE() << c.name << ": " << run << " at " << kWidths[a] << " columns, not at " << kWidths[b];
            EXPECT_EQ(missing, 0u) << c.name;
        }
    }
}

std::vector<std::string> explained(std::vector<std::string> arguments) {
    arguments.push_back("--explain");
    return arguments;
}

const char* const kSizes[] = {"64", "512", "2048", "4096"};

}  // namespace

TEST(CliLessonWidths, KeyLessons) {
    Space space;
    std::vector<Case> cases = {
        {"textbook key",
         explained({"--new", "--p", "61", "--q", "53", "--e", "17", "--public", "o.pub", "--private", "o.priv"}), "",
         true},
        {"generated key of 64 bits", explained({"--new", "--size", "64", "--public", "o.pub", "--private", "o.priv"}),
         "", false},
        {"generated key of 512 bits", explained({"--new", "--size", "512", "--public", "o.pub", "--private", "o.priv"}),
         "", false},
        {"generated key of 2048 bits",
         explained({"--new", "--size", "2048", "--public", "o.pub", "--private", "o.priv"}), "", false},
    };
    for (const char* bits : kSizes) {
        const Keys keys = primesOf(readFile(space.folder.file("key" + std::string(bits) + ".priv")));
        cases.push_back({std::string("key of ") + bits + " bits from its primes",
                         explained({"--new", "--p", keys.p, "--q", keys.q, "--public", "o.pub", "--private", "o.priv"}),
                         "", true});
    }
    for (const Case& c : cases) expectFitsEveryWidth(space, c);
}

TEST(CliLessonWidths, NumberAndFileLessons) {
    Space space;
    std::vector<Case> cases;
    for (const char* bits : kSizes) {
        const std::string key = std::string("key") + bits;
        // Enciphered once, so that every width deciphers the same session key.
        ASSERT_EQ(testing_support::runProgram({"--encrypt", "--input", "message.txt", "--output",
                                               "enc" + std::string(bits), "--public", key + ".pub"},
                                              "", space.folder.path())
                      .status,
                  0);
        cases.push_back({std::string("encrypting a number, ") + bits + " bits",
                         explained({"--encrypt", "--public", key + ".pub"}), "123456789 end", true});
        cases.push_back({std::string("decrypting a number, ") + bits + " bits",
                         explained({"--decrypt", "--private", key + ".priv"}), "123456789 end", true});
        cases.push_back({std::string("deciphering a file, ") + bits + " bits",
                         explained({"--decrypt", "--input", "enc" + std::string(bits), "--output", "copy", "--private",
                                    key + ".priv"}),
                         "", true});
        cases.push_back(
            {std::string("enciphering a file, ") + bits + " bits",
             explained({"--encrypt", "--input", "message.txt", "--output", "out", "--public", key + ".pub"}), "",
             false});
    }
    for (const Case& c : cases) expectFitsEveryWidth(space, c);
}

TEST(CliLessonWidths, WholeNumbersFactoringAndTheGuide) {
    Space space;
    const Keys keys = primesOf(readFile(space.folder.file("key512.priv")));
    const std::vector<Case> cases = {
        {"every digit",
         explained({"--new", "--p", keys.p, "--q", keys.q, "--public", "o.pub", "--private", "o.priv", "--ganz"}), "",
         true},
        {"every digit, numbers", explained({"--decrypt", "--private", "key2048.priv", "--ganz"}), "123456789 end",
         true},
        {"the guide", {"--explain", "--uebersicht"}, "", true},
        {"factoring", explained({"--factor", "--public", "key64.pub"}), "", false},
        {"the table of key lengths", {"--factor", "--size", "64"}, "", false},
    };
    for (const Case& c : cases) expectFitsEveryWidth(space, c);

    // Whole means whole: every digit of n is there, in blocks under each other.
    const std::string n =
        readFile(space.folder.file("key512.pub")).substr(readFile(space.folder.file("key512.pub")).find("n: ") + 3);
    for (unsigned short width : kWidths) {
        const RunResult result = space.run(cases[0].arguments, width);
        EXPECT_NE(joined(result.out).find(n), std::string::npos) << width << "\n" << result.out;
    }
}
