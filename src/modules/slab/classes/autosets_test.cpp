/*
 * Tests the class procedures of autosets.h on panels built by the storey fixture. Each case calls
 * one procedure and then rechecks what it returned with setCheck, setAccepts or assignSets, so a
 * class is shown to pass its panels independently of the procedure's own result. The helpers make
 * pointer lists, build a panel too heavy for any thickness, and write an AutoResult's assignments
 * into panels as the module would before the recheck. Notices are compared as whole strings
 * because they are the text the screen shows.
 */
#include "modules/slab/classes/autosets.h"

#include <set>

#include <gtest/gtest.h>

#include "base/numfmt.h"

#include "modules/slab/classes/testing/storeyfixture.h"

using namespace kesto::slab;
using namespace kesto::slab::testing;

namespace {


// The pointers stay valid only while v is neither resized nor destroyed; each caller here passes a
// local vector that outlives the fitSet call.
std::vector<const SetPanel*> ptrs(const std::vector<SetPanel>& v) {
    std::vector<const SetPanel*> o;
    for (const auto& p : v) o.push_back(&p);
    return o;
}

// A panel no slab of +150 mm carries.
SetPanel hopeless(std::string name, std::string storey = "1F") {
    // Loads of 300 on a 7.0 × 8.0 two-way panel; the tests expect it to be counted in noFit and
    // left without a class.
    PanelSpec s;
    s.DL = 300;
    s.LL = 300;
    return twoWay(std::move(name), 7.0, 8.0, kAll, s, std::move(storey));
}

// What the module does with the result: classes replaced, assignments written into the panels.
void apply(std::vector<SetPanel>& panels, const AutoResult& r) {
    // Every panel whose key matches an assignment is updated; a set of -1 resets forced to
    // nullopt, and panels not named in assign keep whatever forced value they had.
    for (const auto& a : r.assign)
        for (auto& p : panels)
            if (p.key == a.key) p.forced = a.set >= 0 ? std::optional<int>(a.set) : std::nullopt;
}

// Every assigned designed panel passes its class, thickness and shear included.
void expectNoFailingAssignment(const std::vector<SetPanel>& panels, const std::vector<SlabSet>& sets,
                               const SetOptions& o) {
    // A separate cache, so the recheck shares no cached results with the call that produced the
    // classes.
    CheckCache cache;
    const auto st = assignSets(panels, sets, o, cache);
    for (size_t i = 0; i < panels.size(); ++i)
        if (st[i].set >= 0 && !st[i].setOnly) {
            EXPECT_TRUE(st[i].setOk) << panels[i].name << " " << st[i].setChk->reason;
            EXPECT_FALSE(st[i].fail) << panels[i].name;
        }
}

}  // namespace

