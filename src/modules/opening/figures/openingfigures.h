#pragma once
// The opening's elevation: a beam with its web opening, the chords and the shear they carry, or a
// wall with the opening and the bars added around it. Pure SVG through the figure kit.
#include <string>

#include "base/json.h"

namespace kesto::opening {

// S: the loaded state record; res: the calculation's result (may be null before a run).
std::string elevationSvg(const Json& S, const Json& res);

}  // namespace kesto::opening
