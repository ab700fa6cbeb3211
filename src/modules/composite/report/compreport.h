#pragma once
// The composite beam report, built from the flat record and the calculation alone
// (core/kit/modulereport.h); also the tables the screen shows and the workbook takes.
#include <QStringList>
#include <vector>

#include "core/export/resulttable.h"
#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"

namespace kesto::comp {

kit::ReportEntry compReport();

// Each table with its header row first.
std::vector<QStringList> checkRows(const Json& res);    // "검토"
std::vector<QStringList> loadRows(const Json& res);     // "하중"
std::vector<QStringList> sectionRows(const Json& res);  // "합성단면"
std::vector<QStringList> vibRows(const Json& res);      // "바닥 진동"
std::vector<QStringList> plasticRows(const Json& res);  // "소성응력분포" (encased)
std::vector<kit::AppendixBlock> compBasis(const Json& res);

// A table of rows as the workbook writes it: the first row as header, "N.G" cells marked.
xport::ResultTable resultTable(const std::vector<QStringList>& rows);

}  // namespace kesto::comp
