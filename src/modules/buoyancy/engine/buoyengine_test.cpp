#include "modules/buoyancy/engine/buoyengine.h"

#include <gtest/gtest.h>

#include "modules/buoyancy/prep/buoycalc.h"

namespace kesto::buoy {
namespace {

std::vector<Node> grid(int nx, int ny, double step, double w) {
    std::vector<Node> v;
    long long id = 1;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) v.push_back({id++, i * step, j * step, -5, w, {}});
    return v;
}

BuoyInput square(double w) {
    // Four corners of a 10 m square, no outline offset: A = 100 m².
    BuoyInput in;
    in.pts = {{1, 0, 0, -5, w, {}}, {2, 10, 0, -5, w, {}}, {3, 10, 10, -5, w, {}}, {4, 0, 10, -5, w, {}}};
    in.reactionsRead = true;
    in.ovAuto = false;
    in.ov = 0;
    in.lvWater = 0;
    return in;
}

bool hasNote(const BuoyResult& r, const std::string& start) {
    for (const auto& n : r.notes)
        if (n.message.rfind(start, 0) == 0) return true;
    return false;
}

TEST(BuoyGeometry, HullOffsetAndCells) {
    // Collinear points: the hull keeps the two ends, the outline is a rectangle around them.
    const Poly line = hull({{0, 0}, {5, 0}, {10, 0}, {5, 0}});
    ASSERT_EQ(line.size(), 2u);
    const Poly rect = offsetConvex(line, 1);
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_NEAR(polyArea(rect), 12 * 2, 1e-9);
    EXPECT_NEAR(polyArea(offsetConvex({{3, 4}}, 0.5)), 1, 1e-12);
    // A square with an inner point: the point is dropped, the mitred offset squares the corners.
    const Poly sq = hull({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}, {2, 0}});
    ASSERT_EQ(sq.size(), 4u);
    EXPECT_NEAR(polyArea(sq), 16, 1e-12);
    EXPECT_NEAR(polyArea(offsetConvex(sq, 1)), 36, 1e-9);
    EXPECT_TRUE(inPoly(sq, {1, 1}));
    EXPECT_FALSE(inPoly(sq, {5, 1}));

    // Voronoi cells of a regular grid add up to the outline; inner cells are one bay.
    const std::vector<Node> g = grid(5, 4, 2.0, 0);
    EXPECT_NEAR(spacing(g), 2, 1e-12);
    EXPECT_NEAR(autoOffset(g), 1, 1e-12);
    EXPECT_NEAR(autoOffset({}), 0.5, 1e-12);
    std::vector<P2> pts;
    for (const auto& n : g) pts.push_back({n.x, n.y});
    const Poly out = offsetConvex(hull(pts), 1);
    const std::vector<Poly> cells = voronoi(g, out);
    double sum = 0;
    for (const auto& c : cells) sum += polyArea(c);
    EXPECT_NEAR(sum, polyArea(out), 1e-9);
    for (const auto& c : cells) EXPECT_NEAR(polyArea(c), 4, 1e-9);  // the half-bay offset gives edge nodes a full bay
    // The grid approximation agrees with the exact cells.
    const std::vector<double> t = tributary(g, out);
    double tsum = 0;
    for (double a : t) {
        tsum += a;
        EXPECT_NEAR(a, 4, 0.25);
    }
    EXPECT_NEAR(tsum, polyArea(out), 1e-9);
}

TEST(BuoyGeometry, MergeCoincidentNodes) {
    const std::vector<Node> m = mergeNodes({{1, 0, 0, 0, 10, {}}, {2, 5, 0, 0, 20, {}}, {3, 0.0005, 0, 0, 30, {}}, {4, 5, 0.002, 0, 1, {}}});
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].id, 1);
    EXPECT_DOUBLE_EQ(m[0].w, 40);
    EXPECT_EQ(m[0].merged, (std::vector<long long>{3}));
    EXPECT_EQ(m[2].id, 4);
}

