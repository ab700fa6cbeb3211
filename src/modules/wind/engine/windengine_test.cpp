#include "modules/wind/engine/windengine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kesto::wind {
namespace {

using E = WindEngine;
constexpr double kTol = 1e-9;

void expectList(const std::vector<double>& got, const std::vector<double>& want, double tol = 1e-6) {
    ASSERT_EQ(got.size(), want.size()) << "candidate count";
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "candidate " << i;
}

bool hasWarning(const WindResult& r, std::string_view key, std::string_view text) {
    for (const auto& w : r.warnings)
        if (w.key == key && w.message.find(text) != std::string::npos) return true;
    return false;
}

// The gable warehouse used by the hand-checked test and as a base for variations.
WindInput warehouse() {
    WindInput in;
    in.Vo = 30;
    in.R = "C";
    in.B = 40;
    in.D = 20;
    in.zEave = 8;
    in.rise = 2;
    in.l = 20;
    in.b = 6;
    in.roofType = "gable";
    in.enclosure = 4;
    in.nR0 = 0;
    return in;
}

// Kzr must switch to the category's constant at or below zb, and use coef·z^α just above.
TEST(WindProfile, KzrAtAndAroundZb) {
    struct Row {
        const char* R;
        double z, want;
    } rows[] = {
        {"C", 10, 1.00},   {"C", 3, 1.00},   {"B", 15, 0.81},  {"A", 20, 0.58},  {"D", 5, 1.13},
        {"C", 10.5, 0.71 * std::pow(10.5, 0.15)}, {"A", 40, 0.22 * std::pow(40, 0.33)},
        {"D", 30, 0.98 * std::pow(30, 0.10)},
    };
    for (const auto& r : rows) EXPECT_NEAR(E::Kzr(r.z, r.R), r.want, kTol) << r.R << " z=" << r.z;
    EXPECT_TRUE(std::isnan(E::Kzr(10, "E")));
}

// The four branches of kz, including the low-building case where zb > 0.8H makes the lower value larger.
TEST(WindProfile, KzBranches) {
    EXPECT_DOUBLE_EQ(E::kz(5, 9, "C"), 1.0);                       // H ≤ zb
    EXPECT_NEAR(E::kz(5, 12, "C"), std::pow(10.0 / 12, 0.3), kTol); // z ≤ zb
    EXPECT_NEAR(E::kz(20, 40, "C"), std::pow(0.5, 0.3), kTol);      // z < 0.8H
    EXPECT_NEAR(E::kz(35, 40, "C"), std::pow(0.8, 0.3), kTol);      // z ≥ 0.8H
    EXPECT_GT(E::kz(10, 11, "C"), E::kz(10.5, 11, "C"));            // zb > 0.8H: the clause as written
}

// LH switches at exactly 30 m and k at exactly H = Bw; IH uses zb below zb.
TEST(WindGust, GDBoundaries) {
    EXPECT_DOUBLE_EQ(E::gustGD(30, 20, "C").LH, 100);
    EXPECT_NEAR(E::gustGD(30.3, 20, "C").LH, 100 * std::sqrt(30.3 / 30), kTol);
    EXPECT_DOUBLE_EQ(E::gustGD(20, 20, "C").k, 0.33);
    EXPECT_DOUBLE_EQ(E::gustGD(19.99, 20, "C").k, -0.33);
    EXPECT_DOUBLE_EQ(E::IH(4, "C"), E::IH(10, "C"));
    const GustGD g = E::gustGD(9, 40, "C");  // hand value, see the warehouse test
    EXPECT_NEAR(g.GD, 2.070479600941368, 1e-9);
}

// nR0 = 0 never evaluates the resonant equation; n* exactly 1.3 is not resonant; below it is, by 5.6-6.
TEST(WindGust, GpeResonanceSwitch) {
    const GustGpe none = E::gustGpe(10, 20, 6, "C", "parallel", 10, 0, 0.01);
    EXPECT_FALSE(none.hasNR0);
    EXPECT_EQ(none.eq, "5.6-5");
    EXPECT_DOUBLE_EQ(none.Gpe, none.Gpe55);
    EXPECT_DOUBLE_EQ(none.nLim, 1.3);

    const GustGpe edge = E::gustGpe(10, 20, 6, "C", "parallel", 10, 1.3, 0.01);
    EXPECT_TRUE(edge.hasNR0);
    EXPECT_DOUBLE_EQ(edge.nStar, 1.3);
    EXPECT_FALSE(edge.resonant);
    EXPECT_EQ(edge.eq, "5.6-5");

    // Resonant, perpendicular girders: every term by hand (H 10, l 20, b 6, VH 10, nR0 1, ζR 0.02).
    const GustGpe res = E::gustGpe(10, 20, 6, "C", "perp", 10, 1.0, 0.02);
    const double IH = 0.1 * std::pow(10.0 / 350, -0.2);
    const double rpe = 2.2 * IH * IH + 0.19;
    const double Bpe2 = 0.5 * std::pow(0.6, 0.03) / std::pow(2.0, 0.49);
    const double Rpe2 = 0.01 * std::pow(0.6, 0.04) / (1.0 * std::pow(2.0, 0.80) * 0.02);
    const double gpe = std::sqrt(2 * std::log(600.0) + 1.2);
    EXPECT_TRUE(res.resonant);
    EXPECT_EQ(res.eq, "5.6-6");
    EXPECT_NEAR(res.Bpe, Bpe2, 1e-12);
    EXPECT_NEAR(res.Rpe, Rpe2, 1e-12);
    EXPECT_NEAR(res.Gpe, 1 + gpe * rpe * std::sqrt(Bpe2 + Rpe2), 1e-12);
    // A non-positive damping ratio falls back to 0.01.
    EXPECT_DOUBLE_EQ(E::gustGpe(10, 20, 6, "C", "perp", 10, 1.0, 0).zetaR, 0.01);
}

// ka: the breakpoints and both linear pieces.
TEST(WindCoefficients, AreaReductionFactor) {
    const std::pair<double, double> rows[] = {{5, 1.0},   {10, 1.0},          {17.5, 0.95}, {25, 0.9},
                                              {50, 0.866666666666667}, {100, 0.8}, {400, 0.8}};
    for (auto [A, ka] : rows) EXPECT_NEAR(E::kaFactor(A), ka, 1e-12) << "A=" << A;
}

// D/B = 1 is still the short-depth rule; just above switches both windward and leeward.
TEST(WindCoefficients, WallCpeDepthRatio) {
    const WallCpe a = E::wallCpe(1.0, 0.9);
    EXPECT_NEAR(a.ww, 0.72, kTol);
    EXPECT_EQ(a.wwFormula, "0.8kz");
    EXPECT_DOUBLE_EQ(a.lw, -0.5);
    const WallCpe b = E::wallCpe(1.0001, 0.9);
    EXPECT_NEAR(b.ww, 0.77, kTol);
    EXPECT_EQ(b.wwFormula, "0.8kz+0.05");
    EXPECT_DOUBLE_EQ(b.lw, -0.35);
    EXPECT_DOUBLE_EQ(b.side[0].cpe, -0.7);
    EXPECT_DOUBLE_EQ(b.side[1].cpe, -0.5);
    EXPECT_DOUBLE_EQ(b.side[2].cpe, -0.3);
}

// Same-sign interpolation: 0 counts as either sign; opposite signs interpolate each towards 0.
TEST(WindCoefficients, SameSignInterpolation) {
    expectList(E::interpSameSign(0.5, 0, 1, -0.5, 0.0), {-0.25});
    expectList(E::interpSameSign(0.5, 0, 1, -0.4, -0.2), {-0.3});
    expectList(E::interpSameSign(0.5, 0, 1, 0.1, -0.15), {-0.075, 0.05});
    expectList(E::normalise({0.2, -0.1, 0.2000000001, -0.0}), {-0.1, 0.0, 0.2});
}

// Flat-roof zones: which zones exist, starred values dropped only where the cell is used directly,
// interpolation between the H/D columns, ka on the first zone.
TEST(WindCoefficients, FlatRoofZones) {
    {  // Dw = H: only the first two zones; H/D = 1 uses the ≥ 1.0 column with −1.3·ka
        const FlatZones f = E::flatRoofZones(10, 10, 0.9);
        ASSERT_EQ(f.zones.size(), 2u);
        expectList(f.zones[0].cpe, {-1.17, -0.6});
        expectList(f.zones[1].cpe, {-0.7, -0.3});
        EXPECT_DOUBLE_EQ(f.zones[1].to, 10);
    }
    {  // H/D ≤ 0.5: "1H~2H" keeps −0.5 only, the starred 0.0 dropped; zones clipped at Dw
        const FlatZones f = E::flatRoofZones(10, 25, 0.8);
        ASSERT_EQ(f.zones.size(), 4u);
        EXPECT_EQ(f.zones[3].key, "2H~3H");
        EXPECT_DOUBLE_EQ(f.zones[3].from, 20);
        EXPECT_DOUBLE_EQ(f.zones[3].to, 25);
        expectList(f.zones[2].cpe, {-0.5});
        EXPECT_TRUE(f.zones[2].starDropped);
        EXPECT_FALSE(f.zones[0].starDropped);
        expectList(f.zones[3].cpe, {-0.3, 0.1});
    }
    {  // H/D = 0.75: two candidates per zone, starred values take part
        const double ka = 0.9;
        const FlatZones f = E::flatRoofZones(7.5, 10, ka);
        ASSERT_EQ(f.zones.size(), 3u);
        expectList(f.zones[0].cpe, {(-0.9 + -1.3 * ka) / 2, -0.5});
        expectList(f.zones[2].cpe, {-0.6, -0.15});
        EXPECT_FALSE(f.zones[2].starDropped);
    }
}

// Windward slope: stars, θ and H/D interpolation, the ≥ 45° column.
TEST(WindCoefficients, WindwardSlope) {
    struct Row {
        double H, Dw, theta;
        std::vector<double> want;
        bool starDropped;
    } rows[] = {
        {2, 10, 15, {-0.5}, true},                           // H/D 0.2, cell used directly
        {2, 10, 17.5, {-0.4, 0.1}, false},                   // starred 0.0 interpolated in θ
        {7.5, 10, 22.5, {-0.475, -0.075, 0.05}, false},      // H/D 0.75, sign change in the second values
        {10, 10, 25, {-0.5, 0.0}, false},                    // row 1.0 at 25°: 0.0 not starred
        {10, 10, 50, {0.8 * std::sin(50 * std::acos(-1) / 180)}, true},
        {2, 10, 40, {0.0, 0.5 + 0.5 * (0.8 * std::sin(std::acos(-1) / 4) - 0.5)}, false},
        {2, 10, 8, {-0.7, -0.3}, false},
    };
    for (const auto& r : rows) {
        const WindwardSlope w = E::windwardSlopeCpe(r.H, r.Dw, r.theta);
        SCOPED_TRACE("theta=" + std::to_string(r.theta) + " HD=" + std::to_string(r.H / r.Dw));
        expectList(w.cpe, r.want);
        EXPECT_EQ(w.starDropped, r.starDropped);
    }
    const WindwardSlope w = E::windwardSlopeCpe(7.5, 10, 22.5);
    expectList(w.rows[0], {-0.25, 0.25});
    expectList(w.rows[1], {-0.35, 0.1});
    expectList(w.rows[2], {-0.6, -0.15});
}

// Leeward slope: f(B/D) at θ ≥ 25° and the interpolations below.
TEST(WindCoefficients, LeewardSlope) {
    struct Row {
        double H, Dw, Bw, theta, want;
    } rows[] = {
        {2, 10, 30, 30, -0.6}, {2, 10, 80, 30, -0.9}, {2, 10, 50, 30, -0.72}, {2, 10, 20, 30, -0.6},
        {2, 10, 90, 30, -0.9}, {2, 10, 20, 12.5, -0.4}, {4.5, 10, 20, 12.5, -0.48},
        {10, 10, 50, 22.5, (-0.6 + -0.72) / 2},
    };
    for (const auto& r : rows) {
        const LeewardSlope s = E::leewardSlopeCpe(r.H, r.Dw, r.Bw, r.theta);
        ASSERT_EQ(s.cpe.size(), 1u);
        EXPECT_NEAR(s.cpe[0], r.want, 1e-9) << "theta " << r.theta << " B/D " << r.Bw / r.Dw;
    }
}

// Girder limits are rounded down, never up.
TEST(WindCoefficients, GirderLimits) {
    const auto g = E::girderLimits(40, 20, std::atan(0.2) * 180 / std::acos(-1), "D");
    EXPECT_DOUBLE_EQ(g.lMax, 20.39);  // 20.396…
    EXPECT_DOUBLE_EQ(g.bMax, 40);
    EXPECT_EQ(g.lName, "지붕면 D 방향 길이 D/cosθ");
    const auto s = E::girderLimits(40, 20, 0, "B");
    EXPECT_DOUBLE_EQ(s.lMax, 40);
    EXPECT_EQ(s.lName, "폭 B");
    EXPECT_DOUBLE_EQ(s.bMax, 20);
}

// Hand check of a whole gable warehouse (category C, Vo 30, B 40, D 20, z 8, h 2, ℓ 20, b 6, class 4).
// Independent values: H = 8 + 2/2 = 9 ≤ zb, so Kzr = 1, VH = 30, qH = 0.5·1.225·30² = 551.25; kz = 1;
// IH = 0.1·(10/350)^−0.2 = 0.203617; GD X (Bw 40) 2.070480, GD Y (Bw 20) 2.121238;
// rpe = 2.2·IH² + 0.19; Gpe X (parallel, Bpe1) 1.491493, Gpe Y (perp, Bpe2) 1.650091.
// X: D/B 0.5 → Cpe 0.8 / −0.5; PF = GD·qH·(Cpe − Cpi) with Cpi 0 / −0.4.
// Side X: (−0.7·9 − 0.5·11)/20 = −0.59. Side Y: (−0.7·9 − 0.5·18 − 0.3·13)/40 = −0.48.
// Roof X: θ 11.31°, H/D 0.45: windward rows at θ interpolated 10°→15°, then rows 0.25→0.5:
// Cpe −0.807603 / −0.343322, leeward −0.470479; PR = Gpe·qH·(Cpe − Cpi): min −664.00, max 46.60.
// Roof Y flat, H/D 0.225: zones 0–4.5, 4.5–9, 9–18, 18–27, 27–40; avg min −407.05, avg max 259.24.
TEST(WindCalc, HandCheckedGableWarehouse) {
    const WindResult r = E::calc(warehouse());
    ASSERT_TRUE(r.ok()) << (r.warnings.empty() ? "" : r.warnings[0].message);
    EXPECT_DOUBLE_EQ(r.H, 9);
    EXPECT_NEAR(r.theta, 11.309932474020215, 1e-9);
    EXPECT_DOUBLE_EQ(r.KzrH, 1.0);
    EXPECT_NEAR(r.VH, 30, 1e-12);
    EXPECT_NEAR(r.qH, 551.25, 1e-9);
    ASSERT_EQ(r.dirs.size(), 2u);
    const Direction& X = r.dirs[0];
    const Direction& Y = r.dirs[1];
    EXPECT_NEAR(X.GD.GD, 2.070479600941368, 1e-9);
    EXPECT_NEAR(Y.GD.GD, 2.121238119271027, 1e-9);
    EXPECT_NEAR(X.Gpe.Gpe, 1.4914934999746474, 1e-9);
    EXPECT_NEAR(Y.Gpe.Gpe, 1.6500905679322795, 1e-9);
    EXPECT_EQ(X.wall.kzNote, "H ≤ zb → 1.0");

    EXPECT_NEAR(X.wall.P.ww[0], 913.0815040151433, 1e-6);
    EXPECT_NEAR(X.wall.P.ww[1], 1369.622256022715, 1e-6);
    EXPECT_NEAR(X.wall.P.lw[0], -570.6759400094645, 1e-6);
    EXPECT_NEAR(X.wall.P.total, 1483.7574440246078, 1e-6);
    EXPECT_NEAR(Y.wall.P.ww[1], 1461.6656415601917, 1e-6);
    EXPECT_NEAR(Y.wall.P.lw[1], 58.46662566240772, 1e-6);
    EXPECT_NEAR(X.wall.sideAvg, -0.59, 1e-12);
    EXPECT_NEAR(Y.wall.sideAvg, -0.48, 1e-12);
    EXPECT_NEAR(X.wall.sideAvgP[0], -673.3976092111682, 1e-6);
    EXPECT_EQ(Y.wall.sideZones.size(), 3u);

    ASSERT_EQ(X.roof.mode, "slope");
    ASSERT_TRUE(X.roof.windward && X.roof.leeward);
    expectList(X.roof.windward->cpe, {-0.807603, -0.343322});
    expectList(X.roof.leeward->cpe, {-0.470479});
    EXPECT_NEAR(X.roof.govMin, -663.9994662630097, 1e-2);  // candidates are rounded to 6 decimals
    EXPECT_NEAR(X.roof.govMax, 46.59993615345035, 1e-2);
    EXPECT_EQ(X.roof.windward->cases.size(), 4u);

    ASSERT_EQ(Y.roof.mode, "flat");
    EXPECT_EQ(Y.roof.zones.size(), 5u);
    EXPECT_DOUBLE_EQ(Y.ka.ka, 0.8);
    EXPECT_NEAR(Y.roof.avgMin, -407.05156044376946, 1e-6);
    EXPECT_NEAR(Y.roof.avgMax, 259.2395412882107, 1e-6);
    EXPECT_NEAR(Y.roof.govMin, -818.6511830154021, 1e-6);

    EXPECT_DOUBLE_EQ(X.WLC.gamma0, 0.175);
    EXPECT_DOUBLE_EQ(X.WLC.gamma, 0.2);  // raised to the floor
    EXPECT_NEAR(X.WLC.ww, 182.61630080302868, 1e-6);
    EXPECT_NEAR(X.WLC.lw, -114.13518800189291, 1e-6);
    EXPECT_NEAR(Y.WLC.gamma, 0.7, 1e-12);
    EXPECT_TRUE(X.WLC.applicable);
    EXPECT_TRUE(r.rigid);
    EXPECT_TRUE(r.notes.empty());
}

// Hand check of a flat-roof office (category B, Vo 28, KD 0.95, Kzt 1.1, Iw 1.05, B 20, D 15, z 18,
// ℓ 15, b 8, class 5 with Cpi 0 / −0.2, nR0 1.5 Hz, ζR 0.02). Independent values:
// Kzr = 0.45·18^0.22 = 0.849909, VH = 28·0.95·Kzr·1.1·1.05 = 26.111756, qH = 417.617092;
// zb 15 ≥ 0.8H 14.4, so kz = (15/18)^0.44 = 0.922912 (larger than 0.8^0.44);
// n* = 1.5·18/VH = 1.034 < 1.3: resonant, Gpe X (parallel) 2.101485, Gpe Y (perp) 2.232567.
// X (D/B 0.75, H/D 1.2): flat zones 0–9 {−1.3·0.8, −0.6}, 9–15 {−0.7, −0.3}; gov min −912.72, avg −793.36.
// Y (D/B 1.33, H/D 0.9): zones interpolated at 0.8 between the columns: {−1.012, −0.56}, {−0.74, −0.32},
// {−0.66, −0.24}; side walls (−0.7·18 − 0.5·2)/20 = −0.68; γ = 0.35·20/15.
TEST(WindCalc, HandCheckedFlatOffice) {
    WindInput in;
    in.Vo = 28;
    in.R = "B";
    in.KD = 0.95;
    in.Kzt = 1.1;
    in.Iw = 1.05;
    in.B = 20;
    in.D = 15;
    in.zEave = 18;
    in.roofType = "flat";
    in.rise = 0;
    in.l = 15;
    in.b = 8;
    in.enclosure = 5;
    in.nR0 = 1.5;
    in.zetaR = 0.02;
    const WindResult r = E::calc(in);
    ASSERT_TRUE(r.ok()) << r.warnings[0].message;
    EXPECT_NEAR(r.KzrH, 0.8499090718784168, 1e-12);
    EXPECT_NEAR(r.VH, 26.1117564153206, 1e-9);
    EXPECT_NEAR(r.qH, 417.6170916444849, 1e-9);
    const Direction& X = r.dirs[0];
    const Direction& Y = r.dirs[1];
    EXPECT_NEAR(X.wall.kz, 0.9229119126128386, 1e-12);
    EXPECT_EQ(X.wall.kzNote, "(zb/H)^2α (zb ≥ 0.8H 이므로 z≤zb 값이 최대)");
    EXPECT_NEAR(X.GD.GD, 2.3309018624874125, 1e-9);
    EXPECT_NEAR(Y.GD.GD, 2.3443775685084267, 1e-9);
    EXPECT_TRUE(X.Gpe.resonant);
    EXPECT_EQ(X.Gpe.eq, "5.6-6");
    EXPECT_NEAR(X.Gpe.nStar, 1.034016998724691, 1e-12);
    EXPECT_NEAR(X.Gpe.Gpe, 2.1014845158125692, 1e-9);
    EXPECT_NEAR(Y.Gpe.Gpe, 2.232567158114991, 1e-9);
    EXPECT_NEAR(X.wall.P.ww[1], 913.3929130531177, 1e-6);
    EXPECT_NEAR(X.wall.P.lw[0], -486.71222836035315, 1e-6);
    EXPECT_NEAR(Y.wall.P.ww[0], 771.8157149398147, 1e-6);
    EXPECT_NEAR(Y.wall.P.lw[1], -146.85782128155873, 1e-6);
    EXPECT_NEAR(Y.wall.sideAvg, -0.68, 1e-12);
    ASSERT_EQ(X.wall.sideZones.size(), 1u);  // Dw 15 ≤ H 18
    EXPECT_DOUBLE_EQ(X.wall.sideZones[0].len, 15);

    ASSERT_EQ(X.roof.zones.size(), 2u);
    EXPECT_NEAR(X.roof.govMin, -912.7204856947463, 1e-6);
    EXPECT_NEAR(X.roof.govMax, -87.76158516295635, 1e-6);
    EXPECT_NEAR(X.roof.avgMin, -793.3647298731256, 1e-6);
    ASSERT_EQ(Y.roof.zones.size(), 3u);
    expectList(Y.roof.zones[0].cpe, {-1.012, -0.56});
    expectList(Y.roof.zones[1].cpe, {-0.74, -0.32});
    expectList(Y.roof.zones[2].cpe, {-0.66, -0.24});
    EXPECT_NEAR(Y.roof.govMin, -943.546501914651, 1e-6);
    EXPECT_NEAR(Y.roof.avgMax, -205.11880476405457, 1e-6);
    EXPECT_NEAR(Y.WLC.gamma, 0.35 * 20 / 15, 1e-12);
}

// Which directions exist and how each roof is treated, by roof type and slope.
TEST(WindCalc, DirectionsByRoof) {
    struct Row {
        const char* roof;
        double rise;
        std::vector<std::string> keys;
        const char* xMode;
    } rows[] = {
        {"mono", 5, {"X", "Y", "Xr"}, "slope"},  // θ = 14°
        {"mono", 1, {"X", "Y"}, "flat"},         // θ = 2.9°
        {"gable", 1.5, {"X", "Y"}, "flat"},      // θ = 8.5° < 10°
        {"gable", 2, {"X", "Y"}, "slope"},
        {"flat", 3, {"X", "Y"}, "flat"},         // rise ignored
    };
    for (const auto& row : rows) {
        WindInput in = warehouse();
        in.roofType = row.roof;
        in.rise = row.rise;
        const WindResult r = E::calc(in);
        SCOPED_TRACE(std::string(row.roof) + " h=" + std::to_string(row.rise));
        ASSERT_TRUE(r.ok()) << r.warnings[0].message;
        ASSERT_EQ(r.dirs.size(), row.keys.size());
        for (size_t i = 0; i < row.keys.size(); ++i) EXPECT_EQ(r.dirs[i].key, row.keys[i]);
        EXPECT_EQ(r.dirs[0].roof.mode, row.xMode);
        EXPECT_EQ(r.dirs[1].roof.mode, "flat");
    }
    WindInput in = warehouse();
    in.roofType = "mono";
    in.rise = 5;
    const WindResult r = E::calc(in);
    EXPECT_TRUE(r.dirs[0].roof.windward && !r.dirs[0].roof.leeward);
    EXPECT_TRUE(!r.dirs[2].roof.windward && r.dirs[2].roof.leeward);
    EXPECT_EQ(r.dirs[2].roof.monoNote, "높은쪽→낮은쪽 바람: 전면 풍하면 (표 5.7-1 주4)");
    EXPECT_DOUBLE_EQ(r.halfSpan, 20);
    EXPECT_DOUBLE_EQ(r.H, 10.5);
}

// The height table holds 0, zE, zb and 0.8H when below zE, once each and in order.
TEST(WindCalc, HeightTable) {
    WindInput in = warehouse();
    in.roofType = "flat";
    in.zEave = 30;
    in.B = 30;
    const WindResult r = E::calc(in);
    ASSERT_TRUE(r.ok());
    const auto& t = r.dirs[0].wall.heightTable;
    ASSERT_EQ(t.size(), 12u);  // 0, 3, …, 30 plus zb = 10; 0.8H = 24 is one of the tenths
    EXPECT_DOUBLE_EQ(t.front().z, 0);
    EXPECT_DOUBLE_EQ(t.back().z, 30);
    for (size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1].z, t[i].z);
    bool zb = false;
    for (const auto& h : t) zb |= std::abs(h.z - 10) < 1e-9;
    EXPECT_TRUE(zb);
    // Pnet removes the leeward Cpe, not the internal pressure
    const Direction& X = r.dirs[0];
    EXPECT_NEAR(t.back().Pnet, X.GD.GD * r.qH * (t.back().cpe - X.wall.lw), 1e-9);
}