TEST(FitSet, IsTheCheapestClassThatPassesEveryPanel) {
    const auto storey = generatedStorey("1F", 3);
    // Four panels picked by index, so the fixture storey must hold at least 34 panels.
    const std::vector<SetPanel> some{storey[0], storey[9], storey[20], storey[33]};
    SetOptions o;
    o.minExc = false;  // directions are then independent, and every pair can be compared
    CheckCache cache;
    FitOptions f;
    f.bar = "D10";
    const auto fit = fitSet(ptrs(some), SetType::C, 150, 20, o, cache, f);
    ASSERT_TRUE(fit);
    double best = std::numeric_limits<double>::infinity();
    // The reference answer comes from brute force over every combination of four spacings from
    // kFitSpacings, 6^4 = 1296 classes, with the third x and y entry left 0.
    for (double x1 : kFitSpacings)
        for (double x2 : kFitSpacings)
            for (double y1 : kFitSpacings)
                for (double y2 : kFitSpacings) {
                    SlabSet s = cls(SetType::C, "D10", 0, 0);
                    s.x = {x1, x2, 0};
                    s.y = {y1, y2, 0};
                    // Candidates not cheaper than the best so far are skipped before the costlier
                    // check of all four panels.
                    if (setAs(s) >= best) continue;
                    bool all = true;
                    for (const auto& p : some) all = all && setCheck(p, s, o, cache).ok;
                    if (all) best = setAs(s);
                }
    // With independent directions the cheapest class overall must match fitSet's per-direction
    // choice within 1e-9.
    EXPECT_NEAR(setAs(*fit), best, 1e-9);
    for (const auto& p : some) EXPECT_TRUE(setCheck(p, *fit, o, cache).ok) << p.name;

    // Free bar choice is never dearer than D10 alone, and a cap below 1 costs more steel.
    const auto any = fitSet(ptrs(some), SetType::A, 150, 20, o, cache);
    ASSERT_TRUE(any);
    // The same bar as the unrestricted fit, so only the 0.6 cap differs, and the capped class is
    // expected to need strictly more steel.
    FitOptions capped;
    capped.cap = 0.6;
    capped.bar = any->bar;
    const auto tight = fitSet(ptrs(some), SetType::A, 150, 20, o, cache, capped);
    ASSERT_TRUE(tight);
    EXPECT_GT(setAs(*tight), setAs(*any));
    for (const auto& p : some) EXPECT_LE(setCheck(p, *tight, o, cache).ratio, 0.6 + 1e-9);
    // A minimum spacing is kept.
    FitOptions spaced;
    spaced.minSpacing = 150;
    const auto wide = fitSet(ptrs(some), SetType::B, 150, 20, o, cache, spaced);
    ASSERT_TRUE(wide);
    // A zero entry is accepted as well as any spacing of at least 150.
    for (double v : wide->x) EXPECT_TRUE(v == 0 || v >= 150);
    // An empty panel list gives nullopt, and so does the hopeless panel on its own.
    EXPECT_FALSE(fitSet({}, SetType::C, 150, 20, o, cache));
    const SetPanel h = hopeless("S9");
    EXPECT_FALSE(fitSet({&h}, SetType::C, 150, 20, o, cache));
}

TEST(MergeGroups, MergesToTheTargetWithEveryPanelPassing) {
    const auto panels = generatedStorey("1F", 5);
    SetOptions o;
    CheckCache cache;
    std::vector<SetGroup> groups;
    for (int i = 0; i < int(panels.size()); ++i) {
        // Each panel at the thinnest thickness it passes, as automatic classification starts.
        std::optional<SlabSet> s;
        // Thicknesses 150 to 300 in 10 mm steps; a thickness where thickShearPass holds but fitSet
        // fails does not end the loop, because s stays empty and the next step is tried.
        for (double t = 150; t <= 300 && !s; t += 10)
            if (thickShearPass(panels[size_t(i)], t, 20, cache)) s = fitSet({&panels[size_t(i)]}, SetType::C, t, 20, o, cache);
        ASSERT_TRUE(s) << panels[size_t(i)].name;
        groups.push_back({*s, {i}});
    }
    // tLimit 300 lets the last merge pass thicken classes up to 300 mm.
    MergeOptions m;
    m.target = 3;
    m.tLimit = 300;
    const auto merged = mergeGroups(groups, panels, m, o, cache);
    // At most three groups are expected here, although mergeGroups may leave more than the target
    // when passing requires it.
    EXPECT_LE(merged.size(), 3u);
    std::vector<int> seen;
    for (const auto& g : merged) {
        std::vector<const SetPanel*> members;
        for (int i : g.members) {
            members.push_back(&panels[size_t(i)]);
            seen.push_back(i);
        }
        EXPECT_TRUE(setAccepts(members, g.set, o, cache));
    }
    // After sorting, the member indices must be exactly 0 to n-1, so each panel lies in one group,
    // none lost and none repeated.
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), panels.size());
    for (int i = 0; i < int(seen.size()); ++i) EXPECT_EQ(seen[size_t(i)], i);

    // The merged class before repair: larger bar, thickness, cover; smaller spacings.
    const SlabSet a = cls(SetType::A, "D10", 200, 250, 0, 150, 20);
    SlabSet b = cls(SetType::A, "D13", 250, 200, 150, 170, 25);
    b.y = {300, 300, 0};
    // Worked merge of x: 200 with 250 gives 200, 250 with 200 gives 200, and 0 with 150 gives 150,
    // so a zero entry yields to the other spacing instead of winning as the smaller; t is max(150,
    // 170) = 170 and cv is max(20, 25) = 25.
    const SlabSet ab = mergedSet(a, b);
    EXPECT_EQ(ab.bar, "D13");
    EXPECT_EQ(ab.t, 170);
    EXPECT_EQ(ab.cv, 25);
    EXPECT_EQ(ab.x, (std::array<double, 3>{200, 200, 150}));
    EXPECT_EQ(ab.y, (std::array<double, 3>{200, 250, 0}));
}

