#pragma once

#include <string>

#include "storage/io_result.h"
#include "storage/leftovers.h"
#include "keyfile/key_files.h"

namespace rsademo::cli {

// A word of the user's (a file name, a typed word) as a message may show it:
// control bytes (below 0x20, 0x7F, and the C1 controls U+0080 to U+009F) and
// bytes that are no UTF-8 become \xHH, so that no input can move the cursor,
// retitle or reprogram the terminal. Printable UTF-8 stays as it is.
std::string shown(const std::string& word);

// German messages for what failed with which file.
std::string describe(const storage::IoResult& result);
std::string describe(const keyfile::KeyFileError& error, const std::string& path);
// The line for what a run killed earlier had left, and what became of it.
std::string describe(const storage::Recovered& done);

// A refusal: the message as a line, and the exit status 1 to return.
int refuse(const std::string& message);
int refuse(const storage::IoResult& result);

}  // namespace rsademo::cli