TEST(BuoyDesign, ShortfallAsMatAndAnchors) {
    // U = 9.81·5·100 = 4905 kN; 1.2·U − ΣW = 600 kN.
    BuoyInput in = square((1.2 * 4905 - 600) / 4);
    in.anchorCap = 250;
    const BuoyResult r = design(in);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_NEAR(r.r["A"].get<double>(), 100, 1e-9);
    EXPECT_NEAR(r.r["U"].get<double>(), 4905, 1e-9);
    EXPECT_NEAR(r.r["shortfall"].get<double>(), 600, 1e-9);
    EXPECT_EQ(r.r["anchors"], 3);
    EXPECT_NEAR(r.r["extraT"].get<double>(), 600 / (24.0 * 100), 1e-12);
    EXPECT_FALSE(r.ok);
    EXPECT_NEAR(r.r["checks"][0]["ratio"].get<double>(), 1.2 * 4905 / (1.2 * 4905 - 600), 1e-12);
    // Each node: 25 m², U_i = 1226.25, margin W_i − 1.2·U_i = −150.
    EXPECT_NEAR(r.rows[0].A, 25, 1e-9);
    EXPECT_NEAR(r.rows[0].margin, -150, 1e-9);
    EXPECT_TRUE(hasNote(r, "절점 4개가 목표 안전율에서 여유를 잃습니다"));
    in.anchorCap = 0;
    EXPECT_TRUE(design(in).r["anchors"].is_null());
    // A mat of 0.25 m makes up the shortfall exactly.
    in.matT = 0.25;
    const BuoyResult mat = design(in);
    EXPECT_NEAR(mat.r["shortfall"].get<double>(), 0, 1e-9);
    EXPECT_TRUE(mat.ok);
}

// No uplift passes with ratio 0; a weight that is zero or negative against uplift fails with 99
// instead of a negative, infinite or 0/0 ratio, and governs.
TEST(BuoyDesign, RatiosWithoutUpliftOrWeight) {
    BuoyInput dry = square(-10);
    dry.lvWater = 8;  // below the base at 5 m
    const BuoyResult d = design(dry);
    ASSERT_EQ(d.status, Status::ok);
    EXPECT_EQ(d.r["hw"], 0);
    EXPECT_EQ(d.r["U"], 0);
    EXPECT_TRUE(d.r["FS"].is_null());  // infinite
    EXPECT_TRUE(d.ok);
    for (const auto& c : d.r["checks"]) {
        EXPECT_EQ(c["ratio"], 0) << c["id"];
        EXPECT_TRUE(c["ok"].get<bool>()) << c["id"];
    }
    EXPECT_TRUE(hasNote(d, "설계 지하수위가 기초 저면보다 낮아 부력이 생기지 않습니다"));
    EXPECT_TRUE(hasNote(d, "반력이 음(−)인 절점이 있습니다"));

    const BuoyResult none = design(square(0));
    EXPECT_EQ(none.r["checks"][0]["ratio"], 99);
    EXPECT_FALSE(none.r["checks"][0]["ok"].get<bool>());
    EXPECT_EQ(none.r["checks"][1]["ratio"], 99);
    BuoyInput mixed = square(2000);
    mixed.pts[2].w = -50;  // one node pulled out
    const BuoyResult m = design(mixed);
    EXPECT_EQ(m.r["gov"]["id"], "LOC");
    EXPECT_EQ(m.r["gov"]["ratio"], 99);
    EXPECT_EQ(m.r["gov"]["node"], 3);
    EXPECT_TRUE(m.r["checks"][0]["ok"].get<bool>());  // the total still holds
    EXPECT_TRUE(m.ok);
}

