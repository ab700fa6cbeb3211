#include "modules/punch/engine/punchengine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kesto::punch {
namespace {

PunchInput interior() {
    PunchInput in;
    in.code = Code::aci;
    in.Mux = 0;
    in.Muy = 0;
    return in;
}

const PunchCheck* checkOf(const PunchResult& r, const std::string& id) {
    for (const auto& c : r.checks)
        if (c.id == id) return &c;
    return nullptr;
}

bool hasText(const std::vector<std::string>& v, const std::string& part) {
    for (const auto& t : v)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

double d(const PunchResult& r) { return r.data["in"]["d"].get<double>(); }

TEST(PunchSection, InteriorSquareColumn) {
    for (Code code : {Code::aci, Code::kds}) {
        PunchInput in = interior();
        in.code = code;
        const PunchResult r = design(in);
        ASSERT_EQ(r.status, Status::ok);
        const Json& cs = r.data["cs"];
        EXPECT_NEAR(cs["bo"].get<double>(), 4 * (400 + d(r)), 1e-9);
        EXPECT_NEAR(cs["xc"].get<double>(), 0, 1e-9);
        EXPECT_NEAR(cs["yc"].get<double>(), 0, 1e-9);
        EXPECT_NEAR(r.data["gfx"].get<double>(), 0.6, 1e-12);
        EXPECT_NEAR(r.data["gfy"].get<double>(), 0.6, 1e-12);
        EXPECT_EQ(r.data["pos"], "내부");
        EXPECT_EQ(r.data["alphaS"].get<double>(), code == Code::aci ? 40 : 1.0);
    }
    // Jc of the closed square: d·b³/6 + b·d³/6 + d·b·b²/2.
    const CritSection cs = critSection(400, 400, 300, {});
    const double b = 700, dd = 300;
    EXPECT_NEAR(cs.Jy, dd * b * b * b / 6 + b * dd * dd * dd / 6 + dd * b * b * b / 2, 1e-3);
    EXPECT_NEAR(cs.Jx, cs.Jy, 1e-3);
}

TEST(PunchSection, EdgeColumnOpensAndShifts) {
    PunchInput in = interior();
    in.edge = true;
    in.aXm = 0;  // slab edge at the column's −X face
    in.aXp = in.aYm = in.aYp = kBig;
    in.Mux = 50;
    const PunchResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_EQ(r.data["pos"], "단부");
    EXPECT_EQ(r.data["alphaS"].get<double>(), 30);
    // The centroid moves away from the edge, and Ve·e adds to the moment about Y.
    EXPECT_GT(r.data["eXc"].get<double>(), 1);
    EXPECT_NEAR(r.data["MyC"].get<double>(), 0 + in.Pu * r.data["eXc"].get<double>() / 1000, 1e-9);
    EXPECT_NEAR(r.data["cs"]["bo"].get<double>(), 2 * (400 + d(r) / 2) + 400 + d(r), 1e-9);
}

TEST(PunchConcrete, AciSizeEffectAndCap) {
    struct Case {
        double h, fck;
        bool lamOne;
        bool capped;
    };
    // h 330 with cover 80 and D22 bars gives d = 227.8; h 600 gives d ≈ 497.8.
    for (const Case& c : {Case{330, 24, true, false}, Case{600, 24, false, false}, Case{330, 80, true, true}}) {
        PunchInput in = interior();
        in.h = c.h;
        in.fck = c.fck;
        const PunchResult r = design(in);
        ASSERT_EQ(r.status, Status::ok);
        SCOPED_TRACE(c.h);
        if (c.lamOne) {
            EXPECT_LE(d(r), 250);
            EXPECT_EQ(r.data["lamS"].get<double>(), 1);
        } else {
            EXPECT_NEAR(r.data["lamS"].get<double>(), std::sqrt(2 / (1 + 0.004 * d(r))), 1e-12);
        }
        EXPECT_EQ(r.data["sqfCap"].get<bool>(), c.capped);
        EXPECT_NEAR(r.data["sqf"].get<double>(), c.capped ? 8.3 : std::sqrt(c.fck), 1e-12);
        EXPECT_NEAR(r.data["vc3"].get<double>(), 0.33 * r.data["lamS"].get<double>() * r.data["sqf"].get<double>(), 1e-12);
    }
    // The cap is for the concrete only: the stud limit 0.66·λ·√fck keeps √80.
    PunchInput in = interior();
    in.h = 330;
    in.fck = 80;
    in.sr.kind = "stud";
    const PunchResult r = design(in);
    EXPECT_NEAR(r.data["vnMax"].get<double>(), 0.66 * std::sqrt(80.0), 1e-12);
}

// Mend: the unreinforced ACI equations use the same form as the stud branch, 0.17(1 + 2/βc) and
// 0.083(2 + αs·d/bo), not 0.17 + 0.33/βc.
TEST(PunchConcrete, AciEquationsOneForm) {
    PunchInput in = interior();
    in.cx = 900;
    in.cy = 300;
    const PunchResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    const double k = r.data["lamS"].get<double>() * std::sqrt(24.0);
    EXPECT_NEAR(r.data["vc1"].get<double>(), 0.17 * (1 + 2.0 / 3) * k, 1e-12);
    const double bo = r.data["cs"]["bo"].get<double>();
    EXPECT_NEAR(r.data["vc2"].get<double>(), 0.083 * (2 + 40 * d(r) / bo) * k, 1e-12);
    EXPECT_EQ(r.data["govAci"], "βc 식");
}

TEST(PunchFooting, DeductionAndKern) {
    PunchInput in = interior();
    in.footing = true;
    in.Lx = in.Ly = 2.5;
    const PunchResult centric = design(in);
    ASSERT_EQ(centric.status, Status::ok);
    const double side = 400 + d(centric);
    EXPECT_NEAR(centric.data["Ve"].get<double>(), 360 * (1 - side * side / 6.25e6), 1e-6);
    // The resultant outside the kern: nothing deducted.
    in.Muy = 200;  // e = 0.56 m > 2.5/6
    const PunchResult out = design(in);
    EXPECT_EQ(out.data["Ve"].get<double>(), 360);
    EXPECT_TRUE(hasText(out.infos, "합력 편심이 핵 밖"));
    // A mat: no deduction, no edges.
    in.Muy = 0;
    in.infX = in.infY = true;
    const PunchResult mat = design(in);
    EXPECT_EQ(mat.data["Ve"].get<double>(), 360);
    EXPECT_EQ(mat.data["pos"], "내부");
    // A column off the footing stops.
    in.infX = in.infY = false;
    in.ex = 1200;
    EXPECT_EQ(design(in).warnings.at(0).message, "기둥이 기초판 밖 · 기초 치수 또는 편심 확인");
}

TEST(PunchReinforcement, LegsBeyondTheGridFail) {
    PunchInput in = interior();
    in.h = 600;
    in.sr.kind = "stirrup";
    in.sr.nFx = in.sr.nFy = 4;  // column 400 on a 200 grid: at most 3
    in.sr.s = 150;
    const PunchResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    const PunchCheck* leg = checkOf(r, "LEG");
    ASSERT_TRUE(leg);
    EXPECT_FALSE(leg->ok);
    EXPECT_TRUE(checkOf(r, "V2")->ok);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(hasText(r.notes, "Cy 면 LEG 4 EA 배치 불가"));
    // Reinforcement a joint does not need: flagged, and it still passes.
    EXPECT_TRUE(hasText(r.notes, "보강 없이 통과"));
    in.sr.nFx = in.sr.nFy = 3;
    const PunchResult ok = design(in);
    EXPECT_TRUE(checkOf(ok, "LEG")->ok);
    EXPECT_TRUE(checkOf(ok, "V2P")->ref);
}

TEST(PunchReinforcement, OuterSectionRows) {
    // The polygon at r around a 400 square: four sides plus four 45° chords.
    EXPECT_NEAR(outerSection(400, 400, 300, {}, false), 4 * 400 + 4 * 300 * std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(outerSection(400, 400, 300, {}, true), 4 * 400 + 2 * 3.14159265358979 * 300, 0.05);  // 120 chords an arc
    // Cut at an edge along one side.
    Edges e;
    e.xm = 0;
    EXPECT_NEAR(outerSection(400, 400, 300, e, false), 3 * 400 + 2 * 300 * std::sqrt(2.0), 1e-6);
}

TEST(PunchInputs, ReportedTogether) {
    PunchInput in = interior();
    in.h = 0;
    in.cover = 0;
    in.Pu = 0;
    in.sMx = 0;
    in.sr.kind = "stud";
    in.sr.s = 0;
    const PunchResult r = design(in);
    EXPECT_EQ(r.status, Status::input);
    std::vector<std::string> t;
    for (const auto& w : r.warnings) t.push_back(w.message);
    for (const char* m : {"두께 h 비어 있음", "피복 비어 있음", "축력 Pu 비어 있음", "X-DIR 주근 간격 비어 있음", "보강근 간격 s 비어 있음"})
        EXPECT_NE(std::find(t.begin(), t.end(), m), t.end()) << m;
    PunchInput thin = interior();
    thin.h = 100;
    EXPECT_EQ(design(thin).warnings.at(0).message, "유효깊이 d ≤ 0 · 두께 또는 피복 확인");
}

}  // namespace
}  // namespace kesto::punch
