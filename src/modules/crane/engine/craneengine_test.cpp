/*
 * Tests for the crane girder engine, pinning it to hand values: the wheel loads derived from crane
 * data, the moving-train maximum moment, reaction and deflection, the fatigue allowable range, the
 * check ratio rule and the section properties. The design tests all start from base(), which
 * builds wheels through craneSpec, then change one input at a time and look at forces, the list of
 * check ids, notes, warnings and the detail Json.
 */
#include "modules/crane/engine/craneengine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kesto::crane {
namespace {

TEST(CraneSpec, DeadShareOfTheCraneWeight) {
    CraneSpecInput in;
    in.Wb = 81;
    in.Wt = 8.1;
    in.Wl = 30;
    in.Sc = 10;
    in.e = 0.5;
    in.n = 2;
    in.a = 2;
    in.dead = true;
    // Reaction on this girder: Wb/2 + (Wt + Wl)·(Sc − e)/Sc = 40.5 + 38.1·0.95 = 76.695 kN, so al
    // = 0.95; per wheel the dead part (40.5 + 8.1·0.95)/2 = 24.0975 and the live part 30·0.95/2 =
    // 14.25.
    const CraneLoads r = craneSpec(in);
    EXPECT_NEAR(r.al, 0.95, 1e-12);
    EXPECT_NEAR(r.Rmax, 76.695, 1e-9);
    EXPECT_NEAR(r.Pd1, 24.0975, 1e-9);
    EXPECT_NEAR(r.Pl1, 14.25, 1e-9);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].d, 0);
    EXPECT_EQ(r.rows[1].d, 2);
    EXPECT_NEAR(r.iv, 1.25, 1e-12);
    // Matches CR_H × (Wl + Wt) × 0.5, with 0.5 being the default hsh.
    EXPECT_NEAR(r.Hr, 0.2 * 38.1 * 0.5, 1e-9);
    // Matches CR_L × 76.695.
    EXPECT_NEAR(r.Ftot, 7.6695, 1e-9);
}

TEST(CraneSpec, ManualCraneHasNoHorizontalForces) {
    CraneSpecInput in;
    in.type = "manual";
    in.Wb = 20;
    in.Wt = 2;
    in.Wl = 10;
    in.Sc = 8;
    in.e = 1;
    // A NaN wheel count is read as two wheels.
    in.n = NAN;  // missing: two wheels
    const CraneLoads r = craneSpec(in);
    EXPECT_EQ(r.n, 2);
    EXPECT_FALSE(r.elec);
    EXPECT_EQ(r.iv, 1.0);
    EXPECT_EQ(r.ih, 0);
    EXPECT_EQ(r.il, 0);
    // dead is left false here, so no dead share is split out and each wheel carries half of Rmax
    // as live load.
    EXPECT_EQ(r.Pd1, 0);
    EXPECT_NEAR(r.Pl1, r.Rmax / 2, 1e-12);
    in.type = "tower";  // unknown: a cab crane
    EXPECT_EQ(craneSpec(in).in.type, "cab");
}

TEST(Moving, OneWheelAndTheClassicalPair) {
    const double L = 10000, P = 100e3;
    const MovingResult one = moving(L, {0}, {P});
    EXPECT_NEAR(one.Mmax, P * L / 4, 1e-6);
    EXPECT_NEAR(one.Rmax, P, 1e-9);

    for (double a : {1000.0, 2000.0, 5000.0, 5800.0}) {
        const MovingResult two = moving(L, {0, a}, {P, P});
        // Closed form for two equal wheels: the maximum sits under one wheel placed a/4 from
        // midspan; 5800 mm stays just inside the range where this beats one wheel alone, which
        // ends near 0.586·L.
        const double exact = P * std::pow(L - a / 2, 2) / (2 * L);
        EXPECT_NEAR(two.Mmax, exact, exact * 1e-12) << a;
        EXPECT_NEAR(two.mXk, L / 2 - a / 4, 1e-6) << a;
        // The end reaction is largest with one wheel over the support: P + P·(L − a)/L.
        EXPECT_NEAR(two.Rmax, P + P * (L - a) / L, 1e-6) << a;
    }
    // A train longer than the span: only the wheels on it count.
    const MovingResult longTrain = moving(L, {0, 12000}, {P, P});
    // With 12 m between wheels only one fits on the 10 m span, so the result is P·L/4.
    EXPECT_NEAR(longTrain.Mmax, P * L / 4, P * L / 4 * 1e-6);
    EXPECT_EQ(longTrain.mOn, 1);
    // Nothing loaded: nothing found.
    EXPECT_FALSE(moving(L, {0, 1000}, {0, 0}).found);
}

