/*
 * Tests for the tables the tool shows. Each case builds a state record, normalises it with
 * loadDevlenState, computes the engine table from that same record and passes both to shownTables.
 * Cells are then looked up by table key, bar name and column. The cases cover the copied text of
 * cells under the condition, fck, exact-mode, λ and fy switches, and the fits flag against an
 * available length at its boundary. They also cover the TSV and HTML copy texts with escaping, the
 * row count and the print pills.
 */
#include "modules/devlen/prep/devlentables.h"

#include <gtest/gtest.h>

#include "modules/devlen/prep/devlenstate.h"

using namespace kesto;
using namespace kesto::devlen;

namespace {
// Indexing by key returns the first table with that key and throws std::runtime_error naming the
// key when none matches, so a test that asks for a table not shown fails with that name.
struct Shown {
    Json S;
    std::vector<ShownTable> tables;
    const ShownTable& operator[](const std::string& key) const {
        for (const auto& t : tables)
            if (t.key == key) return t;
        throw std::runtime_error("no table " + key);
    }
};
// The normalised record, not the raw one, feeds both inputOf and shownTables, so the tables are
// made from the same values the record holds after defaults are filled in.
Shown shown(Json rec) {
    Shown s;
    s.S = loadDevlenState(rec);
    s.tables = shownTables(table(inputOf(s.S)), s.S);
    return s;
}
// Returns cellText of column col in the first row whose bar cell (column 0) reads bar. r.at throws
// for a column past the row's end, and a bar not in the table gives "?", which no expected text
// equals.
std::string cellOf(const ShownTable& t, const std::string& bar, size_t col) {
    for (const auto& r : t.rows)
        if (r[0].text == bar) return cellText(r.at(col));
    return "?";
}
// All six keys, listed in the order the first test expects the tables back: tens first and sei
// last.
const Json kAll = {"tens", "lap", "comp", "hook", "head", "sei"};
}  // namespace

