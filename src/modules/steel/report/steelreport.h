#pragma once
// The steel module's report and result tables, built from the saved record and the calculation
// alone (no widget), so the screen and a batch report print the same.
#include <string>
#include <vector>

#include "core/export/resulttable.h"
#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"
#include "core/kit/screenkit.h"

namespace kesto::steel {

// The whole report from a record and its calculation (core/kit/modulereport.h).
kit::ReportEntry steelReport();

kit::ReportTitle steelReportTitle(const Json& flat, const kit::Calculation& c);
std::vector<kit::KeyFigure> steelKeyFigures(const Json& flat, const kit::Calculation& c);
std::vector<std::vector<ReportKit::Block>> steelReportPages(ReportKit& kit, const Json& flat, const kit::Calculation& c);
std::vector<kit::AppendixBlock> steelAppendix(const Json& flat, const kit::Calculation& c);

// "단면 교체": one row per pair of old and new sections; report: old and new weights apart.
xport::ResultTable swapTable(const Json& result, bool report);
// "부재별 결과": one row per member; report adds KL/r and My.
xport::ResultTable memberTable(const Json& result, bool report);

std::string statusWord(const std::string& status);

}  // namespace kesto::steel
