#pragma once
// The base plate report, built from the flat record and the calculation alone
// (core/kit/modulereport.h): the screen and `kesto report` both go through baseReport(). Also the
// tables the screen shows.
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"

namespace kesto::baseplate {

kit::ReportEntry baseReport();

// "베이스플레이트 검토": the check rows (header first), forces in kN and kN·m.
std::vector<QStringList> checkRows(const Json& res);
// The per-axis table of bearing and plate (header first).
std::vector<QStringList> axisRows(const Json& res);
// The calculation basis under "부록 A".
std::vector<kit::AppendixBlock> baseAppendix(const Json& S, const kit::Calculation& c);
// The key figures (the screen's summary and the report's cover).
std::vector<kit::KeyFigure> baseKeyFigures(const Json& S, const kit::Calculation& c);

}  // namespace kesto::baseplate
