#pragma once

#include "cli/arguments.h"

namespace rsademo::cli {

// rsademo --explain --uebersicht: a short guide to the lessons, one example
// command each, at the reader's width. Returns the exit status.
int showLessonGuide(const Arguments& arguments);

}  // namespace rsademo::cli
