#pragma once

#include "roads/outcome.h"
#include "roads/road.h"
#include "roads/road_run.h"

namespace rsademo::roads {

// Runs one check of a road: done when it passes, otherwise the refusal.
Outcome runCheck(const Check& check, const Road& road, const RoadContext& context);

}  // namespace rsademo::roads
