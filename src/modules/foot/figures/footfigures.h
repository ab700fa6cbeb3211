#pragma once
// The footing's drawings through the shared figure kit: plan (footing, columns, piles, critical
// sections), section with the design reaction, and the moment and shear diagrams. Pure.
#include <string>

#include "base/json.h"

namespace kesto::foot {

// S: the loaded record; res: the calculation's result (null before a run: the plan alone).
std::string planSvg(const Json& S, const Json& res);
// The X-direction section: slab, columns, bars and the design reaction below.
std::string sectionSvg(const Json& S, const Json& res);
// The section forces along one direction ('x' or 'y'): M and V.
std::string diagramSvg(const Json& res, char dir);

}  // namespace kesto::foot
