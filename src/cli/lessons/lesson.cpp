#include "cli/lessons/lesson.h"

#include <algorithm>

#include "cli/lessons/lesson_format.h"
#include "cli/lessons/lesson_texts.h"

namespace rsademo::cli::lesson {

Text& Text::append(std::string text) {
    if (text.empty()) return *this;
    if (!pieces_.empty() && !pieces_.back().isNumber)
        pieces_.back().text += text;
    else
        pieces_.push_back(Piece{std::move(text), false, 0, 10});
    return *this;
}

Text& Text::append(const mpz_class& number, int base) {
    pieces_.push_back(Piece{std::string(), true, number, base});
    return *this;
}

Text& Text::operator<<(const Text& more) {
    for (const Piece& piece : more.pieces()) {
        if (piece.isNumber)
            append(piece.number, piece.base);
        else
            append(piece.text);
    }
    return *this;
}

Text inBase(const mpz_class& number, int base) { return Text().append(number, base); }

Lesson& Lesson::append(const Lesson& more) {
    for (const Block& block : more.blocks()) blocks_.push_back(block);
    return *this;
}

std::size_t columns(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

namespace {

// "123…789 (1234 Stellen)" keeping `ends` digits at each end.
std::string shortened(const std::string& digits, std::size_t ends) {
    const std::size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
    const std::size_t count = digits.size() - sign;
    if (count <= 2 * ends + 3) return digits;
    return digits.substr(0, sign + ends) + "…" + digits.substr(digits.size() - ends) + " (" +
           std::to_string(count) + kDigits + ")";
}

// The text with its numbers whole, or shortened to at most `ends` digits at
// each end (and never longer than the usual short form).
std::string flat(const Text& text, bool whole, std::size_t ends) {
    std::string out;
    for (const Piece& piece : text.pieces()) {
        if (!piece.isNumber) {
            out += piece.text;
            continue;
        }
        const std::string digits = piece.number.get_str(piece.base);
        out += whole ? digits : (ends >= kEndDigits ? shortDigits(digits) : shortened(digits, ends));
    }
    return out;
}

// Cuts a line at `width` columns, continued lines indented by `indent`;
// used where a text cannot be made to fit (whole numbers, long words).
std::vector<std::string> hardWrap(const std::string& line, std::size_t width, std::size_t indent) {
    std::vector<std::string> lines;
    std::string current;
    std::size_t used = 0;
    const std::size_t room = width > indent + 8 ? width : indent + 8;
    for (std::size_t k = 0; k < line.size();) {
        std::size_t len = 1;
        const auto c = static_cast<unsigned char>(line[k]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        if (used == room) {
            lines.push_back(current);
            current = std::string(indent, ' ');
            used = indent;
        }
        current += line.substr(k, len);
        ++used;
        k += len;
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// Words wrapped at blanks; a word wider than the line is cut.
std::vector<std::string> wordWrap(const std::string& text, std::size_t width, std::size_t first,
                                  std::size_t rest) {
    std::vector<std::string> lines;
    std::string current(first, ' ');
    std::size_t used = first;
    bool empty = true;
    std::size_t k = 0;
    while (k <= text.size()) {
        const std::size_t blank = std::min(text.find(' ', k), text.size());
        const std::string word = text.substr(k, blank - k);
        k = blank + 1;
        if (word.empty()) continue;
        const std::size_t w = columns(word);
        if (!empty && used + 1 + w > width) {
            lines.push_back(current);
            current = std::string(rest, ' ');
            used = rest;
            empty = true;
        }
        if (!empty) {
            current += ' ';
            ++used;
        }
        current += word;
        used += w;
        empty = false;
    }
    lines.push_back(current);
    std::vector<std::string> out;
    for (const std::string& line : lines)
        for (const std::string& piece : columns(line) > width ? hardWrap(line, width, rest) : std::vector{line})
            out.push_back(piece);
    return out;
}

// One line of mathematics: shortened further while it is too wide, then
// wrapped at blanks as the last resort.
std::vector<std::string> fitted(const Text& text, const Layout& layout, std::size_t indent) {
    const std::string pad(indent, ' ');
    if (layout.wholeNumbers) {
        const std::string line = pad + flat(text, true, 0);
        return columns(line) <= layout.width ? std::vector{line} : hardWrap(line, layout.width, indent + 4);
    }
    for (std::size_t ends : {kEndDigits, std::size_t{8}, std::size_t{5}, std::size_t{3}}) {
        const std::string line = pad + flat(text, false, ends);
        if (columns(line) <= layout.width) return {line};
    }
    return wordWrap(flat(text, false, 3), layout.width, indent, indent + 4);
}

std::vector<std::string> plainTable(const TableBlock& table, const Layout& layout) {
    Table flatTable;
    for (const Text& cell : table.header) flatTable.header.push_back(flat(cell, layout.wholeNumbers, kEndDigits));
    for (const auto& row : table.rows) {
        std::vector<std::string> cells;
        for (const Text& cell : row) cells.push_back(flat(cell, layout.wholeNumbers, kEndDigits));
        flatTable.rows.push_back(std::move(cells));
    }
    const std::string pad(table.indent, ' ');
    std::vector<std::string> lines = tableLines(flatTable);
    const bool fits = std::all_of(lines.begin(), lines.end(),
                                  [&](const std::string& line) { return columns(pad + line) <= layout.width; });
    if (fits) {
        for (std::string& line : lines) line = pad + line;
        return lines;
    }
    // One row a line: every number kept, shortened only to fit.
    std::vector<std::string> out;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        Text row;
        if (r < table.narrow.size()) {
            row = table.narrow[r];
        } else {
            for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
                if (c > 0) row << "   ";
                if (c < table.header.size()) row << table.header[c] << ": ";
                row << table.rows[r][c];
            }
        }
        for (std::string& line : fitted(row, layout, table.indent)) out.push_back(std::move(line));
    }
    return out;
}

std::string markdownCell(const Text& text) {
    std::string cell = flat(text, true, 0);
    std::string out;
    for (char c : cell) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

std::vector<std::string> markdownTable(const TableBlock& table) {
    const auto row = [](const std::vector<Text>& cells, std::size_t count) {
        std::string line = "|";
        for (std::size_t c = 0; c < count; ++c) line += " " + (c < cells.size() ? markdownCell(cells[c]) : "") + " |";
        return line;
    };
    const std::size_t count = table.header.size();
    std::vector<std::string> lines{row(table.header, count)};
    std::string rule = "|";
    for (std::size_t c = 0; c < count; ++c) rule += "---:|";
    lines.push_back(rule);
    for (const auto& cells : table.rows) lines.push_back(row(cells, count));
    return lines;
}

}  // namespace

std::vector<std::string> render(const Lesson& lesson, const Layout& layout) {
    std::vector<std::string> lines;
    const auto add = [&lines](std::vector<std::string> more) {
        for (std::string& line : more) lines.push_back(std::move(line));
    };
    const bool markdown = layout.form == Form::Markdown;
    for (const Block& block : lesson.blocks()) {
        if (const auto* heading = std::get_if<Heading>(&block)) {
            if (markdown) {
                if (!lines.empty()) lines.emplace_back();
                lines.push_back("## " + flat(heading->text, true, 0));
                lines.emplace_back();
            } else {
                add(wordWrap(flat(heading->text, layout.wholeNumbers, kEndDigits), layout.width, 0, 2));
            }
        } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            if (markdown) {
                lines.push_back(flat(paragraph->text, true, 0));
                lines.emplace_back();
            } else {
                add(wordWrap(flat(paragraph->text, layout.wholeNumbers, kEndDigits), layout.width,
                             paragraph->indent, paragraph->indent + 2));
            }
        } else if (const auto* formula = std::get_if<Formula>(&block)) {
            if (markdown) {
                // Two trailing blanks: a line break in Markdown, so that formulas stay one a line.
                lines.push_back(flat(formula->text, true, 0) + "  ");
            } else {
                add(fitted(formula->text, layout, formula->indent));
            }
        } else if (const auto* table = std::get_if<TableBlock>(&block)) {
            if (markdown) {
                lines.emplace_back();
                add(markdownTable(*table));
                lines.emplace_back();
            } else {
                add(plainTable(*table, layout));
            }
        }
    }
    return lines;
}

}  // namespace rsademo::cli::lesson
