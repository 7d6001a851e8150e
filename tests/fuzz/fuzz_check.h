// What the fuzz targets share: a failed invariant names itself and aborts,
// which libFuzzer and the corpus replay both report; a scratch file that is
// removed when the process ends.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_support {

inline void check(bool holds, const char* invariant) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

class ScratchFile {
public:
    explicit ScratchFile(const std::string& what)
        : path_("/tmp/rsademo-fuzz-" + std::to_string(::getpid()) + "-" + what) {}
    ~ScratchFile() { ::unlink(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace fuzz_support