// What the user reads in each cell: the rounded length with its small suffix, or the refusal.
TEST(DevLenTables, CellTexts) {
    // Three bars give at most three rows per table, and with every key shown the six tables come
    // back in their fixed order.
    const Shown s = shown({{"show", kAll}, {"bars", {"D10", "D22", "D41"}}});
    ASSERT_EQ(s.tables.size(), 6u);
    EXPECT_EQ(s.tables[0].key, "tens");
    EXPECT_EQ(s.tables[5].key, "sei");
    struct Case {
        const char* table;
        const char* bar;
        size_t col;
        const char* text;
    };
    // Each case names table, bar, column and the exact copied text: the number and its suffix
    // joined by one space, or a refusal alone. Column 0 holds the bar name, so length columns
    // start at 1.
    const Case cases[] = {
        {"tens", "D22", 1, "1,088 49.0db"}, {"tens", "D22", 2, "1,631 73.5db"}, {"tens", "D22", 3, "1,414 63.7db"},
        {"tens", "D22", 4, "2,121 95.5db"}, {"tens", "D10", 1, "373 39.2db"},   {"lap", "D22", 1, "1,088 49.0db"},
        {"lap", "D22", 2, "1,414 63.7db"},  {"lap", "D41", 1, "겹침이음 불가"}, {"comp", "D10", 1, "200 하한"},
        {"comp", "D22", 3, "639 28.8db"},   {"hook", "D41", 2, "적용 불가"},    {"head", "D22", 2, "-"},
        {"head", "D22", 3, "435 19.6db"},   {"sei", "D41", 1, "적용 불가"},
    };
    // The streamed table, bar and column identify the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(cellOf(s[c.table], c.bar, c.col), c.text) << c.table << " " << c.bar << " " << c.col;
    EXPECT_EQ(s["tens"].pills[1], "αβ 하부 1.00 · 상부 1.30");
    EXPECT_EQ(s["tens"].cols.size(), 5u);

    // One condition only unless both are asked for.
    const Shown one = shown({{"both", false}, {"cond", false}, {"bars", {"D22"}}});
    // With both off, only one condition is shown: the bar column plus two length columns, against
    // five columns when both conditions are shown.
    ASSERT_EQ(one["tens"].cols.size(), 3u);
    EXPECT_EQ(one["tens"].cols[1].head, "하부 · 기타");
    EXPECT_EQ(cellOf(one["lap"], "D22", 1), "1,631 73.5db") << "laps follow the chosen condition";

    // At fck 40 the compression cell carries a dbfy suffix instead of a db one. At fck 18 the comp
    // table gains a pill about fck below 21.
    const Shown f40 = shown({{"fck", 40}, {"bars", {"D22"}}});
    EXPECT_EQ(cellOf(f40["comp"], "D22", 1), "382 0.043dbfy");
    const Shown f18 = shown({{"fck", 18}, {"bars", {"D22"}}});
    EXPECT_EQ(cellOf(f18["comp"], "D22", 3), "852 38.4db");
    EXPECT_NE(std::find(f18["comp"].pills.begin(), f18["comp"].pills.end(), "fck 21 미만. 이음 1/3 증가"), f18["comp"].pills.end());

    // In exact mode the tens table has six columns. Columns 1 and 2 hold plain factors with no
    // suffix, and a value held at a bound shows 상한 or 하한 as its suffix.
    const Shown ex = shown({{"exact", true}, {"width", 400}, {"nBar", 4}, {"show", kAll}, {"bars", {"D13", "D22"}}});
    EXPECT_EQ(ex["tens"].cols.size(), 6u);
    EXPECT_EQ(cellOf(ex["tens"], "D22", 1), "46.3");
    EXPECT_EQ(cellOf(ex["tens"], "D22", 2), "2.09");
    EXPECT_EQ(cellOf(ex["tens"], "D22", 4), "782 35.2db");
    EXPECT_EQ(cellOf(ex["tens"], "D22", 5), "1,017 45.8db");
    EXPECT_EQ(cellOf(ex["tens"], "D13", 2), "2.50 상한");
    EXPECT_EQ(cellOf(ex["tens"], "D13", 4), "300 하한");
    EXPECT_EQ(cellOf(ex["head"], "D22", 1), "1.276");
    EXPECT_EQ(cellOf(ex["head"], "D22", 2), "313 14.1db");

    // λ 0.85 turns the head column 3 into a refusal and changes the second sei pill.
    const Shown lw = shown({{"lam", 0.85}, {"show", kAll}, {"bars", {"D22"}}});
    EXPECT_EQ(cellOf(lw["head"], "D22", 3), "적용 불가");
    EXPECT_EQ(lw["sei"].pills[1], "경량 1.25배 · 10db · 190 mm");

    // fy 600 refuses hook columns 3 and 4 but leaves column 2 a number.
    const Shown fy600 = shown({{"fy", 600}, {"bars", {"D22"}}});
    EXPECT_EQ(cellOf(fy600["hook"], "D22", 3), "적용 불가");
    EXPECT_EQ(cellOf(fy600["hook"], "D22", 4), "적용 불가");
    EXPECT_NE(cellOf(fy600["hook"], "D22", 2), "적용 불가");
}

