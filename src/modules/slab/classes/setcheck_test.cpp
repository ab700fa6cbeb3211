#include "modules/slab/classes/setcheck.h"

#include <gtest/gtest.h>

#include "base/numfmt.h"
#include "modules/slab/classes/testing/storeyfixture.h"

using namespace kesto::slab;
using namespace kesto::slab::testing;

namespace {


const TwoWayResult& two(const DesignPtr& d) { return std::get<TwoWayResult>(*d); }

// Largest AsReq/As over the six sections of a two-way design with bars of area Ab at spacing s.
double worstQ(const SetPanel& p, double Ab, double s) {
    const auto& r = two(p.design);
    double q = 0;
    for (const Section* sec : {&r.A.pos, &r.B.pos, &r.A.edge[0], &r.A.edge[1], &r.B.edge[0], &r.B.edge[1]})
        q = std::max(q, sec->AsReq / (Ab * 1000 / s));
    return q;
}

}  // namespace

TEST(SetCheck, OneThirdExceptionForFacesBelowMinimumSteel) {
    // D10 @300 gives 237.8 mm²/m, below As,min = 0.002·1000·150 = 300 on every face.
    const SlabSet c300 = cls(SetType::C, "D10", 300, 300);
    PanelSpec light;
    light.DL = 3;
    light.LL = 2;
    const SetPanel p = twoWay("S1", 3.0, 3.5, kAll, light);
    ASSERT_LE(worstQ(p, 71.33, 300), 0.75);

    SetOptions on, off;
    off.minExc = false;
    CheckCache cache;
    const SetCheck withExc = setCheck(p, c300, on, cache);
    EXPECT_TRUE(withExc.ok);
    EXPECT_TRUE(withExc.exception);
    EXPECT_TRUE(withExc.minShort);
    EXPECT_NEAR(withExc.AsMin, 300, 1e-9);
    const SetCheck without = setCheck(p, c300, off, cache);
    EXPECT_FALSE(without.ok);
    EXPECT_EQ(without.reason, "최소철근 미달");

    // A load where some section needs more than three quarters of the bars: no exception.
    std::optional<SetPanel> heavier;
    for (double dl = 3; dl < 30 && !heavier; dl += 0.25) {
        PanelSpec s = light;
        s.DL = dl;
        SetPanel q = twoWay("S2", 3.0, 3.5, kAll, s);
        const double w = worstQ(q, 71.33, 300);
        if (w > 0.76 && w < 0.95) heavier = q;
    }
    ASSERT_TRUE(heavier);
    const SetCheck noExc = setCheck(*heavier, c300, on, cache);
    EXPECT_FALSE(noExc.ok);
    EXPECT_FALSE(noExc.exception);
    EXPECT_EQ(noExc.reason, "최소철근 미달");
    EXPECT_LE(noExc.ratio, 1.0);
    // Enough bars clear the minimum and no exception is needed.
    const SetCheck dense = setCheck(*heavier, cls(SetType::C, "D10", 200, 200), on, cache);
    EXPECT_TRUE(dense.ok);
    EXPECT_FALSE(dense.exception);
    EXPECT_FALSE(dense.minShort);
}

TEST(SetCheck, SectionsUseTheClassSpacingsAndBar) {
    PanelSpec s;
    s.DL = 6;
    s.LL = 4;
    const SetPanel p = twoWay("S1", 4.2, 5.4, Cont{{true, false}, {false, true}}, s);
    CheckCache cache;
    // Type A: the bottom takes bars 1 and 2, the top bars 2 and 3.
    const SetCheck c = setCheck(p, cls(SetType::A, "D13", 200, 200, 0), SetOptions{}, cache);
    ASSERT_EQ(c.sections.size(), 6u);
    const auto& r = two(p.design);
    const double ddb = 12.7 - 9.53;
    for (const auto& sec : c.sections) {
        const bool x = sec.dir == Dir::X;
        EXPECT_NEAR(sec.s, sec.face == SetFace::bottom ? 100 : 200, 1e-9);
        EXPECT_NEAR(sec.As, 126.7 * 1000 / sec.s, 1e-9);
        // The class bar is thicker than the design's: X bars sit half the difference deeper in, Y bars
        // one and a half.
        const Section& from = x ? (sec.face == SetFace::bottom ? r.A.pos : r.A.edge[size_t(sec.edge)])
                                : (sec.face == SetFace::bottom ? r.B.pos : r.B.edge[size_t(sec.edge)]);
        EXPECT_NEAR(sec.d, from.d - (x ? ddb / 2 : 1.5 * ddb), 1e-9);
        EXPECT_NEAR(sec.Mu, from.Mu, 1e-12);
        EXPECT_NEAR(sec.ratio, sec.Mu / SlabDesign::phiMn(sec.As, sec.d, 24, 400, 0.85), 1e-12);
        EXPECT_NEAR(sec.q, *SlabDesign::asReq(sec.Mu, sec.d, 24, 400, 0.85) / sec.As, 1e-12);
    }
    double worst = 0;
    for (const auto& sec : c.sections) worst = std::max(worst, sec.ratio);
    EXPECT_DOUBLE_EQ(c.ratio, worst);
    EXPECT_TRUE(c.ok);
}

