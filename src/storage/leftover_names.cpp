#include "storage/leftover_names.h"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace rsademo::storage {

namespace {

struct Marker {
    LeftoverKind kind;
    const char* text;
};
constexpr Marker kMarkers[] = {
    {LeftoverKind::temporary, ".neu-"},
    {LeftoverKind::secondName, ".alt-"},
    {LeftoverKind::journal, ".plan-"},
    {LeftoverKind::setAside, ".veraltet-"},
};

const char* markerOf(LeftoverKind kind) {
    for (const Marker& marker : kMarkers)
        if (marker.kind == kind) return marker.text;
    return ".neu-";
}

// Decimal digits from `at` on, as a number below 2^31 (a pid) or any length (a
// counter); false for none or for anything else in between.
bool digitsAt(const std::string& name, std::size_t& at, long long* value) {
    const std::size_t start = at;
    long long number = 0;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9') {
        if (value && number < (1LL << 31)) number = number * 10 + (name[at] - '0');
        ++at;
    }
    if (value) *value = number;
    return at > start;
}

// The tail after a marker: "<pid>" or "<pid>-<n>", and nothing more.
bool parseTail(const std::string& name, std::size_t at, LeftoverName& parsed) {
    long long pid = 0;
    if (!digitsAt(name, at, &pid) || pid <= 0 || pid >= (1LL << 31)) return false;
    parsed.process = static_cast<pid_t>(pid);
    if (at == name.size()) {
        parsed.numbered = false;
        return true;
    }
    if (name[at] != '-') return false;
    ++at;
    if (!digitsAt(name, at, nullptr) || at != name.size()) return false;
    parsed.numbered = true;
    return true;
}

}  // namespace

std::string leftoverName(const std::string& name, LeftoverKind kind, pid_t process, std::uint64_t number) {
    const std::string stem = name.size() <= kLongestStem ? name : std::string(kShortStem);
    return "." + stem + markerOf(kind) + std::to_string(process) + "-" + std::to_string(number);
}

bool parseLeftoverName(const std::string& name, LeftoverName& parsed) {
    if (name.size() < 2 || name[0] != '.') return false;
    // The marker nearest the end decides: ".w.plan-9.neu-9-0" is the
    // temporary of a journal.
    std::size_t best = std::string::npos;
    const Marker* found = nullptr;
    for (const Marker& marker : kMarkers) {
        const std::size_t at = name.rfind(marker.text);
        if (at != std::string::npos && at > 0 && (best == std::string::npos || at > best)) {
            best = at;
            found = &marker;
        }
    }
    if (!found) return false;
    LeftoverName result;
    result.kind = found->kind;
    result.stem = name.substr(1, best - 1);
    if (result.stem.empty()) return false;
    if (!parseTail(name, best + std::strlen(found->text), result)) {
        // A second name of any tail still names its file: whether it is
        // redundant is told by its inode, never by its number.
        if (result.kind != LeftoverKind::secondName) return false;
        result.process = 0;
        result.numbered = true;
    }
    // Only a journal of the old form goes without its number.
    if (!result.numbered && result.kind != LeftoverKind::journal) return false;
    parsed = result;
    return true;
}

pid_t leftoverProcess(const std::string& name, const std::string& kind) {
    LeftoverName parsed;
    if (!parseLeftoverName(name, parsed) || std::string(markerOf(parsed.kind)) != "." + kind) return 0;
    return parsed.process;
}

std::uint64_t unguessableNumber() {
    std::uint64_t number = 0;
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof number)) return number;
    // No entropy yet (early at boot): unlikely to be met, and a name taken
    // already is only tried again.
    static std::uint64_t counter = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) * 6364136223846793005ULL + ++counter * 1442695040888963407ULL +
           static_cast<std::uint64_t>(::getpid());
}

}  // namespace rsademo::storage
