// What a road must ask or tell on its way, given to it by the caller: the
// roads print nothing and read no console themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "cipher/session_key.h"
#include "storage/folder_lock.h"
#include "storage/leftovers.h"

namespace rsademo::roads {

// The values a road computed, kept for a lesson that explains them. Filled
// only when the hooks hand out a trace; every field is what the road itself
// used, so that the lesson reads no file of its own.
struct RoadTrace {
    // The session key, made or unwrapped (a copy, wiped in turn), and the
    // block with the marker above its bytes.
    std::optional<cipher::SessionKey> key;
    mpz_class block;
    // The session-key file's words: as read when deciphering, as written
    // when enciphering (the wrapped block in hexadecimal and the check word).
    cipher::SessionKeyText stored;
    // The check word over the enciphered bytes as this run computed it.
    std::string checkWord;
    // The first bytes of the input as the pass read them.
    std::vector<unsigned char> firstBytes;
    // The private key unwrapped no session key from the stored word.
    bool sessionKeyRefused = false;
};

// How many bytes of the input the trace keeps.
inline constexpr std::size_t kTracedBytes = 16;

// How far one pass over the data has come. Called from the pass's threads,
// never twice at once.
class PassProgress {
public:
    virtual ~PassProgress() = default;
    virtual void update(std::uint64_t done, std::uint64_t total) = 0;
};

class RoadHooks {
public:
    virtual ~RoadHooks() = default;
    // In place, a session-key file without a check word (`sessionKeyFile`):
    // true when the user agrees to decipher all the same.
    virtual bool confirmWithoutCheckWord(const std::string& sessionKeyFile) = 0;
    // A pass over the data begins; what it reports to, or null. Dropped when
    // the pass ends. `ontoStandardOutput` when the data goes there.
    virtual std::unique_ptr<PassProgress> passStarted(bool ontoStandardOutput) = 0;
    // While a folder lock waits for another run, now and then, and once when
    // the wait is over.
    virtual void lockWaiting(const std::string& folder, const std::string& file) = 0;
    virtual void lockWaited() = 0;
    // A commit that a killed run left, finished or undone.
    virtual void recovered(const storage::Recovered& done) = 0;
    // Where the deciphered data goes when the road has no output file.
    virtual std::ostream& standardOutput() = 0;
    // What the random source reports while it makes a session key.
    virtual void randomNotice(cipher::RandomNotice /*notice*/) {}
    // Where the road leaves its values, or null when nobody asks.
    virtual RoadTrace* trace() { return nullptr; }
};

// Folder locks that tell the hooks what they wait for and what they found.
// The hooks must outlive the locks.
storage::LockObserver lockObserverOf(RoadHooks& hooks);

}  // namespace rsademo::roads