// Every blocking item the engine owns, with its exact text.
TEST(WindCalc, BlockingItems) {
    struct Row {
        const char* name;
        void (*edit)(WindInput&);
        const char* key;
        const char* text;
    } rows[] = {
        {"rise missing", [](WindInput& in) { in.rise = 0; }, "rise",
         "물매 높이 h 또는 경사각 θ를 입력하십시오. 이 지붕 형식은 0을 입력할 수 없습니다. 경사가 없으면 지붕 형식을 평지붕으로 선택하십시오."},
        {"l blank", [](WindInput& in) { in.l = 0; }, "l",
         "4 지붕보: 경간 ℓ가 비어 있습니다. 실제 값을 입력하십시오. 가정값(ℓ = D)으로는 계산서를 출력할 수 없습니다."},
        {"b blank", [](WindInput& in) { in.b = 0; }, "b",
         "4 지붕보: 분담폭 b가 비어 있습니다. 실제 값을 입력하십시오. 가정값(b = 5 m)으로는 계산서를 출력할 수 없습니다."},
        {"both blank", [](WindInput& in) { in.l = in.b = 0; }, "l",
         "4 지붕보: 경간 ℓ·분담폭 b가 비어 있습니다. 실제 값을 입력하십시오. 가정값(ℓ = D, b = 5 m)으로는 계산서를 출력할 수 없습니다."},
        {"l over", [](WindInput& in) { in.l = 20.5; }, "l",
         "4 지붕보: 경간 ℓ = 20.50 m가 지붕면 D 방향 길이 D/cosθ 20.39 m를 넘습니다(지붕보 D 방향, θ 11.31°). 실제 경간을 입력하십시오."},
        {"b over", [](WindInput& in) { in.b = 41; }, "b",
         "4 지붕보: 분담폭 b = 41.00 m가 폭 B 40.00 m를 넘습니다(지붕보 D 방향). 실제 골조 간격을 입력하십시오."},
        {"Aeff over", [](WindInput& in) { in.Aeff = 900; }, "Aeff",
         "유효수압면적 Aeff = 900.00 m²(파일 값)가 지붕 면적 815.84 m²를 넘습니다. 파일의 Aeff를 0(자동 산정)으로 수정한 뒤 다시 여십시오."},
        {"zE below ground", [](WindInput& in) { in.GL = -9; }, "zEave",
         "처마높이 z + G.L 보정 = 8.00 + (-9.00) = -1.00 m ≤ 0. 처마가 지표면 아래에 놓입니다. z 또는 G.L 보정을 수정하십시오."},
        {"negative zetaR", [](WindInput& in) { in.zetaR = -0.02; }, "zetaR",
         "감쇠비 ζR = -0.020(파일 값). 음수는 입력할 수 없습니다. 파일의 zetaR을 0(기본값 0.01 적용)으로 수정한 뒤 다시 여십시오."},
        {"missing sizes", [](WindInput& in) { in.B = 0; in.Vo = -1; }, "B",
         "폭 B, 기본풍속 Vo 입력이 필요합니다. 0 이하는 입력할 수 없습니다."},
        {"unknown roughness", [](WindInput& in) { in.R = "E"; }, "R", "지표면조도구분 'E'"},
        {"unknown roof", [](WindInput& in) { in.roofType = "dome"; }, "roofType", "지붕 형식 'dome'"},
        {"NaN", [](WindInput& in) { in.D = std::numeric_limits<double>::quiet_NaN(); }, "D", "NaN"},
        {"infinite", [](WindInput& in) { in.Kzt = std::numeric_limits<double>::infinity(); }, "Kzt", "무한대"},
        {"absurd", [](WindInput& in) { in.zEave = 1e300; }, "zEave", "비정상적으로 큽니다"},
    };
    for (const auto& row : rows) {
        WindInput in = warehouse();
        row.edit(in);
        const WindResult r = E::calc(in);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(r.status, Status::input);
        EXPECT_TRUE(hasWarning(r, row.key, row.text)) << (r.warnings.empty() ? "(none)" : r.warnings[0].message);
        EXPECT_FALSE(E::nonFiniteMessage(r.toJson()).has_value());
    }
    // The l limit tolerance: up to 0.005 m over the rounded-down limit passes.
    WindInput in = warehouse();
    in.l = 20.394;
    EXPECT_TRUE(E::calc(in).ok());
}

