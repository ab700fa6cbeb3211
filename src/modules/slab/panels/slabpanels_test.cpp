/*
 * Tests slab panel finding, spans, loads and design on floor plans built as JSON model databases.
 * The Model builder writes nodes, beams, walls, sections, storeys, floor load types and load
 * areas, converting metres and kN/m² into the model's own units. SlabBridge::runFloor then reads
 * the database at one storey level with FloorOptions and returns a FloorRun, whose panels, notes,
 * errors and overrides the tests check. Further tests call SlabBridge's smaller readers directly:
 * storeys, mergeAreas, loadsOf, sectWidth, canAdd and refind. The last test reads one building
 * from an MGT file in metres, from a millimetre copy and from a simulator fixture, and requires
 * all three to give the same storeys and panels.
 */
#include "modules/slab/panels/slabpanels.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "core/testsupport/testpaths.h"
#include "mgt/model.h"

using namespace kesto;
using namespace kesto::slab;

namespace {

// A model in the /db shape. Coordinates are given in metres and written in the model's length unit;
// floor loads are given in kN/m² and written in the model's force per length².
class Model {
public:
    // m_f is metres per model length unit and m_k is kN per model force unit, so a coordinate x in
    // metres is written as x / m_f. For example, 6 m under "MM" becomes 6 / 0.001 = 6000. A unit
    // missing from the maps makes map::at throw std::out_of_range. Each model starts with load
    // cases DL and LL and section 1, which is 0.6 deep and 0.4 wide.
    explicit Model(std::string dist = "M", std::string force = "KN") : m_dist(dist), m_force(force) {
        static const std::map<std::string, double> len{{"M", 1}, {"MM", 0.001}, {"CM", 0.01}};
        static const std::map<std::string, double> frc{{"KN", 1}, {"N", 0.001}, {"TONF", 9.80665}};
        m_f = len.at(dist);
        m_k = frc.at(force);
        db["UNIT"] = {{"1", {{"FORCE", force}, {"DIST", dist}}}};
        // Every table exists from the start, even if empty, so later steps can index it directly
        // and read a size from it.
        for (const char* k : {"NODE", "ELEM", "SECT", "THIK", "STOR", "STLD", "FBLD", "FBLA"}) db[k] = Json::object();
        db["STLD"]["1"] = {{"NO", 1}, {"NAME", "DL"}, {"TYPE", "D"}};
        db["STLD"]["2"] = {{"NO", 2}, {"NAME", "LL"}, {"TYPE", "L"}};
        sect(1, 0.6, 0.4);
    }
    // The default z of 3 matches run's default level, so nodes lie on the 2F level unless a test
    // says otherwise.
    Model& node(long long id, double x, double y, double z = 3) {
        db["NODE"][std::to_string(id)] = {{"X", x / m_f}, {"Y", y / m_f}, {"Z", z / m_f}};
        return *this;
    }
    // vSIZE holds {h, b} in model units. The tests take b as the support width: section 1 gives a
    // side width of 0.4.
    Model& sect(long long id, double h, double b, std::string name = "") {
        if (name.empty()) name = "G" + std::to_string(id);
        db["SECT"][std::to_string(id)] = {
            {"SECT_NAME", name},
            {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", Json::array({h / m_f, b / m_f})}}}}}};
        return *this;
    }
    // Beams and walls share the m_elem counter, so elements are numbered 1, 2, ... in call order.
    // OverridesFollowRenumberedPanelsByPosition relies on this when it edits elements "1" and "4".
    // The NODE array is padded with zeros to eight entries.
    Model& beam(long long a, long long b, long long sect = 1) {
        db["ELEM"][std::to_string(++m_elem)] = {{"TYPE", "BEAM"}, {"MATL", 1}, {"SECT", sect},
                                                {"NODE", Json::array({a, b, 0, 0, 0, 0, 0, 0})}};
        return *this;
    }
    // Every wall points at thickness record 9, so the t of the last wall call applies to all
    // walls. a and b are the bottom nodes and top1 and top2 the top nodes.
    Model& wall(long long a, long long b, long long top1, long long top2, double t = 0.2) {
        db["THIK"]["9"] = {{"NAME", "W"}, {"TYPE", "VALUE"}, {"T_IN", t / m_f}};
        db["ELEM"][std::to_string(++m_elem)] = {{"TYPE", "WALL"}, {"MATL", 1}, {"SECT", 9},
                                                {"NODE", Json::array({a, b, top1, top2, 0, 0, 0, 0})}};
        return *this;
    }
    Model& story(const std::string& name, double z) {
        // The key is the current table size plus one, so storeys are numbered in call order.
        db["STOR"][std::to_string(db["STOR"].size() + 1)] = {{"STORY_NAME", name}, {"STORY_LEVEL", z / m_f}};
        return *this;
    }
    Model& type(const std::string& name, double dl, double ll) {
        // s converts kN/m² into model force per length². For example, with CM and TONF, s =
        // 9.80665 / 0.0001 = 98066.5, so 5 kN/m² is written as -5 / 98066.5. The value is stored
        // negative, and loadsOf reads it back as +5 along GZ.
        const double s = m_k / (m_f * m_f);  // kN/m² per model unit
        db["FBLD"][std::to_string(db["FBLD"].size() + 1)] = {
            {"NAME", name},
            {"ITEM", Json::array({{{"LCNAME", "DL"}, {"FLOOR_LOAD", -dl / s}}, {{"LCNAME", "LL"}, {"FLOOR_LOAD", -ll / s}}})}};
        return *this;
    }
    Model& area(const std::string& type, std::vector<long long> nodes) {
        // Area keys also follow call order, so the first area is "1". Nodes are stored in the
        // order given.
        db["FBLA"][std::to_string(db["FBLA"].size() + 1)] = {{"FLOOR_LOAD_TYPE_NAME", type}, {"NODES", nodes}};
        return *this;
    }
    // A rectangle of nodes id, id+1, id+2, id+3 counter-clockwise.
    Model& rect(long long id, double x0, double y0, double x1, double y1, double z = 3) {
        return node(id, x0, y0, z).node(id + 1, x1, y0, z).node(id + 2, x1, y1, z).node(id + 3, x0, y1, z);
    }
    Json db = Json::object();

private:
    std::string m_dist, m_force;
    double m_f = 1, m_k = 1;
    long long m_elem = 0;
};

// Thickness 180 and cover 20 are the base options in every test. The twoIn->t checks expect 180
// unless a panel override changes it.
FloorOptions options() {
    FloorOptions o;
    o.t = 180;
    o.cover = 20;
    return o;
}

FloorRun run(const Json& db, double z = 3, FloorOptions o = options()) {
    return SlabBridge::runFloor(db, {"2F", z}, o);
}

// Returns nullptr when no panel has that name. Callers dereference the result directly.
const Panel* named(const FloorRun& r, const std::string& name) {
    for (const Panel& p : r.panels)
        if (p.name == name) return &p;
    return nullptr;
}

// Notes are matched by substring, so a test only needs a distinctive fragment of the note text.
bool hasNote(const std::vector<std::string>& notes, const std::string& part) {
    for (const auto& n : notes)
        if (n.find(part) != std::string::npos) return true;
    return false;
}

// One 6 × 4 m panel on four beams with its load area, plus a base node so that the storey exists.
Model single() {
    Model m;
    // Beam 1 is the bottom edge 1-2, beam 2 the right edge, beam 3 the top edge and beam 4 the
    // left edge.
    m.rect(1, 0, 0, 6, 4).beam(1, 2).beam(2, 3).beam(3, 4).beam(4, 1);
    m.type("OFFICE", 5, 2.5).area("OFFICE", {1, 2, 3, 4});
    // Storeys 1F at 0 and 2F at 3. Node 100 at z 0 is the base node.
    m.story("1F", 0).story("2F", 3).node(100, 0, 0, 0);
    return m;
}

}  // namespace

// The walk, the sides and the spans of plain panels.
TEST(SlabPanels, BeamInThreeElementsSupportsTheWholeEdge) {
    Model m;
    // Nodes 5 and 6 sit on the bottom edge at x 2 and x 4, so three beams carry that edge.
    m.rect(1, 0, 0, 6, 4).node(5, 2, 0).node(6, 4, 0);
    m.beam(1, 5).beam(5, 6).beam(6, 2).beam(2, 3).beam(3, 4).beam(4, 1);
    m.type("OFFICE", 5, 2.5).area("OFFICE", {1, 2, 3, 4});
    const FloorRun r = run(m.db);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.panels.size(), 1u);
    const Panel& p = r.panels[0];
    ASSERT_EQ(p.sides.size(), 4u) << "a node on the edge is no corner";
    // ids has six entries: the four corners plus the two edge nodes, which do not count as
    // corners.
    EXPECT_EQ(p.ids.size(), 6u);
    const PanelSide& bottom = p.sides[0];
    // The side lists every node along it in order, but its key names only the two corners.
    EXPECT_EQ(bottom.ids, (std::vector<NodeId>{1, 5, 6, 2}));
    EXPECT_TRUE(bottom.beam);
    EXPECT_DOUBLE_EQ(bottom.w, 0.4);
    EXPECT_EQ(bottom.key, "1-2");
    ASSERT_TRUE(p.span);
    // Traced: l1c is 4 centre to centre. l1 = 4 − 0.2 − 0.2 = 3.6, taking half of each 0.4 beam.
    // l2 = 6 − 0.4 = 5.6.
    EXPECT_NEAR(p.span->l1c, 4, 1e-12);
    EXPECT_NEAR(p.span->l1, 3.6, 1e-12);
    EXPECT_NEAR(p.span->l2, 5.6, 1e-12);
    EXPECT_FALSE(hasNote(p.notes, "지지 부재 없는 변"));
    EXPECT_TRUE(p.designed);
    ASSERT_TRUE(p.two);
    EXPECT_EQ(p.two->caseNo, 1);
    ASSERT_TRUE(p.twoIn);
    EXPECT_DOUBLE_EQ(p.twoIn->t, 180);
    EXPECT_DOUBLE_EQ(p.twoIn->DL, 5);
}

TEST(SlabPanels, AreaCrossedByFiveBeamsIsSixPanels) {
    Model m;
    // 9.6 × 20.4 m, beams across at every 3.4 m.
    for (int k = 0; k <= 6; ++k) m.node(2 * k + 1, 0, 3.4 * k).node(2 * k + 2, 9.6, 3.4 * k);
    // Beams up both long edges, one piece per bay.
    for (int k = 0; k < 6; ++k) m.beam(2 * k + 1, 2 * k + 3).beam(2 * k + 2, 2 * k + 4);
    // Seven cross beams, including both ends, which cut the area into six bays of 3.4 × 9.6.
    for (int k = 0; k <= 6; ++k) m.beam(2 * k + 1, 2 * k + 2);
    // One area covers the whole rectangle through its corner nodes 1, 2, 14 and 13.
    m.type("OFFICE", 6, 3).area("OFFICE", {1, 2, 14, 13});
    const FloorRun r = run(m.db);
    ASSERT_EQ(r.panels.size(), 6u);
    EXPECT_EQ(r.nAreas, 1);
    for (const Panel& p : r.panels) {
        ASSERT_TRUE(p.span) << p.name;
        EXPECT_NEAR(p.span->l1c, 3.4, 1e-9);
        EXPECT_NEAR(p.span->l2c, 9.6, 1e-9);
        EXPECT_EQ(p.region, "OFFICE");
        EXPECT_DOUBLE_EQ(p.DL, 6);
    }
    // Reading order: S1 at the top; interior panels continuous on both long sides.
    EXPECT_NEAR(named(r, "S1")->c.y, 18.7, 1e-9);
    EXPECT_NEAR(named(r, "S6")->c.y, 1.7, 1e-9);
    const Panel* mid = named(r, "S3");
    ASSERT_TRUE(mid->cont);
    EXPECT_TRUE(mid->cont->L[0] && mid->cont->L[1]);
    EXPECT_FALSE(mid->cont->S[0] || mid->cont->S[1]);
    const Panel* top = named(r, "S1");
    // The top panel has a neighbour on only one long side, so its two L flags differ.
    EXPECT_NE(top->cont->L[0], top->cont->L[1]);

    // Only the panels wholly inside the selection, still named as in the whole storey.
    FloorOptions o = options();
    o.all = false;
    // Nodes 1 to 6 lie at y 0, 3.4 and 6.8, so only the bottom two bays are wholly selected. They
    // keep their whole-storey names S5 and S6.
    o.selected = {1, 2, 3, 4, 5, 6};
    const FloorRun sel = run(m.db, 3, o);
    ASSERT_EQ(sel.panels.size(), 2u);
    EXPECT_EQ(sel.panels[0].name, "S5");
    EXPECT_EQ(sel.panels[1].name, "S6");
}

TEST(SlabPanels, ClearSpansTakeHalfOfEachSupportWidth) {
    Model m;
    m.sect(2, 0.7, 0.3);
    // The bottom beam uses section 1 (0.4 wide); the other three use section 2 (0.3 wide).
    m.rect(1, 0, 0, 8, 5).beam(1, 2, 1).beam(2, 3, 2).beam(3, 4, 2).beam(4, 1, 2);
    m.type("OFFICE", 5, 2.5).area("OFFICE", {1, 2, 3, 4});
    const FloorRun r = run(m.db);
    ASSERT_EQ(r.panels.size(), 1u);
    // Long sides on beams 400 and 300 wide, short sides both 300.
    EXPECT_NEAR(r.panels[0].span->l1, 5 - 0.35, 1e-12);
    EXPECT_NEAR(r.panels[0].span->l2, 8 - 0.3, 1e-12);
    FloorOptions centre = options();
    centre.spanMode = SpanMode::center;
    const FloorRun c = run(m.db, 3, centre);
    // In centre mode the design input takes the centre-to-centre span of 5 m.
    EXPECT_DOUBLE_EQ(c.panels[0].twoIn->l1, 5);
}

TEST(SlabPanels, StairHallIsNoContinuityAndNeedsInput) {
    Model m;
    // Nodes 5 and 6 close a second bay, 2-5-6-3, that lies outside every load area.
    m.rect(1, 0, 0, 5, 4).node(5, 8, 0).node(6, 8, 4);
    m.beam(1, 2).beam(2, 3).beam(3, 4).beam(4, 1).beam(2, 5).beam(5, 6).beam(6, 3);
    m.type("OFFICE", 5, 2.5).area("OFFICE", {1, 2, 3, 4});
    const FloorRun r = run(m.db);
    ASSERT_EQ(r.panels.size(), 2u);
    const Panel& slab = *named(r, "S1");
    const Panel& hall = *named(r, "S2");
    EXPECT_EQ(slab.region, "OFFICE");
    // S1 shares beam 2-3 with the hall, yet none of its sides counts as continuous.
    for (const auto& s : slab.sides) EXPECT_FALSE(s.cont) << s.key;
    EXPECT_TRUE(hall.needsInput);
    EXPECT_FALSE(hall.designed);
    EXPECT_TRUE(hasNote(hall.notes, "하중 영역 밖"));
    EXPECT_TRUE(hasNote(r.notes, "DL·LL 을 입력해야"));

    // Loads given on the panel: designed, the note dropped.
    FloorOptions o = options();
    // Overrides are keyed by the panel's key. Giving DL and LL makes the hall designable.
    o.ov[hall.key].DL = 4;
    o.ov[hall.key].LL = 4;
    const FloorRun g = run(m.db, 3, o);
    const Panel& given = *named(g, "S2");
    EXPECT_TRUE(given.designed);
    EXPECT_FALSE(hasNote(given.notes, "하중 영역 밖"));
    EXPECT_DOUBLE_EQ(given.DL, 4);
    // modelDL keeps what the model's own areas gave, which for the hall is 0.
    EXPECT_DOUBLE_EQ(given.modelDL, 0);
}

TEST(SlabPanels, OneWayStripBetweenWallsEndsAtColumns) {
    Model m;
    // Three 2 × 8 m panels side by side; walls under the outer long sides.
    for (int k = 0; k <= 3; ++k) m.node(1 + k, 2.0 * k, 0).node(11 + k, 2.0 * k, 8).node(21 + k, 2.0 * k, 0, 0);
    // Nodes 31 and 34 at z 0 stand under nodes 11 and 14, so the two walls can run the full 8 m
    // height.
    m.node(31, 0, 8, 0).node(34, 6, 8, 0);
    for (int k = 0; k < 3; ++k) m.beam(1 + k, 2 + k).beam(11 + k, 12 + k);
    m.beam(2, 12).beam(3, 13);
    // Walls at x 0 and x 6, each 0.2 thick, with tops on the edge nodes. Their tops have no beams.
    m.wall(21, 31, 11, 1).wall(24, 34, 14, 4);
    m.type("OFFICE", 5, 3).area("OFFICE", {1, 4, 14, 11});
    const FloorRun r = run(m.db);
    ASSERT_EQ(r.panels.size(), 3u);
    const Panel& mid = *named(r, "S2");
    ASSERT_TRUE(mid.one) << "m = 0.25 spans one way";
    // Traced: clear spans of 2 − 0.4 = 1.6 and 8 − 0.4 = 7.6 give m = 1.6 / 7.6 ≈ 0.21.
    EXPECT_NEAR(mid.m, (2 - 0.4) / (8 - 0.4), 1e-12);
    ASSERT_TRUE(mid.oneIn);
    EXPECT_EQ(mid.oneIn->strip.spans.size(), 3u);
    // The strip runs across all three panels, and the middle panel is index 1 of it.
    EXPECT_EQ(mid.oneIn->strip.idx, 1);
    EXPECT_EQ(mid.oneIn->strip.ends[0], EndKind::column);
    EXPECT_EQ(mid.oneIn->strip.ends[1], EndKind::column);
    EXPECT_EQ(mid.stripKeys.size(), 3u);
    // Outer spans lose half a wall and half a beam.
    EXPECT_NEAR(mid.oneIn->strip.spans[0].ln, 2 - 0.1 - 0.2, 1e-12);
    EXPECT_NEAR(mid.oneIn->strip.spans[1].ln, 2 - 0.4, 1e-12);
    const Panel& left = *named(r, "S1");
    EXPECT_TRUE(hasNote(left.notes, "벽 위 불연속 변"));
}

TEST(SlabPanels, TwoLoadTypesOnOnePolygonAreOneArea) {
    Model m = single();
    // The second area lists the same polygon starting at node 3. mergeAreas still counts it as one
    // area, with types in file order.
    m.type("FINISH", 1.5, 0.5).area("FINISH", {3, 4, 1, 2});
    const auto areas = SlabBridge::mergeAreas(m.db);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].types, (std::vector<std::string>{"OFFICE", "FINISH"}));
    EXPECT_EQ(areas[0].ids, (std::vector<NodeId>{1, 2, 3, 4}));
    const FloorRun r = run(m.db);
    ASSERT_EQ(r.panels.size(), 1u);
    EXPECT_EQ(r.panels[0].region, "OFFICE+FINISH");
    // Loads add up across types: DL 5 + 1.5 = 6.5 and LL 2.5 + 0.5 = 3.0.
    EXPECT_DOUBLE_EQ(r.panels[0].DL, 6.5);
    EXPECT_DOUBLE_EQ(r.panels[0].LL, 3.0);
}

