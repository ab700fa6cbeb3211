/*
 * Checks the survey engine against fixed cases: sample units by storeys and by area and which one
 * governs, composite shares, item quantities and sums per task and structure, seismic items, and
 * how typed numbers are read. Each table case pins chk, dia and governs together, so a moved band
 * boundary shows up as the inputs it changed.
 */
#include "modules/survey/engine/surveyengine.h"

#include <gtest/gtest.h>

#include <map>

namespace kesto::survey {
namespace {

// Indexes rows by key for lookup; a repeated key keeps the later row.
std::map<std::string, Item> byKey(const std::vector<Item>& rows) {
    std::map<std::string, Item> m;
    for (const auto& r : rows) m[r.key] = r;
    return m;
}

TEST(SurveyUnits, BandsByStoreysAndArea) {
    struct Case {
        double floors, area;
        int chk, dia;
        const char* governs;
    };
    // Edge cases: 10.9 storeys gives 2/3 while 12 gives 3/4, so a fraction does not lift a
    // building into the next band; 24,999 ㎡ gives 2/3 while 30,000 gives 3/4; no inputs give 0/0
    // with governs 같음.
    const Case cases[] = {
        {12, 30000, 3, 4, "같음"},  {45, 0, 6, 10, "층수"},    {0, 100000, 6, 10, "연면적"}, {10.9, 0, 2, 3, "층수"},
        {31, 0, 5, 8, "층수"},      {0, 75000, 5, 8, "연면적"}, {0, 24999, 2, 3, "연면적"},  {0, 0, 0, 0, "같음"},
        {21, 50000, 4, 6, "같음"},  {25, 80000, 5, 8, "연면적"},
    };
    for (const auto& c : cases) {
        const SampleUnits s = sampleUnits(c.floors, c.area);
        EXPECT_EQ(s.chk, c.chk) << c.floors << " " << c.area;
        EXPECT_EQ(s.dia, c.dia) << c.floors << " " << c.area;
        EXPECT_EQ(s.governs, c.governs) << c.floors << " " << c.area;
    }
    EXPECT_EQ(byFloors(12).band, "11층 ~ 20층");
    EXPECT_EQ(byArea(30000).chk, 3);
    // Huge or not finite: no overflow.
    EXPECT_GT(byFloors(1e300).dia, 0);
    EXPECT_EQ(byArea(NAN).dia, 0);
}

TEST(SurveyUnits, CompositeSharesAtLeastOneEach) {
    // 3 × 0.9 = 2.7 rounds up to 3 and 3 × 0.1 = 0.3 rises to the minimum of 1, so the shares (4)
    // can exceed n; a zero area gets 0.
    EXPECT_EQ(composite(3, {9000, 1000, 0}), (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(composite(4, {5000, 5000, 0}), (std::vector<int>{2, 2, 0}));
    // Zero units, or all-zero areas, give zero for every type.
    EXPECT_EQ(composite(0, {9000, 1000, 0}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(composite(3, {0, 0, 0}), (std::vector<int>{0, 0, 0}));
}

TEST(SurveyItems, DiagnosisOfConcreteAndInspectionSampling) {
    const auto rows = items("dia", "rc", 4, 4);
    const auto m = byKey(rows);
    // For 4 units the eight quantified rows add up to 108 (24+16+16+8+32+4+4+4), the total the
    // sums below must match.
    const std::map<std::string, int> want = {{"dim", 24}, {"rh", 16}, {"up", 16}, {"cb", 8}, {"rb", 32}, {"cr", 4}, {"cl", 4}, {"set", 4}};
    for (const auto& [k, q] : want) {
        ASSERT_TRUE(m.count(k)) << k;
        EXPECT_EQ(m.at(k).qty, q) << k;
    }
    EXPECT_EQ(m.at("dim").formula, "4 × 2 × 3");
    // A row without a quantity counts under separate and adds nothing to total.
    EXPECT_FALSE(m.at("core").qty.has_value());
    const Sums s = sums(rows);
    EXPECT_EQ(s.total, 108);
    EXPECT_EQ(s.basic, 108);
    EXPECT_EQ(s.separate, 3);  // core, tilt, def
    EXPECT_FALSE(m.count("jt"));

    // Inspection: rebar and chlorides sampled by the diagnosis count and optional; no ultrasound.
    const auto ins = byKey(items("chk", "rc", 3, 4));
    // With nk 3 and nd 4, rb (32) and cl (4) follow the diagnosis units while cr (3) follows the
    // inspection units.
    EXPECT_EQ(ins.at("rb").qty, 32);
    EXPECT_EQ(ins.at("rb").task, "선택");
    EXPECT_EQ(ins.at("cl").qty, 4);
    EXPECT_EQ(ins.at("cl").task, "선택");
    EXPECT_EQ(ins.at("cr").qty, 3);
    EXPECT_FALSE(ins.count("up"));

    // Steel: no concrete items; SRC both; masonry diagnosis its own rows and texts.
    const auto st = byKey(items("dia", "st", 3, 3));
    EXPECT_FALSE(st.count("rh"));
    EXPECT_EQ(st.at("jt").qty, 9);
    EXPECT_EQ(st.at("dim").note, "강재 규격 조사");
    const auto src = byKey(items("dia", "src", 3, 3));
    EXPECT_TRUE(src.count("rh") && src.count("jt"));
    const auto mas = items("dia", "mas", 3, 3);
    const auto mm = byKey(mas);
    EXPECT_TRUE(mm.count("mu"));
    EXPECT_EQ(mm.at("rb").basis.rfind("표본 층(단위)수 × 2종 부재 (테두리보, 슬래브)", 0), 0u);
    EXPECT_NE(mm.at("dim").basis.find("내력벽(조적벽)"), std::string::npos);
    // Group order: 조적 before 변위 · 변형.
    EXPECT_EQ(mas[mas.size() - 4].key, "mu");
}

TEST(SurveyItems, SeismicEvaluation) {
    SeismicIn in;
    in.units = 5;
    in.members = {"beam", "col", "wall"};
    in.drawings = false;
    in.grade = "특";
    in.masonry = true;
    const auto m = byKey(seismic(in));
    // 5 units × 3 member kinds × 9 places without drawings gives dim 135; the members are given
    // out of order, yet the basis lists them in table order.
    EXPECT_EQ(m.at("dim").qty, 135);
    EXPECT_EQ(m.at("bore").qty, 2);
    EXPECT_EQ(m.at("core").qty, 6);
    EXPECT_EQ(m.at("ndt").qty, 20);
    EXPECT_EQ(m.at("rb").qty, 45);
    EXPECT_EQ(m.at("mw").qty, 10);
    EXPECT_EQ(m.at("dim").basis, "도면이 없는 경우: 모든 조사단위에서 부재 종별 (기둥, 내력벽, 보)로 각각 9개소 이상");
    EXPECT_EQ(m.at("rb").note, "피복두께 포함. 구조도면 작성에 충분한 수량");
    EXPECT_FALSE(m.count("sc"));

    in = SeismicIn{};
    in.units = 8;
    in.members = {};
    in.masonry = false;
    in.steel = true;
    const auto s = byKey(seismic(in));
    // An empty member list keeps the dim row with 0; with drawings, the default, the basis asks
    // for 3 places per kind.
    EXPECT_EQ(s.at("dim").qty, 0);
    EXPECT_EQ(s.at("dim").basis, "도면이 있는 경우: 모든 조사단위에서 부재 종별로 각각 3개소 이상");
    EXPECT_EQ(s.at("core").qty, 8);
    EXPECT_EQ(s.at("bore").basis, "내진 1등급: 1개소 (주변 지반 DB 자료로 대치 가능)");
    EXPECT_EQ(s.at("sj").qty, 24);
    EXPECT_FALSE(s.count("mw"));
}

TEST(SurveyItems, TypedNumbers) {
    // Commas are stripped and surrounding spaces ignored; negatives, zero, trailing text, nan and
    // inf all give 0.
    EXPECT_EQ(countValue("1,200"), 1200);
    EXPECT_EQ(countValue(" 12 "), 12);
    for (const char* t : {"", "-5", "0", "abc", "12층", "nan", "inf"}) EXPECT_EQ(countValue(t), 0) << t;
}

}  // namespace
}  // namespace kesto::survey
