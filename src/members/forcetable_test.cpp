/*
 * Tests for the force-table helpers. They check how a request picks its components, stations and
 * case-name tags for a column or beam use, and how element ids are cut into chunks. They check
 * which combinations are chosen from a model database. They check how a reply table is parsed into
 * rows in newtons and newton-millimetres, and why a reply is rejected. They also check how tables
 * from separate chunks merge, and that the scope signature ignores element order.
 */
#include "members/forcetable.h"

#include <gtest/gtest.h>

namespace kesto::members {
namespace {

// Wraps rows in a BeamForce table whose default head is the column head with kN units, so a test
// only supplies the data or a different head.
Json columnReply(Json data, Json head = Json::array({"Elem", "Load", "Part", "Axial (kN)", "Moment-y (kN*m)", "Moment-z (kN*m)"})) {
    return Json{{"BeamForce", {{"HEAD", head}, {"DATA", data}}}};
}

TEST(ForceTable, RequestAsksOnlyTheComponentsAndStationsOfItsUse) {
    // Column use asks for axial force and both moments at the two ends only. The concrete case
    // kind tags each name with "(CBC)".
    const Json c = forceRequest({1, 2}, {"LCB1", "LCB2"}, CaseKind::Conc, Use::Column)["Argument"];
    EXPECT_EQ(c["TABLE_NAME"], "BeamForce");
    EXPECT_EQ(c["TABLE_TYPE"], "BEAMFORCE");
    EXPECT_EQ(c["UNIT"], (Json{{"FORCE", "kN"}, {"DIST", "m"}}));
    EXPECT_EQ(c["STYLES"], (Json{{"FORMAT", "Fixed"}, {"PLACE", 6}}));
    EXPECT_EQ(c["COMPONENTS"], (Json{"Elem", "Load", "Part", "Axial", "Moment-y", "Moment-z"}));
    EXPECT_EQ(c["PARTS"], (Json{"PartI", "PartJ"}));
    EXPECT_EQ(c["NODE_ELEMS"]["KEYS"], (Json{1, 2}));
    EXPECT_EQ(c["LOAD_CASE_NAMES"], (Json{"LCB1(CBC)", "LCB2(CBC)"}));

    // Beam use asks for shear and strong-axis moment at the ends and the three quarter points.
    // Static cases are tagged "(ST)", general ones "(CB)" and steel ones "(CBS)".
    const Json b = forceRequest({7}, {"DL"}, CaseKind::Static, Use::Beam)["Argument"];
    EXPECT_EQ(b["COMPONENTS"], (Json{"Elem", "Load", "Part", "Shear-z", "Moment-y"}));
    EXPECT_EQ(b["PARTS"], (Json{"PartI", "Part1/4", "Part2/4", "Part3/4", "PartJ"}));
    EXPECT_EQ(b["LOAD_CASE_NAMES"], (Json{"DL(ST)"}));
    EXPECT_EQ(forceRequest({7}, {"G1"}, CaseKind::Gen, Use::Steel)["Argument"]["LOAD_CASE_NAMES"], (Json{"G1(CB)"}));
    EXPECT_EQ(caseTag(CaseKind::Steel), "(CBS)");
}

TEST(ForceTable, ChunksOfTwentyColumnsOrTenBeams) {
    std::vector<long long> ids;
    for (long long i = 1; i <= 45; ++i) ids.push_back(i);
    // 45 ids at a chunk size of 20 give chunks of 20, 20 and 5. A chunk size of 10 for beams gives
    // 5 chunks.
    auto c = chunkIds(ids, chunkSize(Use::Column));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].size(), 20u);
    EXPECT_EQ(c[2], (std::vector<long long>{41, 42, 43, 44, 45}));
    EXPECT_EQ(chunkIds(ids, chunkSize(Use::Beam)).size(), 5u);
    EXPECT_TRUE(chunkIds({}, 20).empty());
}

