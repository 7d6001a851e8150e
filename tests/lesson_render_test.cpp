#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli/lessons/lesson.h"

namespace {

using namespace rsademo::cli::lesson;

// A lesson with every kind of block and numbers of several sizes.
Lesson sample(const mpz_class& big) {
    Lesson lesson;
    lesson.heading(Text("Schlüssel aus p und q"));
    lesson.paragraph(Text("Die Eulersche φ-Funktion zählt die Zahlen unter n, die zu n teilerfremd sind; "
                          "für n = p · q ist sie (p − 1)(q − 1)."));
    lesson.formula(Text("n = ") << big << " · " << mpz_class(53));
    TableBlock table;
    table.header = {Text("Rest"), Text("Quotient"), Text("x")};
    for (int k = 0; k < 5; ++k)
        table.rows.push_back({Text() << big + k, Text() << mpz_class(k), Text() << mpz_class(-k)});
    lesson.table(table);
    return lesson;
}

std::string digitsOf(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

TEST(LessonRender, NoLineIsWiderThanTheLayoutAtAnyWidth) {
    const mpz_class big("3120123456789012345678901234567890123456789012345678901234567890123456789012345678901");
    for (std::size_t width : {30u, 60u, 80u, 120u}) {
        for (bool whole : {false, true}) {
            const Layout layout{width, whole, Form::Plain};
            for (const std::string& line : render(sample(big), layout))
                EXPECT_LE(columns(line), width) << "width " << width << (whole ? " whole: " : ": ") << line;
        }
    }
}

TEST(LessonRender, WholeNumbersKeepEveryDigitInOrder) {
    const mpz_class big("98765432109876543210987654321098765432109876543210987654321098765432109876543210987");
    std::string all;
    for (const std::string& line : render(sample(big), Layout{40, true, Form::Plain})) all += line;
    EXPECT_NE(digitsOf(all).find(big.get_str()), std::string::npos);
}

TEST(LessonRender, MarkdownTablesHaveOneCellPerColumnAndWholeNumbers) {
    const mpz_class big("12345678901234567890123456789012345678901234567890123456789012345678901234567890123");
    const auto lines = render(sample(big), Layout{80, true, Form::Markdown});
    int tableLines = 0;
    bool sawWhole = false;
    for (const std::string& line : lines) {
        if (line.find(big.get_str()) != std::string::npos) sawWhole = true;
        if (line.empty() || line[0] != '|') continue;
        ++tableLines;
        EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 4) << line;
    }
    EXPECT_EQ(tableLines, 2 + 5);
    EXPECT_TRUE(sawWhole);
    EXPECT_EQ(lines.front(), "## Schlüssel aus p und q");
}

}  // namespace
