#include "keyfile/parse_number.h"

#include <stdexcept>

namespace rsademo::keyfile {

namespace {

mpz_class parseInBase(const std::string& text, int base) {
    // GMP reads a C string: a NUL inside the word would silently cut it short.
    if (text.find('\0') != std::string::npos) throw std::invalid_argument("mpz_set_str");
    mpz_class number;
    if (mpz_set_str(number.get_mpz_t(), text.c_str(), base) != 0) throw std::invalid_argument("mpz_set_str");
    return number;
}

}  // namespace

mpz_class parseNumber(const std::string& text) { return parseInBase(text, 0); }

mpz_class parseHexNumber(const std::string& text) { return parseInBase(text, 16); }

}  // namespace rsademo::keyfile
