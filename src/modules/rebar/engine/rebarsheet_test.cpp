/*
 * Checks the rebar sheet builder against fixed inputs: number and spacing-list parsing, how a
 * stored record is laid over the defaults, the slab and beam tables with their marks, tones and
 * framed picks, the two clipboard forms, and the calculation's verdict. Each case builds a state
 * Json, runs rebarSheet or the calculation, and finds cells by their row label through cellAt, so
 * the expected numbers are tied to named rows rather than to row positions.
 */
#include "modules/rebar/engine/rebarsheet.h"

#include <gtest/gtest.h>

using namespace kesto;
using namespace kesto::rebar;

namespace {

// Returns the cell in column col of the first row whose label cell matches rowLabel, or null when
// no row has that label or the row is too short, so a missing row fails the ASSERT_TRUE checks
// instead of crashing.
const SheetCell* cellAt(const SheetBlock& b, const std::string& rowLabel, size_t col) {
    for (const auto& r : b.rows)
        if (!r.empty() && r[0].text == rowLabel && col < r.size()) return &r[col];
    return nullptr;
}

// The slab case the tests start from: one thickness of 200 with cover 20, bars D10 and D13, and
// four spacings, of which 350 lies past the 315 spacing limit the header reports.
Json slabState() {
    return Json{{"tab", "slab"}, {"thick", Json::array({Json{{"t", 200}, {"cc", 20}}})}, {"bars", {"D10", "D13"}},
                {"sp", "100, 150, 200, 350"}};
}

}  // namespace

TEST(RebarSheetInput, NumbersAndSpacingLists) {
    // Negatives, zero, a word and empty items between commas are dropped, and the second 150 is
    // dropped as a repeat, so five kept tokens shrink to four in their first-seen order.
    EXPECT_EQ(spacingList("100, 150 200,150, -50 0 abc,,\t250"), (std::vector<double>{100, 150, 200, 250}));
    EXPECT_EQ(spacingList("300,100,200"), (std::vector<double>{300, 100, 200}));  // the user's order
    // The comma in "1,200" is taken as a thousands separator, not as a list separator.
    EXPECT_EQ(positive(Json("1,200")), 1200);
    // Empty text, a negative, a number with trailing letters, zero and null all count as a missing
    // value.
    EXPECT_FALSE(positive(Json("")));
    EXPECT_FALSE(positive(Json("-5")));
    EXPECT_FALSE(positive(Json("12a")));
    EXPECT_FALSE(positive(Json(0)));
    EXPECT_FALSE(positive(Json(nullptr)));
}

// Each key shows one normalising rule: an unknown tab and a numeric axis fall back to their
// defaults, an empty thickness list and a null section list take the default lists, legs and
// stirrup outside their choices are reset, a valid fck is kept, and the absent bars key gets the
// five default bars.
TEST(RebarSheetInput, StoredStateOverDefaults) {
    const Json S = normaliseState(Json{{"tab", "column"}, {"axis", 3}, {"thick", Json::array()}, {"secs", nullptr},
                                       {"legs", 5}, {"stir", "D22"}, {"fck", 30}});
    EXPECT_EQ(S["tab"], "slab");
    EXPECT_EQ(S["axis"], "main");
    EXPECT_EQ(S["thick"], Json::array({Json{{"t", 200}, {"cc", 20}}}));
    EXPECT_EQ(S["secs"], Json::array({Json{{"b", 400}, {"h", 600}, {"cc", 40}}}));
    EXPECT_EQ(S["legs"], 2);
    EXPECT_EQ(S["stir"], "D10");
    EXPECT_EQ(S["fck"], 30);
    EXPECT_EQ(S["bars"], Json({"D10", "D13", "D16", "D19", "D22"}));
}

