#pragma once
// The corbel's elevation: column face, bracket outline, load and bearing plate, main bars and the
// closed stirrups in their zone. Pure SVG through the figure kit.
#include <string>

#include "base/json.h"

namespace kesto::corbel {

// S: the loaded state record; res: the calculation's result (may be null before a run).
std::string elevationSvg(const Json& S, const Json& res);

}  // namespace kesto::corbel