TEST(SlabPanels, LoadsBySignCaseTypeAndMissingNames) {
    Model m = single();
    // A third load case of type W.
    m.db["STLD"]["3"] = {{"NO", 3}, {"NAME", "WX"}, {"TYPE", "W"}};
    // A wind item is added to the OFFICE load type, which is FBLD record "1".
    m.db["FBLD"]["1"]["ITEM"].push_back({{"LCNAME", "WX"}, {"FLOOR_LOAD", -0.5}});
    // "NOPE" has no load type, so it ends up in missing rather than failing the call.
    const Loads down = SlabBridge::loadsOf({"OFFICE", "NOPE"}, m.db, "GZ");
    EXPECT_DOUBLE_EQ(down.DL, 5);
    EXPECT_DOUBLE_EQ(down.LL, 2.5);
    ASSERT_EQ(down.other.size(), 1u);
    EXPECT_EQ(down.other[0].caseType, "W");
    EXPECT_EQ(down.missing, (std::vector<std::string>{"NOPE"}));
    // Read along GX, the same stored item gives DL −5 instead of +5.
    EXPECT_DOUBLE_EQ(SlabBridge::loadsOf({"OFFICE"}, m.db, "GX").DL, -5);
}

TEST(SlabPanels, CrossingBeamsWithoutANodeSplitNothing) {
    Model m = single();
    // A beam across the panel from mid-left to mid-right, and one from bottom to top, no node where they cross.
    m.node(11, 0, 2).node(12, 6, 2).node(13, 3, 0).node(14, 3, 4);
    // Clears every element so the perimeter can be rebuilt from split pieces.
    m.db["ELEM"] = Json::object();
    m.beam(1, 13).beam(13, 2).beam(2, 12).beam(12, 3).beam(3, 14).beam(14, 4).beam(4, 11).beam(11, 1);
    // Beams 11-12 and 13-14 cross at (3, 2), where there is no node.
    m.beam(11, 12).beam(13, 14);
    const FloorRun r = run(m.db);
    EXPECT_TRUE(hasNote(r.notes, "절점 없이 교차하는")) << r.toJson().dump();
    // Whatever the walk made of it, it finished and every panel lies inside the plan.
    for (const Panel& p : r.panels) {
        EXPECT_GE(p.c.x, 0);
        EXPECT_LE(p.c.x, 6);
    }
}

