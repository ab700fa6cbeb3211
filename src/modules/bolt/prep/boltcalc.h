#pragma once
// The bolted connection module's saved inputs ("boltcalc.state"), the record → engine input, and its
// one calculation (flat record → BoltEngine's result and the verdict). Pure.
#include <string>

#include "core/kit/calculation.h"
#include "modules/bolt/engine/boltengine.h"

namespace kesto::bolt {

inline constexpr const char* kSettingsKey = "boltcalc.state";

kit::Schema boltSchema();
// A loaded record: a plate thickness off the list goes to the nearest listed one.
Json loadBoltState(const Json& flat);
// The beam of the record: the listed H-section's dimensions, or the typed ones.
BoltInput inputOf(const Json& S);

struct BoltRun {
    BoltInput in;
    BoltResult res;
};
BoltRun runBolt(const Json& S);
kit::Calculation verdictOf(const BoltRun& r);

kit::CalcEntry boltCalculation();

}  // namespace kesto::bolt
