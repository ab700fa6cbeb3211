// The calculation from a record, a model and its force table: statuses, scope, notes and the reasons
// it refuses to run.
#include <gtest/gtest.h>

#include "modules/steel/prep/steelcalc.h"
#include "modules/steel/prep/testing/steelfixture.h"

namespace kesto::steel {
namespace {

using testing::ForceRow;

// Every element of the frame with the same forces at every part, except the ones given.
SteelModel frameModel(const std::map<long long, std::pair<double, double>>& axialMoment) {
    // Each listed element gets one row for every pair of the two steel combinations and five
    // parts, so ten rows with the same axial value and moment. Elements left out of the map get no
    // rows and end up "noforce".
    SteelModel m;
    m.db = testing::frameDb();
    std::vector<ForceRow> rows;
    for (const auto& [id, am] : axialMoment)
        for (const char* combo : {"sLCB1(CBS)", "sLCB2(CBS)"})
            for (const char* part : {"PartI", "Part1/4", "Part2/4", "Part3/4", "PartJ"})
                rows.push_back({id, combo, part, am.first, 5, 20, am.second, 1});
    m.forceAnswers.push_back(testing::forceAnswer(rows));
    return m;
}

// Returns null for a key that is not in the result, so tests can check whether a member is in
// scope.
const Json* member(const Json& result, const std::string& key) {
    for (const auto& m : result["members"])
        if (m["key"] == key) return &m;
    return nullptr;
}

// Element 5 is left out on purpose to produce "noforce"; 12 is overloaded to force "up"; 21 is a
// brace that fails but stays locked.
std::map<long long, std::pair<double, double>> usualForces() {
    std::map<long long, std::pair<double, double>> f;
    for (long long c : {1, 2, 3, 4, 6, 7, 8}) f[c] = {-300, 20};  // columns in compression
    for (long long b : {11, 13, 14, 15, 16, 17, 18, 31, 32}) f[b] = {0, 60};
    f[12] = {0, 700};  // more than H-400x200 can take
    f[21] = {-900, 0};  // the brace fails in compression
    return f;
}

// Checks the statuses, the chain member, brace handling, the shared new section, the totals and
// the order of the first four chips in one run.
TEST(SteelCalc, EveryMemberDecidedNumberedAndNoted) {
    // Without a stiffness floor the beams may go lighter.
    const SteelOutcome o = calculateSteel(Json{{"keepBeam", 0}}, frameModel(usualForces()));
    // Printing the first blocker makes a failed precondition visible instead of only a wrong
    // verdict.
    ASSERT_EQ(o.calc.verdict, kit::Verdict::Ok) << (o.calc.blocking.empty() ? "" : o.calc.blocking[0].message);
    const Json& r = o.calc.result;
    EXPECT_EQ((*member(r, "E11"))["status"], "down");
    EXPECT_EQ((*member(r, "E12"))["status"], "up");
    EXPECT_EQ((*member(r, "E1"))["status"], "down");
    EXPECT_EQ((*member(r, "E5"))["status"], "noforce");
    // With the default floor of 100 % no lighter beam keeps both moments of inertia.
    const Json kept = calculateSteel(Json::object(), frameModel(usualForces())).calc.result;
    EXPECT_EQ((*member(kept, "E11"))["status"], "keep");
    EXPECT_EQ((*member(r, "E21"))["status"], "lock");
    EXPECT_EQ((*member(r, "M1"))["status"], "down");
    // Forces of both elements of the chain were checked together, and it is a 6 m beam.
    EXPECT_DOUBLE_EQ((*member(r, "M1"))["L"].get<double>(), 6000);
    // The brace fails and is never changed.
    EXPECT_GT((*member(r, "E21"))["curCheck"]["ratio"].get<double>(), 1.0);
    EXPECT_FALSE((*member(r, "E21"))["changed"].get<bool>());
    EXPECT_FALSE(member(r, "E21")->contains("newSect"));
    // The lighter beams share one new section.
    EXPECT_EQ((*member(r, "E11"))["newSect"]["id"], (*member(r, "E13"))["newSect"]["id"]);
    // Both steel combinations exist in the frame, so the source is STEEL and two combinations are
    // counted.
    EXPECT_EQ(r["combos"]["source"], "STEEL");
    EXPECT_EQ(r["combos"]["n"], 2);
    EXPECT_EQ(r["summary"]["n"], 18);
    EXPECT_LT(r["summary"]["kgNew"].get<double>(), r["summary"]["kgOld"].get<double>());
    // The chip order follows the order of the checks in addNotes; no member is "ng" here, so "증량"
    // comes right after "재해석 필요".
    ASSERT_GE(r["chips"].size(), 5u);
    EXPECT_EQ(r["chips"][0], "재해석 필요");
    EXPECT_EQ(r["chips"][1], "증량");
    EXPECT_EQ(r["chips"][2], "부재력 없음");
    EXPECT_EQ(r["chips"][3], "가새");
    // notes[2] is the no-force note, which names E5 by its label.
    EXPECT_NE(r["notes"][2].get<std::string>().find("요소 5"), std::string::npos);
    const auto& chips = r["chips"];
    EXPECT_NE(std::find(chips.begin(), chips.end(), "제외"), chips.end());
    EXPECT_NE(std::find(chips.begin(), chips.end(), "단면 혼재"), chips.end());
}

// Scope rules: a story filter, kinds that lock instead of drop, element locks, and a Gen
// selection.
TEST(SteelCalc, ScopeByStoryKindsSelectionAndLocks) {
    const SteelModel m = frameModel(usualForces());
    // Only 2F members remain; E5 stays in scope even though it has no forces.
    Json r = calculateSteel(Json{{"story", "2F"}}, m).calc.result;
    for (const auto& x : r["members"]) EXPECT_EQ(x["story"], "2F");
    EXPECT_NE(member(r, "E5"), nullptr);
    // With kinds "beam", column E1 is locked but still listed.
    r = calculateSteel(Json{{"kinds", "beam"}, {"keepBeam", 0}}, m).calc.result;
    EXPECT_EQ((*member(r, "E1"))["status"], "lock");
    EXPECT_EQ((*member(r, "E11"))["status"], "down");
    // The range 10-12 covers element 11 but not 13.
    r = calculateSteel(Json{{"locks", "10-12"}, {"keepBeam", 0}}, m).calc.result;
    EXPECT_EQ((*member(r, "E11"))["status"], "lock");
    EXPECT_EQ((*member(r, "E13"))["status"], "down");
    SteelModel sel = m;
    sel.select = Json{{"ELEM_LIST", Json::array({11, 21})}};
    // Selecting elements 11 and 21 keeps both, the brace included.
    r = calculateSteel(Json{{"target", "sel"}}, sel).calc.result;
    ASSERT_EQ(r["members"].size(), 2u);
    // An empty selection is a set with no ids, so nothing is in scope and only the selection
    // blocker remains.
    sel.select = Json{{"ELEM_LIST", Json::array()}};
    const auto c = calculateSteel(Json{{"target", "sel"}}, sel).calc;
    ASSERT_EQ(c.blocking.size(), 1u);
    EXPECT_EQ(c.blocking[0].message, "젠 선택에 철골 H형강 부재가 없습니다. (젠에서 부재를 드래그 선택한 뒤 「젠 선택 읽기」)");
}

// Each case starts from a fresh frame and empty state and changes one thing. The expected message
// is blocking[0], which depends on the order of the checks in calculateSteel.
TEST(SteelCalc, RefusesToRunWithAReason) {
    struct Case {
        const char* what;
        std::function<void(SteelModel&, Json&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"no model", [](SteelModel& m, Json&) { m.db = Json::object(); }, "From Gen 으로 젠 모델을 먼저 읽으십시오"},
        {"unit", [](SteelModel& m, Json&) { m.db["UNIT"]["1"]["DIST"] = "YD"; }, kUnknownUnit},
        {"no combos",
         [](SteelModel& m, Json&) {
             m.db.erase("LCOM-STEEL");
             m.db.erase("LCOM-GEN");
         },
         "활성 설계 조합이 없습니다. 젠 Results › Combinations 에서 강재 설계 조합을 만드십시오"},
        {"empty table", [](SteelModel& m, Json&) { m.forceAnswers = {testing::forceAnswer({})}; },
         "부재력 표가 비어 있습니다. 젠에서 해석을 실행했는지, 설계 조합이 활성인지 확인하십시오"},
        {"gen error", [](SteelModel& m, Json&) { m.forceAnswers.push_back(Json{{"error", {{"message", "Gen says no"}}}}); },
         "Gen says no"},
        {"format",
         [](SteelModel& m, Json&) { m.forceAnswers.push_back(Json{{"T", {{"HEAD", Json::array({"Elem"})}, {"DATA", Json::array()}}}}); },
         "부재력 표 형식이 다릅니다. 표 머리글 부족: Elem"},
        {"story", [](SteelModel&, Json& S) { S["story"] = "9F"; }, "범위에 철골 H형강 부재가 없습니다. 층을 확인하십시오"},
        {"ratio", [](SteelModel&, Json& S) { S["ratio"] = 1.3; }, "목표 검토비는 0.3 ~ 1.20 범위로 입력하십시오"},
    };
    for (const Case& c : cases) {
        SteelModel m = frameModel(usualForces());
        Json S = Json::object();
        c.change(m, S);
        const auto calc = calculateSteel(S, m).calc;
        EXPECT_EQ(calc.verdict, kit::Verdict::Input) << c.what;
        ASSERT_FALSE(calc.blocking.empty()) << c.what;
        EXPECT_EQ(calc.blocking[0].message, c.message) << c.what;
    }
}

// An empty steel-combination table makes the calculation fall back to the general combinations,
// and that fallback is noted.
TEST(SteelCalc, GeneralCombinationsAreUsedAndNotedWhenNoSteelOnesAreActive) {
    SteelModel m = frameModel({});
    m.db["LCOM-STEEL"] = Json::object();
    // A single row for element 11 under a general combination is enough for E11 to be checked.
    m.forceAnswers = {testing::forceAnswer({{11, "LCB1(CB)", "PartI", 0, 1, 10, 60, 0}})};
    const Json r = calculateSteel(Json{{"keepBeam", 80}}, m).calc.result;
    EXPECT_EQ(r["combos"]["source"], "GEN");
    EXPECT_EQ((*member(r, "E11"))["status"], "down");
    const auto& chips = r["chips"];
    EXPECT_NE(std::find(chips.begin(), chips.end(), "일반 조합"), chips.end());
    // keepBeam 80 is below 100 %, so the stiffness note is added last, after every other note.
    EXPECT_EQ(chips.back(), "보 강성");
    EXPECT_NE(r["notes"].back().get<std::string>().find("80 %"), std::string::npos);
}

}  // namespace
}  // namespace kesto::steel
