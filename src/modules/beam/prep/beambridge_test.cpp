#include "modules/beam/prep/beambridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace kesto::beam {
namespace {

// A beam record without a model: one element, sizes in mm, on storey 0 ("1F").
members::Beam beamOf(long long id, double b, double h, double L = 6000, char kind = 'G', const std::string& cond = "both") {
    members::Beam m;
    m.id = id;
    m.ids = {id};
    m.n1 = id * 10;
    m.n2 = id * 10 + 1;
    m.b = b;
    m.h = h;
    m.L = L;
    m.kind = kind;
    m.cond = cond;
    m.story = "1F";
    m.storyIndex = 0;
    m.sectId = 1;
    m.pts = {{0, 0}, {L / 1000, 0}};
    return m;
}

// Hogging Mend at both ends, sagging Mend/2 in the middle, shear V (kN, kN·m) on every station.
void rowsFor(members::ForceTable& t, long long id, double Mend, double V, const std::string& name = "LCB1") {
    using S = members::Station;
    const std::pair<S, double> st[] = {{S::I, -Mend}, {S::Q1, 0}, {S::Q2, Mend / 2}, {S::Q3, 0}, {S::J, -Mend}};
    for (const auto& [s, M] : st) {
        members::ForceRow r;
        r.name = name;
        r.station = s;
        r.Vz = V * 1000;
        r.My = M * 1e6;
        t.rows[id].push_back(r);
        ++t.count;
    }
}

Options opts(double fy = 400) {
    Options o;
    o.fck = 24;
    o.fy = fy;
    o.fyt = 400;
    o.cover = 40;
    return o;
}

// A small model in metres: storey 1F at 0 and 2F at 3.6, SB sections 1 (beam, D1 0.6 D2 0.4) and
// 2 (column 0.6 × 0.4).
Json modelDb() {
    auto sb = [](const char* name, double d1, double d2) {
        return Json{{"SECT_NAME", name}, {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {d1, d2}}}}}}};
    };
    Json db = {{"UNIT", {{"1", {{"DIST", "M"}, {"FORCE", "KN"}}}}},
               {"NODE", Json::object()},
               {"ELEM", Json::object()},
               {"SECT", {{"1", sb("G1", 0.6, 0.4)}, {"2", sb("C1", 0.6, 0.4)}}},
               {"MATL", {{"1", {{"TYPE", "CONC"}}}}},
               {"STOR", {{"1", {{"STORY_NAME", "1F"}, {"STORY_LEVEL", 0}}}, {"2", {{"STORY_NAME", "2F"}, {"STORY_LEVEL", 3.6}}}}}};
    auto node = [&](long long id, double x, double y, double z) { db["NODE"][std::to_string(id)] = {{"X", x}, {"Y", y}, {"Z", z}}; };
    auto elem = [&](long long id, long long i, long long j, long long s) {
        db["ELEM"][std::to_string(id)] = {{"TYPE", "BEAM"}, {"MATL", 1}, {"SECT", s}, {"NODE", {i, j, 0, 0, 0, 0, 0, 0}}};
    };
    // Girder 101 (6 m) between columns 1 and 2; beam 102 (8 m) hangs from girder 101's middle to a free end.
    node(1, 0, 0, 0), node(2, 6, 0, 0), node(11, 0, 0, 3.6), node(12, 6, 0, 3.6), node(13, 3, 0, 3.6), node(14, 3, 8, 3.6);
    elem(1, 1, 11, 2), elem(2, 2, 12, 2);
    elem(101, 11, 13, 1), elem(103, 13, 12, 1);
    db["MEMB"] = {{"1", {{"AELEM", {101, 103}}}}};
    elem(102, 13, 14, 1);
    return db;
}

