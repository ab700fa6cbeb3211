#pragma once
// The composite beam's drawings from the flat record and the calculation's result (null before a
// calculation): the cross-section (composite slab with deck and studs, or the encased section with
// its bars) with the plastic neutral axis, and the elevation with studs and the moment diagram.
// Pure SVG text.
#include <string>

#include "base/json.h"

namespace kesto::comp {

std::string sectionSvg(const Json& S, const Json& res);
std::string elevationSvg(const Json& S, const Json& res);

}  // namespace kesto::comp
