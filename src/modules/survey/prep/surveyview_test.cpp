/*
 * Checks the view layer end to end from JSON states of the kind the tool saves: a composite
 * diagnosis and its copied table, missing and invalid inputs that refuse copying, unknown choices
 * falling back to defaults, and escaping in HTML and flattening in tab-separated text.
 */
#include "modules/survey/prep/surveyview.h"

#include <gtest/gtest.h>

namespace kesto::survey {
namespace {

TEST(SurveyView, SafetyTaskCompositeAndCopy) {
    // 30,000 ㎡ and 12 storeys give 4 diagnosis units; the mas area "x" is non-blank but counts as
    // 0, so it is flagged and gets no composite row.
    Json S = {{"kind", "dia"}, {"struct", "rc"}, {"area", "30,000"}, {"floors", "12"}, {"comp", true},
              {"cArea", {{"rc", "9000"}, {"st", "1,000"}, {"mas", "x"}}}};
    const SurveyView v = viewOf(S);
    ASSERT_TRUE(v.ready);
    EXPECT_EQ(v.n, 4);
    EXPECT_EQ(v.sums.total, 108);
    ASSERT_EQ(v.composite.size(), 2u);
    EXPECT_EQ(v.composite[0].n, 4);  // ⌈4 × 0.9⌉
    // ⌈4 × 0.1⌉ = 1, the per-type minimum.
    EXPECT_EQ(v.composite[1].n, 1);
    EXPECT_EQ(v.badInputs, (std::vector<std::string>{"cArea.mas"}));
    const auto rows = copyRows(v);
    EXPECT_EQ(rows[0][0], "조사항목");
    EXPECT_EQ(rows[1][2], "층수별 4 · 연면적별 4 중 최대치");
    EXPECT_EQ(rows[1][5], "정밀안전진단 · 철근콘크리트");
    EXPECT_EQ(rows[2][0], "표본 층(단위)수 · 철근콘크리트");
    EXPECT_EQ(rows.back()[0], "합계");
    EXPECT_EQ(rows.back()[4], "108");
    EXPECT_EQ(rows.back()[2], "기본 108 · 선택 0");
    EXPECT_EQ(copyRefusal(v), "");
}

TEST(SurveyView, MissingInputsRefuseCopy) {
    // The blank area only counts as missing, while floors -3 was filled in and is invalid, so only
    // floors is flagged.
    const SurveyView a = viewOf({{"kind", "chk"}, {"area", ""}, {"floors", "-3"}});
    EXPECT_FALSE(a.ready);
    EXPECT_EQ(a.emptyText, "연면적과 층수를 넣으면 표본 층(단위)과 항목별 개소가 나옵니다.");
    EXPECT_EQ(copyRefusal(a), "연면적·층수 입력 필요");
    EXPECT_EQ(a.badInputs, (std::vector<std::string>{"floors"}));
    EXPECT_TRUE(copyRows(a).empty());
    const SurveyView s = viewOf({{"kind", "seis"}, {"units", ""}});
    EXPECT_EQ(copyRefusal(s), "조사단위 수 입력 필요");
    // Unknown choices fall back; members kept in table order.
    const Json L = loadSurveyState({{"kind", "zzz"}, {"grade", "3"}, {"members", {"beam", "x", "col", "beam"}}});
    EXPECT_EQ(L["kind"], "dia");
    EXPECT_EQ(L["grade"], "1");
    EXPECT_EQ(L["members"], (Json{"col", "beam"}));
}

TEST(SurveyView, CopiedTextsAreEscapedAndFlat) {
    const std::vector<std::vector<std::string>> rows = {{"a", "b", "c", "d", "개소", "f"}, {"<b>&x</b>", "t\tab", "line\nbreak", "", "3", "\"q\""}};
    const std::string h = copyHtml(rows);
    // The cell's markup arrives escaped, and the quantity cell in column 4 carries the right
    // alignment.
    EXPECT_NE(h.find("&lt;b&gt;&amp;x&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(h.find("<b>"), std::string::npos);
    EXPECT_NE(h.find("text-align:right\">3</td>"), std::string::npos);
    EXPECT_NE(h.find("border-collapse:collapse"), std::string::npos);
    // The tab and the newline inside cells become spaces; quotes pass through unchanged.
    EXPECT_EQ(copyTsv(rows), "a\tb\tc\td\t개소\tf\n<b>&x</b>\tt ab\tline break\t\t3\t\"q\"\n");

    const SurveyView v = viewOf({{"kind", "seis"}, {"units", "5"}, {"members", {"col", "wall", "beam"}}, {"drawings", false}, {"grade", "특"}});
    const auto r = copyRows(v);
    EXPECT_EQ(r[0][0], "구분");
    EXPECT_EQ(r[1][1], "조사단위 수");
    EXPECT_EQ(r[1][4], "5");
    EXPECT_EQ(r.back()[0], "합계");
}

}  // namespace
}  // namespace kesto::survey
