#pragma once
// The crane runway girder module's saved inputs ("cranecalc.state"), their loading rules and the
// module's one calculation (flat record → CraneEngine's result and the verdict), shared by the
// screen, `kesto calc` and `kesto report`. Pure.
#include <optional>
#include <string>

#include "core/kit/calculation.h"
#include "modules/crane/engine/craneengine.h"

namespace kesto::crane {

inline constexpr const char* kSettingsKey = "cranecalc.state";

kit::Schema craneSchema();

// A given record loaded as an opened file is: numbers that are not numbers at their defaults, unknown
// choices at theirs, an unknown grade SS275 (the stiffener grade the girder's), the wheel count a
// whole number of at least 1, a negative lateral share 0.5, an empty wheel table the two default
// rows with the first spacing 0, a non-numeric spacing 1 and non-numeric loads 0; the KDS factors
// re-applied, and in DB mode the section looked up by name (else H 596 × 199, else the first row).
Json loadCraneState(const Json& flat);

// The crane data of the record, and its wheel loads.
CraneSpecInput specOf(const Json& S);
DesignInput inputOf(const Json& S);

struct CraneRun {
    DesignInput in;
    std::optional<CraneLoads> crane;  // crane-data mode
    DesignResult res;
};
CraneRun runCrane(const Json& S);
kit::Calculation verdictOf(const CraneRun& r);

kit::CalcEntry craneCalculation();

}  // namespace kesto::crane
