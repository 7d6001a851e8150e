#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "storage/io_result.h"

namespace rsademo::cipher {

// One piece of a stream on its way through the stages of a pipeline.
struct Piece {
    unsigned char* data = nullptr;  // room for `capacity` bytes
    std::size_t capacity = 0;
    std::size_t length = 0;  // bytes in use, set by the first stage
    std::size_t index = 0;   // the piece's place in the stream, from 0
};

// What one stage does to one piece. The first stage fills the piece; a
// length of 0 from it ends the stream. A failure ends the stream there.
using PieceStage = std::function<storage::IoResult(Piece&)>;

// Passes a stream through `stages` in pieces of `pieceSize` bytes, with no
// more than `pieceCount` pieces in memory, so that the stages work at the
// same time on consecutive pieces. Every stage sees every piece, in order,
// one at a time and always on the same thread: a stage may keep state (a
// cipher, a hash) without a lock. The last stage runs on the calling
// thread; with one piece in memory or one stage, all of them do, one after
// the other, as no overlap is possible then.
//
// The result is the one that running the stages piece after piece on one
// thread would give: the failure that comes first in stream order (for one
// piece, the earliest stage), or success. The stages after a failing one
// still get the pieces before it and none after it; the stages before it
// may have run ahead by up to `pieceCount` pieces. An exception from a stage
// counts as a failure at that point and is thrown again once every thread
// has stopped. The buffers are wiped before they are released.
storage::IoResult runPipeline(std::size_t pieceSize, std::size_t pieceCount, const std::vector<PieceStage>& stages);

}  // namespace rsademo::cipher
