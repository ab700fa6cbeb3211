#pragma once
// The punching-shear drawings through the shared figure kit: "위험단면 평면" (column, critical
// section, edges, outer section) and "단면 · 전단보강". Pure.
#include <string>

#include "base/json.h"

namespace kesto::punch {

// S: the loaded record; res: the calculation's result (null before a run: the column alone).
std::string planSvg(const Json& S, const Json& res);
std::string sectionSvg(const Json& S, const Json& res);

}  // namespace kesto::punch