// An available length marks every length cell as fitting or not, at its boundary too.
TEST(DevLenTables, AvailableLengthAndCopy) {
    // la 1088 against a D22 length shown as 1,088: the cell fits.
    const Shown s = shown({{"la", 1088}, {"bars", {"D22"}}, {"show", {"tens", "hook"}}});
    const auto& r = s["tens"].rows[0];
    ASSERT_TRUE(r[1].fits.has_value());
    EXPECT_TRUE(*r[1].fits);
    // la 1087 does not fit, because the unrounded 1,087.6 is compared, not the rounded text.
    const Shown s2 = shown({{"la", 1087}, {"bars", {"D22"}}});
    EXPECT_FALSE(*s2["tens"].rows[0][1].fits) << "1,087.6 is compared, not the 1,088 shown";
    // At la 1100 column 1 (1,088) fits and column 2 (1,631) does not. Column 0 is the bar name and
    // gets no fits value.
    const Shown s3 = shown({{"la", 1100}, {"bars", {"D22"}}});
    EXPECT_TRUE(*s3["tens"].rows[0][1].fits);
    EXPECT_FALSE(*s3["tens"].rows[0][2].fits);
    EXPECT_FALSE(s3["tens"].rows[0][0].fits.has_value()) << "the size column is not a length";
    // Without la no cell gets a fits value.
    const Shown none = shown({{"bars", {"D22"}}});
    EXPECT_FALSE(none["tens"].rows[0][1].fits.has_value());

    // In the TSV the title and its pills share one tab-separated line, the header row starts with
    // 철근, and a data row joins the cell texts by tabs.
    const std::string tsv = tablesTsv(s3.tables);
    EXPECT_NE(tsv.find("인장 정착길이\t간편식"), std::string::npos);
    EXPECT_NE(tsv.find("철근\t하부 · 조건 만족 (0.8αβ | αβ)"), std::string::npos);
    EXPECT_NE(tsv.find("D22\t1,088 49.0db\t1,631 73.5db"), std::string::npos);

    // HTML: escaped texts, and only the cells over the available length in red.
    const std::string html = tablesHtml(s3.tables);
    // The table title is set in bold ahead of its table.
    EXPECT_NE(html.find("<b>인장 정착길이</b>"), std::string::npos);
    EXPECT_NE(html.find(">1,088 <small>49.0db</small></td>"), std::string::npos) << "1,087.6 fits into 1,100";
    // Only a cell whose length exceeds la carries the red colour style; a fitting cell closes its
    // tag straight into its text.
    EXPECT_NE(html.find("style=\"color:#c62828\">1,631 <small>73.5db</small>"), std::string::npos);
    // The head table's HTML holds the text Abrg ≥ 4Ab, with ≥ passed through unescaped.
    const Shown head = shown({{"show", {"head"}}, {"bars", {"D22"}}});
    EXPECT_NE(tablesHtml(head.tables).find("Abrg ≥ 4Ab"), std::string::npos);
    // A hand-built table with markup characters in its title: <, > and & must come out as
    // entities, and no raw <script> may survive.
    ShownTable odd;
    odd.title = "<script>&";
    odd.cols = {{"a\"b", ""}};
    EXPECT_NE(tablesHtml({odd}).find("&lt;script&gt;&amp;"), std::string::npos);
    EXPECT_EQ(tablesHtml({odd}).find("<script>"), std::string::npos);
    // Without a show list four tables are chosen, and one bar gives one data row in each, so the
    // count is 4.
    EXPECT_EQ(rowCount(s3.tables), 4u) << "one size in each of the four default tables";
}

// An empty record yields five pills. The second record keeps those five in order, with λ 0.85 read
// as 모래경량, and appends the Rst, bundle and available-length pills.
TEST(DevLenTables, PrintPills) {
    EXPECT_EQ(printPills(loadDevlenState(Json::object())),
              (std::vector<std::string>{"fck 24 · fy 400 MPa", "보통중량", "도막 없음", "간편식", "배근 조건 만족"}));
    EXPECT_EQ(printPills(loadDevlenState({{"epoxy", "thin"}, {"exact", true}, {"cond", false}, {"rst", 0.8}, {"bundle", 3}, {"la", 600}, {"lam", 0.85}})),
              (std::vector<std::string>{"fck 24 · fy 400 MPa", "모래경량", "에폭시 조밀", "정밀식", "배근 조건 기타", "Rst 0.80", "다발 3개",
                                        "가용 길이 600 mm"}));
}
