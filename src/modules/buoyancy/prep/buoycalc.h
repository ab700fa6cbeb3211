#pragma once
// The buoyancy module's saved inputs ("buoycalc.state": the inputs, the base nodes read with their
// reactions `pts` and the reading record `gen`, so a saved project is checked again without the
// analysis program) and its one calculation. Pure.
#include "core/kit/calculation.h"
#include "modules/buoyancy/engine/buoyengine.h"

namespace kesto::buoy {

inline constexpr const char* kSettingsKey = "buoycalc.state";

kit::Schema buoySchema();
Json loadBuoyState(const Json& flat);
BuoyInput inputOf(const Json& S);
// The nodes as the state keeps them: id, x, y, z (m) and w (kN, null until the reactions are read).
Json ptsJson(const std::vector<Node>& nodes);
kit::CalcEntry buoyCalculation();

}  // namespace kesto::buoy
