#pragma once
// The result table the screen, the report and "표 복사" share, and its copied forms. Pure.
#include <string>
#include <vector>

#include "modules/rating/engine/rateengine.h"

namespace kesto::rate {

struct TableCell {
    std::string text;
    bool bold = false;  // grades d and e, totals
};
using TableRow = std::vector<TableCell>;

std::string formName(const std::string& form);
std::string matName(const std::string& mat);
// "3층 (3층 ~ 5층) 라멘(RC)"
std::string storeyLabel(const FloorOut& f);
std::string scoreText(const std::optional<double>& v);        // "4.52" or "-"
std::string scoreGradeText(const std::optional<double>& v);   // "4.52 (C)" or "-"

// Header first; one row per storey and task part (안전성, 상태, 종합 or 상태 alone), the storey and
// displacement only on its first row; the last row "최종결과". Without storeys the header and a line
// saying so.
std::vector<TableRow> resultTable(const RateResult& r);
std::string tableHtml(const std::vector<TableRow>& rows);  // every text escaped
std::string tableTsv(const std::vector<TableRow>& rows);

}  // namespace kesto::rate
