#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <gmpxx.h>

namespace rsademo::cli::lesson {

// In messages, numbers of up to this many digits are shown whole (a lesson
// has its own rule, kLessonWholeDigits).
inline constexpr std::size_t kWholeDigits = 80;
// A longer one keeps this many digits at each end.
inline constexpr std::size_t kEndDigits = 12;
// A table of more rows shows only its first and last kEndRows.
inline constexpr std::size_t kMaxRows = 40;
inline constexpr std::size_t kEndRows = 10;

// Digits as they are up to kWholeDigits; longer as "123…789 (1234 Stellen)",
// a sign in front not counted.
std::string shortDigits(const std::string& digits);
std::string shortNumber(const mpz_class& x, int base = 10);

// Bytes as two lower-case hex digits each, separated by blanks.
std::string hexBytes(const std::vector<unsigned char>& bytes);

// A table with right-aligned columns under its header, cut in the middle
// when it has more than kMaxRows rows, as lines without a line break.
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
std::vector<std::string> tableLines(const Table& table);

}  // namespace rsademo::cli::lesson