TEST(RebarSheetSlab, HeaderMarksAndMu) {
    Json in = slabState();
    in["mu"] = "30";
    const Sheet sh = rebarSheet(in);
    ASSERT_EQ(sh.blocks.size(), 1u);
    const SheetBlock& b = sh.blocks[0];
    // The header line carries thickness, cover, the minimum steel area per metre and the largest
    // allowed spacing, in that order.
    EXPECT_EQ(b.head, (std::vector<std::string>{"두께 200", "피복 20", "As,min 400 mm²/m", "최대 간격 315"}));
    // Four columns: the row label, then one column per bar choice, with the mixed D10+13 pair
    // placed at index 2.
    ASSERT_EQ(b.rows[0].size(), 4u);
    EXPECT_EQ(b.rows[0][2].text, "D10+13");
    const SheetCell* c100 = cellAt(b, "@100", 1);
    ASSERT_TRUE(c100);
    // φMn of D10 at @100 is 40.80, at least the required 30, so the cell is marked as satisfying
    // Mu.
    EXPECT_EQ(c100->text, "40.80");
    EXPECT_TRUE(c100->ok);
    EXPECT_TRUE(c100->framed);  // the widest D10 spacing that carries 30 (@150 gives 27.6)
    const SheetCell* c200 = cellAt(b, "@200", 1);
    // @200 falls short of As,min, so it takes the red "<min" mark and cannot satisfy Mu.
    EXPECT_EQ(c200->mark, "<min");
    EXPECT_EQ(c200->tone, Tone::Red);
    EXPECT_FALSE(c200->ok);
    // Below the minimum the red mark wins over the spacing limit.
    EXPECT_EQ(cellAt(b, "@350", 3)->mark, "<min");
    // The effective depth row shows 175 for the strong axis; the weak axis of the same slab shows
    // 166 below.
    EXPECT_EQ(cellAt(b, "d", 1)->text, "175");
    // @350 is past the spacing limit: blue, and never the pick even when strong enough.
    Json d16 = slabState();
    d16["bars"] = {"D16"};
    d16["mu"] = 1;
    const SheetBlock b16 = rebarSheet(d16).blocks[0];
    // With D16 at @350 the steel passes the minimum but the spacing exceeds 315, so the tone is
    // blue with no text mark and the cell is not counted as satisfying.
    EXPECT_EQ(cellAt(b16, "@350", 1)->tone, Tone::Blue);
    EXPECT_TRUE(cellAt(b16, "@350", 1)->mark.empty());
    EXPECT_FALSE(cellAt(b16, "@350", 1)->ok);
    // Since @350 is ruled out, the frame falls back to @200, the widest remaining spacing.
    EXPECT_TRUE(cellAt(b16, "@200", 1)->framed);
    // A shear row labelled φVc is present in the slab table.
    EXPECT_TRUE(cellAt(b, "φVc", 1));
    // In the pair's column the last satisfying row in list order carries the frame.
    int framed = 0;
    // The header row is counted too; it is never framed, so the total counts only data rows.
    for (const auto& r : b.rows) framed += r[2].framed;
    EXPECT_EQ(framed, 1);
}

TEST(RebarSheetSlab, BothAxesAndEmptyInputs) {
    Json in = slabState();
    // Asking for both axes yields one block per axis with the axis named in the first header part.
    in["axis"] = "both";
    const Sheet sh = rebarSheet(in);
    ASSERT_EQ(sh.blocks.size(), 2u);
    EXPECT_EQ(sh.blocks[0].head[0], "두께 200 · 주축");
    EXPECT_EQ(sh.blocks[1].head[0], "두께 200 · 약축");
    EXPECT_EQ(cellAt(sh.blocks[1], "d", 1)->text, "166");
    // Blanking any one of spacings, concrete strength or bars empties the sheet and shows the
    // slab's prompt text instead of a table.
    for (const char* key : {"sp", "fck", "bars"}) {
        Json e = slabState();
        e[key] = key == std::string("bars") ? Json::array() : Json("");
        const Sheet s = rebarSheet(e);
        EXPECT_TRUE(s.blocks.empty()) << key;
        EXPECT_EQ(s.empty, EMPTY_SLAB) << key;
    }
}

TEST(RebarSheetBeam, RowsStirrupsAndMarks) {
    // A beam with D25 and D10 as main bars, a required moment of 300 and shear of 250 on the
    // default 400×600 section with cover 40.
    const Json in{{"tab", "beam"}, {"mains", {"D25", "D10"}}, {"muB", 300}, {"vu", 250}};
    const Sheet sh = rebarSheet(in);
    ASSERT_EQ(sh.blocks.size(), 2u);  // D10 is not a main bar here
    const SheetBlock& b = sh.blocks[0];
    // The header gives the section and bar, cover, four bars fitting in one layer, the minimum
    // clear spacing 26.67 and the spacing limit 269.
    EXPECT_EQ(b.head, (std::vector<std::string>{"400×600 · D25", "피복 40", "한 단 4개", "순간격 ≥ 26.67", "간격 ≤ 269"}));
    // Column 7 is the bar spacing; with two D25 bars it is 276, over 269, so it gets the ">269"
    // mark in blue.
    const SheetCell* s2 = cellAt(b, "2-D25", 7);
    EXPECT_EQ(s2->text, "276");
    EXPECT_EQ(s2->mark, ">269");
    EXPECT_EQ(s2->tone, Tone::Blue);
    // Five bars are laid out as 3+2 across layers, and eight bars exceed the maximum steel, marked
    // ">max" in column 5.
    EXPECT_EQ(cellAt(b, "5-D25", 1)->text, "3+2");
    EXPECT_EQ(cellAt(b, "8-D25", 5)->mark, ">max");
    // The bar counts run up to 9-D25 as the last row.
    EXPECT_EQ(b.rows.back()[0].text, "9-D25");
    // The fewest bars that carry Mu are framed; a wide spacing alone does not rule a row out.
    int framedRows = 0;
    std::string first;
    for (size_t i = 1; i < b.rows.size(); ++i)
        if (b.rows[i][0].framed) {
            ++framedRows;
            first = b.rows[i][0].text;
        }
    EXPECT_EQ(framedRows, 1);
    EXPECT_EQ(first, "4-D25");  // 3-D25 gives 258.7 kN·m, 4-D25 336.3
    // The second block is the stirrup table for the same section, with 2-D10 stirrups and depths
    // taken from the D25 bars.
    const SheetBlock& st = sh.blocks[1];
    EXPECT_EQ(st.head, (std::vector<std::string>{"400×600 · 띠철근 2-D10", "d 는 D25 기준"}));
    // One label column plus one column per layer depth; the first depth is 538 for bars in one
    // layer.
    EXPECT_EQ(st.rows[0].size(), 4u);  // three layer depths
    EXPECT_EQ(st.rows[0][1].text, "1단 · d 538");
    // The stirrup table ends with the upper shear limit row.
    EXPECT_EQ(st.rows.back()[0].text, "φVn,max");
}

