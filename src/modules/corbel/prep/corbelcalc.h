#pragma once
// The corbel module's saved inputs ("bracketcalc.state") and its one calculation (flat record →
// BracketEngine's result and the verdict). Pure.
#include "core/kit/calculation.h"
#include "modules/corbel/engine/corbelengine.h"

namespace kesto::corbel {

inline constexpr const char* kSettingsKey = "bracketcalc.state";

kit::Schema corbelSchema();
// A given record over the defaults: unknown choices at their defaults, numbers that are not numbers
// at theirs.
Json loadCorbelState(const Json& flat);
CorbelInput inputOf(const Json& S);
kit::CalcEntry corbelCalculation();

}  // namespace kesto::corbel