TEST(SlabPanels, MalformedPlansGiveNotesNotHangs) {
    Model m = single();
    // A duplicate of node 2 half a millimetre away carrying the right beam, and a zero-length beam.
    m.node(7, 6.0005, 0);
    // Element 2, the right side, now starts at node 7 instead of node 2.
    m.db["ELEM"]["2"]["NODE"] = Json::array({7, 3, 0, 0, 0, 0, 0, 0});
    // A beam from node 8 to itself, which has zero length.
    m.node(8, 3, 4).beam(8, 8);
    const FloorRun r = run(m.db);
    ASSERT_TRUE(r.error.empty());
    ASSERT_EQ(r.panels.size(), 1u) << "nodes within 1 mm are one vertex";
    EXPECT_EQ(r.panels[0].sides.size(), 4u);
    EXPECT_TRUE(hasNote(r.notes, "하나로 합쳤습니다"));
    EXPECT_TRUE(hasNote(r.notes, "길이가 0인"));

    // No beams, no areas at all: the storey's failure text, exactly.
    Model empty;
    empty.node(1, 0, 0).node(2, 1, 0);
    // This model has two nodes and nothing else, so the run ends with an error naming storey 3F at
    // EL. 3.000.
    const FloorRun e = SlabBridge::runFloor(empty.db, {"3F", 3}, options());
    EXPECT_EQ(e.error,
              "2 범위: 3F 층 높이(EL. 3.000)에서 보·벽으로 닫힌 판을 찾지 못했습니다. 층 레벨과 절점 높이가 같은지 "
              "확인하거나, 젠에서 판의 절점을 선택해 「+ 선택 추가」로 더하십시오.");
    EXPECT_TRUE(e.panels.empty());
}