TEST(AutoSets, ClassifiesAStoreyWithoutFailingAssignments) {
    // Each pass builds the storey with the third argument set to 1.0 and then to 2.5, and appends
    // the hopeless panel last.
    for (double heavy : {1.0, 2.5}) {
        auto panels = generatedStorey("1F", 11, heavy);
        panels.push_back(hopeless("S99"));
        SetOptions o;
        CheckCache cache;
        AutoInput in;
        in.panels = panels;
        // One default class and othersAssigned left false, so no existing class is kept (keep
        // false).
        in.sets = {SlabSet{}};
        in.target = 4;
        const AutoResult r = autoSets(in, o, cache);
        ASSERT_TRUE(r.ok) << r.notice;
        EXPECT_FALSE(r.keep);
        EXPECT_GE(r.sets.size(), 1u);
        EXPECT_LE(r.sets.size(), size_t(kMaxSets));
        EXPECT_EQ(r.noFit, 1);
        EXPECT_TRUE(r.warning);
        apply(panels, r);
        int assigned = 0;
        for (const auto& p : panels) assigned += p.forced ? 1 : 0;
        EXPECT_FALSE(panels.back().forced);
        // Every panel is counted once: assigned, beyond +150 mm (noFit), or left out of the eight
        // classes (noRoom).
        EXPECT_EQ(assigned + r.noFit + r.noRoom, int(panels.size()));
        expectNoFailingAssignment(panels, r.sets, o);
        // Thinner classes first, then the dearer one first.
        for (size_t k = 1; k < r.sets.size(); ++k) {
            EXPECT_LE(r.sets[k - 1].t, r.sets[k].t);
            if (r.sets[k - 1].t == r.sets[k].t) EXPECT_GE(setAs(r.sets[k - 1]), setAs(r.sets[k]));
            EXPECT_GE(r.sets[k].t, 150);
        }
        // Expected notice: distinct thicknesses in ascending order, since std::set is sorted,
        // formatted without decimals and joined by "/"; classes at 150, 150 and 170 would give "t
        // 150/170". The target note appears only when there are more classes than the target.
        std::string ts;
        std::set<double> seen;
        for (const auto& s : r.sets) seen.insert(s.t);
        for (double t : seen) ts += (ts.empty() ? "" : "/") + kesto::fmt(t, 0);
        std::string want = "자동 분류 · C 분류 " + std::to_string(r.sets.size());
        if (int(r.sets.size()) > in.target) want += " (목표 4)";
        want += " · t " + ts + " · 두께 +150 안에서 안 되는 판 1";
        if (r.noRoom) want += " · 분류 8 안에 못 넣은 판 " + std::to_string(r.noRoom);
        EXPECT_EQ(r.notice, want);
    }
}

