#pragma once
// The buoyancy report, built from the flat record and the calculation alone; the screen and
// `kesto report` both go through buoyReport(). Also the tables the screen shows.
#include <QStringList>
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"

namespace kesto::buoy {

kit::ReportEntry buoyReport();

std::vector<QStringList> summaryRows(const Json& res);
// The node table; only the failing nodes when asked.
std::vector<QStringList> nodeRows(const Json& res, bool failingOnly = false);
std::vector<QStringList> counterRows(const Json& res);
std::vector<kit::KeyFigure> buoyKeyFigures(const Json& res);
std::vector<kit::AppendixBlock> buoyAppendix(const Json& res);

}  // namespace kesto::buoy
