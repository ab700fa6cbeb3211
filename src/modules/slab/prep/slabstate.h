#pragma once
// The slab module's saved inputs ("slabcalc.state"): the fields with their defaults, the loading
// normalisation, and the records the storey run takes from them (floor options, class options,
// overrides and extra panels of a storey). Pure.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/kit/kitmodel.h"
#include "modules/slab/prep/slabclasses.h"
#include "modules/slab/panels/slabpanels.h"

namespace kesto::slab {

inline constexpr const char* kSettingsKey = "slabcalc.state";

kit::Schema slabSchema();

// A loaded record: the saved fields over their defaults, normalised the way an opened file is read:
// spans `clear` or `center`, numbers that are not numbers back to their defaults, `phiMode` `new`
// when unknown, `fyCut` D13 when not a valid choice, the classes, overrides and extra panels cleaned.
// A value of a list that has no such option (fck 25, fy 450 …) is not guessed: it is named in
// `errors` (field and value) and the default stands in the returned record.
Json loadSlabState(const Json& flat, std::vector<kit::Warning>* errors = nullptr);

// The classes of a loaded record (at most eight; the one default class when there are none).
std::vector<SlabSet> setsOf(const Json& S);
void putSets(Json& S, const std::vector<SlabSet>& sets);

// φ for flexure and shear by `phiMode` (`user`: the entered values).
struct PhiPair {
    double f = 0.85, v = 0.75;
};
PhiPair phiOf(const Json& S);
// Input errors of a loaded record that stop a run (the user's φ outside 0.5 … 1).
std::vector<kit::Warning> inputErrors(const Json& S);

FyRule fyRuleOf(const Json& S);
SetOptions setOptionsOf(const Json& S);

// Overrides of a storey: those filed for it, and those that name no storey.
Overrides overridesOf(const Json& S, const std::string& storey);
// Writes one panel's override back (an empty one is removed).
void putOverride(Json& S, const std::string& key, const PanelOverride& o);

std::vector<ExtraPanel> extrasOf(const Json& S, const std::string& storey);
void putExtras(Json& S, const std::string& storey, const std::vector<ExtraPanel>& extras);

FloorOptions floorOptionsOf(const Json& S, const std::string& storey);

// "D13" … as the class lists offer them (D10 … D25).
const std::vector<std::string>& barChoices();

}  // namespace kesto::slab
