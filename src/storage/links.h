#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "storage/io_result.h"

namespace rsademo::storage {

// The kernel's rule for symbolic links in shared folders (the one that
// fs.protected_symlinks switches on), applied by this program itself to every
// link in every path it reads or writes: in a sticky, world-writable folder
// such as /tmp, a link is followed only when it belongs to the folder's owner
// or to the user running the program. Anyone may plant a link there, and
// following it would let them choose which file of ours is read or
// overwritten. `folder` is the fstat of the folder that holds the link.
bool mayFollowLink(const struct stat& folder, const struct stat& link);

// A sticky folder that others may write (/tmp, a 1770 group folder): a name
// in it may have been made by anyone with write access.
bool sharedFolder(const struct stat& folder);

// A folder held open by the walk below. Every later step on the file in it
// goes through this descriptor, so nobody can swap the folder for another
// one (a link put in place of a component) between the check and the use.
class OpenFolder {
public:
    OpenFolder(int fd, bool readable) : fd_(fd), readable_(readable) {}
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int fd() const { return fd_; }
    // Opened for reading: it can be locked and synced. A folder that may only
    // be passed through (0711) is held as a path alone.
    bool readable() const { return readable_; }

private:
    int fd_;
    bool readable_;
};

// Where a path leads: the folder that holds its last name, held open, and
// that name, which the walk found to be no link it would follow (or missing).
struct Place {
    std::shared_ptr<OpenFolder> folder;
    struct stat folderStat {};
    std::string folderPath;  // as text, for messages and for other names beside it
    std::string name;
    bool exists = false;
    struct stat entry {};  // the lstat of the name, when it exists

    int folderFd() const { return folder->fd(); }
    // The path of the name as text: the given path for a path without links.
    std::string path() const;
};

enum class LastLink {
    follow,  // a link as the last name is followed (under the rule) to the file it names
    keep,    // the link itself is the place (to remove it)
};

// Walks `path` as the kernel would, one component at a time: each folder is
// opened relative to the one before it without following a link, and a link
// met anywhere is read and followed only when mayFollowLink allows it. Fails
// with plantedLink naming the refused link, or with openInput and the errno
// for a path that leads nowhere (a missing folder, a loop, no permission).
// A missing last name is no failure: `exists` is false.
IoResult walkTo(const std::string& path, Place& place, LastLink last = LastLink::follow);

// Refuses (Failure::plantedLink, naming the link) a path with a link in any
// component that the rule forbids to follow; succeeds for anything else, a
// missing file included.
IoResult checkLinkRule(const std::string& path);

// Opens a file for reading through the walk, without blocking (a FIFO does not
// wait for a writer) and without following a link that the walk did not
// check. The descriptor, or -1 with the failure in `result`.
int openForReading(const std::string& path, IoResult& result);

}  // namespace rsademo::storage
