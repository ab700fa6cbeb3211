#pragma once
// The steel module's saved inputs ("steelcalc.state"): the fields with their defaults, the loading
// normalisation, the lock list and the values the batch takes from them. Pure.
#include <string>
#include <utility>
#include <vector>

#include "core/kit/kitmodel.h"

namespace kesto::steel {

inline constexpr const char* kSettingsKey = "steelcalc.state";

kit::Schema steelSchema();

// A loaded record: the saved fields over their defaults; a number that is not a number goes back to
// its default (ratio 0.95, keepCol 0, keepBeam 100, Kx, Ky and Cb 1, beamLbU 3, nPre 8) and an
// unknown choice back to SM355, free, both, elem and elem.
Json loadSteelState(const Json& flat);

// Element numbers of the lock list: "12, 15 20-30"; a range in either order; other tokens ignored.
// Kept as ranges. A list naming more elements than any model holds is refused (tooMany).
struct LockList {
    std::vector<std::pair<long long, long long>> ranges;  // inclusive, low first
    bool tooMany = false;
    bool has(long long id) const;
    long long count() const;
};
LockList parseLocks(const std::string& text);

// The inputs as the batch uses them: blanks and zeros back to the engine defaults, fractions for the
// stiffness floors.
struct SteelInputs {
    std::string story;         // "" for every story
    std::string target = "all";  // all, sel
    std::string kinds = "both";  // both, col, beam
    std::string grade = "SM355";
    double ratio = 0.95;
    std::string depth = "free";
    double keepCol = 0, keepBeam = 1.0;  // fractions
    double Kx = 1, Ky = 1, Cb = 1;
    std::string colLb = "elem", beamLb = "elem";
    double beamLbU = 3;  // m
    int nPre = 8;
    LockList locks;
};
SteelInputs inputsOf(const Json& S);

// Inputs that stop a run, each naming its field (Korean). Empty when the batch may run.
std::vector<kit::Warning> inputErrors(const Json& S);

// Labels of the choices, as the screen and the report show them.
std::string kindWord(const std::string& kind);  // col 기둥, beam 보, brace 가새
std::string depthWord(const std::string& depth);
std::string lbWord(const std::string& policy);

}  // namespace kesto::steel
