/*
 * Checks that loading repairs a bad record field by field, and that a footing hand-over is
 * accepted only inside its age window and only from the footing module. The hand-over result must
 * then run through the registered calculation to an Ok verdict.
 */
#include "modules/punch/prep/punchcalc.h"

#include <gtest/gtest.h>

namespace kesto::punch {
namespace {

// Each input is bad in one way: a non-number h, a legacy code, single-option choices given other
// values, a one-direction mat, an unknown Y bar and an unknown member type.
TEST(PunchState, LoadingSanitises) {
    const Json S = loadPunchState({{"code", "aci14"}, {"h", "x"}, {"lambda", "sand"}, {"trMode", "req"}, {"aux", 1},
                                   {"infX", true}, {"infY", false}, {"mainBar", "D25"}, {"barY", "D99"}, {"type", "roof"}});
    EXPECT_EQ(S["code"], "aci");
    EXPECT_EQ(S["h"], 400);
    EXPECT_EQ(S["lambda"], "normal");
    EXPECT_EQ(S["trMode"], "check");
    EXPECT_EQ(S["aux"], 0);
    EXPECT_EQ(S["infY"], true);
    EXPECT_EQ(S["barY"], "D25");
    EXPECT_EQ(S["type"], "slab");
}

// The stud reinforcement in the prior state must be replaced by "none", and the package's main bar
// must reach barY.
TEST(PunchHandoff, FreshFromFootOnly) {
    const Json S = loadPunchState(Json::object());
    const Json pkg{{"from", "foot"}, {"at", 1000000}, {"name", "F2"}, {"type", "footing"}, {"fck", 27}, {"fy", 400},
                   {"lambda", "normal"}, {"h", 600}, {"cover", 75}, {"mainBar", "D25"}, {"colShape", "rect"}, {"cx", 500},
                   {"cy", 600}, {"D", 500}, {"Lx", 3.2}, {"Ly", 2.8}, {"ex", 100}, {"ey", 0}, {"Pu", 1500}, {"Mux", 30},
                   {"Muy", 40}, {"phiF", 0.85}, {"phiV", 0.75}};
    Json withSr = S;
    withSr["srKind"] = "stud";
    const Json t = applyHandoff(withSr, pkg, 1000000 + 299999);
    ASSERT_TRUE(t.is_object());
    EXPECT_EQ(t["type"], "footing");
    EXPECT_EQ(t["h"], 600);
    EXPECT_EQ(t["barY"], "D25");
    EXPECT_EQ(t["srKind"], "none");
    EXPECT_EQ(t["phiMode"], "typed");
    EXPECT_EQ(t["name"], "F2");
    EXPECT_EQ(t["src"], "기초");
    // Five minutes old, or not from the footing: ignored.
    EXPECT_TRUE(applyHandoff(S, pkg, 1000000 + 300000).is_null());
    Json other = pkg;
    other["from"] = "wall";
    EXPECT_TRUE(applyHandoff(S, other, 1000001).is_null());
    EXPECT_TRUE(applyHandoff(S, Json("junk"), 1).is_null());

    // The run goes through punchCalculation, so the loader and the engine both see the handed-over
    // record.
    kit::Calculation c = punchCalculation().run(t, {});
    EXPECT_EQ(c.verdict, kit::Verdict::Ok);
    EXPECT_EQ(c.result["in"]["type"], "footing");
}

}  // namespace
}  // namespace kesto::punch
