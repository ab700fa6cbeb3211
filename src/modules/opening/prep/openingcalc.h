#pragma once
// The opening module's saved inputs ("opencalc.state") and its one calculation (flat record →
// OpeningEngine's result and the verdict). Pure.
#include "core/kit/calculation.h"
#include "modules/opening/engine/openingengine.h"

namespace kesto::opening {

inline constexpr const char* kSettingsKey = "opencalc.state";

kit::Schema openingSchema();
// A given record over the defaults. The opening size and the shear mean different things by kind, so
// missing ones take the kind's defaults; a moment, shear or the beam's eccentricity that is not a
// number is 0, bar counts that are not numbers 2 top and 2 bottom; unknown choices the defaults.
Json loadOpeningState(const Json& flat);
// Lengths mm; moments kN·m (walls kN·m/m), shears kN (out-of-plane kN/m) turned into N·mm and N.
OpeningInput inputOf(const Json& S);
kit::CalcEntry openingCalculation();

}  // namespace kesto::opening
