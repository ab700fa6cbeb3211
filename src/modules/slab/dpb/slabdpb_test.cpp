// The Design+ slab export on a synthetic template: every patched field read back, every other byte
// untouched, the support codes and their flips, the template check, and the panels a two-storey
// model sends out.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/testsupport/testpaths.h"
#include "designplus/container.h"
#include "modules/slab/dpb/dpbpanels.h"
#include "modules/slab/dpb/slabdpb.h"
#include "modules/slab/dpb/testing/dpbtemplate.h"
#include "modules/slab/prep/slabmodelfile.h"
#include "modules/slab/prep/slabstate.h"

namespace kesto::slab {
namespace {

constexpr auto O = SlabDpb::OFF;

DpbPanel panelA() {
    DpbPanel p;
    p.name = "4S1";
    p.storey = "4F";
    p.panel = "S7";
    p.ratio = 0.81;
    p.fck = 27;
    p.fy = 500;
    p.DL = 5.1;
    p.LL = 2.5;
    p.Lx = 4200;
    p.Ly = 7350;
    p.t = 180;
    p.cover = 25;
    // Continuous on the first long edge and the first short edge: code 3 after flipping the long pair.
    p.edges.contLong = {true, false};
    p.edges.contShort = {true, false};
    p.edges.wLong = {300, 500};
    p.edges.wShort = {350, 0};
    p.type = 0;
    p.bar = "D13";
    p.x = {200, 200, 400};
    p.y = {250, 250, 0};
    return p;
}

// Byte ranges patch() may write in record i.
std::vector<std::pair<size_t, size_t>> written(int i) {
    const size_t a = SlabDpb::BASE + static_cast<size_t>(i) * SlabDpb::REC;
    std::vector<std::pair<size_t, size_t>> r = {{a + O.seq, 4}, {a + O.name, O.nameLen}, {a + O.fck, 24},
                                                {a + O.DL, 16},  {a + O.Lx, 32},          {a + O.sup, 4},
                                                {a + O.type, 4}};
    for (size_t off : O.beam) r.push_back({a + off, 8});
    for (int g = 0; g < 6; ++g)
        for (int k = 0; k < 3; ++k) r.push_back({a + O.bars + g * O.group + k * O.slot, O.barLen + 8});
    return r;
}

TEST(SlabDpb, PatchedFieldsReadBackAndNothingElseChanges) {
    const std::string tpl = testing::dpbTemplate();
    ASSERT_EQ(checkTemplate(tpl), "");
    DpbPanel b = panelA();
    b.name = "RS2 지붕";  // non-ASCII as "?"
    b.type = 2;
    b.x = {150, 300, 0};
    b.y = {200, 200, 0};
    b.edges = {};
    b.oneWay = true;
    const DpbBuild out = SlabDpb::build({panelA(), b}, tpl);
    EXPECT_EQ(out.n, 2);
    EXPECT_EQ(out.left, 98);
    EXPECT_EQ(out.oneWay, 1);
    EXPECT_TRUE(out.miss.empty());
    ASSERT_EQ(out.bytes.size(), tpl.size());

    const DpbRecord r = SlabDpb::read(out.bytes, 0);
    EXPECT_EQ(r.seq, 1);
    EXPECT_EQ(r.name, "4S1");
    EXPECT_EQ(r.fck, 27);
    EXPECT_EQ(r.fy, 500);
    EXPECT_EQ(r.fys, 500);
    EXPECT_DOUBLE_EQ(r.DL, 0.0051);  // kN/m² → N/mm²
    EXPECT_DOUBLE_EQ(r.LL, 0.0025);
    EXPECT_EQ(r.Lx, 4200);
    EXPECT_EQ(r.Ly, 7350);
    EXPECT_EQ(r.t, 180);
    EXPECT_EQ(r.cover, 25);
    EXPECT_EQ(r.sup, 3);
    // Widths follow the flip (top = the first long edge after flipping); an edge without a beam keeps
    // the template's width; depths are never written.
    EXPECT_EQ(r.beamW, (std::array<double, 4>{500, 300, 350, 400}));
    EXPECT_EQ(r.beamD, (std::array<double, 4>{600, 600, 600, 600}));
    EXPECT_EQ(r.type, 0);
    const DpbBar keep{"D10", 450};
    // X: edges 2 then 3, middle 1 then 2; Y (no third spacing): edges 2 only.
    EXPECT_EQ(r.bars[0], (std::array<DpbBar, 3>{{{"D13", 200}, {"D13", 400}, keep}}));
    EXPECT_EQ(r.bars[1], (std::array<DpbBar, 3>{{{"D13", 200}, {"D13", 200}, keep}}));
    EXPECT_EQ(r.bars[2], r.bars[0]);
    EXPECT_EQ(r.bars[3], (std::array<DpbBar, 3>{{{"D13", 250}, keep, keep}}));
    EXPECT_EQ(r.bars[4], (std::array<DpbBar, 3>{{{"D13", 250}, {"D13", 250}, keep}}));
    EXPECT_EQ(r.bars[5], r.bars[3]);

    const DpbRecord s = SlabDpb::read(out.bytes, 1);
    EXPECT_EQ(s.seq, 2);
    EXPECT_EQ(s.name, "RS2 ??");
    EXPECT_EQ(s.sup, 0);
    EXPECT_EQ(s.type, 2);
    // Type C: edges bar at spacing 2, middle at spacing 1, nothing else.
    EXPECT_EQ(s.bars[0], (std::array<DpbBar, 3>{{{"D13", 300}, keep, keep}}));
    EXPECT_EQ(s.bars[1], (std::array<DpbBar, 3>{{{"D13", 150}, keep, keep}}));
    // The third record keeps the template's values.
    const DpbRecord t = SlabDpb::read(out.bytes, 2);
    EXPECT_EQ(t.name, "S3");
    EXPECT_EQ(t.Lx, 4000);

    // Every byte outside the fields of records 0 and 1 is the template's.
    std::string a = out.bytes, e = tpl;
    for (int i : {0, 1})
        for (auto [off, len] : written(i)) {
            a.replace(off, len, len, '\0');
            e.replace(off, len, len, '\0');
        }
    EXPECT_TRUE(a == e);
}

TEST(SlabDpb, SupportCodesAndFlips) {
    for (int c = 0; c <= 8; ++c) {
        const auto& s = SlabDpb::SUP[c];
        EXPECT_EQ(SlabDpb::supCode(s[0], s[1], s[2], s[3]), c);
    }
    EXPECT_FALSE(SlabDpb::supCode(false, true, false, false).has_value());  // bottom only: no code as it stands
    // Every continuity finds a code after flipping, with the continuous edges where the code says.
    for (int m = 0; m < 16; ++m) {
        DpbEdges e;
        e.contLong = {bool(m & 1), bool(m & 2)};
        e.contShort = {bool(m & 4), bool(m & 8)};
        e.wLong = {1, 2};
        e.wShort = {3, 4};
        const DpbPlacement p = SlabDpb::place(e);
        ASSERT_TRUE(p.found) << m;
        const auto& s = SlabDpb::SUP[p.code];
        EXPECT_EQ(s[0], e.contLong[p.flipLong ? 1 : 0]) << m;
        EXPECT_EQ(s[1], e.contLong[p.flipLong ? 0 : 1]) << m;
        EXPECT_EQ(s[2], e.contShort[p.flipShort ? 1 : 0]) << m;
        EXPECT_EQ(p.w[0], p.flipLong ? 2 : 1);
        EXPECT_EQ(p.w[2], p.flipShort ? 4 : 3);
    }
}

TEST(SlabDpb, AtMostOneHundredRecords) {
    std::vector<DpbPanel> many(103, panelA());
    const DpbBuild out = SlabDpb::build(many, testing::dpbTemplate());
    EXPECT_EQ(out.n, 100);
    EXPECT_EQ(out.over, 3);
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(SlabDpb::read(out.bytes, 99).seq, 100);
    const DpbNotice n = dpbNotice(out, many, SetScope::story);
    EXPECT_TRUE(n.warning);
    EXPECT_EQ(n.text.rfind(".mdpb 저장 · 층·분류 100 · 템플릿 기록 100개를 넘어 쓰지 못한 판 3 (4S1 ← 4F S7 0.81 · ", 0), 0u)
        << n.text;
}

TEST(SlabDpb, TemplateCheckNamesTheFirstFailingRecordAndField) {
    using designplus::putF64;
    using designplus::putI32;
    using designplus::putText;
    const std::string good = testing::dpbTemplate();
    auto at = [](int i, size_t off) { return SlabDpb::BASE + static_cast<size_t>(i) * SlabDpb::REC + off; };
    struct Case {
        std::function<void(std::string&)> spoil;
        std::string message;
    } cases[] = {
        {[](std::string& b) { b.resize(SlabDpb::SIZE - 1); }, "파일 크기"},
        {[&](std::string& b) { putText(b, at(36, O.name), 64, "X37"); }, "기록 37 (X37): 이름이 S로 시작하지 않음"},
        {[&](std::string& b) { putF64(b, at(4, O.fck), std::nan("")); }, "기록 5 (S5): fck nan"},
        {[&](std::string& b) { putF64(b, at(99, O.Lx), 0); }, "기록 100 (S100): Lx 0"},
        {[&](std::string& b) { putI32(b, at(1, O.sup), 9); putF64(b, at(50, O.t), 9); }, "기록 2 (S2): 지지 코드 9"},
    };
    for (const Case& c : cases) {
        std::string b = good;
        c.spoil(b);
        EXPECT_EQ(checkTemplate(b).rfind(c.message, 0), 0u) << checkTemplate(b);
    }
}

// Two storeys with storey-scoped names: one record per storey and class, top storey first, each the
// passing panel with the largest ratio of its class.
TEST(SlabDpb, PanelsOfTwoStoreys) {
    std::string error;
    const SlabModel m = readModelFile(testpaths::source("src/modules/slab/prep/testdata/three-bay.json"), &error);
    ASSERT_TRUE(m.loaded()) << error;
    Json S = Json::object();
    std::vector<SlabSet> sets(2);
    sets[0].bar = "D13";
    sets[0].x = {100, 100, 0};
    sets[0].y = {100, 100, 0};
    sets[1] = sets[0];
    sets[1].type = SetType::A;
    sets[1].x = {150, 150, 300};
    putSets(S, sets);
    S = loadSlabState(S);
    CheckCache cache;
    // Every panel on class A first: which ones pass (a failing panel is never exported).
    const auto levels = storeysOf(m);
    ASSERT_EQ(levels.size(), 2u);
    auto assign = [&](const std::map<std::string, std::string>& letters) {
        Json T = S;
        T["ov"] = Json::object();
        for (const StoreyLevel& l : levels) {
            const StoreyRun run = runStorey(S, m, l, cache);
            for (const Panel& p : run.floor.panels) {
                auto it = letters.find(p.key);
                T["ov"][p.key] = {{"set", it == letters.end() ? "A" : it->second}, {"story", l.name}};
            }
        }
        return loadSlabState(T);
    };
    S = assign({});
    std::map<std::string, std::vector<std::string>> passing;  // storey → keys
    for (const StoreyLevel& l : levels) {
        const StoreyRun run = runStorey(S, m, l, cache);
        ASSERT_TRUE(run.ok) << run.error;
        for (size_t i = 0; i < run.states.size(); ++i)
            if (run.states[i].setOk && !run.states[i].fail) passing[l.name].push_back(run.floor.panels[i].key);
    }
    // The lower storey's first passing panel goes on class B (stronger than A, so it passes B too);
    // its class A then goes out only when another of its panels passes.
    const std::string split = levels[1].name;
    ASSERT_FALSE(passing[split].empty());
    S = assign({{passing[split][0], "B"}});
    std::vector<std::string> expected;
    for (const StoreyLevel& l : levels) {
        const std::string pre = storyPrefix(l.name);
        if (passing[l.name].size() > (l.name == split ? 1u : 0u)) expected.push_back(pre + "S1");
        if (l.name == split) expected.push_back(pre + "S2");
    }
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(expected.front().substr(0, 1), "R");  // top storey first

    const std::vector<DpbPanel> out = dpbPanels(S, m, cache);
    std::vector<std::string> names;
    for (const DpbPanel& p : out) names.push_back(p.name);
    EXPECT_EQ(names, expected);
    // The governing panel of each class and its record fields.
    for (const DpbPanel& p : out) {
        const StoreyRun run = runStorey(S, m, p.storey == levels[0].name ? levels[0] : levels[1], cache);
        double best = 0;
        const int set = p.name.back() - '1';
        for (const PanelSetState& st : run.states)
            if (st.set == set && st.setOk && !st.fail) best = std::max(best, st.ratio);
        EXPECT_DOUBLE_EQ(p.ratio, best) << p.name;
        EXPECT_GT(p.Lx, 0);
        EXPECT_GE(p.Ly, p.Lx);
        EXPECT_EQ(p.bar, "D13");
        EXPECT_EQ(p.fy, 400);
    }
    // Class B is of type A; the records go out in this order.
    const DpbBuild b = SlabDpb::build(out, testing::dpbTemplate());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].type, out[i].name.back() == '2' ? 0 : 2);
        EXPECT_EQ(SlabDpb::read(b.bytes, static_cast<int>(i)).name, out[i].name);
    }
}

}  // namespace
}  // namespace kesto::slab
