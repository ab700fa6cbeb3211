/*
 * Checks the engine against hand-worked values: the φ and crack-spacing rules, a 200 mm slab table
 * with D10/D13 combinations, the bars-per-layer split, a 400×600 beam with D25 bars and its splice
 * variants, a stirrup table, and the four-figure formatter. The fixtures slab200 and beam400x600
 * build the shared inputs, and each expected number follows from them as traced below.
 */
#include "modules/rebar/engine/rebarengine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kesto::rebar;

namespace {

// The spacings are chosen so that 315 falls exactly on the crack-control limit for a 20 mm cover
// and 350 lies beyond it; adjacentCombos gives three columns: D10, D10+13 and D13.
SlabInput slab200() {
    SlabInput in;
    in.t = 200;
    in.cc = 20;
    in.fck = 24;
    in.fy = 400;
    in.combos = adjacentCombos({"D10", "D13"});
    in.spacings = {100, 200, 315, 350};
    return in;
}

// Only the bar size changes between callers; agg 20 and Splice::Half are the inputs behind the
// bars-per-layer count of 4 that Table400x600WithD25 expects.
BeamInput beam400x600(const char* bar) {
    BeamInput in;
    in.b = 400;
    in.h = 600;
    in.cc = 40;
    in.fck = 24;
    in.fy = 400;
    in.main = bar;
    in.stir = "D10";
    in.splice = Splice::Half;
    in.agg = 20;
    return in;
}

// Joins layer counts with '+', so {3,2} becomes "3+2" and an empty vector gives an empty string.
std::string layersText(const std::vector<int>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "+" : "") + std::to_string(v[i]);
    return s;
}

}  // namespace

// Each row checks one branch. At or above the upper strain φ is 0.85, and at or below the lower
// one (0.002 at fy 400, 0.0025 at fy 500) it is 0.65. In between it rises linearly: for fy 400 and
// εt 0.0035, 0.65 + 0.0015/0.003·0.2 = 0.75.
TEST(RebarRules, StrengthFactorAndStrainLimitsFollowFy) {
    struct Case {
        double et, fy, phi;
    } cases[] = {
        {0.006, 400, 0.85},  {0.005, 400, 0.85},  {0.002, 400, 0.65},   {0.0035, 400, 0.65 + 0.0015 / 0.003 * 0.2},
        {0.00625, 500, 0.85}, {0.006, 500, 0.65 + (0.006 - 0.0025) / 0.00375 * 0.2}, {0.0025, 500, 0.65},
    };
    for (const auto& c : cases) EXPECT_NEAR(phiOf(c.et, c.fy), c.phi, 1e-12) << c.et << " fy " << c.fy;
}

TEST(RebarRules, CrackSpacingAndConcreteShear) {
    EXPECT_NEAR(sCrack(400, 20, false), 315.0, 1e-9);                    // 300·280/266.7 governs
    EXPECT_NEAR(sCrack(400, 49.53, false), 393.75 - 2.5 * 49.53, 1e-9);  // cover governs
    EXPECT_NEAR(sCrack(400, 20, true), std::min(375 * 210 / (800.0 / 3) - 50, 300 * 210 / (800.0 / 3)), 1e-9);
    // With b = 1000 mm the conversion from N to kN cancels the width, so φVc is 0.75·√24/6·175.235
    // kN for the D10 main depth of the slab test.
    EXPECT_NEAR(phiVc(1000, 175.235, 24), 0.75 * std::sqrt(24.0) / 6 * 175.235, 1e-9);
}

