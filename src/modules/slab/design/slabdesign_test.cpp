#include "modules/slab/design/slabdesign.h"

#include <cmath>

#include <gtest/gtest.h>

#include "modules/slab/engine/slabcoefficients.h"

using namespace kesto::slab;

namespace {

TwoWayInput panel(double l1, double l2, int caseNo) {
    TwoWayInput in;
    in.l1 = l1;
    in.l2 = l2;
    in.caseNo = caseNo;
    in.DL = 8;
    in.LL = 5;
    in.t = 150;
    in.cover = 20;
    in.fck = 24;
    in.fy = 400;
    in.bar = "D13";
    return in;
}

OneWayInput strip(std::vector<double> ln, int idx, EndKind first, EndKind last, double DL = 6, double LL = 4) {
    OneWayInput in;
    for (double l : ln) in.strip.spans.push_back({l, 0, DL, LL});
    in.strip.idx = idx;
    in.strip.ends = {first, last};
    in.t = 150;
    in.cover = 20;
    in.fck = 24;
    in.fy = 400;
    in.bar = "D10";
    return in;
}

bool hasWarning(const std::vector<Warning>& w, const std::string& key) {
    for (const auto& x : w)
        if (x.key == key) return true;
    return false;
}

}  // namespace

// A wrong case number puts negative moments on free edges: every combination of continuous edges.
TEST(SlabDesign, CaseFromContinuousEdges) {
    struct Row {
        Cont cont;
        int caseNo;
    };
    const Row rows[] = {
        {{{false, false}, {false, false}}, 1}, {{{true, true}, {true, true}}, 2},
        {{{false, false}, {true, true}}, 3},   {{{true, false}, {false, true}}, 4},
        {{{true, true}, {false, false}}, 5},   {{{false, true}, {false, false}}, 6},
        {{{false, false}, {true, false}}, 7},  {{{false, true}, {true, true}}, 8},
        {{{true, true}, {false, true}}, 9},
    };
    for (const auto& r : rows) EXPECT_EQ(SlabDesign::caseOf(r.cont), r.caseNo);
}

// Row lookup and interpolation: an m on a row gives the tabulated value exactly, though
// (1 - 0.9)/0.05 is 1.999… in floating point.
TEST(SlabDesign, CoefficientsAtRowsBetweenRowsAndBeyond) {
    const auto sq = SlabDesign::coeffs(1.0, 2);
    ASSERT_TRUE(sq);
    EXPECT_DOUBLE_EQ(*sq->negA, 0.045);
    EXPECT_DOUBLE_EQ(*sq->negB, 0.045);
    EXPECT_DOUBLE_EQ(sq->dlA, sq->dlB);
    EXPECT_DOUBLE_EQ(sq->llA, sq->llB);
    EXPECT_FALSE(sq->clamped);

    for (int i = 0; i < kRows; ++i)
        for (int c = 1; c <= kCases; ++c) {
            const auto k = SlabDesign::coeffs(M_ROWS[i], c);
            ASSERT_TRUE(k);
            EXPECT_EQ(k->dlA, DL_A[i][c - 1]) << M_ROWS[i] << " " << c;
            EXPECT_EQ(k->llB, LL_B[i][c - 1]) << M_ROWS[i] << " " << c;
            EXPECT_EQ(k->wB, W_B[i][c - 1]) << M_ROWS[i] << " " << c;
            if (k->negA) {
                EXPECT_EQ(*k->negA, NEG_A[i][c - 1]) << M_ROWS[i] << " " << c;
            }
            EXPECT_EQ(k->negA.has_value(), !std::isnan(NEG_A[i][c - 1]));
            EXPECT_EQ(k->negB.has_value(), !std::isnan(NEG_B[i][c - 1]));
        }

    // m 0.925 lies halfway between the 0.95 and 0.90 rows; Case 9 NEG_A there is .065 and .068.
    const auto half = SlabDesign::coeffs(0.925, 9);
    EXPECT_NEAR(*half->negA, 0.0665, 1e-12);
    EXPECT_NEAR(half->wB, (0.29 + 0.25) / 2, 1e-12);

    EXPECT_TRUE(SlabDesign::coeffs(1.2, 1)->clamped);
    EXPECT_DOUBLE_EQ(SlabDesign::coeffs(1.2, 1)->dlA, 0.036);
    EXPECT_TRUE(SlabDesign::coeffs(0.4, 3)->clamped);
    EXPECT_DOUBLE_EQ(SlabDesign::coeffs(0.4, 3)->llA, 0.088);
    EXPECT_FALSE(SlabDesign::coeffs(0.5, 3)->clamped);
    EXPECT_FALSE(SlabDesign::coeffs(1.0, 0));
    EXPECT_FALSE(SlabDesign::coeffs(1.0, 10));
    EXPECT_FALSE(SlabDesign::coeffs(std::nan(""), 2));
}

