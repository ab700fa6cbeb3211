#include "members/modelmembers.h"

#include <gtest/gtest.h>

namespace kesto::members {
namespace {

// A small model in metres unless told: nodes, BEAM elements, an SB section 1 (D1 0.6, D2 0.4).
struct Model {
    Json db;
    explicit Model(const char* dist = "M") {
        db = {{"UNIT", {{"1", {{"DIST", dist}, {"FORCE", "KN"}}}}},
              {"NODE", Json::object()},
              {"ELEM", Json::object()},
              {"SECT", {{"1", {{"SECT_NAME", "C1"}, {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {0.6, 0.4}}}}}}}}}},
              {"MATL", {{"1", {{"TYPE", "CONC"}, {"NAME", "C24"}}}}},
              {"STOR", Json::object()}};
    }
    Model& node(long long id, double x, double y, double z) {
        db["NODE"][std::to_string(id)] = {{"X", x}, {"Y", y}, {"Z", z}};
        return *this;
    }
    Model& elem(long long id, long long i, long long j, long long sect = 1) {
        db["ELEM"][std::to_string(id)] = {{"TYPE", "BEAM"}, {"MATL", 1}, {"SECT", sect}, {"NODE", {i, j, 0, 0, 0, 0, 0, 0}}};
        return *this;
    }
    Model& storey(const char* name, double level) {
        db["STOR"][std::to_string(db["STOR"].size() + 1)] = {{"STORY_NAME", name}, {"STORY_LEVEL", level}};
        return *this;
    }
};

TEST(ModelMembers, StoreyPrefixAndDummySections) {
    const std::pair<const char*, const char*> prefixes[] = {
        {"1F", "1"}, {"B1F", "B1"}, {"b2", "B2"}, {"PH1F", "PH1"}, {"PH", "PH"}, {"RF", "R"}, {"roof", "R"},
        {"12F", "12"}, {"Level 3", "3"}, {"MF", "M"}, {"Ground", "Ground"}};
    for (const auto& [name, want] : prefixes) EXPECT_EQ(storyPrefix(name), want) << name;
    for (const char* d : {"", "---", "= =", "___roof", "---C1"}) EXPECT_TRUE(isDummy(d)) << d;
    for (const char* m : {"C1", "-C1", "--C1", "C_1"}) EXPECT_FALSE(isDummy(m)) << m;
}

TEST(ModelMembers, ColumnsInMillimetresMatchMetres) {
    Model m;
    m.node(1, 0, 0, 0).node(2, 0, 0, 3.6).elem(10, 1, 2).storey("1F", 0);
    Model mm("MM");
    mm.node(1, 0, 0, 0).node(2, 0, 0, 3600).elem(10, 1, 2).storey("1F", 0);
    mm.db["SECT"]["1"]["SECT_BEFORE"]["SECT_I"]["vSIZE"] = {600, 400};
    for (const Json* db : {&m.db, &mm.db}) {
        ColumnList l = columnsFrom(*db);
        ASSERT_EQ(l.columns.size(), 1u);
        EXPECT_DOUBLE_EQ(l.columns[0].H, 600);
        EXPECT_DOUBLE_EQ(l.columns[0].B, 400);
        EXPECT_DOUBLE_EQ(l.columns[0].lu, 3600);
        EXPECT_EQ(l.columns[0].story, "1F");
    }
}

