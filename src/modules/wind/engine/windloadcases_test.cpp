#include "modules/wind/engine/windloadcases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kesto::wind {
namespace {

using L = WindLoadCases;

WindInput building(const char* roof, double rise, int enclosure = 4) {
    WindInput in;
    in.Vo = 30;
    in.R = "C";
    in.B = 40;
    in.D = 20;
    in.zEave = 8;
    in.rise = rise;
    in.l = 20;
    in.b = 6;
    in.roofType = roof;
    in.enclosure = enclosure;
    return in;
}

WindResult run(const WindInput& in) {
    WindResult r = WindEngine::calc(in);
    EXPECT_TRUE(r.ok()) << (r.warnings.empty() ? "" : r.warnings[0].message);
    return r;
}

std::vector<std::string> names(const LoadMatrix& m) {
    std::vector<std::string> v;
    for (const auto& c : m.cases) v.push_back(c.name);
    return v;
}

double at(const LoadMatrix& m, Face f, const char* name) {
    auto v = m.value(f, name);
    EXPECT_TRUE(v.has_value()) << name;
    return v.value_or(NAN);
}

// Real areas: gable triangles on the end walls, sloped roof planes, upward area vector.
TEST(WindFaces, AreasByRoofType) {
    const FaceAreas g = L::faceAreas(run(building("gable", 2)));
    EXPECT_NEAR(g.A[LEFT], 320, 1e-9);   // B·z (eave wall, X along D)
    EXPECT_NEAR(g.A[FRONT], 180, 1e-9);  // D·z + D·h/2
    EXPECT_NEAR(g.A[ROOF], 80 * std::sqrt(104.0), 1e-9);
    EXPECT_NEAR(g.Rv.x, 0, 1e-9);
    EXPECT_NEAR(g.Rv.z, 800, 1e-9);

    const FaceAreas m = L::faceAreas(run(building("mono", 5)));
    EXPECT_NEAR(m.A[LEFT], 320, 1e-9);   // low eave at the origin
    EXPECT_NEAR(m.A[RIGHT], 520, 1e-9);  // B·(z + h)
    EXPECT_NEAR(m.A[FRONT], 210, 1e-9);
    EXPECT_NEAR(m.Rv.x, -200, 1e-9);     // the roof faces away from the high eave
    EXPECT_NEAR(m.Rv.z, 800, 1e-9);

    WindInput sw = building("mono", 5);
    sw.axisSwap = true;
    const FaceAreas s = L::faceAreas(run(sw));
    EXPECT_NEAR(s.A[FRONT], 320, 1e-9);
    EXPECT_NEAR(s.A[REAR], 520, 1e-9);
    EXPECT_NEAR(s.A[LEFT], 210, 1e-9);
    EXPECT_NEAR(s.Rv.y, -200, 1e-9);
    EXPECT_NEAR(s.Rv.x, 0, 1e-9);
    EXPECT_DOUBLE_EQ(s.LX, 40);
}

// Hand check of the gable warehouse (see the engine test for its pressures): WX+P per face, with
// aScale = (WDw + WDl)·A_eave / ((WDw + WDl)·A_end) = 320/180.
TEST(WindFaces, HandCheckedWarehouseCase) {
    const WindResult r = run(building("gable", 2));
    const LoadMatrix m = L::faceLoads(r, {});
    EXPECT_NEAR(m.find("WX+P")->aScale, 320.0 / 180.0, 1e-12);
    EXPECT_NEAR(at(m, LEFT, "WX+P"), 0.9130815040151433, 1e-9);
    EXPECT_NEAR(at(m, RIGHT, "WX+P"), 0.5706759400094645, 1e-9);
    EXPECT_NEAR(at(m, FRONT, "WX+P"), -0.3487464077835617, 1e-9);
    EXPECT_NEAR(at(m, REAR, "WX+P"), 0.8763046101034222, 1e-9);
    EXPECT_NEAR(at(m, ROOF, "WX+P"), 0.6639994662630098, 1e-5);
    EXPECT_NEAR(at(m, ROOF, "WX+N"), -0.04659993615345035, 1e-5);
    EXPECT_EQ(m.find("WX+P")->desc, "X+ wind cross + - Cpi pos set (roof uplift) - Cpi +0.00");
    EXPECT_EQ(m.find("WX+N-L")->desc, "X+ wind cross - - Cpi neg set (roof down) - Cpi -0.40");
    EXPECT_TRUE(L::checks(r, m).empty());
}

// Across-wind loads on a flat-roof box: the side-wall formulas of both cross signs, aScale = B/D, and
// the case order of the 16-case matrix.
TEST(WindFaces, FlatBoxAcrossWind) {
    const WindResult r = run(building("flat", 0));
    const LoadMatrix m = L::faceLoads(r, {true, false});
    EXPECT_EQ(names(m), (std::vector<std::string>{"WX+P", "WX+P-L", "WX+N", "WX+N-L", "WX-P", "WX-P-L", "WX-N",
                                                  "WX-N-L", "WY+P", "WY+P-L", "WY+N", "WY+N-L", "WY-P", "WY-P-L",
                                                  "WY-N", "WY-N-L"}));
    const Direction& X = r.dirs[0];
    const double s = X.wall.sideAvgP[0] / 1000;
    const double asc = m.find("WX+P")->aScale;
    EXPECT_NEAR(asc, 40.0 / 20.0, 1e-12);
    EXPECT_NEAR(L::wlcAsc(m, 'X'), asc, 0);
    const double aw = X.WLC.gamma * X.WLC.WDww / 1000 * asc, al = X.WLC.gamma * std::abs(X.WLC.WDlw) / 1000 * asc;
    EXPECT_NEAR(at(m, FRONT, "WX+P"), s + aw, 1e-12);
    EXPECT_NEAR(at(m, REAR, "WX+P"), -s + al, 1e-12);
    EXPECT_NEAR(at(m, FRONT, "WX+P-L"), s - al, 1e-12);
    EXPECT_NEAR(at(m, REAR, "WX+P-L"), -s - aw, 1e-12);
    EXPECT_NEAR(at(m, FRONT, "WX+P") + at(m, REAR, "WX+P"),
                X.WLC.gamma * asc * (X.WLC.WDww + std::abs(X.WLC.WDlw)) / 1000, 1e-12);
    // wind from −X: windward is RIGHT, pushed toward −X
    EXPECT_NEAR(at(m, RIGHT, "WX-P"), -X.wall.P.ww[0] / 1000, 1e-12);
    EXPECT_NEAR(at(m, LEFT, "WX-P"), X.wall.P.lw[0] / 1000, 1e-12);
    EXPECT_TRUE(m.wlc);

    const LoadMatrix s8 = L::faceLoads(r, {true, true});
    EXPECT_EQ(names(s8), (std::vector<std::string>{"WX+P", "WX+N", "WX-P", "WX-N", "WY+P", "WY+N", "WY-P", "WY-N"}));
    const LoadMatrix off = L::faceLoads(r, {false, false});
    EXPECT_EQ(names(off), names(s8));
    EXPECT_NEAR(at(off, FRONT, "WX+P"), s, 1e-12);  // no across-wind share
    EXPECT_NEAR(at(off, REAR, "WX+P"), -s, 1e-12);
    EXPECT_TRUE(L::checks(r, m).empty());
}

// Partially enclosed and open classes never get across-wind cases, whatever the option says.
TEST(WindFaces, EnclosureGate) {
    for (int cls : {6, 8, 9}) {
        const WindResult r = run(building("flat", 0, cls));
        const LoadMatrix m = L::faceLoads(r, {true, false});
        EXPECT_EQ(m.cases.size(), 8u) << cls;
        EXPECT_FALSE(m.wlc);
        EXPECT_TRUE(m.wlcUser);
        EXPECT_EQ(m.wlcGate, WindEngine::enclosure(cls).group);
        for (const auto& c : m.cases) EXPECT_EQ(c.name.find("-L"), std::string::npos);
    }
}

// A wall with a wrong sign or a broken across-wind share must trip the consistency checks.
TEST(WindFaces, ConsistencyChecksCatchFaults) {
    const WindResult r = run(building("gable", 2));
    LoadMatrix m = L::faceLoads(r, {});
    ASSERT_TRUE(L::checks(r, m).empty());
    // Along-wind total independent of Cpi
    const double u = std::abs(at(m, LEFT, "WX+P") + at(m, RIGHT, "WX+P"));
    EXPECT_NEAR(u, std::abs(at(m, LEFT, "WX+N") + at(m, RIGHT, "WX+N")), 1e-12);

    LoadMatrix bad = m;
    for (auto& c : bad.cases)
        if (c.name == "WX+N") c.v[RIGHT] = -c.v[RIGHT];
    auto w = L::checks(r, bad);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].message.rfind("내부 검산 불일치(풍방향 총항력 WX+P ", 0), 0u) << w[0].message;
    EXPECT_NE(w[0].message.find("≠ WX+N "), std::string::npos);
    EXPECT_NE(w[0].message.find("). 계산서를 생성할 수 없습니다. 상태 파일(저장 › JSON)과 함께 제작자에게 문의하십시오."),
              std::string::npos);

    LoadMatrix cross = m;
    for (auto& c : cross.cases)
        if (c.name == "WX+P") c.v[FRONT] += 0.1;
    w = L::checks(r, cross);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].message.rfind("내부 검산 불일치(풍직각 총력비 ", 0), 0u) << w[0].message;
    EXPECT_NE(w[0].message.find("≠ γ 0.200)"), std::string::npos) << w[0].message;

    // Without across-wind loads the ratio check is not evaluated.
    LoadMatrix off = L::faceLoads(r, {false, false});
    for (auto& c : off.cases)
        if (c.name == "WX+P") c.v[FRONT] += 0.1;
    EXPECT_TRUE(L::checks(r, off).empty());
}

