/*
 * Parses an office-typed CSV freezing-index table and checks it against the built-in reference
 * rows from data::frost, keeping its values only when the whole file passes. Text is split into
 * numbered non-blank lines (lines), and each line into trimmed, unquoted cells (cells). The header
 * line then picks checkStations or checkGrid. Both walk the data rows in reference order, report
 * the first problem through a Fail functor that writes row, column and message into the shared
 * TableCheck, and append each accepted row to c.stations or c.grid. checkTableCsv clears both
 * vectors on any failure, so a caller gets either a full table or nothing.
 */
#include "modules/frost/engine/frosttable.h"

#include <charconv>
#include <cmath>

#include "data/frost/frosttables.h"

namespace kesto::frost {

namespace {

// Strips only spaces and tabs from both ends, so " 1.5\t" gives "1.5". An all-blank input gives an
// empty string, which is how lines() recognises blank lines.
std::string trim(std::string_view s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    const auto b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

// One line's cells; double quotes around a cell (as spreadsheets write them) are removed.
std::vector<std::string> cells(std::string_view line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote, so "a""b" yields a"b. Commas
            // inside quotes stay part of the cell.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // A comma ends a cell only outside quotes. Trimming happens after unquoting, so
            // padding inside the quotes is dropped as well.
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last cell is pushed after the loop, so every line yields at least one cell, and a
    // trailing comma yields an empty last cell.
    out.push_back(trim(cur));
    return out;
}

// A non-blank line with its 1-based number in the file. Blank lines are counted too, so messages
// point at the line a user sees in an editor.
struct Line {
    int number;
    std::vector<std::string> cells;
};

std::vector<Line> lines(std::string_view text) {
    // Skips a UTF-8 byte-order mark, as spreadsheets write one at the start of the file.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<Line> out;
    int n = 0;
    std::size_t pos = 0;
    // Runs up to pos == size, so text without a final newline still yields its last line. A
    // trailing newline gives one empty final piece, which the blank test then drops.
    while (pos <= text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(pos, end - pos);
        // CRLF files leave a '\r' on each piece, and trim() does not strip it. Without this, the
        // last cell would end in '\r' and fail the number or header checks.
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        ++n;
        if (!trim(l).empty()) out.push_back({n, cells(l)});
        if (end == text.size()) break;
        pos = end + 1;
    }
    return out;
}

// Records the failure in the referenced TableCheck and returns false, so checks can write `return
// fail(...)`. Each call overwrites the earlier row, column and message. The message starts with
// the row number and the row marker, then the column if any, e.g. row 6, column F0 gives "6행 F0 열:
// ...".
struct Fail {
    TableCheck& c;
    bool operator()(int row, const std::string& column, const std::string& what) {
        c.ok = false;
        c.row = row;
        c.column = column;
        c.message = std::to_string(row) + "행" + (column.empty() ? "" : " " + column + " 열") + ": " + what;
        return false;
    }
};

// A finite number taking the whole cell.
bool number(const std::string& s, double& v) {
    if (s.empty()) return false;
    // A leading '+' is skipped by hand because std::from_chars does not accept it. A '-' is still
    // parsed by from_chars.
    const char* b = s.data() + (s[0] == '+' ? 1 : 0);
    auto r = std::from_chars(b, s.data() + s.size(), v);
    // Rejects trailing text ("12m" stops at 'm') and non-finite results. from_chars does parse
    // "nan" and "inf", and isfinite then turns them away.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// Plausible bounds for one column, inclusive at both ends, plus the column name for messages and a
// label for the quantity.
struct Range {
    const char* column;
    double lo, hi;
    const char* what;
};

// Fails, in this order, on an empty cell, a non-number and a value outside [lo, hi]. The caller
// must check the column count first, because cells[col] is indexed directly.
bool readNumber(Fail& fail, const Line& l, std::size_t col, const Range& r, double& v) {
    const std::string& s = l.cells[col];
    if (s.empty()) return fail(l.number, r.column, std::string(r.what) + " 값이 비어 있습니다");
    if (!number(s, v)) return fail(l.number, r.column, "수가 아닙니다: \"" + s + "\"");
    if (v < r.lo || v > r.hi)
        return fail(l.number, r.column,
                    std::string(r.what) + " " + s + " 은(는) 있을 수 있는 범위(" + FrostEngine::pyFixed(r.lo, 1) + " ~ " +
                        FrostEngine::pyFixed(r.hi, 1) + ") 밖입니다");
    return true;
}

// Requires exactly names.size() cells. When the row is short, the first missing column is named,
// e.g. 4 cells against the 6 station columns names "tf". When it is long, the column is the
// 1-based position just past the last expected one, e.g. "7번째" for stations.
bool columnsOk(Fail& fail, const Line& l, const std::vector<std::string>& names) {
    if (l.cells.size() < names.size())
        return fail(l.number, names[l.cells.size()], "열이 " + std::to_string(l.cells.size()) + "개뿐입니다 (" +
                                                         std::to_string(names.size()) + "개여야 합니다)");
    if (l.cells.size() > names.size())
        return fail(l.number, std::to_string(names.size() + 1) + "번째",
                    "열이 " + std::to_string(l.cells.size()) + "개입니다 (" + std::to_string(names.size()) + "개여야 합니다)");
    return true;
}

// Header lines must equal one of these exactly, in order and case, after unquoting and trimming.
// checkTableCsv compares them with == to choose the table kind.
const std::vector<std::string> kStationCols{"name", "lat", "lon", "F0", "tf", "elev"};
const std::vector<std::string> kGridCols{"lat", "lon", "F0"};

// Data row i (1-based; ls[0] is the header) must be reference station i by name, so a missing or
// swapped station fails at its own line.
bool checkStations(TableCheck& c, const std::vector<Line>& ls) {
    Fail fail{c};
    const auto ref = data::frost::stations();
    const std::size_t n = ref.size();
    for (std::size_t i = 1; i < ls.size(); ++i) {
        const Line& l = ls[i];
        // Rows past the reference count are refused at the first extra line, before its columns
        // are checked.
        if (i > n) return fail(l.number, "", std::to_string(n) + "개 지점 뒤에 남는 행입니다");
        if (!columnsOk(fail, l, kStationCols)) return false;
        const auto& want = ref[i - 1];
        if (l.cells[0] != want.name)
            return fail(l.number, "name",
                        "\"" + l.cells[0] + "\" 자리에 표의 " + std::to_string(i) + "번째 지점 \"" + want.name +
                            "\"이(가) 와야 합니다 (지점 누락 또는 순서 바뀜)");
        // The name is taken from the reference, not the cell. The zeros are placeholders that
        // readNumber overwrites.
        Station s{want.name, 0, 0, 0, 0, 0};
        if (!readNumber(fail, l, 1, {"lat", 33.0, 38.7, "위도"}, s.lat)) return false;
        if (!readNumber(fail, l, 2, {"lon", 124.5, 131.0, "경도"}, s.lon)) return false;
        if (!readNumber(fail, l, 3, {"F0", 0, 1500, "동결지수"}, s.F0)) return false;
        if (!readNumber(fail, l, 4, {"tf", 0, 200, "동결기간"}, s.tf)) return false;
        if (!readNumber(fail, l, 5, {"elev", -50, 2000, "기준지반고"}, s.elev)) return false;
        // A freezing index needs a freezing period and the other way round.
        if ((s.F0 == 0) != (s.tf == 0))
            return fail(l.number, s.F0 == 0 ? "F0" : "tf", "동결지수와 동결기간은 함께 0 이거나 함께 0 보다 커야 합니다");
        // The rows published with the method must come out exactly as published.
        const double pub[] = {want.lat, want.lon, want.F0, want.tf, want.elev};
        const double got[] = {s.lat, s.lon, s.F0, s.tf, s.elev};
        // A reference row with finite F0 and elev is published in full, and all five values must
        // match. Otherwise only F0 and tf are compared, each only where the reference value is
        // finite. Equality is exact on doubles, so "278.90" matches 278.9 but "279.9" does not.
        const bool fullRow = std::isfinite(want.F0) && std::isfinite(want.elev);
        for (int k = 0; k < 5; ++k) {
            const bool checked = fullRow || (k >= 2 && k <= 3 && std::isfinite(pub[k]));
            if (checked && got[k] != pub[k])
                return fail(l.number, kStationCols[static_cast<std::size_t>(k) + 1],
                            std::string(want.name) + "의 공표값 " + FrostEngine::pyFixed(pub[k], k < 2 ? 4 : 1) + " 과 다릅니다: \"" +
                                l.cells[static_cast<std::size_t>(k) + 1] + "\"");
        }
        c.stations.push_back(s);
    }
    if (c.stations.size() < n) {
        const int row = ls.back().number + 1;
        return fail(row, "name", "\"" + std::string(ref[c.stations.size()].name) + "\" 부터 " +
                                     std::to_string(n - c.stations.size()) + "개 지점이 없습니다");
    }
    return true;
}

// Walks the rows the same way as checkStations, against the grid reference. Each row's lat and lon
// must equal reference point i numerically, so "34.40" matches "34.4", but a point out of
// reference order fails at its line.
bool checkGrid(TableCheck& c, const std::vector<Line>& ls) {
    Fail fail{c};
    const auto ref = data::frost::grid();
    const std::size_t n = ref.size();
    for (std::size_t i = 1; i < ls.size(); ++i) {
        const Line& l = ls[i];
        if (i > n) return fail(l.number, "", std::to_string(n) + "개 격자점 뒤에 남는 행입니다");
        if (!columnsOk(fail, l, kGridCols)) return false;
        const auto& want = ref[i - 1];
        for (int k = 0; k < 2; ++k) {
            double v = 0;
            const std::string& s = l.cells[static_cast<std::size_t>(k)];
            const std::string col = kGridCols[static_cast<std::size_t>(k)];
            // The reference stores coordinates as text. std::stod gives the double to compare
            // against, and the reference text itself is what gets stored.
            const double expected = std::stod(k == 0 ? want.lat : want.lon);
            if (!number(s, v)) return fail(l.number, col, s.empty() ? "값이 비어 있습니다" : "수가 아닙니다: \"" + s + "\"");
            if (v != expected)
                return fail(l.number, col,
                            "격자점 " + std::string(k == 0 ? want.lat : want.lon) + " 자리에 \"" + s +
                                "\" 이(가) 있습니다 (격자 위도 34.4~38.2, 경도 126.4~129.4, 0.2° 간격, 위도 순서로 " +
                                std::to_string(n) + "점)");
        }
        double F = 0;
        // Grid F0 must lie in 1..1000 and be whole, so 120.5 fails the floor test. NaN has already
        // failed in number().
        if (!readNumber(fail, l, 2, {"F0", 1, 1000, "동결지수"}, F)) return false;
        if (F != std::floor(F)) return fail(l.number, "F0", "표의 격자 동결지수는 정수입니다: \"" + l.cells[2] + "\"");
        // Only finite reference values are pinned. Other points accept any whole value in range.
        if (std::isfinite(want.F0) && F != want.F0)
            return fail(l.number, "F0",
                        "격자점 (" + std::string(want.lat) + ", " + want.lon + ")의 공표값 " + FrostEngine::pyFixed(want.F0, 0) +
                            " 과 다릅니다: \"" + l.cells[2] + "\"");
        // The stored point uses the reference coordinate strings, so equivalent spellings in the
        // file come out in one form.
        c.grid.push_back({want.lat, want.lon, F});
    }
    if (c.grid.size() < n) {
        const int row = ls.back().number + 1;
        return fail(row, "lat", "격자점 (" + std::string(ref[c.grid.size()].lat) + ", " + ref[c.grid.size()].lon + ") 부터 " +
                                    std::to_string(n - c.grid.size()) + "점이 없습니다");
    }
    return true;
}

}  // namespace

TableCheck checkTableCsv(std::string_view text) {
    TableCheck c;
    Fail fail{c};
    const auto ls = lines(text);
    if (ls.empty()) {
        fail(1, "", "빈 파일입니다");
        return c;
    }
    const auto& head = ls[0].cells;
    if (head == kStationCols) {
        c.kind = TableKind::Stations;
        // checkStations and checkGrid return true only when they never called fail, so c.ok
        // mirrors their outcome. On an unknown header, ok stays false and kind keeps its Stations
        // default.
        c.ok = checkStations(c, ls);
    } else if (head == kGridCols) {
        c.kind = TableKind::Grid;
        c.ok = checkGrid(c, ls);
    } else {
        fail(ls[0].number, "",
             "머리행이 \"name,lat,lon,F0,tf,elev\"(측후소 표) 또는 \"lat,lon,F0\"(격자 표)가 아닙니다");
    }
    // Drops the rows accepted before the first failure, which makes acceptance all-or-nothing.
    if (!c.ok) {
        c.stations.clear();
        c.grid.clear();
    }
    return c;
}

}  // namespace kesto::frost