TEST(AutoSets, SecondStoreyKeepsTheFirstStoreysClasses) {
    SetOptions o;
    CheckCache cache;
    auto first = generatedStorey("1F", 13);
    AutoInput in1;
    in1.panels = first;
    in1.sets = {cls(SetType::A, "D10", 200, 200)};
    const AutoResult r1 = autoSets(in1, o, cache);
    ASSERT_TRUE(r1.ok);
    // Both counts must be zero, so apply leaves every first-storey panel forced, and that is what
    // makes othersAssigned true for the second storey.
    ASSERT_EQ(r1.noFit + r1.noRoom, 0);
    apply(first, r1);

    // The same floor again, plus a heavily loaded panel that none of the classes passes.
    auto second = generatedStorey("2F", 13);
    PanelSpec plant;
    plant.DL = 12;
    plant.LL = 12;
    second.push_back(twoWay("S41", 6.8, 7.2, kAll, plant, "2F"));
    // Precondition: S41 fails every existing class, so autoSets must add at least one class.
    for (const auto& s : r1.sets) ASSERT_FALSE(setCheck(second.back(), s, o, cache).ok);

    AutoInput in2;
    in2.panels = second;
    in2.sets = r1.sets;
    in2.othersAssigned = true;
    const AutoResult r2 = autoSets(in2, o, cache);
    ASSERT_TRUE(r2.ok);
    EXPECT_TRUE(r2.keep);
    ASSERT_GT(r2.sets.size(), r1.sets.size());
    // The kept classes stay unchanged at their old indices, and new classes are appended after
    // them.
    for (size_t k = 0; k < r1.sets.size(); ++k) EXPECT_EQ(r2.sets[k], r1.sets[k]);
    EXPECT_EQ(r2.added, 1);
    // Every panel except S41 lands on an existing class (the loop below), so kept 40 also fixes
    // the generated storey at 40 panels.
    EXPECT_EQ(r2.kept, 40);
    apply(second, r2);
    for (size_t i = 0; i + 1 < second.size(); ++i) {
        ASSERT_TRUE(second[i].forced);
        EXPECT_LT(*second[i].forced, int(r1.sets.size())) << second[i].name;
    }
    // S41 takes the first appended class, whose index equals the old class count.
    EXPECT_EQ(second.back().forced, int(r1.sets.size()));
    expectNoFailingAssignment(second, r2.sets, o);
    // rfind from position 0 tests only the prefix; the thickness list that follows is left open.
    EXPECT_EQ(r2.notice.rfind("자동 분류 · A 분류 " + std::to_string(r2.sets.size()) + " (있는 분류로 40 · 새 분류 1) · t ", 0),
              0u)
        << r2.notice;
}

TEST(AutoSets, RefusalsAndTheEightClassLimit) {
    SetOptions o;
    CheckCache cache;
    AutoInput none;
    // Without a storey run the call is refused before any panel is looked at.
    none.hasResult = false;
    EXPECT_EQ(autoSets(none, o, cache).notice, "해석 (F5)을 먼저 실행하십시오");
    AutoInput empty;
    // A panel with only a name and key set is not a designed panel, so this storey has none.
    SetPanel undesigned;
    undesigned.name = undesigned.key = "S1";
    empty.panels = {undesigned};
    empty.sets = {SlabSet{}};
    const auto e = autoSets(empty, o, cache);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.notice, "설계된 판이 없습니다");

    // Eight classes kept (another storey uses them), and a panel none of them passes.
    std::vector<SlabSet> eight(8, cls(SetType::C, "D10", 300, 300));
    PanelSpec mid;
    mid.DL = 10;
    mid.LL = 8;
    AutoInput full;
    full.panels = {twoWay("S1", 5.5, 6.0, kAll, mid)};
    full.sets = eight;
    full.othersAssigned = true;
    const auto f = autoSets(full, o, cache);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.sets.size(), 8u);
    EXPECT_EQ(f.noRoom, 1);
    EXPECT_TRUE(f.warning);
    EXPECT_NE(f.notice.find(" · 분류 8 안에 못 넣은 판 1"), std::string::npos) << f.notice;
}

