#pragma once
// The corbel report, built from the flat record and the calculation alone; the screen and
// `kesto report` both go through corbelReport(). Also the tables the screen shows.
#include <QStringList>
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"

namespace kesto::corbel {

kit::ReportEntry corbelReport();

// The check rows (header first).
std::vector<QStringList> checkRows(const Json& res);
// Required and provided steel (header first).
std::vector<QStringList> steelRows(const Json& res);
std::vector<kit::KeyFigure> corbelKeyFigures(const Json& res);
std::vector<kit::AppendixBlock> corbelAppendix(const Json& res);

}  // namespace kesto::corbel