TEST(BeamDepth, MinimumDepthRoundedUpPicksAndFixedDepths) {
    const members::BeamList l = members::beamsFrom(modelDb());
    ASSERT_EQ(l.beams.size(), 2u);
    std::vector<members::Beam> beams = l.beams;
    const auto girder = std::find_if(beams.begin(), beams.end(), [](const members::Beam& b) { return b.kind == 'G'; });
    ASSERT_NE(girder, beams.end());
    EXPECT_EQ(girder->cond, "both");
    EXPECT_DOUBLE_EQ(girder->L, 6000);

    DepthOptions o;
    o.fy = 500;
    std::vector<DepthRow> plan = depthPlan(beams, o);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].kind, 'B');  // B before G within a storey
    const DepthRow& g = plan[1];
    EXPECT_EQ(g.key, "2F|G");
    EXPECT_NEAR(g.need, 326.9, 0.05);
    EXPECT_DOUBLE_EQ(g.autoH, 350);
    EXPECT_DOUBLE_EQ(g.h, 350);
    EXPECT_FALSE(g.manual);
    // The hanging beam: one end on a girder, one free → cantilever of 8 m: 8000/8 × 1.1443 = 1144.3 → 1150.
    EXPECT_EQ(plan[0].members.size(), 1u);
    EXPECT_DOUBLE_EQ(plan[0].autoH, 1150);

    std::vector<double> h0;
    EXPECT_EQ(applyDepth(beams, plan, &h0), 2);
    EXPECT_DOUBLE_EQ(girder->h, 350);
    EXPECT_DOUBLE_EQ(h0[static_cast<std::size_t>(girder - beams.begin())], 600);

    // A fixed depth below the automatic one is used and marked manual; the fix equal to auto is not.
    o.fix = {{"2F|G", 300}, {"2F|B", 1150}};
    plan = depthPlan(beams, o);
    EXPECT_DOUBLE_EQ(plan[1].h, 300);
    EXPECT_TRUE(plan[1].manual);
    EXPECT_FALSE(plan[0].manual);

    // Picks: only the picked beams of a group count; keys of beams not in the group are ignored.
    std::vector<members::Beam> two{beamOf(1, 300, 600, 6000), beamOf(2, 300, 600, 9000)};
    DepthOptions p;
    p.gov = {{"1F|G", {"1", "77"}}};
    plan = depthPlan(two, p);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].picked, 1);
    EXPECT_EQ(plan[0].from, 0);
    EXPECT_DOUBLE_EQ(plan[0].autoH, 300);  // 6000/21 = 285.7 → 300, not the 9 m beam's 450
    p.gov.clear();
    EXPECT_DOUBLE_EQ(depthPlan(two, p)[0].autoH, 450);  // 9000/21 = 428.6
}

TEST(BeamWidth, GrowsInStepsUpToTheEndColumnsOrTheDepth) {
    members::ForceTable t;
    rowsFor(t, 1, 1500, 200);  // too much for any width up to 500 at this depth
    rowsFor(t, 2, 1500, 200);
    rowsFor(t, 3, 60, 40);     // passes as it is
    members::Beam withCols = beamOf(1, 300, 500);
    members::Beam free = beamOf(2, 300, 500);
    members::Beam light = beamOf(3, 300, 500);
    const std::map<long long, double> widths{{10, 400}, {11, 600}, {30, 400}, {31, 400}};
    GrowOptions g{true, &widths};
    auto rs = designAll({withCols, free, light}, t, opts(), g);
    ASSERT_EQ(rs.size(), 3u);
    // 400 × 600 columns at both ends: the cap is their smaller side; 300 → 350 → 400 and it stops.
    EXPECT_EQ(rs[0].state, BeamResult::State::Ng);
    EXPECT_DOUBLE_EQ(rs[0].bCap, 400);
    EXPECT_EQ(rs[0].bGrew, 2);
    EXPECT_DOUBLE_EQ(rs[0].beam.b, 400);
    EXPECT_DOUBLE_EQ(rs[0].b0, 300);
    // No column at either end: up to the beam's depth.
    EXPECT_DOUBLE_EQ(rs[1].bCap, 500);
    EXPECT_DOUBLE_EQ(rs[1].beam.b, 500);
    EXPECT_EQ(rs[1].bGrew, 4);
    // A passing beam keeps its width.
    EXPECT_EQ(rs[2].state, BeamResult::State::Ok);
    EXPECT_EQ(rs[2].bGrew, 0);
    EXPECT_DOUBLE_EQ(rs[2].beam.b, 300);
    // Off: nobody grows.
    auto off = designAll({withCols}, t, opts());
    EXPECT_DOUBLE_EQ(off[0].beam.b, 300);
    EXPECT_EQ(off[0].bGrew, 0);
    // A width between steps goes to the next multiple of 50 first.
    members::Beam odd = beamOf(1, 320, 500);
    auto o2 = designAll({odd}, t, opts(), g);
    EXPECT_DOUBLE_EQ(o2[0].beam.b, 400);
    EXPECT_EQ(o2[0].bGrew, 2);  // 320 → 350 → 400
}

