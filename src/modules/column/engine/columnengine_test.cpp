#include "modules/column/engine/columnengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace kesto::column {
namespace {

constexpr double kPi = std::numbers::pi;

Section sectionOf(double B, double H, double fck, double fy, const char* dia, int nB, int nH,
                  const char* tie = "D10", double cover = 40) {
    return makeSection({B, H, fck, fy, cover, dia, tie, nB, nH});
}

Layout lay(const char* dia, int nB, int nH) {
    Layout l;
    l.dia = dia;
    l.nB = nB;
    l.nH = nH;
    return l;
}

Options baseOptions() {
    Options o;
    o.fck = 24;
    o.fy = 400;
    o.cover = 40;
    return o;
}

// ---------------------------------------------------------------------------------------------
// Materials

// Guards the interpolation between the tabulated stress-block rows and the cap above 90 MPa.
TEST(ColumnMaterials, StressBlockRowsAndModulus) {
    struct Row {
        double fck, eta, beta1, ecu;
    };
    for (const Row& r : {Row{24, 1.00, 0.80, 0.0033}, Row{45, 0.985, 0.80, 0.00325}, Row{55, 0.96, 0.78, 0.00315},
                         Row{95, 0.84, 0.70, 0.0028}}) {
        SCOPED_TRACE(r.fck);
        const auto c = concrete(r.fck);
        EXPECT_NEAR(c.eta, r.eta, 1e-12);
        EXPECT_NEAR(c.beta1, r.beta1, 1e-12);
        EXPECT_NEAR(c.ecu, r.ecu, 1e-12);
        // The section record carries the same row.
        EXPECT_NEAR(sectionOf(500, 500, r.fck, 400, "D22", 3, 3).con.ecu, r.ecu, 1e-12);
    }
    EXPECT_NEAR(Ec(24), 25811.0, 0.5);
    EXPECT_DOUBLE_EQ(epsY(400), 0.002);
    EXPECT_DOUBLE_EQ(epsTL(400), 0.005);
    EXPECT_DOUBLE_EQ(epsTL(500), 0.00625);
}

// Guards the direction and the end points of the φ transition.
TEST(ColumnMaterials, PhiTransition) {
    struct Row {
        double epsT, fy, phi;
    };
    const PhiPair nw = PHI.new_;
    for (const Row& r : {Row{0.001, 400, 0.65}, Row{0.002, 400, 0.65}, Row{0.0035, 400, 0.75}, Row{0.005, 400, 0.85},
                         Row{0.02, 400, 0.85}, Row{0.004375, 500, 0.75}, Row{0.00625, 500, 0.85}}) {
        SCOPED_TRACE(r.epsT);
        EXPECT_NEAR(phiOf(r.epsT, r.fy, nw), r.phi, 1e-12);
    }
    EXPECT_NEAR(phiOf(0.0035, 400, PHI.exist), 0.90, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Section

// Guards corner bars counted twice and the face spacings.
TEST(ColumnSection, LayoutAndSpacing) {
    const Section s = sectionOf(400, 600, 24, 400, "D22", 3, 4);
    EXPECT_DOUBLE_EQ(s.dp, 40 + 9.53 + 11.1);
    ASSERT_EQ(s.N, 10);
    ASSERT_EQ(s.bars.size(), 10u);
    for (std::size_t i = 0; i < s.bars.size(); ++i)
        for (std::size_t j = i + 1; j < s.bars.size(); ++j)
            EXPECT_FALSE(std::abs(s.bars[i].x - s.bars[j].x) < 1e-9 && std::abs(s.bars[i].y - s.bars[j].y) < 1e-9);
    const double e = 200 - s.dp, f = 300 - s.dp;
    for (const auto& b : s.bars) EXPECT_TRUE(std::abs(std::abs(b.x) - e) < 1e-9 || std::abs(std::abs(b.y) - f) < 1e-9);
    EXPECT_NEAR(s.sp.cB, (400 - 2 * s.dp) / 2 - 22.2, 1e-9);
    EXPECT_NEAR(s.sp.cH, (600 - 2 * s.dp) / 3 - 22.2, 1e-9);
    EXPECT_DOUBLE_EQ(s.sp.min, std::min(s.sp.cB, s.sp.cH));
    EXPECT_DOUBLE_EQ(s.Ast, 10 * 387.1);
    EXPECT_DOUBLE_EQ(s.Tn, -400 * s.Ast);
    EXPECT_TRUE(std::isinf(clearSpacing(400, 600, 1, 3, 60, 22.2).cB));
}

// Hand calculation, 500 × 500, fck 24, fy 400, 8-D22:
//   Po = 0.85·24·(250000 − 3096.8) + 400·3096.8 = 6 275 545.28 N, φPn,max = 0.80·0.65·Po.
// A load exactly at φPn,max is axial with ratio 1 and passes.
TEST(ColumnHand, PureAxialPoint) {
    const Section s = sectionOf(500, 500, 24, 400, "D22", 3, 3);
    EXPECT_NEAR(s.Po, 6275545.28, 1e-6);
    const Surface sf = surface(s, PHI.new_);
    EXPECT_NEAR(sf.capP, 3263283.5456, 1e-6);
    EXPECT_NEAR(sf.capT, -0.85 * 400 * 3096.8, 1e-6);
    const CheckResult r = check(sf, sf.capP, 0, 0);
    EXPECT_EQ(r.mode, Mode::axial);
    EXPECT_DOUBLE_EQ(r.ratio, 1.0);

    Options o = baseOptions();
    o.slender = false;
    const Column col{500, 500, 3000, {{"C1", "I", sf.capP, 0, 0}}};
    const DesignResult v = verify(col, lay("D22", 3, 3), o);
    ASSERT_EQ(v.status, Status::ok);
    EXPECT_TRUE(v.ok);
    EXPECT_DOUBLE_EQ(v.worst->chk.ratio, 1.0);
}

// Hand calculation, 400 × 400, fck 24, fy 400, 4-D22 at ±139.37 mm (cover 40, D10 ties), neutral
// axis parallel to x with the top in compression (θ = 90°):
//   c = 100: a = 80, concrete 20.4·400·80 = 652 800 N at y = 160; top bars ε = 0.0033·39.37/100,
//   fs = 259.842 − 20.4 (inside the block); bottom bars yield at −400.
//   P = 528 495.996 N, Mx = 173 443 954.2 N·mm, εt = 0.0033·239.37/100.
//   P = 0 (pure bending): 6528c² + (774.2·660 − 309 680)c − 774.2·660·60.63 = 0 → c = 55.176 mm,
//   top bars in tension (−65.24 MPa), Mn = 100 208 939.6 N·mm, εt = 0.0170 → φ = 0.85,
//   φMn = 85 177 598.7 N·mm.
TEST(ColumnHand, PointAndPureBending) {
    const Section s = sectionOf(400, 400, 24, 400, "D22", 2, 2);
    const SectionPointResult p = sectionPoint(s, kPi / 2, 100);
    EXPECT_NEAR(p.P, 528495.9964, 1e-3);
    EXPECT_NEAR(p.Mx, 173443954.218, 1.0);
    EXPECT_NEAR(p.My, 0.0, 1e-3);
    EXPECT_NEAR(p.epsT, 0.00789921, 1e-12);

    const SectionPointResult z = sectionPoint(s, kPi / 2, 55.17595733467942);
    EXPECT_NEAR(z.P, 0.0, 1e-3);
    EXPECT_NEAR(z.Mx, 100208939.5955, 1.0);

    // Through the surface the ring is cut between depth samples, so φMn is a little low.
    const Surface sf = surface(s, PHI.new_);
    const CheckResult r = check(sf, 0.0, 1.0e6, 0.0);
    EXPECT_EQ(r.mode, Mode::pm);
    EXPECT_LE(r.phiMn, 85177598.66 * 1.0001);
    EXPECT_GE(r.phiMn, 85177598.66 * 0.995);
    // The same section bent about y in the negative direction is the mirror image.
    const CheckResult m = check(sf, 0.0, 0.0, -1.0e6);
    EXPECT_NEAR(m.phiMn, r.phiMn, 1e-6 * r.phiMn);
}

// Independent fibre integration of the same section: the concrete on a fine grid (each fibre weighted
// by the share of it on the compressed side of the block edge), bars as points. Guards the clipping,
// the shoelace moments, the displaced concrete and the sign conventions in every direction.
TEST(ColumnDifferential, PolygonClipMatchesFibreIntegration) {
    const Section s = sectionOf(400, 600, 55, 500, "D22", 4, 5);
    const double eta = 0.96, beta1 = 0.78, ecu = 0.00315, fc = eta * 0.85 * 55;
    const int nx = 800, ny = 1200;
    const double dx = 400.0 / nx, dy = 600.0 / ny;
    for (int k = 0; k < 36; ++k) {
        const double th = 2 * kPi * k / 36;
        const double cx = std::cos(th), cy = std::sin(th);
        const double uMax = std::abs(cx) * 200 + std::abs(cy) * 300;
        const double hu = std::abs(cx) * dx + std::abs(cy) * dy;
        for (double cf : {0.03, 0.1, 0.3, 0.6, 1.0, 1.5, 3.03}) {
            const double c = 2 * uMax * cf;
            const double uCut = uMax - std::min(beta1 * c, 2 * uMax);
            double P = 0, Mx = 0, My = 0;
            for (int i = 0; i < nx; ++i) {
                const double x = -200 + (i + 0.5) * dx;
                for (int j = 0; j < ny; ++j) {
                    const double y = -300 + (j + 0.5) * dy;
                    const double w = std::clamp(0.5 + (cx * x + cy * y - uCut) / hu, 0.0, 1.0);
                    if (w == 0) continue;
                    const double F = fc * w * dx * dy;
                    P += F;
                    Mx += F * y;
                    My += F * x;
                }
            }
            for (const auto& b : s.bars) {
                const double u = cx * b.x + cy * b.y;
                const double eps = ecu * (c - (uMax - u)) / c;
                double fs = std::max(-500.0, std::min(500.0, 200000.0 * eps));
                if (fs > 0 && u >= uCut) fs -= fc;
                P += fs * 387.1;
                Mx += fs * 387.1 * b.y;
                My += fs * 387.1 * b.x;
            }
            const SectionPointResult e = sectionPoint(s, th, c);
            const double norm = std::sqrt(P * P + (Mx / 300) * (Mx / 300) + (My / 200) * (My / 200));
            SCOPED_TRACE(testing::Message() << "theta " << k * 10 << " c/D " << cf);
            EXPECT_LE(std::abs(e.P - P), 0.002 * norm);
            EXPECT_LE(std::abs(e.Mx - Mx) / 300, 0.002 * norm);
            EXPECT_LE(std::abs(e.My - My) / 200, 0.002 * norm);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Surface

// The surface holds a quarter and mirrors the rest: every point must equal the direct computation
// for its own direction, with the depth rule, φ, the cap and the non-decreasing P applied.
TEST(ColumnSurface, EveryDirectionMatchesDirectComputation) {
    const Section s = sectionOf(400, 700, 30, 500, "D25", 3, 6);
    const Surface sf = surface(s, PHI.new_);
    for (int k = 0; k < NTH; ++k) {
        const double th = 2 * kPi * k / NTH;
        const double D = 2 * (std::abs(std::cos(th)) * 200 + std::abs(std::sin(th)) * 350);
        double prevP = sf.capT;
        const SurfacePoint first = sf.point(k, 0);
        EXPECT_DOUBLE_EQ(first.P, 0.85 * s.Tn);
        for (int i = 0; i < NDEPTH; ++i) {
            const double c = D * (0.03 + 3.0 * std::pow(i / 60.0, 2.2));
            const SectionPointResult p = sectionPoint(s, th, c);
            const double f = phiOf(p.epsT, 500, PHI.new_);
            const double P = std::max(prevP, std::min(f * p.P, sf.capP));
            prevP = P;
            const SurfacePoint q = sf.point(k, i + 1);
            SCOPED_TRACE(testing::Message() << "k " << k << " i " << i);
            const double tol = 1e-9 * s.Po * 350;
            EXPECT_NEAR(q.P, P, 1e-9 * s.Po);
            EXPECT_NEAR(q.Mx, f * p.Mx, tol);
            EXPECT_NEAR(q.My, f * p.My, tol);
        }
        EXPECT_DOUBLE_EQ(sf.point(k, NCURVE - 1).P, sf.capP);
    }
    const auto xx = curve(sf, "xx");
    const auto yy = curve(sf, "yy");
    ASSERT_EQ(xx.size(), static_cast<std::size_t>(NCURVE));
    EXPECT_DOUBLE_EQ(xx[30].second, sf.point(9, 30).Mx);
    EXPECT_DOUBLE_EQ(yy[30].second, sf.point(0, 30).My);
}

// Guards the open-ended cut: a load at or beyond the ends of the curves yields no ring.
TEST(ColumnSurface, ContourEnds) {
    const Surface sf = surface(sectionOf(500, 500, 24, 400, "D22", 3, 3), PHI.new_);
    EXPECT_TRUE(contourAt(sf, sf.capT).empty());
    EXPECT_TRUE(contourAt(sf, sf.capP).empty());
    EXPECT_EQ(contourAt(sf, 0.0).size(), static_cast<std::size_t>(NTH));
    EXPECT_EQ(contourAt(sf, 0.5 * sf.capP).size(), static_cast<std::size_t>(NTH));
}

TEST(ColumnSurface, RayHit) {
    // Unit square ring in (My, Mx), corners first.
    const std::vector<RingPoint> sq{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    EXPECT_NEAR(rayHit(sq, 1, 0), 1.0, 1e-12);
    EXPECT_NEAR(rayHit(sq, 0, -1), 1.0, 1e-12);
    EXPECT_NEAR(rayHit(sq, std::sqrt(0.5), std::sqrt(0.5)), std::sqrt(2.0), 1e-12);
    // A ring that does not surround the origin: the farther crossing counts.
    const std::vector<RingPoint> off{{2, -1}, {4, -1}, {4, 1}, {2, 1}};
    EXPECT_NEAR(rayHit(off, 1, 0), 4.0, 1e-12);
    EXPECT_DOUBLE_EQ(rayHit(off, -1, 0), 0.0);
    // A degenerate ring (all edges parallel to the ray) is skipped entirely.
    const std::vector<RingPoint> flat{{-1, 0}, {1, 0}};
    EXPECT_DOUBLE_EQ(rayHit(flat, 1, 0), 0.0);
}

// The check's modes, in their order. A member in tension without moment shows the share of the
// tension strength it uses (|Pu| / |capT|), not zero.
TEST(ColumnCheck, Modes) {
    const Surface sf = surface(sectionOf(500, 500, 24, 400, "D22", 3, 3), PHI.new_);
    struct Row {
        const char* what;
        double Pu, Mxx, Myy;
        Mode mode;
        double ratio;  // < 0: only checked to be finite and positive
    };
    const Row rows[] = {
        {"above capP", 1.2 * sf.capP, 5e7, 0, Mode::axial, 1.2},
        {"at capP", sf.capP, 0, 0, Mode::axial, 1.0},
        {"below capT", 1.5 * sf.capT, 0, 0, Mode::tension, 1.5},
        {"at capT", sf.capT, 0, 0, Mode::tension, 1.0},
        {"compression no moment", 0.4 * sf.capP, 0, 0, Mode::axial, 0.4},
        {"tension no moment", 0.3 * sf.capT, 0, 0, Mode::axial, 0.3},
        {"no load", 0, 0, 0, Mode::axial, 0.0},
        {"biaxial", 0.3 * sf.capP, 1e8, -1e8, Mode::pm, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const CheckResult c = check(sf, r.Pu, r.Mxx, r.Myy);
        EXPECT_EQ(c.mode, r.mode);
        if (r.ratio >= 0)
            EXPECT_NEAR(c.ratio, r.ratio, 1e-12);
        else
            EXPECT_TRUE(std::isfinite(c.ratio) && c.ratio > 0);
    }
    // The zero-moment modes still report the capacity about +My.
    const CheckResult t = check(sf, 0.3 * sf.capT, 0, 0);
    EXPECT_NEAR(t.phiMn, rayHit(contourAt(sf, 0.3 * sf.capT), 1, 0), 1e-6);
    EXPECT_GT(t.phiMn, 0);
    // pm: ratio = Mu / φMn along the signed moment direction.
    const CheckResult b = check(sf, 0.3 * sf.capP, 1e8, -1e8);
    EXPECT_NEAR(b.Mu, std::sqrt(2.0) * 1e8, 1e-3);
    EXPECT_NEAR(b.ratio, b.Mu / rayHit(contourAt(sf, 0.3 * sf.capP), -std::sqrt(0.5), std::sqrt(0.5)), 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Ties, slenderness, magnification

// Spacing examples for a 600 mm least dimension with automatic ties, and the leg rule.
TEST(ColumnTies, SizesSpacingAndLegs) {
    struct Row {
        const char* dia;
        const char* tie;
        double s;
    };
    for (const Row& r : {Row{"D19", "D10", 300}, Row{"D22", "D10", 350}, Row{"D25", "D10", 400}, Row{"D29", "D10", 450},
                         Row{"D32", "D13", 500}}) {
        SCOPED_TRACE(r.dia);
        const Section s = sectionOf(600, 800, 24, 400, r.dia, 3, 4, r.tie);
        const Ties t = ties(s, "");
        EXPECT_EQ(t.tie, r.tie);
        EXPECT_DOUBLE_EQ(t.s, r.s);
    }
    // The least dimension and the 50 mm floor govern small columns.
    EXPECT_DOUBLE_EQ(ties(sectionOf(280, 300, 24, 400, "D25", 2, 2), "").s, 250);
    EXPECT_EQ(ties(sectionOf(600, 600, 24, 400, "D22", 3, 3), "D13").tie, "D13");

    struct Legs {
        double B, H;
        int nB, nH, legsB, legsH;
    };
    // 600 × 600 D22: 3 a face → clear 217 mm > 150 → every bar; 5 a face → 97.5 mm → 2 + ⌈3/2⌉ = 4;
    // 600 × 900 with 4 a face: 137 mm across B (3 legs), 237 mm across H (all 4).
    for (const Legs& l : {Legs{600, 600, 3, 3, 3, 3}, Legs{600, 600, 5, 5, 4, 4}, Legs{600, 900, 2, 6, 2, 4},
                          Legs{600, 900, 4, 4, 3, 4}}) {
        SCOPED_TRACE(testing::Message() << l.nB << "x" << l.nH);
        const Ties t = ties(sectionOf(l.B, l.H, 24, 400, "D22", l.nB, l.nH), "");
        EXPECT_EQ(t.legsB, l.legsB);
        EXPECT_EQ(t.legsH, l.legsH);
    }
}

// Hand calculation, 400 × 400, lu 6000, fck 24, βdns 0.6: r = 120, klu/r = 50; Ec = 25 811.006,
// EI = 0.4·Ec·(400⁴/12)/1.6 = 1.37659e13, Pc = π²EI/6000² = 3 773 991.4 N. With Pu = 1000 kN,
// q = 1 − Pu/(0.75·Pc) = 0.646705.
TEST(ColumnSlender, HandCases) {
    SlenderInput in{1.0e6, 50e6, 100e6, 6000, 400, 400, 24, 1.0, 0.6};
    // Single curvature, M1/M2 = 0.5: limit 28, long, Cm 0.8, δ = 0.8/q = 1.23704.
    SlenderSummary s = slender(in);
    EXPECT_DOUBLE_EQ(s.klur, 50);
    EXPECT_DOUBLE_EQ(s.limit, 28);
    EXPECT_FALSE(s.isShort);
    EXPECT_NEAR(s.Cm, 0.8, 1e-12);
    EXPECT_NEAR(s.Pc, 3773991.4220674, 1e-3);
    EXPECT_NEAR(s.delta, 1.2370405963827, 1e-9);
    EXPECT_NEAR(s.Mc, 123704059.638, 1e-2);
    // Double curvature (−50 at one end): M1/M2 = −0.5, limit 40, Cm 0.4, δ floors at 1.
    in.M1 = -50e6;
    s = slender(in);
    EXPECT_DOUBLE_EQ(s.limit, 40);
    EXPECT_NEAR(s.Cm, 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(s.delta, 1);
    // Short (lu 3000 → 25 ≤ 28): δ 1, minimum moment Pu·(15 + 0.03h) when larger.
    in = {1.0e6, 1e6, 2e6, 3000, 400, 400, 24, 1.0, 0.6};
    s = slender(in);
    EXPECT_TRUE(s.isShort);
    EXPECT_DOUBLE_EQ(s.Mc, 27e6);
    // k = 0 counts as 1.
    in.k = 0;
    EXPECT_DOUBLE_EQ(slender(in).klur, 25);
    // Pu ≥ 0.75·Pc: unstable.
    in = {3.0e6, 50e6, 100e6, 6000, 400, 400, 24, 1.0, 0.6};
    s = slender(in);
    EXPECT_TRUE(s.unstable);
    EXPECT_TRUE(std::isinf(s.delta));
    EXPECT_DOUBLE_EQ(s.Mc, 100e6);
}

// Guards which moments get raised and magnified: both ends of a complete combination (with the
// combination's larger Pu), never a combination present at one end only.
TEST(ColumnSlender, Magnify) {
    Options o = baseOptions();
    Column col{400, 400, 3000, {}};
    col.cases = {
        {"A", "I", 1.0e6, 1e6, 0},      // short: raised to Pu_max·(15 + 12)
        {"B", "I", 2.0e6, -5e6, 0},     // B has no J end: unchanged
        {"A", "J", 2.0e6, -2e6, 90e6},  // Pu_max = 2e6 → 54e6 minimum, sign kept
        {"C", "I", -5e5, 1e6, 0},       // tension in both ends: no minimum
        {"C", "J", -1e5, 0, 0},
    };
    const Magnified m = magnify(col, o);
    ASSERT_EQ(m.cases.size(), 5u);
    EXPECT_DOUBLE_EQ(m.cases[0].Mxx, 54e6);
    EXPECT_DOUBLE_EQ(m.cases[0].Myy, 54e6);  // zero moment becomes positive
    EXPECT_DOUBLE_EQ(m.cases[1].Mxx, -5e6);
    EXPECT_DOUBLE_EQ(m.cases[1].Myy, 0);
    EXPECT_DOUBLE_EQ(m.cases[2].Mxx, -54e6);
    EXPECT_DOUBLE_EQ(m.cases[2].Myy, 90e6);
    EXPECT_DOUBLE_EQ(m.cases[3].Mxx, 1e6);
    EXPECT_DOUBLE_EQ(m.cases[4].Mxx, 0);
    EXPECT_DOUBLE_EQ(m.cases[2].Pu, 2.0e6);  // axial forces pass as given
    ASSERT_TRUE(m.xx && m.yy);
    EXPECT_DOUBLE_EQ(m.xx->klur, 25);
    EXPECT_FALSE(m.unstable);

    // A long column: both ends of the combination get δ; an unstable later combination sets the flag
    // even though the summary shows the first combination.
    col = {400, 400, 6000, {{"A", "I", 1.0e6, 50e6, 0}, {"A", "J", 0.8e6, 100e6, 0},
                            {"U", "I", 3.0e6, 50e6, 0}, {"U", "J", 3.0e6, 100e6, 0}}};
    const Magnified l = magnify(col, o);
    EXPECT_NEAR(l.cases[1].Mxx, 123704059.638, 1e-2);
    EXPECT_NEAR(l.cases[0].Mxx, 50e6 * 1.2370405963827, 1e-2);
    EXPECT_DOUBLE_EQ(l.cases[3].Mxx, 100e6 * 1e6);
    EXPECT_FALSE(l.xx->unstable);
    EXPECT_TRUE(l.unstable);
}

// ---------------------------------------------------------------------------------------------
// Candidates, design, verification

// The cheapest-first order with its tie-breaks.
TEST(ColumnCandidates, Order) {
    const Options o = baseOptions();
    const auto sq = candidates(500, 500, o);
    struct Exp {
        const char* dia;
        int N;
        double Ast;
    };
    const Exp head[] = {{"D22", 8, 3096.8}, {"D19", 12, 3438}, {"D25", 8, 4053.6}, {"D19", 16, 4584}, {"D22", 12, 4645.2}};
    ASSERT_GE(sq.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sq[static_cast<std::size_t>(i)].dia, head[i].dia);
        EXPECT_EQ(sq[static_cast<std::size_t>(i)].N, head[i].N);
        EXPECT_NEAR(sq[static_cast<std::size_t>(i)].Ast, head[i].Ast, 1e-9);
    }
    for (const auto& c : sq) EXPECT_EQ(c.nB, c.nH);  // a square column keeps equal faces

    const auto rc = candidates(400, 600, o);
    ASSERT_GE(rc.size(), 5u);
    const int order[4][2] = {{2, 5}, {3, 4}, {4, 3}, {5, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rc[static_cast<std::size_t>(i)].dia, "D19");
        EXPECT_EQ(rc[static_cast<std::size_t>(i)].N, 10);
        EXPECT_EQ(rc[static_cast<std::size_t>(i)].nB, order[i][0]);
        EXPECT_EQ(rc[static_cast<std::size_t>(i)].nH, order[i][1]);
    }
    EXPECT_GT(rc[4].Ast, rc[3].Ast);

    // Equal area and count: the larger bar first. With squareSym off a square column gets the
    // unequal arrangements too.
    Options u = o;
    u.squareSym = false;
    bool unequal = false;
    for (const auto& c : candidates(500, 500, u)) unequal = unequal || c.nB != c.nH;
    EXPECT_TRUE(unequal);
    for (const auto& c : candidates(400, 600, o)) {
        EXPECT_GE(c.rho, 0.01 - 1e-9);
        EXPECT_LE(c.rho, 0.04 + 1e-9);
        EXPECT_GE(clearSpacing(400, 600, c.nB, c.nH, c.dp, concrete::bar(c.dia)->db).min,
                  std::max(40.0, 1.5 * concrete::bar(c.dia)->db));
    }
}

Column loadedColumn() {
    Column col{500, 500, 3500, {}};
    col.cases = {{"LC1", "I", 2.5e6, 120e6, 40e6}, {"LC1", "J", 2.4e6, -150e6, 30e6},
                 {"LC2", "I", 1.2e6, 350e6, -60e6}, {"LC2", "J", 1.1e6, -200e6, 80e6}};
    return col;
}

// Guards the search: the design is the first passing candidate and every cheaper one fails.
TEST(ColumnDesign, FirstPassingCandidate) {
    clearCache();
    const Options o = baseOptions();
    const Column col = loadedColumn();
    const DesignResult r = design(col, o);
    ASSERT_EQ(r.status, Status::ok);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.lay && r.sec && r.worst && r.ties);
    const auto cands = candidates(500, 500, o);
    EXPECT_EQ(r.nCand, static_cast<int>(cands.size()));
    ASSERT_GE(r.tried, 2);  // this load is too much for the cheapest arrangement
    const Magnified m = magnify(col, o);
    for (int i = 0; i < r.tried; ++i) {
        const Candidate& c = cands[static_cast<std::size_t>(i)];
        const Section sec = makeSection({500, 500, 24, 400, 40, c.dia, c.tie, c.nB, c.nH});
        const Surface sf = surface(sec, o.phi);
        double worst = 0;
        for (const auto& lc : m.cases) worst = std::max(worst, check(sec, sf, lc.Pu, lc.Mxx, lc.Myy).ratio);
        if (i + 1 < r.tried)
            EXPECT_GT(worst, 1.0);
        else {
            EXPECT_LE(worst, 1.0);
            EXPECT_EQ(r.lay->dia, c.dia);
            EXPECT_EQ(r.lay->nB, c.nB);
            EXPECT_DOUBLE_EQ(r.worst->chk.ratio, worst);
        }
    }
    EXPECT_EQ(r.ties->tie, "D10");
    EXPECT_EQ(r.ties->s, ties(*r.sec, "").s);
    EXPECT_GT(cacheSize(), 0u);
    // The cache hands back the same numbers.
    const DesignResult again = design(col, o);
    EXPECT_EQ(again.toJson().dump(), r.toJson().dump());
}

namespace {

// A dense reference surface cut at Pu: neutral-axis directions every 0.25°, each depth found by
// bisection so that φ·P = Pu, and the design strength where the ray of (Myy, Mxx) crosses the polygon.
double denseStrength(const Section& sec, const PhiPair& phi, double Pu, double Mxx, double Myy) {
    std::vector<RingPoint> ring;
    for (int k = 0; k < 1440; ++k) {
        const double th = 2 * kPi * k / 1440;
        const double D = std::abs(std::cos(th)) * sec.B + std::abs(std::sin(th)) * sec.H;
        auto P = [&](double c) {
            const auto p = sectionPoint(sec, th, c);
            return phiOf(p.epsT, sec.fy, phi) * p.P;
        };
        double lo = 1e-9 * D, hi = 3.03 * D;
        for (int i = 0; i < 100; ++i) {
            const double mid = 0.5 * (lo + hi);
            (P(mid) < Pu ? lo : hi) = mid;
        }
        const auto p = sectionPoint(sec, th, 0.5 * (lo + hi));
        const double f = phiOf(p.epsT, sec.fy, phi);
        ring.push_back({f * p.My, f * p.Mx});
    }
    const double Mu = std::hypot(Mxx, Myy);
    return rayHit(ring, Myy / Mu, Mxx / Mu);
}

}  // namespace

// Guards the exact ratio near the surface against the dense reference: 800×400 8-D32 at P = 0 and
// 63° read 4.2 % low off the 10° ring; near the balanced point the ring reads up to 0.7 % high.
// Every ratio in 0.9 … 1.1 is within 0.1 % of the reference, for any direction.
TEST(ColumnCheck, RatiosNearTheSurfaceAreExact) {
    struct Sec {
        double B, H;
        const char* dia;
        int nB, nH;
    };
    const Sec secs[] = {{800, 400, "D32", 3, 3}, {600, 600, "D25", 4, 4}, {500, 700, "D22", 3, 5}};
    double worstRing = 0, worstExact = 0, ringHigh = 0;  // ringHigh: the ring's strength above the reference
    for (const auto& sd : secs) {
        const Section sec = sectionOf(sd.B, sd.H, 24, 400, sd.dia, sd.nB, sd.nH);
        const Surface sf = surface(sec, PHI.new_);
        for (double pShare : {-0.3, 0.0, 0.15, 0.3, 0.45, 0.7}) {
            const double Pu = pShare >= 0 ? pShare * sf.capP : -pShare * sf.capT;
            for (double deg : {0.0, 17.0, 45.0, 63.0, 81.0, 133.0, 200.0, 251.0, 333.0}) {
                const double a = deg * kPi / 180;
                const double ref = denseStrength(sec, PHI.new_, Pu, std::sin(a), std::cos(a));
                ASSERT_GT(ref, 0);
                for (double share : {0.92, 1.0, 1.08}) {
                    const double Mxx = share * ref * std::sin(a), Myy = share * ref * std::cos(a);
                    const CheckResult ring = check(sf, Pu, Mxx, Myy);
                    const CheckResult exact = check(sec, sf, Pu, Mxx, Myy);
                    worstRing = std::max(worstRing, std::abs(ring.ratio / share - 1));
                    ringHigh = std::max(ringHigh, 1 - ring.ratio / share);
                    if (ring.ratio < EXACT_LO || ring.ratio > EXACT_HI) continue;
                    EXPECT_TRUE(exact.exact) << sd.B << "x" << sd.H << " P " << Pu << " " << deg;
                    EXPECT_NEAR(exact.ratio / share, 1.0, 1e-3) << sd.B << "x" << sd.H << " P " << Pu << " " << deg;
                    worstExact = std::max(worstExact, std::abs(exact.ratio / share - 1));
                }
            }
        }
    }
    // The case of the report: the ring reads 63° at P = 0 of 800×400 8-D32 far too low.
    const Section s8 = sectionOf(800, 400, 24, 400, "D32", 3, 3);
    const Surface f8 = surface(s8, PHI.new_);
    const double a = 63 * kPi / 180;
    const double ref = denseStrength(s8, PHI.new_, 0, std::sin(a), std::cos(a));
    const CheckResult ring = check(f8, 0, ref * std::sin(a), ref * std::cos(a));
    const CheckResult exact = check(s8, f8, 0, ref * std::sin(a), ref * std::cos(a));
    EXPECT_GT(ring.ratio, 1.02);
    EXPECT_TRUE(exact.exact);
    EXPECT_NEAR(exact.ratio, 1.0, 1e-4);
    std::printf("ring ratio %.4f, exact %.6f at 800x400 P 0 63°; worst ring error %.2f %% (unsafe side %.2f %%), "
                "exact %.4f %%\n",
                ring.ratio, exact.ratio, 100 * worstRing, 100 * ringHigh, 100 * worstExact);
    EXPECT_GT(worstRing, 0.01);  // the table does reach the ring's error
}

// Guards the failure paths: no candidate at all, an unstable column, and a load no candidate takes.
TEST(ColumnDesign, Failures) {
    Options o = baseOptions();
    const DesignResult none = design({1500, 1500, 3000, {{"A", "I", 1e6, 0, 0}}}, o);
    EXPECT_EQ(none.status, Status::ok);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.nCand, 0);
    EXPECT_EQ(none.tried, 0);
    EXPECT_FALSE(none.lay || none.sec || none.ties || none.worst);

    const DesignResult unst = design({400, 400, 9000, {{"A", "I", 2.0e6, 10e6, 0}, {"A", "J", 2.0e6, 20e6, 0}}}, o);
    EXPECT_TRUE(unst.unstable);
    EXPECT_FALSE(unst.ok);
    EXPECT_EQ(unst.tried, unst.nCand);
    EXPECT_EQ(unst.lay->Ast, candidates(400, 400, o).back().Ast);  // the largest candidate is returned

    // Tension beyond every candidate: worst is the tension case.
    o.slender = false;
    const DesignResult ten = design({500, 500, 3000, {{"A", "I", 1e6, 0, 0}, {"T", "J", -5e6, 0, 0}}}, o);
    EXPECT_FALSE(ten.ok);
    EXPECT_EQ(ten.worst->lc.name, "T");
    EXPECT_EQ(ten.worst->chk.mode, Mode::tension);
}

// ρ outside 1 … 8 % fails a verified arrangement even when the strength suffices.
TEST(ColumnVerify, RatioRange) {
    Options o = baseOptions();
    o.slender = false;
    const Column col{300, 300, 3000, {{"A", "I", 1e5, 1e6, 0}}};
    const DesignResult hi = verify(col, lay("D32", 4, 4), o);  // 12-D32 in 300 × 300: 10.6 %
    ASSERT_EQ(hi.status, Status::ok);
    EXPECT_LT(hi.worst->chk.ratio, 1.0);
    EXPECT_TRUE(hi.rhoNG);
    EXPECT_FALSE(hi.ok);
    EXPECT_EQ(hi.lay->N, 12);
    EXPECT_EQ(hi.lay->tie, "D13");
    const DesignResult fine = verify(col, lay("D19", 3, 3), o);  // 8-D19: 2.5 %
    EXPECT_FALSE(fine.rhoNG);
    EXPECT_TRUE(fine.ok);
    const DesignResult lo = verify({800, 800, 3000, col.cases}, lay("D19", 2, 2), o);
    EXPECT_TRUE(lo.rhoNG);
    EXPECT_FALSE(lo.ok);
}

// Bad input becomes warnings on the named keys, never a crash or a result.
TEST(ColumnInput, Warnings) {
    struct Row {
        const char* key;
        void (*spoil)(Column&, Options&);
    };
    const Row rows[] = {
        {"B", [](Column& c, Options&) { c.B = -400; }},
        {"H", [](Column& c, Options&) { c.H = 1e9; }},
        {"fck", [](Column&, Options& o) { o.fck = std::numeric_limits<double>::quiet_NaN(); }},
        {"fy", [](Column&, Options& o) { o.fy = 0; }},
        {"tie", [](Column&, Options& o) { o.tie = "D16"; }},
        {"diaMin", [](Column&, Options& o) { o.diaMin = "D35"; }},
        {"diaMax", [](Column&, Options& o) { o.diaMin = "D29"; }},
        {"rhoMax", [](Column&, Options& o) { o.rhoMax = 0.005; }},
        {"phi.C", [](Column&, Options& o) { o.phi.C = 1.5; }},
        {"cover", [](Column&, Options& o) { o.cover = 300; }},
        {"cases", [](Column& c, Options&) { c.cases.clear(); }},
        {"cases[0].end", [](Column& c, Options&) { c.cases[0].end = "K"; }},
        {"cases[0].Mxx", [](Column& c, Options&) { c.cases[0].Mxx = std::numeric_limits<double>::infinity(); }},
        {"cases[0].Pu", [](Column& c, Options&) { c.cases[0].Pu = 1e300; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        Column col = loadedColumn();
        Options o = baseOptions();
        r.spoil(col, o);
        const DesignResult d = design(col, o);
        EXPECT_EQ(d.status, Status::input);
        bool named = false;
        for (const auto& w : d.warnings) named = named || w.key == r.key;
        EXPECT_TRUE(named);
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.toJson()["status"], "input");
    }
    const DesignResult badLay = verify(loadedColumn(), lay("D22", 1, 3), baseOptions());
    EXPECT_EQ(badLay.status, Status::input);
    EXPECT_EQ(badLay.warnings.front().key, "lay.nB");
}

// After the insertion that takes the cache past its limit, the whole cache is emptied.
TEST(ColumnCache, EmptiedPastLimit) {
    clearCache();
    const PhiPair phi = PHI.new_;
    std::size_t n = 0;
    for (double B = 400; n < CACHE_LIMIT; B += 1) {
        cachedSurface({B, 500, 24, 400, 40, "D22", "D10", 3, 3}, phi);
        ++n;
    }
    EXPECT_EQ(cacheSize(), CACHE_LIMIT);
    // A hit does not insert.
    cachedSurface({400, 500, 24, 400, 40, "D22", "D10", 3, 3}, phi);
    EXPECT_EQ(cacheSize(), CACHE_LIMIT);
    const auto last = cachedSurface({9000, 500, 24, 400, 40, "D22", "D10", 3, 3}, phi);
    EXPECT_EQ(cacheSize(), 0u);
    EXPECT_DOUBLE_EQ(last->sec.B, 9000);  // the caller still gets its surface
    // Every key field separates entries.
    cachedSurface({400, 500, 24, 400, 40, "D22", "D10", 3, 3}, phi);
    cachedSurface({400, 500, 24, 400, 40, "D22", "D13", 3, 3}, phi);
    cachedSurface({400, 500, 24, 400, 45, "D22", "D10", 3, 3}, phi);
    cachedSurface({400, 500, 24, 400, 40, "D22", "D10", 3, 3}, PHI.exist);
    EXPECT_EQ(cacheSize(), 4u);
    clearCache();
}

}  // namespace
}  // namespace kesto::column