TEST(OptimiseSelected, Messages) {
    SetOptions o;
    CheckCache cache;
    const std::vector<SlabSet> one{cls(SetType::C, "D10", 200, 200)};
    auto light = twoWay("S1", 3.5, 4.0, kAll);
    // The panel has no forced class yet, so putting it on class 0 counts as a change.
    const auto fresh = optimiseSelected({light}, one, o, cache, "1F");
    EXPECT_TRUE(fresh.changed);
    EXPECT_EQ(fresh.set, 0);
    EXPECT_EQ(fresh.notice, "선택 판 → 1S1 · C D10 X200/200/- Y200/200/-");
    // Already on class 0, which is the cheapest passing class, so nothing changes.
    light.forced = 0;
    const auto same = optimiseSelected({light}, one, o, cache, "1F");
    EXPECT_FALSE(same.changed);
    EXPECT_EQ(same.notice, "변경 없음 · 1S1 이 최소 배근");

    // A long panel needs 200 mm (minimum thickness) and a class of its own.
    PanelSpec s;
    s.DL = 7;
    s.LL = 5;
    const auto longP = twoWay("S2", 7.5, 8.5, kAll, s);
    const auto thick = optimiseSelected({longP}, one, o, cache, "1F");
    ASSERT_TRUE(thick.ok) << thick.notice;
    ASSERT_EQ(thick.sets.size(), 2u);
    const SlabSet& made = thick.sets.back();
    EXPECT_EQ(made.t, 200);
    EXPECT_EQ(thick.notice, "새 분류 1S2 · " + setText(made, one[0]) + " · 두께 200 → 선택 판");
    EXPECT_TRUE(setCheck(longP, made, o, cache).ok);

    const std::vector<SlabSet> eight(8, cls(SetType::C, "D10", 300, 300));
    // The long panel needs a new class, and the list already holds eight, so the call is refused.
    EXPECT_EQ(optimiseSelected({longP}, eight, o, cache, "1F").notice, "분류는 8개까지입니다");
    // A 14 × 15 span fails minimum thickness or shear at every step up to +150.
    EXPECT_EQ(optimiseSelected({twoWay("S3", 14, 15, kAll)}, one, o, cache, "1F").notice,
              "두께 +150 안에서 최소두께·전단을 못 넘는 판 있음");
    // With every class held to D10, thickness mends the shear but no D10 spacing carries the moment.
    PanelSpec crush;
    crush.DL = 40;
    crush.LL = 30;
    SetOptions d10 = o;
    d10.unifiedBar = "D10";
    EXPECT_EQ(optimiseSelected({twoWay("S4", 4, 4.5, kAll, crush)}, one, d10, cache, "1F").notice,
              "두께 +150 안에서 만족하는 배근 없음");
    SetPanel noLoad;
    noLoad.name = noLoad.key = "S5";
    // One unloaded panel in the selection makes the whole call refuse, even though the light panel
    // alone would be accepted.
    EXPECT_EQ(optimiseSelected({light, noLoad}, one, o, cache, "1F").notice, "하중 영역 밖 · 판 상세에서 DL·LL 입력");
}

