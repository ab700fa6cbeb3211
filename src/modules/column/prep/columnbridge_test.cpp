/*
 * Checks the bridge's grouping and naming per storey, its section numbering in storey bands, the
 * ASCII name and metre text, and the MGT text and direct-write records of one group. Results are
 * built by hand with made, so each column's arrangement, state and worst ratio are known without
 * running the engine. Each test calls groupNames before assignSectIds and the writers, the same
 * order the calculation uses.
 */
#include "modules/column/prep/columnbridge.h"

#include <gtest/gtest.h>

namespace kesto::column {
namespace {

// A designed column of a given arrangement without running the engine.
ColumnResult made(long long id, int storey, double B, double H, const std::string& dia, int nB, int nH, double s,
                  ColumnResult::State st = ColumnResult::State::Ok) {
    // Storey 0 is named "1F" and any other storey "B1F". The section uses fck 24, fy 400, cover 40
    // and D10 ties, and N, Ast and rho come from makeSection. The worst check has ratio 0.5, so
    // every group carries a known worst case.
    ColumnResult r;
    r.col.id = id;
    r.col.storyIndex = storey;
    r.col.story = storey == 0 ? "1F" : "B1F";
    r.col.B = B;
    r.col.H = H;
    r.col.lu = 3000;
    r.state = st;
    DesignResult d;
    Section sec = makeSection({B, H, 24, 400, 40, dia, "D10", nB, nH});
    d.sec = sec;
    d.lay = Layout{dia, nB, nH, sec.N, sec.Ast, sec.rho, "D10"};
    d.ties = Ties{"D10", s, 2, 2};
    d.ok = st == ColumnResult::State::Ok;
    d.worst = Worst{{"A", "I", 1, 0, 0}, {0.5, Mode::pm, 1, 0}};
    r.design = d;
    return r;
}

TEST(ColumnBridge, GroupsSplitOnTieSpacingAndAreOrderedByAreaThenSteel) {
    const std::vector<members::StoreyLevel> st{{"1F", 0}, {"B1F", -3.5}};
    // Columns 1 and 5 match in every key field. Column 2 differs only by tie spacing, column 4 by
    // bar size and state, column 3 by size, and column 6 by storey.
    std::vector<ColumnResult> rs{made(1, 0, 500, 500, "D22", 3, 3, 300), made(2, 0, 500, 500, "D22", 3, 3, 350),
                                 made(3, 0, 600, 600, "D19", 3, 3, 300), made(4, 0, 500, 500, "D25", 3, 3, 300, ColumnResult::State::Ng),
                                 made(5, 0, 500, 500, "D22", 3, 3, 300), made(6, 1, 500, 500, "D22", 3, 3, 300)};
    // A default result is NoForce with no design, so it is left out of every group and keeps an
    // empty name and group -1.
    rs.push_back(ColumnResult{});  // no forces: no group
    rs.back().col.id = 7;
    auto g = groupNames(rs, st);
    ASSERT_EQ(g.size(), 5u);
    EXPECT_EQ(g[0].name, "1C1");  // 600×600 first
    EXPECT_EQ(g[0].members, (std::vector<int>{2}));
    EXPECT_EQ(g[1].name, "1C2");  // the failing D25 column: more steel, still named
    EXPECT_EQ(g[1].ng, 1);
    EXPECT_EQ(g[2].members, (std::vector<int>{0, 4}));  // two members before one
    EXPECT_EQ(g[3].members, (std::vector<int>{1}));     // another tie spacing, another group
    EXPECT_EQ(g[4].name, "B1C1");
    EXPECT_EQ(rs[4].name, "1C3");
    EXPECT_EQ(rs[6].name, "");
    EXPECT_EQ(rs[6].group, -1);
}

TEST(ColumnBridge, SectionNumbersInStoreyBands) {
    auto groups = [](std::vector<int> perStorey) {
        std::vector<Group> g;
        for (int s = 0; s < static_cast<int>(perStorey.size()); ++s)
            for (int i = 0; i < perStorey[static_cast<std::size_t>(s)]; ++i) {
                Group x;
                x.storyIndex = s;
                g.push_back(x);
            }
        return g;
    };
    Json db = {{"SECT", Json::object()}};
    for (int i = 1; i <= 37; ++i) db["SECT"][std::to_string(i)] = Json::object();
    // With numbers 1 to 37 taken, the bands start at 100: storey 0 gets 105, 110 and 115, and
    // storey 1 starts at 205.
    auto g = groups({3, 2});
    assignSectIds(g, db);
    EXPECT_EQ(g[0].sectId, 105);
    EXPECT_EQ(g[2].sectId, 115);
    EXPECT_EQ(g[3].sectId, 205);
    // A storey of 20 groups runs to 200 and pushes the next band to 201.
    g = groups({20, 2});
    // The last group of storey 0 takes 105 + 19 × 5 = 200, and the second storey's two groups take
    // 206 and 211.
    assignSectIds(g, db);
    EXPECT_EQ(g[19].sectId, 200);
    EXPECT_EQ(g[20].sectId, 206);
    EXPECT_EQ(g[21].sectId, 211);
    // Numbers already used are stepped past; no sections at all start at 100.
    db["SECT"]["110"] = Json::object();
    g = groups({3});
    assignSectIds(g, db);
    EXPECT_EQ(g[0].sectId, 205);  // max 110 → base 200
    Json none = Json::object();
    assignSectIds(g, none);
    EXPECT_EQ(g[0].sectId, 105);
    // A largest existing number of 105 also puts the base at 200.
    db = {{"SECT", {{"105", Json::object()}, {"3", Json::object()}}}};
    g = groups({2});
    assignSectIds(g, db);
    EXPECT_EQ(g[0].sectId, 205);
}

// Non-ASCII letters, spaces and "!" are dropped, 22 letters are cut to 18, and an emptied name
// becomes "C". 62.56 mm is 0.06256 m, which rounds to 0.0626.
TEST(ColumnBridge, NamesAndMetres) {
    EXPECT_EQ(asciiName("1C1"), "1C1");
    EXPECT_EQ(asciiName("기둥 B1-C_2!"), "B1-C_2");
    EXPECT_EQ(asciiName("가나"), "C");
    EXPECT_EQ(asciiName("ABCDEFGHIJKLMNOPQRSTUV"), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(metres(600), "0.6");
    EXPECT_EQ(metres(0), "0");
    EXPECT_EQ(metres(62.56), "0.0626");
    EXPECT_EQ(metres(1000), "1");
}

TEST(ColumnBridge, MgtBlocksOfOneGroup) {
    // Section 1 and element 9 (nodes 4 and 8, angle 90) stand for the model. A 500 × 600 column
    // with 3 × 4 D22 gives N = 2 × (3 + 4) − 4 = 10 bars, and ties at 350 mm are written as 0.35
    // m.
    Json db = {{"SECT", {{"1", {{"SECT_NAME", "C1"}, {"SECT_BEFORE", {{"OFFSET_PT", "ct"}, {"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {0.6, 0.5}}}}}}}}}},
               {"ELEM", {{"9", {{"TYPE", "BEAM"}, {"MATL", 3}, {"SECT", 1}, {"NODE", {4, 8, 0, 0, 0, 0, 0, 0}}, {"ANGLE", 90}}}}}};
    std::vector<ColumnResult> rs{made(9, 0, 500, 600, "D22", 3, 4, 350)};
    rs[0].col.sectId = 1;
    auto g = groupNames(rs, {{"1F", 0}});
    assignSectIds(g, db);
    const std::string t = mgtText(g, rs, db);
    EXPECT_NE(t.find("*UNIT    ; Unit System\n; FORCE, LENGTH, HEAT, TEMPER\n   KN   , M, KCAL, C\n"), std::string::npos);
    EXPECT_NE(t.find("  105, DBUSER    , 1C1               , CT, 0, 0, 0, 0, 0, 0, YES, NO, SB, 2, 0.6, 0.5, 0, 0, 0, 0, 0, 0, 0, 0\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("    9, BEAM,    3,   105,      4,      8, 90, 0\n"), std::string::npos) << t;
    // d′ = 40 + 9.53 + 22.2/2 = 60.63 mm
    EXPECT_NE(t.find("  105,    0, TIED, D22, NO, D22, 10, 4, 0.0606, D10, 0.35, 2, 2, 0, D10, 0.35, 2, 2, YES\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("*PRODUCT-SOLVER-TYPE"), std::string::npos);
    EXPECT_TRUE(t.ends_with("*ENDDATA\n"));
    // Every byte of the text must be ASCII, and only the mgtx option adds the solver-type block.
    for (unsigned char c : t) EXPECT_LT(c, 128);
    EXPECT_NE(mgtText(g, rs, db, {true}).find("*PRODUCT-SOLVER-TYPE\n   NX-FES\n"), std::string::npos);

    // The write keeps the rest of the existing section record. Element 9 counts as changed because
    // its section moves from 1 to 105.
    GenWrites w = genWrites(g, rs, db);
    EXPECT_EQ(w.sect["105"]["SECT_NAME"], "1C1");
    EXPECT_EQ(w.sect["105"]["SECT_BEFORE"]["SECT_I"]["vSIZE"], (Json{0.6, 0.5}));
    EXPECT_EQ(w.sect["105"]["SECT_BEFORE"]["OFFSET_PT"], "ct");  // the rest of the record is kept
    EXPECT_EQ(w.elem["9"]["SECT"], 105);
    EXPECT_EQ(w.elem["9"]["ANGLE"], 90);
    EXPECT_EQ(w.changedElems, 1);
}

}  // namespace
}  // namespace kesto::column