// Beams thrown at random between random nodes: a plan no engineer would draw, crossing everywhere.
TEST(SlabPanels, RandomTangleFinishes) {
    // A fixed seed keeps the tangle the same on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(0, 20);
    std::uniform_int_distribution<int> pick(1, 60);
    Model m;
    // Coordinates are rounded to 0.5 m in 0 to 20, so nodes and beams often line up or coincide.
    for (int i = 1; i <= 60; ++i) m.node(i, std::round(at(rng) * 2) / 2, std::round(at(rng) * 2) / 2);
    // Pairs are drawn with replacement, so some beams run from a node to itself or repeat an
    // earlier beam.
    for (int k = 0; k < 200; ++k) m.beam(pick(rng), pick(rng));
    m.type("OFFICE", 5, 2.5).area("OFFICE", {1, 2, 3, 4, 5, 6});
    const FloorRun r = run(m.db);
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(hasNote(r.notes, "절점 없이 교차하는"));
    for (const Panel& p : r.panels) EXPECT_GT(p.area, 0);
}

TEST(SlabPanels, ZeroClearSpanIsANoteNotADesign) {
    Model m;
    // A 0.6 m strip modelled between two 600-wide beams: nothing clear between them.
    m.sect(2, 0.5, 0.6);
    // The bottom and top beams use section 2, 0.6 wide. Traced: 0.6 − 0.3 − 0.3 = 0 clear span.
    m.rect(1, 0, 0, 5, 0.6).beam(1, 2, 2).beam(2, 3).beam(3, 4, 2).beam(4, 1);
    m.type("OFFICE", 5, 2.5).area("OFFICE", {1, 2, 3, 4});
    const FloorRun r = run(m.db);
    ASSERT_EQ(r.panels.size(), 1u);
    EXPECT_TRUE(hasNote(r.panels[0].notes, "순경간이 0 이하 · 지지 폭 확인"));
    EXPECT_FALSE(r.panels[0].designed);
    EXPECT_FALSE(r.panels[0].two);
}

