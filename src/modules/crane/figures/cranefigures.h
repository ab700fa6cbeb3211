#pragma once
// The crane runway girder's drawings: the elevation with the wheel train at the position of the
// largest moment, and the cross-section. Drawn from the flat record and the calculation's result
// (null before a calculation). Pure SVG text.
#include <string>

#include "base/json.h"

namespace kesto::crane {

std::string elevationSvg(const Json& S, const Json& res);
std::string sectionSvg(const Json& S, const Json& res);

}  // namespace kesto::crane
