// Recognising the building among model nodes, filtering by the module's shape and the floor-load
// write plan, on small node sets built the way a frame model is laid out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "modules/wind/gen/windgenload.h"

using namespace kesto;
using namespace kesto::wind;

namespace {

struct Shape {
    std::string roof;  // flat, gable, mono, monoHighLeft, hip
    bool swap = false;
    double D = 12, B = 8, eave = 6, rise = 2;
};

double roofZ(const Shape& s, double x) {
    if (s.roof == "gable") return s.eave + s.rise * (x <= s.D / 2 ? x : s.D - x) / (s.D / 2);
    if (s.roof == "mono") return s.eave + s.rise * x / s.D;
    if (s.roof == "monoHighLeft") return s.eave + s.rise * (s.D - x) / s.D;
    return s.eave;
}

// A frame: columns at quarter points along the span and at the ends and middle across it, a base
// node and a roof node on each, in model units (scale = model units per metre), ids from `first`.
struct Model {
    NodeTable node;
    std::vector<long long> sel;
    long long next = 1;
    void add(double x, double y, double z, bool select = true) {
        node[next] = NodeXYZ{x, y, z};
        if (select) sel.push_back(next);
        ++next;
    }
};

Model frame(const Shape& s, double scale = 1, double z0 = 0) {
    Model m;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 2; ++j) {
            const double x = s.D * i / 4, y = s.B * j / 2;
            const double px = s.swap ? y : x, py = s.swap ? x : y;
            double zr = roofZ(s, x);
            // A hip roof: the end walls do not reach the top either.
            if (s.roof == "hip") zr = s.eave + (j == 1 && i > 0 && i < 4 ? s.rise : 0);
            m.add(px * scale, py * scale, z0 * scale);
            m.add(px * scale, py * scale, (z0 + zr) * scale);
        }
    return m;
}

std::vector<long long> sorted(std::vector<long long> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

// Collinear and interior points must not become polygon corners, and the order must be
// counter-clockwise (the roof's local z points up only then).
TEST(WindGenLoad, Hull2dDropsCollinearAndRunsCounterClockwise) {
    std::vector<HullPoint> pts{{0, 0, 1}, {2, 0, 2}, {4, 0, 3}, {4, 3, 4}, {0, 3, 5}, {2, 1, 6}, {0, 1.5, 7}, {4, 3, 8}};
    const auto h = WindGenLoad::hull2d(pts);
    std::vector<long long> ids;
    for (const auto& p : h) ids.push_back(p.id);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 3);
    EXPECT_TRUE(ids[2] == 4 || ids[2] == 8);
    EXPECT_EQ(ids[3], 5);
    double area2 = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        const auto& a = h[i];
        const auto& b = h[(i + 1) % h.size()];
        area2 += a.u * b.v - b.u * a.v;
    }
    EXPECT_NEAR(area2, 24, 1e-12);  // positive: counter-clockwise

    // Fewer than three points come back as they were.
    std::vector<HullPoint> two{{5, 5, 9}, {1, 1, 10}};
    const auto h2 = WindGenLoad::hull2d(two);
    ASSERT_EQ(h2.size(), 2u);
    EXPECT_EQ(h2[0].id, 9);
}

