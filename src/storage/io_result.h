#pragma once

#include <string>

namespace rsademo::storage {

// What went wrong with which file; the commands turn it into a message.
struct IoResult {
    enum class Failure {
        none,
        openInput,     // cannot be opened for reading, or is no regular file
        readInput,     // a read failed
        inputChanged,  // the file shrank or grew while it was read
        createOutput,  // the temporary file next to it cannot be made
        writeOutput,   // a write, flush or sync failed (full disk, ...)
        replaceOutput, // the finished file cannot be renamed into place
        removeFile,    // a file to remove stays, or could not be removed
        hardLinked,    // a file to replace in place has further names
        notWritable,   // a file to replace that this user may not write
        locked,        // another run works on the files in this file's folder
        cannotLock,    // a folder that cannot be opened to lock it
        plantedLink,   // a symbolic link in a shared folder that another user made
    };
    Failure failure = Failure::none;
    std::string path;

    bool ok() const { return failure == Failure::none; }
    static IoResult success() { return {}; }
    static IoResult fail(Failure failure, std::string path) { return {failure, std::move(path)}; }
};

}  // namespace rsademo::storage
