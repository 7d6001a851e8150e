// An exercise as a lesson: what it gives, and on the sheet with solutions
// every step worked out.
#pragma once

#include <cstdint>
#include <vector>

#include "cli/lessons/lesson.h"
#include "practice/exercise.h"

namespace rsademo::cli::practice {

const std::string& topicTitle(rsademo::practice::Topic topic);

// "Aufgabe k von K", the numbers it gives and how its steps go.
lesson::Lesson exerciseIntro(const rsademo::practice::Exercise& exercise, int index, int count);

// Every exercise of the seed with its steps worked out.
lesson::Lesson solutionSheet(rsademo::practice::Topic topic, std::uint64_t seed,
                             const std::vector<rsademo::practice::Exercise>& exercises);

}  // namespace rsademo::cli::practice