// The same building saved in other units reads the same.
TEST(SlabPanels, UnitsDoNotChangeStoreysPanelsOrLoads) {
    auto build = [](const std::string& dist, const std::string& force) {
        Model m(dist, force);
        m.sect(2, 0.7, 0.35, "G2 350x700");
        m.rect(1, 0, 0, 7.2, 6).node(5, 7.2 + 3.6, 0).node(6, 7.2 + 3.6, 6);
        m.beam(1, 2).beam(2, 3, 2).beam(3, 4).beam(4, 1).beam(2, 5).beam(5, 6).beam(6, 3);
        // Rect 11 and node 15 are base nodes at z 0. Rect 21 sits at z 6.015, 15 mm above RF.
        m.rect(11, 0, 0, 7.2, 6, 0).node(15, 10.8, 0, 0).rect(21, 0, 0, 7.2, 6, 6.015);
        m.type("OFFICE", 5.1, 2.5).type("CORRIDOR", 4.3, 4).area("OFFICE", {1, 2, 3, 4}).area("CORRIDOR", {2, 5, 6, 3});
        m.story("1F", 0).story("2F", 3).story("RF", 6);
        return m.db;
    };
    const Json a = build("M", "KN"), b = build("MM", "KN"), c = build("CM", "TONF");
    std::vector<std::string> notes;
    const auto sa = SlabBridge::storeys(a, &notes);
    ASSERT_EQ(sa.size(), 2u);
    // storeys returns levels from the top down and leaves out 1F at level 0.
    EXPECT_EQ(sa[0].name, "RF") << "a node 15 mm off the level still puts RF on offer";
    EXPECT_EQ(sa[1].name, "2F");
    for (const Json* db : {&b, &c}) {
        const auto s = SlabBridge::storeys(*db);
        ASSERT_EQ(s.size(), sa.size());
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i].name, sa[i].name);
            EXPECT_NEAR(s[i].z, sa[i].z, 1e-9);
        }
        // Each loop pass compares against a fresh metre-and-kN run.
        const FloorRun x = SlabBridge::runFloor(a, sa[1], options());
        const FloorRun y = SlabBridge::runFloor(*db, s[1], options());
        ASSERT_EQ(x.panels.size(), 2u);
        ASSERT_EQ(y.panels.size(), x.panels.size());
        for (size_t i = 0; i < x.panels.size(); ++i) {
            const Panel &p = x.panels[i], &q = y.panels[i];
            EXPECT_EQ(p.key, q.key);
            EXPECT_EQ(p.name, q.name);
            EXPECT_EQ(p.region, q.region);
            EXPECT_NEAR(p.DL, q.DL, 1e-9);
            EXPECT_NEAR(p.LL, q.LL, 1e-9);
            EXPECT_NEAR(p.span->l1, q.span->l1, 1e-9);
            EXPECT_NEAR(p.span->l2, q.span->l2, 1e-9);
            // Matching Mu shows that the loads and spans reached the design in the same kN and
            // metre terms.
            EXPECT_NEAR(p.two->A.pos.Mu, q.two->A.pos.Mu, 1e-9);
        }
    }
    // A node 25 mm off a level does not make the storey (0.02 m after conversion, not 0.02 mm).
    Json far = build("MM", "KN");
    // In millimetres the z 6.015 nodes read 6015, the only Z above 5000. They are moved to 6025.
    for (auto& [k, n] : far["NODE"].items())
        if (n["Z"].get<double>() > 5000) n["Z"] = 6025.0;
    const auto sf = SlabBridge::storeys(far);
    ASSERT_EQ(sf.size(), 1u);
    EXPECT_EQ(sf[0].name, "2F");
}

TEST(SlabPanels, SupportWidthsFromDimensionsBeforeNames) {
    // Dimensions are in model units, and the width is the second vSIZE entry times the factor: 350
    // × 0.001 = 0.35. The name's 999 is ignored.
    const Json sb{{"SECT_NAME", "B 999x999"}, {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {700, 350}}}}}}};
    EXPECT_DOUBLE_EQ(SlabBridge::sectWidth(sb, 0.001), 0.35);
    // With vSIZE empty the width comes from the name's first number read as millimetres: 400
    // becomes 0.4 at factor 1.
    const Json h{{"SECT_NAME", "H 400x200x8/13"}, {"SECT_BEFORE", {{"SHAPE", "H"}, {"SECT_I", {{"vSIZE", Json::array()}}}}}};
    EXPECT_DOUBLE_EQ(SlabBridge::sectWidth(h, 1), 0.4);
    const Json spaced{{"SECT_NAME", "G1 500 × 800"}};
    EXPECT_DOUBLE_EQ(SlabBridge::sectWidth(spaced, 1), 0.5);
    // A name with no numbers gives width 0.
    EXPECT_DOUBLE_EQ(SlabBridge::sectWidth(Json{{"SECT_NAME", "G1"}}, 1), 0);
}

