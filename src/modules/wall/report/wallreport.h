#pragma once
// The basement-wall report, built from the flat record and the calculation alone
// (core/kit/modulereport.h): the screen and `kesto report` both go through wallReport(). Also the
// tables the screen shows.
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"

namespace kesto::wall {

kit::ReportEntry wallReport();

std::vector<kit::KeyFigure> wallKeyFigures(const kit::Calculation& c);
// Header row first.
std::vector<QStringList> pressureRows(const Json& res);
std::vector<QStringList> seismicRows(const Json& res);
std::vector<QStringList> spectrumRows(const Json& res);
std::vector<QStringList> storeyRows(const Json& res);
std::vector<QStringList> soilRows(const Json& res);
std::vector<QStringList> forceRows(const Json& res);
std::vector<QStringList> spacingRows(const Json& res, int storey);
std::vector<QStringList> checkRows(const Json& res);
std::vector<kit::AppendixBlock> wallAppendix(const Json& S, const Json& res);

}  // namespace kesto::wall
