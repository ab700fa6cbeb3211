#pragma once
// The base plan: the outline, the nodes and their cells coloured by margin. Pure SVG.
#include <string>

#include "base/json.h"

namespace kesto::buoy {

// S: the loaded state record (its nodes); res: the calculation's result (may be null).
std::string planSvg(const Json& S, const Json& res);

}  // namespace kesto::buoy
