#pragma once

#include <string>

#include "cipher/file_cipher.h"
#include "cipher/session_key.h"
#include "cli/road.h"
#include "storage/folder_lock.h"
#include "storage/io_result.h"
#include "storage/replacement_file.h"

namespace rsademo::cli {

// What one pass learnt about its input besides the result.
struct PassReport {
    std::string checkWord;         // over the enciphered side; empty after a failure
    cipher::FileIdentity input;    // the input as the pass opened it
};

// One pass of a file command: `input` through the cipher into `output`
// (opened here for `outputPath` with `mode` and finished, not installed),
// the check word computed over the enciphered side on the way, and a
// progress line on standard error while it is a terminal. The pass fails
// when the input changes while it is read.
storage::IoResult cipherPass(const std::string& input, const std::string& outputPath, storage::Target target,
                             storage::ModeChoice mode,
                             const cipher::SessionKey& key, Direction direction, storage::ReplacementFile& output,
                             PassReport& report);

// Reads `input`, enciphered, through the check word alone: nothing is written.
storage::IoResult checkWordOf(const std::string& input, const cipher::SessionKey& key, PassReport& report);

// Deciphers `input` onto standard output, with the check word over the
// enciphered bytes that went out, worked out on the reader's thread. The
// progress line shows only while standard output is no terminal, so that it
// never runs through the data.
storage::IoResult decipherToStandardOutputPass(const std::string& input, const cipher::SessionKey& key,
                                               PassReport& report);

// The refusal for a data file that does not match the check word beside it.
int refuseCheckWord(const std::string& dataFileName);

// Folder locks that show on the progress line what they wait for and say
// in one line what they found of a run that was cut off.
storage::LockObserver consoleLockObserver();

}  // namespace rsademo::cli
