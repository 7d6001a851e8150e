#include "storage/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "storage/commit_journal.h"

namespace rsademo::storage {

namespace {

constexpr std::size_t kJournalCap = 1 << 16;

std::vector<std::string> namesIn(const OpenFolder& folder) {
    std::vector<std::string> names;
    int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const struct dirent* entry = ::readdir(dir))
        if (entry->d_name[0] == '.') names.push_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// This user's own regular file, small enough to be a journal.
bool ownRegular(int folder, const std::string& name, struct stat& st) {
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

bool readJournal(int folder, const std::string& name, CommitJournal& journal) {
    int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              static_cast<std::size_t>(st.st_size) < kJournalCap;
    if (ok) {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t got = ::read(fd, &text[done], text.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        ok = done == text.size();
    }
    ::close(fd);
    return ok && parseJournal(text, journal);
}

long long modifiedNs(const struct stat& st) {
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

bool isNewContent(int folder, const std::string& name, const CommitJournal::Step& step) {
    struct stat st;
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_ino == step.inode &&
           st.st_size == step.size && modifiedNs(st) == step.modified;
}

bool sameInode(int folder, const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::fstatat(folder, a.c_str(), &sa, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(folder, b.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 && sa.st_ino == sb.st_ino &&
           sa.st_dev == sb.st_dev;
}

void finish(const CommitJournal& journal, const std::vector<std::shared_ptr<OpenFolder>>& folders) {
    for (const CommitJournal::Step& step : journal.steps) {
        const int dir = folders[step.folder]->fd();
        if (step.removal) {
            if (isNewContent(dir, step.name, step)) (void)::unlinkat(dir, step.name.c_str(), 0);
            continue;
        }
        if (!step.temporary.empty() && isNewContent(dir, step.temporary, step))
            (void)::renameat(dir, step.temporary.c_str(), dir, step.name.c_str());
        // Killed between its rename and its final bits, it is still 0600.
        if (isNewContent(dir, step.name, step)) (void)::fchmodat(dir, step.name.c_str(), step.mode, 0);
    }
    for (const CommitJournal::Step& step : journal.steps)
        if (!step.backup.empty()) (void)::unlinkat(folders[step.folder]->fd(), step.backup.c_str(), 0);
}

// A second name that a rollback had renamed back already is free again; in
// a shared folder anyone may have made a file under it since, to be renamed
// over ours. As the replacement's own rule, a file there is only ours or the
// folder owner's.
bool ownSecondName(const OpenFolder& folder, const struct stat& st) {
    struct stat dir;
    if (!S_ISREG(st.st_mode) || ::fstat(folder.fd(), &dir) != 0) return false;
    return !sharedFolder(dir) || st.st_uid == ::geteuid() || st.st_uid == dir.st_uid;
}

void undo(const CommitJournal& journal, const std::vector<std::shared_ptr<OpenFolder>>& folders) {
    for (auto step = journal.steps.rbegin(); step != journal.steps.rend(); ++step) {
        if (step->removal) continue;
        const int dir = folders[step->folder]->fd();
        struct stat st;
        if (!step->backup.empty() && ::fstatat(dir, step->backup.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            ownSecondName(*folders[step->folder], st)) {
            // Not renamed yet: the second name is the file itself.
            if (sameInode(dir, step->backup, step->name))
                (void)::unlinkat(dir, step->backup.c_str(), 0);
            else
                (void)::renameat(dir, step->backup.c_str(), dir, step->name.c_str());
        } else if (step->backup.empty() && isNewContent(dir, step->name, *step)) {
            (void)::unlinkat(dir, step->name.c_str(), 0);
        }
        if (!step->temporary.empty() && isNewContent(dir, step->temporary, *step))
            (void)::unlinkat(dir, step->temporary.c_str(), 0);
    }
}

// A finish journal is written into its folders one after the other, all
// before the last rename. A kill in between leaves folders without their
// copy, where a run that knows of no journal takes the temporaries for
// leftovers. So when the last step's new content is nowhere, neither under
// its temporary name nor under its own, and its folder holds no copy, its
// rename never came: the commit is undone, never half finished.
bool cutOffBeforeThePoint(const CommitJournal& journal, const std::vector<std::shared_ptr<OpenFolder>>& folders,
                          pid_t pid) {
    if (journal.steps.empty() || journal.steps.back().removal) return false;
    const CommitJournal::Step& last = journal.steps.back();
    std::string firstName;
    for (const CommitJournal::Step& step : journal.steps)
        if (step.folder == last.folder) {
            firstName = step.name;
            break;
        }
    const int dir = folders[last.folder]->fd();
    if ((!last.temporary.empty() && isNewContent(dir, last.temporary, last)) || isNewContent(dir, last.name, last))
        return false;
    struct stat st;
    return ::fstatat(dir, journalName(firstName, pid).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
}

}  // namespace

std::string journalName(const std::string& firstName, pid_t process) {
    return "." + (firstName.size() <= 200 ? firstName : std::string("rsademo")) + ".plan-" + std::to_string(process);
}

bool hasCutOffCommit(const OpenFolder& folder) {
    for (const std::string& name : namesIn(folder)) {
        struct stat st;
        pid_t pid = leftoverProcess(name, "plan-");
        if (pid > 0 && pid != ::getpid() && !processAlive(pid) && ownRegular(folder.fd(), name, st)) return true;
    }
    return false;
}

std::vector<Recovered> clearLeftovers(const std::shared_ptr<OpenFolder>& folder, const std::string& folderPath,
                                      const LockFolder& lockFolder) {
    std::vector<Recovered> done;
    std::set<pid_t> kept;  // processes whose leftovers stay: a journal that could not be carried out
    const std::string here = absolutePathOf(*folder);
    for (const std::string& name : namesIn(*folder)) {
        const pid_t pid = leftoverProcess(name, "plan-");
        struct stat st;
        if (pid <= 0 || pid == ::getpid() || processAlive(pid) || !ownRegular(folder->fd(), name, st)) continue;
        CommitJournal journal;
        std::vector<std::shared_ptr<OpenFolder>> folders;
        bool usable = readJournal(folder->fd(), name, journal);
        for (std::size_t k = 0; usable && k < journal.folders.size(); ++k) {
            std::shared_ptr<OpenFolder> other = journal.folders[k] == here ? folder : lockFolder(journal.folders[k]);
            usable = other != nullptr;
            folders.push_back(other);
        }
        if (!usable) {
            kept.insert(pid);
            continue;
        }
        const bool finishing = journal.finish && !cutOffBeforeThePoint(journal, folders, pid);
        if (finishing)
            finish(journal, folders);
        else
            undo(journal, folders);
        // The journal goes last, from every folder that holds it.
        std::set<std::size_t> cleared;
        for (const CommitJournal::Step& step : journal.steps) {
            if (!cleared.insert(step.folder).second) continue;
            (void)::unlinkat(folders[step.folder]->fd(), journalName(step.name, pid).c_str(), 0);
            if (folders[step.folder]->readable()) (void)::fsync(folders[step.folder]->fd());
        }
        (void)::unlinkat(folder->fd(), name.c_str(), 0);
        done.push_back({finishing ? Recovered::Outcome::finished : Recovered::Outcome::undone, folderPath, pid});
    }
    // Temporaries of runs that are gone and left no journal to finish, and
    // second names that still hold the very file they were made for (a kill
    // before the journal named them). Any other second name may be the only
    // old content left: it stays.
    for (const std::string& name : namesIn(*folder)) {
        struct stat st;
        if (!ownRegular(folder->fd(), name, st)) continue;
        if (pid_t pid = leftoverProcess(name, "neu-")) {
            if (pid != ::getpid() && !kept.count(pid) && !processAlive(pid)) (void)::unlinkat(folder->fd(), name.c_str(), 0);
            continue;
        }
        const pid_t pid = leftoverProcess(name, "alt-");
        if (pid <= 0 || pid == ::getpid() || kept.count(pid) || processAlive(pid)) continue;
        const std::string target = name.substr(1, name.rfind(".alt-") - 1);
        if (!target.empty() && sameInode(folder->fd(), name, target)) (void)::unlinkat(folder->fd(), name.c_str(), 0);
    }
    if (folder->readable()) (void)::fsync(folder->fd());
    return done;
}

}  // namespace rsademo::storage
