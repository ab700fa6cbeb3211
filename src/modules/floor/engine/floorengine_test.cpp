#include "modules/floor/engine/floorengine.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kesto;
using namespace kesto::floor;

namespace {
// Nodes (id, x, y, z) and elements (id, type, nodes) in the /db shape.
struct Model {
    Json db = {{"NODE", Json::object()}, {"ELEM", Json::object()}, {"STOR", Json::object()}};
    void node(long long id, double x, double y, double z) { db["NODE"][std::to_string(id)] = {{"X", x}, {"Y", y}, {"Z", z}}; }
    void elem(long long id, const char* type, std::vector<long long> n) {
        while (n.size() < 8) n.push_back(0);
        db["ELEM"][std::to_string(id)] = {{"TYPE", type}, {"NODE", n}};
    }
    void storey(const char* name, double level) {
        db["STOR"][std::to_string(db["STOR"].size() + 1)] = {{"STORY_NAME", name}, {"STORY_LEVEL", level}};
    }
};

// Two bays 3 × 4 m side by side at level 3 m (in the given length unit), the front beam of the left bay
// split at a middle node, columns down to the ground, and a wall closing the right side.
Model twoBays(double unit = 1.0) {
    Model m;
    const double z = 3 / unit;
    auto L = [&](double v) { return v / unit; };
    m.node(1, 0, 0, z);
    m.node(2, L(3), 0, z);
    m.node(3, L(6), 0, z);
    m.node(4, L(6), L(4), z);
    m.node(5, L(3), L(4), z);
    m.node(6, 0, L(4), z);
    m.node(7, L(1.5), 0, z);  // splits the front beam of the left bay
    m.node(11, 0, 0, 0);
    m.node(13, L(6), 0, 0);
    m.node(14, L(6), L(4), 0);
    m.elem(1, "BEAM", {1, 7});
    m.elem(2, "BEAM", {7, 2});
    m.elem(3, "BEAM", {2, 3});
    m.elem(4, "WALL", {3, 4, 14, 13});
    m.elem(5, "BEAM", {4, 5});
    m.elem(6, "BEAM", {5, 6});
    m.elem(7, "BEAM", {6, 1});
    m.elem(8, "BEAM", {2, 5});
    m.elem(9, "BEAM", {11, 1});  // a column
    m.storey("1F", 0);
    m.storey("2F", L(3.1));
    return m;
}
}  // namespace

// Split beams and a wall close two bays whose polygons keep only their corners.
TEST(FloorEngine, BaysThroughThePanelFinder) {
    for (double unit : {1.0, 0.001}) {
        SCOPED_TRACE(unit);
        const Model m = twoBays(unit);
        const Bays b = baysAt(m.db, 3.0, {}, unit);
        ASSERT_EQ(b.bays.size(), 2u) << b.reason;
        for (const Bay& bay : b.bays) {
            EXPECT_EQ(bay.ids.size(), 4u);
            EXPECT_NEAR(bay.area, 12.0, 1e-9);
        }
        const Bay& left = b.bays[0].c.x < 3 ? b.bays[0] : b.bays[1];
        EXPECT_EQ(left.nodesFull.size(), 5u) << "the middle node is on the face";
        EXPECT_EQ(std::count(left.ids.begin(), left.ids.end(), 7), 0) << "but not a corner";
        EXPECT_NEAR(left.c.x, 1.5, 1e-9);
        EXPECT_NEAR(left.c.y, 2.0, 1e-9);
        EXPECT_EQ(left.key.substr(0, 6), "3.000#");
    }
    // Only the selected elements make segments: without the middle beam the two bays are one.
    const Model m = twoBays();
    const Bays one = baysAt(m.db, 3.0, {1, 2, 3, 4, 5, 6, 7}, 1.0);
    ASSERT_EQ(one.bays.size(), 1u);
    EXPECT_NEAR(one.bays[0].area, 24.0, 1e-9);
    EXPECT_EQ(one.bays[0].ids.size(), 4u) << "nodes 2 and 5 lie on straight edges";
}

// Storeys group by a running mean within 0.30 m; columns give references to two levels but no bays.
TEST(FloorEngine, StoreysAndNames) {
    Model m = twoBays();
    m.node(8, 0, 8, 3.2);  // 0.2 m off the floor: same storey
    m.elem(10, "BEAM", {6, 8});
    const auto s = floorsOf(m.db, {}, 1.0);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[0].z, 0.0, 1e-12);
    EXPECT_EQ(s[0].nodes, 3) << "the column's foot and the wall's two";
    EXPECT_EQ(s[0].name, "1F");
    EXPECT_GT(s[1].z, 3.0);
    EXPECT_EQ(s[1].name, "2F") << "within 0.30 m of 3.1";
    EXPECT_EQ(*firstStorey(s), 1u);
    // The column alone: no segment at the ground. With the wall, a segment but no closed bay.
    const Bays ground = baysAt(m.db, 0.0, {9}, 1.0);
    EXPECT_TRUE(ground.bays.empty());
    EXPECT_EQ(ground.reason, "이 층에 수평 부재가 없습니다");
    const Bays open = baysAt(m.db, 0.0, {}, 1.0);
    EXPECT_EQ(open.segs.size(), 1u);
    EXPECT_EQ(open.reason, "칸을 찾지 못했습니다");
    EXPECT_EQ(storyName(m.db["STOR"], 7.25, 1.0), "EL 7.250 m");
    // Selected elements only: the column alone names both of its levels.
    const auto col = floorsOf(m.db, {9}, 1.0);
    ASSERT_EQ(col.size(), 2u);
    EXPECT_FALSE(firstStorey(col).has_value()) << "one reference each: no storey to show first";
}

