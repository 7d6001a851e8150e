#include "textbook/text_blocks.h"

namespace rsademo::textbook {

std::size_t textBlockBytes(const mpz_class& n) {
    if (n <= 0) return 0;
    return (mpz_sizeinbase(n.get_mpz_t(), 2) - 1) / 8;
}

std::vector<mpz_class> lineToBlocks(const std::string& line, std::size_t blockBytes) {
    std::vector<mpz_class> blocks;
    if (blockBytes == 0 || line.find('\0') != std::string::npos) return blocks;
    for (std::size_t start = 0;; start += blockBytes) {
        const std::size_t length = std::min(blockBytes, line.size() - start);
        mpz_class block;
        mpz_import(block.get_mpz_t(), length, 1, 1, 1, 0, line.data() + start);
        blocks.push_back(block);
        if (length < blockBytes) return blocks;
    }
}

std::string blockBytesOf(const mpz_class& block) {
    if (block <= 0) return std::string();
    std::string bytes((mpz_sizeinbase(block.get_mpz_t(), 2) + 7) / 8, '\0');
    std::size_t count = 0;
    mpz_export(bytes.data(), &count, 1, 1, 1, 0, block.get_mpz_t());
    bytes.resize(count);
    return bytes;
}

std::optional<std::string> LineJoiner::add(const mpz_class& block) {
    const std::string bytes = blockBytesOf(block);
    pending_ += bytes;
    started_ = true;
    if (bytes.size() == blockBytes_) return std::nullopt;
    std::string line = std::move(pending_);
    pending_.clear();
    started_ = false;
    return line;
}

}  // namespace rsademo::textbook
