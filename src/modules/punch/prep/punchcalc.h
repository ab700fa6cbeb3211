#pragma once
// The punching-shear module's saved inputs ("punchcalc.state"), its one calculation (flat record →
// PunchEngine's result and the verdict) and the footing hand-over it takes. Pure.
#include <string>

#include "core/kit/calculation.h"
#include "modules/punch/engine/punchengine.h"

namespace kesto::punch {

inline constexpr const char* kSettingsKey = "punchcalc.state";
inline constexpr long long kHandoffMaxAgeMs = 300000;

kit::Schema punchSchema();

// A given record loaded as an opened file is: numbers that are not numbers at their defaults,
// `aci14` read as `aci`, unknown choices at their defaults, λ normal, transfer mode `check`, `aux`
// 0, a one-direction mat a full mat, an unknown Y-DIR bar the X-DIR bar.
Json loadPunchState(const Json& flat);

PunchInput inputOf(const Json& S);

struct PunchRun {
    PunchInput in;
    PunchResult res;
};
PunchRun runPunch(const Json& S);
kit::Calculation verdictOf(const PunchRun& r);

// The footing's package laid over the record: null when it is not one to take (not from "foot",
// 5 minutes old or older, unreadable). Takes the numeric dimensions, column, materials, factored
// loads and φ, the concrete kind, column shape, name and main bar (both directions); makes the
// record a single footing with typed φ and no shear reinforcement, and notes the source in `src`.
Json applyHandoff(const Json& S, const Json& pkg, long long nowMs);

kit::CalcEntry punchCalculation();

}  // namespace kesto::punch
