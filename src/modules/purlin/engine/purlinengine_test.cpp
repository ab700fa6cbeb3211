/*
 * Exercises the purlin engine through its public functions: continuous-beam coefficients,
 * lipped-channel and table section properties, the choice of flexural basis, suction combinations
 * that reverse the strong axis, the load split for sag rods and girts, input stops, and deflection
 * against the closed-form simple span. Each design test starts from lcInput's section, changes a
 * few fields of PurlinInput, calls design, and then reads PurlinResult's fields, forces, serv,
 * checks and notes. checkOf finds a check by its id.
 */
#include "modules/purlin/engine/purlinengine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kesto::purlin {
namespace {

// Default input with an LC 200x75x20x4.5 whose inner radius equals its thickness. A table name
// replaces that section, and hasSection is set so that design does not stop on the shape check.
PurlinInput lcInput(const char* size = nullptr) {
    PurlinInput in;
    in.sec = *lippedChannel(200, 75, 20, 4.5, 4.5);
    if (size) in.sec = *fromTable(size);
    in.hasSection = true;
    return in;
}

// Returns the first check with this id, or nullptr when design produced none, as after an input
// stop.
const Check* checkOf(const PurlinResult& r, const std::string& id) {
    for (const auto& c : r.checks)
        if (c.id == id) return &c;
    return nullptr;
}

TEST(PurlinBeam, CoefficientsOfTheContinuousBeam) {
    struct Case {
        int n;
        End e;
        // Each row holds the coefficients for w = 1, L = 1, EI = 1. For a simple span these are
        // wL²/8 = 0.125 and 5/384. A NAN deflection skips the d comparison for that row. The 5e-4
        // moment tolerance admits rounded values such as 0.0703 for 9/128.
        double mp, mn, v, d;
    } cases[] = {
        {1, End::pp, 0.125, 0, 0.5, 5.0 / 384},  {2, End::pp, 0.0703, 0.125, 0.625, 1.0 / 185},
        {3, End::pp, 0.080, 0.100, 0.600, 1.0 / 145}, {1, End::fp, 0.0703, 0.125, 0.625, NAN},
        {1, End::ff, 1.0 / 24, 1.0 / 12, 0.5, 1.0 / 384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + FIX_NAME(c.e));
        const Coef& k = coefOf(c.n, c.e);
        EXPECT_NEAR(k.mp, c.mp, 5e-4);
        EXPECT_NEAR(k.mn, c.mn, 5e-4);
        EXPECT_NEAR(k.v, c.v, 1e-6);
        if (std::isfinite(c.d)) EXPECT_NEAR(k.d, c.d, c.d * 0.01);
    }
    // Middle support of two equal spans: 0.625 shear from each side, so the reaction is 1.25.
    EXPECT_NEAR(coefOf(2, End::pp).r, 1.25, 1e-9);  // the middle support
    EXPECT_NEAR(coefOf(1, End::pp).d, 5.0 / 384, 1e-7);
}

TEST(PurlinSection, LippedChannelAgainstTheStandardTable) {
    // KS D 3530 values: A cm², Ix Iy cm⁴, Sx Sy cm³, Cy cm.
    struct Case {
        double D, B, d, t, A, Ix, Iy, Sx, Sy, cy;
    } cases[] = {{100, 50, 20, 2.3, 5.172, 80.7, 19.0, 16.1, 6.06, 1.86}, {150, 50, 20, 2.3, 6.322, 210, 22.0, 28.0, 6.33, 1.54}};
    for (const auto& c : cases) {
        // A radius equal to t matches the table's corners.
        const auto s = lippedChannel(c.D, c.B, c.d, c.t, c.t);
        ASSERT_TRUE(s);
        // The divisions turn mm² into cm², mm⁴ into cm⁴ and mm³ into cm³. The tolerance is 0.5 %
        // on the strong axis and 1 % on the weak axis.
        EXPECT_NEAR(s->A / 100, c.A, c.A * 0.005);
        EXPECT_NEAR(s->Ix / 1e4, c.Ix, c.Ix * 0.005);
        EXPECT_NEAR(s->Iy / 1e4, c.Iy, c.Iy * 0.01);
        EXPECT_NEAR(s->Sx / 1e3, c.Sx, c.Sx * 0.005);
        EXPECT_NEAR(s->Sy / 1e3, c.Sy, c.Sy * 0.01);
        // cx in mm over 10 gives cm; the tolerance of 0.015 cm is 0.15 mm.
        EXPECT_NEAR(s->cx / 10, c.cy, 0.015);
        EXPECT_GT(s->Zx, s->Sx);
    }
    // The web and the flange must be larger than the two corners.
    EXPECT_FALSE(lippedChannel(20, 75, 20, 4.5, 8));
    // A NaN width gives no section rather than NaN properties.
    EXPECT_FALSE(lippedChannel(200, NAN, 20, 4.5));
    EXPECT_EQ(lcName(LC_LIST().back()), "LC-300x90x25x6");
}

TEST(PurlinSection, TableSectionsAndBasis) {
    const auto c = fromTable("C-150x75x6.5x10");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind, Kind::C);
    // For this table channel, Zx comes out exactly 1.12 times Sx.
    EXPECT_NEAR(c->Zx, 1.12 * c->Sx, 1e-6);
    EXPECT_FALSE(fromTable("H-999x1x1x1"));
    EXPECT_FALSE(tableNames(Kind::TUBE).empty());

