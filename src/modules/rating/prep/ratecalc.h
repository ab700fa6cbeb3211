#pragma once
// The condition-rating module's saved inputs ("ratecalc.state") and its one calculation: the flat
// record → RateEngine's evaluation and the verdict. Pure.
#include <string>

#include "core/kit/calculation.h"
#include "modules/rating/engine/rateengine.h"

namespace kesto::rate {

inline constexpr const char* kSettingsKey = "ratecalc.state";
inline constexpr const char* kNoResult = "표본층에 조사 결과를 넣으면 계산서를 만들 수 있습니다";

kit::Schema rateSchema();

// A new storey: id "f" and six base-36 characters from `seed`, the given name, form and material.
Json newFloor(const std::string& name, const std::string& form, const std::string& mat, unsigned long long seed);

// The record as loaded: unknown task → dia, unknown mode → ratio, no storeys → the default storey,
// unknown form → rahmen, unknown material → RC, storeys without an id get one, `tilt`, `settle` and
// `info` completed as texts, the selection clamped.
Json loadRateState(const Json& flat);

struct RateRun {
    Json S;
    RateResult res;
};
kit::Calculation verdictOf(const RateRun& r);

kit::CalcEntry rateCalculation();

}  // namespace kesto::rate
