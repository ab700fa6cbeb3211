#pragma once
// The base plate module's saved inputs ("basecalc.state"), the record ↔ BaseEngine input in screen
// units (kN, kN·m, mm, MPa) and its one calculation. Pure.
#include <string>
#include <vector>

#include "core/kit/calculation.h"
#include "modules/baseplate/engine/baseengine.h"

namespace kesto::baseplate {

inline constexpr const char* kSettingsKey = "basecalc.state";

kit::Schema baseSchema();

// A given record loaded as an opened file is: non-numbers back to their defaults (the pipe's D, tp,
// Dp, dc and nb stay blank), unknown choices to their defaults, an anchor type of the other
// installation to the first type of the record's installation, and a pipe column without ribs.
Json loadBaseState(const Json& flat);

BaseInput inputOf(const Json& S);

struct BaseRun {
    BaseInput in;
    BaseResult res;
};
BaseRun runBase(const Json& S);
kit::Calculation verdictOf(const BaseRun& r);

kit::CalcEntry baseCalculation();

}  // namespace kesto::baseplate
