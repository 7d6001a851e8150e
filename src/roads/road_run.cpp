#include "roads/road_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "cipher/check_word.h"
#include "storage/file_identity.h"
#include "storage/links.h"
#include "roads/file_pass.h"
#include "roads/road_checks.h"
#include "storage/file_checks.h"
#include "storage/file_commit.h"
#include "storage/paths.h"
#include "storage/small_file.h"

namespace rsademo::roads {

namespace {

// The input held open through the commit, so that a write to it is seen
// on the file itself after the rename too, under whatever name it has.
class HeldInput {
public:
    explicit HeldInput(const std::string& path) {
        storage::IoResult opened;
        fd_ = storage::openForReading(path, opened);
    }
    ~HeldInput() {
        if (fd_ >= 0) ::close(fd_);
    }
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    // The same size and time of the last write as when it was read; its
    // change time moves with the second name the commit gives it.
    bool unwritten(const storage::FileIdentity& read) const {
        struct stat st;
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
        return st.st_ino == read.inode && st.st_size == read.size && st.st_mtim.tv_sec == read.modified.tv_sec &&
               st.st_mtim.tv_nsec == read.modified.tv_nsec;
    }

private:
    int fd_ = -1;
};

// A session-key file without a check word (an older one) is taken on trust.
bool fits(const std::string& stored, const std::string& computed) {
    return stored.empty() || cipher::sameCheckWord(stored, computed);
}

// The session key of the road, made or read.
struct RoadSession {
    cipher::SessionKey key;
    mpz_class block;
    cipher::SessionKeyText text;  // as written when enciphering, as read when deciphering
};

RoadTrace* traceOf(const RoadContext& context) { return context.hooks ? context.hooks->trace() : nullptr; }

Outcome runChecks(const std::vector<Check>& checks, const Road& road, const RoadContext& context) {
    for (const Check& check : checks) {
        Outcome outcome = runCheck(check, road, context);
        if (!outcome.ok()) return outcome;
    }
    return Outcome::done();
}

// The session-key file read once: what it says, unwrapped with the private key.
Outcome readSessionKey(const Road& road, const RoadContext& context, RoadSession& session) {
    const std::string keyFile = cipher::sessionKeyFileName(road.input);
    std::string content;
    int error = 0;
    // A file that cannot be read is no file without a hexadecimal number;
    // one that is unavailable or too large leaves the word empty, which no
    // hexadecimal number is.
    const storage::SmallFileRead read = storage::readSmallFile(keyFile, content, storage::kSmallFileCap, &error);
    if (read == storage::SmallFileRead::readFailed)
        return Outcome::failed(storage::IoResult::fail(storage::IoResult::Failure::readInput, keyFile, error));
    if (read == storage::SmallFileRead::ok) session.text = cipher::parseSessionKeyText(content);
    cipher::RecoveredSessionKey unwrapped;
    try {
        unwrapped = cipher::unwrapSessionKey(*context.privateKey, session.text);
    } catch (const std::invalid_argument&) {
        return Outcome::refused(Refusal::sessionKeyNotHex, keyFile);
    }
    if (unwrapped.damaged) return Outcome::refused(Refusal::sessionKeyFileDamaged, keyFile);
    session.key = std::move(unwrapped.key);
    session.block = std::move(unwrapped.block);
    if (session.key.empty()) {
        if (RoadTrace* trace = traceOf(context)) {
            trace->stored = session.text;
            trace->sessionKeyRefused = true;
        }
        return Outcome::refused(unwrapped.tooLarge ? Refusal::sessionKeyTooLarge : Refusal::invalidSessionKey);
    }
    return Outcome::done();
}

Outcome takeSessionKey(const Road& road, const RoadContext& context, RoadSession& session) {
    if (road.sessionKey == SessionKeyStep::makeForOutput) {
        cipher::WrappedSessionKey made = cipher::makeSessionKey(
            *context.publicKey, [&context](cipher::RandomNotice notice) { context.hooks->randomNotice(notice); });
        session.key = std::move(made.key);
        session.block = cipher::sessionKeyBlock(session.key.bytes());
        session.text.wrapped = std::move(made.hexText);
    } else {
        Outcome outcome = readSessionKey(road, context, session);
        if (!outcome.ok()) return outcome;
    }
    if (RoadTrace* trace = traceOf(context)) {
        trace->key.emplace(session.key.bytes());
        trace->block = session.block;
        trace->stored = session.text;
    }
    return Outcome::done();
}

void traceCheckWord(const RoadContext& context, const PassReport& pass) {
    if (RoadTrace* trace = traceOf(context)) {
        trace->checkWord = pass.checkWord;
        trace->firstBytes = pass.firstBytes;
    }
}

PassSetting settingOf(const RoadContext& context) { return {context.hooks, traceOf(context) != nullptr}; }

Outcome toStandardOutput(const Road& road, const RoadContext& context, const RoadSession& session) {
    const std::string& stored = session.text.checkWord;
    std::ostream& out = context.hooks->standardOutput();
    storage::IoResult result;
    PassReport checked;
    if (!stored.empty()) {
        result = checkWordOf(road.input, session.key, settingOf(context), checked);
        if (!result.ok()) return Outcome::failed(result);
        traceCheckWord(context, checked);
        if (!fits(stored, checked.checkWord)) return Outcome::refused(Refusal::checkWordMismatch, road.input);
    }

    PassReport sent;
    result = decipherToStreamPass(road.input, session.key, out, settingOf(context), sent);
    // What went out must be what was checked: the file may have been
    // changed between the two passes.
    if (result.ok() && !stored.empty() && (sent.input != checked.input || !fits(stored, sent.checkWord)))
        result = storage::IoResult::fail(storage::IoResult::Failure::inputChanged, road.input);
    if (result.ok()) {
        out << '\n' << std::flush;
        if (!out) result = storage::IoResult::fail(storage::IoResult::Failure::writeOutput, "");
    }
    if (!result.ok()) {
        // The message that follows starts a line of its own.
        out.clear();
        out << '\n';
        return Outcome::failed(result);
    }
    return Outcome::done();
}

Outcome intoFile(const Road& road, const RoadContext& context, const RoadSession& session) {
    // A copy, new or replacing a file, is never more open than its source.
    const storage::SourceAccess source = storage::accessOf(road.input);
    const storage::ModeChoice mode = road.newFileMode == NewFileMode::sourceMode
                                         ? storage::ModeChoice::keepOr(source.bits).narrowedTo(source)
                                         : storage::ModeChoice::keepOrDefault();
    const storage::Target target =
        road.destination == Destination::inPlace ? storage::Target::dataInPlace : storage::Target::dataCopy;
    storage::ReplacementFile data;
    PassReport pass;
    storage::IoResult result =
        cipherPass(road.input, road.output, target, mode, session.key, road.direction, data, settingOf(context), pass);
    if (!result.ok()) return Outcome::failed(result);
    traceCheckWord(context, pass);

    storage::ReplacementFile keyFile;
    if (road.direction == Direction::decipher) {
        if (!fits(session.text.checkWord, pass.checkWord))
            return Outcome::refused(Refusal::checkWordMismatch, road.input);
    } else {
        if (RoadTrace* trace = traceOf(context)) trace->stored.checkWord = pass.checkWord;
        // The key to a secret is never more open than the secret.
        result = cipher::writeSessionKeyFile(keyFile, road.output, session.text.wrapped, pass.checkWord,
                                             storage::ModeChoice::keepOrDefault().narrowedTo(source));
        if (!result.ok()) return Outcome::failed(result);
    }
    const HeldInput held(road.input);
    storage::FileCommit commit;
    for (std::size_t k = 0; k < road.commit.size(); ++k) {
        const bool last = k + 1 == road.commit.size();
        switch (road.commit[k]) {
            case CommitStep::installData:
                // The content read is to be the content replaced: a change
                // since the pass would be thrown away by the rename. Looked
                // at last of all, once the journal and a session-key file
                // installed before are in place; the commit's destructor
                // puts back what it has done.
                if (storage::identityOf(road.input) != pass.input)
                    return Outcome::failed(
                        storage::IoResult::fail(storage::IoResult::Failure::inputChanged, road.input));
                result = last ? commit.installLast(data) : commit.install(data);
                // Replaced in place with a step still to come, the old content
                // can still be put back: a write that came while the journal
                // was written shows on the file itself.
                if (result.ok() && !last && road.destination == Destination::inPlace && !held.unwritten(pass.input))
                    return Outcome::failed(
                        storage::IoResult::fail(storage::IoResult::Failure::inputChanged, road.input));
                break;
            case CommitStep::installSessionKeyFile:
                result = last ? commit.installLast(keyFile) : commit.install(keyFile);
                break;
            case CommitStep::removeSessionKeyFile:
                // A removal cannot be put back, so it is always the last step.
                result = commit.removeLast(cipher::sessionKeyFileName(road.input));
                break;
        }
        if (!result.ok()) return Outcome::failed(result);
    }
    return Outcome::done();
}

Outcome lockFolders(storage::FolderLocks& locks, const Road& road, const std::string& keyFile) {
    std::vector<std::string> changed, read{keyFile};
    for (const LockedPath& locked : road.locks)
        (locked.kind == LockKind::exclusive ? changed : read).push_back(locked.path);
    storage::IoResult result = locks.add(changed, read);
    return result.ok() ? Outcome::done() : Outcome::failed(result);
}

}  // namespace

Outcome beginRoad(storage::FolderLocks& locks, Road& road, const std::string& keyFile) {
    // Two spellings of one file (./a and a, a link and its target) are one
    // file: reading and truncating it at once would destroy it. For certain
    // that is known only under the locks; a first look before them takes
    // the locks of the road in place at once, so that a file it replaces or
    // removes (the session-key file beside a link) is never changed under a
    // shared lock, and the folders are still taken in one step.
    const bool copy = road.destination == Destination::copy;
    Road planned = copy && storage::sameFile(road.input, road.output) ? inPlaceRoad(road) : road;
    if (Outcome outcome = lockFolders(locks, planned, keyFile); !outcome.ok()) return outcome;
    if (copy) {
        const bool same = storage::sameFile(road.input, road.output);
        if (same && planned.destination == Destination::copy) {
            // Made one file between the two looks: the further locks now.
            planned = inPlaceRoad(road);
            if (Outcome outcome = lockFolders(locks, planned, keyFile); !outcome.ok()) return outcome;
        } else if (!same && planned.destination == Destination::inPlace) {
            // Two files after all; the locks held are those of the copy and more.
            planned = road;
        }
    }
    road = std::move(planned);
    RoadContext context;
    context.keyFile = keyFile;
    return runChecks(road.checksOnLock, road, context);
}

Outcome runRoad(const Road& road, const RoadContext& context) {
    if (Outcome outcome = runChecks(road.checks, road, context); !outcome.ok()) return outcome;
    RoadSession session;
    if (Outcome outcome = takeSessionKey(road, context, session); !outcome.ok()) return outcome;
    if (Outcome outcome = runChecks(road.checksWithKey, road, context); !outcome.ok()) return outcome;
    if (road.askWithoutCheckWord && session.text.checkWord.empty() &&
        !context.hooks->confirmWithoutCheckWord(cipher::sessionKeyFileName(road.input)))
        return Outcome::refused(Refusal::declined);
    if (road.destination == Destination::standardOutput) return toStandardOutput(road, context, session);
    return intoFile(road, context, session);
}

}  // namespace rsademo::roads
