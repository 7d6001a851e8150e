#pragma once

#include <string>

#include "cipher/session_key.h"
#include "storage/folder_lock.h"
#include "storage/io_result.h"
#include "storage/replacement_file.h"

namespace rsademo::cli {

// One pass of a file command: `input` through the cipher into `output`
// (opened here for `outputPath` with `mode` and finished, not installed),
// the check word computed over the enciphered side on the way, and a
// progress line on standard error while it is a terminal.
storage::IoResult cipherPass(const std::string& input, const std::string& outputPath, storage::Target target,
                             storage::ModeChoice mode,
                             const cipher::SessionKey& key, bool inputIsCipherText, storage::ReplacementFile& output,
                             std::string& checkWord);

// Reads `input`, enciphered, through the check word alone: nothing is written.
storage::IoResult checkWordOf(const std::string& input, const cipher::SessionKey& key, std::string& checkWord);

// Deciphers `input` onto standard output. The progress line shows only while
// standard output is no terminal, so that it never runs through the data.
storage::IoResult decipherToStandardOutputPass(const std::string& input, const cipher::SessionKey& key);

// The refusal for a data file that does not match the check word beside it.
int refuseCheckWord(const std::string& dataFileName);

// Folder locks that show on the progress line what they wait for and say
// in one line what they found of a run that was cut off.
storage::LockObserver consoleLockObserver();

}  // namespace rsademo::cli