TEST(BeamGroups, KeyIgnoresLayerSplitNamesPerKindAndSectionsFromThousand) {
    members::ForceTable t;
    for (long long id : {1, 2, 3, 4}) rowsFor(t, id, 180, 120);
    std::vector<members::Beam> bs{beamOf(1, 400, 600), beamOf(2, 400, 600), beamOf(3, 400, 600, 6000, 'B', "one"),
                                  beamOf(4, 500, 700)};
    auto rs = designAll(bs, t, opts());
    for (const auto& r : rs) ASSERT_TRUE(r.designed());
    // The same bars split differently between the two layers: the same group.
    for (auto& z : rs[1].design->zones)
        if (z.top.bars && z.top.bars->n >= 2) {
            z.top.bars->n1 = 1;
            z.top.bars->n2 = z.top.bars->n - 1;
        }
    EXPECT_EQ(gkey(rs[0]), gkey(rs[1]));
    const std::vector<members::StoreyLevel> st{{"1F", 0}};
    auto g = groupNames(rs, st);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].name, "1G1");  // girders first, the larger section first
    EXPECT_DOUBLE_EQ(g[0].b, 500);
    EXPECT_EQ(g[1].name, "1G2");
    EXPECT_EQ(g[1].members, (std::vector<int>{0, 1}));
    EXPECT_EQ(g[2].name, "1B1");
    EXPECT_EQ(rs[2].name, "1B1");

    // Sections up to 37: beams still start in the thousands; above 1000 the next hundred.
    Json db = {{"SECT", {{"37", Json::object()}}}};
    assignSectIds(g, db);
    EXPECT_EQ(g[0].sectId, 1005);
    EXPECT_EQ(g[2].sectId, 1015);
    db = {{"SECT", {{"1234", Json::object()}}}};
    assignSectIds(g, db);
    EXPECT_EQ(g[0].sectId, 1305);
}