TEST(ModelMembers, ColumnStoreyRulesAndSkips) {
    Model m;
    m.storey("1F", 0).storey("2F", 3.5).storey("3F", 7.0);
    // bottom 0.5 m below 2F, 3.0 m above 1F: takes 1F, not the nearer level above.
    m.node(1, 0, 0, 3.0).node(2, 0, 0, 6.0).elem(1, 1, 2);
    // within 300 mm of 2F, drawn top to bottom.
    m.node(3, 5, 0, 6.9).node(4, 5, 0, 3.7).elem(2, 3, 4);
    // below every storey: the lowest.
    m.node(5, 9, 0, -3.0).node(6, 9, 0, 0.0).elem(3, 5, 6);
    // skips: a beam, a missing node, a dummy section, steel, a circle.
    m.node(7, 20, 0, 0).elem(4, 6, 7);
    m.elem(5, 6, 99);
    m.db["SECT"]["2"] = {{"SECT_NAME", "----"}, {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {0.5, 0.5}}}}}}};
    m.db["SECT"]["3"] = {{"SECT_NAME", "P1"}, {"SECT_BEFORE", {{"SHAPE", "SR"}, {"SECT_I", {{"vSIZE", {0.5}}}}}}};
    m.db["MATL"]["2"] = {{"TYPE", "STEEL"}};
    m.node(8, 30, 0, 0).node(9, 30, 0, 3.5).elem(6, 8, 9, 2);
    m.node(10, 31, 0, 0).node(11, 31, 0, 3.5).elem(7, 10, 11, 3);
    m.node(12, 32, 0, 0).node(13, 32, 0, 3.5).elem(8, 12, 13);
    m.db["ELEM"]["8"]["MATL"] = 2;
    ColumnList l = columnsFrom(m.db);
    ASSERT_EQ(l.columns.size(), 3u);
    EXPECT_EQ(l.columns[0].id, 1);  // same storey and y: by x
    EXPECT_EQ(l.columns[0].story, "1F");
    EXPECT_EQ(l.columns[1].id, 3);
    EXPECT_EQ(l.columns[1].story, "1F");
    EXPECT_EQ(l.columns[2].id, 2);
    EXPECT_EQ(l.columns[2].story, "2F");
    EXPECT_EQ(l.columns[2].n1, 4);  // the lower node is the bottom
    EXPECT_DOUBLE_EQ(l.columns[2].zBot, 3.7);
    EXPECT_EQ(l.skips.notVert, 1);
    EXPECT_EQ(l.skips.noNode, 1);
    EXPECT_EQ(l.skips.dummy, 1);
    EXPECT_EQ(l.skips.notSB, 1);
    EXPECT_EQ(l.skips.notConc, 1);
    const std::vector<long long> only{2, 4};
    EXPECT_EQ(columnsFrom(m.db, &only).columns.size(), 1u);
}

// A row of beams at z 3.5 between two columns at x 0 and x 12, and a cantilever.
Model beamModel() {
    Model m;
    m.storey("1F", 0).storey("2F", 3.5);
    m.node(1, 0, 0, 0).node(2, 0, 0, 3.5).elem(1, 1, 2);
    m.node(3, 12, 0, 0).node(4, 12, 0, 3.5).elem(2, 3, 4);
    m.node(5, 4, 0, 3.5).node(6, 8, 0, 3.5);
    m.elem(11, 2, 5).elem(12, 5, 6).elem(13, 6, 4);
    m.db["MEMB"] = {{"1", {{"AELEM", {11, 12, 13}}}}};
    // a cantilever off node 4 along x, meeting the girder end within 20°: fixed there.
    m.node(7, 14, 0, 3.5).elem(14, 4, 7);
    // a secondary beam from the girder's middle node, perpendicular, free at its far end.
    m.node(8, 4, 5, 3.5).elem(15, 5, 8);
    // a lone beam 1 m above 2F, free at both ends.
    m.node(9, 20, 20, 4.5).node(10, 24, 20, 4.5).elem(16, 9, 10);
    return m;
}

TEST(ModelMembers, BeamChainsKindsAndEnds) {
    Model m = beamModel();
    BeamList l = beamsFrom(m.db);
    ASSERT_EQ(l.beams.size(), 4u);
    EXPECT_EQ(l.members.grouped, 1);
    EXPECT_EQ(l.members.single, 3);
    const Beam* girder = nullptr;
    const Beam* cant = nullptr;
    const Beam* sec = nullptr;
    const Beam* lone = nullptr;
    for (const auto& b : l.beams) {
        if (b.id == 16) lone = &b;
        if (b.id == 11) girder = &b;
        if (b.id == 14) cant = &b;
        if (b.id == 15) sec = &b;
    }
    ASSERT_TRUE(girder && cant && sec && lone);
    EXPECT_EQ(girder->ids, (std::vector<long long>{11, 12, 13}));
    EXPECT_EQ(girder->kind, 'G');
    EXPECT_DOUBLE_EQ(girder->L, 12000);
    EXPECT_EQ(girder->cond, "both");
    EXPECT_EQ(cant->kind, 'G');
    EXPECT_EQ(cant->endI, EndCond::Fix);
    EXPECT_EQ(cant->endJ, EndCond::Free);
    EXPECT_EQ(cant->cond, "cant");
    // An end that meets only a perpendicular beam is pinned.
    EXPECT_EQ(sec->kind, 'B');
    EXPECT_EQ(sec->endI, EndCond::Pin);
    EXPECT_EQ(sec->cond, "cant");
    // A beam 1 m off every level still takes the nearest storey.
    EXPECT_EQ(lone->story, "2F");
    EXPECT_EQ(lone->cond, "simple");
}

