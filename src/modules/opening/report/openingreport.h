#pragma once
// The opening report, built from the flat record and the calculation alone; the screen and
// `kesto report` both go through openingReport(). Also the tables the screen shows.
#include <QStringList>
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"

namespace kesto::opening {

kit::ReportEntry openingReport();

std::vector<QStringList> checkRows(const Json& res);
// Beam chords, wall strips or wall piers (header first).
std::vector<QStringList> detailRows(const Json& res);
std::vector<QStringList> reinfRows(const Json& res);
std::vector<kit::KeyFigure> openingKeyFigures(const Json& res);
std::vector<kit::AppendixBlock> openingAppendix(const Json& res);

}  // namespace kesto::opening
