#pragma once

#include "cli/road.h"

namespace rsademo::cli {

// Runs one check of a road: 0 when it passes, otherwise the exit status of
// the refusal, whose message has been printed.
int runCheck(const Check& check, const Road& road, const RoadContext& context);

}  // namespace rsademo::cli
