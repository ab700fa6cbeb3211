#pragma once
// The beam module's report and its result tables, built from the saved inputs and the calculation
// alone (core/kit/modulereport.h): the screen and `kesto report` both go through beamReport().
#include <QStringList>
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"
#include "core/kit/screenkit.h"

namespace kesto::beam {

kit::ReportEntry beamReport();

// Tables as the screen and the export show them (header row first).
std::vector<QStringList> scheduleRows(const Json& result);
std::vector<QStringList> resultRows(const Json& result);
std::vector<QStringList> typeRows(const Json& result);
std::vector<QStringList> depthRows(const Json& result);
std::vector<QStringList> deflRows(const Json& result);

}  // namespace kesto::beam