TEST(RebarSlab, TableOfThe200mmSlab) {
    const SlabTable t = slabTable(slab200());
    // AsMin = ρmin·1000·t = 0.002·1000·200 = 400 mm²/m.
    EXPECT_NEAR(t.AsMin, 400, 1e-9);
    EXPECT_NEAR(t.sMax, 315, 1e-9);
    ASSERT_EQ(t.cols.size(), 3u);
    const SlabCol& d10 = t.cols[0];
    EXPECT_EQ(d10.label, "D10");
    // The D10 bar has a diameter of 9.53, so dM = 200 − 20 − 9.53/2 = 175.235. The crossing layer
    // sits one diameter higher: dW = 175.235 − 9.53 = 165.705.
    EXPECT_NEAR(d10.dM, 175.235, 1e-9);
    EXPECT_NEAR(d10.dW, 165.705, 1e-9);
    // At @100, As = 71.33·1000/100 = 713.3 mm²/m. At @200 it halves, which falls under the 400
    // minimum.
    EXPECT_NEAR(d10.cells[0].As, 713.3, 1e-9);
    EXPECT_EQ(num4(d10.cells[0].main.phiMn), "40.80");
    EXPECT_FALSE(d10.cells[0].min);
    EXPECT_TRUE(d10.cells[1].min);  // 356.6 mm²/m
    EXPECT_EQ(num4(d10.cells[1].main.phiMn), "20.83");
    EXPECT_FALSE(d10.cells[2].smax);  // exactly at the limit
    // @350 exceeds the 315 limit, so every column flags it.
    for (const auto& col : t.cols) EXPECT_TRUE(col.cells[3].smax) << col.label;
    // A pair alternates its bars at twice the spacing; its depth is taken from the larger bar.
    const SlabCol& pair = t.cols[1];
    EXPECT_EQ(pair.label, "D10+13");
    EXPECT_NEAR(pair.dM, 200 - 20 - 12.7 / 2, 1e-9);
    EXPECT_NEAR(pair.dW, pair.dM - 12.7, 1e-9);
    EXPECT_NEAR(pair.cells[0].As, (71.33 + 126.7) * 1000 / 200, 1e-9);
}

TEST(RebarSlab, ThinSlabLosesTheWeakAxisAndUnknownBarsAreDropped) {
    SlabInput in = slab200();
    in.t = 30;
    in.cc = 20;
    // An unknown name is removed from its combination, and a combination left with no bars
    // disappears. So {"D99"} yields nothing and {"D99","D10"} becomes a D10 column.
    in.combos = {{"D13"}, {"D99"}, {"D99", "D10"}};
    const SlabTable t = slabTable(in);
    ASSERT_EQ(t.cols.size(), 2u);
    EXPECT_EQ(t.cols[1].label, "D10");
    // dW = 30 − 20 − 12.7/2 − 12.7 = −9.05, so a D13 main layer leaves no room for the crossing
    // layer. Weak flexure and weak φVc are therefore absent.
    EXPECT_LE(t.cols[0].dW, 0);
    EXPECT_FALSE(t.cols[0].cells[0].weak);
    EXPECT_FALSE(t.cols[0].phiVcW);
    EXPECT_NEAR(t.sMax, 90, 1e-9);  // 3t governs
}

TEST(RebarSlab, AdjacentCombinations) {
    const auto c = adjacentCombos({"D10", "D13", "D16"});
    ASSERT_EQ(c.size(), 5u);
    std::vector<std::string> labels;
    for (const auto& x : c) labels.push_back(comboLabel(x));
    EXPECT_EQ(labels, (std::vector<std::string>{"D10", "D10+13", "D13", "D13+16", "D16"}));
}

TEST(RebarBeam, Layers) {
    struct Case {
        int n, nL;
        const char* text;
    } cases[] = {{5, 4, "3+2"}, {3, 2, "2+1"}, {9, 4, "4+3+2"}, {8, 4, "4+4"}, {4, 4, "4"}, {7, 3, "3+2+2"}, {2, 4, "2"}};
    for (const auto& c : cases) EXPECT_EQ(layersText(beamLayers(c.n, c.nL)), c.text) << c.n << "/" << c.nL;
}

TEST(RebarBeam, Table400x600WithD25) {
    const BeamTable t = beamTable(beam400x600("D25"));
    ASSERT_TRUE(t.err.empty());
    // 80/3 equals 4/3 of the 20 mm aggregate size and exceeds the 25.4 mm bar diameter.
    EXPECT_NEAR(t.sc, 80.0 / 3, 1e-9);
    EXPECT_EQ(t.nL, 4);
    // d1 = h − cc − D10 stirrup (9.53) − half a D25 bar (12.7) = 537.77, the same d the two-bar
    // row shows.
    EXPECT_NEAR(t.d1, 600 - 40 - 9.53 - 12.7, 1e-9);
    EXPECT_EQ(std::floor(t.sMaxCr), 269);
    ASSERT_FALSE(t.rows.empty());
    const BeamRow& two = t.rows[0];
    EXPECT_EQ(two.n, 2);
    EXPECT_NEAR(two.d, 537.77, 1e-9);
    EXPECT_EQ(num4(two.d), "538");
    EXPECT_EQ(num4(two.As), "1,013");
    EXPECT_EQ(num4(t.asMinOf(two.d)), "753");
    EXPECT_FALSE(two.min);
    ASSERT_TRUE(two.s);
    // A centre spacing of 276 exceeds the floored crack limit of 269, hence sGt.
    EXPECT_EQ(num4(*two.s), "276");
    EXPECT_TRUE(two.sGt);
    EXPECT_EQ(layersText(t.rows[3].layers), "3+2");  // 5 bars
    // Rows start at n = 2, so index 6 holds eight bars (4+4) and index 5 holds seven. εt crossing
    // 0.004 between those two rows is what makes 8 the first lt row.
    int firstLt = 0;
    for (const auto& r : t.rows)
        if (r.lt && !firstLt) firstLt = r.n;
    EXPECT_EQ(firstLt, 8);
    EXPECT_EQ(layersText(t.rows[6].layers), "4+4");
    EXPECT_LT(t.rows[6].et, 0.004);
    EXPECT_GE(t.rows[5].et, 0.004);
    EXPECT_EQ(t.rows.back().n, 9);  // two rows past the limit, then the table ends
    EXPECT_EQ(layersText(t.rows.back().layers), "4+3+2");
    // The weighted depth of two full layers.
    ASSERT_EQ(t.dLayers.size(), 3u);
    // Two full layers of equal bars put the centroid halfway between them, half a pitch above d1.
    EXPECT_NEAR(t.dLayers[1].d, t.d1 - t.pitch / 2, 1e-9);
}