// The code limits on steel ratio, spacing and thickness.
TEST(SlabDesign, SteelRatioSpacingAndThicknessLimits) {
    const struct {
        double fy, rho;
    } rho[] = {{300, 0.0020}, {400, 0.0020}, {500, 0.0016}, {600, 0.0014}, {800, 0.0014}};
    for (const auto& r : rho) EXPECT_NEAR(SlabDesign::rhoSt(r.fy), r.rho, 1e-15) << r.fy;

    // fy 400, cover 20, dry: min(375·280/266.7 − 50, 300·280/266.7) = 315.
    EXPECT_NEAR(SlabDesign::sCrack(400, 20, false), 315, 1e-9);
    EXPECT_NEAR(SlabDesign::sCrack(400, 20, true), 236.25, 1e-9);

    const struct {
        double As, h, fy, sMax, sShow;
        bool wet = false;
    } sp[] = {
        {200, 100, 400, 200, 200},   // 2·h governs
        {200, 120, 400, 240, 240},   // 2·h of a 120 mm slab (3·h and 450 left 315 by crack control)
        {200, 200, 400, 300, 300},   // 300 mm governs (crack spacing 315)
        {100, 200, 200, 300, 300},   // 300 mm governs (crack spacing 630)
        {200, 200, 400, 236.25, 235, true},  // crack control governs in a wet environment
        {1000, 200, 400, 300, 70},   // the area governs: 71.33 mm shown as 70
        {71.33 * 1000 / 245, 200, 400, 300, 245},  // 245 in decimal, 244.99999999999997 in binary
    };
    for (const auto& r : sp) {
        const auto s = SlabDesign::spacing(r.As, 71.33, r.h, r.fy, 20, r.wet);
        EXPECT_NEAR(s.sMax, r.sMax, 1e-9) << r.As << " " << r.h;
        EXPECT_NEAR(SlabDesign::spacingLimit(r.h, r.fy, 20, r.wet), r.sMax, 1e-9) << r.h;
        EXPECT_NEAR(s.sShow, r.sShow, 1e-9) << r.As << " " << r.h;
        EXPECT_LE(s.sUse, s.sMax);
    }

    // 6.25 m long span, β 1.25, fy 400: 6250·1.0857/47.25; a small panel hits the 90 mm floor.
    EXPECT_NEAR(SlabDesign::hMin(5.0, 6.25, 400), 6250 * (0.8 + 400.0 / 1400) / (36 + 9 * 1.25), 1e-9);
    EXPECT_DOUBLE_EQ(SlabDesign::hMin(2.0, 2.5, 400), 90.0);
}

// The quadratic for the steel: Mu ≤ 0 needs none, a thin section none can carry.
TEST(SlabDesign, RequiredSteelRoundTripsAndFailsCleanly) {
    for (double Mu : {0.5, 5.0, 20.0, 40.0}) {
        const auto As = SlabDesign::asReq(Mu, 120, 24, 400, 0.85);
        ASSERT_TRUE(As) << Mu;
        EXPECT_NEAR(SlabDesign::phiMn(*As, 120, 24, 400, 0.85), Mu, 1e-9) << Mu;
    }
    EXPECT_EQ(*SlabDesign::asReq(0, 120, 24, 400, 0.85), 0.0);
    EXPECT_FALSE(SlabDesign::asReq(500, 120, 24, 400, 0.85));
}

