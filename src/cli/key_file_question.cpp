#include "cli/key_file_question.h"

#include <sys/stat.h>

#include <algorithm>

#include "cli/console.h"
#include "cli/messages.h"
#include "cli/texts.h"

namespace rsademo::cli {

namespace {

// Anything there that is not empty counts, a key file or not: replacing
// it cannot be taken back either. Links are followed, as the writer does.
bool holdsSomething(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > 0);
}

}  // namespace

bool mayReplaceKeyFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> existing;
    for (const std::string& path : paths)
        if (holdsSomething(path) && std::find(existing.begin(), existing.end(), path) == existing.end())
            existing.push_back(path);
    if (existing.empty()) return true;
    if (existing.size() == 1) return askYesNo(texts::kReplaceKeyFileBefore + shown(existing[0]) + texts::kReplaceKeyFileAfter);
    std::string names;
    for (std::size_t k = 0; k < existing.size(); ++k)
        names += (k == 0 ? "" : k + 1 == existing.size() ? " und " : ", ") + shown(existing[k]);
    return askYesNo(texts::kReplaceKeyFilesBefore + names + texts::kReplaceKeyFilesAfter);
}

}  // namespace rsademo::cli
