/*
 * Tests the storey table, its cache and the notes against panels designed by the fixture. A runner
 * lambda stands in for the storey run: it returns panels chosen by storey name and throws for any
 * storey it does not know, so every row state can be reached. The cache test counts runner calls
 * to show when storeys are run again. The notes tests compare the chip texts in screen order.
 */
#include "modules/slab/classes/storeytable.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "modules/slab/classes/testing/storeyfixture.h"

using namespace kesto::slab;
using namespace kesto::slab::testing;

namespace {

// One class with spacings 200, 200 and 0 in both directions and every other field at its default;
// for storey 3F the tests expect its name to be "3S1".
SlabSet c200() {
    SlabSet s;
    s.x = s.y = {200, 200, 0};
    return s;
}

}  // namespace

TEST(StoreyTable, FiguresStatesAndTotal) {
    // With DL 14 and LL 10 on a 6.0 × 6.5 m panel, S2 of 2F fails the class, so that row counts an
    // NG panel and a class failure.
    PanelSpec heavy;
    heavy.DL = 14;
    heavy.LL = 10;
    const auto runner = [&](const std::string& storey) -> std::vector<SetPanel> {
        if (storey == "3F") {
            auto a = twoWay("S1", 4.0, 4.5, kAll, {}, storey);
            // Panels given forced = 0 are put in the one class; a panel left without it counts as
            // unassigned, as S3 of 2F and S2 of 1F show.
            a.forced = 0;
            auto b = twoWay("S2", 4.0, 4.5, kAll, {}, storey);
            b.forced = 0;
            return {a, b};
        }
        if (storey == "2F") {
            auto a = twoWay("S1", 4.0, 4.5, kAll, {}, storey);
            a.forced = 0;
            auto b = twoWay("S2", 6.0, 6.5, kAll, heavy, storey);  // fails C D10 200/200
            b.forced = 0;
            auto c = twoWay("S3", 4.0, 4.5, kAll, {}, storey);  // unassigned
            SetPanel d;
            // Only a name and key, and not designed, so the panel counts among the 4 panels but
            // not among the 3 designed, and needs input.
            d.name = d.key = "S4";  // needs loads
            return {a, b, c, d};
        }
        if (storey == "1F") {
            auto a = twoWay("S1", 4.0, 4.5, kAll, {}, storey);
            a.forced = 0;
            auto c = twoWay("S2", 4.0, 4.5, kAll, {}, storey);
            return {a, c};
        }
        // A storey with no panels gives the state "판 없음".
        if (storey == "B1F") return {};
        // Any other storey throws; the row's state becomes "오류. " followed by the exception's
        // text, and error is set.
        throw std::runtime_error("층 레벨에 절점이 없음");
    };
    CheckCache cache;
    SetOptions o;
    const auto t = storeyTable({"3F", "2F", "1F", "B1F", "B2F"}, runner, {c200()}, o, cache);
    ASSERT_EQ(t.rows.size(), 5u);
    const auto& r3 = t.rows[0];
    EXPECT_EQ(r3.state, "완료");
    EXPECT_TRUE(r3.complete);
    EXPECT_EQ(r3.setsUsed, std::vector<std::string>{"3S1"});
    const auto& r2 = t.rows[1];
    EXPECT_EQ(r2.panels, 4);
    // ok + ng = designed here (2 + 1 = 3), so the unassigned S3 still counts as OK.
    EXPECT_EQ(r2.designed, 3);
    EXPECT_EQ(r2.ok, 2);
    EXPECT_EQ(r2.ng, 1);
    EXPECT_EQ(r2.failSet, 1);
    EXPECT_EQ(r2.needInput, 1);
    EXPECT_EQ(r2.unassigned, 1);
    EXPECT_GT(r2.maxRatio, 1);
    EXPECT_EQ(r2.state, "미완");
    EXPECT_EQ(t.rows[2].state, "미지정 1");
    EXPECT_EQ(t.rows[3].state, "판 없음");
    EXPECT_EQ(t.rows[4].state, "오류. 층 레벨에 절점이 없음");
    EXPECT_TRUE(t.rows[4].error);
    // Only 3F is complete, so 2F, 1F, B1F and B2F remain: 4.
    EXPECT_EQ(t.total, "남은 층 4");

    const auto one = storeyTable({"3F"}, runner, {c200()}, o, cache);
    // A single storey gets no total line.
    EXPECT_FALSE(one.total);
    // The same storey twice counts as several storeys, and both rows are complete.
    const auto done = storeyTable({"3F", "3F"}, runner, {c200()}, o, cache);
    EXPECT_EQ(done.total, "전 층 완료");

    const std::string text = storeyTableText(t);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "층\t판\t설계\tOK\tNG\t분류 미달\t두께 미달\t전단 미달\t지정 필요\t1/3 예외\t미지정\t사용 분류\t최대 검토비\t상태");
    // Row 3F: 2 panels, 2 designed, 2 OK, zeros for every failure and count, then the class used;
    // the maximum ratio that follows is not checked.
    EXPECT_NE(text.find("\n3F\t2\t2\t2\t0\t0\t0\t0\t0\t0\t0\t3S1\t"), std::string::npos) << text;
    // The total is written as the last field of a line.
    EXPECT_NE(text.find("\t남은 층 4\n"), std::string::npos);
}

