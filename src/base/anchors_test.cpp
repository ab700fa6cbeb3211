/*
 * Unit tests for the anchor strengths. Most cases start from headedM20, change one property of the
 * anchor, edges or group, and compare the nominal strength with the formula worked out by hand, so
 * a changed factor shows up as a numeric mismatch. The tests cover the tables, the tension modes
 * (breakout, pullout, side blowout, bond), the shear modes (steel, breakout, pryout) and the check
 * and interaction helpers.
 */
#include "base/anchors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kesto::anchors {
namespace {

// M20 of grade 4.6, headed, in fck 24 concrete; the other fields keep their defaults (cracked, λ
// 1, kc 0), so kc resolves to 10 for this cast-in type.
Anchor headedM20(double hef = 200) {
    Anchor a;
    a.bolt = *bolt("M20");
    a.mat = *material("4.6");
    a.type = "headed";
    a.fck = 24;
    a.hef = hef;
    return a;
}

// One anchor at the origin: a zero-size extent with n = 1, so the projected area is the
// single-anchor area.
Extent single() { return extentOf({0}, {0}); }

TEST(AnchorTables, StrengthAndHeadArea) {
    EXPECT_DOUBLE_EQ(futaOf(*material("4.6")), 400);
    EXPECT_DOUBLE_EQ(futaOf(*material("8.8")), 800);
    EXPECT_DOUBLE_EQ(futaOf({"x", 200, 500}), 380);   // 1.9·fya
    EXPECT_DOUBLE_EQ(futaOf({"y", 600, 1000}), 860);  // cap
    // M20 gives s² = 900 and da²/4 = 100, so the nut rule is 0.866·900 − 100π.
    EXPECT_NEAR(abrg(*bolt("M20")), 0.866 * 900 - M_PI * 100, 1e-9);
    EXPECT_NEAR(abrg(*bolt("M20"), 40), M_PI / 4 * (1600 - 400), 1e-9);
    // Three anchors over ±100 are spaced 100 apart, with the middle one at 0.
    EXPECT_EQ(positions(3, 100), (std::vector<double>{-100, 0, 100}));
    EXPECT_EQ(positions(1, 100), (std::vector<double>{0}));
    EXPECT_EQ(bolt("M99"), nullptr);
    EXPECT_TRUE(std::isnan(lambdaOf("heavy")));
    EXPECT_DOUBLE_EQ(lambdaOf("sand"), 0.85);
    // Designated initializers leave every other field at its default; adhesive is post-installed,
    // and undercut with kc 0 falls back to 7.
    EXPECT_FALSE(Anchor{.type = "adhesive"}.cast());
    EXPECT_DOUBLE_EQ(Anchor{.type = "undercut"}.kcUsed(), 7);
}

TEST(AnchorTension, BreakoutFactors) {
    const Anchor a = headedM20();
    // Nb = kc·λ·√fck·hef^1.5 with kc 10, λ 1, fck 24 and hef 200.
    const double Nb = 10 * std::sqrt(24.0) * std::pow(200.0, 1.5);
    const Edges far;
    EXPECT_NEAR(breakout(a, single(), far, 0, 0, 0.7).nominal, Nb, 1e-6);
    EXPECT_NEAR(breakout(a, single(), far, 0, 0, 0.7).cap(), 0.7 * Nb, 1e-6);
    // One edge at 100 mm: area (100 + 300)·600 and ψed 0.8.
    Edges near;
    near.left = 100;
    // The single-anchor area is 600·600 = 360000 (1.5·hef = 300 on each side); the left side is
    // cut to 100, and ψed = 0.7 + 0.3·100/300.
    EXPECT_NEAR(breakout(a, single(), near, 0, 0, 0.7).nominal, 240000.0 / 360000 * 0.8 * Nb, 1e-6);
    // Two anchors 1000 apart are two single cones, not one wide rectangle.
    EXPECT_NEAR(breakout(a, extentOf({-500, 500}, {0}), far, 0, 0, 0.7).nominal, 2 * Nb, 1e-6);
    // Eccentric resultant in both directions.
    EXPECT_NEAR(breakout(a, single(), far, 150, 150, 0.7).nominal, Nb / 1.5 / 1.5, 1e-6);
    // Uncracked post-installed near an edge: kc 7, ψc 1.4, ψcp max(200/500, 300/500).
    Anchor p = a;
    p.type = "undercut";
    p.cracked = false;
    Edges e200;
    e200.bottom = 200;
    // 600 across, and 200 below the anchor plus the full 300 above it.
    const double area = 600.0 * (200 + 300);
    EXPECT_NEAR(breakout(p, single(), e200, 0, 0, 0.7).nominal,
                area / 360000 * (0.7 + 0.3 * 200 / 300) * 1.4 * 0.6 * 7 * std::sqrt(24.0) * std::pow(200.0, 1.5), 1e-6);
}

TEST(AnchorTension, PulloutByTypeAndHookRules) {
    std::vector<std::string> notes;
    const Anchor h = headedM20();
    EXPECT_NEAR(pullout(h, HookRule::clamp, 0.7, notes).nominal, 8 * abrg(h.bolt) * 24, 1e-6);
    Anchor u = h;
    u.cracked = false;
    EXPECT_NEAR(pullout(u, HookRule::clamp, 0.7, notes).nominal, 1.4 * 8 * abrg(h.bolt) * 24, 1e-6);
    // Headed anchors never add a note.
    EXPECT_TRUE(notes.empty());

    Anchor j = h;
    j.type = "J";
    struct Case {
        double eh;
        HookRule rule;
        double used;
        bool note;
    };
    // With da 20, 3da = 60 and 4.5da = 90: clamp turns 0 into 60 and 120 into 90, and keeps 50 but
    // notes it; asTyped keeps 120 and notes it.
    for (const Case c : {Case{0, HookRule::clamp, 60, true}, Case{120, HookRule::clamp, 90, true}, Case{50, HookRule::clamp, 50, true},
                         Case{75, HookRule::clamp, 75, false}, Case{120, HookRule::asTyped, 120, true}, Case{80, HookRule::asTyped, 80, false}}) {
        notes.clear();
        j.eh = c.eh;
        // 0.9·fck·eh·da with fck 24 and da 20.
        EXPECT_NEAR(pullout(j, c.rule, 0.7, notes).nominal, 0.9 * 24 * c.used * 20, 1e-6) << c.eh;
        EXPECT_EQ(notes.size(), c.note ? 1u : 0u) << c.eh;
    }
    Anchor x = h;
    x.type = "expT";
    x.Np = 30000;
    EXPECT_DOUBLE_EQ(pullout(x, HookRule::clamp, 0.7, notes).nominal, 30000);
    x.type = "adhesive";
    EXPECT_DOUBLE_EQ(pullout(x, HookRule::clamp, 0.7, notes).nominal, 0);
}

TEST(AnchorTension, BlowoutAndBond) {
    const Anchor h = headedM20();
    // 13·ca1·√Abrg·λ·√fck with ca1 = 100.
    const double one = 13 * 100 * std::sqrt(abrg(h.bolt)) * std::sqrt(24.0);
    EXPECT_NEAR(sideBlowout(h, 100, 500, 1, 0, 0.7).nominal, one, 1e-6);
    // ca2 = 200 is below 3·ca1 = 300, giving (1 + 200/100)/4 = 0.75.
    EXPECT_NEAR(sideBlowout(h, 100, 200, 1, 0, 0.7).nominal, one * 0.75, 1e-6);
    // Two anchors 300 apart: 1 + 300/(6·100) = 1.5.
    EXPECT_NEAR(sideBlowout(h, 100, 500, 2, 300, 0.7).nominal, one * 1.5, 1e-6);
    // At 700, beyond 6·ca1 = 600, the result equals the single-anchor value.
    EXPECT_NEAR(sideBlowout(h, 100, 500, 2, 700, 0.7).nominal, one, 1e-6);

    Anchor a = h;
    a.type = "adhesive";
    a.tauCr = 1.4;
    a.tauUncr = 2.1;
    // 10·da·√(τuncr/7.6) with da 20.
    EXPECT_NEAR(cNa(a), 200 * std::sqrt(2.1 / 7.6), 1e-9);
    // The anchor is cracked, so τcr = 1.4 is used; far edges leave the factors at 1.
    EXPECT_NEAR(bond(a, single(), Edges{}, 0, 0, 0.7).nominal, 1.4 * M_PI * 20 * 200, 1e-6);
    EXPECT_TRUE(bondRangeOk(a));
    // 500 is above 20·da = 400.
    a.hef = 500;
    EXPECT_FALSE(bondRangeOk(a));
}

TEST(AnchorShear, SteelBreakoutPryout) {
    Anchor h = headedM20();
    // Ase 245 mm² and futa 400 MPa.
    EXPECT_DOUBLE_EQ(steelShear(h, false, 0.65).nominal, 0.6 * 245 * 400);
    EXPECT_DOUBLE_EQ(steelShear(h, true, 0.65).nominal, 0.8 * 0.6 * 245 * 400);
    h.type = "stud";
    EXPECT_DOUBLE_EQ(steelShear(h, false, 0.65).nominal, 245 * 400);
    h.type = "headed";
    // le/da = 8 makes the first Vb formula larger, so 3.7·λ·√fck·ca1^1.5 governs.
    const double Vb = 3.7 * std::sqrt(24.0) * 1000;
    // ca1^1.5 = 100^1.5 = 1000.
    EXPECT_NEAR(shearBreakout(h, 100, kInf, 0, kInf, 0.7, 1).nominal, Vb, 1e-6);
    // A 100 mm member: area 300·100 of 4.5·100², ψh √1.5.
    EXPECT_NEAR(shearBreakout(h, 100, kInf, 0, 100, 0.7, 1).nominal, 30000.0 / 45000 * std::sqrt(1.5) * Vb, 1e-6);
    // A side edge at 50: ψed 0.7 + 0.3·50/150 and the area cut on that side.
    EXPECT_NEAR(shearBreakout(h, 100, 50, 0, kInf, 0.7, 1).nominal, (2 * 50.0 * 150) / 45000 * 0.8 * Vb, 1e-6);
    // With hef 200, kcp is 2; the shallow hef of 60 gives kcp 1.
    EXPECT_DOUBLE_EQ(pryout(h, 1000, 0.7).nominal, 2000);
    EXPECT_DOUBLE_EQ(pryout(headedM20(60), 1000, 0.7).nominal, 1000);
}

TEST(AnchorChecks, NoCapacityNeverPassesAndInteraction) {
    // Zero, negative, NaN and infinite capacities all give kNoCapacity and fail, even with zero
    // demand.
    for (double cap : {0.0, -1.0, double(NAN), kInf}) {
        const Check c = makeCheck("X", "g", "n", 0, cap, "kN");
        EXPECT_DOUBLE_EQ(c.ratio, kNoCapacity);
        EXPECT_FALSE(c.ok);
    }
    // A ratio of exactly 1 passes; any demand above the capacity fails.
    EXPECT_TRUE(makeCheck("X", "g", "n", 100, 100, "kN").ok);
    EXPECT_FALSE(makeCheck("X", "g", "n", 100.001, 100, "kN").ok);
    std::vector<Check> cs{makeCheck("A", "", "", 5, 10, ""), makeCheck("B", "", "", 9, 10, ""), makeCheck("C", "", "", 9, 10, "")};
    cs.push_back(makeCheck("D", "", "", 10, 10, ""));
    cs.back().na = true;
    // B and C tie at 0.9, and the first one wins; D's ratio of 1.0 counts as 0 because it is
    // marked na.
    EXPECT_EQ(governing(cs), 1);

    struct Case {
        double rN, rV, ratio;
        bool ok, combined;
    };
    // When both ratios exceed 0.2, the ratio is (rN + rV)/1.2, so 0.7 + 0.6 = 1.3 fails; when one
    // is at most 0.2, the other stands alone and combined is false.
    for (const Case c : {Case{0.5, 0.5, 1.0 / 1.2, true, true}, Case{0.7, 0.6, 1.3 / 1.2, false, true}, Case{0.1, 0.9, 0.9, true, false},
                         Case{0.9, 0.2, 0.9, true, false}, Case{1.1, 0.1, 1.1, false, false}}) {
        const Interaction it = interaction(c.rN, c.rV);
        EXPECT_NEAR(it.ratio, c.ratio, 1e-12) << c.rN << " " << c.rV;
        EXPECT_EQ(it.ok, c.ok);
        EXPECT_EQ(it.combined, c.combined);
    }
    EXPECT_EQ(interaction(0.1, 0.9).sub, "인장 검토비 ≤ 0.2 (전단 전강도)");
    EXPECT_EQ(interaction(0.9, 0.1).sub, "전단 검토비 ≤ 0.2 (인장 전강도)");
}

}  // namespace
}  // namespace kesto::anchors
