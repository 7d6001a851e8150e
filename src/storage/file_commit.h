#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/io_result.h"
#include "storage/replacement_file.h"

namespace rsademo::storage {

// Files that a run replaces together are installed all or none. Each file
// that install() replaces stays reachable under a second hard link beside it
// until the commit is complete, so that a later step that fails (or an
// interruption) can rename it back: its own name is never missing, and after
// a kill the old content is still there under the second name. The last step
// keeps no second link, since nothing after it can fail.
//
// Every step runs under the cleanup lock, so an interruption waits for a
// step in progress and then puts back what the commit has done.
class FileCommit {
public:
    FileCommit();
    // Puts back every step, unless the commit is complete.
    ~FileCommit();
    FileCommit(const FileCommit&) = delete;
    FileCommit& operator=(const FileCommit&) = delete;

    // Renames a finished file into place, keeping what it replaces. On
    // failure every earlier step is put back.
    IoResult install(ReplacementFile& file);
    // The last step: renames a finished file into place, then completes.
    IoResult installLast(ReplacementFile& file);
    // The last step: removes a file, then completes.
    IoResult removeLast(const std::string& path);

    // The new files stay; the second links of the old ones go.
    void complete();
    // Everything as it was before the first step.
    void rollback();

private:
    // These two run with the cleanup lock held; rollbackLocked is also the
    // step that an interruption runs (storage/cleanup_registry.h).
    void rollbackLocked();
    IoResult rename(ReplacementFile& file, bool keepOld);

    struct Step {
        std::string target;
        std::string backup;  // the old content's second name; empty for a new file
    };
    std::vector<Step> steps_;
    bool open_ = true;
    std::uint64_t undoId_;
};

}  // namespace rsademo::storage
