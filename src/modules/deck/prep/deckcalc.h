#pragma once
// The deck-slab module's saved inputs ("deckcalc.state") and its one calculation (flat record →
// DeckEngine's result and the verdict). Pure.
#include "core/kit/calculation.h"
#include "modules/deck/engine/deckengine.h"

namespace kesto::deck {

inline constexpr const char* kSettingsKey = "deckcalc.state";

kit::Schema deckSchema();
// A given record over the defaults: missing or non-numeric values at their defaults, unknown choices
// at theirs.
Json loadDeckState(const Json& flat);
DeckInput inputOf(const Json& S);
kit::CalcEntry deckCalculation();

}  // namespace kesto::deck
