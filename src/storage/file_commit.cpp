#include "storage/file_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/cleanup_registry.h"
#include "storage/paths.h"

namespace rsademo::storage {

namespace {

using Failure = IoResult::Failure;

// A second name for `target` in its own folder. The names are not secret,
// only unused: link() never follows or replaces what is already there.
bool linkBeside(const std::string& target, std::string& backup) {
    const std::string name = nameOf(target);
    const std::string stem = folderOf(target) + "/." + (name.size() <= 200 ? name : std::string("rsademo")) +
                             ".alt-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        backup = stem + std::to_string(attempt);
        if (::link(target.c_str(), backup.c_str()) == 0) return true;
        if (errno != EEXIST) break;
    }
    backup.clear();
    return false;
}

}  // namespace

FileCommit::FileCommit() : undoId_(trackUndo([this] { rollbackLocked(); })) {}

FileCommit::~FileCommit() {
    rollback();
    untrackUndo(undoId_);
}

// Each step below holds the cleanup lock from its check to its last change.
IoResult FileCommit::rename(ReplacementFile& file, bool keepOld) {
    auto lock = holdCleanupLock();
    if (interrupted() || !open_) return IoResult::fail(Failure::replaceOutput, file.path());
    if (file.direct()) return IoResult::success();
    Step step{file.target(), ""};
    struct stat st;
    if (keepOld && ::lstat(step.target.c_str(), &st) == 0 && !linkBeside(step.target, step.backup)) {
        rollbackLocked();
        return IoResult::fail(Failure::replaceOutput, file.path());
    }
    IoResult result = file.install();
    if (!result.ok()) {
        if (!step.backup.empty()) (void)::unlink(step.backup.c_str());
        rollbackLocked();
        return result;
    }
    steps_.push_back(step);
    return result;
}

IoResult FileCommit::install(ReplacementFile& file) { return rename(file, true); }

IoResult FileCommit::installLast(ReplacementFile& file) {
    auto lock = holdCleanupLock();
    IoResult result = rename(file, false);
    if (result.ok()) complete();
    return result;
}

IoResult FileCommit::removeLast(const std::string& path) {
    auto lock = holdCleanupLock();
    if (interrupted() || !open_) return IoResult::fail(Failure::removeFile, path);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        rollbackLocked();
        return IoResult::fail(Failure::removeFile, path);
    }
    syncFolder(folderOf(path));
    complete();
    return IoResult::success();
}

void FileCommit::complete() {
    auto lock = holdCleanupLock();
    for (const Step& step : steps_)
        if (!step.backup.empty()) (void)::unlink(step.backup.c_str());
    steps_.clear();
    open_ = false;
}

void FileCommit::rollback() {
    auto lock = holdCleanupLock();
    rollbackLocked();
}

// With the cleanup lock held, by rollback() or by an interruption.
void FileCommit::rollbackLocked() {
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        // The old content takes its name back in one step; a file that was
        // new goes.
        if (!step->backup.empty())
            (void)::rename(step->backup.c_str(), step->target.c_str());
        else
            (void)::unlink(step->target.c_str());
        syncFolder(folderOf(step->target));
    }
    steps_.clear();
    open_ = false;
}

}  // namespace rsademo::storage
