/*
 * Checks the footing record's load path: normalisation of bad values and pile rows, the centred
 * pile grid, the record-to-verdict run including direct factors and a blocking case, and the
 * handoff package.
 */
#include "modules/foot/prep/footcalc.h"

#include <gtest/gtest.h>

namespace kesto::foot {
namespace {

// Bad values fall back: text in `fck` gives 24, `fy` 450 is not an option so it becomes 400, and
// support "rock" becomes soil. The valid `barYT` stays "D16". The pile row with x "a" is dropped,
// so the array row [0.5, −0.5] ends up second.
TEST(FootState, LoadingNormalises) {
    const Json S = loadFootState({{"fck", "abc"},
                                  {"fy", 450},
                                  {"barX", "D22"},
                                  {"barXT", "D99"},
                                  {"barYT", "D16"},
                                  {"support", "rock"},
                                  {"piles", Json::array({Json{{"x", 1}, {"y", 2}}, Json{{"x", "a"}, {"y", 0}}, Json::array({0.5, -0.5})})}});
    EXPECT_EQ(S["fck"], 24);
    EXPECT_EQ(S["fy"], 400);
    EXPECT_EQ(S["barXT"], "D22");
    EXPECT_EQ(S["barYT"], "D16");
    EXPECT_EQ(S["support"], "soil");
    ASSERT_EQ(S["piles"].size(), 2u);
    EXPECT_EQ(S["piles"][1]["x"], 0.5);
}

// 3 × 2 at 1.2 and 1.5: x is −1.2, 0, 1.2 and y is −0.75, 0.75, with the y rows outer.
TEST(FootState, PileGridCentred) {
    const Json g = pileGrid(3, 2, 1.2, 1.5);
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[0], (Json{{"x", -1.2}, {"y", -0.75}}));
    EXPECT_EQ(g[1]["x"], 0.0);
    EXPECT_EQ(g[5], (Json{{"x", 1.2}, {"y", 0.75}}));
}

TEST(FootCalc, RecordToVerdict) {
    Json flat{{"Ps1", 900}, {"Pu1", 1200}, {"fe", 300}, {"selfOn", false}};
    kit::Calculation c = footCalculation().run(flat, {});
    ASSERT_EQ(c.verdict, kit::Verdict::Ok);
    EXPECT_EQ(c.result["status"], "ok");
    // Defaults of Lx = Ly = 3 give A = 9 m². With self-weight off, qmax is 900 / 9 = 100.
    EXPECT_NEAR(c.result["serv"]["pressure"]["qmax"].get<double>(), 100, 1e-9);

    // Direct factors: the soil takes the self-weight factor.
    flat["factorMode"] = "direct";
    flat["fSelf"] = 1.0;
    flat["surOn"] = true;
    flat["Hs"] = 1;
    const FootInput in = inputOf(loadFootState(flat));
    EXPECT_EQ(in.fSoil, 1.0);

    // With zero loads and no self-weight, the run is blocked with an input verdict.
    c = footCalculation().run(Json{{"Ps1", 0}, {"Pu1", 0}, {"selfOn", false}}, {});
    EXPECT_EQ(c.verdict, kit::Verdict::Input);
    EXPECT_EQ(c.blocking.at(0).message, "사용하중 합력이 0 이하. 축력 또는 자중을 입력하십시오");
}

TEST(FootCalc, HandoffOnlyForOneColumnOnSoil) {
    Json S = loadFootState({{"Pu1", 1200}, {"Mux1", 50}, {"name", "F3"}, {"barX", "D22"}});
    const Json h = handoffPackage(S, 1234);
    EXPECT_EQ(h["from"], "foot");
    EXPECT_EQ(h["at"], 1234);
    EXPECT_EQ(h["type"], "footing");
    EXPECT_EQ(h["mainBar"], "D22");
    EXPECT_EQ(h["Mux"], 50);
    EXPECT_EQ(h["name"], "F3");
    S["support"] = "pile";
    // Switching to piles empties the package.
    EXPECT_TRUE(handoffPackage(S, 1).is_null());
}

}  // namespace
}  // namespace kesto::foot
