#include "modules/rating/engine/rateengine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kesto::rate {
namespace {

double residual(const std::vector<double>& g, double l) {
    double p = 1;
    for (double x : g) p *= 1 + l * x;
    return p - (1 + l);
}

TEST(RateChoquet, SingleValueTwoValuesAndAdditiveMeasure) {
    const Choquet one = choquet({{4.2, 0.3, "a"}});
    ASSERT_TRUE(one.ok);
    EXPECT_DOUBLE_EQ(one.score, 4.2);

    const Choquet two = choquet({{3.0, 0.7, "상태"}, {7.0, 0.9, "안전성"}});
    ASSERT_TRUE(two.ok);
    EXPECT_GT(two.score, 5.0);  // between, closer to 7
    EXPECT_LT(two.score, 7.0);
    EXPECT_EQ(two.order, (std::vector<std::string>{"안전성", "상태"}));
    EXPECT_LT(two.lambda, 0);  // Σg > 1
    EXPECT_NEAR(residual({0.9, 0.7}, two.lambda), 0, 1e-12);
    // G of the first value is its own importance, the last is 1.
    EXPECT_NEAR(two.steps[0].G, 0.9, 1e-12);
    EXPECT_DOUBLE_EQ(two.steps[1].G, 1.0);

    // Σg = 1: λ 0 and a weighted sum.
    const Choquet add = choquet({{8.0, 0.5, "x"}, {2.0, 0.3, "y"}, {4.0, 0.2, "z"}});
    EXPECT_EQ(add.lambda, 0);
    EXPECT_NEAR(add.score, 8 * 0.5 + 2 * 0.3 + 4 * 0.2, 1e-12);

    // Σg < 1: the positive root.
    const double l = lambdaOf({0.3, 0.2, 0.1});
    EXPECT_GT(l, 0);
    EXPECT_NEAR(residual({0.3, 0.2, 0.1}, l), 0, 1e-9);

    // Pairs without a value drop out; none left: no result.
    EXPECT_FALSE(choquet({{std::nullopt, 0.9, "a"}}).ok);
    EXPECT_DOUBLE_EQ(choquet({{std::nullopt, 0.9, "a"}, {6.0, 0.5, "b"}}).score, 6.0);
}

TEST(RateChoquet, ZeroImportancesEndWithAFiniteScore) {
    // One positive importance (0.5 and 0) or none: no root other than 0 exists.
    for (const auto& g : std::vector<std::vector<double>>{{0.5, 0}, {0, 0}, {0, 0.9, 0}, {1e-300, 0.4}}) {
        const double l = lambdaOf(g);
        EXPECT_TRUE(std::isfinite(l));
        std::vector<ChoquetPair> pairs;
        for (size_t i = 0; i < g.size(); ++i) pairs.push_back({7.0 - 2.0 * static_cast<double>(i), g[i], std::to_string(i)});
        const Choquet c = choquet(pairs);
        ASSERT_TRUE(c.ok);
        EXPECT_TRUE(std::isfinite(c.score));
        EXPECT_GE(c.score, pairs.back().h.value() - 1e-12);
        EXPECT_LE(c.score, 7.0 + 1e-12);
    }
    // 7 (g 0.5) and 3 (g 0): the zero-weight value only sets the floor: 4 × 0.5 + 3.
    EXPECT_NEAR(choquet({{7.0, 0.5, "a"}, {3.0, 0.0, "b"}}).score, 5.0, 1e-12);
    // Tiny importances put the root far out; the search still closes.
    const double far = lambdaOf({1e-6, 1e-6});
    EXPECT_GT(far, 1e9);
    EXPECT_NEAR(residual({1e-6, 1e-6}, far) / far, 0, 1e-9);
}

TEST(RateItems, CountsAreaShareCorrosionAndRows) {
    // Ten columns a 5, b 3, c 2: K = 2 worst, both c.
    const ItemScore c = evalCounts({5, 3, 2, 0, 0}, 0, 0.2, false);
    ASSERT_TRUE(c.ok);
    EXPECT_DOUBLE_EQ(c.score, 5.0);
    // One member above the area share: one c becomes d.
    EXPECT_DOUBLE_EQ(evalCounts({5, 3, 2, 0, 0}, 1, 0.2, false).score, 6.0);
    // e members use up the raise unchanged, a members are skipped.
    EXPECT_DOUBLE_EQ(evalCounts({3, 0, 0, 0, 1}, 2, 0.2, false).score, 9.0);
    EXPECT_DOUBLE_EQ(evalCounts({4, 0, 0, 0, 0}, 3, 0.3, false).score, 1.0);
    // Steel count items take every member.
    EXPECT_DOUBLE_EQ(evalCounts({1, 1, 0, 0, 0}, 0, 0.2, true).score, 2.0);
    EXPECT_FALSE(evalCounts({0, 0, 0, 0, 0}, 0, 0.2, false).ok);

    // α = (1·2 + 5·2)/4 = 3, β = (1.0 + 1.2)/2 = 1.1.
    EXPECT_NEAR(evalCorr({2, 0, 2, 0, 0}, {1, 0, 1, 0}).score, 3.3, 1e-12);
    EXPECT_NEAR(evalCorr({2, 0, 2, 0, 0}, {0, 0, 0, 0}).score, 3.0, 1e-12);

    const ItemScore carb = evalRows("carb", "1.2 1.1 1.3 / 3.0");
    ASSERT_TRUE(carb.ok);
    EXPECT_EQ(carb.grade, 'b');
    // Strength: 21.6 of 24 = 90 % → c; a multiple 1.02 → a, with damage → b; mean of lines (5 + 3)/2.
    EXPECT_EQ(evalRows("str", "21.6 / 24").grade, 'c');
    EXPECT_EQ(evalRows("str", "1.02").grade, 'a');
    EXPECT_EQ(evalRows("str", "1.02 손상").grade, 'b');
    EXPECT_DOUBLE_EQ(evalRows("str", "21.6/24\n1.02D\n\nnoise").score, 4.0);
    EXPECT_EQ(evalRows("chl", "0.18, 0.2").grade, 'b');
    EXPECT_EQ(evalRows("ssize", "96 / 100").grade, 'b');
    EXPECT_FALSE(evalRows("carb", "1.2 1.1").ok);  // no cover
}

TEST(RateItems, CapacityLinesByMode) {
    const Safety s = evalSafety("0.95 D", "ratio");
    ASSERT_TRUE(s.ok);
    EXPECT_NEAR(s.minSf, 100 / 0.95, 1e-9);
    EXPECT_EQ(s.grade, 'b');
    struct Case {
        const char* text;
        const char* mode;
        char grade;
        double minSf;
    };
    const Case cases[] = {
        {"105", "sf", 'a', 105},        {"0.92", "sf", 'c', 92},     {"120 / 100", "pair", 'd', 100.0 / 120 * 100},
        {"100 70", "pair", 'e', 70},    {"0.8\n1.2", "ratio", 'd', 100 / 1.2}, {"90 / 100", "ratio", 'a', 100 / 0.9},
    };
    for (const auto& c : cases) {
        const Safety r = evalSafety(c.text, c.mode);
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.grade, c.grade) << c.text;
        EXPECT_NEAR(r.minSf, c.minSf, 1e-9) << c.text;
    }
    EXPECT_FALSE(evalSafety("0 / 1\nabc", "ratio").ok);
}