TEST(RebarSheetBeam, NarrowSectionShowsItsErrorAndNoStirrupTable) {
    // A 150-wide section with D32 bars cannot fit the bars.
    const Json in{{"tab", "beam"}, {"secs", Json::array({Json{{"b", 150}, {"h", 500}, {"cc", 40}}})}, {"mains", {"D32"}}};
    const Sheet sh = rebarSheet(in);
    ASSERT_EQ(sh.blocks.size(), 1u);
    // The block carries the NARROW error, keeps only its header row, and no stirrup block follows.
    EXPECT_EQ(sh.blocks[0].err, NARROW);
    EXPECT_EQ(sh.blocks[0].rows.size(), 1u);
}

TEST(RebarSheetCopy, HtmlEscapesAndTextKeepsRows) {
    Json in = slabState();
    // Two spacings keep the sheet short enough to count its rows below.
    in["sp"] = "100, 200";
    const Sheet sh = rebarSheet(in);
    const std::string html = sheetHtml(sh);
    // In HTML the "<min" mark appears escaped as "&lt;min" after the value, and never raw.
    EXPECT_NE(html.find("20.83&lt;min"), std::string::npos);
    EXPECT_EQ(html.find("<min"), std::string::npos);
    EXPECT_NE(html.find("<table border=\"1\""), std::string::npos);
    const std::string text = sheetText(sh);
    // The text form's first line is the header parts joined by " · ", and each row is label, then
    // cells joined by tabs with marks glued to their values.
    EXPECT_EQ(text.substr(0, text.find('\n')), "두께 200 · 피복 20 · As,min 400 mm²/m · 최대 간격 315");
    EXPECT_NE(text.find("@200\t20.83<min\t"), std::string::npos);
    EXPECT_NE(text.find("\n\n"), std::string::npos);
    EXPECT_EQ(sh.tableRows(), 5);  // header, two spacings, d, φVc

    // A hand-made block checks escaping: the text form turns the header's tab and the cell's
    // newline into spaces and leaves markup characters as they are, while HTML keeps the tab but
    // escapes <, > and &.
    SheetBlock odd;
    odd.head = {"a\tb<i>", "x&y"};
    odd.rows = {{SheetCell{"1\n2", "<min"}}};
    Sheet s2;
    s2.blocks = {odd};
    EXPECT_EQ(sheetText(s2), "a b<i> · x&y\n1 2<min\n\n");
    const std::string h2 = sheetHtml(s2);
    EXPECT_NE(h2.find("a\tb&lt;i&gt;"), std::string::npos);
    EXPECT_NE(h2.find("x&amp;y"), std::string::npos);
}

TEST(RebarCalculation, VerdictFollowsTheChosenTab) {
    const kit::CalcEntry e = rebarCalculation();
    // The calculation runs on the same slab state; its verdict is Ok and its first cell's φMn
    // equals the 40.80 shown in the table.
    kit::Calculation c = kit::calculate(e.run, slabState(), {});
    EXPECT_EQ(c.verdict, kit::Verdict::Ok);
    ASSERT_EQ(c.result["slab"].size(), 1u);
    EXPECT_NEAR(c.result["slab"][0]["cols"][0]["cells"][0]["main"]["phiMn"].get<double>(), 40.80, 0.005);
    // The result holds numbers for both tabs: one slab block and the beam's two blocks from the
    // default beam inputs.
    EXPECT_EQ(c.result["beam"].size(), 2u);  // both tabs' numbers are given
    Json none = slabState();
    // With no bars the verdict turns to Input with one blocking message, the same prompt the empty
    // sheet shows.
    none["bars"] = Json::array();
    c = kit::calculate(e.run, none, {});
    EXPECT_EQ(c.verdict, kit::Verdict::Input);
    ASSERT_EQ(c.blocking.size(), 1u);
    EXPECT_EQ(c.blocking[0].message, EMPTY_SLAB);
}
