#include "modules/bolt/engine/boltengine.h"

#include <gtest/gtest.h>

namespace kesto::bolt {
namespace {

const Check* checkOf(const BoltResult& r, const std::string& id) {
    for (const auto& c : r.checks)
        if (c.id == id) return &c;
    return nullptr;
}

bool hasNote(const BoltResult& r, const std::string& start) {
    for (const auto& n : r.notes)
        if (n.message.rfind(start, 0) == 0) return true;
    return false;
}

TEST(BoltEngine, SlipStrengthOfOneBolt) {
    BoltInput in;  // F10T M20, slip, one plate, standard holes, μ 0.5, hf 1.0
    BoltResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_NEAR(r.Tb / 1000, 164.9, 0.05);
    EXPECT_NEAR(r.phiRn, 1.00 * 0.5 * 1.0 * r.Tb / 1000 * 1, 1e-9);
    EXPECT_NEAR(r.phiRn, 82.47, 0.01);
    // Two plates: two slip planes.
    in.plies = 2;
    EXPECT_NEAR(design(in).phiRn, 2 * r.phiRn, 1e-9);
    // Bearing type: 0.75·Fnv·Ab per plane, threads in the plane 0.40·Fu.
    in.plies = 1;
    in.slip = false;
    EXPECT_NEAR(design(in).phiRn, 0.75 * 400 * abOf(20) / 1000, 1e-9);
    // A long slot in a slip joint lowers φ to 0.70, with a note.
    in.slip = true;
    in.hole = "lslot";
    BoltResult ls = design(in);
    EXPECT_NEAR(ls.phiS, 0.70, 1e-12);
    EXPECT_TRUE(hasNote(ls, "하중 방향 장슬롯으로 보아"));
    EXPECT_EQ(ls.dh, 20 + 2 + 6);
}

TEST(BoltEngine, WebThickerThanEveryPlateGivesNoResult) {
    BoltInput in;
    in.d = 900;
    in.bf = 400;
    in.tw = 36;
    in.tf = 40;
    in.tAuto = true;
    BoltResult r = design(in);
    EXPECT_EQ(r.status, Status::input);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].key, "tAuto");
    EXPECT_NE(r.warnings[0].message.find("보다 두꺼운 플레이트가 목록에 없습니다"), std::string::npos);
    EXPECT_TRUE(r.checks.empty());
    EXPECT_EQ(r.toJson().value("checks", Json()).is_null(), true);
    // Exactly the thickest plate is still a candidate.
    in.tw = 32;
    BoltResult ok = design(in);
    ASSERT_EQ(ok.status, Status::ok);
    EXPECT_EQ(ok.in.t, 32);
}

TEST(BoltEngine, AutomaticDesign) {
    BoltInput in;
    in.tAuto = true;
    in.layoutAuto = true;
    in.pct = false;
    in.Vu = 300;
    BoltResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_TRUE(r.autoFound);
    EXPECT_TRUE(r.ok);
    EXPECT_GE(r.in.t, in.tw);  // never thinner than the web
    EXPECT_DOUBLE_EQ(r.in.ewv, (in.d - (r.in.nr - 1) * in.s) / 2);
    EXPECT_LE(r.trials, 264);
    // The first passing trial: one row fewer does not pass with any plate.
    BoltInput fewer = r.in;
    fewer.layoutAuto = false;
    fewer.nr = r.in.nr - 1;
    fewer.ewv = (in.d - (fewer.nr - 1) * in.s) / 2;
    fewer.t = 32;
    if (r.in.nc == 1 && fewer.nr >= 2) EXPECT_FALSE(run(fewer).ok);

    // Nothing passes: the largest trial with a note, after all 264 trials.
    in.d = 1200;
    in.tw = 6;
    in.tf = 20;
    in.Vu = 20000;
    BoltResult big = design(in);
    ASSERT_EQ(big.status, Status::ok);
    EXPECT_FALSE(big.autoFound);
    EXPECT_EQ(big.trials, 264);
    EXPECT_EQ(big.in.nr, 12);
    EXPECT_EQ(big.in.nc, 2);
    EXPECT_EQ(big.in.t, 32);
    EXPECT_TRUE(hasNote(big, "자동설계 범위(볼트 최대 2열 × 12행 · 판 두께 32 mm)"));
}