// Across-wind force equals γ times the along-wind wall force with the real (unequal) side areas,
// for both cross signs and both wind signs of a mono roof.
TEST(WindFaces, AcrossWindForceBalanceOnMono) {
    const WindResult r = run(building("mono", 5));
    const FaceAreas a = L::faceAreas(r);
    const LoadMatrix m = L::faceLoads(r, {});
    for (const char* name : {"WY+P", "WY+P-L", "WY-P", "WY-P-L", "WY-N-L"}) {
        const LoadCase* c = m.find(name);
        ASSERT_TRUE(c) << name;
        const Direction& Y = *r.dir("Y");
        const double along = (Y.WLC.WDww + std::abs(Y.WLC.WDlw)) * a.A[FRONT];  // FRONT and REAR are equal
        const double sideS = Y.wall.sideAvgP[std::string(name).substr(3, 1) == "N" ? 1 : 0] / 1000;
        const double crossF = (c->v[LEFT] - sideS) * a.A[LEFT] + (c->v[RIGHT] + sideS) * a.A[RIGHT];
        EXPECT_NEAR(std::abs(crossF) * 1000, Y.WLC.gamma * along, 1e-6 * along) << name;
    }
}

// Mono roof: −X uses the high-eave direction, so WX− differs from WX+ in roof and walls; the raw
// matrix carries no roof halves.
TEST(WindFaces, MonoUsesHighEaveDirection) {
    const WindResult r = run(building("mono", 5));
    EXPECT_EQ(L::engineDir(r, "X-")->key, "Xr");
    EXPECT_EQ(L::engineDir(r, "X+")->key, "X");
    const LoadMatrix e = L::envLoads(r, true);
    EXPECT_NE(at(e, ROOF, "WX+"), at(e, ROOF, "WX-"));
    // the high eave wall is windward for −X, so the across-wind area factor and the side walls change
    const LoadMatrix raw = L::faceLoads(r, {});
    EXPECT_NEAR(raw.find("WX+P")->aScale, (r.dirs[0].WLC.WDww * 320 + std::abs(r.dirs[0].WLC.WDlw) * 520) /
                                              ((r.dirs[0].WLC.WDww + std::abs(r.dirs[0].WLC.WDlw)) * 210), 1e-12);
    EXPECT_NE(raw.find("WX+P")->aScale, raw.find("WX-P")->aScale);
    EXPECT_NE(std::abs(at(e, FRONT, "WX+")), std::abs(at(e, FRONT, "WX-")));
    for (const auto& c : raw.cases) EXPECT_FALSE(c.roofHalf.has_value());

    WindInput sw = building("mono", 5);
    sw.axisSwap = true;
    const WindResult s = run(sw);
    EXPECT_EQ(L::engineDir(s, "Y-")->key, "Xr");
    EXPECT_EQ(L::engineDir(s, "X+")->key, "Y");
    EXPECT_EQ(L::engineDir(s, "X-")->key, "Y");
}