    // A compact H in auto uses Z·Fy; a slender lipped channel its effective modulus.
    PurlinInput h = lcInput("H-200x100x5.5x8");
    // SS275, so Mn0 below is Zx × 275.
    h.material = "SS275";
    PurlinResult rh = design(h);
    ASSERT_EQ(rh.status, Status::ok);
    EXPECT_EQ(rh.basis, "plastic");
    EXPECT_NEAR(rh.Mn0, h.sec.Zx * 275, 1e-6);

    PurlinInput lc = lcInput();
    lc.sec = *lippedChannel(250, 75, 25, 1.6, 1.6);  // web h/t about 150
    PurlinResult rl = design(lc);
    ASSERT_EQ(rl.status, Status::ok);
    EXPECT_TRUE(rl.eff.slender);
    EXPECT_EQ(rl.basis, "effective");
    EXPECT_LT(rl.eff.Sxe, lc.sec.Sx);
    // The default material SSC275 gives Fy = 275, so Mn0 = Sxe × 275.
    EXPECT_NEAR(rl.Mn0, rl.eff.Sxe * 275, 1e-6);

    // The effective basis belongs to lipped channels alone.
    h.basis = "effective";
    PurlinResult bad = design(h);
    // The bad basis stops with input status and a single warning.
    EXPECT_EQ(bad.status, Status::input);
    ASSERT_EQ(bad.warnings.size(), 1u);
    EXPECT_EQ(bad.warnings[0].message, "유효단면은 립ㄷ형강에만 적용됩니다. 전단면으로 바꾸십시오");
}

TEST(PurlinDesign, SuctionReversesTheStrongAxis) {
    PurlinInput in = lcInput();
    // Snow is cut to 0.2 kN/m² against a suction of −1.62 kN/m².
    in.SL = 0.2;
    in.Wn = -1.62;
    in.LbP = 1;
    in.LbN = 3;
    PurlinResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    const ComboForce* rev = nullptr;
    for (const auto& f : r.forces)
        if (f.c.name == "0.9D + 1.0W (부압)") rev = &f;
    ASSERT_TRUE(rev);
    EXPECT_TRUE(rev->reversed);
    // The span takes the strength of the support region (Lb− = 3 m).
    EXPECT_NEAR(rev->rSpan, rev->MxP / r.phiMnN, 1e-12);
    const Check* span = checkOf(r, "MXP");
    ASSERT_TRUE(span);
    // The governing span check's sub text must carry the bottom-compression wording only when that
    // check names a suction combination.
    if (span->sub.find("부압") != std::string::npos) EXPECT_NE(span->sub.find("하부 압축"), std::string::npos) << span->sub;
    bool noted = false;
    // rfind with position 0 is a prefix test on each note.
    for (const auto& n : r.notes) noted = noted || n.message.rfind("풍 부압 조합에서", 0) == 0;
    EXPECT_TRUE(noted);
    // With Wp = 0 there are six factored combinations, and the last one is C6.
    EXPECT_EQ(combos(0, -1.62).size(), 6u);
    EXPECT_EQ(combos(0, -1.62)[5].id, "C6");
    EXPECT_EQ(servCombos(0.5, -1.62).back().name, "0.6W (부압)");
}

