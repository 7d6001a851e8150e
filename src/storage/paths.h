#pragma once

#include <string>

namespace rsademo::storage {

// True when both paths exist and denote one file (the same inode).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace rsademo::storage