// Envelope: along-wind walls by largest magnitude, both side walls from one case, roof uplift max,
// roofDn and WZ− from the smallest roof value.
TEST(WindFaces, Envelope) {
    const WindResult r = run(building("gable", 2));
    const LoadMatrix raw = L::faceLoads(r, {true, false});
    const LoadMatrix e = L::envLoads(raw);
    EXPECT_EQ(names(e), (std::vector<std::string>{"WX+", "WX-", "WY+", "WY-", "WZ-"}));
    EXPECT_TRUE(e.env);
    // LEFT: P and N sets give w = PF(ww, Cpi) / 1000; the N set (Cpi −0.4) is larger.
    EXPECT_NEAR(at(e, LEFT, "WX+"), at(raw, LEFT, "WX+N"), 0);
    // Side walls come together from the base case with the larger magnitude sum.
    const double sumP = std::abs(at(raw, FRONT, "WX+P")) + std::abs(at(raw, REAR, "WX+P"));
    const double sumN = std::abs(at(raw, FRONT, "WX+N")) + std::abs(at(raw, REAR, "WX+N"));
    const char* side = sumP >= sumN ? "WX+P" : "WX+N";
    EXPECT_NEAR(at(e, FRONT, "WX+"), at(raw, FRONT, side), 0);
    EXPECT_NEAR(at(e, REAR, "WX+"), at(raw, REAR, side), 0);
    EXPECT_NEAR(at(e, ROOF, "WX+"), at(raw, ROOF, "WX+P"), 0);
    EXPECT_NEAR(e.roofDn.at("WX+"), std::min(0.0, at(raw, ROOF, "WX+N")), 0);
    EXPECT_LT(at(e, ROOF, "WZ-"), -1e-9);
    EXPECT_EQ(at(e, LEFT, "WZ-"), 0);
    EXPECT_EQ(e.find("WZ-")->desc, "roof downward envelope");
    EXPECT_EQ(e.find("WY-")->desc, "Y- wind per-face envelope of Cpi sets - roof uplift");

    // A tall, fully sealed box has suction on the whole roof in both sets: no WZ−.
    WindInput tall = building("flat", 0, 5);
    tall.B = tall.D = 10;
    tall.zEave = 12;
    tall.l = 10;
    const LoadMatrix te = L::envLoads(run(tall), true);
    EXPECT_EQ(te.find("WZ-"), nullptr);
    EXPECT_EQ(te.cases.size(), 4u);
}

