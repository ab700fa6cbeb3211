/*
 * Tests the opening engine in two layers: the rule helpers against numbers worked by hand, then
 * the three design kinds end to end through design(). The end-to-end tests read the result Json
 * (geo, shares, chords, strips, piers, lintel, checks, reinf) together with the warnings and
 * notes. Three local helpers search that result. The last test goes through loadOpeningState and
 * openingCalculation. Most expectations rest on the OpeningInput defaults (a 450×750 beam with a
 * 300×300 opening at e = −75, D13 wall bars at 200), so changing a default shifts many expected
 * numbers.
 */
#include "modules/opening/engine/openingengine.h"

#include <gtest/gtest.h>

#include "modules/opening/prep/openingcalc.h"

namespace kesto::opening {
namespace {

// Returns the first check whose grp and name both match, or nullptr. The pointer points into r, so
// it is valid only while r lives.
const Json* checkOf(const Json& r, const std::string& grp, const std::string& name) {
    for (const auto& c : r["checks"])
        if (c["grp"] == grp && c["name"] == name) return &c;
    return nullptr;
}
// rfind(start, 0) == 0 is a prefix test, so a note still matches when its message carries trailing
// text after start.
bool hasNote(const OpeningResult& res, const std::string& start) {
    for (const auto& n : res.notes)
        if (n.message.rfind(start, 0) == 0) return true;
    return false;
}
// A substring match on each reinf entry's text; it assumes every text field is a string.
bool hasReinf(const Json& r, const std::string& part) {
    for (const auto& x : r["reinf"])
        if (x["text"].get<std::string>().find(part) != std::string::npos) return true;
    return false;
}

TEST(OpeningRules, SectionCapacityAndSteelByHand) {
    // Singly reinforced, steel yielding: a = As·fy/(0.85·fck·B).
    const SectionCap s = sectionCap(300, 500, 1500, 450, 450, 0, 50, 24, 400, 0.85);
    // a = 600000 / 6120 ≈ 98.0 mm, so Mn ≈ 1500·400·(450 − 49.0) ≈ 240.6e6 N·mm.
    const double a = 1500.0 * 400 / (0.85 * 24 * 300);
    EXPECT_NEAR(s.a, a, 1e-6);
    EXPECT_NEAR(s.Mn, 1500.0 * 400 * (450 - a / 2), 1);
    EXPECT_NEAR(s.phi, 0.85, 1e-12);
    // Heavily reinforced: compression-controlled, φ 0.65.
    const SectionCap heavy = sectionCap(300, 500, 9000, 450, 450, 0, 50, 24, 400, 0.85);
    EXPECT_LT(heavy.epsT, 0.002);
    EXPECT_NEAR(heavy.phi, 0.65, 1e-12);
    // Between the two strain limits φ rises linearly from 0.65; at εt = 0.0035 this gives 0.65 +
    // 0.2·0.5 = 0.75.
    EXPECT_NEAR(phiFlex(0.0035, 400, 0.85), 0.65 + 0.2 * (0.0035 - 0.002) / 0.003, 1e-12);

    const RhoReq r = rhoReq(200e6, 300, 450, 24, 400, 0.85);
    ASSERT_FALSE(r.over);
    // Rn ≈ 3.87 MPa, so ρ ≈ 0.0108 and As ≈ 1462 mm².
    const double Rn = 200e6 / (0.85 * 300 * 450 * 450);
    EXPECT_NEAR(r.As, 0.85 * 24 / 400 * (1 - std::sqrt(1 - 2 * Rn / (0.85 * 24))) * 300 * 450, 1e-6);
    // At 2000e6 N·mm, Rn ≈ 38.7 MPa, and the square root in the steel formula would take a
    // negative argument.
    EXPECT_TRUE(rhoReq(2000e6, 300, 450, 24, 400, 0.85).over);
    // With fck 24 the expected minimum is the 1.4/fy term: 0.0035·300·450 = 472.5 mm².
    EXPECT_NEAR(asMin(300, 450, 24, 400), 1.4 / 400 * 300 * 450, 1e-9);
    // 40 + 10 + 22/2 = 61 mm.
    EXPECT_NEAR(barDepth(40, 10, 22, 3, 0), 61, 1e-12);
    // The inner layer sits at 61 + 22 + max(25, 22) = 108 mm, so the weighted depth is (5·61 +
    // 3·108)/8 = 78.625 mm.
    EXPECT_NEAR(barDepth(40, 10, 22, 5, 3), (5 * 61 + 3 * (61 + 22 + 25)) / 8.0, 1e-12);
    // The bar count rounds up. Zero area needs no bar, any positive area below one bar needs one
    // bar, and exactly two bar areas needs two bars, not three.
    EXPECT_EQ(barsFor(0, 198.6), 0);
    EXPECT_EQ(barsFor(1, 198.6), 1);
    EXPECT_EQ(barsFor(397.2, 198.6), 2);

    // Spacing ladder: the first spacing not above Av·fys·d/need.
    const SpacingReq sr = sReq(300e3, 300, 450, 24, 400, 142.66, 1.0, 0.75, Limit::beam);
    // need = 400000 − 0.8165·135000 ≈ 289773 N. The bound is ≈ 88.6 mm, so the first ladder
    // spacing not above it is 75 mm.
    const double need = 300e3 / 0.75 - std::sqrt(24.0) / 6 * 300 * 450;
    ASSERT_TRUE(sr.solvable);
    EXPECT_LE(sr.s, 142.66 * 400 * 450 / need);
    // Vu/φ ≈ 13.3 kN is below Vc, so no stirrups are needed.
    EXPECT_TRUE(sReq(10e3, 300, 450, 24, 400, 142.66, 1.0, 0.75, Limit::beam).none);
    // 3000 kN is beyond what the section can carry even at the closest spacing.
    EXPECT_TRUE(sReq(3000e3, 300, 450, 24, 400, 142.66, 1.0, 0.75, Limit::beam).tooSmall);
}

// A round opening of diameter D becomes a square with side circFac·D = 0.8·200 = 160 mm.
TEST(OpeningBeam, RoundOpeningAsEquivalentSquare) {
    OpeningInput in;
    in.circ = true;
    in.D = 200;
    const OpeningResult res = design(in);
    ASSERT_EQ(res.status, Status::ok);
    EXPECT_NEAR(res.r["geo"]["Wo"].get<double>(), 160, 1e-12);
    EXPECT_NEAR(res.r["geo"]["Ho"].get<double>(), 160, 1e-12);
    // At e = −75 the opening centre lies 300 mm above the soffit and its top edge at 380 mm, which
    // leaves a 370 mm top chord.
    EXPECT_NEAR(res.r["geo"]["HUP"].get<double>(), 750 - (375 - 75 + 80), 1e-12);
    EXPECT_TRUE(hasNote(res, "원형 개구부를 한 변 0.80D = 160 mm 의 등가 사각형으로 환산했습니다"));
    EXPECT_TRUE(hasReinf(res.r, "원형 개구부는 둘레 보강근으로 대신합니다"));
    EXPECT_TRUE(hasReinf(res.r, "개구부 둘레 보강근 2-D13"));
    // The stirrups cut by a 160 mm opening at 100 mm: two, replaced half on each side.
    EXPECT_TRUE(hasReinf(res.r, "연직 보강근 각 1-D16 (끊긴 스터럽 2개 285 mm² 의 절반씩)"));
}

TEST(OpeningBeam, ShearSplitBetweenChords) {
    // Centred opening, equal chords: half and half under every rule.
    for (const char* split : {"inertia", "area", "env"}) {
        OpeningInput in;
        in.e = 0;
        in.split = split;
        const OpeningResult res = design(in);
        ASSERT_EQ(res.status, Status::ok) << split;
        EXPECT_NEAR(res.r["shares"]["up"].get<double>(), 0.5, 1e-12) << split;
        EXPECT_NEAR(res.r["shares"]["lo"].get<double>(), 0.5, 1e-12) << split;
    }
    // Unequal chords: the envelope takes the larger share for each, more than 1 together.
    OpeningInput in;
    in.split = "env";
    const OpeningResult env = design(in);
    const double up = env.r["shares"]["up"].get<double>(), lo = env.r["shares"]["lo"].get<double>();
    EXPECT_GT(up + lo, 1.0);
    // By default hu = 300 and hl = 150. The area rule gives 2/3 and the inertia rule 27/30.375 ≈
    // 0.889, so the envelope takes 0.889 up and 1/3 down, about 1.22 in total.
    const double hu = 750 - (300 + 150), hl = 300 - 150;
    EXPECT_NEAR(up, std::max(hu / (hu + hl), hu * hu * hu / (hu * hu * hu + hl * hl * hl)), 1e-12);
    // Chord shear and Vierendeel moment: V = Vmax·share, M = Vavg·share·Wo/2.
    const Json& ch = env.r["chords"][0];
    // Chord results come back in kN and kN·m, so Wo/2 enters as 0.15 m. V ≈ 216 kN and M ≈ 30.1
    // kN·m.
    EXPECT_NEAR(ch["V"].get<double>(), 243 * up, 1e-9);
    EXPECT_NEAR(ch["M"].get<double>(), (243 + 208) / 2.0 * up * 0.15, 1e-9);
}

TEST(OpeningBeam, GeometryStopsAndMissingInputs) {
    OpeningInput in;
    // e = 300 puts the opening top at 375 + 300 + 150 = 825 mm, above the 750 mm depth.
    in.e = 300;
    EXPECT_EQ(design(in).warnings.at(0).message, "개구부가 단면 밖으로 나갑니다. 높이 또는 편심을 줄이십시오");
    in.e = 170;  // top chord of 55 mm: no room for the top bars
    EXPECT_EQ(design(in).warnings.at(0).message, "개구부 위 현이 얇아 상부근이 들어가지 않습니다");
    // NaN and zero both count as missing. The expected order follows the engine's own check order,
    // so reordering those checks breaks this test.
    OpeningInput bad;
    bad.B = NAN;
    bad.stirS = 0;
    bad.botN1 = 0;
    bad.Wo = NAN;
    const OpeningResult res = design(bad);
    std::vector<std::string> msgs;
    for (const auto& w : res.warnings) msgs.push_back(w.message);
    EXPECT_EQ(msgs, (std::vector<std::string>{"B 값을 넣으십시오", "스터럽 간격을 넣으십시오", "하부 주철근을 넣으십시오", "개구부 폭을 넣으십시오"}));
}

TEST(OpeningWallOut, OneFaceHalvesCutAndProvidedAreas) {
    OpeningInput two;
    two.kind = "wallOut";
    two.Wo = 800;
    two.Ho = 1000;
    two.Vu = 60e3;
    OpeningInput one = two;
    one.faces = 1;
    const OpeningResult a = design(two), b = design(one);
    ASSERT_EQ(a.status, Status::ok);
    ASSERT_EQ(b.status, Status::ok);
    EXPECT_NEAR(a.r["geo"]["bs"].get<double>(), 600, 1e-12);  // max(2t, min(Wo, Ho)/2)
    // 800/200 = 4 bars per face, times 2 faces times 126.7 mm², gives 1013.6 mm².
    EXPECT_NEAR(a.r["geo"]["cutV"].get<double>(), 800.0 / 200 * 2 * 126.7, 1e-9);
    EXPECT_NEAR(b.r["geo"]["cutV"].get<double>(), a.r["geo"]["cutV"].get<double>() / 2, 1e-9);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(b.r["strips"][i]["AsProv"].get<double>(), a.r["strips"][i]["AsProv"].get<double>() / 2, 1e-9);
        EXPECT_NEAR(b.r["strips"][i]["cutShare"].get<double>(), a.r["strips"][i]["cutShare"].get<double>() / 2, 1e-9);
    }
    // Left and right strips: Muv over Wo/2 + bs, with the vertical bars at dv = t − cover − db/2.
    EXPECT_NEAR(a.r["strips"][0]["M"].get<double>(), 40 * 1.0, 1e-9);
    // Unlike barDepth, this depth has no stirrup term: 300 − 40 − 6.35 = 253.65 mm.
    EXPECT_NEAR(a.r["strips"][0]["d"].get<double>(), 300 - 40 - 12.7 / 2, 1e-9);
    EXPECT_TRUE(hasNote(a, "개구부 둘레 띠가 개구부 몫의 단면력을 나눠 받는 것으로 봅니다. 띠 폭은 600 mm 로 두었습니다"));
}

TEST(OpeningWallIn, PiersLintelAndLimits) {
    OpeningInput in;
    in.kind = "wallIn";
    in.Wo = 1200;
    in.Ho = 2000;
    in.Vu = 800e3;
    // x0 = 2400 centres the opening, leaving two 2400 mm piers, so each pier takes 400 kN of the
    // 800 kN.
    in.x0 = (6000 - 1200) / 2.0;
    const OpeningResult sym = design(in);
    ASSERT_EQ(sym.status, Status::ok);
    EXPECT_NEAR(sym.r["piers"][0]["share"].get<double>(), 0.5, 1e-12);
    EXPECT_NEAR(sym.r["piers"][0]["V"].get<double>(), 400, 1e-9);
    // MuLin and VuLin default to zero, which leaves the lintel unchecked and null.
    EXPECT_TRUE(sym.r["lintel"].is_null());
    EXPECT_TRUE(hasNote(sym, "인방보 단면력을 넣지 않아 인방보는 검토하지 않았습니다"));

    // An opening reaching the storey top: the lintel is the wall below it.
    in.y0 = 1600;
    in.Ho = 2000;
    in.MuLin = 50e6;
    in.VuLin = 100e3;
    const OpeningResult top = design(in);
    ASSERT_EQ(top.status, Status::ok);
    EXPECT_TRUE(top.r["lintel"]["below"].get<bool>());
    EXPECT_NEAR(top.r["lintel"]["h"].get<double>(), 1600, 1e-12);
    EXPECT_NE(checkOf(top.r, "인방보", "전단"), nullptr);
    EXPECT_TRUE(hasNote(top, "인방보의 경간/춤이 0.75 입니다"));

    // 1600 + 2100 = 3700 mm exceeds the 3600 mm storey.
    in.Ho = 2100;  // beyond the storey
    EXPECT_EQ(design(in).warnings.at(0).message, "개구부가 층고를 넘습니다");
    in.Ho = 2000;
    // 5000 + 1200 = 6200 mm runs past the 6000 mm wall.
    in.x0 = 5000;
    EXPECT_EQ(design(in).warnings.at(0).message, "개구부가 벽 밖으로 나갑니다. 위치나 폭을 고치십시오");

    // A longer pier takes more of the storey shear, and a wall opening over 40 % is noted.
    OpeningInput wide;
    wide.kind = "wallIn";
    wide.Wo = 3000;
    wide.Ho = 2000;
    wide.Vu = 800e3;
    // This leaves piers of 1000 and 2000 mm, and an opening of 3000/6000 = 50 % of the wall.
    wide.x0 = 1000;
    const OpeningResult w = design(wide);
    ASSERT_EQ(w.status, Status::ok);
    EXPECT_LT(w.r["piers"][0]["share"].get<double>(), w.r["piers"][1]["share"].get<double>());
    EXPECT_TRUE(hasNote(w, "개구부가 벽 길이의 40 %를 넘습니다 (50.0 %)"));
}

// The loader fills defaults per kind and falls back to a default for each non-numeric or unknown
// value. Its beam fallback for topN1 is 2, not the engine's 3.
TEST(OpeningCalc, LoadingByKindAndJunk) {
    const Json S = loadOpeningState({{"kind", "wallIn"}, {"MuL", "abc"}, {"topN1", "x"}, {"B", "wide"}, {"split", "sum"}});
    EXPECT_EQ(S["Wo"], 1200);
    EXPECT_EQ(S["Ho"], 2000);
    EXPECT_EQ(S["Vu"], 800);
    EXPECT_EQ(S["MuL"], 0);
    EXPECT_EQ(S["topN1"], 2);
    EXPECT_EQ(S["B"], 450);
    EXPECT_EQ(S["split"], "inertia");
    EXPECT_EQ(loadOpeningState({{"kind", "wallOut"}})["Ho"], 1000);

    // An explicit null Wo blocks the run with an Input verdict, while an empty object runs as a
    // default beam.
    const kit::Calculation c = openingCalculation().run({{"kind", "wallIn"}, {"Wo", nullptr}}, {});
    EXPECT_EQ(c.verdict, kit::Verdict::Input);
    ASSERT_FALSE(c.blocking.empty());
    EXPECT_EQ(c.blocking[0].message, "Wo 값을 넣으십시오");
    const kit::Calculation ok = openingCalculation().run(Json::object(), {});
    ASSERT_EQ(ok.verdict, kit::Verdict::Ok);
    EXPECT_EQ(ok.result["kind"], "beam");
}

}  // namespace
}  // namespace kesto::opening
