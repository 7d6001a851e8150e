#pragma once

#include <cstdint>
#include <vector>

#include "cli/lessons/lesson.h"
#include "practice/exercise.h"

namespace rsademo::cli::practice {

// Asks the steps of the exercises one by one until they are done, a stop
// word or the end of input, and ends with a summary.
void runSession(const std::vector<rsademo::practice::Exercise>& exercises, std::uint64_t seed,
                const lesson::Layout& layout);

}  // namespace rsademo::cli::practice
