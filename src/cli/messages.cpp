#include "cli/messages.h"

#include "cli/console.h"
#include "cli/texts.h"

namespace rsademo::cli {

std::string describe(const storage::IoResult& result) {
    using Failure = storage::IoResult::Failure;
    if (result.path.empty()) return texts::kStandardOutputFailed;
    const std::string& name = result.path;
    switch (result.failure) {
        case Failure::none: return {};
        case Failure::openInput: return texts::kFile + name + texts::kCannotRead;
        case Failure::readInput: return texts::kFile + name + texts::kReadFailed;
        case Failure::inputChanged: return texts::kFile + name + texts::kChanged;
        case Failure::createOutput: return texts::kFile + name + texts::kCannotCreate;
        case Failure::writeOutput: return texts::kFile + name + texts::kWriteFailed;
        case Failure::replaceOutput: return texts::kFile + name + texts::kCannotReplace;
        case Failure::removeFile: return texts::kFile + name + texts::kCannotRemove;
        case Failure::hardLinked: return texts::kFile + name + texts::kHardLinked;
        case Failure::notWritable: return texts::kFile + name + texts::kNotWritable;
        case Failure::locked: return texts::kFile + name + texts::kBusy;
        case Failure::cannotLock: return texts::kFolder + name + texts::kCannotLock;
    }
    return {};
}

std::string describe(const keyfile::KeyFileError& error, const std::string& path) {
    using Kind = keyfile::KeyFileError::Kind;
    switch (error.kind()) {
        case Kind::unreadable: return texts::kKeyFile + path + texts::kCannotRead;
        case Kind::tooFewWords: return texts::kKeyFile + path + texts::kKeyFileIncomplete;
        case Kind::notANumber: return texts::kKeyFile + path + texts::kKeyFileNotANumber;
        case Kind::unusable: return texts::kKeyFile + path + texts::kKeyFileUnusable;
    }
    return {};
}

int refuse(const std::string& message) {
    writeLine(message);
    return 1;
}

int refuse(const storage::IoResult& result) { return refuse(describe(result)); }

}  // namespace rsademo::cli