TEST(BeamStd, EnvelopeMovesEveryMemberAndCountsOnlyChangedKeys) {
    members::ForceTable t;
    const double M[] = {120, 120, 200, 300};
    for (long long id = 1; id <= 4; ++id) rowsFor(t, id, M[id - 1], 150);
    std::vector<members::Beam> bs;
    for (long long id = 1; id <= 4; ++id) bs.push_back(beamOf(id, 400, 600));
    const Options o = opts();
    auto rs = designAll(bs, t, o);
    for (const auto& r : rs) ASSERT_EQ(r.state, BeamResult::State::Ok);
    ASSERT_NE(gkey(rs[0]), gkey(rs[3]));
    VerifyCache cache;
    StdPlan plan = stdPlan(rs, o, cache);
    ASSERT_GE(plan.rows.size(), 2u);
    EXPECT_EQ(plan.rows.front().types, 1);
    EXPECT_TRUE(plan.rows.back().base);
    EXPECT_LE(plan.rows.back().weight, plan.rows.front().weight);
    // Verifications are kept per beam and envelope: the two equal beams share levels, and asking
    // again runs nothing.
    const std::size_t runs = cache.runs;
    stdPlan(rs, o, cache);
    EXPECT_EQ(cache.runs, runs);

    std::vector<std::string> before;
    std::set<std::string> keys;
    for (const auto& r : rs) {
        before.push_back(gkey(r));
        keys.insert(gkey(r));
    }
    EXPECT_EQ(plan.rows.back().types, static_cast<int>(keys.size()));
    const int moved = stdApply(rs, plan, 0, o, cache);
    // Every member takes the one envelope, the most reinforced included; only a changed key counts
    // as moved.
    int changed = 0;
    for (std::size_t i = 0; i < rs.size(); ++i) {
        EXPECT_EQ(gkey(rs[i]), gkey(rs[0]));
        EXPECT_TRUE(rs[i].design->ok);
        EXPECT_TRUE(rs[i].optDesign.has_value());
        const bool differs = gkey(rs[i]) != before[i];
        EXPECT_EQ(rs[i].unified, differs) << i;
        changed += differs;
    }
    EXPECT_EQ(moved, changed);
}

TEST(BeamStd, EnvelopeTakesLargestOfEachFaceAndRefusesThreeLayers) {
    members::ForceTable t;
    rowsFor(t, 1, 150, 100);
    rowsFor(t, 2, 250, 250);
    auto rs = designAll({beamOf(1, 400, 600), beamOf(2, 400, 600)}, t, opts());
    const auto env = repFix({&*rs[0].design, &*rs[1].design}, 400, opts());
    ASSERT_TRUE(env);
    EXPECT_EQ(env->dia, std::max(rs[0].design->dia, rs[1].design->dia));
    EXPECT_DOUBLE_EQ(*env->sEnd, std::min(*rs[0].design->sEnd, *rs[1].design->sEnd));
    const double Ab = concrete::bar(env->dia)->area;
    for (std::size_t i = 0; i < 3; ++i) {
        const double want = std::max(rs[0].design->zones[i].top.bars->As, rs[1].design->zones[i].top.bars->As);
        EXPECT_GE(env->zones[i].top->n * Ab, want - 1e-6);
    }
    // A narrow beam cannot hold the envelope of a heavy one in two layers.
    EXPECT_FALSE(repFix({&*rs[1].design}, 150, opts()));
}