TEST(ForceTable, CombinationsFallBackToGeneralWhenAllConcreteAreInactive) {
    // Both "inactive" and "INACTIVE" are excluded, so the ACTIVE check ignores case. "STRENGTH"
    // counts as active.
    Json db = {{"LCOM-CONC", {{"1", {{"NO", 1}, {"NAME", "c1"}, {"ACTIVE", "inactive"}}}}},
               {"LCOM-GEN", {{"3", {{"NO", 3}, {"NAME", "g3"}, {"ACTIVE", "ACTIVE"}}},
                             {"2", {{"NO", 2}, {"NAME", "g2"}, {"ACTIVE", "STRENGTH"}}},
                             {"4", {{"NO", 4}, {"NAME", "g4"}, {"ACTIVE", "INACTIVE"}}}}}};
    // The only concrete combination is inactive, so the general set is used. Its active names come
    // back ordered g2 then g3.
    Combos c = combosOf(db);
    EXPECT_TRUE(c.general());
    EXPECT_EQ(c.names(), (std::vector<std::string>{"g2", "g3"}));
    db["LCOM-CONC"]["2"] = {{"NO", 2}, {"NAME", "c2"}, {"ACTIVE", "STRENGTH"}};
    // Once one concrete combination is active, the concrete set wins over the general one.
    c = combosOf(db);
    EXPECT_EQ(c.kind, CaseKind::Conc);
    EXPECT_EQ(c.names(), (std::vector<std::string>{"c2"}));
    EXPECT_TRUE(combosOf(Json::object()).empty());
}

TEST(ForceTable, ColumnRowsInNewtonsWithCompressionPositive) {
    // Seven rows. Only three are accepted, and only one of the four rejected rows is counted as
    // dropped.
    const Json body = columnReply(Json::array({
        {5, "LCB1", "I[5]", -1200.5, 10.0, -2.5},
        {5, "LCB1(CB)", "J[6]", -1190.0, -8.0, 1.5},
        {5, "LCB2", "1/4", -1.0, 1.0, 1.0},      // not a column station
        {"x", "LCB1", "I", -1.0, 1.0, 1.0},      // no element number
        {6, "LCB1", "PartI", "abc", 1.0, 1.0},   // not a number
        {6, "LCB9", "PartJ", -3.0, 1.0, 1.0},    // not wanted
        {6, "LCB2", "PartJ", "-3.5", 1.0, 1.0},  // a number as text
    }));
    const std::vector<std::string> want{"LCB1", "LCB2"};
    // The optional list of wanted names filters rows by case name with any trailing tag ignored.
    ParseResult p = parseForces(body, Use::Column, &want);
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.table.rows.at(5).size(), 2u);
    const ForceRow& i = p.table.rows.at(5)[0];
    EXPECT_EQ(i.name, "LCB1");
    EXPECT_EQ(i.station, Station::I);
    // -1200.5 kN becomes +1200500 N, so axial sign flips to make compression positive. Moments go
    // from kN·m to N·mm (×1e6) and keep their sign.
    EXPECT_DOUBLE_EQ(i.P, 1200500.0);
    EXPECT_DOUBLE_EQ(i.My, 10.0e6);
    EXPECT_DOUBLE_EQ(i.Mz, -2.5e6);
    EXPECT_EQ(p.table.rows.at(5)[1].name, "LCB1");  // "(CB)" matched without the tag
    EXPECT_EQ(p.table.rows.at(5)[1].station, Station::J);
    ASSERT_EQ(p.table.rows.at(6).size(), 1u);
    // The text "-3.5" is read as a number, giving 3500 N.
    EXPECT_DOUBLE_EQ(p.table.rows.at(6)[0].P, 3500.0);
    EXPECT_EQ(p.table.count, 3u);
    EXPECT_EQ(p.table.dropped, 1u);
    EXPECT_EQ(p.table.names, (std::vector<std::string>{"LCB1", "LCB2"}));
    EXPECT_EQ(p.table.unitText, "kN · kN·m");
}

TEST(ForceTable, UnitsOfTheHeadersAndDefaults) {
    // Each case gives the axial and moment header text and the expected N and N·mm for an input of
    // 1.0. A header without a unit defaults to kN and kN·m. Unit and header matching ignore case
    // and separators, e.g. 1 kgf·cm → 98.0665 N·mm.
    struct Case {
        const char* axial;
        const char* moment;
        double P, M;
    } cases[] = {
        {"Axial", "Moment-y", 1000.0, 1.0e6},
        {"Axial (tonf)", "Moment-y (tonf*m)", 9806.65, 9806.65e3},
        {"Axial (N)", "Moment-y (N*mm)", 1.0, 1.0},
        {"axial(KGF)", "MOMENT_Y (kgf*cm)", 9.80665, 98.0665},
    };
    for (const auto& c : cases) {
        const Json body = columnReply(Json::array({{1, "A", "I", -1.0, 1.0, 0.0}}),
                                      Json::array({"Elem", "Load", "Part", c.axial, c.moment, "Moment-z"}));
        ParseResult p = parseForces(body, Use::Column);
        ASSERT_TRUE(p.ok) << c.axial << " " << p.error;
        EXPECT_NEAR(p.table.rows.at(1)[0].P, c.P, 1e-9 * c.P) << c.axial;
        EXPECT_NEAR(p.table.rows.at(1)[0].My, c.M, 1e-9 * c.M) << c.moment;
    }
}

