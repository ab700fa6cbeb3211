/*
 * Checks the deck engine against closed forms and hand calculations. The beam coefficients from
 * contBeam and servCoef, the truss section and wire buckling are tested directly. Whole designs
 * then run through design() for truss and form decks, and the tests read fields of the result
 * JSON, check rows by id and note prefixes. Bad input must give its warnings in a fixed order. The
 * deckcalc loading layer must keep defaults when given junk values, and the figures must still
 * produce valid SVG from junk state.
 */
#include "modules/deck/engine/deckengine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "modules/deck/prep/deckcalc.h"

namespace kesto::deck {
namespace {

// Linear search of the "checks" array by id; returns null when no row matches, so a test can
// assert that a check was left out.
const Json* checkOf(const Json& r, const char* id) {
    for (const auto& c : r["checks"])
        if (c["id"] == id) return &c;
    return nullptr;
}
// rfind(start, 0) can only match at position 0, so this is a prefix test on each note's message.
bool hasNote(const DeckResult& res, const std::string& start) {
    for (const auto& n : res.notes)
        if (n.message.rfind(start, 0) == 0) return true;
    return false;
}

// The continuous-beam coefficients by integration against the closed forms.
TEST(DeckBeam, ContinuousBeamCoefficients) {
    // Expected coefficients for one span of an n-span beam, for example wL²/8 = 0.125 and 5/384
    // for one span, and M− 0.125, V 0.625 and middle reaction 1.25 for two spans.
    struct Row {
        int spans, span;
        double mPos, mNeg, v, delta, reaction;
    } rows[] = {
        {1, 0, 0.125, 0, 0.5, 5.0 / 384, 0.5},
        {2, 0, 0.0703125, 0.125, 0.625, 0.00542, 1.25},
        {3, 0, 0.08, 0.1, 0.6, 0.00688, 1.1},
        {3, 1, 0.025, 0.1, 0.5, 0.00052, 1.1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.spans) + " spans, span " + std::to_string(r.span));
        const SpanCoef c = contBeam(r.spans, 4000)[r.span];
        // mNeg, v and reaction come from the three-moment equation and statics, so they must hold
        // to 1e-12; mPos and delta come from trapezoidal integration, and the expected deltas are
        // rounded, hence the looser tolerances.
        EXPECT_NEAR(c.mPos, r.mPos, 1e-6);
        EXPECT_NEAR(c.mNeg, r.mNeg, 1e-12);
        EXPECT_NEAR(c.v, r.v, 1e-12);
        EXPECT_NEAR(c.delta, r.delta, 5e-5);
        EXPECT_NEAR(c.reaction, r.reaction, 1e-12);
    }
    // Three spans, the inner one: its own M+ and δ, but M−, V and the reaction of the worst span.
    const SpanCoef in = servCoef(3, true);
    EXPECT_NEAR(in.mPos, 0.025, 1e-6);
    EXPECT_NEAR(in.mNeg, 0.1, 1e-12);
    EXPECT_NEAR(in.v, 0.6, 1e-12);
    EXPECT_NEAR(in.reaction, 1.1, 1e-12);
}

TEST(DeckTruss, SectionAndBuckling) {
    const TrussSection t = trussSection(120, 20, 20, 10, 1, 8, 2, 10, 200);
    ASSERT_TRUE(t.ok);
    EXPECT_NEAR(t.Ht, 70, 1e-12);
    EXPECT_NEAR(t.Hb, 61, 1e-12);
    const double a1 = std::numbers::pi * 25, a2 = 2 * std::numbers::pi * 16;
    const double Y0 = (a1 * 85 + a2 * 24) / (a1 + a2);
    EXPECT_NEAR(t.Y0, Y0, 1e-9);
    const double I = (std::numbers::pi * 1e4 / 64 + a1 * (85 - Y0) * (85 - Y0) + 2 * std::numbers::pi * 4096 / 64 +
                      a2 * (61 - (85 - Y0)) * (61 - (85 - Y0))) * 5;
    EXPECT_NEAR(t.I, I, 1e-6);
    EXPECT_NEAR(t.Zt, I / (85 - Y0), 1e-6);

    // φ10 wire over 200 mm: i = 2.5, λ = 80, λp = √(π²·200000/300) = 81.1 → the short branch.
    const Buckling s = barComp(10, 200, 500);
    EXPECT_NEAR(s.lambda, 80, 1e-9);
    EXPECT_NEAR(s.lambdaP, std::sqrt(std::numbers::pi * std::numbers::pi * 200000 / 300), 1e-9);
    EXPECT_FALSE(s.slender);
    // r = 80/81.1 ≈ 0.986, and the allowable stress is (1 − 0.4r²)/ν·fy with ν = min(1.5 + 2r²/3,
    // 13/6).
    const double r = 80 / s.lambdaP;
    EXPECT_NEAR(s.sfc, (1 - 0.4 * r * r) / std::min(1.5 + 2.0 / 3 * r * r, 13.0 / 6) * 500, 1e-9);
    // Over 400 mm: the Euler branch.
    const Buckling e = barComp(10, 400, 500);
    EXPECT_TRUE(e.slender);
    // λ is 160 here, so r ≈ 1.97 and the Euler form 0.277·fy/r² applies.
    EXPECT_NEAR(e.sfc, 0.277 * 500 / (e.r * e.r), 1e-9);
    // fy/1.5 is capped at 220: 500/1.5 ≈ 333 gives 220, while 300/1.5 = 200 stays.
    EXPECT_NEAR(allowTension(500), 220, 1e-12);
    EXPECT_NEAR(allowTension(300), 200, 1e-12);
}

TEST(DeckDesign, DefaultTrussDeck) {
    const DeckResult res = design(DeckInput{});
    ASSERT_EQ(res.status, Status::ok);
    const Json& r = res.r;
    // Lx = 3000 − bw 300 with no shoring; wSlab = 23 × 0.12 m; W1 adds deck 0.25, impact 0.5 ×
    // 2.76 = 1.38 and the working load 1.5.
    EXPECT_NEAR(r["cons"]["Lx"].get<double>(), 2700, 1e-9);
    EXPECT_NEAR(r["loads"]["wSlab"].get<double>(), 2.76, 1e-12);
    EXPECT_NEAR(r["loads"]["W1"].get<double>(), 2.76 + 0.25 + 1.38 + 1.5, 1e-12);
    // One construction span: M+ = wL²/8 on one pitch.
    EXPECT_NEAR(r["cons"]["Mp"].get<double>(), 0.125 * (5.89 * 0.2) * 2.7 * 2.7, 1e-6);
    EXPECT_EQ(checkOf(r, "CTN"), nullptr);
    ASSERT_NE(checkOf(r, "CL"), nullptr);
    // sTop 200 and D10: 356.65 mm²/m of top links.
    EXPECT_NEAR(r["serv"]["linkTop"].get<double>(), 356.65, 1e-9);
    EXPECT_TRUE(hasNote(res, "무지주 시공으로 보아"));
    // A reference row never governs.
    EXPECT_NE(r["gov"]["id"], "VB");
}

// The natural frequency in SI units worked by hand: Ec·I per metre of width in N·m², the mass per
// area in kg/m², the span in m.
TEST(DeckDesign, FrequencyUnitsByHand) {
    DeckInput in;
    in.wLive = 2.0;
    in.Kb = 50;
    const DeckResult res = design(in);
    ASSERT_EQ(res.status, Status::ok);
    // Default mc 2300, with the cube root of 28 for default fck 24.
    const double Ec = 0.077 * std::pow(2300.0, 1.5) * std::cbrt(28.0);   // MPa
    const double EI = Ec * 1e6 * (1.0 * 0.12 * 0.12 * 0.12 / 12);        // N·m² per m
    // The slab and deck weight plus half of the 2.0 live load, converted from kN to N and divided
    // by g to give mass.
    const double m = (23 * 0.12 + 0.25 + 0.5 * 2.0) * 1000 / 9.80665;   // kg/m²
    const double f = std::numbers::pi / (2 * 3.0 * 3.0) * std::sqrt(EI / m);
    EXPECT_NEAR(res.r["serv"]["freq"].get<double>(), f, 1e-9);
    EXPECT_NEAR(f, 16.6, 0.05);  // a 120 mm slab over 3 m: a plausible floor frequency
    const Json& vb = *checkOf(res.r, "VB");
    EXPECT_TRUE(vb["ref"].get<bool>());
    // fLim defaults to 15, so the row's ratio is 15/f, and the row is flagged ref.
    EXPECT_NEAR(vb["ratio"].get<double>(), 15 / f, 1e-9);

    in.fLim = 0;  // no target: no frequency row
    EXPECT_EQ(checkOf(design(in).r, "VB"), nullptr);
}

TEST(DeckDesign, ServiceMomentsByShoringAndSpans) {
    // One span, shored or not: M+ = 0.125·Wu·Lnx² either way.
    for (double aProp : {0.0, 600.0}) {
        DeckInput in;
        in.servSpan = 1;
        in.aProp = aProp;
        in.wAdd = 1.2;
        in.wLive = 3;
        const DeckResult res = design(in);
        ASSERT_EQ(res.status, Status::ok);
        const double Wu = res.r["loads"]["Wu"].get<double>();
        // Lnx is 2.7 m, the clear span 3000 − 300 in metres.
        EXPECT_NEAR(res.r["serv"]["Mpos"].get<double>(), 0.125 * Wu * 2.7 * 2.7, 1e-9) << aProp;
        // The note must appear exactly when there is no shoring.
        EXPECT_EQ(hasNote(res, "무지주 시공"), aProp == 0);
    }
    // Three spans, the inner span: M+ 0.025 but M− 0.100 and V 0.600.
    DeckInput in;
    in.servSpan = 3;
    in.servInner = true;
    in.aProp = 500;
    in.wLive = 3;
    const DeckResult res = design(in);
    const double Wu = res.r["loads"]["Wu"].get<double>();
    EXPECT_NEAR(res.r["serv"]["Mpos"].get<double>(), 0.025 * Wu * 2.7 * 2.7, 1e-6);
    EXPECT_NEAR(res.r["serv"]["Mneg"].get<double>(), 0.1 * Wu * 2.7 * 2.7, 1e-9);
    EXPECT_NEAR(res.r["serv"]["Vu"].get<double>(), 0.6 * Wu * 2.7, 1e-9);
    // Shoring shortens the construction span by two frame spacings.
    EXPECT_NEAR(res.r["cons"]["Lx"].get<double>(), 2700 - 1000, 1e-9);
}

TEST(DeckDesign, SlenderTopChordAndPitchDefaults) {
    DeckInput in;
    // PL 400 gives λ = 160, beyond λp ≈ 81.1, so the top chord is slender; sTop 0 falls back to
    // the pitch 250, which also appears in the schedule.
    in.PL = 400;
    in.sTop = 0;  // the truss pitch
    in.P = 250;
    const DeckResult res = design(in);
    ASSERT_EQ(res.status, Status::ok);
    EXPECT_TRUE(res.r["deck"]["top"]["slender"].get<bool>());
    EXPECT_TRUE(hasNote(res, "상부주근 세장비가 한계를 넘었습니다"));
    EXPECT_NEAR(res.r["serv"]["sTop"].get<double>(), 250, 1e-12);
    EXPECT_EQ(res.r["schedule"]["topLink"], "D10@250");
}

TEST(DeckDesign, FormDeck) {
    DeckInput in;
    in.truss = false;
    in.fyd = 245;
    in.H = 150;
    in.L = 3.6;
    in.servSpan = 2;
    in.consSpan = 2;
    const DeckResult res = design(in);
    ASSERT_EQ(res.status, Status::ok);
    const Json& r = res.r;
    EXPECT_NEAR(r["loads"]["hc"].get<double>(), 98.5, 1e-12);
    // W 219 divided by 1000.
    EXPECT_NEAR(r["loads"]["wDeck"].get<double>(), 0.219, 1e-12);
    ASSERT_NE(checkOf(r, "CM"), nullptr);
    ASSERT_NE(checkOf(r, "CMN"), nullptr);
    EXPECT_EQ(checkOf(r, "CT"), nullptr);
    // 0.9 × 245 × 48400 = 10,672,200, which gives a cap of about 2.13.
    EXPECT_NEAR((*checkOf(r, "CM"))["cap"].get<double>(), 0.9 * 245 * 48400 / 5 / 1e6, 1e-12);
    EXPECT_TRUE(hasNote(res, "사용단계는 데크를 거푸집으로만 보아"));
    // 148.0 is Ds 75 plus hr 73, which does not match H 150, so a note is raised.
    EXPECT_TRUE(hasNote(res, "슬래브 두께 150 mm 가 골 위 두께 + 골 높이(148.0 mm)와 다릅니다"));
    EXPECT_EQ(r["schedule"]["botChord"], "1-D10@200");
}

TEST(DeckDesign, BadInputRefused) {
    DeckInput in;
    in.H = 0;
    in.fck = 15;
    in.fy1 = NAN;
    in.D1 = 0;
    const DeckResult res = design(in);
    // All four faults are reported together, in the order of the fields.
    ASSERT_EQ(res.status, Status::input);
    std::vector<std::string> msgs;
    for (const auto& w : res.warnings) msgs.push_back(w.message);
    EXPECT_EQ(msgs, (std::vector<std::string>{"슬래브 두께는 0보다 커야 합니다", "콘크리트 설계기준강도는 18 MPa 이상이어야 합니다",
                                              "현장철근 항복강도를 입력하십시오", "트러스 제원을 확인하십시오. 주근 지름과 피치가 있어야 합니다"}));
    DeckInput wide;
    // 3000 − 300 − 2 × 1400 = −100, so the construction span is not positive.
    wide.aProp = 1400;
    EXPECT_EQ(design(wide).warnings.at(0).message, "시공시 경간이 0 이하입니다. 보 폭·가설 지지틀 간격을 확인하십시오");
    DeckInput form;
    form.truss = false;
    // Zp 0 gives a warning keyed "I", and P NaN gives the pitch prompt; the truss fields give no
    // warnings here.
    form.Zp = 0;
    form.P = NAN;
    const DeckResult f = design(form);
    ASSERT_EQ(f.warnings.size(), 2u);
    EXPECT_EQ(f.warnings[0].key, "I");
    EXPECT_EQ(f.warnings[1].message, "골 피치를 입력하십시오");
}

TEST(DeckCalc, LoadingKeepsDefaultsForJunk) {
    // A non-numeric H, an out-of-range servSpan and an unknown kind all keep their defaults, while
    // a null Zn is read as 0.
    const Json S = loadDeckState({{"H", "abc"}, {"servSpan", 7}, {"kind", "steel"}, {"Zn", nullptr}});
    EXPECT_EQ(S["H"], 120);
    EXPECT_EQ(S["servSpan"], 3);
    EXPECT_EQ(S["kind"], "truss");
    const DeckInput in = inputOf(S);
    EXPECT_EQ(in.Zn, 0);  // blank Zn: Zp serves
    const kit::Calculation c = deckCalculation().run({{"kind", "form"}, {"fyd", 245}, {"Zn", nullptr}}, {});
    ASSERT_EQ(c.verdict, kit::Verdict::Ok);
    // With a blank Zn, the negative-moment capacity must equal the positive one.
    EXPECT_NEAR(c.result["deck"]["phiMn"].get<double>(), c.result["deck"]["phiMp"].get<double>(), 1e-12);
}

}  // namespace
}  // namespace kesto::deck

#include "core/figure/svgcheck.h"
#include "modules/deck/figures/deckfigures.h"

namespace kesto::deck {
namespace {

TEST(DeckFigures, DrawForBothKindsAndJunk) {
    // One calculation run on an empty object supplies the result for every state, including the
    // junk state whose H, P and servSpan are invalid.
    const kit::Calculation c = deckCalculation().run(Json::object(), {});
    for (const Json& S : {loadDeckState(Json::object()), loadDeckState({{"kind", "form"}, {"servSpan", 2}}),
                          Json{{"H", -1}, {"P", 0}, {"servSpan", "x"}}}) {
        figure::svgcheck::expectValidSvg(sectionSvg(S), S.dump());
        figure::svgcheck::expectValidSvg(beamSvg(S, c.result), S.dump());
    }
}

}  // namespace
}  // namespace kesto::deck