TEST(Moving, MidSpanDeflectionOfOneWheel) {
    const double L = 8000, P = 50e3, EI = 210000.0 * 1e9;
    const MovingDefl d = movingDefl(L, {0}, {P}, EI);
    // One wheel at midspan gives P·L³/(48·EI); EI is 210000 MPa × 10⁹ mm⁴.
    EXPECT_NEAR(d.delta, P * L * L * L / (48 * EI), 1e-9);
}

TEST(Fatigue, SiRangeAgainstHandValues) {
    // FSR = max((Cf·329/n)^(1/3), FTH) in MPa.
    struct Row {
        const char* cat;
        double n, fsr;
    };
    // Each category is tried below, near and above its knee: category A at 2·10⁶ already falls
    // under its 165 MPa threshold, while C at 2·10⁶ and E′ at 2·10⁶ still follow the cube-root
    // rule.
    for (const Row& r : {Row{"A", 2e4, 743.650}, Row{"A", 2e6, 165}, Row{"A", 1e8, 165},
                         Row{"C", 2e4, 416.747}, Row{"C", 2e6, 89.785}, Row{"C", 1e8, 69},
                         Row{"E'", 2e4, 185.813}, Row{"E'", 2e6, 40.032}, Row{"E'", 1e8, 18}}) {
        const FatigueCat* c = fatigueOf(r.cat);
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(fatigueRange(*c, r.n), r.fsr, 1e-3) << r.cat << " " << r.n;
    }
}

TEST(Checks, NoCapacityNeverPasses) {
    // Negative, NaN and infinite capacities are all treated like a missing capacity.
    for (double cap : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const Check c = makeCheck("X", "g", "n", 0, cap, "kN", "");
        EXPECT_FALSE(c.ok) << cap;
        EXPECT_EQ(c.ratio, 99) << cap;
    }
    // A ratio of exactly 1 passes; any excess fails.
    const Check at = makeCheck("X", "g", "n", 10, 10, "kN", "");
    EXPECT_TRUE(at.ok);
    EXPECT_FALSE(makeCheck("X", "g", "n", 10.0001, 10, "kN", "").ok);
}

TEST(Section, CoverPlateOnAWeldedH) {
    // H 400 × 200 × 10 × 20 with a 200 × 10 cover plate.
    const Section s = section(400, 200, 10, 20, 0, false, 0, 0, 0, 10, 0);
    EXPECT_TRUE(s.cover);
    EXPECT_EQ(s.Bc, 200);
    // Area: flanges 2·200·20 + web 360·10 + cover 200·10 = 13600 mm²; coverB 0 takes the flange
    // width, hence Bc = 200.
    EXPECT_NEAR(s.A, 13600, 1e-9);
    EXPECT_NEAR(s.Ix, 399653039.216, 1e-3);
    // Centroid from the bottom: (4000·10 + 3600·200 + 4000·390 + 2000·405)/13600.
    EXPECT_NEAR(s.yt, 230.147059, 1e-6);
    EXPECT_NEAR(s.Sxc, s.Ix / (410 - 230.147059), 1e-2);
    // Plastic axis at 300 mm from the bottom; the first moments by hand.
    EXPECT_NEAR(s.Zx, 1160000 + 392000 + 32000 + 360000 + 210000, 1e-3);
    EXPECT_EQ(s.d, 410);
    // The compression flange thickness counts the cover: 20 + 10.
    EXPECT_EQ(s.tfc, 30);
    EXPECT_NEAR(s.Awy, 2 * 200 * 20 + 2000, 1e-9);
    // Catalogue values replace the shape's.
    const Section c = section(596, 199, 10, 15, 22, true, 16870, 1.03e9, 1.98e7);
    EXPECT_EQ(c.A, 16870);
    EXPECT_EQ(c.Ix, 1.03e9);
    // A symmetric section, so Sxc is Ix over half the 596 mm depth.
    EXPECT_NEAR(c.Sxc, 1.03e9 / 298, 1e-6);
    EXPECT_GT(c.Zx0, 0);
}

