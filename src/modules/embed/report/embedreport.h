#pragma once
// The embedded plate report, built from the flat record and the calculation alone
// (core/kit/modulereport.h): the screen and `kesto report` both go through embedReport(). Also the
// tables the screen shows.
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"

namespace kesto::embed {

kit::ReportEntry embedReport();

// Bearing mode: the per-axis table; anchor mode: the per-anchor forces (header first).
std::vector<QStringList> forceRows(const Json& res);
// The plate thickness candidates, the governing one marked "◀" (header first).
std::vector<QStringList> candidateRows(const Json& res);
std::vector<kit::KeyFigure> embedKeyFigures(const Json& S, const kit::Calculation& c);
std::vector<kit::AppendixBlock> embedAppendix(const Json& S, const kit::Calculation& c);

}  // namespace kesto::embed
