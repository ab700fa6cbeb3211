#pragma once
// The base plate figures: the plan (pedestal, plate, ribs, column, anchors, dimensions) and the
// bearing elevation of one axis (bearing block by mode, anchor tension). Pure SVG.
#include <string>

#include "base/json.h"

namespace kesto::baseplate {

// S: the loaded state record; res: the engine's result (may be null before a calculation).
std::string planSvg(const Json& S, const Json& res);
std::string elevationSvg(const Json& S, const Json& res);
// The axis the elevation shows: the tension axis when anchors pull, else the plate's governing one.
int elevationAxis(const Json& res);

}  // namespace kesto::baseplate
