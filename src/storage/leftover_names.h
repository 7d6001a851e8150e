#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace rsademo::storage {

// The names a run gives to what it keeps beside a file for a while, and
// that a run killed at any moment leaves behind; every file that makes or
// reads such a name goes through these two functions.
//
//   .<stem>.neu-<pid>-<n>       the new content, until it has its name
//   .<stem>.alt-<pid>-<n>       the old content's second name, during a commit
//   .<stem>.plan-<pid>-<n>      a commit's journal (".<stem>.plan-<pid>" before)
//   .<stem>.veraltet-<pid>-<n>  a journal set aside: it no longer fits its files
//
// The stem is the file's name, or "rsademo" for a name over 200 bytes, so
// that every leftover name fits in 255. <n> is a random number: a name that
// someone else made in advance in a folder others may write is never the
// only one to be had.
enum class LeftoverKind { temporary, secondName, journal, setAside };

inline constexpr std::size_t kLongestStem = 200;
inline constexpr const char* kShortStem = "rsademo";

std::string leftoverName(const std::string& name, LeftoverKind kind, pid_t process, std::uint64_t number);

struct LeftoverName {
    LeftoverKind kind = LeftoverKind::temporary;
    pid_t process = 0;  // 0 for a second name whose tail tells none
    // The file it belongs to; kShortStem when that name was too long to be
    // part of it (or the file is called so).
    std::string stem;
    bool numbered = false;  // with "-<n>" (a journal of the old form has none)
};

// Whether `name` is one of these, and what it tells.
bool parseLeftoverName(const std::string& name, LeftoverName& parsed);

// The process of a leftover of this kind ("plan-", "neu-", "alt-"), else 0.
pid_t leftoverProcess(const std::string& name, const std::string& kind);

// A number nobody can guess ahead, for the names above.
std::uint64_t unguessableNumber();

}  // namespace rsademo::storage