TEST(BuoyDesign, OutlineCasesAndRefusals) {
    BuoyInput line = square(100);
    line.pts = {{1, 0, 0, -5, 100, {}}, {2, 5, 0, -5, 100, {}}, {3, 10, 0, -5, 100, {}}};
    line.ovAuto = true;  // half of the 5 m spacing
    const BuoyResult l = design(line);
    ASSERT_EQ(l.status, Status::ok);
    EXPECT_NEAR(l.r["A"].get<double>(), 15 * 5, 1e-9);
    EXPECT_TRUE(hasNote(l, "기초 외곽을 절점 간격의 절반(2.50 m)만큼 자동으로 내밀었습니다"));
    line.ovAuto = false;
    line.ov = 0;
    EXPECT_EQ(design(line).warnings.at(0).message, "절점이 면적을 만들지 못합니다. 한 점이거나 한 줄로 서 있습니다");

    // Two nodes at one place: one cell, reactions added.
    BuoyInput twin = square(100);
    twin.pts.push_back({9, 0, 0, -5, 50, {}});
    const BuoyResult t = design(twin);
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_NEAR(t.rows[0].Wr, 150, 1e-12);
    EXPECT_NEAR(t.rows[0].A, 25, 1e-9);

    BuoyInput empty;
    const BuoyResult e = design(empty);
    ASSERT_EQ(e.warnings.size(), 2u);
    EXPECT_EQ(e.warnings[0].message, "젠에서 기초 저면 절점을 읽으십시오");
    EXPECT_EQ(e.warnings[1].message, "설계 지하수위가 비어 있습니다. 개요판 지반 칸에 G.L 기준 깊이를 넣으십시오");
    BuoyInput unread = square(100);
    unread.reactionsRead = false;
    unread.DfAuto = false;
    unread.Df = 0;
    std::vector<std::string> msgs;
    for (const auto& w : design(unread).warnings) msgs.push_back(w.message);
    EXPECT_EQ(msgs, (std::vector<std::string>{"기초 저면 심도가 0 이하입니다. G.L 아래 깊이를 m 로 넣으십시오",
                                              "자중 반력을 읽지 못했습니다. 젠에서 해석을 실행한 뒤 「반력 읽기」를 누르십시오"}));
}

TEST(BuoyReaction, RequestAndReply) {
    const Json req = reactionRequest({1, 2}, {"DL", "SW"});
    const Json& a = req["Argument"];
    EXPECT_EQ(a["TABLE_NAME"], "Reaction");
    EXPECT_EQ(a["TABLE_TYPE"], "REACTIONG");
    EXPECT_EQ(a["UNIT"], (Json{{"FORCE", "kN"}, {"DIST", "m"}}));
    EXPECT_EQ(a["STYLES"]["PLACE"], 6);
    EXPECT_EQ(a["NODE_ELEMS"]["KEYS"], (Json{1, 2}));
    EXPECT_EQ(a["LOAD_CASE_NAMES"], (Json{"DL(ST)", "SW(ST)"}));

    // Units from the FZ head, tags dropped, only the wanted cases summed.
    const Json reply{{"Reaction", {{"HEAD", {"Index", "Node", "Load", "FX", "FZ (tonf)"}},
                                   {"DATA", {{1, "1", "DL(ST)", 0, "10"}, {2, "1", "SW(ST)", 0, 5}, {3, "1", "LL(ST)", 0, 99}, {4, 2, "DL(ST)", 0, -1}}}}}};
    const ReactionRead r = parseReaction(reply, {"DL", "SW"});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.rows, 3);
    EXPECT_NEAR(r.fz.at(1), 15 * 9.80665, 1e-9);
    EXPECT_NEAR(r.fz.at(2), -9.80665, 1e-12);
    // The table's FORCE member when the head carries none.
    const Json plain{{"Reaction", {{"FORCE", "N"}, {"HEAD", {"Node", "Load", "FZ"}}, {"DATA", {{1, "DL", 2000}}}}}};
    EXPECT_NEAR(parseReaction(plain, {"DL"}).fz.at(1), 2, 1e-12);

    // Never an assumed unit, a missing head or a refusal taken for data.
    struct Bad {
        Json reply;
        bool refused;
        std::string message;
    } bad[] = {
        {{{"Reaction", {{"HEAD", {"Node", "Load", "FZ"}}, {"DATA", {{1, "DL", 2}}}}}}, false, "힘 단위가 없습니다"},
        {{{"Reaction", {{"HEAD", {"Node", "Load", "FZ (kip-ft)"}}, {"DATA", Json::array()}}}}, false, "모르는 힘 단위 kip-ft"},
        {{{"Reaction", {{"HEAD", {"Node", "FZ (kN)"}}, {"DATA", Json::array()}}}}, false, "표 머리글 부족: Node, FZ (kN)"},
        {{{"message", "ok"}}, false, "표 형식 아님"},
        {{{"error", {{"message", "no result"}}}}, true, "no result"},
    };
    for (const auto& b : bad) {
        const ReactionRead x = parseReaction(b.reply, {"DL"});
        EXPECT_FALSE(x.ok) << b.reply.dump();
        EXPECT_EQ(x.refused, b.refused) << b.reply.dump();
        EXPECT_EQ(x.message, b.message);
        EXPECT_TRUE(x.fz.empty());
    }
}