DesignInput base() {
    DesignInput in;
    in.grade = "SS275";
    in.secName = "H-596x199x10x15";
    in.H = 596;
    in.B = 199;
    in.tw = 10;
    in.tf = 15;
    in.r1 = 22;
    in.L = 10;
    in.railW = 60;
    // dead stays false, so the two 2 m apart wheels are all live, 38.3475 kN each, and factored
    // with 1.6 and iv 1.25 they come to 76.695 kN.
    CraneSpecInput cs;
    cs.Wb = 81;
    cs.Wt = 8.1;
    cs.Wl = 30;
    cs.Sc = 10;
    cs.e = 0.5;
    cs.n = 2;
    cs.a = 2;
    const CraneLoads cl = craneSpec(cs);
    in.wheels = cl.rows;
    in.iv = cl.iv;
    in.ih = cl.ih;
    in.il = cl.il;
    in.stEndB = 300;
    in.stEndS = 1.5;
    in.stEndT = 6;
    in.stMidOn = true;
    in.stMidB = 300;
    in.stMidS = 2.0;
    in.stMidT = 6;
    return in;
}

std::vector<std::string> ids(const DesignResult& r) {
    std::vector<std::string> v;
    for (const auto& c : r.checks) v.push_back(c.id);
    return v;
}

TEST(Design, DefaultGirderForcesAndItems) {
    const DesignResult r = design(base());
    ASSERT_EQ(r.status, Status::ok);
    // Two wheels 76.695 kN factored with impact, 2 m apart on 10 m: P(L − a/2)²/(2L), plus self weight.
    const double selfM = 1.2 * r.sec.w * 1e8 / 8 / 1e6;
    // 76.695·(10 − 1)²/(2·10) = 310.61475 kN·m.
    EXPECT_NEAR(r.Mux - selfM, 310.61475, 1e-6);
    EXPECT_NEAR(r.Vux - 1.2 * r.sec.w * 1e4 / 2 / 1e3, 76.695 * (1 + 8.0 / 10), 1e-6);
    // Braking force: il of the factored total.
    EXPECT_NEAR(r.Fx, 0.1 * 76.695 * 1.6, 1e-9);
    // Expected ids in the order design emits them.
    const std::vector<std::string> want{"KLR", "AX", "MX", "MY", "CMB", "VX", "VY", "WLM", "FTM", "FTR", "W1", "W2",
                                        "W3", "W4", "W5", "SEI", "SET", "SEA", "SEV", "SEP", "SEG", "SMI", "SMT", "SMA",
                                        "SMV", "DFV"};
    std::vector<std::string> got = ids(r);
    // W4 may fall outside its range; compare without it.
    std::erase(got, "W4");
    std::vector<std::string> w = want;
    std::erase(w, "W4");
    EXPECT_EQ(got, w);
    ASSERT_GE(r.gov, 0);
    // gov indexes the check with the largest ratio.
    for (const auto& c : r.checks) EXPECT_LE(c.ratio, r.checks[r.gov].ratio);
    // No back truss: the soft note and Lb = L.
    EXPECT_EQ(r.Lb, 10000);
    EXPECT_EQ(r.notes.front().key, "backOn");
}

TEST(Design, FatigueItemsFollowTheCycles) {
    DesignInput in = base();
    in.nCycle = 20000;
    DesignResult r = design(in);
    EXPECT_EQ(r.check("FTR"), nullptr);
    bool noted = false;
    // At 20000 cycles there is no FTR item; a soft note with the count printed with a thousands
    // separator appears instead.
    for (const auto& n : r.notes) noted = noted || (n.key == "nCycle" && n.soft && n.text.find("20,000 회 (") != std::string::npos);
    EXPECT_TRUE(noted);
    in.nCycle = 100000;
    r = design(in);
    ASSERT_NE(r.check("FTR"), nullptr);
    ASSERT_NE(r.check("FTM"), nullptr);
    // Category E′ at 2·10⁶: the SI rule gives 40 MPa, not the threshold.
    in.nCycle = 2e6;
    in.fatCat = "E'";
    r = design(in);
    // 40.032 MPa is above the 18 MPa E′ threshold, so the formula governs.
    EXPECT_NEAR(r.check("FTR")->cap, 40.032, 1e-3);
    in.fatOn = false;
    EXPECT_EQ(design(in).check("FTM"), nullptr);
}

