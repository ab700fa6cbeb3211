#pragma once
// The stair report, built from the flat record and the calculation alone (core/kit/modulereport.h):
// the screen and `kesto report` both go through stairReport(). Also the tables the screen shows.
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"

namespace kesto::stair {

kit::ReportEntry stairReport();

std::vector<kit::KeyFigure> stairKeyFigures(const kit::Calculation& c);
// Header row first.
std::vector<QStringList> memberRows(const Json& res);
std::vector<QStringList> optionRows(const Json& res, int member, const char* face);
std::vector<QStringList> steelRows(const Json& res);

}  // namespace kesto::stair
