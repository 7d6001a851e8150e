// How a road ended, for the console to put into words.
#pragma once

#include <string>

#include "storage/io_result.h"

namespace rsademo::roads {

// Why a road refused; `Outcome::path` names the file concerned where there is one.
enum class Refusal {
    none,
    io,                     // what `Outcome::io` says (a file that could not be read, written, locked, ...)
    keyHidesNothing,        // the key file's key hides nothing (path: the key file)
    exponentTooSmall,       // the session key would fall to an e-th root (path: the key file)
    modulusTooShort,        // no session key fits below the modulus
    alreadyEncrypted,       // the data file has a session-key file already (path: the data file)
    sessionKeyFileMissing,  // the data file has no session-key file (path: the data file)
    sessionKeyFileEmpty,    // the data file's session-key file is empty (path: that file)
    outputIsAStream,        // the output names standard output or input, not a file (path: the output)
    cipherTextIntoDevice,   // enciphered data and its session-key file beside a device (path: the output)
    inputMissing,           // no regular file this user may read (path)
    ownPrivateKey,          // the input is the private half of the public key in use (path)
    outputIsTheRunsKey,     // the output is the run's own key file (path)
    outputIsOwnPrivateKey,  // the output is the private half of the public key in use (path)
    standardOutputIsFile,   // standard output is one of the road's files (path: that file)
    sessionKeyNotHex,       // the session-key file's first word is no hexadecimal number (path: that file)
    sessionKeyFileDamaged,  // more than one check word after the session key (path: that file)
    invalidSessionKey,      // the private key unwraps no session key from the file
    sessionKeyTooLarge,     // the stored word is not below n, so no key unwraps it either
    checkWordMismatch,      // the data does not fit the check word (path: the data file)
    declined,               // the user did not agree to go on without a check word
};

struct Outcome {
    int status = 0;  // the program's exit status: 0 done, 1 refused
    Refusal refusal = Refusal::none;
    std::string path;
    storage::IoResult io;

    bool ok() const { return refusal == Refusal::none; }
    static Outcome done() { return {}; }
    static Outcome refused(Refusal why, std::string path = {}) { return {1, why, std::move(path), {}}; }
    static Outcome failed(storage::IoResult io) {
        std::string path = io.path;
        return {1, Refusal::io, std::move(path), std::move(io)};
    }
};

}  // namespace rsademo::roads
