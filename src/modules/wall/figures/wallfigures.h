#pragma once
// The basement-wall drawings through the shared figure kit: "벽체 단면 · 토압" (storeys, ground, water
// and the pressure diagram), "단면력" (moment and shear along the wall) and, for the plate, the
// contours of the vertical and horizontal moments. Pure.
#include <string>

#include "base/json.h"

namespace kesto::wall {

// S: the loaded record; res: the calculation's result (null or refused: the wall alone).
std::string sectionSvg(const Json& S, const Json& res);
std::string forcesSvg(const Json& res);
// which: "mv" or "mh"; empty when the result holds no plate.
std::string contourSvg(const Json& res, const std::string& which);

}  // namespace kesto::wall
