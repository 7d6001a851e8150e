#include "cipher/piece_pipeline.h"

#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "cipher/arc4.h"
#include "cipher/wipe.h"

namespace rsademo::cipher {

namespace {

constexpr std::size_t kNoEnd = std::numeric_limits<std::size_t>::max();

// The pieces' memory, wiped on every way out.
class PieceBuffers {
public:
    PieceBuffers(std::size_t pieceSize, std::size_t pieceCount)
        : size_(pieceSize * pieceCount), data_(new unsigned char[size_]), pieces_(pieceCount) {
        for (std::size_t k = 0; k < pieceCount; ++k) {
            pieces_[k].data = data_.get() + k * pieceSize;
            pieces_[k].capacity = pieceSize;
        }
    }
    ~PieceBuffers() { wipe(data_.get(), size_, 0); }
    PieceBuffers(const PieceBuffers&) = delete;
    PieceBuffers& operator=(const PieceBuffers&) = delete;

    std::size_t count() const { return pieces_.size(); }
    // The slot that piece `index` of the stream occupies.
    Piece& slot(std::size_t index) { return pieces_[index % pieces_.size()]; }

private:
    std::size_t size_;
    std::unique_ptr<unsigned char[]> data_;
    std::vector<Piece> pieces_;
};

// Where a stream stopped and why: the earliest failure in stream order.
struct Stop {
    bool failed = false;
    std::size_t index = kNoEnd;
    std::size_t stage = 0;
    storage::IoResult result;
    std::exception_ptr error;

    bool before(std::size_t otherIndex, std::size_t otherStage) const {
        return failed && (index < otherIndex || (index == otherIndex && stage < otherStage));
    }
    void failAt(std::size_t atIndex, std::size_t atStage, storage::IoResult atResult, std::exception_ptr atError) {
        if (before(atIndex, atStage)) return;
        *this = {true, atIndex, atStage, std::move(atResult), std::move(atError)};
    }
    storage::IoResult outcome() const {
        if (error) std::rethrow_exception(error);
        return failed ? result : storage::IoResult::success();
    }
};

// Runs one stage on one piece; an exception becomes a failure.
bool runStage(const PieceStage& stage, Piece& piece, storage::IoResult& result, std::exception_ptr& error) {
    try {
        result = stage(piece);
    } catch (...) {
        error = std::current_exception();
        return false;
    }
    return result.ok();
}

storage::IoResult runInTurn(PieceBuffers& buffers, const std::vector<PieceStage>& stages) {
    Stop stop;
    for (std::size_t index = 0; !stop.failed; ++index) {
        Piece& piece = buffers.slot(index);
        piece.length = 0;
        piece.index = index;
        for (std::size_t stage = 0; stage < stages.size(); ++stage) {
            storage::IoResult result;
            std::exception_ptr error;
            if (!runStage(stages[stage], piece, result, error)) {
                stop.failAt(index, stage, std::move(result), std::move(error));
                break;
            }
            if (stage == 0 && piece.length == 0) return storage::IoResult::success();
        }
    }
    return stop.outcome();
}

// Stage k may take piece i once stage k-1 has passed it on; the first stage
// may fill a slot once the last stage is done with its previous piece. One
// lock guards the counters; whoever holds a piece by these rules may touch
// its bytes without it.
class Overlap {
public:
    Overlap(PieceBuffers& buffers, const std::vector<PieceStage>& stages)
        : buffers_(buffers), stages_(stages), done_(stages.size(), 0) {}

    storage::IoResult run() {
        std::vector<std::thread> threads;
        threads.reserve(stages_.size() - 1);
        try {
            for (std::size_t stage = 0; stage + 1 < stages_.size(); ++stage)
                threads.emplace_back([this, stage] { work(stage); });
        } catch (const std::system_error&) {
            // No threads to be had: the ones started leave without a piece.
            release(0);
            for (std::thread& thread : threads) thread.join();
            return runInTurn(buffers_, stages_);
        }
        release(kNoEnd);
        work(stages_.size() - 1);
        for (std::thread& thread : threads) thread.join();
        return stop_.outcome();
    }

private:
    // No piece is taken before all threads are there; with `end` 0, none is.
    void release(std::size_t end) {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        end_ = end;
        changed_.notify_all();
    }

    bool mayTake(std::size_t stage, std::size_t index) const {
        if (stage == 0) return index < done_.back() + buffers_.count();
        return index < done_[stage - 1];
    }

    void work(std::size_t stage) {
        for (std::size_t index = 0;; ++index) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return released_ && (index >= end_ || mayTake(stage, index)); });
                if (index >= end_) return;
            }
            Piece& piece = buffers_.slot(index);
            if (stage == 0) {
                piece.length = 0;
                piece.index = index;
            }
            storage::IoResult result;
            std::exception_ptr error;
            const bool ok = runStage(stages_[stage], piece, result, error);

            std::lock_guard<std::mutex> lock(mutex_);
            if (!ok || (stage == 0 && piece.length == 0)) {
                if (!ok) stop_.failAt(index, stage, std::move(result), std::move(error));
                if (index < end_) end_ = index;
                changed_.notify_all();
                return;
            }
            done_[stage] = index + 1;
            changed_.notify_all();
        }
    }

    PieceBuffers& buffers_;
    const std::vector<PieceStage>& stages_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::size_t> done_;  // pieces that each stage has passed on
    bool released_ = false;
    std::size_t end_ = kNoEnd;  // the first piece that no stage may take
    Stop stop_;
};

}  // namespace

storage::IoResult runPipeline(std::size_t pieceSize, std::size_t pieceCount, const std::vector<PieceStage>& stages) {
    if (stages.empty()) return storage::IoResult::success();
    PieceBuffers buffers(pieceSize == 0 ? 1 : pieceSize, pieceCount == 0 ? 1 : pieceCount);
    if (buffers.count() == 1 || stages.size() == 1) return runInTurn(buffers, stages);
    return Overlap(buffers, stages).run();
}

}  // namespace rsademo::cipher
