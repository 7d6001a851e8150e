#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/links.h"

namespace rsademo::storage {

// What a run killed at any moment can leave in a folder, and what the next
// run that holds the folder's exclusive lock makes of it (docs/commit.md): a
// commit cut off before its commit point is undone, one cut off after it is
// finished (as its journal says), temporaries of processes that no longer
// exist go, and so do second names that still name the file they were made
// for. Only names of this user's own are touched: a journal that another
// user planted moves nothing. A journal whose files no longer hold what it
// left there (the user changed them since, or it is of an earlier version)
// moves nothing either: it is set aside.
struct Recovered {
    enum class Outcome {
        finished,
        undone,
        setAside,       // its files changed since: `files` stay as they are, the journal is now `journal`
        oldForm,        // a journal of an earlier version, set aside as `journal`
        folderMissing,  // it also names `otherFolder`, which is not (or no longer) there
        journalLeft,    // done, but the journal `journal` could not be removed (`error`)
    } outcome;
    std::string folder;  // as text
    pid_t process;       // the run that was cut off
    std::vector<std::string> files = {};
    std::string journal = {};
    std::string otherFolder = {};
    int error = 0;
};

// Gives another folder that a journal names, locked exclusively, or null.
using LockFolder = std::function<std::shared_ptr<OpenFolder>(const std::string& absolutePath)>;

// `folder` is held with an exclusive lock; `folderPath` is its text.
std::vector<Recovered> clearLeftovers(const std::shared_ptr<OpenFolder>& folder, const std::string& folderPath,
                                      const LockFolder& lockFolder);

// True when the folder holds a journal of a run that no longer runs, which
// a run with a shared lock must not read past.
bool hasCutOffCommit(const OpenFolder& folder);

}  // namespace rsademo::storage