// Statuses before any design: each names the input to mend.
TEST(SlabDesign, TwoWayStatuses) {
    const double nan = std::nan("");
    struct Row {
        const char* what;
        TwoWayInput in;
        TwoWayStatus status;
        const char* key;  // nullptr: no warning expected
    };
    auto with = [](TwoWayInput in, auto f) {
        f(in);
        return in;
    };
    const Row rows[] = {
        {"m 0.5 is two-way", panel(3.0, 6.0, 2), TwoWayStatus::ok, nullptr},
        {"m 0.4999 is one-way", panel(2.9994, 6.0, 2), TwoWayStatus::oneWay, nullptr},
        {"equal spans a hair apart", panel(5.000000001, 5.0, 2), TwoWayStatus::ok, nullptr},
        {"negative span", panel(-4, 5, 2), TwoWayStatus::badSpan, "l1"},
        {"NaN span", panel(4, nan, 2), TwoWayStatus::badSpan, "l2"},
        {"huge span", panel(4, 1e12, 2), TwoWayStatus::badSpan, "l2"},
        {"long span first", panel(6, 4, 2), TwoWayStatus::swapSpan, "l1"},
        {"case 10", panel(4, 5, 10), TwoWayStatus::badCase, "case"},
        {"no case, no edges", with(panel(4, 5, 2), [](auto& i) { i.caseNo.reset(); }), TwoWayStatus::badCase, "cont"},
        {"case against edges", with(panel(4, 5, 2), [](auto& i) { i.cont = Cont{}; }), TwoWayStatus::badCase, "case"},
        {"no thickness", with(panel(4, 5, 2), [](auto& i) { i.t = std::nan(""); }), TwoWayStatus::input, "t"},
        {"bar outside D10…D25", with(panel(4, 5, 2), [](auto& i) { i.bar = "D29"; }), TwoWayStatus::input, "bar"},
        {"unknown bar", with(panel(4, 5, 2), [](auto& i) { i.bar = "X"; }), TwoWayStatus::input, "bar"},
        {"cover past the bars", with(panel(4, 5, 2), [](auto& i) { i.cover = 140; }), TwoWayStatus::input, "cover"},
        {"huge fck", with(panel(4, 5, 2), [](auto& i) { i.fck = 1e9; }), TwoWayStatus::input, "fck"},
        {"uplift", with(panel(4, 5, 2), [](auto& i) { i.LL = -1; }), TwoWayStatus::input, "LL"},
        {"phi above 1", with(panel(4, 5, 2), [](auto& i) { i.phiF = 1.5; }), TwoWayStatus::input, "phiF"},
    };
    for (const auto& r : rows) {
        const auto res = SlabDesign::design(r.in);
        EXPECT_EQ(res.status, r.status) << r.what;
        EXPECT_EQ(res.ok, r.status == TwoWayStatus::ok) << r.what;
        if (r.key) {
            EXPECT_TRUE(hasWarning(res.warnings, r.key)) << r.what;
        } else {
            EXPECT_TRUE(res.warnings.empty()) << r.what;
        }
        const auto j = res.toJson();  // never throws, whatever the status
        EXPECT_EQ(j["status"], toString(r.status)) << r.what;
    }
    EXPECT_NEAR(SlabDesign::design(panel(2.9994, 6.0, 2)).m, 0.4999, 1e-12);
    const auto swapped = SlabDesign::design(panel(6, 4, 2));
    ASSERT_EQ(swapped.notes.size(), 1u);
    EXPECT_EQ(swapped.notes[0], "l1 은 단변이어야 한다");
}

