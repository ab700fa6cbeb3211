#pragma once
// The calculator's calculation from its state record, for `kesto calc`: expression lines with units
// evaluated in order (a line may name its result and later lines use the name or #n), and a keypad
// sequence pressed key by key. Pure.
#include <string>
#include <vector>

#include "base/json.h"
#include "core/kit/calculation.h"
#include "modules/calc/engine/keypad.h"
#include "modules/calc/engine/quantity.h"

namespace kesto::calc {

inline constexpr const char* STATE_KEY = "calctool.state";

struct LineResult {
    std::string input;
    Evaluation ev;
    Shown shown;
};
// Every line in order; names and #n refer to earlier lines.
std::vector<LineResult> runLines(const std::vector<std::string>& lines, RangePick pick);

// Keys pressed one after another from a fresh state.
KeyState pressKeys(const std::vector<std::string>& keys, KeyState st = stdNew());

kit::CalcEntry calcCalculation();

}  // namespace kesto::calc
