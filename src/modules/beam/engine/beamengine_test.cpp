#include "modules/beam/engine/beamengine.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kesto::beam;

namespace {

constexpr double kD10 = 9.53;
constexpr double kD22 = 22.2;

Options baseOpt() {
    Options o;
    o.fck = 24;
    o.fy = 400;
    o.cover = 40;
    return o;
}

Beam beam300x600(Zone I, Zone M, Zone J) {
    Beam b;
    b.b = 300;
    b.h = 600;
    b.L = 6000;
    b.zones = {I, M, J};
    return b;
}

std::vector<std::string> only(const char* s) { return {s}; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Detailing

// Guards the clear-gap rule (25 mm or db) and the stirrup width inside the cover.
TEST(BeamDetailing, BarsPerLayer) {
    struct Case {
        double b, cover, tie, bar;
        int n;
    };
    const Case cases[] = {
        {400, 40, kD10, kD22, 6},
        {250, 40, kD10, kD22, 3},
        {350, 40, kD10, 28.6, 4},   // gap = db for bars over 25 mm (25 mm would give 5)
        {300, 40, kD10, 15.9, 5},
        {100, 40, kD10, kD22, 0},   // nothing fits inside the stirrups
        {60, 40, kD10, kD22, 0},    // negative clear width must not go negative
    };
    for (const auto& c : cases) EXPECT_EQ(BeamEngine::maxPerLayer(c.b, c.cover, c.tie, c.bar), c.n) << c.b;
}

// Guards the second-layer centre (clear gap max(25, db) below the first) and the bar weighting.
TEST(BeamDetailing, EffectiveDepth) {
    EXPECT_NEAR(BeamEngine::dEff(600, 40, kD10, kD22, 3, 0), 539.37, 1e-9);
    EXPECT_NEAR(BeamEngine::dEff(600, 40, kD10, kD22, 3, 2), 520.49, 1e-9);
    // D32: the gap between layers is the bar diameter, not 25 mm.
    EXPECT_NEAR(BeamEngine::dEff(600, 40, kD10, 31.8, 2, 2), (534.57 * 2 + (534.57 - 63.6) * 2) / 4, 1e-9);
}

// Guards the layering rules and the refusal of bars that do not fit.
TEST(BeamDetailing, PickBarsLayersAndLimits) {
    const auto d22 = only("D22");
    // 250 mm wide: 3 bars a layer.
    auto five = BeamEngine::pickBars(4.5 * 387.1, 250, 40, kD10, d22, 2);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->n, 5);
    EXPECT_EQ(five->layers, 2);
    EXPECT_EQ(five->n1, 3);
    EXPECT_EQ(five->n2, 2);
    EXPECT_DOUBLE_EQ(five->As, 5 * 387.1);
    EXPECT_FALSE(BeamEngine::pickBars(6.5 * 387.1, 250, 40, kD10, d22, 2));  // 7 bars
    EXPECT_FALSE(BeamEngine::pickBars(3.5 * 387.1, 250, 40, kD10, d22, 1));  // 4 bars, one layer
    auto three = BeamEngine::pickBars(2.9 * 387.1, 250, 40, kD10, d22, 1);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->n, 3);
    EXPECT_EQ(three->layers, 1);
    // No demand still gets two bars.
    auto none = BeamEngine::pickBars(0, 250, 40, kD10, d22, 2);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->n, 2);
    // An impossible demand is refused, not turned into a bar count.
    EXPECT_FALSE(BeamEngine::pickBars(INF, 400, 40, kD10, d22, 2));
    EXPECT_FALSE(BeamEngine::pickBars(1e300, 400, 40, kD10, d22, 2));
}

// Guards the choice among sizes: least area, then fewer bars.
TEST(BeamDetailing, PickBarsSmallestArea) {
    // 1000 mm²: 4-D19 1146, 3-D22 1161.3, 2-D25 1013.4.
    auto g = BeamEngine::pickBars(1000, 400, 40, kD10, {"D19", "D22", "D25"}, 2);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->dia, "D25");
    EXPECT_EQ(g->n, 2);
    // D32 does not fit twice in 180 mm: the next size is taken.
    auto h = BeamEngine::pickBars(100, 180, 40, kD10, {"D32", "D16"}, 2);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->dia, "D16");
}

TEST(BeamDetailing, MinimumDepth) {
    struct Case {
        double L;
        const char* cond;
        double fy, h;
    };
    const Case cases[] = {
        {6000, "both", 400, 285.714285714},
        {6000, "both", 500, 326.938775510},  // 6000/21·(0.43 + 500/700)
        {3000, "cant", 400, 375.0},
        {6000, "simple", 400, 375.0},
        {7400, "one", 400, 400.0},
        {6000, "pinned?", 400, 285.714285714},  // unknown condition: both ends continuous
    };
    for (const auto& c : cases) EXPECT_NEAR(BeamEngine::minDepth(c.L, c.cond, c.fy), c.h, 1e-6) << c.cond;
}

// ---------------------------------------------------------------------------------------------
// Flexure, by hand: b 300, d 539.37, fck 24, fy 400, f = 0.85·24 = 20.4 MPa.