// Names, keys and overrides stay with the panels.
TEST(SlabPanels, TiesAndNamesDoNotDependOnNodeNumbers) {
    // A square 5 m panel whose sides differ by micrometres (the upright ones longer), numbered two ways.
    auto square = [](std::array<long long, 4> ids) {
        Model m;
        // The uprights are 2 µm longer than the bottom and top, a near tie between the two
        // directions.
        m.node(ids[0], 0, 0).node(ids[1], 5, 0).node(ids[2], 5, 5.000002).node(ids[3], 0, 5.000002);
        m.sect(2, 0.6, 0.3);
        m.beam(ids[0], ids[1], 1).beam(ids[1], ids[2], 2).beam(ids[2], ids[3], 1).beam(ids[3], ids[0], 2);
        m.type("OFFICE", 5, 2.5).area("OFFICE", {ids[0], ids[1], ids[2], ids[3]});
        return run(m.db);
    };
    // The second numbering orders the corners differently, so any tie broken by node id would
    // differ between a and b.
    const FloorRun a = square({1, 2, 3, 4}), b = square({40, 7, 12, 3});
    ASSERT_EQ(a.panels.size(), 1u);
    ASSERT_EQ(b.panels.size(), 1u);
    // Bottom and top (400 wide) are the long pair in both: l1 loses 0.4, l2 loses 0.3.
    EXPECT_NEAR(a.panels[0].span->l1, 4.6, 1e-5);
    EXPECT_NEAR(b.panels[0].span->l1, 4.6, 1e-5);
    EXPECT_NEAR(b.panels[0].span->l2, 4.7, 1e-5);
}

TEST(SlabPanels, ReadingOrderOnRoundedCentroids) {
    Model m;
    // Two rows of two panels; the right panel of the top row sits 0.3 mm higher.
    m.node(1, 0, 0).node(2, 4, 0).node(3, 8, 0).node(4, 0, 4).node(5, 4, 4).node(6, 8, 4);
    // Raising corner 9 by 1.2 mm moves the top-right centroid up by about 0.3 mm.
    m.node(7, 0, 8).node(8, 4, 8).node(9, 8, 8.0012);
    for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {4, 5}, {5, 6}, {7, 8}, {8, 9}, {1, 4}, {4, 7}, {2, 5}, {5, 8}, {3, 6}, {6, 9}})
        m.beam(a, b);
    m.type("OFFICE", 5, 2.5).area("OFFICE", {1, 3, 9, 7});
    const FloorRun r = run(m.db);
    ASSERT_EQ(r.panels.size(), 4u);
    EXPECT_EQ(r.panels[0].name, "S1");
    // panelKey builds the key from node ids in ascending numeric order, as "2-3-4-101" below
    // shows.
    EXPECT_EQ(r.panels[0].key, SlabBridge::panelKey({4, 5, 7, 8}));
    EXPECT_EQ(named(r, "S2")->key, SlabBridge::panelKey({5, 6, 8, 9}));
    EXPECT_EQ(named(r, "S3")->key, SlabBridge::panelKey({1, 2, 4, 5}));
}

TEST(SlabPanels, OverridesFollowRenumberedPanelsByPosition) {
    Model m = single();
    const FloorRun first = run(m.db);
    ASSERT_EQ(first.panels.size(), 1u);
    const Panel& p = first.panels[0];
    EXPECT_EQ(p.key, "1-2-3-4");
    // posKey is the storey name and the centroid (6/2, 4/2) written to two decimals.
    EXPECT_EQ(p.posKey, "2F@3.00,2.00");
    FloorOptions o = options();
    PanelOverride ov;
    ov.t = 210;
    ov.LL = 4;
    ov.c = p.posKey;
    // The override is stored under the old key and carries the position c, which is how it is
    // found again.
    o.ov["1-2-3-4"] = ov;
    PanelOverride stray;
    stray.t = 300;
    stray.c = "2F@50.00,50.00";
    // A stray override whose key and position match no panel.
    o.ov["90-91-92-93"] = stray;

    // The model renumbered: node 1 is now 101.
    Json db = m.db;
    // Node 1 is renamed to 101 in the node table, in beams 1 and 4 and in the load area, leaving
    // the geometry unchanged.
    db["NODE"]["101"] = db["NODE"]["1"];
    db["NODE"].erase("1");
    db["ELEM"]["1"]["NODE"][0] = 101;
    db["ELEM"]["4"]["NODE"][1] = 101;
    db["FBLA"]["1"]["NODES"][0] = 101;
    const FloorRun r = run(db, 3, o);
    ASSERT_EQ(r.panels.size(), 1u);
    const Panel& q = r.panels[0];
    // Numeric sorting puts 101 last.
    EXPECT_EQ(q.key, "2-3-4-101");
    EXPECT_DOUBLE_EQ(q.t, 210);
    EXPECT_DOUBLE_EQ(q.LL, 4);
    // The override sets LL to 4, while modelLL still reports the area's 2.5.
    EXPECT_DOUBLE_EQ(q.modelLL, 2.5);
    EXPECT_DOUBLE_EQ(q.twoIn->t, 210);
    // The returned override map is re-keyed to the panel's new key.
    ASSERT_TRUE(r.ov.count("2-3-4-101"));
    EXPECT_FALSE(r.ov.count("1-2-3-4"));
    EXPECT_TRUE(r.ov.count("90-91-92-93")) << "an override with no panel is kept, not dropped";
    EXPECT_EQ(r.ov.at("2-3-4-101").name, "S1");
    // Round trip of what is saved.
    const PanelOverride back = PanelOverride::fromJson(r.ov.at("2-3-4-101").toJson());
    EXPECT_EQ(back.t, 210);
    EXPECT_EQ(back.c, "2F@3.00,2.00");
}

