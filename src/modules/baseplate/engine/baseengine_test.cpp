/*
 * Runs design() on a sample H column or pipe and checks the results: the bearing mode of each
 * axis, the balance between the bearing block and the anchor tension, the plate-thickness
 * candidates, the pedestal ratio, friction and the input checks. find returns null when a check id
 * is absent, so a test dereferences only ids it expects to be present; hasNote matches any note
 * whose message contains the given text.
 */
#include "modules/baseplate/engine/baseengine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kesto::baseplate {
namespace {

// H-200x200x8x12 on a 400×400×16 plate, 600×600×1000 pedestal, four M20 headed anchors hef 300.
BaseInput sample(double PuKN, double MxKNm = 0, double MyKNm = 0) {
    // Converts to engine units: 200 kN becomes 200000 N and 100 kN·m becomes 1e8 N·mm.
    BaseInput in;
    in.Pu = PuKN * 1e3;
    in.Mx = MxKNm * 1e6;
    in.My = MyKNm * 1e6;
    in.anchor.type = "headed";
    in.anchor.hef = 300;
    return in;
}

const anchors::Check* find(const BaseResult& r, const std::string& id) {
    for (const auto& c : r.checks)
        if (c.id == id) return &c;
    return nullptr;
}
bool hasNote(const BaseResult& r, const std::string& part) {
    for (const auto& n : r.notes)
        if (n.message.find(part) != std::string::npos) return true;
    return false;
}

// 0.65·0.85·24·1.5 = 19.89 MPa; the 1.5 equals √(600²/400²), the r checked in the pedestal test.
constexpr double kFpMax = 0.65 * 0.85 * 24 * 1.5;

TEST(BaseBearing, AxialLambdaPrime) {
    const BaseResult r = design(sample(200));
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_NEAR(r.fpmax, kFpMax, 1e-9);
    for (const auto& a : r.axes) EXPECT_EQ(a.mode, Mode::axial);
    const AxisResult& x = r.axes[0];
    // 200000 N / (400·400 mm²) = 1.25 MPa of uniform pressure.
    EXPECT_NEAR(x.fp, 1.25, 1e-12);
    // 105 and 120 agree with (400 − 0.95·200)/2 and (400 − 0.8·200)/2.
    EXPECT_NEAR(x.m, 105, 1e-12);
    EXPECT_NEAR(x.n, 120, 1e-12);
    ASSERT_EQ(x.cands.size(), 3u);
    EXPECT_EQ(x.cands[2].name, "λn′");
    // X is Pu/φPp, and 50 is √(200·200)/4, the λn′ base length for this section.
    const double X = 200000 / r.phiPp, lam = 2 * std::sqrt(X) / (1 + std::sqrt(1 - X)), l = lam * 50;
    EXPECT_NEAR(x.cands[2].Mpl, 1.25 * l * l / 2, 1e-9);
    // n governs: √(4·1.25·120²/2/(0.9·275)).
    EXPECT_NEAR(r.treq, std::sqrt(4 * 9000 / 247.5), 1e-9);
    const auto* brg = find(r, "BRG");
    // φPp = 19.89·160000 = 3182400 N, so 200000/3182400 = 0.0628, shown to three places.
    EXPECT_EQ(brg->sub, "Pu/φPp " + std::string("0.063"));
    EXPECT_FALSE(brg->na);
    // With no moment and no uplift, no anchor carries tension.
    EXPECT_DOUBLE_EQ(find(r, "ANS")->demand, 0);
    EXPECT_TRUE(r.ok);
}

TEST(BaseBearing, EccentricityBoundaryAndLargeEquilibrium) {
    // qmax = 19.89·400 = 7956 N/mm, so eLim = 200 − 200000/15912 ≈ 187.4 mm; the sample moment is
    // 200 kN times eLim, in kN·m.
    const double qmax = kFpMax * 400;
    const double eLim = 200 - 200000 / (2 * qmax);
    BaseResult r = design(sample(200, 200 * eLim / 1000));
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_EQ(r.axes[0].mode, Mode::small);
    // At the boundary the small-mode pressure just reaches fpmax.
    EXPECT_NEAR(r.axes[0].fp, kFpMax, 1e-6);

    // e = 1e8/200000 = 500 mm, well past eLim, so the far anchors must take tension T.
    r = design(sample(200, 100));
    ASSERT_EQ(r.status, Status::ok);
    const AxisResult& x = r.axes[0];
    EXPECT_EQ(x.mode, Mode::large);
    // Vertical and moment equilibrium about the plate centre.
    EXPECT_NEAR(qmax * x.Y - x.T, 200000, 1e-3);
    EXPECT_NEAR(qmax * x.Y * (200 - x.Y / 2) + x.T * x.f, 1e8, 1e-1);
    // In large mode the bearing-side n candidate is dropped, and BRG is not applicable but reports
    // the bearing length Y.
    for (const auto& c : x.cands) EXPECT_NE(c.name, "지압측 n");
    EXPECT_TRUE(find(r, "BRG")->na);
    EXPECT_NE(find(r, "BRG")->sub.find("지압 길이 Y x"), std::string::npos);
    // Tension on the two anchors of the far row.
    EXPECT_NEAR(find(r, "ANS")->demand, x.T / 2, 1e-6);
    EXPECT_NEAR(find(r, "ANC")->demand, x.T, 1e-6);
    EXPECT_EQ(find(r, "ANC")->sub, "인장 앵커 2개");
}

TEST(BaseBearing, UpliftAndNothing) {
    // A −100 kN uplift splits equally onto both anchor lines of each axis: 50 kN per line, 25 kN
    // per anchor and 100 kN on the group.
    BaseResult r = design(sample(-100));
    ASSERT_EQ(r.status, Status::ok);
    for (const auto& a : r.axes) {
        EXPECT_EQ(a.mode, Mode::uplift);
        EXPECT_NEAR(a.T, 50000, 1e-9);
        EXPECT_NEAR(a.T2, 50000, 1e-9);
    }
    EXPECT_NEAR(find(r, "ANS")->demand, 25000, 1e-9);
    EXPECT_NEAR(find(r, "ANC")->demand, 100000, 1e-9);
    EXPECT_EQ(find(r, "ANC")->sub, "인장 앵커 4개");
    EXPECT_DOUBLE_EQ(find(r, "BRG")->demand, 0);
    EXPECT_TRUE(hasNote(r, "축력이 인장(들림)"));
    // Tension-side lever 150 − 100 + 6.
    EXPECT_NEAR(r.treq, std::sqrt(4 * (50000 * 56.0 / 400) / 247.5), 1e-9);

    // Zero load gives no bearing, no tension, treq 0 and no uplift note.
    r = design(sample(0));
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_DOUBLE_EQ(find(r, "ANS")->demand, 0);
    EXPECT_DOUBLE_EQ(find(r, "BRG")->demand, 0);
    EXPECT_DOUBLE_EQ(r.treq, 0);
    EXPECT_FALSE(hasNote(r, "축력이 인장(들림)"));
}

TEST(BaseBearing, PedestalRatioFrictionAndFlangeLever) {
    // B2 is widened to 1000 while N2 stays 600, yet the note reports A2 as 600×600 and r stays
    // 1.5.
    BaseInput in = sample(300, 0, 0);
    in.B2 = 1000;
    in.Vx = 50e3;
    in.friction = true;
    BaseResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_NEAR(r.r, 1.5, 1e-12);
    EXPECT_TRUE(hasNote(r, "A2 = 600×600 mm"));
    // Friction 0.75·0.4·300 = 90 kN takes all 50 kN.
    EXPECT_NEAR(find(r, "AVS")->demand, 0, 1e-9);
    // Under uplift friction is not counted, so all of Vx splits over the 4 anchors: 12.5 kN each.
    in.Pu = -10e3;
    r = design(in);
    EXPECT_NEAR(find(r, "AVS")->demand, 50e3 / 4, 1e-9);
    EXPECT_FALSE(hasNote(r, "마찰"));

    in = sample(100, 150);
    // The anchors sit 200 − 60 = 140 mm from the centre, inside the flange face at 150, so the
    // lever x is negative and the last candidate moment is 0.
    in.d = 300;
    in.N = 400;
    in.ey = 60;
    r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_LT(r.axes[0].x, 0);
    EXPECT_TRUE(hasNote(r, "축 x 인장 앵커가 플랜지 안쪽에 있음"));
    EXPECT_DOUBLE_EQ(r.axes[0].cands.back().Mpl, 0);

    in = sample(200, 0, 0);
    // Without a pedestal, r takes its upper bound of 2 and the concrete edge shear check AVC is
    // not produced.
    in.pedestal = false;
    in.Vy = 10e3;
    r = design(in);
    EXPECT_DOUBLE_EQ(r.r, 2);
    EXPECT_TRUE(hasNote(r, "기초면 지지: √(A2/A1) 상한 2"));
    EXPECT_TRUE(hasNote(r, "콘크리트 전단 파괴(연단)는 검토하지 않음"));
    EXPECT_EQ(find(r, "AVC"), nullptr);
}

TEST(BasePipe, RingRotationAndSegmentEquilibrium) {
    BaseInput in = sample(100, 120);
    in.pipe = true;
    in.Dp = 600;
    in.dc = 50;
    in.nb = 4;
    in.D = 300;
    in.tp = 9;
    BaseResult r = design(in);
    ASSERT_EQ(r.status, Status::ok) << r.warnings[0].message;
    ASSERT_EQ(r.axes.size(), 1u);
    const AxisResult& c = r.axes[0];
    ASSERT_EQ(c.mode, Mode::large);
    // One anchor at −rb carries more than two at −rb·cos45° would.
    EXPECT_DOUBLE_EQ(r.phi0, 0);
    EXPECT_EQ(c.nT, 1);
    // The segment is cut at u = R − Y; the two checks that follow are the vertical and moment
    // equilibrium about the plate centre, with the bearing pressure at fpmax.
    const Segment s = segment(300, 300 - c.Y);
    EXPECT_NEAR(r.fpmax * s.A - c.T, 100000, 1e-3);
    EXPECT_NEAR(r.fpmax * s.Q + c.T * c.f, 120e6, 1);

    in.Mx = 0;
    r = design(in);
    EXPECT_EQ(r.axes[0].mode, Mode::axial);
    // The axial pressure is spread over the whole circle: 100000/(π·300²) ≈ 0.354 MPa.
    EXPECT_NEAR(r.axes[0].fp, 100000 / (M_PI * 90000), 1e-12);

    // Small eccentricity: the segment's centroid sits at e.
    in.Mx = 5e6;
    r = design(in);
    ASSERT_EQ(r.axes[0].mode, Mode::small);
    // e = 5e6/1e5 = 50 mm, which equals the centroid C of the compressed segment.
    EXPECT_NEAR(segment(300, 300 - r.axes[0].Y).C, 50, 1e-6);
}

TEST(BaseInputCheck, MessagesNameTheField) {
    struct Case {
        const char* key;
        std::function<void(BaseInput&)> edit;
    };
    // Each case breaks one field of a valid sample; design must stop with status input, name that
    // field first, produce no checks and report an infinite maxRatio.
    const Case cases[] = {
        {"B", [](BaseInput& i) { i.B = 150; }},
        {"ex", [](BaseInput& i) { i.ex = 200; }},
        {"ex", [](BaseInput& i) { i.ex = 15; }},
        {"t", [](BaseInput& i) { i.t = NAN; }},
        {"bolt", [](BaseInput& i) { i.bolt = "M99"; }},
        {"hef", [](BaseInput& i) { i.anchor.hef = 1000; }},
        {"Np", [](BaseInput& i) { i.anchor.type = "expT"; }},
        {"tauCr", [](BaseInput& i) { i.anchor.type = "adhesive"; }},
        {"Pu", [](BaseInput& i) { i.Pu = NAN; }},
        {"nb", [](BaseInput& i) { i.pipe = true; i.nb = 1; }},
        {"Dp", [](BaseInput& i) { i.pipe = true; i.Dp = 250; }},
        {"ny", [](BaseInput& i) { i.ny = 1; i.Mx = 100e6; }},
        {"N", [](BaseInput& i) { i.Mx = 5000e6; }},
    };
    for (const auto& c : cases) {
        BaseInput in = sample(200);
        c.edit(in);
        const BaseResult r = design(in);
        EXPECT_EQ(r.status, Status::input) << c.key;
        ASSERT_FALSE(r.warnings.empty()) << c.key;
        EXPECT_EQ(r.warnings[0].key, c.key);
        EXPECT_TRUE(r.checks.empty()) << c.key;
        EXPECT_EQ(r.maxRatio(), anchors::kInf);
    }
}

}  // namespace
}  // namespace kesto::baseplate
