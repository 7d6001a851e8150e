#include "cli/road.h"

#include <iostream>
#include <stdexcept>

#include "cipher/check_word.h"
#include "cipher/file_cipher.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/file_steps.h"
#include "cli/messages.h"
#include "cli/road_checks.h"
#include "cli/texts.h"
#include "storage/file_commit.h"
#include "storage/file_checks.h"
#include "storage/paths.h"
#include "storage/small_file.h"

namespace rsademo::cli {

namespace {

using storage::Target;
using Kind = Check::Kind;

// The roads, one row each: the files and how their folders are locked, the
// checks once locked, before the session key and with it, the session-key
// step, whether to ask without a check word, the bits of a new file, and the
// commit. Why the steps come in this order:
//  - Encryption makes its session key only once every check has passed, so
//    that the random source is not asked for a key that is never used;
//    decryption reads its key first, so that a wrong key is named before
//    anything about the data file.
//  - In place, an encryption installs the session-key file before the data:
//    a run killed between the two renames leaves the plain file beside a key
//    whose check word does not fit it, which the next decryption refuses.
//    For a copy the data comes first, so that an older copy keeps its key
//    until the new one is there.
//  - In place, a decryption removes the session-key file last: until the
//    deciphered content has replaced the enciphered one it is the only way
//    back to the data. That it can be removed is checked before anything is
//    deciphered; if the removal fails after all, the enciphered content is
//    put back.
//  - Standard output cannot be taken back: the check word is verified in a
//    pass of its own before the first byte goes out.
//  - A copy is as private as the file it was made from.
//  - Standard output is checked first of all, before the key file is read:
//    were it one of the road's files, every line written, a refusal too,
//    would change it.
//  - In place, the data is replaced and its only key removed: a session-key
//    file without a check word is deciphered so only when the user agrees,
//    asked once every check has passed.
//  - A copy never replaces a key of the run: its own key file, or the
//    private half of the public key it enciphers with.
//  - Files only read share their folder's lock; where a file is replaced or
//    removed, the folder is locked for this run alone.
Road buildRoad(Direction direction, const std::string& input, const std::string& output, Destination destination) {
    using L = LockKind;
    using T = Target;
    const std::string inputKey = cipher::sessionKeyFileName(input);
    const std::string outputKey = cipher::sessionKeyFileName(output);
    const std::vector<Check> onLock = {{Kind::standardOutputElsewhere, ""}};
    const Check hides{Kind::keyHidesPlaintext, ""}, longEnough{Kind::modulusLongEnough, ""};
    const Check readable{Kind::readableInput, input}, keyThere{Kind::sessionKeyFilePresent, input};

    if (direction == Direction::encipher && destination == Destination::inPlace)
        return {direction, destination, input, output,
                {{input, L::exclusive}, {inputKey, L::shared}, {output, L::exclusive}, {outputKey, L::exclusive}},
                onLock,
                {hides, {Kind::noSessionKeyFile, input}, {Kind::noSessionKeyFile, output},
                 {Kind::notTheOwnPrivateKey, input}, longEnough, readable, {Kind::replaceable, output, T::dataInPlace},
                 {Kind::replaceable, outputKey, T::keyFile}},
                SessionKeyStep::makeForOutput, {}, false, NewFileMode::processDefault,
                {CommitStep::installSessionKeyFile, CommitStep::installData}};
    if (direction == Direction::encipher)
        return {direction, destination, input, output,
                {{input, L::shared}, {inputKey, L::shared}, {output, L::exclusive}, {outputKey, L::exclusive}},
                onLock,
                {hides, {Kind::noSessionKeyFile, input}, longEnough, readable, {Kind::notAKeyOfTheRun, output},
                 {Kind::notAKeyOfTheRun, outputKey}, {Kind::replaceable, output, T::dataCopy},
                 {Kind::replaceable, outputKey, T::keyFile}},
                SessionKeyStep::makeForOutput, {}, false, NewFileMode::sourceMode,
                {CommitStep::installData, CommitStep::installSessionKeyFile}};
    if (destination == Destination::inPlace)
        return {direction, destination, input, output,
                {{input, L::exclusive}, {inputKey, L::exclusive}, {output, L::exclusive}},
                onLock, {keyThere}, SessionKeyStep::readFromInput,
                {readable, {Kind::linkRule, inputKey}, {Kind::replaceable, output, T::dataInPlace},
                 {Kind::removable, inputKey}},
                true, NewFileMode::processDefault,
                {CommitStep::installData, CommitStep::removeSessionKeyFile}};
    if (destination == Destination::copy)
        return {direction, destination, input, output,
                {{input, L::shared}, {inputKey, L::shared}, {output, L::exclusive}},
                onLock, {keyThere}, SessionKeyStep::readFromInput,
                {readable, {Kind::notAKeyOfTheRun, output}, {Kind::replaceable, output, T::dataCopy}},
                false, NewFileMode::sourceMode, {CommitStep::installData}};
    return {direction, destination, input, "",
            {{input, L::shared}, {inputKey, L::shared}},
            onLock, {keyThere}, SessionKeyStep::readFromInput, {readable},
            false, NewFileMode::processDefault, {}};
}

// A session-key file without a check word (an older one) is taken on trust.
bool fits(const std::string& stored, const std::string& computed) {
    return stored.empty() || cipher::sameCheckWord(stored, computed);
}

// The session key of the road, made or read; an empty key after a refusal.
struct RoadSession {
    cipher::SessionKey key;
    std::string wrappedHex;
    std::string checkWord;  // the one the file holds
};

int takeSessionKey(const Road& road, const RoadContext& context, RoadSession& session) {
    if (road.sessionKey == SessionKeyStep::makeForOutput) {
        cipher::WrappedSessionKey made = cipher::makeSessionKey(*context.publicKey);
        session.key = std::move(made.key);
        session.wrappedHex = std::move(made.hexText);
    } else {
        // A file that cannot be read is no file without a hexadecimal number.
        std::string content;
        int error = 0;
        const std::string keyFile = cipher::sessionKeyFileName(road.input);
        if (storage::readSmallFile(keyFile, content, storage::kSmallFileCap, &error) == storage::SmallFileRead::readFailed)
            return refuse(storage::IoResult::fail(storage::IoResult::Failure::readInput, keyFile, error));
        cipher::RecoveredSessionKey read;
        try {
            read = cipher::readSessionKey(*context.privateKey, road.input);
        } catch (const std::invalid_argument&) {
            return refuse(texts::kFile + shown(cipher::sessionKeyFileName(road.input)) + texts::kNotHex);
        }
        if (read.damaged)
            return refuse(texts::kFile + shown(cipher::sessionKeyFileName(road.input)) + texts::kSessionKeyFileDamaged);
        if (read.key.empty()) {
            if (context.trace && context.trace->sessionKeyRefused) context.trace->sessionKeyRefused();
            return refuse(texts::kInvalidSessionKey);
        }
        session.key = std::move(read.key);
        session.checkWord = std::move(read.checkWord);
    }
    if (context.trace && context.trace->sessionKey)
        context.trace->sessionKey(session.key, cipher::sessionKeyBlock(session.key.bytes()), session.wrappedHex);
    return 0;
}

void traceCheckWord(const RoadContext& context, const std::string& computed, const std::string& stored) {
    if (context.trace && context.trace->checkWord) context.trace->checkWord(computed, stored);
}

int toStandardOutput(const Road& road, const RoadContext& context, const RoadSession& session) {
    storage::IoResult result;
    PassReport checked;
    if (!session.checkWord.empty()) {
        result = checkWordOf(road.input, session.key, checked);
        if (!result.ok()) return refuse(result);
        traceCheckWord(context, checked.checkWord, session.checkWord);
        if (!fits(session.checkWord, checked.checkWord)) return refuseCheckWord(road.input);
    }

    PassReport sent;
    result = decipherToStandardOutputPass(road.input, session.key, sent);
    // What went out must be what was checked: the file may have been
    // changed between the two passes.
    if (result.ok() && !session.checkWord.empty() &&
        (sent.input != checked.input || !fits(session.checkWord, sent.checkWord)))
        result = storage::IoResult::fail(storage::IoResult::Failure::inputChanged, road.input);
    if (result.ok()) {
        std::cout << '\n' << std::flush;
        if (!std::cout) result = storage::IoResult::fail(storage::IoResult::Failure::writeOutput, "");
    }
    if (!result.ok()) {
        std::cout.clear();
        std::cout << '\n';
        return refuse(result);
    }
    return 0;
}

int intoFile(const Road& road, const RoadContext& context, const RoadSession& session) {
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
        cipherPass(road.input, road.output, target, mode, session.key, road.direction, data, pass);
    if (!result.ok()) return refuse(result);
    traceCheckWord(context, pass.checkWord, session.checkWord);

    storage::ReplacementFile keyFile;
    if (road.direction == Direction::decipher) {
        if (!fits(session.checkWord, pass.checkWord)) return refuseCheckWord(road.input);
    } else {
        // The key to a secret is never more open than the secret.
        result = cipher::writeSessionKeyFile(keyFile, road.output, session.wrappedHex, pass.checkWord,
                                             storage::ModeChoice::keepOrDefault().narrowedTo(source));
        if (!result.ok()) return refuse(result);
    }
    // The content read is to be the content replaced: a change since the
    // pass would be thrown away by the rename.
    if (cipher::identityOf(road.input) != pass.input)
        return refuse(storage::IoResult::fail(storage::IoResult::Failure::inputChanged, road.input));

    storage::FileCommit commit;
    for (std::size_t k = 0; k < road.commit.size(); ++k) {
        const bool last = k + 1 == road.commit.size();
        switch (road.commit[k]) {
            case CommitStep::installData:
                result = last ? commit.installLast(data) : commit.install(data);
                break;
            case CommitStep::installSessionKeyFile:
                result = last ? commit.installLast(keyFile) : commit.install(keyFile);
                break;
            case CommitStep::removeSessionKeyFile:
                // A removal cannot be put back, so it is always the last step.
                result = commit.removeLast(cipher::sessionKeyFileName(road.input));
                break;
        }
        if (!result.ok()) return refuse(result);
    }
    writeLine(texts::kDone);
    return 0;
}

}  // namespace

Road encryptionRoad(const std::string& input, const std::string& output) {
    return buildRoad(Direction::encipher, input, output, input == output ? Destination::inPlace : Destination::copy);
}

Road decryptionRoad(const std::string& input, const std::optional<std::string>& output) {
    if (!output) return buildRoad(Direction::decipher, input, "", Destination::standardOutput);
    return buildRoad(Direction::decipher, input, *output, input == *output ? Destination::inPlace : Destination::copy);
}

int beginRoad(storage::FolderLocks& locks, const Road& road, const std::string& keyFile) {
    if (!interruptionsHandled()) return refuse(texts::kNoThread);
    std::vector<std::string> changed, read{keyFile};
    for (const LockedPath& locked : road.locks)
        (locked.kind == LockKind::exclusive ? changed : read).push_back(locked.path);
    storage::IoResult result = locks.add(changed, read);
    if (!result.ok()) return refuse(result);
    RoadContext context;
    context.keyFile = keyFile;
    for (const Check& check : road.checksOnLock)
        if (int status = runCheck(check, road, context)) return status;
    return 0;
}

int runRoad(const Road& given, const RoadContext& context) {
    // Two spellings of one file (./a and a, a link and its target) are one
    // file: reading and truncating it at once would destroy it. Known only
    // now that the folders are locked.
    const Road road = given.destination == Destination::copy && storage::sameFile(given.input, given.output)
                          ? buildRoad(given.direction, given.input, given.output, Destination::inPlace)
                          : given;
    for (const Check& check : road.checks)
        if (int status = runCheck(check, road, context)) return status;
    RoadSession session;
    if (int status = takeSessionKey(road, context, session)) return status;
    for (const Check& check : road.checksWithKey)
        if (int status = runCheck(check, road, context)) return status;
    if (road.askWithoutCheckWord && session.checkWord.empty() &&
        !askYesNo(texts::kFile + shown(cipher::sessionKeyFileName(road.input)) + texts::kNoCheckWordAfter))
        return refuse(texts::kNothingChanged);
    if (road.destination == Destination::standardOutput) return toStandardOutput(road, context, session);
    return intoFile(road, context, session);
}

}  // namespace rsademo::cli
