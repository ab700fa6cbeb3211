#pragma once
// The punching-shear report, built from the flat record and the calculation alone
// (core/kit/modulereport.h): the screen and `kesto report` both go through punchReport(). Also the
// tables the screen shows.
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"
#include "core/kit/screenkit.h"

namespace kesto::punch {

kit::ReportEntry punchReport();

kit::ReportTitle punchReportTitle(const Json& flat, const kit::Calculation& c);
std::vector<kit::KeyFigure> punchKeyFigures(const kit::Calculation& c);
std::vector<std::vector<ReportKit::Block>> punchReportPages(ReportKit& kit, const Json& flat, const kit::Calculation& c);
std::vector<kit::AppendixBlock> punchAppendix(const kit::Calculation& c);

// "뚫림전단 검토": the check rows (header first).
std::vector<QStringList> checkRows(const Json& res);
// The summary: before reinforcement, the critical section (or the reinforced one), the outer section.
std::vector<QStringList> summaryRows(const Json& res);
// "전단강도": the concrete model's values with their Vc in kN (header first).
std::vector<QStringList> strengthRows(const Json& res);

}  // namespace kesto::punch
