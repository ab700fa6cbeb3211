/*
 * Checks that loading repairs bad inputs, that an empty record blocks while zero-importance
 * storeys still rate, and that result-table rows vary by task and escape storey names.
 */
#include "modules/rating/prep/ratecalc.h"
#include "modules/rating/prep/ratetable.h"

#include <gtest/gtest.h>

namespace kesto::rate {
namespace {

TEST(RateState, LoadingNormalises) {
    // Unknown kind and mode, a negative flA, a selection past the end and a non-object storey (5)
    // all exercise the repairs.
    const Json S = loadRateState({{"kind", "x"}, {"sfMode", "y"}, {"flA", -3}, {"cur", 9},
                                  {"floors", {{{"name", "B1"}, {"form", "dome"}, {"mat", "wood"}}, 5, {{"name", "2층"}}}},
                                  {"tilt", "junk"}, {"info", {{"year", 1998}}}});
    EXPECT_EQ(S["kind"], "dia");
    EXPECT_EQ(S["sfMode"], "ratio");
    EXPECT_TRUE(S["flA"].is_null());
    // The bare number 5 is dropped, leaving two storeys.
    ASSERT_EQ(S["floors"].size(), 2u);
    EXPECT_EQ(S["floors"][0]["form"], "rahmen");
    EXPECT_EQ(S["floors"][0]["mat"], "RC");
    EXPECT_NE(S["floors"][0]["id"], S["floors"][1]["id"]);
    // cur 9 is clamped to the last index of two storeys.
    EXPECT_EQ(S["cur"], 1);
    EXPECT_EQ(S["tilt"]["value"], "");
    EXPECT_EQ(S["info"]["year"], "1998");
    EXPECT_EQ(S["info"]["date"], "");

    const Json d = loadRateState(Json::object());
    ASSERT_EQ(d["floors"].size(), 1u);
    EXPECT_EQ(d["floors"][0]["name"], "1층");
}

TEST(RateCalculation, NoResultBlocksAndZeroImportanceOverridesStillRate) {
    const kit::CalcEntry e = rateCalculation();
    // An empty record gets the default storey without survey results, so no total exists.
    const kit::Calculation none = kit::calculate(e.run, Json::object(), {});
    EXPECT_EQ(none.verdict, kit::Verdict::Input);
    ASSERT_EQ(none.blocking.size(), 1u);
    EXPECT_EQ(none.blocking[0].message, kNoResult);

    // Two storeys, one typed with importance 0: pairs 0.5 and 0 at the building level.
    auto storey = [](const char* name, Json g, int c) {
        Json f = {{"name", name}, {"g", g}};
        f["items"]["crack"]["col"]["cnt"] = {0, 0, c, 0, 0};
        return f;
    };
    // The second storey's importance is the text "0", which loads as the number 0. The next line
    // makes its crack grade d.
    Json flat = {{"kind", "chk"}, {"flA", 2}, {"floors", {storey("1층", 0.5, 1), storey("2층", "0", 1)}}};
    flat["floors"][1]["items"]["crack"]["col"]["cnt"] = {0, 0, 0, 1, 0};
    const kit::Calculation c = kit::calculate(e.run, flat, {});
    ASSERT_EQ(c.verdict, kit::Verdict::Ok);
    const Json& r = c.result;
    ASSERT_TRUE(r["state"].is_number());
    // 7 (g 0) then 5 (g 0.5): the zero-weight storey adds nothing above the other.
    EXPECT_NEAR(r["state"].get<double>(), 5.0, 1e-12);
    // The text importance "0" is accepted as 0, not set aside.
    EXPECT_EQ(r["floors"][1]["g"], 0.0);

    // An importance outside 0 … 1 is set aside with a note.
    flat["floors"][1]["g"] = 4;
    const kit::Calculation bad = kit::calculate(e.run, flat, {});
    ASSERT_EQ(bad.verdict, kit::Verdict::Ok);
    bool noted = false;
    for (const auto& n : bad.notes) noted = noted || n.key == "g";
    EXPECT_TRUE(noted);
    EXPECT_GT(bad.result["state"].get<double>(), 5.0);
}

TEST(RateTable, RowsPerTaskAndEscapedStoreyNames) {
    // Markup and quotes in the name test that the HTML output escapes them.
    Json floor = {{"name", "<b>1층</b> & \"A\""}, {"from", "1"}, {"to", "3"}, {"sf", {{"col", "0.8"}}}};
    floor["items"]["crack"]["col"]["cnt"] = {0, 0, 0, 2, 0};
    const RateResult dia = evaluate({{"kind", "dia"}, {"flA", 3}, {"floors", {floor}}, {"tilt", {{"grade", "b"}}}});
    const auto rows = resultTable(dia);
    // A diagnosis gives the header, three rows for the one storey and the final row.
    ASSERT_EQ(rows.size(), 5u);  // header, 안전성, 상태, 종합, 최종결과
    EXPECT_EQ(rows[1][0].text, "<b>1층</b> & \"A\" (1층 ~ 3층) 라멘(RC)");
    EXPECT_EQ(rows[1][3].text, "1.00");  // column capacity: ratio 0.8 → a
    EXPECT_EQ(rows[2][3].text, "7.00");  // crack d
    EXPECT_TRUE(rows[2][3].bold);
    EXPECT_EQ(rows[1][1].text, "기울기 B · 침하 -");
    EXPECT_EQ(rows.back()[0].text, "최종결과");
    const std::string h = tableHtml(rows);
    EXPECT_EQ(h.find("<b>1층"), std::string::npos);
    EXPECT_NE(h.find("&lt;b&gt;1층&lt;/b&gt; &amp; &quot;A&quot;"), std::string::npos);
    EXPECT_NE(tableTsv(rows).find("최종결과\t안전성평가: "), std::string::npos);

    const RateResult chk = evaluate({{"kind", "chk"}, {"flA", 3}, {"floors", {floor}}});
    // An inspection gives one row per storey. An empty record gives the header and the placeholder
    // row only.
    EXPECT_EQ(resultTable(chk).size(), 3u);  // header, 상태, 최종결과
    EXPECT_EQ(resultTable(evaluate(Json::object())).size(), 2u);
}

}  // namespace
}  // namespace kesto::rate
