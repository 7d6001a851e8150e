#pragma once

#include <string>

#include "keyfile/key_files.h"
#include "roads/outcome.h"
#include "storage/io_result.h"
#include "storage/leftovers.h"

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

// The message for a road's refusal; empty for a road that did its work.
std::string describe(const roads::Outcome& outcome);
// A message with the system's reason for `error` after it, as those have it.
std::string withReason(const std::string& message, int error);

// A refusal: the message as a line, and the exit status 1 to return.
int refuse(const std::string& message);
int refuse(const storage::IoResult& result);
// A road's outcome: its message, if any, where it belongs, and its status.
int report(const roads::Outcome& outcome);

// A line on standard error while it is a terminal, and nowhere else: for
// what must not fall into data on standard output, which a script need not
// read since it has the status.
void noteOnTerminal(const std::string& text);

}  // namespace rsademo::cli
