// The stored practice sheets (data/practice_sheets.txt, worked out in
// Python), as the tests read them.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace practice_sheets {

struct SheetLine {
    std::string topic;
    std::uint64_t seed = 0;
    std::size_t index = 0;
    std::map<std::string, std::string> given;
    std::vector<std::string> answers;
};

inline std::vector<SheetLine> storedSheets() {
    std::ifstream in(testing_support::dataPath("practice_sheets.txt"));
    std::vector<SheetLine> lines;
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text[0] == '#' || text.compare(0, 5, "draw ") == 0) continue;
        std::istringstream words(text);
        SheetLine line;
        words >> line.topic >> line.seed >> line.index;
        for (std::string word; words >> word && word != ":";) {
            const std::size_t equals = word.find('=');
            line.given[word.substr(0, equals)] = word.substr(equals + 1);
        }
        for (std::string word; words >> word;) line.answers.push_back(word);
        lines.push_back(line);
    }
    return lines;
}

// The lines "draw seed k : below(k) five times".
struct DrawLine {
    std::uint64_t seed = 0, k = 0;
    std::vector<std::uint64_t> values;
};
inline std::vector<DrawLine> storedDraws() {
    std::ifstream in(testing_support::dataPath("practice_sheets.txt"));
    std::vector<DrawLine> lines;
    for (std::string text; std::getline(in, text);) {
        if (text.compare(0, 5, "draw ") != 0) continue;
        std::istringstream words(text.substr(5));
        DrawLine line;
        std::string colon;
        words >> line.seed >> line.k >> colon;
        for (std::uint64_t v; words >> v;) line.values.push_back(v);
        lines.push_back(line);
    }
    return lines;
}

// The first exercise of a topic and seed.
inline SheetLine sheet(const std::string& topic, std::uint64_t seed) {
    for (const SheetLine& line : storedSheets())
        if (line.topic == topic && line.seed == seed && line.index == 1) return line;
    return {};
}

}  // namespace practice_sheets
