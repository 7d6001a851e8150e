#pragma once

#include <string>

#include "cipher/io_result.h"
#include "keyfile/key_files.h"

namespace rsademo::cli {

// German messages for what failed with which file.
std::string describe(const cipher::IoResult& result);
std::string describe(const keyfile::KeyFileError& error, const std::string& path);

}  // namespace rsademo::cli
