/*
 * Pins the composite engine to hand-worked numbers. The part helpers (concrete modulus, bar areas,
 * steel pieces, stud strength, plastic moments, transformed section, the zero-capacity check) are
 * tested on a fillet-free welded H. design() is then run end to end on a rolled H 500 × 200 for
 * the open, shored, fixed-ended, girder-vibration and encased forms, and for bad input. The
 * end-to-end cases read intermediate values back out of CompResult::detail by key, so the key
 * layout of that Json is part of what these tests hold fixed.
 */
#include "modules/composite/engine/compengine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kesto::comp {
namespace {

// A welded H 400 × 200 × 10 × 20 without fillets: A 11600 mm², Zx 1,844,000 mm³.
crane::Section plainH() { return crane::section(400, 200, 10, 20, 0, true); }

TEST(CompParts, TablesAndPieces) {
    // Both values are pinned as they stand; at 50 MPa the mean strength sits 5 MPa above fck.
    EXPECT_NEAR(concEc(24).Ec, 25811.006, 1e-3);
    EXPECT_NEAR(concEc(50).fcm, 55, 1e-12);
    // 16 comes from the table (198.6, not π·64 ≈ 201.1). 20 is not in it, so it falls back to
    // π·20²/4 = 100π.
    EXPECT_NEAR(barA(16), 198.6, 1e-12);
    EXPECT_NEAR(barA(20), std::numbers::pi * 100, 1e-9);
    const auto parts = steelParts(plainH());
    // A depth past the 400 mm bottom gives the whole area. 10 mm down is half the top flange,
    // 200·10 = 2000.
    EXPECT_NEAR(steelAreaTo(parts, 401), 11600, 1e-9);
    EXPECT_NEAR(steelAreaTo(parts, 10), 2000, 1e-9);
    // The band between the flanges is the web alone: 10·360 = 3600 mm², with its centroid at
    // mid-depth.
    const Seg web = steelSeg(parts, 20, 380);
    EXPECT_NEAR(web.area, 3600, 1e-9);
    EXPECT_NEAR(web.centroid, 200, 1e-9);
    // A catalogue area larger than the shape's is a point at mid-depth.
    const crane::Section cat = crane::section(400, 200, 10, 20, 0, true, 12000);
    // The 400 mm² surplus over 11600 sits as a point at 200 mm. It is counted past the bottom but
    // not at 199 mm, where the shape alone gives 4000 + 10·179 = 5790.
    EXPECT_NEAR(steelAreaTo(steelParts(cat), 401), 12000, 1e-9);
    EXPECT_NEAR(steelAreaTo(steelParts(cat), 199), 11600 / 2.0 - 10 * 1, 1e-9);
}

TEST(CompParts, StudStrengthByDeck) {
    const Slab flat = slab(150, false, "perp", 75, 200, 65, 58);
    StudQn q = studQn(19, 400, 24, concEc(24).Ec, flat, 1);
    // q2 = 0.75·Asc·Fu ≈ 85.1 kN is below q1 ≈ 111.6 kN, so the stud side is the one named as
    // governing.
    EXPECT_NEAR(q.q1, 111577.128, 1e-2);
    EXPECT_NEAR(q.q2, 0.75 * std::numbers::pi * 19 * 19 / 4 * 400, 1e-6);
    EXPECT_EQ(q.gov, "스터드 지배");
    const Slab perp = slab(155, true, "perp", 75, 200, 65, 58);
    // With a perpendicular deck, only the concrete above the ribs counts: 155 − 75 = 80.
    EXPECT_EQ(perp.tc, 80);
    for (auto [n, rg] : {std::pair{1, 1.0}, {2, 0.85}, {3, 0.7}}) EXPECT_EQ(studQn(19, 400, 24, 25000, perp, n).Rg, rg);
    EXPECT_EQ(studQn(19, 400, 24, 25000, perp, 1).Rp, 0.6);
    const Slab para = slab(155, true, "para", 75, 200, 65, 58);
    // A parallel deck keeps the full 155 mm as tc.
    EXPECT_EQ(para.tc, 155);
    EXPECT_EQ(studQn(19, 400, 24, 25000, para, 2).Rg, 0.85);  // wr/hr 0.82 < 1.5
}

TEST(CompParts, PlasticMomentsByHand) {
    const crane::Section s = plainH();
    const auto parts = steelParts(s);
    // Full action, axis in the slab: Ts·(Ds + H/2 − tc/2).
    MnPos full = mnPos(parts, 11600, 275, 24, 2000, 150, 150, 400, 1e9);
    EXPECT_TRUE(full.inSlab);
    EXPECT_TRUE(full.full);
    EXPECT_NEAR(full.Mn, 3.19e6 * 275, 1);
    // Partial action: ΣQn 1000 kN puts the axis 19.909 mm into the top flange.
    MnPos part = mnPos(parts, 11600, 275, 24, 2000, 150, 150, 400, 1e6);
    EXPECT_FALSE(part.full);
    // The steel in compression takes (3.19e6 − 1e6)/2 = 1.095e6 N. At 275 MPa that is 3981.8 mm²,
    // which over the 200 mm flange reaches 19.909 mm deep.
    EXPECT_NEAR(part.yp, 19.90909, 1e-4);
    EXPECT_NEAR(part.Mn / 1e6, 691.19955, 1e-4);
    EXPECT_NEAR(part.ratio, 1e6 / 3.19e6, 1e-12);
    // No bars: the steel's plastic moment Fy·Zx.
    MnNeg neg = mnNeg(parts, 11600, 275, 0, 400, 50, 150, 400, 0);
    EXPECT_NEAR(neg.Mn, 275 * 1844000.0, 1);
    // Bars limited by the studs.
    MnNeg lim = mnNeg(parts, 11600, 275, 6 * 198.6, 400, 50, 150, 400, 200e3);
    EXPECT_TRUE(lim.studsGovern);
    EXPECT_NEAR(lim.Tr, 200e3, 1e-9);
    EXPECT_GT(lim.Mn, neg.Mn);
}

TEST(CompParts, TransformedSection) {
    const double Is = (200 * std::pow(400, 3) - 190 * std::pow(360, 3)) / 12;
    // The modular ratio n = E/Ec is about 8.14 for fck 24.
    const Transformed t = transformed(2000, 150, E / concEc(24).Ec, 11600, Is, 150, 400);
    EXPECT_NEAR(t.Itr, 1064399345.644, 1);
}

TEST(CompChecks, NoCapacityNeverPasses) {
    const Check c = makeCheck("X", "g", "n", 0, 0, "kN", "");
    EXPECT_EQ(c.ratio, 99);
    EXPECT_FALSE(c.ok);
}

// A rolled H 500 × 200 × 10 × 16 with a fillet of 20. Everything else, including the 9 m span and
// the 4 m bay, stays at the CompInput defaults.
CompInput base() {
    CompInput in;
    in.secName = "H-500x200x10x16";
    in.H = 500;
    in.B = 200;
    in.tw = 10;
    in.tf = 16;
    in.r = 20;
    return in;
}

std::vector<std::string> ids(const CompResult& r) {
    std::vector<std::string> v;
    for (const auto& c : r.checks) v.push_back(c.id);
    return v;
}

TEST(CompDesign, OpenBeamDefaults) {
    const CompResult r = design(base());
    ASSERT_EQ(r.status, Status::ok);
    const auto got = ids(r);
    ASSERT_GE(got.size(), 9u);
    // The first eight ids come in this fixed order, and VB comes last.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 8), (std::vector<std::string>{"CM", "CV", "CD", "SM", "SV", "SC", "DD", "DL"}));
    EXPECT_EQ(got.front(), "CM");
    EXPECT_EQ(got.back(), "VB");
    // gov indexes checks and must point at a real check, never at a stud rule.
    ASSERT_GE(r.gov, 0);
    EXPECT_FALSE(r.checks[r.gov].rule);
    // 1.2D + 1.6L and 1.4D both checked: the larger governs.
    const Json& l = r.detail["loads"];
    EXPECT_NEAR(l["wSrv"].get<double>(), std::max(l["srv14"].get<double>(), l["srv12"].get<double>()), 1e-9);
    // Without the girder the combined frequency is the joist's.
    EXPECT_NEAR(r.detail["vib"]["fn"].get<double>(), r.detail["vib"]["joist"]["f"].get<double>(), 1e-12);
    // Effective width of the T: 2·min(L/8, Bay/2).
    EXPECT_NEAR(r.detail["in"]["be"].get<double>(), 2 * std::min(9000.0 / 8, 2000.0), 1e-9);
}

TEST(CompDesign, ShoringFixedEndsAndStuds) {
    CompInput in = base();
    in.shored = true;
    CompResult r = design(in);
    // When shored, there is no CD check, and the dead deflection 5wL⁴/384EI is taken on the
    // composite Ieff.
    EXPECT_EQ(r.check("CD"), nullptr);
    EXPECT_NEAR(r.detail["defl"]["dead"].get<double>(),
                5.0 / 384 * r.detail["loads"]["conD"].get<double>() / 1000 * std::pow(9000, 4) / (E * r.detail["defl"]["Ieff"].get<double>()), 1e-9);
    in = base();
    in.form = "fix";
    in.nTop = 0;
    r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    ASSERT_NE(r.check("CMC"), nullptr);
    ASSERT_NE(r.check("SMN"), nullptr);
    // The span is in metres here, so 0.2887·9 = 2.598 m.
    EXPECT_NEAR(r.detail["stud"]["Lpos"].get<double>(), 0.2887 * 9, 1e-12);
    bool noted = false;
    for (const auto& n : r.notes) noted = noted || n.key == "nTop";
    EXPECT_TRUE(noted);
    // Few studs: the composite ratio falls below 0.25 and fails with its note.
    in = base();
    // 900 mm spacing with a single row.
    in.studS = 900;
    in.rows = 1;
    r = design(in);
    ASSERT_LT(r.detail["stud"]["ratio"].get<double>(), 0.25);
    EXPECT_FALSE(r.check("SC")->ok);
    EXPECT_FALSE(r.ok);
    noted = false;
    for (const auto& n : r.notes) noted = noted || n.key == "studS";
    EXPECT_TRUE(noted);
    // Many studs: full action, ratio 1.
    in.studS = 100;
    in.rows = 3;
    r = design(in);
    EXPECT_EQ(r.detail["stud"]["ratio"].get<double>(), 1);
    EXPECT_TRUE(r.detail["pos"]["full"].get<bool>());
}

TEST(CompDesign, GirderModeReducesTheFrequency) {
    CompInput in = base();
    in.girdOn = true;
    in.Lg = 9;
    in.gH = 600;
    in.gB = 200;
    in.gtw = 11;
    in.gtf = 17;
    in.gr = 22;
    const CompResult r = design(in);
    ASSERT_TRUE(r.detail["vib"].contains("girder"));
    EXPECT_LT(r.detail["vib"]["fn"].get<double>(), r.detail["vib"]["joist"]["f"].get<double>());
}

TEST(CompDesign, Encased) {
    CompInput in = base();
    in.form = "enc";
    CompResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_EQ(ids(r), (std::vector<std::string>{"EM", "EV"}));
    EXPECT_NEAR(r.detail["enc"]["sum"].get<double>(), 0, 1e-3);
    const Json& sh = r.detail["shear"];
    const double best = std::max({sh["vs1"].get<double>(), sh["vs2"].get<double>(), sh["vs3"].get<double>()});
    EXPECT_EQ(sh["phiVn"].get<double>(), best);
    // 0.9·0.6·275·5000 = 742.5 kN beats 0.75·(825 + 121.3) kN.
    EXPECT_NEAR(sh["vs1"].get<double>(), 742.5, 1e-9);
    EXPECT_EQ(sh["name"], "강재 단독");
    in.dSteel = 300;  // 300 + 500 > 700
    r = design(in);
    EXPECT_EQ(r.status, Status::input);
    EXPECT_EQ(r.warnings.at(0).key, "dSteel");
}

TEST(CompDesign, BadInputIsNamed) {
    CompInput in = base();
    in.fck = 15;
    // A NaN web thickness is reported under secName, and sr 0 with a deck under deckP. The keys
    // come back in this order.
    in.tw = NAN;
    in.L = 0;
    in.deck = true;
    in.sr = 0;
    in.Wl = -1;
    const CompResult r = design(in);
    EXPECT_EQ(r.status, Status::input);
    std::vector<std::string> keys;
    for (const auto& w : r.warnings) keys.push_back(w.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"fck", "secName", "L", "deckP", "Wl"}));
}

}  // namespace
}  // namespace kesto::comp
