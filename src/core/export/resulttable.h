#pragma once
// Result tables as data. A module builds a ResultTable once; the screen shows it through
// fillTable (tablewidget.h) and the workbook is written from the same cells, so the spreadsheet
// holds exactly what the engineer saw. Pure: no Qt.
//
// The namespace is "xport" because "export" is a C++ keyword.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::xport {

// A cell as the module writes it, with row and column spans like an HTML table cell.
struct TableCell {
    std::string text;
    bool header = false;
    // Space-separated class names: "ng" marks a failing value, "nm" a member name.
    std::string cls;
    int rowSpan = 1;
    int colSpan = 1;
};

inline TableCell th(std::string text, int colSpan = 1, int rowSpan = 1) {
    return {std::move(text), true, {}, rowSpan, colSpan};
}
inline TableCell td(std::string text, std::string cls = {}, int colSpan = 1, int rowSpan = 1) {
    return {std::move(text), false, std::move(cls), rowSpan, colSpan};
}

struct ResultTable {
    std::vector<std::vector<TableCell>> rows;

    // A row of header cells (every cell is marked as header).
    ResultTable& header(std::vector<TableCell> cells);
    ResultTable& row(std::vector<TableCell> cells);
    bool empty() const { return rows.empty(); }
};

// A place of the grid that holds a cell.
struct GridCell {
    std::string text;  // white space collapsed and trimmed
    bool header = false;
    std::string cls;
    bool operator==(const GridCell&) const = default;
};

struct Merge {
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    bool operator==(const Merge&) const = default;
};

// The table laid out as a rectangle: places covered by a span, and places after the end of a
// short row, are empty.
struct Grid {
    int rows = 0;
    int cols = 1;
    std::vector<std::optional<GridCell>> cells;  // row-major, rows × cols
    std::vector<Merge> merges;                   // one per cell spanning more than one place

    const std::optional<GridCell>& at(int r, int c) const { return cells[size_t(r) * size_t(cols) + size_t(c)]; }
    // The merge anchored at (r, c), if any.
    const Merge* mergeAt(int r, int c) const;
};

// Spans are kept inside the table and never overlap an earlier cell's area: overlapping merged
// areas make a workbook that spreadsheet programs refuse to open.
inline constexpr int kMaxColSpan = 1000;
Grid tableGrid(const ResultTable& table);

std::string collapseSpace(std::string_view text);
// An optional minus, then 1–3 digits with comma groups of three or plain digits, then an optional
// decimal part.
bool isNumericText(std::string_view text);
bool hasClass(std::string_view cls, std::string_view name);

// How a grid cell goes into a sheet.
enum class CellFormat { Plain = 0, Header = 1, Text = 2, Number = 3, Fail = 4, Name = 5 };
struct SheetCell {
    CellFormat format = CellFormat::Text;
    bool blank = false;   // written as an empty formatted cell
    bool number = false;  // written as a number
    double value = 0;
    // A number is shown with the decimals and grouping it had on screen.
    int decimals = 0;
    bool grouped = false;
    std::string text;
};
SheetCell sheetCell(const GridCell& cell);
// The spreadsheet number format that shows a number as it was shown on screen.
std::string numberFormat(int decimals, bool grouped);

// Characters above U+2000 (Hangul, CJK) count as two.
int textWidth(std::string_view text);
// Per column: at least 6, else the widest cell's text width plus 2, at most 30.
std::vector<int> columnWidths(const Grid& grid);

}  // namespace kesto::xport
