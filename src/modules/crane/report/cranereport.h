#pragma once
// The crane runway girder report, built from the flat record and the calculation alone
// (core/kit/modulereport.h): the screen and `kesto report` both go through craneReport(). Also the
// tables and the calculation basis the screen shows.
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/modulereport.h"
#include "core/kit/screenkit.h"

namespace kesto::crane {

kit::ReportEntry craneReport();

// "크레인 주행보 검토": 구분, 검토 (name and sub text), 소요, 설계강도, 검토비, 판정; the web items
// left out when `withWeb` is false.
std::vector<QStringList> checkRows(const Json& res, bool withWeb = true);
// "집중하중을 받는 웨브".
std::vector<QStringList> webRows(const Json& res);
// Forces: vertical, horizontal, braking.
std::vector<QStringList> forceRows(const Json& res);
// Section properties and classes.
std::vector<QStringList> sectionRows(const Json& res);
// Wheels: spacing, dead, live and factored Pu, with totals.
std::vector<QStringList> wheelRows(const Json& res);
// Stiffeners and the bearing stiffener.
std::vector<QStringList> stiffenerRows(const Json& res);
// "산출 근거" (screen and report appendix).
std::vector<kit::AppendixBlock> craneBasis(const Json& S, const Json& res);

}  // namespace kesto::crane
