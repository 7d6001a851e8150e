#pragma once

#include <string>

#include "storage/io_result.h"
#include "keyfile/key_files.h"

namespace rsademo::cli {

// German messages for what failed with which file.
std::string describe(const storage::IoResult& result);
std::string describe(const keyfile::KeyFileError& error, const std::string& path);

// A refusal: the message as a line, and the exit status 1 to return.
int refuse(const std::string& message);
int refuse(const storage::IoResult& result);

}  // namespace rsademo::cli
