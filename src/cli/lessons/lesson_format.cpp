#include "cli/lessons/lesson_format.h"

#include <algorithm>

#include "cli/lessons/lesson_texts.h"

namespace rsademo::cli::lesson {

namespace {

// Columns are measured in characters, not bytes: "φ" and "…" are one each.
std::size_t width(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string padded(const std::string& text, std::size_t to) {
    const std::size_t w = width(text);
    return w >= to ? text : std::string(to - w, ' ') + text;
}

}  // namespace

std::string shortDigits(const std::string& digits) {
    const std::size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
    const std::size_t count = digits.size() - sign;
    if (count <= kWholeDigits) return digits;
    return digits.substr(0, sign + kEndDigits) + "…" + digits.substr(digits.size() - kEndDigits) + " (" +
           std::to_string(count) + kDigits + ")";
}

std::string shortNumber(const mpz_class& x, int base) { return shortDigits(x.get_str(base)); }

std::string hexBytes(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (k > 0) text += ' ';
        text += digits[bytes[k] >> 4];
        text += digits[bytes[k] & 15];
    }
    return text;
}

std::vector<std::string> tableLines(const Table& table) {
    std::vector<const std::vector<std::string>*> shown;
    const std::size_t total = table.rows.size();
    const bool cut = total > kMaxRows;
    for (std::size_t k = 0; k < total; ++k)
        if (!cut || k < kEndRows || k >= total - kEndRows) shown.push_back(&table.rows[k]);

    std::vector<std::size_t> widths(table.header.size(), 0);
    for (std::size_t c = 0; c < table.header.size(); ++c) widths[c] = width(table.header[c]);
    for (const auto* row : shown)
        for (std::size_t c = 0; c < row->size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], width((*row)[c]));

    const auto line = [&widths](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            if (c > 0) text += " │ ";
            text += padded(c < cells.size() ? cells[c] : std::string(), widths[c]);
        }
        return text;
    };
    std::vector<std::string> lines{line(table.header)};
    for (std::size_t k = 0; k < shown.size(); ++k) {
        if (cut && k == kEndRows) lines.push_back(kRowsLeftOut + std::to_string(total - 2 * kEndRows) + kRows);
        lines.push_back(line(*shown[k]));
    }
    return lines;
}

}  // namespace rsademo::cli::lesson
