#pragma once

#include "cli/arguments.h"
#include "cli/lessons/lesson.h"

namespace rsademo::cli::lesson {

// The columns a lesson may take: the terminal's width when standard output
// is one, else COLUMNS, else 80, so that a handout piped to a file reads well.
std::size_t outputWidth();

// How this run wants its lessons: the width above, --ganz for every digit,
// --markdown for a handout (whole numbers, Markdown blocks).
Layout layoutFor(const Arguments& arguments);

// Writes the lesson to standard output, a line break after each line.
void writeLesson(const Lesson& lesson, const Layout& layout);

}  // namespace rsademo::cli::lesson
