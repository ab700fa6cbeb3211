#pragma once
// The bolted connection report, built from the flat record and the calculation alone
// (core/kit/modulereport.h): the screen and `kesto report` both go through boltReport(). Also the
// tables the screen shows.
#include <QStringList>
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"

namespace kesto::bolt {

kit::ReportEntry boltReport();

// "접합 검토": 구분, 검토, 소요, 설계강도, 검토비, 판정 (header first).
std::vector<QStringList> checkRows(const Json& res);
// "볼트 지압" per bolt in the shear (axial = false) or the axial direction, with the φΣ row.
std::vector<QStringList> bearingRows(const Json& res, bool axial);
std::vector<kit::KeyFigure> boltKeyFigures(const Json& res);
// "PL-10x100x280" or "2PL-…".
QString plateName(const Json& res);

}  // namespace kesto::bolt