// A flexible building (nD ≤ 1 Hz) is computed with the rigid GD but flagged and made reference-only.
TEST(WindCalc, FlexibleAndSteepNotes) {
    WindInput in = warehouse();
    in.nD = 0.8;
    in.nDsource = "직접 입력";
    const WindResult r = E::calc(in);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.rigid);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].message,
              "풍방향 고유진동수 nD = 0.80 Hz ≤ 1 Hz. 유연구조물(KDS 41 12 00 5.6.1)에 해당하며 공진을 포함한 식 5.6-1을 "
              "적용해야 합니다. GD는 강체식(식 5.6-2)으로 산정했으므로 별도 검토가 필요합니다.");
    ASSERT_EQ(r.refOnly.size(), 1u);
    EXPECT_EQ(r.refOnly[0], "nD 0.80 Hz ≤ 1 Hz 유연구조물(5.6.1). GD는 강체식(식 5.6-2) 적용");

    WindInput auto_ = warehouse();  // no nD: 1/(0.02·H)
    const WindResult a = E::calc(auto_);
    EXPECT_NEAR(a.nD, 1 / (0.02 * 9), 1e-12);

    WindInput steep = warehouse();
    steep.rise = 12;  // θ = 50.2°
    steep.l = 30;
    const WindResult s = E::calc(steep);
    ASSERT_TRUE(s.ok()) << s.warnings[0].message;
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_EQ(s.notes[0].message,
              "지붕경사각 θ = 50.2° > 45°. 풍상지붕면 외압계수는 표 5.7-1 ②의 ≥45° 열(0.8·sinθ)을 적용했습니다.");
}