TEST(SetCheck, FailureReasons) {
    SetOptions o;
    CheckCache cache;
    // Overloaded: the ratio.
    PanelSpec heavy;
    heavy.DL = 20;
    heavy.LL = 15;
    const SetPanel big = twoWay("S1", 6.0, 7.0, kAll, heavy);
    const SetCheck over = setCheck(big, cls(SetType::C, "D10", 300, 300), o, cache);
    EXPECT_FALSE(over.ok);
    EXPECT_GT(over.ratio, 1);
    EXPECT_EQ(over.reason, "검토비 " + kesto::fmt(over.ratio, 2));

    // No depth carries the moment: the ratio has no finite value and reads 99, for the panel too.
    PanelSpec crush;
    crush.DL = 300;
    crush.LL = 300;
    auto hopeless = twoWay("S9", 7.0, 8.0, kAll, crush);
    const SetCheck noCap = setCheck(hopeless, cls(SetType::C, "D10", 100, 100), o, cache);
    EXPECT_FALSE(noCap.ok);
    EXPECT_EQ(noCap.ratio, 99);
    EXPECT_EQ(noCap.reason, "검토비 99.00");
    EXPECT_TRUE(std::isinf(noCap.q));
    hopeless.forced = 0;
    EXPECT_EQ(assignSets({hopeless}, {cls(SetType::C, "D10", 100, 100)}, o, cache)[0].ratio, 99);
    hopeless.forced.reset();
    EXPECT_EQ(assignSets({hopeless}, {}, o, cache)[0].ratio, 99);

    // 90 mm thick: at the designed sections spacings above 2·90 = 180 mm are too wide.
    PanelSpec thin;
    thin.t = 90;
    thin.DL = 2;
    thin.LL = 1;
    const SetPanel small = twoWay("S2", 2.0, 2.4, kAll, thin);
    const SetCheck wide = setCheck(small, cls(SetType::C, "D10", 300, 300, 0, 90), o, cache);
    EXPECT_FALSE(wide.ok);
    EXPECT_LE(wide.ratio, 1);
    EXPECT_EQ(wide.reason, "간격 > 180");

    // A class thinner than the panel: the sections pass, the minimum thickness does not.
    PanelSpec own;
    own.t = 200;
    own.DL = 2;
    own.LL = 1;
    const SetPanel p = twoWay("S3", 5.0, 6.0, kAll, own);
    const SetCheck thinner = setCheck(p, cls(SetType::C, "D13", 100, 100, 0, 120), o, cache);
    ASSERT_GT(SlabDesign::hMin(5.0, 6.0, 400), 120);
    EXPECT_LE(thinner.ratio, 1);
    EXPECT_FALSE(thinner.ok);
    EXPECT_EQ(thinner.reason, "두께 미달");
    // At its own thickness the same minimum thickness is the panel's own matter, not the class's.
    PanelSpec own120 = own;
    own120.t = 120;
    const SetPanel p120 = twoWay("S4", 5.0, 6.0, kAll, own120);
    EXPECT_TRUE(setCheck(p120, cls(SetType::C, "D13", 100, 100, 0, 120), o, cache).ok);

    // No design.
    SetPanel none;
    none.name = none.key = "S5";
    EXPECT_EQ(setCheck(none, SlabSet{}, o, cache).reason, "설계 없음");
}

