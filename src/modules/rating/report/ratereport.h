#pragma once
// The condition-rating report, built from the flat record and the calculation alone
// (core/kit/modulereport.h): the screen and `kesto report` both go through rateReport().
#include <QStringList>
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"
#include "modules/rating/prep/ratecalc.h"

namespace kesto::rate {

kit::ReportEntry rateReport();

// The run a calculation carries, or a fresh one from the record.
RateRun runOf(const Json& flat, const kit::Calculation& c);
// One storey's input tables (only items with data), header first each.
std::vector<std::pair<QString, std::vector<QStringList>>> inputTables(const Json& floor, bool diagnosis, const std::string& sfMode);
// The Choquet steps as one line: "d × G + … = score", with λ and the order for two or more values.
std::string choquetLine(const Choquet& c);

}  // namespace kesto::rate
