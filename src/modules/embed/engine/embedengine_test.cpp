/*
 * Exercises design() and stiffeners() on one sample plate: the bearing area ratio and the moment
 * from eccentric shear, anchor forces with and without bearing, the stiffening lines, the
 * percentage rule, ribs, and the rejection of bad input by field key. Each test copies sample(),
 * edits a few fields and reads the result through find(), which returns the check with a given id
 * or null, and hasNote(), which matches a fragment of any note.
 */
#include "modules/embed/engine/embedengine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kesto::embed {
namespace {

// 200 × 342 × 12 plate on a 300 mm wall, four M16 headed anchors hef 150, shear plate e 90.
EmbedInput sample() {
    EmbedInput in;
    in.anchor.type = "headed";
    in.anchor.hef = 150;
    return in;
}

const anchors::Check* find(const EmbedResult& r, const std::string& id) {
    for (const auto& c : r.checks)
        if (c.id == id) return &c;
    return nullptr;
}
bool hasNote(const EmbedResult& r, const std::string& part) {
    for (const auto& n : r.notes)
        if (n.message.find(part) != std::string::npos) return true;
    return false;
}

TEST(EmbedBearing, AreaRatioAndEccentricShear) {
    EmbedInput in = sample();
    EmbedResult r = design(in);
    ASSERT_EQ(r.status, Status::ok) << r.warnings[0].message;
    // The ratio is √(A2/A1) capped at 2: with 200 mm on each side, A2 = 600 × 742 and A1 = 200 ×
    // 342, so √6.51 ≈ 2.55 is capped to 2.
    EXPECT_NEAR(r.r, std::min(2.0, std::sqrt(600.0 * 742 / (200 * 342))), 1e-12);
    // With the shear plate, Vy acts at spE: 25 kN × 90 mm = 2.25e6 N·mm.
    EXPECT_NEAR(r.Mux, 25e3 * 90, 1e-6);
    ASSERT_NE(find(r, "SPY"), nullptr);
    // With every edge unlimited the ratio still reaches its cap.
    in.eL = in.eR = in.eT = in.eB = anchors::kInf;
    r = design(in);
    EXPECT_DOUBLE_EQ(r.r, 2);
    // Shear toward unlimited edges: no breakout case, and the note says so.
    EXPECT_EQ(find(r, "AVC"), nullptr);
    EXPECT_TRUE(hasNote(r, "수직(Vy) 전단 방향 연단을 「충분」으로"));

    // Welded directly: e = 0 and no shear plate checks.
    in = sample();
    in.sp = false;
    in.Mx = 5e6;
    r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_DOUBLE_EQ(r.Mux, 5e6);
    for (const char* id : {"SPY", "SPR", "SPM", "SPI"}) EXPECT_EQ(find(r, id), nullptr);
    EXPECT_TRUE(hasNote(r, "직접 용접."));
}

TEST(EmbedAnchors, FarLineCarriesNuaAndElasticShare) {
    // Tension with a moment: both rows pull, the top row more.
    EmbedInput in = sample();
    in.Nu = 60e3;
    in.Vy = 0;
    in.Mx = 4e6;
    EmbedResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    // f is the lever arm of each anchor row from the plate centre: H/2 − ey = 171 − 60 = 111 mm.
    const double f = 342.0 / 2 - 60;
    // Each row takes Nu/2 ± Mx/(2f): 30e3 ± 18018, giving T ≈ 48018 N and T2 ≈ 11982 N.
    const double T = 30e3 + 4e6 / (2 * f), T2 = 30e3 - 4e6 / (2 * f);
    EXPECT_EQ(r.axes[0].mode, baseplate::Mode::uplift);
    // ANS is per anchor, so half of the top row's T; ANC sums both rows, which is all of Nu here.
    EXPECT_NEAR(find(r, "ANS")->demand, T / 2, 1e-6);
    EXPECT_NEAR(find(r, "ANC")->demand, T + T2, 1e-6);
    EXPECT_EQ(find(r, "ANC")->sub, "인장 앵커 4개");

    in.bear = false;
    r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_EQ(find(r, "BRG"), nullptr);
    // F = N/n + M·y/Σy² with y = ±111 on four anchors.
    EXPECT_NEAR(find(r, "ANS")->demand, 15e3 + 4e6 * 111 / (4 * 111.0 * 111), 1e-6);
    EXPECT_TRUE(hasNote(r, "앵커 전담."));
    // A single anchor row must be rejected, and the warning is keyed to nrow.
    in.nrow = 1;
    r = design(in);
    EXPECT_EQ(r.status, Status::input);
    EXPECT_EQ(r.warnings[0].key, "nrow");
}

TEST(EmbedPlate, LinesPercentageAndRibs) {
    EmbedInput in = sample();
    in.moment = true;
    in.H = 300;  // below d − tf = 387
    in.spH = 280;
    bool fit = true;
    Lines l = stiffeners(in, fit);
    // Flange lines at ±(d − tf)/2 fall outside a 300 mm plate, so no horizontal lines are made.
    EXPECT_FALSE(fit);
    EXPECT_TRUE(l.ys.empty());
    EXPECT_TRUE(hasNote(design(in), "플랜지선을 보강선으로 보지 않았습니다"));
    // At 420 mm the flanges fit and give two horizontal lines.
    in.H = 420;
    l = stiffeners(in, fit);
    EXPECT_TRUE(fit);
    EXPECT_EQ(l.ys.size(), 2u);

    in = sample();
    in.pctMode = true;
    in.pct = 50;
    EmbedResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    // The percentage rule sets Vy = pct × 0.6·Fy·d·tw = 0.5 × 0.6 × 275 × 400 × 8 = 264000 N.
    EXPECT_NEAR(r.Vy, 0.5 * 0.6 * 275 * 400 * 8, 1e-6);
    in.moment = true;
    in.H = 420;
    r = design(in);
    // Zx = bf·tf·(d − tf) + tw·(d − 2tf)²/4 = 1006200 + 279752 = 1285952 mm³.
    const double Zx = 200 * 13 * 387 + 8 * 374.0 * 374 / 4;
    EXPECT_NEAR(r.Mx, 0.5 * 0.9 * 275 * Zx, 1e-3);

    in = sample();
    in.hRib = {true, 40, 100, 9};
    in.vRib = {true, 50, 100, 9};
    r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_NE(find(r, "RHM"), nullptr);
    EXPECT_NE(find(r, "RVV"), nullptr);
    // With both ribs on, three vertical stiffening lines are expected.
    EXPECT_EQ(r.lines.xs.size(), 3u);
}

TEST(EmbedInputCheck, MessagesNameTheField) {
    struct Case {
        const char* key;
        std::function<void(EmbedInput&)> edit;
    };
    // Each case breaks one input, and the first warning must name that field; a 150 mm wall is
    // reported under hef, and a large moment with compression under H.
    const Case cases[] = {
        {"spH", [](EmbedInput& i) { i.spH = 400; }},
        {"ex", [](EmbedInput& i) { i.ex = 120; }},
        {"ey", [](EmbedInput& i) { i.ey = 10; }},
        {"eh", [](EmbedInput& i) { i.anchor.type = "J"; i.anchor.eh = 0; }},
        {"hef", [](EmbedInput& i) { i.th = 150; }},
        {"hDr", [](EmbedInput& i) { i.hRib = {true, 400, 100, 9}; }},
        {"eB", [](EmbedInput& i) { i.eB = -5; }},
        {"t", [](EmbedInput& i) { i.t = NAN; }},
        {"Vy", [](EmbedInput& i) { i.Vy = NAN; }},
        {"H", [](EmbedInput& i) { i.Mx = 900e6; i.Nu = -10e3; }},
    };
    for (const auto& c : cases) {
        EmbedInput in = sample();
        c.edit(in);
        const EmbedResult r = design(in);
        EXPECT_EQ(r.status, Status::input) << c.key;
        ASSERT_FALSE(r.warnings.empty()) << c.key;
        EXPECT_EQ(r.warnings[0].key, c.key);
    }
}

}  // namespace
}  // namespace kesto::embed
