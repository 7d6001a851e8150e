#include "cipher/session_key.h"
#include "roads/road.h"

namespace rsademo::roads {

namespace {

using storage::Target;
using Kind = Check::Kind;

LockedPath shared(const std::string& path) { return {path, LockKind::shared}; }
LockedPath exclusive(const std::string& path) { return {path, LockKind::exclusive}; }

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
    const std::string inputKey = cipher::sessionKeyFileName(input);
    const std::string outputKey = cipher::sessionKeyFileName(output);
    const std::vector<Check> onLock = {{Kind::standardOutputElsewhere, ""}};
    const Check hides{Kind::keyHidesPlaintext, ""}, longEnough{Kind::modulusLongEnough, ""};
    const Check readable{Kind::readableInput, input}, keyThere{Kind::sessionKeyFilePresent, input};
    RoadBuilder row(direction, destination, input, destination == Destination::standardOutput ? "" : output);
    // An output named by /dev/stdout or /dev/stdin is no file to replace,
    // and the session-key file beside it would go into /dev.
    row.checksOnLock(destination == Destination::standardOutput
                         ? onLock
                         : std::vector<Check>{onLock.front(), {Kind::noStandardStream, output}});

    if (direction == Direction::encipher && destination == Destination::inPlace)
        return row.locks({exclusive(input), shared(inputKey), exclusive(output), exclusive(outputKey)})
            .checks({hides,
                     {Kind::noSessionKeyFile, input},
                     {Kind::noSessionKeyFile, output},
                     {Kind::notTheOwnPrivateKey, input},
                     longEnough,
                     readable,
                     {Kind::replaceable, output, Target::dataInPlace},
                     {Kind::replaceable, outputKey, Target::keyFile}})
            .sessionKey(SessionKeyStep::makeForOutput)
            .newFileMode(NewFileMode::processDefault)
            .commit({CommitStep::installSessionKeyFile, CommitStep::installData})
            .build();
    if (direction == Direction::encipher)
        return row.locks({shared(input), shared(inputKey), exclusive(output), exclusive(outputKey)})
            .checks({hides,
                     {Kind::noSessionKeyFile, input},
                     longEnough,
                     readable,
                     {Kind::notADevice, output},
                     {Kind::notAKeyOfTheRun, output},
                     {Kind::notAKeyOfTheRun, outputKey},
                     {Kind::replaceable, output, Target::dataCopy},
                     {Kind::replaceable, outputKey, Target::keyFile}})
            .sessionKey(SessionKeyStep::makeForOutput)
            .newFileMode(NewFileMode::sourceMode)
            .commit({CommitStep::installData, CommitStep::installSessionKeyFile})
            .build();
    if (destination == Destination::inPlace)
        return row.locks({exclusive(input), exclusive(inputKey), exclusive(output)})
            .checks({keyThere})
            .sessionKey(SessionKeyStep::readFromInput)
            .checksWithKey({readable,
                            {Kind::linkRule, inputKey},
                            {Kind::replaceable, output, Target::dataInPlace},
                            {Kind::removable, inputKey}})
            .askWithoutCheckWord()
            .newFileMode(NewFileMode::processDefault)
            .commit({CommitStep::installData, CommitStep::removeSessionKeyFile})
            .build();
    if (destination == Destination::copy)
        return row.locks({shared(input), shared(inputKey), exclusive(output)})
            .checks({keyThere})
            .sessionKey(SessionKeyStep::readFromInput)
            .checksWithKey({readable, {Kind::notAKeyOfTheRun, output}, {Kind::replaceable, output, Target::dataCopy}})
            .newFileMode(NewFileMode::sourceMode)
            .commit({CommitStep::installData})
            .build();
    return row.locks({shared(input), shared(inputKey)})
        .checks({keyThere})
        .sessionKey(SessionKeyStep::readFromInput)
        .checksWithKey({readable})
        .newFileMode(NewFileMode::processDefault)
        .build();
}

}  // namespace

Road encryptionRoad(const std::string& input, const std::string& output) {
    return buildRoad(Direction::encipher, input, output, input == output ? Destination::inPlace : Destination::copy);
}

Road decryptionRoad(const std::string& input, const std::optional<std::string>& output) {
    if (!output) return buildRoad(Direction::decipher, input, "", Destination::standardOutput);
    return buildRoad(Direction::decipher, input, *output, input == *output ? Destination::inPlace : Destination::copy);
}

Road inPlaceRoad(const Road& road) { return buildRoad(road.direction, road.input, road.output, Destination::inPlace); }

}  // namespace rsademo::roads