TEST(BuoyModel, BaseNodesFromTheModel) {
    // Millimetre model: lowest Z −5000, a node 200 mm higher counts, one 400 mm higher does not.
    const Json node{{"1", {{"X", 0}, {"Y", 0}, {"Z", -5000}}},      {"2", {{"X", 8000}, {"Y", 0}, {"Z", -4800}}},
                    {"3", {{"X", 8000}, {"Y", 8000}, {"Z", -5000}}}, {"4", {{"X", 0}, {"Y", 8000}, {"Z", -5000}}},
                    {"5", {{"X", 4000}, {"Y", 4000}, {"Z", -4600}}}, {"6", {{"X", 0}, {"Y", 0}, {"Z", -5000}}},
                    {"7", {{"X", 0}, {"Y", 0}, {"Z", 0}}}};
    const BaseNodes all = baseNodes(node, Json::object(), {}, 0.001);
    EXPECT_NEAR(all.lowestZ, -5, 1e-12);
    EXPECT_EQ(all.nodes.size(), 4u);  // 1 and 6 share a place
    EXPECT_EQ(all.merged, 1);
    EXPECT_FALSE(all.supportFilter);
    EXPECT_NEAR(all.nodes[1].x, 8, 1e-12);
    // Three supported: only they remain; two: the filter is not applied.
    const BaseNodes three = baseNodes(node, Json{{"1", Json::object()}, {"3", Json::object()}, {"4", Json::object()}}, {}, 0.001);
    EXPECT_TRUE(three.supportFilter);
    EXPECT_EQ(three.nodes.size(), 3u);
    EXPECT_EQ(three.dropped, 2);
    const BaseNodes two = baseNodes(node, Json{{"1", Json::object()}, {"3", Json::object()}}, {}, 0.001);
    EXPECT_FALSE(two.supportFilter);
    EXPECT_EQ(two.nodes.size(), 4u);
    // A selection limits the nodes.
    EXPECT_EQ(baseNodes(node, Json::object(), {3, 4, 7}, 0.001).nodes.size(), 2u);
}

TEST(BuoyCalc, StateWithNodesChecksWithoutTheModel) {
    Json S{{"pts", ptsJson(square(1500).pts)}, {"lvWater", 1.0}, {"ovMode", "typed"}, {"ov", 0}, {"anchorCap", 100}};
    const kit::Calculation c = buoyCalculation().run(S, {});
    ASSERT_EQ(c.verdict, kit::Verdict::Ok);
    EXPECT_NEAR(c.result["hw"].get<double>(), 4, 1e-12);
    EXPECT_EQ(c.result["nodes"].size(), 4u);
    EXPECT_EQ(c.result["cells"].size(), 4u);
    // A node without its reaction stops the check; nothing is made up for it.
    S["pts"][2]["w"] = nullptr;
    const kit::Calculation miss = buoyCalculation().run(S, {});
    EXPECT_EQ(miss.verdict, kit::Verdict::Input);
    EXPECT_EQ(miss.blocking.at(0).key, "cases");
}

}  // namespace
}  // namespace kesto::buoy