TEST(PurlinDesign, LoadsSagRodsAndGirts) {
    PurlinInput in = lcInput();
    in.L = 6;
    in.sag = 2;
    in.selfWeight = false;
    in.SL = 1.0;
    in.theta = 30;
    PurlinResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    // Two sag rods split the 6 m span into three weak-axis spans: 6 / 3 = 2 m.
    EXPECT_NEAR(r.Lw, 2.0, 1e-12);
    // Horizontal projection: w = q·s·cosθ, split by cosθ and sinθ.
    EXPECT_NEAR(r.wS, std::cos(M_PI / 6), 1e-12);
    // With q = 1 and s = 1, the strong part is wS·cos30° = 0.75 and the weak part is cos30°·sin30°
    // ≈ 0.433.
    EXPECT_NEAR(r.Sx, std::cos(M_PI / 6) * std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(r.Sy, std::cos(M_PI / 6) * 0.5, 1e-12);
    const Check* my = checkOf(r, "MY");
    ASSERT_TRUE(my);
    EXPECT_NE(my->sub.find("새그로드 2개 · 지간 2.00 m"), std::string::npos) << my->sub;

    PurlinInput g = lcInput();
    g.girth = true;
    g.theta = 45;  // does not apply to a girt
    g.DL = 0.3;
    g.SL = 0;
    g.Wp = 1.0;
    g.Wn = -1.2;
    PurlinResult rg = design(g);
    ASSERT_EQ(rg.status, Status::ok);
    // For a girt, θ is ignored: all dead load goes to the weak axis, which is 0.3 plus self weight
    // at s = 1.
    EXPECT_EQ(rg.Dx, 0);
    EXPECT_NEAR(rg.Dy, 0.3 + rg.sw, 1e-12);
    EXPECT_NEAR(rg.wWp, 1.0, 1e-12);
    const ComboForce& suction = rg.forces.back();  // 0.9D + 1.0W (부압)
    // The last force is the suction combination: wx = 1.0 × (−1.2) × s and wy = 0.9 × Dy.
    EXPECT_NEAR(suction.wx, -1.2, 1e-12);
    EXPECT_NEAR(suction.wy, 0.9 * rg.Dy, 1e-12);
}

TEST(PurlinDesign, BadInputStops) {
    struct Case {
        // Each case breaks one field. design must stop with exactly one warning keyed to that
        // field and produce no checks.
        void (*set)(PurlinInput&);
        const char* key;
        const char* msg;
    } cases[] = {
        {[](PurlinInput& i) { i.limit = 59; }, "defLim", "처짐 제한은 60 이상이어야 합니다"},
        {[](PurlinInput& i) { i.L = 0; }, "L", "경간은 0보다 커야 합니다"},
        {[](PurlinInput& i) { i.L = NAN; }, "L", "경간은 0보다 커야 합니다"},
        {[](PurlinInput& i) { i.s = -1; }, "s", "분담폭은 0보다 커야 합니다"},
        {[](PurlinInput& i) { i.spans = 0; }, "n", "연속 경간 수는 1 ~ 3 이어야 합니다"},
        {[](PurlinInput& i) { i.hasSection = false; }, "shape", "단면 치수를 확인하십시오. 웨브·플랜지가 모서리 반경보다 커야 합니다"},
        {[](PurlinInput& i) { i.Wn = NAN; }, "Wn", "부압 W− 값이 숫자가 아닙니다. 입력하십시오"},
    };
    for (const auto& c : cases) {
        PurlinInput in = lcInput();
        c.set(in);
        PurlinResult r = design(in);
        EXPECT_EQ(r.status, Status::input);
        ASSERT_EQ(r.warnings.size(), 1u) << c.key;
        EXPECT_EQ(r.warnings[0].key, c.key);
        EXPECT_EQ(r.warnings[0].message, c.msg);
        EXPECT_TRUE(r.checks.empty());
    }
    PurlinInput ok = lcInput();
    // 60 is the lowest deflection limit that is accepted.
    ok.limit = 60;
    EXPECT_EQ(design(ok).status, Status::ok);
}

TEST(PurlinDesign, DeflectionFollowsTheCoefficient) {
    PurlinInput in = lcInput();
    // One span, flat, without self weight, so the closed forms of a simple span apply.
    in.spans = 1;
    in.theta = 0;
    in.selfWeight = false;
    in.SL = 1.0;
    in.Wn = 0;
    in.L = 4;
    PurlinResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    const ServForce& ds = r.serv[1];  // D + S
    EXPECT_EQ(ds.c.name, "D + S");
    // 5/384·w·L⁴/(E·Ix) with w = 1 kN/m = 1 N/mm and L = 4000 mm gives the deflection in mm.
    EXPECT_NEAR(ds.d, 5.0 / 384 * 1.0 * std::pow(4000, 4) / (ES * in.sec.Ix), 1e-3);
    // The allowance is L/300 = 4000 / 300 ≈ 13.33 mm.
    EXPECT_NEAR(ds.allow, 4000.0 / 300, 1e-9);
    // A span of 1.4D: 0.125·w·L² against φ·Mn.
    const ComboForce& c1 = r.forces[0];
    // 1.4D carries nothing here: DL = 0 and no self weight.
    EXPECT_NEAR(c1.MxP, 0.125 * 0 * 16, 1e-12);
    const ComboForce& c3 = r.forces[2];
    // The third combination puts 1.6 on snow: 0.125 × 1.6 × 1 × 4² = 3.2 kN·m.
    EXPECT_NEAR(c3.MxP, 0.125 * 1.6 * 16, 1e-9);
}

}  // namespace
}  // namespace kesto::purlin
