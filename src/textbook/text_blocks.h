#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gmpxx.h>

namespace rsademo::textbook {

// Text as numbers below n: the bytes of a line cut into blocks of
// ⌊(bits(n) − 1)/8⌋ bytes, each read big-endian as one number, so that every
// block is below 2^(bits(n) − 1) and thus below n. Zero for a modulus too
// short to hold one byte (n < 2^8 + 1).
std::size_t textBlockBytes(const mpz_class& n);

// The blocks of one line (without its line break), `blockBytes` at least 1.
// The last block is always shorter than a full one: after a line whose
// length is a multiple of the block length (the empty line too) an empty
// block, the number 0, follows. So the numbers alone tell where a line ends,
// and a line of several blocks comes back whole. A line holding a zero byte
// has no such encoding (a full block beginning with it would read as a short
// one): no blocks.
std::vector<mpz_class> lineToBlocks(const std::string& line, std::size_t blockBytes);

// A block's bytes, big-endian, without leading zero bytes; none for 0 and for
// a negative number.
std::string blockBytesOf(const mpz_class& block);

// Puts lines back together from blocks in the order they come: a full block
// continues the line, a shorter one ends it. A block longer than a full one
// comes from no text of this key (a wrong key, a typed number): it ends the
// line with its bytes as they are.
class LineJoiner {
public:
    explicit LineJoiner(std::size_t blockBytes) : blockBytes_(blockBytes) {}
    // The whole line once this block ends it.
    std::optional<std::string> add(const mpz_class& block);
    // What a line cut off at the end of the input holds so far.
    const std::string& pending() const { return pending_; }
    bool hasPending() const { return started_; }

private:
    std::size_t blockBytes_;
    std::string pending_;
    bool started_ = false;
};

}  // namespace rsademo::textbook