// Each roof form in both axis orders, in metres and in millimetres above a raised base.
TEST(WindGenLoad, GeometryRecognisesRegularBuildings) {
    struct Case {
        Shape s;
        double scale, z0;
        std::string roofType;
        double rise, theta;
    };
    const double thetaGable = std::atan(2.0 / 6) * 180 / M_PI, thetaMono = std::atan(2.0 / 12) * 180 / M_PI;
    const std::vector<Case> cases{
        {{"flat", false}, 1, 0, "flat", 0, 0},
        {{"flat", true}, 1000, 3.5, "flat", 0, 0},
        {{"gable", false}, 1, 0, "gable", 2, thetaGable},
        {{"gable", true}, 1000, -1.2, "gable", 2, thetaGable},
        {{"mono", false}, 1, 0, "mono", 2, thetaMono},
        {{"mono", true}, 1000, 0, "mono", 2, thetaMono},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s.roof + (c.s.swap ? " swapped" : "") + " scale " + std::to_string(c.scale));
        const Model m = frame(c.s, c.scale, c.z0);
        const GenGeometry g = WindGenLoad::geometry(m.node, m.sel, 1 / c.scale);
        ASSERT_TRUE(g.ok) << g.reason;
        EXPECT_EQ(g.roofType, c.roofType);
        // A flat roof has no span to tell the axis by: D is always the X extent.
        const bool swap = c.roofType != "flat" && c.s.swap;
        EXPECT_EQ(g.axisSwap, swap);
        EXPECT_NEAR(g.D, c.s.swap && !swap ? 8 : 12, 1e-9);
        EXPECT_NEAR(g.B, c.s.swap && !swap ? 12 : 8, 1e-9);
        EXPECT_NEAR(g.zEave, 6, 1e-9);  // from the lowest node, not from the model origin
        EXPECT_NEAR(g.rise, c.rise, 1e-9);
        EXPECT_NEAR(g.theta, c.theta, 1e-9);
        EXPECT_EQ(g.nodes, 30);
        std::vector<std::string> keys;
        for (const auto& [k, v] : g.faces) {
            keys.push_back(k);
            EXPECT_GE(v.size(), 3u) << k;
        }
        if (c.roofType == "gable")
            EXPECT_EQ(keys, (std::vector<std::string>{"LEFT", "RIGHT", "FRONT", "REAR", "ROOF_1", "ROOF_2"}));
        else
            EXPECT_EQ(keys, (std::vector<std::string>{"LEFT", "RIGHT", "FRONT", "REAR", "ROOF"}));
    }
}

// The polygons themselves: a gable end wall is a pentagon through the ridge node, each roof half
// a rectangle that shares the ridge line, and collinear intermediate nodes are left out.
TEST(WindGenLoad, GeometryFacesAreTheFaceOutlines) {
    const Model m = frame({"gable", false});
    const GenGeometry g = WindGenLoad::geometry(m.node, m.sel, 1);
    ASSERT_TRUE(g.ok) << g.reason;
    auto at = [&](double x, double y, double z) {
        for (const auto& [id, p] : m.node)
            if (std::abs(p.x - x) < 1e-9 && std::abs(p.y - y) < 1e-9 && std::abs(p.z - z) < 1e-9) return id;
        return -1LL;
    };
    EXPECT_EQ(sorted(*g.face("FRONT")), sorted({at(0, 0, 0), at(12, 0, 0), at(12, 0, 6), at(6, 0, 8), at(0, 0, 6)}));
    EXPECT_EQ(sorted(*g.face("LEFT")), sorted({at(0, 0, 0), at(0, 8, 0), at(0, 8, 6), at(0, 0, 6)}));
    EXPECT_EQ(sorted(*g.face("ROOF_1")), sorted({at(0, 0, 6), at(0, 8, 6), at(6, 8, 8), at(6, 0, 8)}));
    EXPECT_EQ(sorted(*g.face("ROOF_2")), sorted({at(6, 0, 8), at(6, 8, 8), at(12, 8, 6), at(12, 0, 6)}));
    EXPECT_EQ(g.counts.at("LEFT"), 6);  // three columns, base and top
    EXPECT_EQ(g.counts.at("ROOF_1"), 9);
}

