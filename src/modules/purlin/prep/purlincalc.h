#pragma once
// The purlin module's saved inputs ("purlincalc.state"), the record → engine input, and its one
// calculation (flat record → PurlinEngine's result and the verdict). Pure.
#include <string>

#include "core/kit/calculation.h"
#include "modules/purlin/engine/purlinengine.h"

namespace kesto::purlin {

inline constexpr const char* kSettingsKey = "purlincalc.state";

kit::Schema purlinSchema();
Json loadPurlinState(const Json& flat);
// The section the record describes; none when its dimensions do not make one.
std::optional<SectionProps> sectionOf(const Json& S);
PurlinInput inputOf(const Json& S);

struct PurlinRun {
    PurlinInput in;
    PurlinResult res;
};
PurlinRun runPurlin(const Json& S);
kit::Calculation verdictOf(const PurlinRun& r);

kit::CalcEntry purlinCalculation();

}  // namespace kesto::purlin
