#pragma once


#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "cipher/arc4.h"
#include "storage/file_identity.h"
#include "storage/io_result.h"
#include "storage/replacement_file.h"

namespace rsademo::cipher {

// Files pass through reading, ciphering and writing in pieces of this size,
// each stage on its own thread; at most kPiecesInMemory pieces are held at a
// time. A file of one piece or less is handled on the calling thread alone.
// A piece fits in one core's second-level cache: handed from the reader's
// core to the cipher's and on to the writer's, a larger one goes through
// main memory each time, which made every road about twice as slow.
inline constexpr std::size_t kChunkSize = 256 << 10;
inline constexpr std::size_t kPiecesInMemory = 4;

// What a pass over a file reports besides its output, so that the check word
// and the progress line need no pass of their own. Each observer is called
// from one thread of the pass (not necessarily the caller's), never twice at
// once, and sees the pieces in file order; the pass has joined its threads
// before it returns. After a failure the input side may have been shown a
// few pieces beyond the point where the pass stopped.
struct PassObservers {
    // Every piece of the enciphered side, in order: the output when
    // enciphering, the input (before it is deciphered) when deciphering.
    std::function<void(const unsigned char*, std::size_t)> cipherText;
    bool inputIsCipherText = false;
    // Bytes done of the total, after each piece.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
    // When set, receives the input's identity as it was opened; the pass
    // fails with inputChanged when the input is not the same at its end.
    storage::FileIdentity* inputIdentity = nullptr;
    // The first piece of the input as it was read (nothing for an empty file),
    // on the reader's thread, before anything else sees it.
    std::function<void(const unsigned char*, std::size_t)> firstInput;
};

// Reads the whole of `inputPath` through the cipher into `output`. Fails on a
// read error, and when the file shrinks or grows while it is read.
storage::IoResult arc4CryptInto(const std::string& inputPath, storage::ReplacementFile& output, Arc4& cipher,
                                const PassObservers& observers = {});

// Reads the whole of `inputPath` and shows it to the observers, unchanged;
// the check word of a file is verified this way before any of it is used.
storage::IoResult readPass(const std::string& inputPath, const PassObservers& observers);

// The enciphered content of `inputPath` written to `out`, one piece at a time.
// A failure of `out` is reported with an empty path.
storage::IoResult arc4CryptFileToStream(const std::string& inputPath, std::ostream& out, const unsigned char* key,
                                        std::size_t keyLength, const PassObservers& observers = {});

}  // namespace rsademo::cipher
