#pragma once
// The frost module's calculation report, made from a record and its calculation
// (core/kit/modulereport.h): the screen and `kesto report` both go through frostReport().
#include <vector>

#include "core/kit/modulereport.h"
#include "modules/frost/engine/frostcalc.h"

namespace kesto::frost {

// The report from the calculation's FrostDetail (the tables it ran with); a calculation without one
// cannot be reported.
kit::ReportEntry frostReport();

// Appendix A: the interpolation, Fm and the frost depth, as far as the run got.
std::vector<kit::AppendixBlock> frostAppendix(const FrostResult& r);

}  // namespace kesto::frost
