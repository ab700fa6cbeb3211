#pragma once
// The basement-wall module's saved inputs ("wallcalc.state"), their loading and its one calculation
// (flat record → BasementWallEngine's result and the verdict). Pure.
#include "core/kit/calculation.h"
#include "modules/wall/engine/wallengine.h"

namespace kesto::wall {

inline constexpr const char* kSettingsKey = "wallcalc.state";

kit::Schema wallSchema();

// A given record as the screen holds it: numbers that are not numbers at their defaults, unknown
// choices at theirs, storeys and soil layers rebuilt with numeric fields (an empty list gets the
// default row), an unknown bar D16, φ back at 0.85 and 0.75 unless typed.
Json loadWallState(const Json& flat);

WallInput inputOf(const Json& S);

struct WallRun {
    WallInput in;
    WallResult res;
};
kit::Calculation verdictOf(const WallRun& r);

kit::CalcEntry wallCalculation();

}  // namespace kesto::wall
