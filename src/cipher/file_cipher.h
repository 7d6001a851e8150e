#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "cipher/arc4.h"
#include "cipher/io_result.h"
#include "cipher/replacement_file.h"

namespace rsademo::cipher {

// Files are processed in pieces of this size; no more is held in memory.
inline constexpr std::size_t kChunkSize = 10485760;

// The size of a regular file in bytes; 0 when it is missing, cannot be opened
// for reading, or is no regular file (a folder, a device).
std::uint64_t fileSize(const std::string& path);

// True when the path is a regular file that can be opened for reading.
bool isReadableFile(const std::string& path);

// Reads the whole of `inputPath` through the cipher into `output`. Fails on a
// read error, and when the file shrinks or grows while it is read.
IoResult arc4CryptInto(const std::string& inputPath, ReplacementFile& output, Arc4& cipher);

// The enciphered content of `inputPath` replaces `outputPath` in one step; on
// failure the output stays as it was. Input and output may be the same file.
IoResult arc4CryptFile(const std::string& inputPath, const std::string& outputPath, const unsigned char* key,
                       std::size_t keyLength);

// The file's content replaced by its enciphered content, in one step.
IoResult arc4CryptFileInPlace(const std::string& path, const unsigned char* key, std::size_t keyLength);

// The enciphered content of `inputPath` written to `out`, one piece at a time.
// A failure of `out` is reported with an empty path.
IoResult arc4CryptFileToStream(const std::string& inputPath, std::ostream& out, const unsigned char* key,
                               std::size_t keyLength);

}  // namespace rsademo::cipher
