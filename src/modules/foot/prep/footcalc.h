#pragma once
// The footing module's saved inputs ("footcalc.state") and its one calculation: a flat record in,
// FootEngine's result and the module's verdict out. The screen, `kesto calc` and `kesto report` all
// run it. Also the package the footing hands to the punching-shear module. Pure.
#include <string>
#include <vector>

#include "core/kit/calculation.h"
#include "modules/foot/engine/footengine.h"

namespace kesto::foot {

inline constexpr const char* kSettingsKey = "footcalc.state";
inline constexpr const char* kHandoffKey = "kesto.foot.handoff";

kit::Schema footSchema();

// Bar sizes the screen offers (D13 … D35).
const std::vector<std::string>& barChoices();

// A given record loaded the way an opened file is: defaults under it, every choice outside its list
// at its default (a top bar outside the list takes the bottom bar of its direction), numbers that are
// not numbers at their defaults, pile rows without two numbers dropped.
Json loadFootState(const Json& flat);

// The piles of a record: the table, as {x, y} rows in m.
std::vector<PileXY> pilesOf(const Json& S);
// An Nx × Ny grid at Sx, Sy centred on the origin, three decimals, rows of y outer.
Json pileGrid(int nx, int ny, double sx, double sy);

FootInput inputOf(const Json& S);

struct FootRun {
    FootInput in;
    FootResult res;
};
FootRun runFoot(const Json& S);
kit::Calculation verdictOf(const FootRun& r);

// What "뚫림전단으로 보내기" stores: one column on soil only (empty otherwise); `atMs` is the time.
Json handoffPackage(const Json& S, long long atMs);

kit::CalcEntry footCalculation();

}  // namespace kesto::foot