TEST(SlabPanels, NonSlabRegionsSkipsAndForcedSides) {
    Model m;
    m.rect(1, 0, 0, 5, 4).node(5, 10, 0).node(6, 10, 4);
    m.beam(1, 2).beam(2, 3).beam(3, 4).beam(4, 1).beam(2, 5).beam(5, 6).beam(6, 3);
    // The stair area is the second bay, 2-5-6-3.
    m.type("OFFICE", 5, 2.5).type("STAIR", 3, 4).area("OFFICE", {1, 2, 3, 4}).area("STAIR", {2, 5, 6, 3});
    FloorOptions o = options();
    o.nonSlab = {"STAIR"};
    const FloorRun r = run(m.db, 3, o);
    const Panel& stair = *named(r, "S2");
    EXPECT_TRUE(stair.excluded);
    EXPECT_FALSE(stair.designed);
    EXPECT_TRUE(hasNote(stair.notes, "설계 제외 영역"));
    const Panel& office = *named(r, "S1");
    for (const auto& s : office.sides) EXPECT_FALSE(s.cont);
    // The side towards the stair forced continuous.
    o.sideOv["2-3"] = true;
    // Sets skip to false explicitly so the panel is still designed.
    o.ov[office.key].skip = false;
    const FloorRun f = run(m.db, 3, o);
    const Panel& forced = *named(f, "S1");
    int cont = 0;
    for (const auto& s : forced.sides) cont += s.cont ? 1 : 0;
    EXPECT_EQ(cont, 1);
    // One forced continuous side changes the edge case number.
    EXPECT_NE(forced.two->caseNo, office.two->caseNo);
    // A case given on the panel replaces its edges.
    o.ov[office.key].caseNo = 9;
    const FloorRun c = run(m.db, 3, o);
    EXPECT_TRUE(named(c, "S1")->caseForced);
    EXPECT_EQ(named(c, "S1")->two->caseNo, 9);
    // skip = true stops the design of an otherwise valid panel.
    o.ov[office.key].skip = true;
    EXPECT_FALSE(named(run(m.db, 3, o), "S1")->designed);
}

TEST(SlabPanels, IrregularPanelIsSimplySupportedOnItsRectangle) {
    Model m;
    // An L-shaped panel: six corners.
    m.node(1, 0, 0).node(2, 6, 0).node(3, 6, 3).node(4, 3, 3).node(5, 3, 6).node(6, 0, 6);
    m.beam(1, 2).beam(2, 3).beam(3, 4).beam(4, 5).beam(5, 6).beam(6, 1);
    m.type("OFFICE", 5, 2.5).area("OFFICE", {1, 2, 3, 4, 5, 6});
    const FloorRun r = run(m.db);
    ASSERT_EQ(r.panels.size(), 1u);
    const Panel& p = r.panels[0];
    EXPECT_EQ(p.sides.size(), 6u);
    EXPECT_TRUE(p.irregular);
    // Traced: a 6 × 6 bounding rectangle, area 36 − 9 = 27, and 27 / 36 = 75 %.
    EXPECT_TRUE(hasNote(p.notes, "외접 6.00 × 6.00 · 단순지지 · 채움률 75 %")) << p.toJson().dump();
    EXPECT_FALSE(hasNote(p.notes, "변이 4개가 아님"));
    ASSERT_TRUE(p.two);
    EXPECT_EQ(p.two->caseNo, 1);
    // The design input takes its span from the bounding rectangle, 6.
    EXPECT_DOUBLE_EQ(p.twoIn->l1, 6);
}

TEST(SlabPanels, ExtraPanelsFoundAgainByPosition) {
    Model m = single();
    // A sloping roof panel the plan graph cannot find.
    m.node(51, 0, 0, 6).node(52, 6, 0, 6).node(53, 6, 4, 8).node(54, 0, 4, 8);
    m.beam(51, 52).beam(52, 53).beam(53, 54).beam(54, 51);
    m.type("ROOF", 3, 1).area("ROOF", {51, 52, 53, 54});
    ExtraPanel e;
    e.ids = {51, 52, 53, 54};
    e.xyz = {{0, 0, 6}, {6, 0, 6}, {6, 4, 8}, {0, 4, 8}};
    // canAdd returns an empty string when an add is allowed, and a message otherwise.
    EXPECT_EQ(SlabBridge::canAdd({51, 52}, {}), "절점을 3개 이상 선택한 뒤 누르십시오 (선택 2개)");
    // The same nodes in reverse order count as a panel already added.
    EXPECT_EQ(SlabBridge::canAdd({54, 53, 52, 51}, {e}), "이미 추가된 판");
    // A three-node subset of an existing extra is accepted.
    EXPECT_EQ(SlabBridge::canAdd({51, 52, 53}, {e}), "");

    FloorOptions o = options();
    o.extra = {e};
    const FloorRun r = run(m.db, 3, o);
    ASSERT_EQ(r.panels.size(), 2u);
    // Extra panels come after the plan panels and are named with an X prefix.
    const Panel& x = r.panels[1];
    EXPECT_EQ(x.name, "X1");
    EXPECT_TRUE(x.extra);
    EXPECT_EQ(x.region, "ROOF");
    ASSERT_TRUE(x.span);
    // Traced: the 4 m plan span rises 2 m, giving √(16 + 4) ≈ 4.472 in the panel's plane.
    EXPECT_NEAR(x.span->l1c, std::hypot(4, 2), 1e-9) << "spans in the panel's own plane";
    EXPECT_TRUE(x.designed);

    // Renumbered: found by coordinates; moved away: a note.
    Json db = m.db;
    // Node 51 is renamed to 61 at the same coordinates. refind matches it by position and flags it
    // moved.
    db["NODE"]["61"] = db["NODE"]["51"];
    db["NODE"].erase("51");
    const ExtraFound f = SlabBridge::refind(db, e);
    EXPECT_EQ(f.ids, (std::vector<NodeId>{61, 52, 53, 54}));
    EXPECT_TRUE(f.moved);
    // Moving node 61 to x 0.5 leaves no node at the stored corner.
    db["NODE"]["61"]["X"] = 0.5;
    const FloorRun lost = run(db, 3, o);
    EXPECT_TRUE(hasNote(lost.panels[1].notes, "추가 판의 절점을 모델에서 찾지 못함 (빼고 다시 추가)"));
    EXPECT_FALSE(lost.panels[1].designed);
}

