#pragma once
// The embedded plate module's saved inputs ("embedcalc.state"), the record ↔ EmbedEngine input in
// screen units (kN, kN·m, mm, MPa) and its one calculation. Pure.
#include <string>

#include "core/kit/calculation.h"
#include "modules/embed/engine/embedengine.h"

namespace kesto::embed {

inline constexpr const char* kSettingsKey = "embedcalc.state";

kit::Schema embedSchema();

// A given record loaded as an opened file is: non-numbers back to their defaults, unknown choices to
// their defaults, an anchor type of the other installation to the first type of the record's one.
Json loadEmbedState(const Json& flat);

// The beam dimensions of the record (catalogue row or typed), and the plate sizes the "auto" modes
// give: width bf; height the shear plate's height, or d without a shear plate; shear plate height
// d − 2tf − 2r.
struct AutoSizes {
    double d = 0, bf = 0, tw = 0, tf = 0, r = 0;
    double B = 0, H = 0, spH = 0;
};
AutoSizes autoSizes(const Json& S);

EmbedInput inputOf(const Json& S);

struct EmbedRun {
    EmbedInput in;
    EmbedResult res;
};
EmbedRun runEmbed(const Json& S);
kit::Calculation verdictOf(const EmbedRun& r);

kit::CalcEntry embedCalculation();

}  // namespace kesto::embed
