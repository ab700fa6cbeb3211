#pragma once
// The stair drawings through the shared figure kit: the elevation with its moment diagram, and the
// plate's moment contours. Pure.
#include <string>

#include "base/json.h"

namespace kesto::stair {

// S: the loaded record; res: the calculation's result (null: the elevation alone).
std::string elevationSvg(const Json& S, const Json& res);
// which: "mx" (length direction) or "my" (width direction); empty without a plate.
std::string plateSvg(const Json& res, const std::string& which);

}  // namespace kesto::stair
