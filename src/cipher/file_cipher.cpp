#include "cipher/file_cipher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <vector>

#include "cipher/piece_pipeline.h"
#include "storage/links.h"

namespace rsademo::cipher {

namespace {

using Failure = storage::IoResult::Failure;
using storage::FileIdentity;

class InputFile {
public:
    // Without blocking: a FIFO named as input would otherwise wait in open()
    // for a writer for ever. Only a regular file passes regularSize(). Every
    // link on the way is checked as storage/links.h says.
    explicit InputFile(const std::string& path) : fd_(storage::openForReading(path, opened_)) {}
    ~InputFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size of an open regular file; false for anything else.
    bool regularSize(std::uint64_t& size) const {
        struct stat st;
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        size = static_cast<std::uint64_t>(st.st_size);
        return true;
    }

    FileIdentity identity() const {
        struct stat st;
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) return {};
        return FileIdentity::of(st);
    }

    // Reads up to `length` bytes, fewer only at the end of the file; -1 on error.
    long long readFully(unsigned char* data, std::size_t length) {
        std::size_t done = 0;
        while (done < length) {
            ssize_t got = ::read(fd_, data + done, length - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return -1;
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return static_cast<long long>(done);
    }

    // Why it could not be opened; 0 for a file that is there but no regular file.
    int openError() const { return fd_ < 0 ? opened_.error : 0; }

private:
    storage::IoResult opened_;
    int fd_;
};

using Sink = std::function<storage::IoResult(const unsigned char*, std::size_t)>;

// Feeds every piece of the input, through the cipher when there is one, to
// `sink`: reading, ciphering and writing each on a thread of their own. The
// size taken at the start must be the size read: a file that changes
// underneath is refused rather than leaving bytes out.
storage::IoResult cryptPieces(const std::string& inputPath, Arc4* cipher, const PassObservers& observers,
                              const Sink& sink) {
    InputFile input(inputPath);
    std::uint64_t size = 0;
    if (!input.regularSize(size)) return storage::IoResult::fail(Failure::openInput, inputPath, input.openError());

    const bool tapInput = observers.cipherText && observers.inputIsCipherText;
    const bool tapOutput = observers.cipherText && !observers.inputIsCipherText;
    // The check word over the input costs about half of what the cipher
    // does: on the cipher's thread it would slow the whole pass, while the
    // reader has time to spare. Without a cipher it has a thread to itself.
    const bool tapWhileReading = tapInput && cipher != nullptr;

    std::uint64_t read = 0;
    auto reader = [&](Piece& piece) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piece.capacity, size - read));
        // At the end, one more byte must not be there.
        long long got = input.readFully(piece.data, wanted == 0 ? 1 : wanted);
        if (got < 0) return storage::IoResult::fail(Failure::readInput, inputPath, errno);
        if (static_cast<std::size_t>(got) != wanted) return storage::IoResult::fail(Failure::inputChanged, inputPath);
        piece.length = wanted;
        if (read == 0 && wanted > 0 && observers.firstInput) observers.firstInput(piece.data, wanted);
        read += wanted;
        if (tapWhileReading && wanted > 0) observers.cipherText(piece.data, wanted);
        return storage::IoResult::success();
    };
    auto transform = [&](Piece& piece) {
        if (tapInput && !tapWhileReading) observers.cipherText(piece.data, piece.length);
        if (cipher) cipher->apply(piece.data, piece.length);
        return storage::IoResult::success();
    };
    std::uint64_t written = 0;
    auto writer = [&](Piece& piece) {
        if (tapOutput) observers.cipherText(piece.data, piece.length);
        storage::IoResult result = sink(piece.data, piece.length);
        if (!result.ok()) return result;
        written += piece.length;
        if (observers.progress) observers.progress(written, size);
        return storage::IoResult::success();
    };

    std::vector<PieceStage> stages{reader};
    if (cipher || (tapInput && !tapWhileReading)) stages.push_back(transform);
    stages.push_back(writer);
    const FileIdentity before = input.identity();
    if (observers.inputIdentity) *observers.inputIdentity = before;
    // Room for the test at the end even when the file is empty.
    const std::size_t pieceSize = static_cast<std::size_t>(std::clamp<std::uint64_t>(size, 1, kChunkSize));
    storage::IoResult result = runPipeline(pieceSize, size > kChunkSize ? kPiecesInMemory : 1, stages);
    // A write of the same length leaves the size as it was, not the times.
    if (result.ok() && observers.inputIdentity && input.identity() != before)
        return storage::IoResult::fail(Failure::inputChanged, inputPath);
    return result;
}

}  // namespace

storage::IoResult arc4CryptInto(const std::string& inputPath, storage::ReplacementFile& output, Arc4& cipher,
                                const PassObservers& observers) {
    return cryptPieces(inputPath, &cipher, observers,
                       [&output](const unsigned char* data, std::size_t length) { return output.write(data, length); });
}

storage::IoResult readPass(const std::string& inputPath, const PassObservers& observers) {
    return cryptPieces(inputPath, nullptr, observers,
                       [](const unsigned char*, std::size_t) { return storage::IoResult::success(); });
}

storage::IoResult arc4CryptFileToStream(const std::string& inputPath, std::ostream& out, const unsigned char* key,
                                        std::size_t keyLength, const PassObservers& observers) {
    Arc4 cipher(key, keyLength);
    return cryptPieces(inputPath, &cipher, observers, [&out](const unsigned char* data, std::size_t length) {
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
        return out ? storage::IoResult::success() : storage::IoResult::fail(Failure::writeOutput, "");
    });
}

}  // namespace rsademo::cipher