// Every refusal names what is wrong, in the words the engineer sees.
TEST(WindGenLoad, GeometryRefusals) {
    Model few = frame({"flat"});
    few.sel.resize(7);

    Model onePlane;
    for (int i = 0; i < 10; ++i) onePlane.add(i, 0, i % 3);

    Model offCentre = frame({"gable"});
    for (auto& [id, p] : offCentre.node)
        if (std::abs(p.x - 6) < 1e-9 && p.z > 7) p.x = 4;  // ridge moved towards the front

    // The two far corners of the left wall stand 0.5 m inside, so the wall keeps one edge only.
    Model thinWall;
    for (auto [x, y, z] : std::vector<std::array<double, 3>>{
             {0, 0, 0}, {0, 0, 5}, {0.5, 8, 0}, {0.5, 8, 5}, {10, 0, 0}, {10, 0, 5}, {10, 8, 0}, {10, 8, 5}, {10, 4, 5}})
        thinWall.add(x, y, z);

    struct Case {
        const char* name;
        Model m;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"few nodes", few, "선택 절점이 7개. 건물 전체(벽·지붕 절점)를 드래그 선택하십시오"},
        {"one plane", onePlane, "선택이 한 면에만 있습니다. 건물 전체를 선택하십시오"},
        {"mono high at -X", frame({"monoHighLeft"}),
         "편지붕의 낮은 처마가 +X 쪽입니다. 낮은 처마가 원점 쪽(−X)이 되게 모델 축을 두십시오"},
        {"mono high at -Y", frame({"monoHighLeft", true}),
         "편지붕의 낮은 처마가 +Y 쪽입니다. 낮은 처마가 원점 쪽(−Y)이 되게 모델 축을 두십시오"},
        {"hip", frame({"hip"}),
         "지붕 형식을 판별하지 못했습니다 (처마 높이 x면 6.00/6.00 · y면 6.00/6.00 · 최고 8.00 m). "
         "박공·편지붕·평지붕 정형 건물만 읽습니다"},
        {"ridge off centre", offCentre, "용마루가 경간 중앙에 있지 않습니다 (4.00 / 6.00 m). 대칭 박공만 읽습니다"},
        {"thin wall", thinWall, "면 절점이 모자랍니다: LEFT. 그 면의 모서리 절점이 선택에 들어 있는지 확인하십시오"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GenGeometry g = WindGenLoad::geometry(c.m.node, c.m.sel, 1);
        EXPECT_FALSE(g.ok);
        EXPECT_EQ(g.reason, c.reason);
    }

    // Ids that are not in the table do not count as selected nodes.
    Model ghost = frame({"flat"});
    ghost.sel = {1, 2, 3, 4, 5, 6, 7, 900, 901};
    EXPECT_EQ(WindGenLoad::geometry(ghost.node, ghost.sel, 1).reason,
              "선택 절점이 7개. 건물 전체(벽·지붕 절점)를 드래그 선택하십시오");
}

// A whole-model selection: a low canopy beside the building and a roof house above it are dropped,
// the building itself is kept whole and then recognised, offset from the model origin.
TEST(WindGenLoad, FitDropsWhatLiesOutsideTheShape) {
    const Shape s{"gable"};
    Model m = frame(s);
    for (auto& [id, p] : m.node) p.x += 20, p.y += 5;  // the building does not start at the origin
    const size_t building = m.sel.size();
    for (double y : {5.0, 9.0, 13.0}) {  // a free-standing canopy 1 m beyond +X, 3 m deep, 3 m high
        m.add(36, y, 0);
        m.add(36, y, 3);
        m.add(33, y, 3);
    }
    m.add(26, 9, 8.5);  // a mast above the ridge
    const GenShape tmpl{"gable", false, 8, 12, 6, 2};
    const FitResult f = WindGenLoad::fit(m.node, m.sel, 1, tmpl);
    ASSERT_TRUE(f.ok) << f.reason;
    EXPECT_EQ(f.kept, static_cast<int>(building));
    EXPECT_EQ(f.dropped, 10);
    EXPECT_NEAR(f.originS, 20, 1e-9);
    EXPECT_NEAR(f.originT, 5, 1e-9);
    EXPECT_EQ(f.sel, std::vector<long long>(m.sel.begin(), m.sel.begin() + building));
    const GenGeometry g = WindGenLoad::geometry(m.node, f.sel, 1);
    ASSERT_TRUE(g.ok) << g.reason;
    EXPECT_EQ(g.roofType, "gable");
    EXPECT_NEAR(g.D, 12, 1e-9);

    // The same building as a flat and a mono template; the flat origin is the roof's start.
    const FitResult flat = WindGenLoad::fit(frame({"flat"}).node, frame({"flat"}).sel, 1, {"flat", false, 8, 12, 6, 0});
    EXPECT_TRUE(flat.ok) << flat.reason;
    EXPECT_EQ(flat.dropped, 0);
    const Model mono = frame({"mono", true}, 1000);
    const FitResult mf = WindGenLoad::fit(mono.node, mono.sel, 0.001, {"mono", true, 8, 12, 6, 2});
    EXPECT_TRUE(mf.ok) << mf.reason;
    EXPECT_EQ(mf.kept, 30);
    EXPECT_NEAR(mf.originS, 0, 1e-9);
}

