#pragma once
// The deck slab's figures: the section over one pitch (bar truss or ribbed form deck) and the
// continuous beam of the service stage with its moment diagram. Pure SVG through the figure kit.
#include <string>

#include "base/json.h"

namespace kesto::deck {

std::string sectionSvg(const Json& S);
// res: the calculation's result (may be null before a run).
std::string beamSvg(const Json& S, const Json& res);

}  // namespace kesto::deck
