#pragma once
// The footing report, built from the flat record and the calculation alone
// (core/kit/modulereport.h): the screen and `kesto report` both go through footReport().
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"
#include "core/kit/screenkit.h"

namespace kesto::foot {

kit::ReportEntry footReport();

kit::ReportTitle footReportTitle(const Json& flat, const kit::Calculation& c);
std::vector<kit::KeyFigure> footKeyFigures(const kit::Calculation& c);
std::vector<std::vector<ReportKit::Block>> footReportPages(ReportKit& kit, const Json& flat, const kit::Calculation& c);
std::vector<kit::AppendixBlock> footAppendix(const Json& flat, const kit::Calculation& c);

// Rows of the check table (header first): id, group, item, demand, capacity, ratio, verdict.
std::vector<QStringList> checkRows(const Json& res);
// The bars of each designed face (header first).
std::vector<QStringList> barRows(const Json& res);
// Spacing per size of each designed face (header first).
std::vector<QStringList> spacingRows(const Json& res);
// Piles: service R, R/Ra, design R, bo, φVc, ratio (header first).
std::vector<QStringList> pileRows(const Json& res);

}  // namespace kesto::foot
