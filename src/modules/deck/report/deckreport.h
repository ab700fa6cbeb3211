#pragma once
// The deck-slab report, built from the flat record and the calculation alone; the screen and
// `kesto report` both go through deckReport(). Also the tables the screen shows and exports.
#include <QStringList>
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"

namespace kesto::deck {

kit::ReportEntry deckReport();

std::vector<QStringList> checkRows(const Json& res);     // "검토"
std::vector<QStringList> loadRows(const Json& res);      // "하중"
std::vector<QStringList> serviceRows(const Json& res);   // "사용단계 배근"
std::vector<QStringList> scheduleRows(const Json& res);  // "데크 슬래브 일람표"
std::vector<kit::KeyFigure> deckKeyFigures(const Json& res);
std::vector<kit::AppendixBlock> deckAppendix(const Json& res);

}  // namespace kesto::deck
