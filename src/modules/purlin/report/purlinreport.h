#pragma once
// The purlin report, built from the flat record and the calculation alone (core/kit/modulereport.h):
// the screen and `kesto report` both go through purlinReport(). Also the tables the screen shows.
#include <QStringList>
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"

namespace kesto::purlin {

kit::ReportEntry purlinReport();

// "검토": 구분, 검토, 소요, 설계강도, 검토비, 판정 (header first).
std::vector<QStringList> checkRows(const Json& res);
// "하중조합": one row per factored combination.
std::vector<QStringList> comboRows(const Json& res);
// "처짐": one row per service combination.
std::vector<QStringList> deflectionRows(const Json& res);
std::vector<kit::KeyFigure> purlinKeyFigures(const Json& res);

}  // namespace kesto::purlin