// A corner panel worked by hand (fixed-point iteration on the block depth, not the quadratic).
// l1 5.0, l2 6.25 (m 0.80), Case 4, DL 8, LL 5, t 150, cover 20, D13, fck 24, fy 400.
// Row 0.80, Case 4: CA,neg .071, CB,neg .029, CA,DL .039, CB,DL .016, CA,LL .048, CB,LL .020,
// WA .71, WB .29. wu = 9.6 + 8.0 = 17.6.
TEST(SlabDesign, CornerPanelByHand) {
    auto in = panel(5.0, 6.25, 4);
    in.cont = Cont{{true, false}, {true, false}};
    const auto r = SlabDesign::design(in);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.caseNo, 4);
    EXPECT_NEAR(r.wu, 17.6, 1e-12);
    EXPECT_NEAR(r.dA, 123.65, 1e-12);
    EXPECT_NEAR(r.dB, 110.95, 1e-12);

    struct Row {
        const char* what;
        const Section& s;
        double Mu, AsReq, As, sShow, ratio;
    };
    const Row rows[] = {
        // (.039·9.6 + .048·8.0)·25
        {"A pos", r.A.pos, 18.96, 468.38263374601, 468.38263374601, 270, 1.0},
        // .071·17.6·25
        {"A edge continuous", r.A.edge[0], 31.24, 792.93607140082, 792.93607140082, 155, 1.0},
        // 18.96 / 3; AsMin 300 governs, spacing 300 by 2·h (crack control would allow 315)
        {"A edge discontinuous", r.A.edge[1], 6.32, 152.16528905864, 300, 300, 0.36828196762},
        {"B pos", r.B.pos, 12.25, 334.63028080402, 334.63028080402, 300, 0.79871533442},
        {"B edge continuous", r.B.edge[0], 19.9375, 555.82259811183, 555.82259811183, 225, 1.0},
        {"B edge discontinuous", r.B.edge[1], 12.25 / 3, 109.30083976832, 300, 300, 0.26623844481},
    };
    for (const auto& row : rows) {
        EXPECT_NEAR(row.s.Mu, row.Mu, 1e-9) << row.what;
        EXPECT_NEAR(row.s.AsReq, row.AsReq, 1e-7) << row.what;
        EXPECT_NEAR(row.s.As, row.As, 1e-7) << row.what;
        EXPECT_NEAR(row.s.AsMin, 300, 1e-9) << row.what;
        EXPECT_DOUBLE_EQ(row.s.sShow, row.sShow) << row.what;
        EXPECT_NEAR(row.s.ratio, row.ratio, 1e-9) << row.what;
        EXPECT_FALSE(row.s.over) << row.what;
    }
    // Shears .71·17.6·5/2 and .29·17.6·6.25/2 against 0.75·√24/6·d.
    EXPECT_NEAR(r.A.V, 31.24, 1e-9);
    EXPECT_NEAR(r.B.V, 15.95, 1e-9);
    EXPECT_NEAR(r.A.vRatio, 0.412573444208, 1e-9);
    EXPECT_NEAR(r.B.vRatio, 0.234756565404, 1e-9);
    EXPECT_NEAR(r.hMin, 143.613000755858, 1e-9);
    EXPECT_NEAR(r.hRatio, 143.613000755858 / 150, 1e-9);
    EXPECT_TRUE(r.notes.empty());
}

// Given only the case, the continuous edges are inferred; self weight joins the dead load.
TEST(SlabDesign, EdgesFromCaseAndSelfWeight) {
    auto in = panel(4.0, 4.0, 9);
    in.selfWeight = true;
    const auto r = SlabDesign::design(in);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.DL, 8 + 0.15 * 24, 1e-12);
    EXPECT_EQ(r.cont.L, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(r.cont.S, (std::array<bool, 2>{true, false}));
    // Case 9 at m 1: CA,neg .061 on both long edges, CB,neg .033 on one short edge, a third of the
    // positive moment on the other.
    EXPECT_NEAR(r.A.edge[0].Mu, 0.061 * r.wu * 16, 1e-9);
    EXPECT_NEAR(r.A.edge[1].Mu, 0.061 * r.wu * 16, 1e-9);
    EXPECT_NEAR(r.B.edge[0].Mu, 0.033 * r.wu * 16, 1e-9);
    EXPECT_NEAR(r.B.edge[1].Mu, r.B.pos.Mu / 3, 1e-12);
}