TEST(OptThick, HintTexts) {
    CheckCache cache;
    PanelSpec s;
    s.DL = 2;
    s.LL = 1;
    const auto p = twoWay("S1", 5.0, 6.0, kAll, s);  // needs 139.2 mm
    // Worked start: 139.2 mm rounded up to 10 mm gives 140, above the 80 floor, and the first step
    // already passes, so the optimum equals the start.
    const ThickHint h = optThick({p}, 150, std::nullopt, cache);
    EXPECT_EQ(h.start, 140);
    ASSERT_TRUE(h.t);
    EXPECT_EQ(*h.t, 140);
    EXPECT_EQ(h.text, "최적 140 mm · 지금 150 mm · 최소두께 140 mm");
    // When the current thickness is already the optimum, the hint line marks it as such.
    EXPECT_EQ(optThick({p}, 140, std::nullopt, cache).text, "최적 140 mm · 지금 140 mm (이미 최소) · 최소두께 140 mm");
    // Heavier: more than the minimum thickness, found in steps.
    PanelSpec heavy;
    heavy.DL = 25;
    heavy.LL = 20;
    const auto q = twoWay("S2", 5.0, 6.0, kAll, heavy);
    const ThickHint hq = optThick({p, q}, 150, std::nullopt, cache);
    ASSERT_TRUE(hq.t);
    EXPECT_GT(*hq.t, 140);
    // At the optimum the shear ratio is at most 1, while one 10 mm step below at least one of
    // shear, bottom ladder or top ladder fails, so the reported thickness is the first step that
    // passes.
    const auto at = cache.designAt(q, *hq.t, 20);
    EXPECT_LE(figuresOf(*at).vRatio, 1);
    const auto below = cache.designAt(q, *hq.t - 10, 20);
    const DesignFigures fb = figuresOf(*below);
    EXPECT_TRUE(fb.vRatio > 1 || !ladderFor(fb.reqBottom, fb.sMax) || !ladderFor(fb.reqTop, fb.sMax));

    PanelSpec crush;
    crush.DL = 200;
    crush.LL = 200;
    EXPECT_EQ(optThick({twoWay("S3", 5.0, 6.0, kAll, crush)}, 150, std::nullopt, cache).text,
              "최적 두께 없음. 140 mm 에서 10 단위로 120 mm 까지 올려도 전단·배근 불가. 경간·하중을 확인하십시오.");
}

TEST(ThickCover, SelectedPanelsAndWholeClassList) {
    const std::vector<SlabSet> sets{cls(SetType::A, "D13", 200, 200)};
    // Neither thickness nor cover given: refused.
    EXPECT_EQ(applyThickCover(sets, std::nullopt, std::nullopt, 2, 0, SetScope::story, "1F").notice, "두께 또는 피복 입력");
    // No class at t 180 exists, so a copy of class 0 is appended at index 1 with the spacings
    // unchanged and the cover still 20.
    const auto made = applyThickCover(sets, 180.0, std::nullopt, 3, 0, SetScope::story, "1F");
    ASSERT_TRUE(made.ok);
    EXPECT_TRUE(made.created);
    EXPECT_EQ(made.set, 1);
    EXPECT_EQ(made.notice, "판 3개 → 새 분류 1S2 (t 180 · 피복 20)");
    EXPECT_EQ(made.sets[1].x, sets[0].x);
    // The same values now match class 1, which is reused; with building scope the class name drops
    // the storey prefix.
    const auto again = applyThickCover(made.sets, 180.0, 20.0, 1, 0, SetScope::building, "1F");
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.set, 1);
    EXPECT_EQ(again.notice, "판 1개 → S2 (t 180 · 피복 20)");

    const std::vector<SlabSet> eight(8, cls(SetType::C, "D10", 300, 300));
    // A new class would be a ninth, so the call is refused and the list is returned unchanged.
    const auto full = applyThickCover(eight, 200.0, std::nullopt, 1, 3, SetScope::story, "1F");
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.notice, "분류가 8개라 더 만들지 못함");
    EXPECT_EQ(full.sets, eight);

    // With no selection every class takes both values, and the new storey thickness is reported as
    // well.
    const auto all = applyThickCover(made.sets, 170.0, 30.0, 0, -1, SetScope::story, "1F");
    EXPECT_EQ(all.notice, "전 분류 → t 170 · 피복 30");
    for (const auto& s : all.sets) {
        EXPECT_EQ(s.t, 170);
        EXPECT_EQ(s.cv, 30);
    }
    EXPECT_EQ(all.storeyT, 170);
    EXPECT_EQ(applyThickCover(sets, std::nullopt, 25.0, 0, -1, SetScope::story, "1F").notice, "전 분류 → 피복 25");
    // A negative thickness is refused and the list is left unchanged.
    const auto bad = applyThickCover(sets, -5.0, std::nullopt, 0, -1, SetScope::story, "1F");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.sets, sets);
}

