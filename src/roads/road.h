// The file roads: which files a run reads, replaces or removes, how their
// folders are locked, what is checked when, and in which order the results
// take their names. Built from the names alone; road_run.h carries one out.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "storage/replacement_file.h"

namespace rsademo::roads {

// Which way the cipher runs over the data file.
enum class Direction { encipher, decipher };

// Where the result goes.
enum class Destination { copy, inPlace, standardOutput };

// A file that is only read may share its folder with other readers; one
// that is replaced or removed needs its folder to itself.
enum class LockKind { shared, exclusive };

struct LockedPath {
    std::string path;
    LockKind kind;
};

// A test made before anything is written; a refusal leaves every file as it was.
struct Check {
    enum class Kind {
        keyHidesPlaintext,        // the public key hides a session key
        modulusLongEnough,        // the public key's modulus holds a session key
        noSessionKeyFile,         // `path`, a data file, has no session-key file
        sessionKeyFilePresent,    // `path`, a data file, has one
        readableInput,            // `path` is a regular file this user may read
        replaceable,              // `path` may be replaced as `target` says
        linkRule,                 // `path` is no link planted in a shared folder
        removable,                // `path` may be removed at the end
        notTheOwnPrivateKey,      // `path` is not the private half of the public key in use
        standardOutputElsewhere,  // standard output is none of the road's files, nor its key file
        notAKeyOfTheRun,   // `path`, replaced, is neither the run's key file nor the private half of its public key
        noStandardStream,  // `path`, an output, is not this run's standard input or output
        notADevice,        // `path` is no device: a session-key file goes beside it
    };
    Kind kind;
    std::string path;
    storage::Target target = storage::Target::dataCopy;
};

// How the session key comes to the road.
enum class SessionKeyStep { makeForOutput, readFromInput };

// The permission bits of a file that the pass makes new.
enum class NewFileMode { processDefault, sourceMode };

// The renames and removals at the end, in this order; all or none.
enum class CommitStep { installData, installSessionKeyFile, removeSessionKeyFile };

// The whole protocol of one file road. Rows are written with RoadBuilder,
// which names every field.
struct Road {
    Direction direction = Direction::encipher;
    Destination destination = Destination::copy;
    std::string input;
    std::string output;  // empty on standard output
    std::vector<LockedPath> locks;
    std::vector<Check> checksOnLock;  // once locked, before the key file is read
    std::vector<Check> checks;        // before the session key
    SessionKeyStep sessionKey = SessionKeyStep::makeForOutput;
    std::vector<Check> checksWithKey;  // once the session key is known
    // A session-key file of the older one-word form cannot be checked: ask
    // before anything that cannot be taken back.
    bool askWithoutCheckWord = false;
    NewFileMode newFileMode = NewFileMode::processDefault;
    std::vector<CommitStep> commit;
};

// One row of the road table, field by field.
class RoadBuilder {
public:
    RoadBuilder(Direction direction, Destination destination, std::string input, std::string output) {
        road_.direction = direction;
        road_.destination = destination;
        road_.input = std::move(input);
        road_.output = std::move(output);
    }
    RoadBuilder& locks(std::vector<LockedPath> locks) { return set(road_.locks, std::move(locks)); }
    RoadBuilder& checksOnLock(std::vector<Check> checks) { return set(road_.checksOnLock, std::move(checks)); }
    RoadBuilder& checks(std::vector<Check> checks) { return set(road_.checks, std::move(checks)); }
    RoadBuilder& sessionKey(SessionKeyStep step) { return set(road_.sessionKey, step); }
    RoadBuilder& checksWithKey(std::vector<Check> checks) { return set(road_.checksWithKey, std::move(checks)); }
    RoadBuilder& askWithoutCheckWord() { return set(road_.askWithoutCheckWord, true); }
    RoadBuilder& newFileMode(NewFileMode mode) { return set(road_.newFileMode, mode); }
    RoadBuilder& commit(std::vector<CommitStep> steps) { return set(road_.commit, std::move(steps)); }
    Road build() const { return road_; }

private:
    template <typename Field, typename Value>
    RoadBuilder& set(Field& field, Value&& value) {
        field = std::forward<Value>(value);
        return *this;
    }
    Road road_;
};

Road encryptionRoad(const std::string& input, const std::string& output);
// Without an output name the data goes to standard output.
Road decryptionRoad(const std::string& input, const std::optional<std::string>& output);
// The road for a copy whose two names turned out to be one file: in place.
Road inPlaceRoad(const Road& road);

}  // namespace rsademo::roads