TEST(WindGenLoad, FitRefusals) {
    const Model g = frame({"gable"});
    const Model fl = frame({"flat"});
    Model twoBlocks = frame({"gable"});  // a second gable hall beside the first, ridge 12 m further
    for (const auto& [id, p] : frame({"gable"}).node) twoBlocks.add(p.x + 12, p.y, p.z);
    struct Case {
        const char* name;
        const Model& m;
        std::vector<long long> sel;
        GenShape tmpl;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"nothing selected", g, {999}, {"gable", false, 8, 12, 6, 2}, "선택 절점이 없습니다. 건물을 드래그 선택하십시오"},
        {"blank B", g, g.sel, {"gable", false, 0, 12, 6, 2}, "형상 입력(B·D·처마높이)이 비어 있습니다"},
        {"blank eave", g, g.sel, {"gable", false, 8, 12, NAN, 2}, "형상 입력(B·D·처마높이)이 비어 있습니다"},
        {"wrong height", g, g.sel, {"gable", false, 8, 12, 7, 2},
         "최고 높이 9.00 m 에 절점이 없습니다. 형상 입력(처마높이·h)이 젠 모델과 다릅니다"},
        {"B along the other axis", g, g.sel, {"gable", true, 12, 8, 6, 2},
         "최고 높이 절점의 폭 0.00 m 가 B 12.00 m 와 다릅니다. 한 동만 선택했는지, B 축이 맞는지 확인하십시오"},
        {"flat too long", fl, fl.sel, {"flat", false, 8, 10, 6, 0},
         "지붕 절점의 길이 12.00 m 가 D 10.00 m 와 다릅니다. 한 동만 선택했는지 확인하십시오"},
        {"two ridges", twoBlocks, twoBlocks.sel, {"gable", false, 8, 12, 6, 2},
         "용마루 절점이 한 줄에 있지 않습니다 (6.00~18.00 m). 한 동만 선택했는지, B 축이 맞는지 확인하십시오"},
        {"mono treated as flat-topped", fl, fl.sel, {"mono", false, 8, 12, 4, 2},
         "높은 처마 절점이 한 줄에 있지 않습니다 (0.00~12.00 m). 한 동만 선택했는지, B 축이 맞는지 확인하십시오"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FitResult f = WindGenLoad::fit(c.m.node, c.sel, 1, c.tmpl);
        EXPECT_FALSE(f.ok);
        EXPECT_EQ(f.reason, c.reason);
    }
}