// A thin slab under a heavy load: reported as over with an infinite area, never a fake ratio.
TEST(SlabDesign, SectionThatCannotCarryTheMoment) {
    auto in = panel(6.0, 6.0, 1);
    in.t = 60;
    in.DL = 200;
    const auto r = SlabDesign::design(in);
    ASSERT_EQ(r.status, TwoWayStatus::ok);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "단면이 모멘트를 못 받음 (두께를 키울 것)");
    EXPECT_TRUE(r.A.pos.over);
    EXPECT_TRUE(std::isnan(r.A.pos.AsReq));
    EXPECT_TRUE(std::isinf(r.A.pos.As));
    EXPECT_EQ(r.A.pos.sShow, 0);
    EXPECT_TRUE(std::isinf(r.A.pos.ratio));
    ASSERT_FALSE(r.notes.empty());
    EXPECT_EQ(r.notes.back(), "단면이 모멘트를 못 받음 (두께를 키울 것)");
    const auto j = r.toJson();
    EXPECT_TRUE(j["A"]["pos"]["AsReq"].is_null());
    EXPECT_EQ(j["A"]["pos"]["over"], true);
    EXPECT_EQ(j["ok"], false);
    EXPECT_EQ(j["status"], "ok");
    EXPECT_EQ(j["reason"], "단면이 모멘트를 못 받음 (두께를 키울 것)");

    // The same in a one-way strip: the support section of a thin slab under a heavy load.
    auto one = strip({4.0, 4.0}, 0, EndKind::column, EndKind::column);
    one.t = 60;
    one.strip.spans[0].DL = 200;
    const auto ow = SlabDesign::designOneWay(one);
    ASSERT_EQ(ow.status, "ok");
    EXPECT_TRUE(ow.neg[1].over);
    EXPECT_FALSE(ow.ok);
    EXPECT_EQ(ow.reason, "단면이 모멘트를 못 받음 (두께를 키울 것)");
    EXPECT_EQ(ow.toJson()["ok"], false);
    EXPECT_TRUE(ow.toJson()["neg"][1]["AsReq"].is_null());
}

// One-way moments of KDS 14 20 10 4.3.1 for strips worked by hand; wu = 1.2·6 + 1.6·4 = 13.6.
TEST(SlabDesign, OneWayMomentsByHand) {
    const double wu = 13.6;
    using E = EndKind;
    struct Row {
        const char* what;
        OneWayInput in;
        const char* method;
        double pos, left, right, vLeft, vRight;
    };
    const Row rows[] = {
        {"interior of three", strip({4.0, 4.5, 4.2}, 1, E::spandrel, E::column), "approx",
         wu * 4.5 * 4.5 / 16, wu * 4.25 * 4.25 / 10, wu * 4.35 * 4.35 / 10, wu * 4.5 / 2, wu * 4.5 / 2},
        {"end span, spandrel", strip({4.0, 4.5, 4.2}, 0, E::spandrel, E::column), "approx",
         wu * 16 / 14, wu * 16 / 24, wu * 4.25 * 4.25 / 10, wu * 4.0 / 2, 1.15 * wu * 4.0 / 2},
        {"last span, column", strip({4.0, 4.5, 4.2}, 2, E::spandrel, E::column), "approx",
         wu * 4.2 * 4.2 / 14, wu * 4.35 * 4.35 / 10, wu * 4.2 * 4.2 / 16, 1.15 * wu * 4.2 / 2, wu * 4.2 / 2},
        {"free outer end", strip({4.0, 4.0}, 0, E::free, E::spandrel), "approx",
         wu * 16 / 11, 0, wu * 16 / 9, wu * 4.0 / 2, 1.15 * wu * 4.0 / 2},
        {"inner interior support", strip({4.0, 4.0, 4.0, 4.0}, 1, E::column, E::column), "approx",
         wu * 16 / 16, wu * 16 / 10, wu * 16 / 11, wu * 2, wu * 2},
        {"4.0 and 4.8 on the 20 % limit", strip({4.0, 4.8}, 1, E::column, E::spandrel), "approx",
         wu * 4.8 * 4.8 / 14, wu * 4.4 * 4.4 / 9, wu * 4.8 * 4.8 / 24, 1.15 * wu * 4.8 / 2, wu * 4.8 / 2},
        {"4.0 and 4.9 past it", strip({4.0, 4.9}, 0, E::column, E::spandrel), "fallback",
         wu * 16 / 8, wu * 16 / 16, wu * 4.45 * 4.45 / 9, wu * 4.0 / 2, 1.15 * wu * 4.0 / 2},
        {"single span", strip({3.0}, 0, E::spandrel, E::free), "fallback",
         wu * 9 / 8, wu * 9 / 24, 0, wu * 1.5, wu * 1.5},
        {"live load over 3 dead", strip({4.0, 4.0, 4.0}, 1, E::column, E::column, 2, 6.5), "fallback",
         (2.4 + 10.4) * 16 / 8, (2.4 + 10.4) * 16 / 9, (2.4 + 10.4) * 16 / 9, 1.15 * 12.8 * 2, 1.15 * 12.8 * 2},
    };
    for (const auto& r : rows) {
        const auto m = SlabDesign::oneWayMoments(r.in.strip);
        ASSERT_TRUE(m.ok) << r.what;
        EXPECT_EQ(m.method, r.method) << r.what;
        EXPECT_NEAR(m.pos, r.pos, 1e-9) << r.what;
        EXPECT_NEAR(m.neg[0], r.left, 1e-9) << r.what;
        EXPECT_NEAR(m.neg[1], r.right, 1e-9) << r.what;
        EXPECT_NEAR(m.V[0], r.vLeft, 1e-9) << r.what;
        EXPECT_NEAR(m.V[1], r.vRight, 1e-9) << r.what;
    }
}

