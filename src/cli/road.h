#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "cipher/session_key.h"
#include "rsa/private_key.h"
#include "rsa/public_key.h"
#include "storage/file_checks.h"
#include "storage/folder_lock.h"
#include "storage/io_result.h"
#include "storage/replacement_file.h"

namespace rsademo::cli {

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
        keyHidesPlaintext,      // the public key hides a session key
        modulusLongEnough,      // the public key's modulus holds a session key
        noSessionKeyFile,       // `path`, a data file, has no session-key file
        sessionKeyFilePresent,  // `path`, a data file, has one
        readableInput,          // `path` is a regular file this user may read
        replaceable,            // `path` may be replaced as `target` says
        linkRule,               // `path` is no link planted in a shared folder
        removable,              // `path` may be removed at the end
        notTheOwnPrivateKey,    // `path` is not the private half of the public key in use
        standardOutputElsewhere,  // standard output is none of the road's files, nor its key file
        notAKeyOfTheRun,        // `path`, replaced, is neither the run's key file nor the private half of its public key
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

// The whole protocol of one file road, built from the names alone.
struct Road {
    Direction direction;
    Destination destination;
    std::string input;
    std::string output;  // empty on standard output
    std::vector<LockedPath> locks;
    std::vector<Check> checksOnLock;   // once locked, before the key file is read
    std::vector<Check> checks;         // before the session key
    SessionKeyStep sessionKey;
    std::vector<Check> checksWithKey;  // once the session key is known
    // A session-key file of the older one-word form cannot be checked: ask
    // before anything that cannot be taken back.
    bool askWithoutCheckWord = false;
    NewFileMode newFileMode;
    std::vector<CommitStep> commit;
};

Road encryptionRoad(const std::string& input, const std::string& output);
// Without an output name the data goes to standard output.
Road decryptionRoad(const std::string& input, const std::optional<std::string>& output);

// What a road shows of its work to someone who wants to explain it. Each
// observer is called on the main thread, at most once, when set.
struct RoadTrace {
    // The session key once it is made or unwrapped: its bytes, the block
    // with the marker above them, and the wrapped number as the file holds it.
    std::function<void(const cipher::SessionKey& key, const mpz_class& block, const std::string& wrappedHex)>
        sessionKey;
    // The check word over the enciphered bytes as this run computed it, and
    // the one the session-key file holds (empty when encrypting, or for a
    // file of the older one-word form).
    std::function<void(const std::string& computed, const std::string& stored)> checkWord;
    // The session key unwrapped with this private key is no block of it (a
    // wrong key): called before the refusal, while nothing has been touched.
    std::function<void()> sessionKeyRefused;
};

// The key the road works with: the public one to encipher, the private one
// to decipher, and the name of its file for the messages.
struct RoadContext {
    std::string keyFile;
    const rsa::PublicKey* publicKey = nullptr;
    const rsa::PrivateKey* privateKey = nullptr;
    RoadTrace* trace = nullptr;
};

// Locks the folders of the key file and of every file of the road, in one
// step, so that they are taken in one fixed order, and runs the checks that
// come before the key file is read. Returns 0, or the exit status of a
// refusal whose message has been printed.
int beginRoad(storage::FolderLocks& locks, const Road& road, const std::string& keyFile);

// Carries out the road under the locks that beginRoad took: the checks, the
// session key, the pass, the commit. Returns the exit status; every refusal
// has printed its message.
int runRoad(const Road& road, const RoadContext& context);

}  // namespace rsademo::cli