TEST(RateItems, ConcreteCombinationTakesTheWorseOfEqualMemberships) {
    // Strength c and carbonation e: column memberships united; c (1.0 from carbonation e) wins.
    const ConcResult r = combineConc({{"str", 'c'}, {"carb", 'e'}}, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.grade, 'c');
    // Structural crack d alone: identity row → d; as non-structural the a column leads.
    EXPECT_EQ(combineConc({{"crack", 'd'}}, false).grade, 'd');
    EXPECT_EQ(combineConc({{"crack", 'd'}}, true).grade, 'b');  // a and b tie at 0.5: the worse
    // Strength a alone: a.
    EXPECT_EQ(combineConc({{"str", 'a'}}, false).grade, 'a');
    // Chloride e: d and (nothing higher) → d has 1.0.
    EXPECT_EQ(combineConc({{"chl", 'e'}}, false).grade, 'd');
    EXPECT_FALSE(combineConc({}, false).ok);
}

TEST(RateDoc, StoreyIndexImportanceAndDisplacement) {
    EXPECT_EQ(floorIndex("B2", 2), 1);
    EXPECT_EQ(floorIndex("지하1층", 2), 2);
    EXPECT_EQ(floorIndex("-2층", 2), 1);
    EXPECT_EQ(floorIndex("3층", 2), 5);
    EXPECT_FALSE(floorIndex("옥탑", 2).has_value());

    const Json floor = {{"name", "3층"}, {"form", "rahmen"}, {"mat", "RC"},
                        {"items", {{"crack", {{"col", {{"cnt", {5, 3, 2, 0, 0}}}}}}}}};
    const FloorOut f = evalFloor(floor, Doc{true, "ratio", 8, 2, false});
    EXPECT_EQ(f.N, 10);
    EXPECT_EQ(f.n, 5);
    EXPECT_NEAR(*f.zeta, 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(f.g, 0.7);
    ASSERT_EQ(f.members.size(), 1u);
    EXPECT_DOUBLE_EQ(*f.state, 5.0);  // structural crack c → member c

    EXPECT_EQ(tiltGrade("1/600"), 'b');
    EXPECT_EQ(tiltGrade("0.001"), 'a');
    EXPECT_EQ(tiltGrade("200"), 'd');
    EXPECT_FALSE(tiltGrade("x").has_value());
    Json S = {{"kind", "chk"}, {"flA", 8}, {"flB", 2}, {"floors", {floor}},
              {"tilt", {{"value", "1/600"}, {"grade", ""}}}, {"settle", {{"value", ""}, {"grade", "d"}}}};
    const RateResult r = evaluate(S);
    EXPECT_EQ(r.disp.tilt, 'b');
    EXPECT_EQ(r.disp.settle, 'd');
    EXPECT_DOUBLE_EQ(*r.disp.score, 7.0);
    ASSERT_TRUE(r.total);
    EXPECT_FALSE(r.cap);  // inspection: no capacity
    EXPECT_GT(*r.total, 5.0);
    EXPECT_LT(*r.total, 7.0);
    ASSERT_EQ(r.defects.size(), 1u);  // displacement d
}

TEST(RateDoc, MembersSteelPartsAndSeriousDefects) {
    EXPECT_EQ(membersOf("wall", "MAS").front().key, "wall");
    EXPECT_EQ(membersOf("flat", "RC").size(), 2u);
    EXPECT_EQ(membersOf("rahmen", "S").size(), 4u);
    // Steel column: size only concrete items for walls and slabs.
    EXPECT_TRUE(itemsFor("S", "col", true).front()->steel);
    EXPECT_FALSE(itemsFor("S", "slab", true).front()->steel);
    EXPECT_EQ(itemsFor("RC", "col", false).size(), 7u);  // no chloride, no corrosion

    const Json floor = {
        {"name", "2층"}, {"form", "rahmen"}, {"mat", "SRC"},
        {"sf", {{"col", "1.3"}}},
        {"items",
         {{"carb", {{"col", "4 4 4 / 3"}}},
          {"corr", {{"col", {{"cnt", {0, 0, 0, 0, 2}}, {"env", {0, 0, 0, 0}}}}}},
          {"leak", {{"col", {{"cnt", {0, 1, 0, 0, 0}}}}}},
          {"weld", {{"col", {{"cnt", {0, 0, 0, 0, 1}}}}}},
          {"ssize", {{"col", "100 / 100"}}}}}};
    const FloorOut f = evalFloor(floor, Doc{true, "ratio", 3, 0, false});
    ASSERT_EQ(f.members.size(), 1u);
    const MemberOut& m = f.members[0];
    EXPECT_TRUE(m.concRes.ok);
    EXPECT_TRUE(m.steelRes.ok);
    EXPECT_TRUE(m.stateRes.ok);  // concrete 0.9 with steel 0.9
    ASSERT_TRUE(m.cap);
    EXPECT_DOUBLE_EQ(*m.cap, 7.0);  // ratio 1.3 → SF 76.9 % → d
    const RateResult r = evaluate({{"kind", "dia"}, {"flA", 3}, {"floors", {floor}}});
    std::string all;
    for (const auto& d : r.defects) all += d + "\n";
    EXPECT_NE(all.find("부재내력 d 등급 (SF 76.9%)"), std::string::npos) << all;
    EXPECT_NE(all.find("탄산화 e + 철근부식 e"), std::string::npos) << all;
    EXPECT_NE(all.find("철근부식 e + 누수"), std::string::npos) << all;
    EXPECT_NE(all.find("용접접합상태 e 등급"), std::string::npos) << all;
}

}  // namespace
}  // namespace kesto::rate
