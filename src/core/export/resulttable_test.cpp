#include "core/export/resulttable.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kesto::xport;

namespace {

bool overlaps(const Merge& a, const Merge& b) {
    return a.row < b.row + b.rowSpan && b.row < a.row + a.rowSpan && a.col < b.col + b.colSpan &&
           b.col < a.col + a.colSpan;
}

}  // namespace

// Spans must leave empty places beneath them and push later cells to the right, or every value
// after a merged header lands in the wrong column.
TEST(TableGrid, SpansLeaveEmptyPlacesAndShiftLaterCells) {
    ResultTable t;
    t.header({th("부재"), th("휨", 2)});
    t.row({td("C1", "nm", 1, 2), td("1.00"), td("O.K")});
    t.row({td("2.50"), td("N.G", "ng")});
    t.row({td("C2")});  // short row
    Grid g = tableGrid(t);
    ASSERT_EQ(g.rows, 4);
    ASSERT_EQ(g.cols, 3);
    EXPECT_EQ(g.merges, (std::vector<Merge>{{0, 1, 1, 2}, {1, 0, 2, 1}}));
    EXPECT_FALSE(g.at(0, 2));
    EXPECT_FALSE(g.at(2, 0));
    EXPECT_EQ(g.at(2, 1)->text, "2.50");
    EXPECT_EQ(g.at(2, 2)->cls, "ng");
    EXPECT_EQ(g.at(3, 0)->text, "C2");
    EXPECT_FALSE(g.at(3, 1));
    EXPECT_FALSE(g.at(3, 2));
    EXPECT_TRUE(g.at(0, 0)->header);
    EXPECT_FALSE(g.at(1, 1)->header);
}

// Overlapping merged areas make a workbook that spreadsheet programs refuse to open, and spans past
// the table's end or absurd spans must not run away.
TEST(TableGrid, SpansAreClampedAndNeverOverlap) {
    ResultTable t;
    t.row({td("a"), td("b", {}, 1, 2)});
    t.row({td("c", {}, 3), td("d", {}, 1, 9)});
    t.row({td("e", {}, 0, -4), td("f", {}, 1000000)});
    Grid g = tableGrid(t);
    EXPECT_EQ(g.at(1, 0)->text, "c");
    EXPECT_EQ(g.at(0, 1)->text, "b");
    for (size_t i = 0; i < g.merges.size(); ++i)
        for (size_t j = i + 1; j < g.merges.size(); ++j) EXPECT_FALSE(overlaps(g.merges[i], g.merges[j]));
    for (const Merge& m : g.merges) {
        EXPECT_LE(m.row + m.rowSpan, g.rows);
        EXPECT_LE(m.col + m.colSpan, g.cols);
    }
    // "c" stops before "b"'s area; "d" cannot reach below the last row.
    const Merge* c = g.mergeAt(1, 0);
    EXPECT_EQ(c, nullptr);
    EXPECT_LE(g.cols, 1 + kMaxColSpan);
    EXPECT_EQ(g.at(2, 0)->text, "e");
}

TEST(TableGrid, TextIsCollapsedAndTrimmed) {
    ResultTable t;
    t.row({td("  a \n\t  b\u00a0 "), td("\x01x")});
    Grid g = tableGrid(t);
    EXPECT_EQ(g.at(0, 0)->text, "a b");
    EXPECT_EQ(g.at(0, 1)->text, "x");
}

TEST(NumericText, Table) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {
        {"1,234.50", true}, {"-12", true},      {"0.125", true},     {"12,345,678", true}, {"1234567", true},
        {"12a", false},     {"-", false},       {"", false},         {"1,23", false},      {"1234,567", false},
        {"1,234,56", false}, {".5", false},     {"5.", false},       {"--1", false},       {"1 234", false},
        {"1,234,", false},  {"−3", false /* U+2212 is not the minus the screens print */},
    };
    for (const auto& c : cases) EXPECT_EQ(isNumericText(c.text), c.numeric) << c.text;
}

// The workbook must hold the number the screen showed, shown with the same decimals.
TEST(SheetCell, FormatsFollowTheCellKind) {
    SheetCell n = sheetCell({"1,234.50", false, ""});
    EXPECT_EQ(n.format, CellFormat::Number);
    EXPECT_TRUE(n.number);
    EXPECT_DOUBLE_EQ(n.value, 1234.5);
    EXPECT_EQ(n.decimals, 2);
    EXPECT_TRUE(n.grouped);
    EXPECT_EQ(numberFormat(n.decimals, n.grouped), "#,##0.00");

    SheetCell r = sheetCell({"1.004", false, "ng"});
    EXPECT_TRUE(r.number);
    EXPECT_EQ(numberFormat(r.decimals, r.grouped), "0.000");  // "0.00" would show a failing 1.004 as 1.00

    SheetCell z = sheetCell({"-0.00", false, ""});
    EXPECT_TRUE(z.number);
    EXPECT_FALSE(std::signbit(z.value));

    EXPECT_TRUE(sheetCell({"-", false, ""}).blank);
    EXPECT_TRUE(sheetCell({"", false, "ng"}).blank);
    EXPECT_EQ(sheetCell({"12a", false, ""}).format, CellFormat::Text);
    EXPECT_EQ(sheetCell({"N.G", false, "val ng"}).format, CellFormat::Fail);
    EXPECT_EQ(sheetCell({"경고", false, "warning"}).format, CellFormat::Text);  // "ng" is a class, not a substring
    EXPECT_EQ(sheetCell({"C1", false, "nm"}).format, CellFormat::Name);
    SheetCell h = sheetCell({"12", true, ""});
    EXPECT_EQ(h.format, CellFormat::Header);
    EXPECT_FALSE(h.number);
    // Beyond 15 significant digits a spreadsheet would alter the value: keep the text.
    SheetCell id = sheetCell({"12345678901234567", false, ""});
    EXPECT_FALSE(id.number);
    EXPECT_EQ(id.text, "12345678901234567");
}

TEST(ColumnWidths, WideCharactersCountTwiceWithinSixToThirty) {
    ResultTable t;
    t.row({td("a"), td("단면검토"), td(std::string(40, 'x')), td("1,234.50")});
    Grid g = tableGrid(t);
    EXPECT_EQ(columnWidths(g), (std::vector<int>{6, 10, 30, 10}));
}