// Shape-ratio codes at their thresholds; never blocking.
TEST(WindCalc, ShapeRatio) {
    struct Row {
        double zEave;
        std::vector<int> codes;
    } rows[] = {{29, {}}, {30, {2}}, {40, {1}}, {81, {1, 3}}};
    for (const auto& row : rows) {
        WindInput in = warehouse();
        in.roofType = "flat";
        in.B = in.D = 10;
        in.l = 10;
        in.zEave = row.zEave;
        const WindResult r = E::calc(in);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.special.codes, row.codes) << "z=" << row.zEave;
        EXPECT_EQ(r.dirs[0].WLC.applicable, r.aspect < 3);
    }
    WindInput in = warehouse();
    in.roofType = "flat";
    in.B = in.D = 10;
    in.l = 10;
    in.zEave = 40;
    EXPECT_EQ(E::calc(in).special.lines[0],
              "형상비 H/√(BD) = 4.00 ≥ 4 (와류진동 검토 조건 해당). 풍동실험 또는 KDS 5.9~5.11 별도 산정 대상");
}

// The scan finds a non-finite number and names its path; bounds named hi/lo are exempt.
TEST(WindCalc, NonFiniteScan) {
    Json j{{"a", 1.0}, {"dirs", Json::array({Json{{"hi", std::numeric_limits<double>::infinity()}, {"x", 2.0}}})}};
    EXPECT_FALSE(E::nonFiniteMessage(j).has_value());
    j["dirs"][0]["wall"] = Json{{"P", Json::array({1.0, std::numeric_limits<double>::quiet_NaN()})}};
    const auto msg = E::nonFiniteMessage(j);
    ASSERT_TRUE(msg.has_value());
    EXPECT_NE(msg->find("(문의 코드 dirs[0].wall.P[1]=NaN)"), std::string::npos) << *msg;
    EXPECT_EQ(msg->rfind("계산값 이상. 계산서를 생성할 수 없습니다.", 0), 0u);
}

