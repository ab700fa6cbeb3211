#pragma once
// The development-length tool's saved inputs ("devlentool.state") and its one calculation from them:
// the record is completed and corrected, turned into the engine's table input and run. Pure, so the
// tool window and `kesto calc` give the same table.
#include <string>
#include <vector>

#include "core/kit/calculation.h"
#include "modules/devlen/engine/devlenengine.h"

namespace kesto::devlen {

inline constexpr const char* STATE_KEY = "devlentool.state";

// The six tables, in the order they are always shown.
inline const std::vector<std::string>& TABLE_KEYS() {
    static const std::vector<std::string> v{"tens", "lap", "comp", "hook", "head", "sei"};
    return v;
}

kit::Schema devlenSchema();

// The stored or loaded record over the defaults, normalised: an unknown choice goes back to its
// default, sizes outside D10 … D41 and unknown tables are dropped, an empty size list becomes
// D10 … D25 and an empty table list the four defaults.
Json loadDevlenState(const Json& stored);

// The engine's input from a normalised record.
Input inputOf(const Json& S);

// Values the tables cannot be drawn from: a number out of range names its field.
std::vector<kit::Warning> rangeProblems(const Json& S);

kit::Calculation devlenCalculate(const Json& flat);
kit::CalcEntry devlenCalculation();

}  // namespace kesto::devlen
