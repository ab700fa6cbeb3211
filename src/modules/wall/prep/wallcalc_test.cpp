// The basement-wall record: loading sanitises it, and the one calculation gives the verdict.
#include <gtest/gtest.h>

#include "modules/wall/prep/wallcalc.h"

using namespace kesto;
using namespace kesto::wall;

// Each given value exercises one loading rule. "abc" is not a number, so fck gets 24. fL 7 is out
// of range and nCand 40 is out of range, so they fall back to their defaults. The unknown "hinge"
// becomes pin. kds mode discards phiF 0.6. In the storeys, the bare 5 is dropped and "4" is parsed
// to 4.0. D99 becomes D16. The empty soil list gets the default layer.
TEST(WallRecord, LoadingRebuildsListsAndFallsBackToDefaults) {
    const Json given = {{"fck", "abc"},      {"fL", 7},        {"bcTop", "hinge"}, {"nCand", 40},
                        {"phiMode", "kds"},  {"phiF", 0.6},    {"stories", Json::array({{{"H", "4"}, {"t", 250}, {"bar", "D99"}}, 5})},
                        {"soil", Json::array()}};
    const Json S = loadWallState(given);
    EXPECT_EQ(S["fck"], 24);
    EXPECT_EQ(S["fL"], 1.6);
    EXPECT_EQ(S["bcTop"], "pin");
    EXPECT_EQ(S["nCand"], 5);
    EXPECT_EQ(S["phiF"], 0.85);
    ASSERT_EQ(S["stories"].size(), 1u);
    EXPECT_EQ(S["stories"][0]["name"], "B1");
    EXPECT_EQ(S["stories"][0]["H"], 4.0);
    EXPECT_EQ(S["stories"][0]["bar"], "D16");
    ASSERT_EQ(S["soil"].size(), 1u);
    EXPECT_EQ(S["soil"][0]["kind"], "매립토");
}

// An empty record runs entirely on defaults and passes. With both ends set free the wall has no
// support, so the engine refuses and its message becomes the first blocking item.
TEST(WallRecord, CalculationVerdicts) {
    const kit::CalcEntry e = wallCalculation();
    EXPECT_EQ(e.id, "wall");
    kit::Calculation c = kit::calculate(e.run, Json::object(), {});
    EXPECT_EQ(c.verdict, kit::Verdict::Ok);
    EXPECT_EQ(c.result["status"], "ok");
    EXPECT_TRUE(c.result["checks"].size() >= 5u);

    c = kit::calculate(e.run, {{"bcTop", "free"}, {"bcBot", "free"}}, {});
    EXPECT_EQ(c.verdict, kit::Verdict::Input);
    ASSERT_FALSE(c.blocking.empty());
    EXPECT_EQ(c.blocking[0].message, "지점이 하나도 없습니다. 경계 조건을 정하십시오");
}
