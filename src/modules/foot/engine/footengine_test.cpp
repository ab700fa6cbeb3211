/*
 * Exercises the footing engine with gtest: the pure helpers (pressure, integRect, pileReact, the
 * two-way shear equations, the circular column side) are checked against hand-worked numbers, and
 * then design() is run end to end on small footings. Those footings start from soilOne and are
 * changed one field at a time. Results are read back through the check list, the notes and the
 * data JSON. checkOf finds a check by its id and hasNote matches part of a note's text.
 */
#include "modules/foot/engine/footengine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kesto::foot {
namespace {

// One default column (500 mm square at the centre) on the default 3 m × 3 m soil footing, with
// self weight off and allowable bearing 300 kN/m², so the pressure comes from the column loads
// alone: 900 kN gives 100 kN/m².
FootInput soilOne(double Ps, double Pu) {
    FootInput in;
    in.cols.push_back({});
    in.cols[0].Ps = Ps;
    in.cols[0].Pu = Pu;
    in.selfOn = false;
    in.fe = 300;
    return in;
}

// Four piles at the corners of an s × s square about the centre, in the order (−,−), (+,−), (−,+),
// (+,+); with s = 1.5 each pile is 0.75 m off both axes, so Σx² = Σy² = 4·0.5625 = 2.25.
std::vector<PileXY> grid2x2(double s) { return {{-s / 2, -s / 2}, {s / 2, -s / 2}, {-s / 2, s / 2}, {s / 2, s / 2}}; }

// Returns the first check with that id, or null when design() produced none.
const Check* checkOf(const FootResult& r, const std::string& id) {
    for (const auto& c : r.checks)
        if (c.id == id) return &c;
    return nullptr;
}

bool hasNote(const FootResult& r, const std::string& part) {
    for (const auto& n : r.notes)
        if (n.text.find(part) != std::string::npos) return true;
    return false;
}

// Pressure distribution: centric, at the kern, beyond it on one axis, beyond on both, off the footing.
TEST(FootPressure, KernTable) {
    struct Case {
        double P, Mx, My, Lx, Ly;
        const char* fail;
        bool linear;
        double qmax, qmin, a;
    };
    // Row 3: e = 330/600 = 0.55 m > 3/6, so the contact length is a = 3(1.5 − 0.55) = 2.85 m and
    // qmax = 2P/(a·Ly) = 140.35 kN/m². Row 5 has 0.5 m on both axes, row 6 puts e at the edge (1.5
    // m), and row 7 has no load.
    const Case cases[] = {
        {900, 0, 0, 3, 3, "", true, 100, 100, 0},
        {600, 0, 300, 3, 3, "", true, 600.0 / 9 * 2, 0, 0},            // |ex| = L/6: still linear, qmin 0
        {600, 0, 330, 3, 3, "", false, 2 * 600 / (3 * 2.85), 0, 2.85},  // a = 3(1.5 − 0.55)
        {600, -330, 0, 3, 3, "", false, 2 * 600 / (3 * 2.85), 0, 2.85},
        {600, 300, 300, 3, 3, "biaxial", false, 0, 0, 0},
        {600, 0, 900, 3, 3, "edge", false, 0, 0, 0},
        {0, 0, 0, 3, 3, "P", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Pressure p = pressure(c.P, c.Mx, c.My, c.Lx, c.Ly);
        SCOPED_TRACE(std::to_string(c.P) + " " + std::to_string(c.Mx) + " " + std::to_string(c.My));
        EXPECT_EQ(p.fail, c.fail);
        // A failed case has no field to compare.
        if (!p.ok) continue;
        EXPECT_EQ(p.linear, c.linear);
        EXPECT_NEAR(p.qmax, c.qmax, 1e-9);
        EXPECT_NEAR(p.qmin, c.qmin, 1e-9);
        if (!c.linear) {
            EXPECT_NEAR(p.a, c.a, 1e-12);
        }
        // Whatever the shape, the field carries the load.
        EXPECT_NEAR(integRect(p, -c.Lx, c.Lx, -c.Ly, c.Ly), c.P, 1e-3 * c.P);
    }
    // The triangle peaks at the eccentric edge and is zero beyond its contact length.
    const Pressure t = pressure(600, -330, 0, 3, 3);
    // Mx = −330 makes the triangle run along Y from y = −1.5; contact ends at −1.5 + 2.85 = 1.35,
    // so y = 1.4 lies outside it.
    EXPECT_NEAR(t.at(0, -1.5), t.qmax, 1e-9);
    EXPECT_EQ(t.at(0, 1.4), 0);
}

TEST(FootPiles, ReactionsAndLines) {
    const PileReact r = pileReact(1000, 0, 0, grid2x2(1.5));
    ASSERT_TRUE(r.ok);
    for (double R : r.R) EXPECT_DOUBLE_EQ(R, 250);
    // My > 0 loads the +X piles.
    const PileReact m = pileReact(1000, 0, 300, grid2x2(1.5));
    // R = P/n + My·x/Σx², so the +X and −X piles differ by 2·300·0.75/2.25 = 200 kN.
    EXPECT_NEAR(m.R[1] - m.R[0], 2 * 300 * 0.75 / (4 * 0.5625), 1e-9);
    // Piles on one line along X cannot take a moment about X.
    const std::vector<PileXY> line{{-0.75, 0}, {0.75, 0}};
    // Both piles have y = 0, so Σy² = 0 and Mx has nothing to act on, while My still does.
    EXPECT_EQ(pileReact(1000, 10, 0, line).fail, "axis");
    EXPECT_TRUE(pileReact(1000, 0, 10, line).ok);
    EXPECT_EQ(pileReact(1000, 0, 0, {}).fail, "none");
}

// ACI with d/bo = 0.1 and αs = 40: the αs equation gives (2 + 4)/12 = 0.5 and β = 1 gives (1 +
// 2)/6 = 0.5, so 1/3 is least; β = 4 lowers the β equation to 1.5/6 = 0.25. The circle's
// equivalent side is 500·√π/2 ≈ 443.1 mm.
TEST(FootConcrete, TwoWayEquations) {
    // Interior square column, d/bo = 0.1: the third equation governs.
    EXPECT_NEAR(vcAci(24, 1, 400, 4000, 1, 40), std::sqrt(24.0) / 3, 1e-12);
    // A long column: the β equation.
    EXPECT_NEAR(vcAci(24, 1, 400, 4000, 4, 40), 1.5 * std::sqrt(24.0) / 6, 1e-12);
    EXPECT_NEAR(vcKds21(24, 1, 400, 1, 0.0035), 1.0055367268, 1e-9);
    const Column circ{true, 0, 0, 500};
    EXPECT_NEAR(circ.sideX(), 443.1, 0.05);
}

TEST(FootDesign, CentricSquareIsUniformWithoutBand) {
    FootResult r = design(soilOne(900, 1200));
    ASSERT_EQ(r.status, Status::ok);
    const Json& p = r.data["serv"]["pressure"];
    EXPECT_NEAR(p["qmax"].get<double>(), 100, 1e-9);
    EXPECT_NEAR(p["qmin"].get<double>(), 100, 1e-9);
    // With Lx = Ly no band of short-direction bars is reported.
    EXPECT_TRUE(r.data["band"].is_null());
    const Check* brg = checkOf(r, "BRG");
    ASSERT_TRUE(brg);
    EXPECT_NEAR(brg->ratio, 100.0 / 300, 1e-9);
    // Cantilever: the strip from the face (0.25 m) to the edge under 1200/9 kN/m² over 3 m.
    const double w = 1200.0 / 9 * 3, l = 1.25;
    // The factored pressure is 1200/9 = 133.3 kN/m² over the 3 m width, so w = 400 kN/m and Mu =
    // 400·1.25²/2 = 312.5 kN·m.
    EXPECT_NEAR(r.data["sx"]["Mu"].get<double>(), w * l * l / 2, 1e-6);
    const double dx = r.data["d"]["dx"];
    // One-way shear is taken at d from the face; d is in mm, so it is divided by 1000 before it
    // shortens the 1.25 m loaded length.
    EXPECT_NEAR(r.data["sx"]["Vu"].get<double>(), w * (l - dx / 1000), 1e-6);
    // Two-way: the load minus what lies inside the perimeter.
    const double side = 500 + r.data["d"]["dAvg"].get<double>();
    // The perimeter is a square of side 500 + d mm around the column; /1e6 turns mm² into m².
    EXPECT_NEAR(r.data["puns"][0]["Vu"].get<double>(), 1200 - 1200.0 / 9 * side * side / 1e6, 1e-6);
    EXPECT_EQ(r.data["puns"][0]["sides"], 4);
}

TEST(FootDesign, RectangularFootingBandsTheShortDirection) {
    FootInput in = soilOne(900, 1200);
    in.Lx = 4;
    in.Ly = 2;
    FootResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    const Json& b = r.data["band"];
    ASSERT_TRUE(b.is_object());
    EXPECT_EQ(b["dir"], "y");
    // β = Lx/Ly = 2 gives a band fraction of 2/(β + 1) = 2/3.
    EXPECT_NEAR(b["frac"].get<double>(), 2.0 / 3, 1e-12);
    // The 1e-9 keeps a product that should be a whole number from rounding up one bar through
    // floating error.
    EXPECT_EQ(b["nBand"].get<int>(), static_cast<int>(std::ceil(2.0 / 3 * r.data["flexY"]["n"].get<int>() - 1e-9)));
}

// Mend: the stress block comes from the shared table (fck 50: η 0.97, β1 0.80), not from a step rule
// that would give 0.99 and 0.76; and the result's flexure record is not called `fy`.
TEST(FootDesign, SharedStressBlockAndOwnFlexureNames) {
    FootInput in = soilOne(900, 1200);
    in.fck = 50;
    FootResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_NEAR(r.data["flexX"]["eta"].get<double>(), 0.97, 1e-12);
    EXPECT_NEAR(r.data["flexX"]["beta1"].get<double>(), 0.80, 1e-12);
    const Json j = r.toJson();
    EXPECT_FALSE(j.contains("fy"));
    EXPECT_FALSE(j.contains("fx"));
    EXPECT_TRUE(j["flexY"].is_object());
}

TEST(FootDesign, PileGroupShareAndTension) {
    FootInput in = soilOne(1000, 1400);
    in.piles = true;
    in.pileXY = grid2x2(1.5);
    FootResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    // Self weight is off, so each pile takes 1000/4 = 250 kN.
    for (const auto& R : r.data["serv"]["R"]) EXPECT_NEAR(R.get<double>(), 250, 1e-9);
    // One two-way shear perimeter per pile.
    EXPECT_EQ(r.data["punP"].size(), 4u);
    ASSERT_TRUE(checkOf(r, "V2P"));
    EXPECT_EQ(checkOf(r, "PTEN")->ratio, 0);

    // A moment that lifts two piles with no tension allowed: 999, failing.
    in.cols[0].Ps = 100;
    // R = 25 ± 500·0.75/2.25 = 25 ± 166.7, so the two −X piles take −141.7 kN.
    in.cols[0].Msy = 500;
    r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    const Check* t = checkOf(r, "PTEN");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ratio, 999);
    EXPECT_FALSE(t->ok);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(hasNote(r, "인장 말뚝이 생김"));
    // Allowed tension: an ordinary ratio.
    in.pileRat = 200;
    r = design(in);
    // The largest tension is 166.7 − 25 = 141.7 kN against 200 kN, a ratio of 0.708.
    EXPECT_NEAR(checkOf(r, "PTEN")->ratio, (500 * 0.75 / (4 * 0.5625) - 25) / 200, 1e-9);
}

TEST(FootDesign, CombinedFootingBeamIsInEquilibrium) {
    // Columns at x = ±1 m on a 4 m × 2 m footing carry 800 and 1000 kN factored with self weight
    // on; the beam's residual must stay within 0.5 kN in both directions.
    FootInput in = soilOne(600, 800);
    in.cols.push_back(in.cols[0]);
    in.cols[0].ex = -1000;
    in.cols[1].ex = 1000;
    in.cols[1].Pu = 1000;
    in.cols[1].Ps = 700;
    in.Lx = 4;
    in.Ly = 2;
    in.selfOn = true;
    FootResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_NEAR(r.data["sx"]["residual"].get<double>(), 0, 0.5);
    EXPECT_NEAR(r.data["sy"]["residual"].get<double>(), 0, 0.5);
    // Between the columns the slab hogs: a top face is designed.
    EXPECT_LT(r.data["sx"]["MuNeg"].get<double>(), 0);
    EXPECT_TRUE(checkOf(r, "MXT"));
    // Each column gets its own two-way shear check, numbered from 1.
    EXPECT_TRUE(checkOf(r, "V2C1") && checkOf(r, "V2C2"));
}

TEST(FootDesign, EdgeCriticalPerimeterUsesThreeSides) {
    FootInput in = soilOne(900, 1200);
    // 1200 + 250 = 1450 mm against the 1500 mm half-length, so the perimeter at d/2 beyond the
    // face runs past the edge.
    in.cols[0].ex = 1200;  // face 50 mm inside the edge
    in.aci = true;
    FootResult r = design(in);
    ASSERT_EQ(r.status, Status::ok) << (r.warnings.empty() ? "" : r.warnings[0].message);
    const Json& p = r.data["puns"][0];
    EXPECT_EQ(p["sides"], 3);
    EXPECT_EQ(p["pos"], "단부");
    // Under ACI αs is 30 for the edge case, against 40 for an interior column.
    EXPECT_EQ(p["alphaS"].get<double>(), 30);
    EXPECT_TRUE(hasNote(r, "이방향 전단 둘레가 기초 연단에 걸림: 3변"));
}

TEST(FootDesign, NetPressureLeavesSelfWeightOutOfShearOnly) {
    FootInput in = soilOne(900, 1200);
    in.selfOn = true;
    FootResult total = design(in);
    in.net = true;
    FootResult net = design(in);
    ASSERT_EQ(net.status, Status::ok);
    // Net mode puts only the 1200 kN column load into the design pressure, and total mode adds
    // self weight, which raises the cantilever moment; the service bearing demand is the same in
    // both.
    EXPECT_NEAR(net.data["qd"]["total"].get<double>(), 1200, 1e-6);
    EXPECT_GT(total.data["qd"]["total"].get<double>(), 1200);
    EXPECT_LT(net.data["sx"]["Mu"].get<double>(), total.data["sx"]["Mu"].get<double>());
    EXPECT_EQ(checkOf(net, "BRG")->demand, checkOf(total, "BRG")->demand);
}

TEST(FootDesign, InputErrorsTogether) {
    FootInput in = soilOne(900, 1200);
    // Five faults in one input must each come back as their own warning, keyed by field; ex1 is
    // the first column's eccentricity, whose face at 1650 mm lies past 1500 mm.
    in.fck = 0;
    in.h = 0;
    in.fe = -1;
    in.barX = "D99";
    in.cols[0].ex = 1400;
    FootResult r = design(in);
    EXPECT_EQ(r.status, Status::input);
    std::vector<std::string> keys;
    for (const auto& w : r.warnings) keys.push_back(w.key);
    for (const char* k : {"fck", "h", "fe", "barX", "ex1"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;

    FootInput two = soilOne(900, 1200);
    two.cols.push_back(two.cols[0]);
    // At 0 and 300 mm, two 500 mm columns overlap by 200 mm.
    two.cols[1].ex = 300;
    EXPECT_EQ(design(two).warnings.at(0).message, "두 기둥이 겹칩니다. 편심 위치를 확인하십시오");

    FootInput pl = soilOne(900, 1200);
    pl.piles = true;
    // Piles 1 and 3 coincide, and pile 4 at x = 2 m lies past the 1.5 m half-length.
    pl.pileXY = {{0, 0}, {0.5, 0}, {0, 0}, {2, 0}};
    std::vector<std::string> msgs;
    for (const auto& w : design(pl).warnings) msgs.push_back(w.message);
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), "1·3번 말뚝 좌표가 같습니다"), msgs.end());
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), "4번 말뚝이 기초 X 방향 밖에 있습니다"), msgs.end());

    FootInput big = soilOne(900, 1200);
    // e = 1000/900 ≈ 1.11 m on both axes, far past L/6 = 0.5 m.
    big.cols[0].Msx = 1000;
    big.cols[0].Msy = 1000;
    EXPECT_EQ(design(big).warnings.at(0).message, "사용하중 편심이 두 방향 모두 핵(L/6) 밖. 기초 크기를 키우십시오");
}

}  // namespace
}  // namespace kesto::foot