// The plan: scaling to model units with significant digits, directions and angles, both gable
// halves for one roof type, RW_DN as a type only, zero faces skipped.
TEST(WindGenLoad, PlanTypesAndAreas) {
    const Model m = frame({"gable"});
    const GenGeometry g = WindGenLoad::geometry(m.node, m.sel, 1);
    ASSERT_TRUE(g.ok);
    const PlanValues vals{
        {"FRONT", {{"WX+", -0.543}, {"WX-", -0.543}, {"WY+", 0.861}, {"WY-", 0}}},
        {"LEFT", {{"WX+", 0.861}, {"WX-", -0.412}, {"WY+", -0.5}, {"WY-", -0.5}}},
        {"REAR", {{"WX+", 0}, {"WX-", 0}, {"WY+", 0}, {"WY-", 0}}},
        {"ROOF", {{"WX+", -1.234567891}, {"WX-", -0.9}, {"WY+", -1.1}, {"WY-", -1.1}}},
        {"ROOF_DN", {{"WX+", -0.3}, {"WX-", 0}, {"WY+", 0}, {"WY-", 0}}},
    };
    const std::map<std::string, std::string> names{
        {"FRONT", "PFRONT"}, {"LEFT", "PLEFT"}, {"REAR", "PREAR"}, {"ROOF", "PRW"}, {"ROOF_DN", "PRW_DN"}};
    const std::vector<std::string> cases{"WX+", "WX-", "WY+", "WY-"};

    gen::Units kNmm;
    kNmm.known = true, kNmm.kNPerForce = 1, kNmm.mPerLen = 0.001;
    const WritePlan p = WindGenLoad::plan(vals, names, cases, g, kNmm, PlanOptions{true});
    EXPECT_DOUBLE_EQ(p.factor, 1e-6);
    ASSERT_EQ(p.types.size(), 4u);
    EXPECT_EQ(p.types[0].name, "PFRONT");
    ASSERT_EQ(p.types[0].items.size(), 3u);  // WY- is zero
    EXPECT_EQ(Json(p.types[0].items[0].FLOOR_LOAD).dump(), "-5.43e-07");
    EXPECT_EQ(p.types[2].name, "PRW");
    EXPECT_EQ(Json(p.types[2].items[0].FLOOR_LOAD).dump(), "-1.23457e-06");  // 6 significant digits
    EXPECT_EQ(p.types[3].name, "PRW_DN");
    EXPECT_EQ(p.skipped, std::vector<std::string>{"REAR"});

    ASSERT_EQ(p.areas.size(), 4u);
    struct Want {
        std::string type, face, dir;
        int angle;
    };
    const std::vector<Want> want{{"PFRONT", "FRONT", "GY", 90},
                                 {"PLEFT", "LEFT", "GX", 90},
                                 {"PRW", "ROOF_1", "LZ", 0},
                                 {"PRW", "ROOF_2", "LZ", 0}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(p.areas[i].type, want[i].type);
        EXPECT_EQ(p.areas[i].face, want[i].face);
        EXPECT_EQ(p.areas[i].DIR, want[i].dir);
        EXPECT_EQ(p.areas[i].LOAD_ANGLE, want[i].angle);
        EXPECT_EQ(p.areas[i].NODES, *g.face(want[i].face));
    }

    // kN·m, flat roof direction, a given direction, and halves named directly.
    gen::Units kNm;
    kNm.known = true, kNm.kNPerForce = 1, kNm.mPerLen = 1;
    const WritePlan q = WindGenLoad::plan({{"ROOF_1", {{"WX+", 0.5}}}, {"ROOF", {{"WX+", 0.25}}}}, {}, {"WX+"}, g, kNm);
    ASSERT_EQ(q.areas.size(), 3u);
    EXPECT_EQ(q.areas[0].face, "ROOF_1");
    EXPECT_EQ(q.areas[0].type, "ROOF_1");  // without a name the key is the type
    EXPECT_EQ(q.areas[0].DIR, "GZ");
    EXPECT_DOUBLE_EQ(q.types[0].items[0].FLOOR_LOAD, 0.5);
    const WritePlan r = WindGenLoad::plan({{"ROOF", {{"WX+", 0.25}}}}, {}, {"WX+"}, g, kNm, PlanOptions{true, "GZ", 0.5});
    EXPECT_EQ(r.areas[0].DIR, "GZ");
    EXPECT_DOUBLE_EQ(r.types[0].items[0].FLOOR_LOAD, 0.125);

    // Unknown units keep the values as they are; a mono geometry has no halves to put ROOF_1 on.
    const Model mono = frame({"mono"});
    const GenGeometry gm = WindGenLoad::geometry(mono.node, mono.sel, 1);
    const WritePlan u = WindGenLoad::plan({{"ROOF_1", {{"WX+", 0.5}}}}, {}, {"WX+"}, gm, gen::Units{});
    EXPECT_DOUBLE_EQ(u.factor, 1);
    EXPECT_TRUE(u.areas.empty());
    EXPECT_EQ(u.skipped, std::vector<std::string>{"ROOF_1"});
}

TEST(WindGenLoad, RoundSig) {
    struct Case {
        double v;
        int d;
        double want;
    };
    for (const auto& c : std::vector<Case>{{1.2345678e-6, 6, 1.23457e-6},
                                          {-987654.321, 6, -987654},
                                          {0.00099999949, 6, 0.000999999},
                                          {0, 6, 0},
                                          {NAN, 6, 0},
                                          {INFINITY, 6, 0}})
        EXPECT_EQ(roundSig(c.v, c.d), c.want) << c.v;
}

// NODE entries as the model gives them; malformed entries never become nodes.
TEST(WindGenLoad, NodeTableFromEntries) {
    const Json e = Json::parse(R"({"1":{"X":0,"Y":1.5,"Z":3},"2":{"X":"a","Y":0,"Z":0},"x":{"X":0,"Y":0,"Z":0},
                                   "4":{"X":1,"Y":2},"5":[1,2,3],"6":{"X":1e3,"Y":-2,"Z":0.5}})");
    const NodeTable t = nodeTable(e);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.at(1).y, 1.5);
    EXPECT_EQ(t.at(6).x, 1000);
    EXPECT_TRUE(nodeTable(Json::array()).empty());
}