TEST(ModelMembers, ReversedElementBreaksTheChain) {
    Model m = beamModel();
    m.elem(12, 6, 5);  // i→j, j→i
    BeamList l = beamsFrom(m.db);
    EXPECT_EQ(l.members.chainFail, 1);
    EXPECT_EQ(l.members.grouped, 0);
    EXPECT_EQ(l.beams.size(), 6u);  // designed one by one
    std::map<long long, std::pair<long long, long long>> ends{{1, {1, 2}}, {2, {2, 3}}};
    EXPECT_EQ(orderChain({2, 1}, ends), (std::vector<long long>{1, 2}));
    EXPECT_FALSE(orderChain({1, 1}, ends));
    EXPECT_FALSE(orderChain({1, 3}, ends));
}

TEST(ModelMembers, ZonesOfAThreeElementBeam) {
    Model m = beamModel();
    Beam g;
    for (const auto& b : beamsFrom(m.db).beams)
        if (b.id == 11) g = b;
    ForceTable f;
    auto row = [](const char* n, Station s, double V, double M) {
        ForceRow r;
        r.name = n;
        r.station = s;
        r.Vz = V;
        r.My = M;
        return r;
    };
    f.rows[11] = {row("A", Station::I, 100, -300), row("A", Station::Q1, 80, -50), row("A", Station::J, 60, 40)};
    f.rows[12] = {row("A", Station::I, 20, 500), row("B", Station::J, -90, -700)};
    f.rows[13] = {row("B", Station::Q3, 10, 30), row("A", Station::J, -120, -400)};
    auto z = zonesOf(g, f);
    ASSERT_TRUE(z);
    EXPECT_DOUBLE_EQ(z->I.Mneg, 300);
    EXPECT_DOUBLE_EQ(z->I.V, 100);
    EXPECT_EQ(z->I.govNeg, "A I");
    EXPECT_DOUBLE_EQ(z->I.Mpos, 0);  // only hogging at I
    // The middle element's ends feed only the middle zone.
    EXPECT_DOUBLE_EQ(z->M.Mpos, 500);
    EXPECT_DOUBLE_EQ(z->M.Mneg, 700);
    EXPECT_EQ(z->M.govNeg, "B J");
    EXPECT_DOUBLE_EQ(z->J.Mpos, 30);
    EXPECT_DOUBLE_EQ(z->J.V, 120);
    const std::string b = "B";
    EXPECT_DOUBLE_EQ(zonesOf(g, f, &b)->J.V, 10);
    ForceTable none;
    EXPECT_FALSE(zonesOf(g, none));
}

TEST(ModelMembers, ColumnWidthsTakeColumnsDrawnTopDown) {
    Model m;
    m.node(1, 0, 0, 3.5).node(2, 0, 0, 0).elem(1, 1, 2);  // top to bottom
    m.node(3, 6, 0, 3.5).node(4, 6, 0, 0).elem(2, 4, 3);
    m.db["SECT"]["2"] = {{"SECT_NAME", "C2"}, {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {0.5, 0.3}}}}}}};
    m.db["ELEM"]["2"]["SECT"] = 2;
    m.elem(3, 1, 3);
    auto w = colWidths(m.db);
    EXPECT_DOUBLE_EQ(w.at(1), 400);
    EXPECT_DOUBLE_EQ(w.at(3), 300);
    Beam b;
    b.n1 = 1;
    b.n2 = 3;
    b.h = 700;
    EXPECT_DOUBLE_EQ(bMaxOf(b, w, 0), 300);
    b.n1 = 50;
    b.n2 = 51;
    EXPECT_DOUBLE_EQ(bMaxOf(b, w, 250), 250);
    EXPECT_DOUBLE_EQ(bMaxOf(b, w, 0), 700);
}

TEST(ModelMembers, LoadCasesFromEitherKeyword) {
    Json db = {{"STLDCASE", {{"1", {{"LDCASE_NAME", "DL"}, {"LDTYPE", "d"}, {"DESC", "dead"}}}}}};
    auto c = loadCases(db);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].name, "DL");
    EXPECT_EQ(c[0].type, "D");
}

}  // namespace
}  // namespace kesto::members
