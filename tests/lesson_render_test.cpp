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
    lesson.paragraph(
        Text("Die Eulersche φ-Funktion zählt die Zahlen unter n, die zu n teilerfremd sind; "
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
    EXPECT_EQ(lines.front(), "");
    EXPECT_EQ(lines[1], "## Schlüssel aus p und q");
}

// A table too wide for its columns: one row a line in its narrow form, the
// blanks between its parts kept, every row of a long table cut as the wide
// form cuts it.
TEST(LessonRender, NarrowTablesKeepTheirSeparatorsAndCutLongTables) {
    const mpz_class big("3120123456789012345678901234567890123456789012345678901234567890123456789012345678901");
    TableBlock table;
    table.header = {Text("Quotient"), Text("Rest"), Text("x"), Text("y")};
    for (int k = 0; k < 50; ++k) {
        table.rows.push_back(
            {Text() << mpz_class(k), Text() << big + k, Text() << mpz_class(-k), Text() << mpz_class(1)});
        table.narrow.push_back(Text() << big << " = " << mpz_class(k) << " · 17 + 9   x = " << mpz_class(-k)
                                      << "   y = 1");
    }
    Lesson lesson;
    lesson.table(table);
    // 58 columns wide as a table, 70 as a row.
    const auto lines = render(lesson, Layout{57, false, Form::Plain});
    std::vector<std::string> expected;
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49}) {
        if (k < 0) {
            expected.push_back("  … ausgelassen: 30 Zeilen …");
            continue;
        }
        expected.push_back("  312012345678…012345678901 (85 Stellen) = " + std::to_string(k) + " · 17 + 9");
        expected.push_back("      x = " + std::string(k ? "-" : "") + std::to_string(k) + "   y = 1");
    }
    EXPECT_EQ(lines, expected);
}

// Shortened numbers read the same at every width; whole ones (--ganz) are
// cut only between digits, in lines of whole blocks of ten, under each other.
TEST(LessonRender, NumbersAreTheSameAtEveryWidth) {
    std::string digits;
    for (int k = 0; k < 130; ++k) digits += static_cast<char>('0' + (k * 7 + 3) % 10);
    const mpz_class big(digits);
    Lesson lesson;
    lesson.formula(Text("m₁ = c^dp mod p = ") << big << "^" << big << " mod " << big << " = " << mpz_class(12));
    const std::string shortForm = digits.substr(0, 12) + "…" + digits.substr(digits.size() - 12) + " (130 Stellen)";
    for (std::size_t width : {60u, 80u, 120u}) {
        std::string all;
        for (const std::string& line : render(lesson, Layout{width, false, Form::Plain})) {
            EXPECT_LE(columns(line), width) << line;
            all += line + "\n";
        }
        std::size_t count = 0;
        for (std::size_t at = all.find(shortForm); at != std::string::npos; at = all.find(shortForm, at + 1)) ++count;
        EXPECT_EQ(count, 3u) << width << "\n" << all;
    }
    const auto whole = render(lesson, Layout{60, true, Form::Plain});
    ASSERT_GE(whole.size(), 4u);
    // "  m₁ = c^dp mod p = " takes 20 columns: blocks of 40 digits from there.
    EXPECT_EQ(whole[0], "  m₁ = c^dp mod p = " + digits.substr(0, 40));
    EXPECT_EQ(whole[1], std::string(20, ' ') + digits.substr(40, 40));
    std::string joined;
    for (const std::string& line : whole) {
        EXPECT_LE(columns(line), 60u) << line;
        joined += line.substr(line.find_first_not_of(' '));
    }
    EXPECT_NE(joined.find(digits + "^" + digits), std::string::npos) << joined;
}

TEST(LessonRender, MarkdownKeepsFormulasOneALineAndEscapesMarkup) {
    Lesson lesson;
    lesson.heading(Text("── Erklärung: so entsteht das Schlüsselpaar ──"));
    lesson.formula(Text("m₁ = c^dp mod p = ") << mpz_class(12));
    lesson.formula(Text("x_1 * y"));
    lesson.paragraph(Text("Danach."));
    const std::vector<std::string> expected = {
        "", "## Erklärung: so entsteht das Schlüsselpaar", "", "m₁ = c\\^dp mod p = 12\\", "x\\_1 \\* y", "", "Danach.",
        ""};
    EXPECT_EQ(render(lesson, Layout{80, true, Form::Markdown}), expected);
}

}  // namespace
