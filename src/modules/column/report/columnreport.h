#pragma once
// The column module's report (full and summary) and its result tables, built from the saved inputs
// and the calculation alone: the screen's report hooks and `kesto report` call these.
#include <QString>
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"
#include "core/kit/screenkit.h"

namespace kesto::column {

// The whole report from a record and its calculation (core/kit/modulereport.h).
kit::ReportEntry columnReport();

kit::ReportTitle columnReportTitle(const Json& flat, const kit::Calculation& c);
std::vector<kit::KeyFigure> columnKeyFigures(const Json& flat, const kit::Calculation& c);
std::vector<std::vector<ReportKit::Block>> columnReportPages(ReportKit& kit, const Json& flat, const kit::Calculation& c);
std::vector<kit::AppendixBlock> columnAppendix(const Json& flat, const kit::Calculation& c);

// Tables as the screen and the export show them (header row first).
std::vector<QStringList> scheduleRows(const Json& result);
std::vector<QStringList> resultRows(const Json& result, bool withPhiMn);
std::vector<QStringList> typeRows(const Json& result);

}  // namespace kesto::column
