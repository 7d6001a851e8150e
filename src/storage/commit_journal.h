#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "storage/io_result.h"
#include "storage/links.h"

namespace rsademo::storage {

// What a commit of several files writes beside them before its first rename,
// so that the next run in one of their folders can tell, after a kill at any
// moment, whether to finish the commit or to undo it. The same journal lies
// in every folder the commit touches, under ".<first name>.plan-<pid>" and
// always whole: it is written under another name and renamed into place.
struct CommitJournal {
    struct Step {
        bool removal = false;    // the last step removes `name` instead
        std::size_t folder = 0;  // an index into `folders`
        std::string name;
        std::string temporary;   // the new content, until it has its name
        std::string backup;      // the old content's second name; empty for a new file
        ino_t inode = 0;         // the new content (for a removal: the file that goes), to know it again
        off_t size = 0;
        long long modified = 0;  // its mtime in nanoseconds
        mode_t mode = 0;         // its final bits
    };
    // Set at the commit point: from here on every new file is complete on
    // the disk and listed, so the commit is finished, not undone.
    bool finish = false;
    std::vector<std::string> folders;  // absolute paths
    std::vector<Step> steps;
};

std::string journalText(const CommitJournal& journal);
bool parseJournal(const std::string& text, CommitJournal& journal);

// The absolute path of an open folder; empty when it cannot be told.
std::string absolutePathOf(const OpenFolder& folder);

// Writes `text` as `name` in the folder, whole or not at all, and durably.
// The errno on failure, else 0.
int writeWholeFile(const OpenFolder& folder, const std::string& name, const std::string& text);

// A name that ends in `kind` ("plan-", "neu-", "alt-") and the number of a
// process (and a counter): that process, else 0.
pid_t leftoverProcess(const std::string& name, const std::string& kind);

// Whether a process of this number still runs (or cannot be told).
bool processAlive(pid_t pid);

}  // namespace rsademo::storage
