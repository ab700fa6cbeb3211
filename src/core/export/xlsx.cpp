/*
 * Writes result tables as an xlsx workbook held in memory. xlsxBlob first turns every table into a
 * Grid and refuses any that exceeds the sheet limits. Only then does it build a workbook in a
 * private temporary folder: one worksheet per table under the names from sheetNames, with column
 * widths set, merged ranges laid, and every occupied cell written through Formats and writeCell.
 * It then closes the workbook and reads the finished file back into the Blob. Formats creates the
 * fixed formats once per workbook and number formats on first use, caching them by format code.
 * The first error stops further writing, but the workbook is still closed.
 */
#include "core/export/xlsx.h"

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <xlsxwriter.h>

#include "core/export/names.h"
#include "core/export/utf8.h"

namespace kesto::xport {

namespace {

// The sheet size limits of the xlsx format; a grid over either is refused before any workbook is
// opened.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;
constexpr size_t kMaxText = 32767;  // characters a spreadsheet cell holds

// Adds libxlsxwriter's own text for the error code to the fixed message.
QString failed(lxw_error e) {
    return QStringLiteral("엑셀 파일을 만들 수 없습니다: ") + QString::fromUtf8(lxw_strerror(e));
}

// The six cell formats, plus one number format per decimals and grouping met.
class Formats {
public:
    // Every format comes from workbook_add_format, so the workbook owns them and they are used
    // only while wb is open.
    explicit Formats(lxw_workbook* wb) : m_wb(wb) {
        m_header = base(true);
        format_set_pattern(m_header, LXW_PATTERN_SOLID);
        format_set_bg_color(m_header, 0xF2F2F2);
        format_set_align(m_header, LXW_ALIGN_CENTER);
        format_set_align(m_header, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(m_header);
        m_text = base(true);
        format_set_align(m_text, LXW_ALIGN_CENTER);
        format_set_align(m_text, LXW_ALIGN_VERTICAL_CENTER);
        m_fail = base(true);
        format_set_bold(m_fail);
        format_set_font_color(m_fail, 0xC00000);
        format_set_align(m_fail, LXW_ALIGN_CENTER);
        format_set_align(m_fail, LXW_ALIGN_VERTICAL_CENTER);
        m_name = base(true);
        format_set_bold(m_name);
        format_set_align(m_name, LXW_ALIGN_LEFT);
        format_set_align(m_name, LXW_ALIGN_VERTICAL_CENTER);
        format_set_bold(m_header);
    }

    // Number cells get a format for their own decimals and grouping; every other format, blank
    // cells included, falls to centred text.
    lxw_format* of(const SheetCell& c) {
        switch (c.format) {
        case CellFormat::Header: return m_header;
        case CellFormat::Number: return number(c.decimals, c.grouped);
        case CellFormat::Fail: return m_fail;
        case CellFormat::Name: return m_name;
        default: return m_text;
        }
    }

private:
    lxw_format* base(bool border) {
        lxw_format* f = workbook_add_format(m_wb);
        format_set_font_name(f, "맑은 고딕");
        format_set_font_size(f, 9);
        if (border) {
            format_set_border(f, LXW_BORDER_THIN);
            format_set_border_color(f, 0x808080);
        }
        return f;
    }

    // Cached by format code, so, for example, every cell with two decimals and grouping shares one
    // workbook format.
    lxw_format* number(int decimals, bool grouped) {
        std::string code = numberFormat(decimals, grouped);
        auto it = m_numbers.find(code);
        if (it != m_numbers.end()) return it->second;
        lxw_format* f = base(true);
        format_set_num_format(f, code.c_str());
        format_set_align(f, LXW_ALIGN_RIGHT);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        m_numbers.emplace(code, f);
        return f;
    }

    lxw_workbook* m_wb;
    lxw_format* m_header;
    lxw_format* m_text;
    lxw_format* m_fail;
    lxw_format* m_name;
    std::map<std::string, lxw_format*> m_numbers;
};

// Blank cells are still written with their format so their borders show. Text is cut to the cell
// limit at a character boundary, counted in UTF-16 units, so a character outside the BMP counts as
// two.
lxw_error writeCell(lxw_worksheet* ws, int r, int c, const SheetCell& sc, Formats& fmt) {
    lxw_format* f = fmt.of(sc);
    if (sc.blank) return worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), f);
    if (sc.number) return worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), sc.value, f);
    std::string text(utf8::cutUtf16(sc.text, kMaxText));
    return worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.c_str(), f);
}

}  // namespace