// Split gable roof: halves for the directions along the span axis, whole-roof values elsewhere.
TEST(WindFaces, GableRoofHalves) {
    for (bool swap : {false, true}) {
        WindInput in = building("gable", 2);
        in.axisSwap = swap;
        const WindResult r = run(in);
        const LoadMatrix m = L::faceLoads(r, {true, true});
        const char* along = swap ? "WY+P" : "WX+P";
        const char* alongNeg = swap ? "WY-P" : "WX-P";
        const char* across = swap ? "WX+N" : "WY+N";
        const auto* a = m.find(along);
        const auto* n = m.find(alongNeg);
        const auto* c = m.find(across);
        ASSERT_TRUE(a && a->roofHalf && n && n->roofHalf && c && c->roofHalf);
        const Direction& X = *r.dir("X");
        const double wwP = -X.roof.windward->min / 1000, lwP = -X.roof.leeward->min / 1000;
        EXPECT_NEAR((*a->roofHalf)[0], wwP, 1e-12) << swap;  // half 1 is windward for + wind
        EXPECT_NEAR((*a->roofHalf)[1], lwP, 1e-12);
        EXPECT_NEAR((*n->roofHalf)[0], lwP, 1e-12);  // and leeward for − wind
        EXPECT_NEAR((*c->roofHalf)[0], c->v[ROOF], 0);
        EXPECT_NEAR((*c->roofHalf)[1], c->v[ROOF], 0);
        const Json j = m.toJson();
        EXPECT_TRUE(j["__meta"]["roofHalf"].contains(along));
    }
}

// Base shear: Σ(face value × real area), roof through its area vector.
TEST(WindFaces, BaseShear) {
    const WindResult r = run(building("mono", 5));
    const LoadCaseResult lc = L::build(r, {});
    ASSERT_FALSE(lc.shear.empty());
    const LoadCase* c = lc.env.find("WX+");
    const BaseShear& s = lc.shear[0];
    EXPECT_EQ(s.name, "WX+");
    EXPECT_NEAR(s.Fx, c->v[LEFT] * 320 + c->v[RIGHT] * 520 + c->v[ROOF] * -200, 1e-9);
    EXPECT_NEAR(s.Fy, c->v[FRONT] * 210 + c->v[REAR] * 210, 1e-9);
    EXPECT_NEAR(s.Fz, c->v[ROOF] * 800, 1e-9);
    EXPECT_TRUE(lc.warnings.empty());

    WindInput bad = building("gable", 0);  // rise missing: no load cases at all
    const LoadCaseResult none = L::build(WindEngine::calc(bad), {});
    EXPECT_TRUE(none.raw.cases.empty());
    EXPECT_TRUE(none.shear.empty());
}

// The matrix record as the screen, report and export read it.
TEST(WindFaces, MatrixJson) {
    const LoadMatrix m = L::faceLoads(run(building("flat", 0)), {true, false});
    const Json j = m.toJson();
    EXPECT_EQ(j["__meta"]["order"].size(), 16u);
    EXPECT_EQ(j["__meta"]["order"][1], "WX+P-L");
    EXPECT_DOUBLE_EQ(j["LEFT"]["WX+P"].get<double>(), *m.value(LEFT, "WX+P"));
    EXPECT_TRUE(j["__meta"]["wlc"].get<bool>());
    EXPECT_FALSE(j["__meta"]["env"].get<bool>());
    EXPECT_EQ(j["__meta"]["wlcGate"], "밀폐형");
}

}  // namespace
}  // namespace kesto::wind