TEST(Design, StiffenersAndWebLimit) {
    DesignInput in = base();
    in.stMidOn = false;
    DesignResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_EQ(r.check("SMI"), nullptr);
    // With only end stiffeners at 1.5 m the panel shear buckling coefficient is reported as 5.
    EXPECT_EQ(r.detail["svY"]["kv"], 5);
    EXPECT_NEAR(r.check("WLM")->cap, 0.40 * E / r.Fy, 1e-9);
    // A short intermediate panel: kv grows and the web limit becomes 12√(E/Fy).
    in.stMidOn = true;
    in.stMidS = 0.6;
    r = design(in);
    EXPECT_GT(r.detail["svY"]["kv"].get<double>(), 5);
    // The 0.6 m panel lifts kv above 5 and switches the web slenderness limit to 12√(E/Fy).
    EXPECT_NEAR(r.check("WLM")->cap, 12.0 * std::sqrt(E / r.Fy), 1e-9);
    // An end stiffener with spacing 0 is refused.
    in.stEndS = 0;
    r = design(in);
    EXPECT_EQ(r.status, Status::input);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].key, "stEndB");
    // A refused input returns no check items at all.
    EXPECT_TRUE(r.checks.empty());
    in.stEndOn = false;
    r = design(in);
    EXPECT_EQ(r.status, Status::ok);
    EXPECT_EQ(r.check("SEP"), nullptr);
}

TEST(Design, CoverPlateFlexure) {
    DesignInput in = base();
    in.coverT = 12;
    in.coverB = 199;
    DesignResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    // Rpc is expected not to exceed 1.6.
    EXPECT_LE(r.detail["fx"]["Rpc"].get<double>(), 1.6);
    // A wide thick cover makes Sxt/Sxc small: FL falls to max(Fy·Sxt/Sxc, 0.5·Fy).
    in.coverT = 40;
    in.coverB = 400;
    in.grade = "SM355";
    r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    const double ratio = r.sec.Sxt / r.sec.Sxc;
    ASSERT_LT(ratio, 0.7);
    // A 400 × 40 cover drops Sxt/Sxc below 0.7, so the Fy·Sxt/Sxc term or its 0.5·Fy floor sets
    // FL.
    EXPECT_NEAR(r.detail["fx"]["FL"].get<double>(), std::max(r.Fy * ratio, 0.5 * r.Fy), 1e-9);
}

TEST(Design, BackTrussAndTopT) {
    DesignInput in = base();
    in.backOn = true;
    in.backS = 12;  // longer than the span
    in.axModel = "topT";
    DesignResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    // A brace spacing longer than the span leaves Lb at the span, 10000 mm.
    EXPECT_EQ(r.Lb, 10000);
    // The topT model uses the area of the top T as the axial gross area.
    EXPECT_NEAR(r.detail["ax"]["Ag"].get<double>(), r.sec.T.A, 1e-9);
    in.backS = 0;
    r = design(in);
    EXPECT_EQ(r.status, Status::input);
    EXPECT_EQ(r.warnings[0].key, "backS");
}

TEST(Design, BadInputIsNamed) {
    DesignInput in = base();
    in.H = 0;
    in.L = NAN;
    in.grade = "SS999";
    in.wheels = {{0, 0, 0}};
    const DesignResult r = design(in);
    EXPECT_EQ(r.status, Status::input);
    std::vector<std::string> keys;
    for (const auto& w : r.warnings) keys.push_back(w.key);
    // Warnings are gathered in a fixed order rather than stopping at the first; H = 0 is reported
    // under secName.
    EXPECT_EQ(keys, (std::vector<std::string>{"grade", "stGrade", "secName", "L", "wheels"}));
    DesignInput neg = base();
    neg.wheels[1].d = -1;
    EXPECT_EQ(design(neg).warnings.at(0).message, "전륜과의 간격은 음수일 수 없습니다");
    DesignInput thick = base();
    thick.tf = 120;
    thick.H = 600;
    // A 120 mm flange is reported through the grade key first.
    EXPECT_EQ(design(thick).warnings.at(0).key, "grade");
}

TEST(Design, ManualCraneHasNoAxialDemand) {
    DesignInput in = base();
    in.ih = 0;
    in.il = 0;
    in.iv = 1;
    const DesignResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    // With ih and il both zero there is no axial demand, and the AX item still passes.
    EXPECT_EQ(r.check("AX")->demand, 0);
    EXPECT_TRUE(r.check("AX")->ok);
}

}  // namespace
}  // namespace kesto::crane
