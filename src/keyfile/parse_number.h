#pragma once

#include <string>

#include <gmpxx.h>

namespace rsademo::keyfile {

// One word of text to a number, the base chosen by its prefix as GMP's base 0
// does: 0x or 0X hexadecimal, a leading 0 octal, otherwise decimal, with an
// optional minus sign. Throws std::invalid_argument("mpz_set_str") for a text
// that is not a number, the empty text and one with a NUL byte included.
mpz_class parseNumber(const std::string& text);

// The same in base 16 alone, as the session-key file stores its number.
mpz_class parseHexNumber(const std::string& text);

}  // namespace rsademo::keyfile
