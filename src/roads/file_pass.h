#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cipher/file_cipher.h"
#include "cipher/session_key.h"
#include "roads/hooks.h"
#include "roads/road.h"
#include "storage/io_result.h"
#include "storage/replacement_file.h"

namespace rsademo::roads {

// What one pass learnt about its input besides the result.
struct PassReport {
    std::string checkWord;                  // over the enciphered side; empty after a failure
    storage::FileIdentity input;            // the input as the pass opened it
    std::vector<unsigned char> firstBytes;  // up to kTracedBytes of the input, when asked for
};

// What every pass is given: the hooks to report progress to, and whether
// the first bytes of the input are wanted.
struct PassSetting {
    RoadHooks* hooks = nullptr;
    bool keepFirstBytes = false;
};

// One pass of a file road: `input` through the cipher into `output`
// (opened here for `outputPath` with `mode` and finished, not installed),
// the check word computed over the enciphered side on the way. The pass
// fails when the input changes while it is read.
storage::IoResult cipherPass(const std::string& input, const std::string& outputPath, storage::Target target,
                             storage::ModeChoice mode, const cipher::SessionKey& key, Direction direction,
                             storage::ReplacementFile& output, const PassSetting& setting, PassReport& report);

// Reads `input`, enciphered, through the check word alone: nothing is written.
storage::IoResult checkWordOf(const std::string& input, const cipher::SessionKey& key, const PassSetting& setting,
                              PassReport& report);

// Deciphers `input` onto `out`, with the check word over the enciphered
// bytes that went out, worked out on the reader's thread.
storage::IoResult decipherToStreamPass(const std::string& input, const cipher::SessionKey& key, std::ostream& out,
                                       const PassSetting& setting, PassReport& report);

}  // namespace rsademo::roads