// The 20 % rule decided with a tolerance: these pairs differ by exactly 20 % of the shorter span,
// and a plain comparison of doubles puts 2.8/3.36 and 3.3/3.96 on the wrong side.
TEST(SlabDesign, TwentyPercentLimitCountsAsWithin) {
    for (auto pair : {std::array{4.0, 4.8}, std::array{3.3, 3.96}, std::array{2.8, 3.36}, std::array{3.96, 3.3}}) {
        const auto m = SlabDesign::oneWayMoments(strip({pair[0], pair[1]}, 0, EndKind::column, EndKind::column).strip);
        EXPECT_EQ(m.method, "approx") << pair[0] << " / " << pair[1];
        EXPECT_TRUE(m.notes.empty()) << pair[0] << " / " << pair[1];
    }
    const auto past = SlabDesign::oneWayMoments(strip({4.0, 4.9}, 0, EndKind::column, EndKind::column).strip);
    ASSERT_EQ(past.notes.size(), 1u);
    EXPECT_EQ(past.notes[0], "인접 경간 차가 20% 를 넘는다");
}

// The one-way design around the moments: depth, minimum thickness divisor, shear and bad strips.
TEST(SlabDesign, OneWayDesign) {
    auto in = strip({4.0, 4.5, 4.2}, 1, EndKind::spandrel, EndKind::column);
    in.strip.spans[1].lc = 4.8;
    const auto r = SlabDesign::designOneWay(in);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.d, 150 - 20 - 9.53 / 2, 1e-12);
    EXPECT_EQ(r.hDiv, 28);
    EXPECT_NEAR(r.hMin, 4800.0 / 28, 1e-9);
    EXPECT_NEAR(r.sCrack, 315, 1e-9);
    EXPECT_NEAR(r.vRatio, 13.6 * 4.5 / 2 / (0.75 * std::sqrt(24.0) / 6 * r.d), 1e-9);
    EXPECT_NEAR(r.neg[1].Mu, 13.6 * 4.35 * 4.35 / 10, 1e-9);

    auto end = strip({4.0, 4.5}, 0, EndKind::free, EndKind::column);
    EXPECT_EQ(SlabDesign::designOneWay(end).hDiv, 24);
    EXPECT_NEAR(SlabDesign::designOneWay(end).neg[0].Mu, 0, 0);
    EXPECT_EQ(SlabDesign::designOneWay(strip({3.0}, 0, EndKind::free, EndKind::free)).hDiv, 20);

    // Other steels scale the minimum thickness by 0.43 + fy/700: fy 500, lc 3.9 m, t 140 between
    // two spans needs 3900/28·1.1443 = 159.4 mm (ratio 1.138), not 139.3 mm (0.995).
    auto strong = strip({3.9, 3.9, 3.9}, 1, EndKind::column, EndKind::column);
    strong.t = 140;
    strong.fy = 500;
    const auto s5 = SlabDesign::designOneWay(strong);
    ASSERT_TRUE(s5.ok);
    EXPECT_NEAR(s5.hFactor, 0.43 + 500.0 / 700, 1e-15);
    EXPECT_NEAR(s5.hMin, 3900.0 / 28 * (0.43 + 500.0 / 700), 1e-9);
    EXPECT_NEAR(s5.hRatio, 1.1384475219, 1e-9);
    strong.fy = 400;
    EXPECT_NEAR(SlabDesign::designOneWay(strong).hRatio, 3900.0 / 28 / 140, 1e-12);

    struct Bad {
        const char* what;
        OneWayInput in;
        const char* key;
    };
    auto with = [](OneWayInput in, auto f) {
        f(in);
        return in;
    };
    const Bad bad[] = {
        {"no spans", strip({}, 0, EndKind::free, EndKind::free), "spans"},
        {"idx past the end", strip({4, 4}, 2, EndKind::free, EndKind::free), "idx"},
        {"zero span", strip({4, 0}, 0, EndKind::free, EndKind::free), "spans[1].ln"},
        {"no dead load", with(strip({4, 4}, 1, EndKind::free, EndKind::free),
                              [](auto& i) { i.strip.spans[1].DL = std::nan(""); }), "spans[1].DL"},
        {"no cover", with(strip({4, 4}, 1, EndKind::free, EndKind::free),
                          [](auto& i) { i.cover = std::nan(""); }), "cover"},
    };
    for (const auto& b : bad) {
        const auto res = SlabDesign::designOneWay(b.in);
        EXPECT_FALSE(res.ok) << b.what;
        EXPECT_EQ(res.status, "input") << b.what;
        EXPECT_TRUE(hasWarning(res.warnings, b.key)) << b.what;
    }
}