// An empty sheet list is an error, not an empty workbook.
Blob xlsxBlob(const std::vector<Sheet>& sheets) {
    Blob out;
    if (sheets.empty()) {
        out.error = QStringLiteral("내보낼 표가 없습니다");
        return out;
    }
    std::vector<Grid> grids;
    grids.reserve(sheets.size());
    for (const Sheet& s : sheets) {
        grids.push_back(tableGrid(s.table));
        // Every grid is checked before the workbook exists, so an oversized table fails without
        // leaving a half-written file.
        if (grids.back().rows > kMaxRows || grids.back().cols > kMaxCols) {
            out.error = QStringLiteral("표가 너무 커서 엑셀 시트에 담을 수 없습니다: ") + QString::fromStdString(s.name);
            return out;
        }
    }
    std::vector<std::string> raw;
    for (const Sheet& s : sheets) raw.push_back(s.name);
    // names[i] belongs to sheets[i]; sheetNames makes them distinct.
    std::vector<std::string> names = sheetNames(raw);

    // libxlsxwriter writes to a file; a private folder keeps its part files and the result away
    // from everything else and removes them afterwards.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        out.error = QStringLiteral("임시 폴더를 만들 수 없습니다");
        return out;
    }
    QByteArray path = QFile::encodeName(dir.filePath("book.xlsx"));
    QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options opt{};
    // With constant memory off, rows may be written out of order, which the merge ranges need
    // because they are laid before the cell values.
    opt.constant_memory = LXW_FALSE;
    // libxlsxwriter's own temporary files go into the same private folder, which QTemporaryDir
    // removes when dir goes out of scope.
    opt.tmpdir = tmp.data();
    opt.use_zip64 = LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.constData(), &opt);
    if (!wb) {
        out.error = QStringLiteral("엑셀 파일을 만들 수 없습니다");
        return out;
    }
    Formats fmt(wb);
    lxw_error err = LXW_NO_ERROR;
    for (size_t i = 0; i < sheets.size() && err == LXW_NO_ERROR; ++i) {
        // A name the library would refuse fails here with a specific error code rather than as a
        // null worksheet.
        err = workbook_validate_sheet_name(wb, names[i].c_str());
        if (err != LXW_NO_ERROR) break;
        lxw_worksheet* ws = workbook_add_worksheet(wb, names[i].c_str());
        if (!ws) {
            err = LXW_ERROR_MEMORY_MALLOC_FAILED;
            break;
        }
        const Grid& g = grids[i];
        std::vector<int> widths = columnWidths(g);
        for (int c = 0; c < g.cols && err == LXW_NO_ERROR; ++c)
            err = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[size_t(c)], nullptr);
        // A merged area is formatted as a whole (its borders), then its first cell gets the value.
        for (const Merge& m : g.merges) {
            if (err != LXW_NO_ERROR) break;
            // The range takes the format of its first cell and an empty string; the cell loop
            // below then writes that cell's value over it.
            SheetCell sc = sheetCell(*g.at(m.row, m.col));
            err = worksheet_merge_range(ws, lxw_row_t(m.row), lxw_col_t(m.col), lxw_row_t(m.row + m.rowSpan - 1),
                                        lxw_col_t(m.col + m.colSpan - 1), "", fmt.of(sc));
        }
        for (int r = 0; r < g.rows && err == LXW_NO_ERROR; ++r)
            for (int c = 0; c < g.cols && err == LXW_NO_ERROR; ++c)
                if (const auto& cell = g.at(r, c)) err = writeCell(ws, r, c, sheetCell(*cell), fmt);
    }
    // The workbook is always closed, even after an error, which also releases it. A close error is
    // reported only when nothing failed earlier.
    lxw_error closed = workbook_close(wb);
    if (err == LXW_NO_ERROR) err = closed;
    if (err != LXW_NO_ERROR) {
        out.error = failed(err);
        return out;
    }
    QFile f(dir.filePath("book.xlsx"));
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("엑셀 파일을 읽을 수 없습니다: ") + f.errorString();
        return out;
    }
    out.bytes = f.readAll();
    // A file that exists but is empty still counts as a failure.
    out.ok = !out.bytes.isEmpty();
    if (!out.ok) out.error = QStringLiteral("엑셀 파일이 비어 있습니다");
    return out;
}

}  // namespace kesto::xport