TEST(SetCheck, ThickerClassRedesignsWithItsSelfWeight) {
    PanelSpec s;
    s.selfWeight = true;
    s.DL = 5;
    s.LL = 3;
    const SetPanel p = twoWay("S1", 4.0, 5.0, kAll, s);
    const SetPanel q = oneWay("S2", {2.6, 2.8, 2.6}, 1, s);
    CheckCache cache;
    const SlabSet thick = cls(SetType::C, "D10", 200, 200, 0, 200, 30);
    const SetCheck c2 = setCheck(p, thick, SetOptions{}, cache);
    ASSERT_TRUE(c2.design);
    EXPECT_DOUBLE_EQ(two(c2.design).DL, 5 + 0.2 * 24);
    EXPECT_DOUBLE_EQ(two(p.design).DL, 5 + 0.15 * 24);
    EXPECT_EQ(c2.t, 200);
    EXPECT_EQ(c2.cv, 30);
    EXPECT_DOUBLE_EQ(two(c2.design).dA, 200 - 30 - 9.53 / 2);

    const SetCheck c1 = setCheck(q, thick, SetOptions{}, cache);
    ASSERT_TRUE(c1.design);
    const auto& one = std::get<OneWayResult>(*c1.design);
    EXPECT_NEAR(one.wu, 1.2 * (5 + 0.2 * 24) + 1.6 * 3, 1e-9);

    // The panel lives at its class thickness.
    auto withSet = p;
    withSet.forced = 0;
    const auto st = assignSets({withSet}, {thick}, SetOptions{}, cache);
    EXPECT_TRUE(st[0].tSet);
    EXPECT_EQ(st[0].tUse, 200);
    EXPECT_EQ(st[0].cvUse, 30);
    EXPECT_EQ(st[0].design, c2.design);
}

TEST(SetCheck, CacheKeepsDesignsPerThicknessAndChecksPerClass) {
    const SetPanel p = twoWay("S1", 4.0, 5.0, kAll);
    CheckCache cache;
    SetOptions o;
    const SlabSet a = cls(SetType::C, "D10", 200, 200, 0, 180);
    SlabSet b = a;
    b.x = {150, 150, 0};
    setCheck(p, a, o, cache);
    setCheck(p, b, o, cache);
    EXPECT_EQ(cache.designRuns(), 1u);  // one redesign at 180 mm for both classes
    const size_t hits = cache.hits();
    const SetCheck again = setCheck(p, a, o, cache);
    EXPECT_GT(cache.hits(), hits);
    EXPECT_TRUE(again.ok);
    // A changed design input is a new design, not the remembered one.
    SetPanel heavier = p;
    auto in = std::get<TwoWayInput>(*heavier.input);
    in.LL = 12;
    heavier.input = in;
    heavier.design = std::make_shared<const PanelDesign>(SlabDesign::design(in));
    EXPECT_GT(setCheck(heavier, a, o, cache).ratio, again.ratio);
    EXPECT_EQ(cache.designRuns(), 2u);
}

TEST(SetCheck, AssigningStatesRatiosAndNeededBars) {
    CheckCache cache;
    SetOptions o;
    const std::vector<SlabSet> sets{cls(SetType::C, "D10", 200, 200), cls(SetType::C, "D10", 300, 300)};
    PanelSpec heavy;
    heavy.DL = 9;
    heavy.LL = 6;
    std::vector<SetPanel> ps;
    ps.push_back(twoWay("S1", 4.0, 5.0, kAll));  // designed, no class
    ps.push_back(twoWay("S2", 4.0, 5.0, kAll));
    ps.back().forced = 0;
    ps.push_back(twoWay("S3", 5.5, 6.5, kAll, heavy));
    ps.back().forced = 1;  // too few bars
    SetPanel display;
    display.name = display.key = "S4";
    display.forced = 1;
    ps.push_back(display);
    SetPanel open;
    open.name = open.key = "S5";
    open.skipped = true;
    ps.push_back(open);
    SetPanel noLoad;
    noLoad.name = noLoad.key = "S6";
    ps.push_back(noLoad);
    SetPanel gone = ps[0];
    gone.name = gone.key = "S7";
    gone.forced = 5;  // a class that no longer exists
    ps.push_back(gone);

    const auto st = assignSets(ps, sets, o, cache);
    ASSERT_EQ(st.size(), ps.size());
    EXPECT_TRUE(st[0].unset);
    EXPECT_EQ(st[0].set, -1);
    EXPECT_TRUE(st[0].hasReq);
    const DesignFigures f0 = figuresOf(*ps[0].design);
    EXPECT_EQ(ladderText(st[0].reqBottom), ladderText(ladderFor(f0.reqBottom, f0.sMax)));
    EXPECT_DOUBLE_EQ(st[0].ratio, std::max({f0.hRatio, f0.vRatio, f0.secRatio}));

    EXPECT_EQ(st[1].set, 0);
    EXPECT_TRUE(st[1].setOk);
    EXPECT_TRUE(st[1].setForced);
    EXPECT_FALSE(st[1].fail);
    EXPECT_FALSE(st[1].hasReq);
    EXPECT_DOUBLE_EQ(st[1].ratio, std::max({f0.hRatio, f0.vRatio, st[1].setChk->ratio}));

    EXPECT_FALSE(st[2].setOk);
    EXPECT_TRUE(st[2].fail);
    EXPECT_TRUE(st[2].failSet);
    EXPECT_TRUE(st[2].hasReq);

    EXPECT_TRUE(st[3].setOnly);
    EXPECT_EQ(st[3].set, 1);
    EXPECT_FALSE(st[3].needsInput);
    EXPECT_FALSE(st[4].needsInput);
    EXPECT_TRUE(st[5].needsInput);
    EXPECT_TRUE(st[6].unset);
}