TEST(BoltEngine, EccentricityAndAxialForce) {
    BoltInput in;
    in.ecc = "auto";
    in.t = 10;  // ≤ d/2 + 1.6 = 11.6
    BoltResult conv = design(in);
    ASSERT_EQ(conv.status, Status::ok);
    EXPECT_TRUE(conv.conventional);
    EXPECT_EQ(conv.Mu, 0);
    // Pu = 0: the axial bearing is reference only; no plate tension or combination.
    const Check* brgt = checkOf(conv, "BRGT");
    ASSERT_TRUE(brgt);
    EXPECT_TRUE(brgt->ref);
    EXPECT_FALSE(checkOf(conv, "PLP"));
    EXPECT_FALSE(checkOf(conv, "PLC"));

    in.nc = 2;
    BoltResult two = design(in);
    EXPECT_FALSE(two.conventional);
    EXPECT_NEAR(two.Mu, two.Vu * two.da / 1000, 1e-9);
    EXPECT_TRUE(hasNote(two, "통상형 전단탭 조건을 벗어나 편심을 고려했습니다. 볼트 2열"));
    in.ecc = "off";
    BoltResult off = design(in);
    EXPECT_EQ(off.Mu, 0);
    EXPECT_TRUE(hasNote(off, "편심을 무시하도록 지정했으나"));

    in = BoltInput{};
    in.axial = true;
    BoltResult ax = design(in);
    EXPECT_NEAR(ax.Pu, 0.5 * ax.Pflg, 1e-9);
    EXPECT_TRUE(checkOf(ax, "PLP"));
    EXPECT_TRUE(checkOf(ax, "PLC"));
    EXPECT_FALSE(checkOf(ax, "BRGT")->ref);
    // Rmax adds the moment components at their maxima.
    const double Ip = ax.grp.Ip;
    EXPECT_NEAR(ax.Rmax, std::hypot(ax.Vu / 3 + 0, ax.Pu / 3 + ax.Mu * 1000 * 60 / Ip), 1e-9);
}

TEST(BoltEngine, BearingPerBolt) {
    // Three rows at 60, web edge 80 below: the lowest bolt bears on the edge, the others on the next hole.
    Group g = group(3, 1, 60, 60);
    Bearing b = bearing(g, 20, 22, 60, 60, 80, 40, 8, 410, true);
    ASSERT_EQ(b.u.size(), 3u);
    EXPECT_DOUBLE_EQ(b.u[0].Lc, 80 - 11);
    EXPECT_DOUBLE_EQ(b.u[1].Lc, 60 - 22);
    EXPECT_DOUBLE_EQ(b.u[0].Rn, std::min(1.2 * 69 * 8 * 410, 2.4 * 20 * 8 * 410));
    EXPECT_DOUBLE_EQ(b.v[2].Lc, 40 - 11);  // one column: every bolt to the end
    EXPECT_NEAR(zNet(g, 200, 10, 22), 10 * 200.0 * 200 / 4 - 10 * 22 * 60 * 2 - 10 * 22.0 * 22 / 4, 1e-9);
}

TEST(BoltEngine, BadInputStops) {
    struct Case {
        void (*set)(BoltInput&);
        const char* key;
        const char* msg;
    } cases[] = {
        {[](BoltInput& i) { i.d = NAN; }, "d", "보 춤 d 가 비어 있습니다. 입력하십시오"},
        {[](BoltInput& i) { i.tf = 250; }, "tf", "플랜지 두께가 춤의 절반을 넘습니다. 단면을 확인하십시오"},
        {[](BoltInput& i) { i.mu = 0; }, "mu", "마찰계수가 비어 있습니다. 입력하십시오"},
        {[](BoltInput& i) { i.nr = 1; }, "nr", "볼트 행 수는 2 이상이어야 합니다"},
        {[](BoltInput& i) { i.pct = false, i.Vu = 0, i.Pu = 0; }, "Vu", "설계 부재력이 비어 있습니다. 입력하십시오"},
        {[](BoltInput& i) { i.gap = -1; }, "gap", "부재 간격이 비어 있습니다. 입력하십시오"},
        {[](BoltInput& i) { i.nr = 8, i.s = 60, i.d = 300, i.tf = 10; }, "nr", "볼트 배치가 보 춤을 넘습니다. 행 수나 간격을 줄이십시오"},
        {[](BoltInput& i) { i.size = "M99"; }, "size", "볼트 지름 'M99' 를 알 수 없습니다. 목록에서 고르십시오"},
    };
    for (const auto& c : cases) {
        BoltInput in;
        c.set(in);
        BoltResult r = design(in);
        EXPECT_EQ(r.status, Status::input) << c.msg;
        ASSERT_EQ(r.warnings.size(), 1u) << c.msg;
        EXPECT_EQ(r.warnings[0].key, c.key);
        EXPECT_EQ(r.warnings[0].message, c.msg);
    }
}

}  // namespace
}  // namespace kesto::bolt