TEST(BeamOutput, RebarBlockFourLinesPerGroupAndEveryChainElement) {
    members::ForceTable t;
    rowsFor(t, 1, 150, 100);
    members::Beam b = beamOf(1, 400, 600);
    b.ids = {1, 5};
    t.rows[5] = t.rows[1];
    auto rs = designAll({b}, t, opts());
    auto g = groupNames(rs, {{"1F", 0}});
    Json db = {{"UNIT", {{"1", {{"DIST", "M"}}}}}, {"SECT", {{"1", {{"SECT_NAME", "G1"}}}}},
               {"ELEM", {{"1", {{"TYPE", "BEAM"}, {"MATL", 2}, {"SECT", 1}, {"NODE", {10, 20, 0, 0, 0, 0, 0, 0}}, {"ANGLE", 0}}},
                         {"5", {{"TYPE", "BEAM"}, {"MATL", 2}, {"SECT", 1}, {"NODE", {20, 11, 0, 0, 0, 0, 0, 0}}, {"ANGLE", 0}}}}}};
    assignSectIds(g, db);
    const std::string text = mgtText(g, rs, db, {false, 40});
    EXPECT_NE(text.find(" 1005, DBUSER    , 1G1               , CC, 0, 0, 0, 0, 0, 0, YES, NO, SB, 2, 0.6, 0.4,"), std::string::npos) << text;
    EXPECT_NE(text.find("    1, BEAM,    2,  1005,     10,     20, 0, 0"), std::string::npos);
    EXPECT_NE(text.find("    5, BEAM,    2,  1005,     20,     11, 0, 0"), std::string::npos);
    const auto at = text.find("*REBAR-BEAM    ; Beam Rebar Data");
    ASSERT_NE(at, std::string::npos);
    std::vector<std::string> lines;
    std::size_t p = at;
    while (p < text.size()) {
        const auto e = text.find('\n', p);
        lines.push_back(text.substr(p, e - p));
        if (e == std::string::npos) break;
        p = e + 1;
    }
    // Head, two comment lines, four lines for the group, an empty line.
    ASSERT_GE(lines.size(), 8u);
    const DesignResult& d = *rs[0].design;
    const double dd = (40 + 9.53 + concrete::bar(d.dia)->db / 2) / 1000;
    char first[128];
    std::snprintf(first, sizeof first, " 1005,    0, D10, %s, %s, 0, 0, , 0, , , YES, YES, YES", metres(dd * 1000).c_str(),
                  metres(dd * 1000).c_str());
    EXPECT_EQ(lines[3], first);
    for (int z = 0; z < 3; ++z) {
        const ZoneResult& zr = d.zones[static_cast<std::size_t>(z)];
        const std::string s = metres((z == 1 ? d.sMid : d.sEnd).value());
        const std::string want = "       0, " + std::to_string(zr.top.bars->n1) + ", " + std::to_string(zr.top.bars->n2) + ", " +
                                 d.dia + ", " + d.dia + ",   0, " + std::to_string(zr.bot.bars->n1) + ", " +
                                 std::to_string(zr.bot.bars->n2) + ", " + d.dia + ", " + d.dia + ",   " + s + ", 2, 0";
        EXPECT_EQ(lines[static_cast<std::size_t>(4 + z)], want);
    }
    EXPECT_EQ(lines[7], "");
    for (char c : text) ASSERT_LT(static_cast<unsigned char>(c), 128) << "ASCII only";

    // The write: one section (h then b in model units) and both elements of the chain.
    GenWrites w = genWrites(g, rs, db);
    EXPECT_EQ(w.sect["1005"]["SECT_BEFORE"]["SECT_I"]["vSIZE"], Json::array({0.6, 0.4}));
    EXPECT_EQ(w.elem.size(), 2u);
    EXPECT_EQ(w.elem["5"]["SECT"], 1005);
    EXPECT_EQ(w.elem["5"]["NODE"][1], 11);  // the record is kept whole
    EXPECT_EQ(w.changedElems, 2);
}

TEST(BeamPick, LiangBarskyCrossingsAndClicks) {
    const Rect r{10, 10, 20, 20};
    struct Case {
        double ax, ay, bx, by;
        bool hit;
    } cases[] = {
        {0, 15, 30, 15, true},   // through, both ends outside
        {0, 0, 30, 30, true},    // diagonal through
        {15, 15, 16, 16, true},  // inside
        {0, 25, 30, 25, false},  // above
        {0, 0, 9, 30, false},    // left of it
        {0, 41, 41, 0, false},   // diagonal passing outside the corner (20, 20)
        {21, 0, 21, 30, false},  // vertical, outside
        {20, 0, 20, 30, true},   // on the edge
    };
    for (const auto& c : cases) EXPECT_EQ(segmentHits(c.ax, c.ay, c.bx, c.by, r), c.hit) << c.ax << "," << c.ay << " " << c.bx << "," << c.by;
    const std::vector<std::vector<std::pair<double, double>>> lines{
        {{0, 15}, {5, 15}, {5, 40}},   // bent: no segment crosses
        {{0, 0}, {40, 0}, {40, 15}, {0, 15}},  // its last segment crosses
    };
    auto hit = pickPolylines(lines, {30, 20, 8, 12});  // dragged backwards
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, (std::vector<int>{1}));
    EXPECT_FALSE(pickPolylines(lines, {10, 10, 13, 13}));  // below 4 × 4: a click
}

}  // namespace
}  // namespace kesto::beam