TEST(RebarBeam, SpliceFactorDecidesBarsPerLayer) {
    BeamInput in = beam400x600("D25");
    in.splice = Splice::None;
    EXPECT_EQ(beamTable(in).nL, 6);  // 6·25.4 + 5·26.67 = 285.7 ≤ 300.94
    in.splice = Splice::Full;
    EXPECT_EQ(beamTable(in).nL, 3);
    // At b = 150 fewer than two bars fit in a layer, so the table carries NARROW with no rows and
    // no depths.
    in.b = 150;
    const BeamTable narrow = beamTable(in);
    EXPECT_EQ(narrow.err, NARROW);
    EXPECT_TRUE(narrow.rows.empty());
    EXPECT_TRUE(narrow.dLayers.empty());
}

TEST(RebarShear, StirrupTable) {
    ShearInput in;
    in.b = 400;
    in.fck = 24;
    in.fys = 600;  // used as 500
    in.stir = "D10";
    in.legs = 2;
    in.dList = {500};
    in.spacings = {40, 100, 300};
    ShearTable t = shearTable(in);
    EXPECT_EQ(t.fyt, 500);
    in.fys = 400;
    t = shearTable(in);
    ASSERT_EQ(t.list.size(), 1u);
    const ShearDepth& e = t.list[0];
    const double rf = std::sqrt(24.0), Vc = rf / 6 * 400 * 500, Av = 2 * 71.33;
    EXPECT_NEAR(e.phiVc, 0.75 * Vc / 1000, 1e-9);
    // Vs is capped at 2/3·√fck·b·d, which is four times Vc = √fck/6·b·d.
    EXPECT_NEAR(e.phiVmax, 0.75 * (Vc + 2.0 / 3 * rf * 400 * 500) / 1000, 1e-9);
    // @40 is capped by Vs,max and, being above √fck/3·b·d, limits the spacing to d/4.
    EXPECT_TRUE(e.rows[0].capped);
    EXPECT_EQ(e.rows[0].sMax, 125);
    EXPECT_NEAR(e.rows[0].phiVn, e.phiVmax, 1e-9);
    // Vs = Av·fyt·d/s = 142.66·400·500/100 N at @100, and sMax 250 is d/2 for d = 500.
    EXPECT_NEAR(e.rows[1].phiVn, 0.75 * (Vc + Av * 400 * 500 / 100) / 1000, 1e-9);
    EXPECT_EQ(e.rows[1].sMax, 250);
    EXPECT_FALSE(e.rows[1].sGt);
    EXPECT_TRUE(e.rows[2].sGt);
    EXPECT_FALSE(e.rows[2].avMin);  // 142.7 against 0.35·400·300/400 = 105
    in.b = 1000;
    EXPECT_TRUE(shearTable(in).list[0].rows[2].avMin);  // 262.5 mm² needed
}

TEST(RebarFormat, FourSignificantFigures) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {{1072.4, "1,072"}, {137.2, "137"}, {40.8, "40.80"}, {9.36, "9.360"}, {NAN, "-"}, {INFINITY, "-"}, {-12.345, "-12.35"}};
    // The cases cover thousands grouping, dropped decimals at three integer digits, kept trailing
    // zeros, non-finite input, and a negative value rounded to four figures.
    for (const auto& c : cases) EXPECT_EQ(num4(c.v), c.text) << c.v;
}