TEST(FloorEngine, Simplify) {
    std::vector<NodeId> ids{1, 2, 3, 4, 5, 6};
    std::vector<Pt> pts{{0, 0}, {1, 0}, {2, 0.00005}, {2, 2}, {1, 2}, {0, 2}};
    simplify(ids, pts);
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids, (std::vector<NodeId>{1, 3, 4, 6}));
    std::vector<NodeId> tri{1, 2, 3};
    std::vector<Pt> flat{{0, 0}, {1, 0}, {2, 0}};
    simplify(tri, flat);
    EXPECT_EQ(tri.size(), 3u) << "never fewer than three";
    EXPECT_NEAR(areaOf({{0, 0}, {4, 0}, {4, 3}, {0, 3}}), 12, 1e-12);
}

// Values reach the model in its own units and with the chosen sign; empty items and types drop out.
TEST(FloorEngine, WritePlan) {
    const Model m = twoBays();
    const Bays b = baysAt(m.db, 3.0, {}, 1.0);
    std::map<std::string, std::string> assign{{b.bays[0].key, "FL1"}, {b.bays[1].key, "ZERO"}};
    const std::vector<LoadType> types{{"FL1", 5, 0}, {"ZERO", 0, 0}, {"UNUSED", 3, 2}};
    gen::Units kNm{"M", "KN", 1, 1, true};
    gen::Units kNmm{"MM", "KN", 0.001, 1, true};
    gen::Units tonf{"M", "TONF", 1, 9.80665, true};
    struct Case {
        const char* what;
        gen::Units u;
        int sign;
        double want;
    };
    const Case cases[] = {{"kN·m", kNm, -1, -5}, {"kN·mm", kNmm, -1, -5e-6}, {"tonf·m", tonf, -1, sig6(-5 / 9.80665)}, {"up", kNm, 1, 5}};
    for (const auto& c : cases) {
        const Plan p = plan(b.bays, types, assign, {"DL", "LL"}, c.u, c.sign);
        ASSERT_EQ(p.types.size(), 1u) << c.what;
        ASSERT_EQ(p.types[0].items.size(), 1u) << c.what << ": LL 0 gives no item";
        EXPECT_EQ(p.types[0].items[0].LCNAME, "DL");
        EXPECT_DOUBLE_EQ(p.types[0].items[0].FLOOR_LOAD, c.want) << c.what;
        ASSERT_EQ(p.areas.size(), 1u);
        EXPECT_EQ(p.areas[0].NODES, b.bays[0].ids);
        EXPECT_EQ(p.skipped, (std::vector<std::string>{b.bays[1].key})) << "a type without values writes no area";
    }
    EXPECT_DOUBLE_EQ(sig6(-0.50985810), -0.509858);
    const Plan none = plan(b.bays, types, {}, {}, kNm);
    EXPECT_TRUE(none.areas.empty() && none.types.empty());
    EXPECT_EQ(none.skipped.size(), 2u);
}

TEST(FloorEngine, TypeNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"FL1", nullptr},
        {"F_1.a-b", nullptr},
        {"", "이름이 비어 있습니다"},
        {"FL 1", "이름에 공백을 쓸 수 없습니다"},
        {"FL\t1", "이름에 공백을 쓸 수 없습니다"},
        {"FL\xE3\x80\x80" "1", "이름에 공백을 쓸 수 없습니다"},
        {"사무실", "MGT 로 내보낼 때는 영문·숫자만 들어갑니다"},
        {"FL#1", "MGT 로 내보낼 때는 영문·숫자만 들어갑니다"},
    };
    for (const auto& [name, want] : cases) {
        const auto got = nameProblem(name);
        if (!want)
            EXPECT_FALSE(got.has_value()) << name;
        else
            EXPECT_EQ(got.value_or(""), want) << name;
    }
}

// Picking on the plan: a click finds the bay under it, a rubber band takes bays by their centroid.
TEST(FloorEngine, Picking) {
    const Model m = twoBays();
    const Bays b = baysAt(m.db, 3.0, {}, 1.0);
    const std::string left = b.bays[0].c.x < 3 ? b.bays[0].key : b.bays[1].key;
    const std::string right = left == b.bays[0].key ? b.bays[1].key : b.bays[0].key;
    EXPECT_EQ(bayAt(b.bays, {1, 1}).value_or(""), left);
    EXPECT_EQ(bayAt(b.bays, {5.9, 3.9}).value_or(""), right);
    EXPECT_FALSE(bayAt(b.bays, {7, 1}).has_value());
    EXPECT_EQ(baysInRect(b.bays, {-1, -1}, {2, 5}), (std::vector<std::string>{left})) << "the band covers the left centroid only";
    EXPECT_EQ(baysInRect(b.bays, {7, 5}, {-1, -1}).size(), 2u) << "corners in any order";
    EXPECT_TRUE(baysInRect(b.bays, {0, 0}, {1, 1}).empty()) << "touching a bay is not enough";
    EXPECT_EQ(bandText(b.bays, 1, {{left, "FL1"}}), "칸 2 · 고른 것 1 · 배정 1 · 배정 면적 12.0 ㎡");
}