TEST(ForceTable, FailuresOfTheReply) {
    // An error object carrying a Message is reported as coming from the program, with its text
    // passed through unchanged.
    ParseResult e = parseForces(Json{{"error", {{"Message", "결과가 없습니다"}}}}, Use::Column);
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.fromProgram);
    EXPECT_EQ(e.error, "결과가 없습니다");

    EXPECT_EQ(parseForces(Json{{"message", ""}}, Use::Column).error, "표 형식 아님");
    EXPECT_EQ(parseForces(Json{{"BeamForce", {{"HEAD", "x"}, {"DATA", Json::array()}}}}, Use::Column).error, "표 형식 아님");

    // A head missing a needed column fails with the received head listed. This is a local failure,
    // not one from the program.
    ParseResult h = parseForces(columnReply(Json::array(), Json::array({"Elem", "Load", "Part", "Axial", "Moment-y"})), Use::Column);
    EXPECT_FALSE(h.ok);
    EXPECT_FALSE(h.fromProgram);
    EXPECT_EQ(h.error, "표 머리글 부족: Elem, Load, Part, Axial, Moment-y");

    // A beam needs the shear, not the axial force.
    ParseResult b = parseForces(columnReply(Json::array()), Use::Beam);
    EXPECT_EQ(b.error, "표 머리글 부족: Elem, Load, Part, Axial (kN), Moment-y (kN*m), Moment-z (kN*m)");
}

TEST(ForceTable, BeamStationsAndMergingChunks) {
    const Json head = Json::array({"Elem", "Load", "Part", "Shear-z", "Moment-y"});
    // The table key is "ANY", so the parser does not require the key to be BeamForce.
    const Json body = Json{{"ANY", {{"HEAD", head},
                                    {"DATA", Json::array({{3, "D", "PartI", 10, -20},
                                                          {3, "D", "Part1 / 4", 5, 1},
                                                          {3, "D", "Part1/2", 0, 15},
                                                          {3, "D", "Part3/4", -5, 1},
                                                          {3, "D", "PartJ", -10, -22},
                                                          {3, "D", "Part?", -10, -22}})}}}};
    // "Part1 / 4" is accepted despite its spaces, "Part1/2" is the middle station, and "Part?" is
    // discarded, leaving five rows.
    ParseResult p = parseForces(body, Use::Beam);
    ASSERT_TRUE(p.ok) << p.error;
    const auto& r = p.table.rows.at(3);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[1].station, Station::Q1);
    EXPECT_EQ(r[2].station, Station::Q2);
    EXPECT_EQ(r[3].station, Station::Q3);
    // Shear and moment keep their sign for beams: -10 kN → -10000 N.
    EXPECT_DOUBLE_EQ(r[4].Vz, -10000.0);
    EXPECT_DOUBLE_EQ(r[4].My, -22.0e6);

    ForceTable all;
    all.merge(std::move(p.table));
    ParseResult q = parseForces(body, Use::Beam);
    all.merge(std::move(q.table));
    // Merging two tables appends their rows and counts, while case names stay unique.
    EXPECT_EQ(all.rows.at(3).size(), 10u);
    EXPECT_EQ(all.count, 10u);
    EXPECT_EQ(all.names, (std::vector<std::string>{"D"}));
}

TEST(ForceTable, SignatureFollowsScopeAndNames) {
    // Element order does not change the signature, but adding an element or dropping a name does.
    const auto a = forceSignature({3, 1, 2}, {"A", "B"});
    EXPECT_EQ(a, forceSignature({1, 2, 3}, {"A", "B"}));
    EXPECT_NE(a, forceSignature({1, 2, 3, 4}, {"A", "B"}));
    EXPECT_NE(a, forceSignature({1, 2, 3}, {"A"}));
    // A name containing ";" must not collide with two separate names, so the names are not simply
    // joined with ";".
    EXPECT_NE(forceSignature({1}, {"A;B"}), forceSignature({1}, {"A", "B"}));
}

}  // namespace
}  // namespace kesto::members