// Four-sided polygons from the model: a mid-side node is no corner, shared nodes make continuity.
TEST(SlabDesign, SidesContinuityAndSpans) {
    const std::vector<P2> pts{{0, 0}, {3, 0}, {6, 0}, {6, 4}, {0, 4}};
    const std::vector<std::int64_t> ids{1, 2, 3, 4, 5};
    const auto sides = SlabDesign::sidesOf(pts, ids);
    ASSERT_TRUE(sides);
    ASSERT_EQ(sides->size(), 4u);
    EXPECT_EQ((*sides)[0].nodes, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ((*sides)[3].nodes, (std::vector<std::int64_t>{5, 1}));
    EXPECT_NEAR((*sides)[0].length, 6, 1e-12);

    // Neighbour across side 1 (nodes 3, 4); another touching only the corner node 1.
    const auto flags = SlabDesign::continuity(*sides, {{3, 4, 10, 11}, {1, 20, 21, 22}});
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false, false}));
    const auto sp = SlabDesign::contOf(*sides, flags);
    ASSERT_TRUE(sp);
    EXPECT_NEAR(sp->l1, 4, 1e-12);
    EXPECT_NEAR(sp->l2, 6, 1e-12);
    EXPECT_EQ(sp->cont.L, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(sp->cont.S, (std::array<bool, 2>{true, false}));

    EXPECT_FALSE(SlabDesign::sidesOf({{0, 0}, {4, 0}, {0, 3}}, {1, 2, 3}));
    EXPECT_FALSE(SlabDesign::sidesOf({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, {1, 2, 3, 4, 5, 6}));
}