TEST(StoreyTable, CacheRunsStoreysOnlyWhenInputsChange) {
    int runs = 0;
    // Every call of the runner is counted, so runs shows how many storeys the cache actually ran.
    const auto runner = [&](const std::string& storey) {
        ++runs;
        auto p = twoWay("S1", 4.0, 4.5, kAll, {}, storey);
        p.forced = 0;
        return std::vector<SetPanel>{p};
    };
    CheckCache cache;
    StoreyTableCache table;
    SetOptions o;
    const std::vector<std::string> storeys{"2F", "1F"};
    table.get("state-1", storeys, runner, {c200()}, o, cache);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(table.lastWasHit());
    // Same key, classes and options: the stored table is returned and no storey runs.
    table.get("state-1", storeys, runner, {c200()}, o, cache);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(table.lastWasHit());
    // A new key runs both storeys again, 2 + 2 = 4.
    table.get("state-2", storeys, runner, {c200()}, o, cache);
    EXPECT_EQ(runs, 4);
    // A class edit is a change even under the same key.
    SlabSet denser = c200();
    denser.x = {150, 150, 0};
    const auto& t = table.get("state-2", storeys, runner, {denser}, o, cache);
    EXPECT_EQ(runs, 6);
    EXPECT_EQ(t.rows.size(), 2u);
    // A change of options also counts as a change under the same key: 6 + 2 = 8.
    o.minExc = false;
    table.get("state-2", storeys, runner, {denser}, o, cache);
    EXPECT_EQ(runs, 8);
}

TEST(Notes, ChipsWithFiveNamesAndTheRest) {
    EXPECT_EQ(nameList({"S1", "S2", "S3"}), "S1, S2, S3");
    EXPECT_EQ(nameList({"S1", "S2", "S3", "S4", "S5", "S6", "S7"}), "S1, S2, S3, S4, S5 외 2");
    EXPECT_EQ(nameList({}), "");

    // Two panels under the exception, two unassigned, two with DL below their self weight (3 kN/m²
    // against 3.6 and 7.2), one needing loads.
    PanelSpec light;
    light.DL = 3;
    light.LL = 2;
    auto a = twoWay("S1", 3.0, 3.5, kAll, light);
    a.forced = 0;
    auto b = twoWay("S2", 4.0, 4.5, kAll);
    auto c = twoWay("S3", 4.0, 4.5, kAll);
    SetPanel d;
    d.name = d.key = "S4";
    PanelSpec thin = light;
    thin.t = 300;  // 7.2 kN/m² of self weight is more than DL 3
    thin.DL = 3;
    auto e = twoWay("S5", 3.0, 3.5, kAll, thin);
    e.forced = 1;
    std::vector<SetPanel> ps{a, b, c, d, e};
    SlabSet sparse;
    sparse.x = sparse.y = {300, 300, 0};
    SlabSet thick = c200();
    thick.t = 300;
    CheckCache cache;
    const auto st = assignSets(ps, {sparse, thick}, SetOptions{}, cache);
    NoteFacts facts;
    facts.enclosing = {"S6"};
    facts.setChanged = {"S2 1S1→1S2"};
    const auto notes = notesOf(ps, st, facts);
    std::vector<std::string> texts;
    for (const auto& n : notes) texts.push_back(n.text);
    const std::vector<std::string> want{
        "지정 필요 1: S4 (하중 영역 밖 · 판을 눌러 DL·LL 또는 분류 지정)",
        "외접 사각형 · 단순지지로 설계 1: S6 (변 4개 아님 · 모멘트가 크게 나오는 쪽)",
        "고정하중 < 자중 2: S1, S5 (상세 설정 · 자중 미포함)",
        "1/3 예외 2: S1, S5 (최소철근 미달 배근 · 전 단면 As,req/As,prov ≤ 0.75 · KDS 14 20 20 4.2.2(2))",
        "미지정 2: S2, S3 (자동 분류 또는 Space · 숫자 키로 분류)",
        "세트 바뀜 1: S2 1S1→1S2",
    };
    EXPECT_EQ(texts, want);
}

TEST(Notes, MinimumThicknessAndOneWayFallback) {
    PanelSpec s;
    s.t = 120;
    const auto p = twoWay("S1", 5.0, 6.0, kAll, s);  // needs 139.2 mm
    const auto q = oneWay("S2", {2.0, 3.0}, 0, s);   // spans differ by more than 20 %
    CheckCache cache;
    const std::vector<SetPanel> ps{p, q};
    const auto st = assignSets(ps, {c200()}, SetOptions{}, cache);
    const auto notes = notesOf(ps, st, {});
    std::vector<std::string> texts;
    for (const auto& n : notes) texts.push_back(n.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "최소두께 미달 1: S1 (필요 140 mm)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1방향 근사해법 조건 미달 1 (wu·ℓn²/8 · /9 로 산정)"), texts.end());
}