// Guards the rectangular block, the tension-controlled φ and the lever arm.
TEST(BeamFlexure, DesignStrengthByHand) {
    struct Case {
        const char* what;
        double As, Asc, phiMn, phi;
    };
    const Case cases[] = {
        // 4-D22: a = 1548.4·400/(20.4·300) = 101.20, εt = 0.01077 → φ 0.85.
        {"4-D22", 4 * 387.1, 0, 257315210.94, 0.85},
        // 8-D25: a = 264.94, c = 331.18, εt = 0.002075 → φ = 0.65 + 0.2·(0.000075/0.003).
        {"8-D25 transition", 8 * 506.7, 0, 432124495.62, 0.6549692954},
        // 8-D25 with 2-D25 at d' 62.23: compression steel yields, a = 198.71, εt = 0.003866.
        {"8-D25 + 2-D25", 8 * 506.7, 2 * 506.7, 564160244.65, 0.7744035050},
    };
    for (const auto& c : cases) {
        auto cap = BeamEngine::capacity(c.As, c.Asc, 300, 539.37, 62.23, 24, 400, 0.85);
        EXPECT_NEAR(cap.phiMn, c.phiMn, 0.05) << c.what;
        EXPECT_NEAR(cap.phi, c.phi, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(BeamEngine::phiMn(c.As, c.Asc, 300, 539.37, 62.23, 24, 400, 0.85), cap.phiMn);
    }
    // Below yield strain the factor is 0.65 flat.
    auto over = BeamEngine::capacity(20 * 506.7, 0, 300, 539.37, 62.23, 24, 400, 0.85);
    EXPECT_LT(over.et, 0.002);
    EXPECT_DOUBLE_EQ(over.phi, 0.65);
    // No tension steel, compression steel alone: no strength and no NaN.
    auto empty = BeamEngine::capacity(0, 1000, 300, 539.37, 62.23, 24, 400, 0.85);
    EXPECT_EQ(empty.phiMn, 0.0);
    EXPECT_FALSE(std::isnan(empty.fsc));
}

// Guards the singly reinforced solution: the steel found develops exactly Mu.
TEST(BeamFlexure, SinglyReinforcedMatchesDemand) {
    auto fl = BeamEngine::flexure(200e6, 300, 539.37, 62.23, 24, 400, 0.85);
    EXPECT_FALSE(fl.doubly);
    EXPECT_TRUE(fl.ok);
    EXPECT_NEAR(fl.a, 76.74002432, 1e-6);
    EXPECT_NEAR(fl.As, 1174.12237204, 1e-6);
    EXPECT_NEAR(BeamEngine::phiMn(fl.As, 0, 300, 539.37, 62.23, 24, 400, 0.85), 200e6, 1.0);
    EXPECT_EQ(BeamEngine::flexure(0, 300, 539.37, 62.23, 24, 400, 0.85).As, 0.0);
    EXPECT_EQ(BeamEngine::flexure(-5e6, 300, 539.37, 62.23, 24, 400, 0.85).As, 0.0);
}

// Guards the doubly reinforced branch: block held at the tension-controlled limit, and compression
// steel plus tension steel that carry the moment at φ of a tension-controlled section.
TEST(BeamFlexure, DoublyReinforced) {
    const double d = 539.37, dp = 62.23;
    auto fl = BeamEngine::flexure(600e6, 300, d, dp, 24, 400, 0.85);
    ASSERT_TRUE(fl.doubly);
    EXPECT_TRUE(fl.ok);
    const double cMax = d * 0.0033 / (0.0033 + 0.005);
    EXPECT_NEAR(fl.c, cMax, 1e-9);
    EXPECT_NEAR(fl.a, 0.8 * cMax, 1e-9);
    EXPECT_DOUBLE_EQ(fl.et, 0.005);
    // cMax 214.4 > d' so the compression steel yields: As2 = As'.
    const double As1 = 20.4 * 0.8 * cMax * 300 / 400;
    EXPECT_NEAR(fl.As - As1, fl.Asc, 1e-6);
    auto cap = BeamEngine::capacity(fl.As, fl.Asc, 300, d, dp, 24, 400, 0.85);
    EXPECT_NEAR(cap.phiMn, 600e6, 1e3);
    EXPECT_NEAR(cap.phi, 0.85, 1e-9);
    // Compression steel below the neutral axis cannot work: the face fails.
    auto bad = BeamEngine::flexure(600e6, 300, 200, 120, 24, 400, 0.85);
    EXPECT_TRUE(bad.doubly);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(std::isinf(bad.Asc));
}

TEST(BeamFlexure, MinimumArea) {
    // fck 24: 1.4/fy governs; fck 36: 0.25·6/400 = 0.00375 governs.
    EXPECT_NEAR(BeamEngine::AsMin(300, 539.37, 24, 400), 0.0035 * 300 * 539.37, 1e-9);
    EXPECT_NEAR(BeamEngine::AsMin(300, 539.37, 36, 400), 0.00375 * 300 * 539.37, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Shear, by hand: b 300, d 539.37, fck 24, fyt 400, φ 0.75, 2-D10 (Av 142.66),
// Vc = √24/6·300·539.37 = 132118.13 N.

TEST(BeamShear, ModesAndSpacingByHand) {
    struct Case {
        double Vu;
        const char* mode;
        double s;  // 0: no spacing
        double phiVn;  // 0: none
        bool ok;
    };
    const Case cases[] = {
        {40e3, "none", 0, 0, true},               // ≤ 0.5·φVc = 49544
        {80e3, "min", 250, 0.75 * (132118.13 + 142.66 * 400 * 539.37 / 250), true},  // sMax 269
        {250e3, "stirrup", 150, 252981.64, true},  // sReq 152.96
        {450e3, "stirrup", 0, 99088.60, false},    // needs s 65.8 < 75
        {800e3, "section", 0, 0, false},           // VsReq 934549 > VsMax 528472
    };
    for (const auto& c : cases) {
        auto st = BeamEngine::shear(c.Vu, 300, 539.37, 24, 400, 0.75, "D10", 2, 1.0);
        EXPECT_EQ(st.mode, c.mode) << c.Vu;
        EXPECT_EQ(st.ok, c.ok) << c.Vu;
        if (c.s > 0) {
            ASSERT_TRUE(st.s) << c.Vu;
            EXPECT_EQ(*st.s, c.s) << c.Vu;
        } else {
            EXPECT_FALSE(st.s) << c.Vu;
        }
        if (c.phiVn > 0) {
            ASSERT_TRUE(st.phiVn) << c.Vu;
            EXPECT_NEAR(*st.phiVn, c.phiVn, 0.05) << c.Vu;
        } else {
            EXPECT_FALSE(st.phiVn) << c.Vu;
        }
        EXPECT_NEAR(st.Vc, 132118.13, 0.01);
    }
}

// Guards the tighter maximum spacing when Vs exceeds (1/3)·√fck·b·d, and the 0.35 floor of the
// minimum shear reinforcement below fck 31.36.
TEST(BeamShear, SpacingLimits) {
    // VsReq = 480e3/0.75 − Vc = 507882 > 264236 → sMax = min(⌊539.37/4⌋, 300) = 134. With 4 legs
    // sReq = 285.32·400·539.37/507882 = 121.2 → 100.
    auto heavy = BeamEngine::shear(480e3, 300, 539.37, 24, 400, 0.75, "D10", 4, 1.0);
    EXPECT_EQ(heavy.sMax, 134);
    ASSERT_TRUE(heavy.s);
    EXPECT_EQ(*heavy.s, 100);
    // fck 24: 0.0625·√24 = 0.306 < 0.35; a wide beam lets the minimum steel govern:
    // sMin = 142.66·400/(0.35·800) = 203.8 → 200.
    auto wide = BeamEngine::shear(200e3, 800, 539.37, 24, 400, 0.75, "D10", 2, 1.0);
    ASSERT_TRUE(wide.sMin);
    EXPECT_NEAR(*wide.sMin, 142.66 * 400 / (0.35 * 800), 1e-9);
    EXPECT_EQ(wide.mode, "min");
    EXPECT_EQ(*wide.s, 200);
    // fck 40: 0.0625·√40 = 0.395 governs.
    auto strong = BeamEngine::shear(300e3, 800, 539.37, 40, 400, 0.75, "D10", 2, 1.0);
    ASSERT_TRUE(strong.sMin);
    EXPECT_NEAR(*strong.sMin, 142.66 * 400 / (0.0625 * std::sqrt(40.0) * 800), 1e-9);
    // Lightweight concrete lowers Vc only.
    auto light = BeamEngine::shear(40e3, 300, 539.37, 24, 400, 0.75, "D10", 2, 0.75);
    EXPECT_NEAR(light.Vc, 0.75 * 132118.13, 0.01);
    EXPECT_NEAR(light.VsMax, 2.0 / 3.0 * std::sqrt(24.0) * 300 * 539.37, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Design

// Guards the zero-moment faces (two bars each), the no-stirrup schedule spacing, and that a one
// size design reports capacities from its own bars.
TEST(BeamDesign, ZeroMomentsStillGetTwoBarsAndScheduleSpacing) {
    Options o = baseOpt();
    o.diaMin = o.diaMax = "D22";
    // A small shear that needs no stirrups adds nothing to the zone ratio.
    auto r = BeamEngine::design(beam300x600({0, 0, 30e3}, {0, 0, -30e3}, {}), o);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_TRUE(r.ok);
    for (const auto& z : r.zones) {
        ASSERT_TRUE(z.top.bars && z.bot.bars);
        EXPECT_EQ(z.top.bars->n, 2);
        EXPECT_EQ(z.bot.bars->n, 2);
        EXPECT_EQ(z.ratio, 0.0);
        EXPECT_EQ(z.stirrup.mode, "none");
        EXPECT_NEAR(z.d, 539.37, 1e-9);
    }
    // d 539.37: sMax 269, so the schedule shows 250.
    EXPECT_EQ(r.sEnd, 250);
    EXPECT_EQ(r.sMid, 250);
    EXPECT_NEAR(r.totalAs, 12 * 387.1, 1e-9);
}

// The section checkers compare through the command line: 300×600, fck 24, fy 400, D22 only.
TEST(BeamDesign, SectionByHand) {
    Options o = baseOpt();
    o.diaMin = o.diaMax = "D22";
    auto r = BeamEngine::design(beam300x600({0, 150e6, 250e3}, {200e6, 0, 80e3}, {0, 150e6, 250e3}), o);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_TRUE(r.ok);
    const auto& mid = r.zones[1].bot;
    ASSERT_TRUE(mid.bars);
    EXPECT_EQ(mid.bars->n, 4);  // As 1174.1 → 3.03 bars
    EXPECT_NEAR(mid.phiMn, 257315210.94, 0.05);
    EXPECT_NEAR(mid.ratio, 200e6 / 257315210.94, 1e-9);
    EXPECT_EQ(*r.zones[0].stirrup.s, 150);
    EXPECT_NEAR(*r.zones[0].stirrup.phiVn, 252981.64, 0.05);
    EXPECT_EQ(r.sEnd, 150);
    EXPECT_EQ(r.sMid, 250);
    EXPECT_EQ(r.worst, 0);  // I and J tie at the shear ratio; the first one is reported
}

// Guards the two-layer redesign: the deeper centroid needs more steel and the strength comes from
// the bars actually placed.
TEST(BeamDesign, TwoLayersUseTheirOwnDepth) {
    Options o = baseOpt();
    o.diaMin = o.diaMax = "D22";
    Beam b = beam300x600({}, {300e6, 0, 0}, {});
    b.b = 250;  // three D22 a layer
    auto r = BeamEngine::design(b, o);
    const auto& f = r.zones[1].bot;
    ASSERT_TRUE(f.bars);
    EXPECT_EQ(f.bars->layers, 2);
    const double d = BeamEngine::dEff(600, 40, kD10, kD22, f.bars->n1, f.bars->n2);
    EXPECT_NEAR(f.d, d, 1e-9);
    // Strength by strain compatibility over the two layers: φ from the strain of the lower layer, so
    // at least what all the bars lumped at the centroid give.
    const auto layers = BeamEngine::layersOf(*f.bars, 600, 40, kD10, true);
    EXPECT_NEAR(f.phiMn, BeamEngine::capacity(layers, 250, 24, 400, 0.85).phiMn, 1e-6);
    EXPECT_GE(f.phiMn, BeamEngine::phiMn(f.bars->As, 0, 250, d, 0, 24, 400, 0.85));
    EXPECT_LE(300e6, 1.0001 * f.phiMn);
    EXPECT_LT(r.zones[1].d, 539.37);
}

// Guards the compression-steel hand-off: a doubly reinforced face makes the opposite face carry
// As′ and counts it in its strength.
TEST(BeamDesign, DoublyReinforcedFaceEnlargesTheOpposite) {
    Options o = baseOpt();
    o.diaMin = o.diaMax = "D25";
    o.maxLayers = 2;
    Beam b = beam300x600({}, {}, {});
    b.b = 400;
    b.zones[1] = {0, 700e6, 0};  // top of the middle zone far beyond the tension-controlled limit
    auto r = BeamEngine::design(b, o);
    const auto& z = r.zones[1];
    ASSERT_TRUE(z.top.fl.doubly);
    ASSERT_TRUE(z.bot.bars && z.top.bars);
    EXPECT_GE(z.bot.bars->As, z.top.fl.Asc);
    EXPECT_TRUE(z.bot.forAsc);
    // Both faces' bars in their own layers.
    auto layers = BeamEngine::layersOf(*z.top.bars, 600, 40, kD10, true);
    for (const auto& l : BeamEngine::layersOf(*z.bot.bars, 600, 40, kD10, false)) layers.push_back(l);
    const double withComp = BeamEngine::capacity(layers, 400, 24, 400, 0.85).phiMn;
    EXPECT_NEAR(z.top.phiMn, withComp, 1e-6);
    EXPECT_TRUE(z.top.ok);
    EXPECT_GT(z.top.phiMn, BeamEngine::phiMn(z.top.bars->As, 0, 400, z.top.d, 0, 24, 400, 0.85));
}

// Guards the choice among sizes: least total steel among passing sizes, a failing size never
// beats a passing one, and ties keep the smaller size.
TEST(BeamDesign, SizeChoice) {
    Options o = baseOpt();
    o.diaMin = "D16";
    o.diaMax = "D32";
    auto r = BeamEngine::design(beam300x600({0, 150e6, 250e3}, {200e6, 0, 80e3}, {0, 150e6, 250e3}), o);
    ASSERT_TRUE(r.ok);
    double best = INF;
    std::string bestDia;
    for (auto s : MAIN) {
        auto one = BeamEngine::design1(beam300x600({0, 150e6, 250e3}, {200e6, 0, 80e3}, {0, 150e6, 250e3}), o,
                                       {std::string(s)});
        if (one.ok && one.totalAs < best) {
            best = one.totalAs;
            bestDia = std::string(s);
        }
    }
    EXPECT_EQ(r.dia, bestDia);
    EXPECT_DOUBLE_EQ(r.totalAs, best);
    // Zero moments: every size gives 2 bars on six faces, the smallest is kept.
    auto z = BeamEngine::design(beam300x600({}, {}, {}), o);
    EXPECT_EQ(z.dia, "D16");
}

// Guards the failure reports: no size fits, a section too small for shear, stirrups below 75 mm.
TEST(BeamDesign, FailuresAreReportedNotHidden) {
    Options o = baseOpt();
    // 200 mm wide fits two D25 a layer at most; 900 kN·m cannot be carried.
    Beam b = beam300x600({}, {900e6, 0, 0}, {});
    b.b = 200;
    auto r = BeamEngine::design(b, o);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.worst, 1);
    EXPECT_FALSE(r.zones[1].bot.ok);
    EXPECT_GE(r.totalAs, 1e9);  // a face without bars counts as 10⁹ mm²
    EXPECT_TRUE(std::isinf(r.zones[1].ratio));
    EXPECT_TRUE(r.toJson()["zones"]["M"]["ratio"].is_null());

    auto sec = BeamEngine::design(beam300x600({0, 0, 1200e3}, {}, {}), o);
    EXPECT_EQ(sec.zones[0].stirrup.mode, "section");
    EXPECT_EQ(sec.zones[0].ratio, 2.0);
    EXPECT_FALSE(sec.ok);
    // No spacing: the schedule falls back to the largest ladder value within sMax (⌊540.92/4⌋).
    EXPECT_EQ(sec.sEnd, 125);

    auto tight = BeamEngine::design(beam300x600({0, 0, 450e3}, {}, {}), o);
    EXPECT_EQ(tight.zones[0].stirrup.mode, "stirrup");
    EXPECT_FALSE(tight.zones[0].stirrup.s);
    EXPECT_FALSE(tight.zones[0].ok);
    EXPECT_GT(tight.zones[0].ratio, 1.0);
}

// Guards input handling: every bad value is named, nothing is designed, nothing throws.
TEST(BeamDesign, BadInputIsNamed) {
    struct Case {
        const char* key;
        void (*spoil)(Beam&, Options&);
    };
    const Case cases[] = {
        {"b", [](Beam& b, Options&) { b.b = -300; }},
        {"h", [](Beam& b, Options&) { b.h = NAN; }},
        {"h", [](Beam& b, Options&) { b.h = 100; }},  // bars top and bottom overlap
        {"b", [](Beam& b, Options&) { b.b = 1e300; }},
        {"fck", [](Beam&, Options& o) { o.fck = 0; }},
        {"fy", [](Beam&, Options& o) { o.fy = INFINITY; }},
        {"cover", [](Beam&, Options& o) { o.cover = -1; }},
        {"tie", [](Beam&, Options& o) { o.tie = "D11"; }},
        {"legs", [](Beam&, Options& o) { o.legs = 0; }},
        {"diaMin", [](Beam&, Options& o) { o.diaMin = "D10"; }},
        {"diaMax", [](Beam&, Options& o) {
             o.diaMin = "D29";
             o.diaMax = "D19";
         }},
        {"phi.F", [](Beam&, Options& o) { o.phi.F = 0; }},
        {"maxLayers", [](Beam&, Options& o) { o.maxLayers = 3; }},
        {"lambda", [](Beam&, Options& o) { o.lambda = 1.5; }},
        {"zones.M.Mpos", [](Beam& b, Options&) { b.zones[1].Mpos = NAN; }},
        {"zones.J.V", [](Beam& b, Options&) { b.zones[2].V = 1e20; }},
    };
    for (const auto& c : cases) {
        Beam b = beam300x600({}, {100e6, 0, 0}, {});
        Options o = baseOpt();
        c.spoil(b, o);
        auto r = BeamEngine::design(b, o);
        EXPECT_EQ(r.status, Status::input) << c.key;
        EXPECT_FALSE(r.ok) << c.key;
        bool named = false;
        for (const auto& w : r.warnings) named = named || w.key == c.key;
        EXPECT_TRUE(named) << c.key;
        EXPECT_EQ(r.toJson()["status"], "input") << c.key;
    }
}

// Guards signed moments from a user: the sign does not drop the demand.
TEST(BeamDesign, NegativeMomentsAreMagnitudes) {
    Options o = baseOpt();
    o.diaMin = o.diaMax = "D22";
    auto pos = BeamEngine::design(beam300x600({}, {0, 200e6, 0}, {}), o);
    auto neg = BeamEngine::design(beam300x600({}, {0, -200e6, 0}, {}), o);
    EXPECT_EQ(neg.zones[1].top.bars->n, pos.zones[1].top.bars->n);
    EXPECT_DOUBLE_EQ(neg.zones[1].top.ratio, pos.zones[1].top.ratio);
    EXPECT_FALSE(neg.notes.empty());
}

// ---------------------------------------------------------------------------------------------
// Verification

// Guards that a designed arrangement verifies with the same strengths, and that removing steel or
// widening stirrups is caught.
TEST(BeamVerify, DesignedArrangementAndShortfalls) {
    Options o = baseOpt();
    o.diaMin = o.diaMax = "D22";
    Beam b = beam300x600({0, 150e6, 250e3}, {200e6, 0, 80e3}, {0, 150e6, 250e3});
    auto d = BeamEngine::design(b, o);
    Fixed fix;
    fix.dia = "D22";
    fix.sEnd = d.sEnd;
    fix.sMid = d.sMid;
    for (int i = 0; i < 3; ++i) {
        fix.zones[i].top = FixedFace{d.zones[i].top.bars->n, {}, {}};
        fix.zones[i].bot = FixedFace{d.zones[i].bot.bars->n, {}, {}};
    }
    auto v = BeamEngine::verify(b, fix, o);
    ASSERT_EQ(v.status, Status::ok);
    EXPECT_TRUE(v.ok);
    EXPECT_TRUE(v.fixed);
    EXPECT_NEAR(v.zones[1].bot.phiMn, 257315210.94, 0.05);
    EXPECT_NEAR(*v.zones[0].stirrup.phiVn, 252981.64, 0.05);
    EXPECT_DOUBLE_EQ(v.totalAs, d.totalAs);

    Fixed less = fix;
    less.zones[1].bot = FixedFace{3, {}, {}};  // 1161 mm² < As 1174 required
    auto vl = BeamEngine::verify(b, less, o);
    EXPECT_FALSE(vl.zones[1].bot.ok);
    EXPECT_FALSE(vl.ok);
    EXPECT_EQ(vl.worst, 1);

    Fixed wide = fix;
    wide.sEnd = 300;  // beyond sMax 269
    auto vw = BeamEngine::verify(b, wide, o);
    EXPECT_FALSE(vw.zones[0].stirrup.ok);

    Fixed bare = fix;
    bare.zones[1].bot.reset();  // positive moment on a face without bars
    bare.zones[1].top.reset();  // no moment: fine without bars
    auto vb = BeamEngine::verify(b, bare, o);
    EXPECT_FALSE(vb.zones[1].bot.ok);
    EXPECT_TRUE(std::isinf(vb.zones[1].bot.ratio));
    EXPECT_TRUE(vb.zones[1].top.ok);
    EXPECT_NEAR(vb.zones[1].d, 539.37, 1e-9);  // the bare face still counts as one layer
    EXPECT_NEAR(vb.totalAs, d.totalAs - 4 * 387.1 - 2 * 387.1, 1e-9);
}

// Guards the default layering of a fixed face and the refusal of bars that cannot be placed.
TEST(BeamVerify, LayeringOfFixedFaces) {
    Options o = baseOpt();
    Beam b = beam300x600({}, {380e6, 0, 100e3}, {});
    b.b = 250;
    Fixed fix;
    fix.dia = "D22";
    fix.sEnd = 250;
    fix.sMid = 250;
    fix.zones[1].bot = FixedFace{5, {}, {}};  // 3 + 2 by default
    auto v = BeamEngine::verify(b, fix, o);
    ASSERT_EQ(v.status, Status::ok);
    ASSERT_TRUE(v.zones[1].bot.bars);
    EXPECT_EQ(v.zones[1].bot.bars->n1, 3);
    EXPECT_EQ(v.zones[1].bot.bars->n2, 2);
    EXPECT_NEAR(v.zones[1].bot.d, 520.49, 1e-9);

    fix.zones[1].bot = FixedFace{8, {}, {}};  // 3 + 5: the second layer cannot hold five
    auto crowded = BeamEngine::verify(b, fix, o);
    EXPECT_FALSE(crowded.zones[1].bot.fits);
    EXPECT_FALSE(crowded.zones[1].bot.ok);

    fix.zones[1].bot = FixedFace{5, 4, 2};  // counts that do not add up
    EXPECT_EQ(BeamEngine::verify(b, fix, o).status, Status::input);
}

// Guards the least net tensile strain. 300×400, fck 24, fy 400, cover 40, D10 stirrups; 6-D32 at
// the bottom in 3 + 3 (y 334.57 and 270.97), 2-D32 at the top (y 65.43), Mu 250 kN·m. Taking the
// bottom bars as yielding at their centroid gave φMn 262.3 kN·m and a pass. By strain compatibility
// (bisection on c by hand): c = 193.49, the second layer works at 264.3 MPa only, εt = 0.002406 at
// the lowest layer, φ = 0.6771, φMn = 253.62 kN·m; below εt,min 0.004 the beam is refused.
TEST(BeamVerify, OverReinforcedFaceFailsOnStrain) {
    Options o = baseOpt();
    Beam b;
    b.b = 300;
    b.h = 400;
    b.L = 6000;
    b.zones[1] = {250e6, 0, 0};
    Fixed fix;
    fix.dia = "D32";
    fix.sEnd = fix.sMid = 150;
    fix.zones[1].bot = FixedFace{6, 3, 3};
    fix.zones[1].top = FixedFace{2, {}, {}};
    const auto v = BeamEngine::verify(b, fix, o);
    ASSERT_EQ(v.status, Status::ok);
    const Face& f = v.zones[1].bot;
    EXPECT_NEAR(f.et, 0.002406064, 1e-8);
    EXPECT_DOUBLE_EQ(f.etMin, 0.004);
    EXPECT_NEAR(f.phiMn, 253.62033e6, 1e3);
    EXPECT_FALSE(f.ok);
    EXPECT_FALSE(v.ok);
    EXPECT_NE(f.reason.find("εt"), std::string::npos) << f.reason;
    EXPECT_EQ(f.toJson()["reason"], f.reason);

    // Stronger steel raises the limit to 2·εy.
    EXPECT_DOUBLE_EQ(kesto::concrete::epsTMin(500), 0.005);
}

// Guards the layered strength: bars that yield give the centroid result, the φ comes from the
// deepest layer, and a layer that does not yield is not counted at fy.
TEST(BeamFlexure, LayersByStrainCompatibility) {
    // 6-D22 in 3 + 3 on 300×600: both layers yield, so the centroid formula holds exactly.
    const double As = 3 * 387.1, y1 = 539.37, y2 = y1 - 25 - 22.2;
    const auto layered = BeamEngine::capacity({{As, y1}, {As, y2}}, 300, 24, 400, 0.85);
    const auto lumped = BeamEngine::capacity(2 * As, 0, 300, (y1 + y2) / 2, 0, 24, 400, 0.85);
    EXPECT_NEAR(layered.phiMn / layered.phi, lumped.phiMn / lumped.phi, 1.0);
    EXPECT_GT(layered.et, lumped.et);
    // Equilibrium at the solution: block force equals the steel force.
    const double T = 2 * As * 400;
    EXPECT_NEAR(0.85 * 24 * layered.a * 300, T, 1e-3);
}

// Guards the design against over-reinforced faces: every face a design passes has εt ≥ εt,min,
// whatever the rounding to whole bars did; faces that needed more got compression steel.
TEST(BeamDesign, DesignedFacesKeepTheLeastStrain) {
    for (double h : {400.0, 500.0, 600.0})
        for (double M = 50e6; M <= 900e6; M += 50e6) {
            Options o = baseOpt();
            o.diaMin = "D19";
            o.diaMax = "D32";
            Beam b = beam300x600({0, M, 0}, {M * 0.8, 0, 0}, {0, M, 0});
            b.h = h;
            const auto r = BeamEngine::design(b, o);
            ASSERT_EQ(r.status, Status::ok);
            for (const auto& z : r.zones)
                for (const Face* f : {&z.top, &z.bot}) {
                    if (!f->ok || !(f->Mu > 0)) continue;
                    EXPECT_GE(f->et, 0.004) << "h " << h << " M " << M << " " << r.dia;
                    EXPECT_LE(f->Mu, 1.0001 * f->phiMn);
                }
            // A passing design passes its own verification.
            if (!r.ok) continue;
            Fixed fix;
            fix.dia = r.dia;
            fix.sEnd = r.sEnd;
            fix.sMid = r.sMid;
            for (size_t i = 0; i < 3; ++i) {
                const auto& z = r.zones[i];
                fix.zones[i].top = FixedFace{z.top.bars->n, z.top.bars->n1, z.top.bars->n2};
                fix.zones[i].bot = FixedFace{z.bot.bars->n, z.bot.bars->n1, z.bot.bars->n2};
            }
            const auto v = BeamEngine::verify(b, fix, o);
            for (const auto& z : v.zones)
                for (const Face* f : {&z.top, &z.bot})
                    EXPECT_TRUE(f->Mu <= 0 || f->et >= 0.004) << "h " << h << " M " << M;
        }
}

// Guards an arrangement that does not fit: no strength at all, never a negative one.
TEST(BeamVerify, BarsThatDoNotFitHaveNoStrength) {
    Options o = baseOpt();
    Beam b = beam300x600({}, {300e6, 0, 0}, {});
    Fixed fix;
    fix.dia = "D22";
    fix.zones[1].bot = FixedFace{100, {}, {}};
    const auto v = BeamEngine::verify(b, fix, o);
    ASSERT_EQ(v.status, Status::ok);
    const Face& f = v.zones[1].bot;
    EXPECT_FALSE(f.fits);
    EXPECT_EQ(f.phiMn, 0.0);
    EXPECT_TRUE(std::isinf(f.ratio));
    EXPECT_FALSE(f.ok);
    EXPECT_FALSE(f.reason.empty());
    EXPECT_EQ(f.toJson()["phiMn"], 0.0);
}

// ---------------------------------------------------------------------------------------------
// Deflection

TEST(BeamDeflection, SectionProperties) {
    // Singly reinforced 300×600 with 4-D22 at d 539.37, n = 200000/Ec(24):
    // (b/2)c² + n·As·c − n·As·d = 0.
    const double n = ES / BeamEngine::Ecm(24);
    const double As = 4 * 387.1, d = 539.37;
    const double c = (-n * As + std::sqrt(n * As * n * As + 2 * 300 * n * As * d)) / 300;
    const double Icr = 300 * c * c * c / 3 + n * As * (d - c) * (d - c);
    EXPECT_NEAR(BeamEngine::IcrOf(300, d, As, 62.23, 0, n), Icr, 1e-3);
    EXPECT_EQ(BeamEngine::IcrOf(300, d, 0, 62.23, 1000, n), 0.0);
    EXPECT_NEAR(BeamEngine::frOf(24, 1.0), 0.63 * std::sqrt(24.0), 1e-12);

    const double Ig = 300.0 * 600 * 600 * 600 / 12;
    EXPECT_EQ(BeamEngine::IeOf(50e6, 0, Ig, Icr), Ig);
    EXPECT_EQ(BeamEngine::IeOf(50e6, 40e6, Ig, Icr), Ig);  // uncracked
    EXPECT_EQ(BeamEngine::IeOf(50e6, 100e6, Ig, 0), Ig);   // no tension steel
    EXPECT_NEAR(BeamEngine::IeOf(50e6, 100e6, Ig, Icr), 0.125 * Ig + 0.875 * Icr, 1e-3);

    EXPECT_NEAR(BeamEngine::IeAvg("both", 1.0, 2.0, 3.0), 0.7 * 2 + 0.15 * 4, 1e-12);
    EXPECT_NEAR(BeamEngine::IeAvg("one", 1.0, 2.0, 3.0), 0.85 * 2 + 0.15 * 3, 1e-12);
    EXPECT_EQ(BeamEngine::IeAvg("cant", 1.0, 2.0, 3.0), 1.0);
    EXPECT_EQ(BeamEngine::IeAvg("cant", std::nullopt, 2.0, 3.0), 3.0);
    EXPECT_EQ(BeamEngine::IeAvg("cant", std::nullopt, 2.0, std::nullopt), 2.0);
    EXPECT_EQ(BeamEngine::IeAvg("simple", 1.0, 2.0, 3.0), 2.0);
}

namespace {
std::array<ZoneSteel, 3> steel4D22() {
    FaceSteel f{4 * 387.1, 539.37, 62.23};
    return {ZoneSteel{f, f}, ZoneSteel{f, f}, ZoneSteel{f, f}};
}
}  // namespace

// Guards the simple-span formula, the live-load increment, the long-term factor and the limit.
TEST(BeamDeflection, SimpleSpanByHand) {
    Beam b = beam300x600({}, {}, {});
    b.cond = "simple";
    std::array<ZoneService, 3> m{};
    m[1] = {{30e6, 0}, {20e6, 0}};  // below Mcr = 0.63·√24·Ig/300 = 55.6 kN·m: uncracked
    Options o = baseOpt();
    o.susL = 0.5;
    o.xi = "y5";
    o.limit = "floor";
    auto r = BeamEngine::deflect(b, steel4D22(), m, o);
    ASSERT_EQ(r.status, Status::ok);
    const double Ec = 8500 * std::cbrt(28.0), Ig = 300.0 * 600 * 600 * 600 / 12;
    const double k = 5.0 * 6000 * 6000 / (48 * Ec * Ig);
    EXPECT_NEAR(r.deltaD, k * 30e6, 1e-9);
    EXPECT_NEAR(r.deltaDL, k * 50e6, 1e-9);
    EXPECT_NEAR(r.deltaL, k * 20e6, 1e-9);
    EXPECT_NEAR(r.deltaSus, k * 40e6, 1e-9);
    const double rho = 4 * 387.1 / (300 * 539.37);
    EXPECT_NEAR(r.lambdaDelta, 2.0 / (1 + 50 * rho), 1e-12);
    EXPECT_NEAR(r.deltaAfter, r.lambdaDelta * k * 40e6 + k * 20e6, 1e-9);
    EXPECT_EQ(r.allowed, 6000.0 / 360);
    EXPECT_NEAR(r.checked, r.deltaL, 1e-12);  // a "live" limit checks the live-load deflection
    EXPECT_TRUE(r.ok);

    o.limit = "bogus";  // unknown limits are the strictest "after" row
    auto u = BeamEngine::deflect(b, steel4D22(), m, o);
    EXPECT_EQ(u.limit.key, "damage");
    EXPECT_EQ(u.allowed, 6000.0 / 480);
    EXPECT_NEAR(u.checked, u.deltaAfter, 1e-12);

    // Cracked middle: Ie drops below Ig and the deflection grows accordingly.
    m[1] = {{60e6, 0}, {60e6, 0}};
    auto c = BeamEngine::deflect(b, steel4D22(), m, o);
    EXPECT_LT(c.total.Ie[1], Ig);
    EXPECT_NEAR(c.deltaDL, 5.0 * 6000 * 6000 / (48 * Ec * c.total.IeAvg) * 120e6, 1e-9);
}

// Guards the cantilever formula (end hogging moments) and the zero floor of a span whose ends
// carry most of the moment.
TEST(BeamDeflection, CantileverAndEndMoments) {
    Beam b = beam300x600({}, {}, {});
    b.L = 3000;
    b.cond = "cant";
    std::array<ZoneService, 3> m{};
    m[0] = {{0, 40e6}, {0, 10e6}};
    m[1] = {{99e6, 0}, {0, 0}};  // a sagging moment must not enter a cantilever
    Options o = baseOpt();
    auto r = BeamEngine::deflect(b, steel4D22(), m, o);
    const double Ec = 8500 * std::cbrt(28.0), Ig = 300.0 * 600 * 600 * 600 / 12;
    EXPECT_NEAR(r.deltaDL, 50e6 * 3000 * 3000 / (4 * Ec * Ig), 1e-9);

    b.cond = "both";
    b.L = 6000;
    m[0] = {{0, 60e6}, {0, 0}};
    m[2] = {{0, 60e6}, {0, 0}};
    m[1] = {{10e6, 0}, {0, 0}};  // 10 < 0.1·(60 + 60)
    auto z = BeamEngine::deflect(b, steel4D22(), m, o);
    EXPECT_EQ(z.deltaD, 0.0);
    EXPECT_EQ(z.deltaL, 0.0);

    b.L = 0;
    EXPECT_EQ(BeamEngine::deflect(b, steel4D22(), m, o).status, Status::input);
    b.L = 6000;
    o.xi = "y9";
    EXPECT_EQ(BeamEngine::deflect(b, steel4D22(), m, o).status, Status::input);
}