TEST(SetCheck, FyByDiameterAndOneWayPanels) {
    // Bars above D13 at 500 MPa: the minimum steel ratio drops to 0.0016 and φMn uses 500.
    SetOptions o;
    o.fy.byBar = true;
    o.fy.cut = "D13";
    o.fy.small = 400;
    o.fy.large = 500;
    EXPECT_EQ(o.fy.of("D13"), 400);
    EXPECT_EQ(o.fy.of("D16"), 500);
    const SetPanel p = twoWay("S1", 4.0, 5.0, kAll);
    CheckCache cache;
    const SetCheck c16 = setCheck(p, cls(SetType::C, "D16", 250, 250), o, cache);
    EXPECT_EQ(c16.fy, 500);
    EXPECT_NEAR(c16.AsMin, 0.0016 * 1000 * 150, 1e-9);
    for (const auto& s : c16.sections) EXPECT_NEAR(s.phiMn, SlabDesign::phiMn(s.As, s.d, 24, 500, 0.85), 1e-12);
    EXPECT_EQ(setCheck(p, cls(SetType::C, "D13", 250, 250), o, cache).fy, 400);

    // One-way: the main bars (X) at mid-span and both supports; Y bars are not checked.
    const SetPanel q = oneWay("S2", {2.6, 2.8, 2.6}, 0, PanelSpec{});
    SlabSet s = cls(SetType::C, "D10", 200, 200);
    s.y = {450, 450, 0};  // wide distribution bars do not fail the panel
    const SetCheck c = setCheck(q, s, SetOptions{}, cache);
    ASSERT_EQ(c.sections.size(), 3u);
    for (const auto& sec : c.sections) EXPECT_EQ(sec.dir, Dir::X);
    const auto& r = std::get<OneWayResult>(*q.design);
    EXPECT_NEAR(c.sections[0].Mu, r.pos.Mu, 1e-12);
    EXPECT_NEAR(c.sections[1].Mu, r.neg[0].Mu, 1e-12);
    EXPECT_TRUE(c.ok) << c.reason;
}

// A panel too thin for its moment at its own thickness is still a finished design: its class may be
// thicker and carry it. Only the verdict of the own design says it fails.
TEST(SetCheck, PanelTooThinAloneIsCarriedByAThickerClass) {
    PanelSpec s;
    s.t = 90;
    s.DL = 8;
    s.LL = 10;
    const SetPanel p = twoWay("S1", 6.0, 7.0, kAll, s);
    ASSERT_FALSE(two(p.design).ok);
    ASSERT_EQ(two(p.design).status, TwoWayStatus::ok);

    const DesignFigures own = figuresOf(*p.design);
    EXPECT_TRUE(own.ok);
    EXPECT_TRUE(own.over);

    CheckCache cache;
    const SetCheck c = setCheck(p, cls(SetType::C, "D16", 150, 150, 0, 250, 20), SetOptions{}, cache);
    ASSERT_TRUE(c.design);
    EXPECT_TRUE(c.ok) << c.reason;
    EXPECT_LT(c.ratio, 1.0);
}
