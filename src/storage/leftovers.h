#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/links.h"

namespace rsademo::storage {

// What a run killed at any moment can leave in a folder, and what the next
// run that holds the folder's exclusive lock makes of it: a commit cut off
// before its commit point is undone, one cut off after it is finished (as
// its journal says), and temporaries of processes that no longer exist go.
// Only names of this user's own are touched: a journal that another user
// planted moves nothing.
struct Recovered {
    enum class Outcome { finished, undone } outcome;
    std::string folder;  // as text
    pid_t process;       // the run that was cut off
};

// Gives another folder that a journal names, locked exclusively, or null.
using LockFolder = std::function<std::shared_ptr<OpenFolder>(const std::string& absolutePath)>;

// `folder` is held with an exclusive lock; `folderPath` is its text.
std::vector<Recovered> clearLeftovers(const std::shared_ptr<OpenFolder>& folder, const std::string& folderPath,
                                      const LockFolder& lockFolder);

// True when the folder holds a journal of a process that no longer runs,
// which a run with a shared lock must not read past.
bool hasCutOffCommit(const OpenFolder& folder);

// The journal's name beside the first file of a commit in a folder.
std::string journalName(const std::string& firstName, pid_t process);

}  // namespace rsademo::storage
