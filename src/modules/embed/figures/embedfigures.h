#pragma once
// The embedded plate figures: the front elevation (plate, stiffening lines, anchors with their
// forces, concrete edges) and the side section (wall, plate, anchors, shear plate, bearing). Pure SVG.
#include <string>

#include "base/json.h"

namespace kesto::embed {

// S: the loaded state record; res: the engine's result (may be null before a calculation).
std::string frontSvg(const Json& S, const Json& res);
std::string sideSvg(const Json& S, const Json& res);

}  // namespace kesto::embed