// A sliver of a building passes every input check but overflows the across-wind factor: the result
// must block with the path of the first non-finite value instead of carrying it to the screen.
TEST(WindCalc, OverflowBlocksWithItsPath) {
    WindInput in = warehouse();
    in.B = 1e-306;
    in.b = 0.001;
    const WindResult r = E::calc(in);
    EXPECT_EQ(r.status, Status::input);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].key, "result");
    EXPECT_NE(r.warnings[0].message.find("(문의 코드 dirs[0].WLC.ww=Infinity)"), std::string::npos)
        << r.warnings[0].message;
    EXPECT_EQ(E::nonFiniteMessage(r.toJson()).value_or(""), r.warnings[0].message);
}

// Girders along B swap the orientation per direction; an out-of-table class falls back to row 4.
TEST(WindCalc, GirderOrientationAndEnclosure) {
    WindInput in = warehouse();
    in.girderDir = "B";
    in.l = 40;
    in.b = 10;
    in.enclosure = 42;
    const WindResult r = E::calc(in);
    ASSERT_TRUE(r.ok()) << r.warnings[0].message;
    EXPECT_EQ(r.dirs[0].Gpe.orient, "perp");
    EXPECT_EQ(r.dirs[1].Gpe.orient, "parallel");
    EXPECT_EQ(r.enclosure.id, 4);
    EXPECT_DOUBLE_EQ(r.cpiWall[1], -0.4);
    EXPECT_DOUBLE_EQ(r.dirs[0].ka.A, 400);
}

}  // namespace
}  // namespace kesto::wind