TEST(SlabPanels, StoreysOfferedAndBadModels) {
    std::vector<std::string> notes;
    // An empty model offers no storeys and adds one note that mentions STOR.
    EXPECT_TRUE(SlabBridge::storeys(Model().db, &notes).empty());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("층 데이터(STOR)"), std::string::npos);

    Model m = single();
    m.story("3F", 6);  // no node there
    const auto s = SlabBridge::storeys(m.db);
    ASSERT_EQ(s.size(), 1u) << "the foundation level is left out";
    EXPECT_EQ(s[0].name, "2F");

    // A storey with areas and no beams, and an area without a load type.
    Model bare;
    // Two rectangles sharing the x 6 edge, with no beams at all.
    bare.rect(1, 0, 0, 6, 4).rect(5, 6, 0, 9, 4);
    // An area whose load type name is empty, counted in its own note.
    bare.area("", {1, 2, 3, 4});
    bare.type("OFFICE", 5, 2.5).area("OFFICE", {5, 6, 7, 8});
    const FloorRun r = run(bare.db);
    EXPECT_TRUE(hasNote(r.notes, "보·벽이 없습니다"));
    EXPECT_TRUE(hasNote(r.notes, "하중 타입이 없는 바닥하중 영역 1개"));
    EXPECT_EQ(r.panels.size(), 2u);

    // Overlapping areas: a note, the first area's loads.
    Model lap = single();
    // HEAVY covers the right half of the OFFICE area, from x 3 to x 6.
    lap.type("HEAVY", 9, 9).node(9, 3, 0).node(10, 3, 4).area("HEAVY", {9, 2, 3, 10});
    const FloorRun o = run(lap.db);
    EXPECT_TRUE(hasNote(o.notes, "바닥하중 영역이 겹치는"));
}

// The example building, read from its MGT file, from the same file in millimetres and from the
// simulator's fixture, designs the same.
namespace {

std::string fileText(const std::string& rel) {
    // Reads the whole file as bytes. A file that fails to open yields an empty string.
    std::ifstream in(testpaths::source(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(SlabBuilding, FileMillimetresAndSimulatorAgree) {
    const mgt::ModelFile m = mgt::readModel(fileText("examples/slab-building.mgt"));
    // The same building stored in millimetres.
    const mgt::ModelFile mm = mgt::readModel(fileText("src/modules/slab/panels/testdata/slab-building-mm.mgt"));
    ASSERT_TRUE(m.ok()) << m.stop;
    ASSERT_TRUE(mm.ok()) << mm.stop;
    EXPECT_TRUE(m.notes.empty()) << mgt::notesJson(m.notes).dump();
    // The simulator fixture keeps the database under its "db" key.
    const Json sim = Json::parse(fileText("tools/mapisim/fixtures/slab-building.json"))["db"];

    const auto storeys = SlabBridge::storeys(m.db);
    // Three storeys, top first: RF, then presumably 3F, then 2F.
    ASSERT_EQ(storeys.size(), 3u);
    EXPECT_EQ(storeys[0].name, "RF");
    EXPECT_EQ(storeys[2].name, "2F");
    for (const Json* db : {&mm.db, &sim}) {
        const auto s = SlabBridge::storeys(*db);
        ASSERT_EQ(s.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(s[i].name, storeys[i].name);
            EXPECT_NEAR(s[i].z, storeys[i].z, 1e-9);
        }
    }
    for (const StoreyLevel& st : storeys) {
        const FloorRun a = SlabBridge::runFloor(m.db, st, options());
        ASSERT_TRUE(a.error.empty()) << a.error;
        ASSERT_EQ(a.panels.size(), 10u) << st.name;
        for (const Json* db : {&mm.db, &sim}) {
            const FloorRun b = SlabBridge::runFloor(*db, st, options());
            ASSERT_EQ(b.panels.size(), a.panels.size());
            // Panels are compared index by index, so every source must give the same panel order.
            for (size_t i = 0; i < a.panels.size(); ++i) {
                const Panel &p = a.panels[i], &q = b.panels[i];
                EXPECT_EQ(p.key, q.key);
                EXPECT_EQ(p.name, q.name);
                EXPECT_EQ(p.region, q.region);
                EXPECT_EQ(p.notes, q.notes);
                EXPECT_NEAR(p.DL, q.DL, 1e-9);
                EXPECT_NEAR(p.LL, q.LL, 1e-9);
                EXPECT_EQ(p.designed, q.designed);
                // Spans are compared only when both panels have one.
                if (p.span && q.span) {
                    EXPECT_NEAR(p.span->l1, q.span->l1, 1e-9);
                }
                ASSERT_EQ(p.two.has_value(), q.two.has_value());
                if (p.two) {
                    EXPECT_NEAR(p.two->hRatio, q.two->hRatio, 1e-9);
                }
                ASSERT_EQ(p.one.has_value(), q.one.has_value());
                if (p.one) {
                    EXPECT_NEAR(p.one->pos.Mu, q.one->pos.Mu, 1e-9);
                }
            }
        }
    }

    // 2F: B1 splits the first office bay, the corridor spans one way, the stair opening needs input,
    // the wall carries the left side of the first bay.
    const FloorRun f2 = SlabBridge::runFloor(m.db, storeys[2], options());
    // bool counts add as 0 or 1.
    int designed = 0, oneWay = 0, needs = 0, corridor = 0;
    for (const Panel& p : f2.panels) {
        designed += p.designed;
        oneWay += p.one ? 1 : 0;
        needs += p.needsInput;
        corridor += p.region == "CORRIDOR";
    }
    EXPECT_EQ(designed, 9);
    EXPECT_EQ(needs, 1);
    EXPECT_EQ(corridor, 3);
    EXPECT_EQ(oneWay, 2);
    const Panel* wallPanel = nullptr;
    for (const Panel& p : f2.panels)
        if (std::abs(p.c.x - 1.8) < 1e-9 && std::abs(p.c.y - 3) < 1e-9) wallPanel = &p;
    ASSERT_NE(wallPanel, nullptr);
    EXPECT_TRUE(hasNote(wallPanel->notes, "벽 위 불연속 변"));
    for (const Panel& p : f2.panels)
        if (p.one && std::abs(p.c.x - 10.8) < 1e-9) {
            EXPECT_EQ(p.oneIn->strip.spans.size(), 3u) << "the offices either side run the same way";
            EXPECT_EQ(p.oneIn->strip.ends[0], EndKind::spandrel);
        }
    // The roof covers the stair: every panel designed.
    const FloorRun rf = SlabBridge::runFloor(m.db, storeys[0], options());
    // On the roof the stair opening is covered, so no panel lacks loads.
    for (const Panel& p : rf.panels) EXPECT_TRUE(p.designed) << p.name;
}