TEST(UnifyBar, RespacesUsedClassesAndKeepsThoseThatCannot) {
    SetOptions o;
    CheckCache cache;
    const std::vector<SlabSet> sets{cls(SetType::C, "D13", 200, 200), cls(SetType::C, "D19", 100, 100),
                                    cls(SetType::C, "D16", 250, 250)};
    // Without a storey run only the bar changes; the spacings stay as they were.
    const auto before = unifyBar(sets, "D10", {}, false, o, cache, "1F");
    EXPECT_EQ(before.notice, "철근 D10 통일 · 간격은 해석 뒤 재산정");
    for (const auto& s : before.sets) EXPECT_EQ(s.bar, "D10");
    EXPECT_EQ(before.sets[0].x, sets[0].x);

    auto light = twoWay("S1", 4.0, 4.5, kAll);
    // Class 0 is used by the light panel and class 1 by the heavy one; class 2 has no panels and
    // receives only the bar.
    light.forced = 0;
    PanelSpec heavy;
    heavy.DL = 16;
    heavy.LL = 12;
    auto big = twoWay("S2", 5.5, 6.0, kAll, heavy);
    big.forced = 1;
    const auto r = unifyBar(sets, "D10", {light, big}, true, o, cache, "1F");
    EXPECT_EQ(r.sets[0].bar, "D10");
    EXPECT_TRUE(setCheck(light, r.sets[0], o, cache).ok);
    EXPECT_EQ(r.sets[1], sets[1]);  // D10 cannot carry it
    EXPECT_EQ(r.sets[2].bar, "D10");
    // Only the class that cannot pass with D10 is listed; it is also returned unchanged.
    EXPECT_EQ(r.keptSets, std::vector<int>{1});
    EXPECT_EQ(r.notice, "철근 D10 통일 · 간격 재산정 · 1S2 은 D10 로 불가, 유지");
}

TEST(KeyAssign, DigitsMakeClassesUpToEight) {
    // "12" parses although it is above eight, so the limit is enforced by assignByNumber and not
    // by the parser; a lower-case suffix is returned upper-case.
    const std::pair<const char*, std::optional<std::pair<int, std::string>>> typed[] = {
        {"3", std::pair{3, std::string()}}, {"3a", std::pair{3, std::string("A")}},
        {"12", std::pair{12, std::string()}}, {"0", std::nullopt}, {"a", std::nullopt},
        {"3ab", std::nullopt}, {"", std::nullopt}};
    for (const auto& [text, want] : typed) {
        const auto got = parseTypedSet(text);
        ASSERT_EQ(got.has_value(), want.has_value()) << text;
        if (got) {
            EXPECT_EQ(got->n, want->first);
            EXPECT_EQ(got->suffix, want->second);
        }
    }
    const std::vector<SlabSet> one{cls(SetType::B, "D13", 200, 200, 300)};
    // Asking for class 3 with one class present makes two copies of the last one; the returned set
    // index is 0-based, so 2.
    const auto r = assignByNumber(one, 3, "", 2, SetScope::story, "2F");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.created, 2);
    ASSERT_EQ(r.sets.size(), 3u);
    EXPECT_EQ(r.sets[2], one[0]);
    EXPECT_EQ(r.set, 2);
    EXPECT_EQ(r.notice, "판 2개 → 2S3");
    EXPECT_EQ(assignByNumber(one, 1, "A", 1, SetScope::story, "2F").notice, "판 1개 → 2S1A");
    // Nine is over the limit, so the call is refused and the list is unchanged; eight is still
    // allowed and fills the list.
    const auto nine = assignByNumber(one, 9, "", 1, SetScope::story, "2F");
    EXPECT_FALSE(nine.ok);
    EXPECT_EQ(nine.notice, "분류는 8개까지입니다");
    EXPECT_EQ(nine.sets, one);
    EXPECT_EQ(assignByNumber(one, 8, "", 1, SetScope::story, "2F").sets.size(), 8u);
    // Building scope shows no storey prefix, and set 1 is displayed as S2.
    EXPECT_EQ(assignNotice(4, 1, SetScope::building, "2F"), "판 4개 → S2");
}
