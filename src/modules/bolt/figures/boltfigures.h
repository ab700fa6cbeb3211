#pragma once
// The bolted connection drawings through the shared figure kit: "접합 입면" (beam web, plate, bolts
// and their distances) and "접합 단면" (the beam section with its plate or plates). Pure.
#include <string>

#include "base/json.h"

namespace kesto::bolt {

// res: the engine's result (toJson); without a layout the figure says so.
std::string elevationSvg(const Json& res);
std::string sectionSvg(const Json& res);

}  // namespace kesto::bolt
