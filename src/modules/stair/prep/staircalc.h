#pragma once
// The stair module's saved inputs ("staircalc.state"), their loading and its one calculation
// (flat record → StairEngine's result and the verdict). Pure.
#include "core/kit/calculation.h"
#include "modules/stair/engine/stairengine.h"

namespace kesto::stair {

inline constexpr const char* kSettingsKey = "staircalc.state";

kit::Schema stairSchema();
Json loadStairState(const Json& flat);
StairInput inputOf(const Json& S);
kit::CalcEntry stairCalculation();

}  // namespace kesto::stair
