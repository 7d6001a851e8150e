#include "storage/file_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/cleanup_registry.h"
#include "storage/leftovers.h"

namespace rsademo::storage {

namespace {

using Failure = IoResult::Failure;

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder == "/") return "/" + name;
    return folder + "/" + name;
}

long long modifiedNs(const struct stat& st) {
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// A second name for `name` in its own folder. The names are not secret,
// only unused: link() never follows or replaces what is already there.
bool linkBeside(const OpenFolder& folder, const std::string& name, std::string& backup) {
    const std::string stem = leftoverStem(name, ".alt-");
    for (int attempt = 0; attempt < 100; ++attempt) {
        backup = stem + std::to_string(attempt);
        if (::linkat(folder.fd(), name.c_str(), folder.fd(), backup.c_str(), 0) == 0) return true;
        if (errno != EEXIST) break;
    }
    backup.clear();
    return false;
}

void syncOpenFolder(const OpenFolder& folder) {
    if (folder.readable()) (void)::fsync(folder.fd());
}

}  // namespace

FileCommit::FileCommit() : undoId_(trackUndo([this] { rollbackLocked(); })) {}

FileCommit::~FileCommit() {
    rollback();
    untrackUndo(undoId_);
}

bool FileCommit::addFolder(const std::shared_ptr<OpenFolder>& folder, const std::string& name) {
    struct stat st, other;
    if (::fstat(folder->fd(), &st) != 0) return false;
    for (const auto& known : journalFolders_)
        if (::fstat(known->fd(), &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino) return true;
    const std::string path = absolutePathOf(*folder);
    if (path.empty()) return false;
    journalFolders_.push_back(folder);
    journalNames_.push_back(journalName(name, ::getpid()));
    journal_.folders.push_back(path);
    return true;
}

int FileCommit::writeJournal() {
    const std::string text = journalText(journal_);
    for (std::size_t k = 0; k < journalFolders_.size(); ++k)
        if (int error = writeWholeFile(*journalFolders_[k], journalNames_[k], text)) return error;
    journalWritten_ = true;
    return 0;
}

// Without a sync: a journal that a crash brings back names a commit that is
// done or undone already, and the next run's clean-up finds nothing to move.
void FileCommit::removeJournal() {
    if (!journalWritten_) return;
    for (std::size_t k = 0; k < journalFolders_.size(); ++k)
        (void)::unlinkat(journalFolders_[k]->fd(), journalNames_[k].c_str(), 0);
    journalWritten_ = false;
}

IoResult FileCommit::failed(IoResult result) {
    rollbackLocked();
    if (!rollbackFailure_.ok()) return rollbackFailure_;
    return result;
}

// Each step below holds the cleanup lock from its check to its last change.
IoResult FileCommit::rename(ReplacementFile& file, bool last) {
    auto lock = holdCleanupLock();
    yieldToSignal(lock);
    if (interrupted() || !open_) return IoResult::fail(Failure::replaceOutput, file.path());
    if (file.direct()) return IoResult::success();
    const Place& place = file.place();
    Step step{place.folder, place.folderPath, place.name, "", false};
    const OpenFolder& folder = *place.folder;

    // A journal for more than one step; one rename alone needs none.
    const bool journaled = !(last && steps_.empty());
    if (journaled) {
        if (!addFolder(place.folder, place.name))
            return failed(IoResult::fail(Failure::replaceOutput, file.path(), errno));
        struct stat made;
        CommitJournal::Step entry;
        entry.folder = 0;
        for (std::size_t k = 0; k < journalFolders_.size(); ++k)
            if (journalFolders_[k] == place.folder || absolutePathOf(*journalFolders_[k]) == absolutePathOf(folder))
                entry.folder = k;
        entry.name = place.name;
        entry.temporary = file.temporaryName();
        if (::fstatat(folder.fd(), file.temporaryName().c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.inode = made.st_ino;
            entry.size = made.st_size;
            entry.modified = modifiedNs(made);
        }
        entry.mode = file.finalMode();
        // The old content's second name is made before the journal names it.
        struct stat st;
        if (!last && ::fstatat(folder.fd(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !linkBeside(folder, place.name, step.backup))
            return failed(IoResult::fail(Failure::replaceOutput, file.path(), errno));
        entry.backup = step.backup;
        journal_.steps.push_back(entry);
        if (last) journal_.finish = true;
        if (int error = writeJournal()) {
            if (!step.backup.empty()) (void)::unlinkat(folder.fd(), step.backup.c_str(), 0);
            journal_.steps.pop_back();
            journal_.finish = false;
            return failed(IoResult::fail(Failure::replaceOutput, file.path(), error));
        }
    }
    if (last) {
        // A signal that came while the journal was written is still before the point.
        yieldToSignal(lock);
        passCommitPoint();
    }
    if (int error = file.renameIntoPlace()) {
        if (!step.backup.empty()) (void)::unlinkat(folder.fd(), step.backup.c_str(), 0);
        if (last) leaveCommitPoint(false);
        return failed(IoResult::fail(Failure::replaceOutput, file.path(), error));
    }
    steps_.push_back(step);
    return IoResult::success();
}

IoResult FileCommit::install(ReplacementFile& file) { return rename(file, false); }

// Not under one hold of the lock: a signal that came before may still be
// taken between the steps; one after the commit point is let go.
IoResult FileCommit::installLast(ReplacementFile& file) {
    IoResult result = rename(file, true);
    if (result.ok()) complete();
    return result;
}

IoResult FileCommit::removeLast(const std::string& path) {
    auto lock = holdCleanupLock();
    yieldToSignal(lock);
    if (interrupted() || !open_) return IoResult::fail(Failure::removeFile, path);
    Place place;
    IoResult walked = walkTo(path, place, LastLink::keep);
    if (!walked.ok()) return failed(IoResult::fail(Failure::removeFile, path, walked.error));
    if (!steps_.empty()) {
        if (!addFolder(place.folder, place.name)) return failed(IoResult::fail(Failure::removeFile, path, errno));
        CommitJournal::Step entry;
        entry.removal = true;
        // What is to go, known again by the next run: never a file made since.
        struct stat gone;
        if (::fstatat(place.folderFd(), place.name.c_str(), &gone, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.inode = gone.st_ino;
            entry.size = gone.st_size;
            entry.modified = modifiedNs(gone);
        }
        for (std::size_t k = 0; k < journalFolders_.size(); ++k)
            if (absolutePathOf(*journalFolders_[k]) == absolutePathOf(*place.folder)) entry.folder = k;
        entry.name = place.name;
        journal_.steps.push_back(entry);
        journal_.finish = true;
        if (int error = writeJournal()) {
            journal_.steps.pop_back();
            journal_.finish = false;
            return failed(IoResult::fail(Failure::removeFile, path, error));
        }
    }
    yieldToSignal(lock);
    passCommitPoint();
    if (::unlinkat(place.folderFd(), place.name.c_str(), 0) != 0 && errno != ENOENT) {
        const int error = errno;
        leaveCommitPoint(false);
        return failed(IoResult::fail(Failure::removeFile, path, error));
    }
    syncOpenFolder(*place.folder);
    complete();
    return IoResult::success();
}

void FileCommit::complete() {
    auto lock = holdCleanupLock();
    // The second names go for good before the journal that names them.
    bool removed = false;
    for (const Step& step : steps_)
        if (!step.backup.empty()) removed = ::unlinkat(step.folder->fd(), step.backup.c_str(), 0) == 0 || removed;
    if (removed)
        for (const auto& folder : journalFolders_) syncOpenFolder(*folder);
    removeJournal();
    if (open_ && !steps_.empty()) leaveCommitPoint(true);
    steps_.clear();
    open_ = false;
}

void FileCommit::rollback() {
    auto lock = holdCleanupLock();
    rollbackLocked();
}

// With the cleanup lock held, by rollback() or by an interruption.
void FileCommit::rollbackLocked() {
    rollbackFailure_ = IoResult::success();
    bool allBack = true;
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        // The old content takes its name back in one step; a file that was
        // new goes.
        const int dir = step->folder->fd();
        const bool back = !step->backup.empty() ? ::renameat(dir, step->backup.c_str(), dir, step->name.c_str()) == 0
                                                : ::unlinkat(dir, step->name.c_str(), 0) == 0 || errno == ENOENT;
        if (!back && rollbackFailure_.ok()) {
            // The first file that stays new is the one to tell about; the
            // journal stays, so the next run in the folder puts it back.
            rollbackFailure_ = IoResult::fail(Failure::rollbackFailed, joined(step->folderPath, step->name), errno);
            if (!step->backup.empty()) {
                rollbackFailure_.oldFile = joined(step->folderPath, step->name);
                rollbackFailure_.keptAs = joined(step->folderPath, step->backup);
            }
        }
        allBack = allBack && back;
        syncOpenFolder(*step->folder);
    }
    if (allBack) removeJournal();
    steps_.clear();
    open_ = false;
}

}  // namespace rsademo::storage
