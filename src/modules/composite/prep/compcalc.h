#pragma once
// The composite beam module's saved inputs ("compcalc.state"), their loading rules and the module's
// one calculation (flat record → CompEngine's result and the verdict), shared by the screen,
// `kesto calc` and `kesto report`. Pure.
#include <string>

#include "core/kit/calculation.h"
#include "modules/composite/engine/compengine.h"

namespace kesto::comp {

inline constexpr const char* kSettingsKey = "compcalc.state";

kit::Schema compSchema();

// Missing or non-numeric numbers at their defaults, unknown choices at theirs (form open, shape T,
// deck perpendicular, section modes DB, connection moment, occupancy office, grade SS275), stud rows
// at least 1, stirrup legs at least 2, deflection divisors at least 60; DB sections looked up by name
// (else H 500 × 200, else the first row).
Json loadCompState(const Json& flat);

CompInput inputOf(const Json& S);

kit::CalcEntry compCalculation();

}  // namespace kesto::comp
