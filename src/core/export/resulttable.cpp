/*
 * Lays a module's ResultTable out as a rectangular Grid and decides how each grid cell goes into a
 * sheet. tableGrid places cells row by row, as an HTML table does with its spans, and collapses
 * each cell's text through collapseSpace. sheetCell then classifies a GridCell as header, blank,
 * number or text with the help of isNumericText and hasClass. For a number, numberFormat turns the
 * recorded decimals and grouping into a spreadsheet format. columnWidths reads the same Grid and
 * sizes each column from textWidth.
 */
#include "core/export/resulttable.h"

#include <algorithm>
#include <charconv>

#include "core/export/utf8.h"

namespace kesto::xport {

ResultTable& ResultTable::header(std::vector<TableCell> cells) {
    for (auto& c : cells) c.header = true;
    rows.push_back(std::move(cells));
    return *this;
}

ResultTable& ResultTable::row(std::vector<TableCell> cells) {
    rows.push_back(std::move(cells));
    return *this;
}

// Only the top-left anchor matches, so a place inside a merged area returns null. The search is
// linear in the number of merges.
const Merge* Grid::mergeAt(int r, int c) const {
    for (const Merge& m : merges)
        if (m.row == r && m.col == c) return &m;
    return nullptr;
}

Grid tableGrid(const ResultTable& table) {
    const int nRows = static_cast<int>(table.rows.size());
    // Placement works on a growing occupancy map; the rectangle is cut out at the end.
    std::vector<std::vector<char>> covered(static_cast<size_t>(nRows));
    struct Placed {
        int r, c, rs, cs;
        const TableCell* cell;
    };
    std::vector<Placed> placed;
    int width = 1;
    auto isCovered = [&](int r, int c) { return c < int(covered[r].size()) && covered[r][c]; };
    for (int r = 0; r < nRows; ++r) {
        int c = 0;
        for (const TableCell& cell : table.rows[size_t(r)]) {
            while (isCovered(r, c)) ++c;
            int cs = std::clamp(cell.colSpan, 1, kMaxColSpan);
            // Stop the span before a place an earlier row's span already holds.
            for (int k = 1; k < cs; ++k)
                if (isCovered(r, c + k)) {
                    cs = k;
                    break;
                }
            // The row span is first kept from reaching past the last row. Each lower row is then
            // checked across all cs columns, and the span ends at the first clash, so no area
            // overlaps one placed before it.
            int rs = std::clamp(cell.rowSpan, 1, nRows - r);
            for (int k = 1; k < rs; ++k) {
                bool clash = false;
                for (int j = 0; j < cs && !clash; ++j) clash = isCovered(r + k, c + j);
                if (clash) {
                    rs = k;
                    break;
                }
            }
            for (int i = r; i < r + rs; ++i) {
                if (int(covered[i].size()) < c + cs) covered[i].resize(size_t(c + cs), 0);
                for (int j = c; j < c + cs; ++j) covered[i][j] = 1;
            }
            placed.push_back({r, c, rs, cs, &cell});
            c += cs;
        }
    }
    // width starts at 1, so a table with no rows still gives a grid of one column.
    for (const auto& row : covered) width = std::max(width, int(row.size()));

    Grid g;
    g.rows = nRows;
    g.cols = width;
    g.cells.assign(size_t(nRows) * size_t(width), std::nullopt);
    for (const Placed& p : placed) {
        g.cells[size_t(p.r) * size_t(width) + size_t(p.c)] = GridCell{collapseSpace(p.cell->text), p.cell->header, p.cell->cls};
        if (p.rs > 1 || p.cs > 1) g.merges.push_back({p.r, p.c, p.rs, p.cs});
    }
    return g;
}

std::string collapseSpace(std::string_view text) {
    std::string out;
    bool pending = false;
    for (size_t i = 0; i < text.size();) {
        utf8::Char ch = utf8::next(text, i);
        // ASCII white space, no-break space, the Unicode spaces and the ideographic space.
        bool space = ch.cp == ' ' || (ch.cp >= 0x09 && ch.cp <= 0x0D) || ch.cp == 0xA0 ||
                     (ch.cp >= 0x2000 && ch.cp <= 0x200A) || ch.cp == 0x2028 || ch.cp == 0x2029 ||
                     ch.cp == 0x202F || ch.cp == 0x205F || ch.cp == 0x3000;
        bool control = !space && (ch.cp < 0x20 || ch.cp == 0x7F);
        if (space) {
            // A run of spaces becomes one pending blank, written only before the next visible
            // character, so leading and trailing blanks disappear. A control character is dropped
            // without ending a word, so "\x01x" gives "x".
            pending = !out.empty();
        } else if (!control) {
            if (pending) out += ' ';
            pending = false;
            out.append(text.substr(i, ch.len));
        }
        i += ch.len;
    }
    return out;
}

bool isNumericText(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    auto digit = [&](size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    size_t start = i;
    while (digit(i)) ++i;
    size_t lead = i - start;
    if (lead == 0) return false;
    // With commas, the leading group must be one to three digits and each comma must be followed
    // by exactly three digits. So "1234,567" and "1,234,56" fail, while "12,345,678" passes.
    if (i < t.size() && t[i] == ',') {
        if (lead > 3) return false;
        while (i < t.size() && t[i] == ',') {
            if (!(digit(i + 1) && digit(i + 2) && digit(i + 3))) return false;
            i += 4;
            if (digit(i)) return false;
        }
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    return i == t.size();
}

bool hasClass(std::string_view cls, std::string_view name) {
    size_t i = 0;
    while (i < cls.size()) {
        while (i < cls.size() && (cls[i] == ' ' || cls[i] == '\t')) ++i;
        size_t j = i;
        while (j < cls.size() && cls[j] != ' ' && cls[j] != '\t') ++j;
        // Only whole tokens match, so the class "warning" does not count as "ng".
        if (j > i && cls.substr(i, j - i) == name) return true;
        i = j;
    }
    return false;
}

SheetCell sheetCell(const GridCell& cell) {
    SheetCell out;
    out.text = cell.text;
    if (cell.header) {
        out.format = CellFormat::Header;
        return out;
    }
    if (cell.text.empty() || cell.text == "-") {
        out.format = CellFormat::Text;
        out.blank = true;
        out.text.clear();
        return out;
    }
    if (isNumericText(cell.text)) {
        std::string digits;
        for (char ch : cell.text)
            if (ch != ',') digits += ch;
        // A spreadsheet keeps 15 significant digits; a longer digit string (an id, a serial) would
        // come back altered, so it stays text.
        int significant = 0;
        bool leading = true;
        for (char ch : digits) {
            if (ch < '0' || ch > '9') continue;
            // Leading zeros are not counted as significant, including those after the point in
            // "0.001".
            if (leading && ch == '0') continue;
            leading = false;
            ++significant;
        }
        double v = 0;
        auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (significant <= 15 && res.ec == std::errc() && res.ptr == digits.data() + digits.size()) {
            out.format = CellFormat::Number;
            out.number = true;
            // Adding +0.0 turns a parsed negative zero into positive zero and leaves every other
            // value as it is.
            out.value = v + 0.0;  // a shown "-0.00" is zero, never a negative zero
            size_t dot = digits.find('.');
            // For "1,234.50" the digits are "1234.50": six significant, two decimals, and grouped,
            // so the format is "#,##0.00".
            out.decimals = dot == std::string::npos ? 0 : int(digits.size() - dot - 1);
            out.grouped = cell.text.find(',') != std::string::npos;
            return out;
        }
    }
    // A cell with both classes is Fail, because "ng" is tested first.
    out.format = hasClass(cell.cls, "ng") ? CellFormat::Fail : hasClass(cell.cls, "nm") ? CellFormat::Name : CellFormat::Text;
    return out;
}

std::string numberFormat(int decimals, bool grouped) {
    std::string f = grouped ? "#,##0" : "0";
    decimals = std::clamp(decimals, 0, 15);
    if (decimals > 0) f += "." + std::string(size_t(decimals), '0');
    return f;
}

int textWidth(std::string_view text) {
    int w = 0;
    for (size_t i = 0; i < text.size();) {
        utf8::Char ch = utf8::next(text, i);
        w += ch.cp > 0x2000 ? 2 : 1;
        i += ch.len;
    }
    return w;
}

std::vector<int> columnWidths(const Grid& grid) {
    std::vector<int> w(size_t(grid.cols), 6);
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c)
            if (const auto& cell = grid.at(r, c)) w[size_t(c)] = std::max(w[size_t(c)], std::min(30, 2 + textWidth(cell->text)));
    return w;
}

}  // namespace kesto::xport
