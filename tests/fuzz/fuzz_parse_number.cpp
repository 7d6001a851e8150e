// Invariant: parseNumber either refuses the text with
// std::invalid_argument("mpz_set_str") or gives a number whose decimal text
// parses back to the same number.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "keyfile/parse_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (auto parse : {&rsademo::keyfile::parseNumber, &rsademo::keyfile::parseHexNumber}) {
        mpz_class number;
        try {
            number = parse(text);
        } catch (const std::invalid_argument& error) {
            if (std::strcmp(error.what(), "mpz_set_str") != 0) std::abort();
            continue;
        }
        if (rsademo::keyfile::parseNumber(number.get_str(10)) != number) std::abort();
    }
    return 0;
}
