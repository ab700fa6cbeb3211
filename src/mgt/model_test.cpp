/*
 * Checks that readModel turns MGT text into the keyword → id → record tree of model.h, in the
 * file's first units, and refuses text that is no model. One test reads a fixture file as raw
 * bytes. The others build MGT text inline, so each expectation can be traced to its line. Dropped
 * records are checked through `counts` and through substrings of the Korean notes, and refused
 * files through the exact `stop` constant.
 */
#include "mgt/model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/testsupport/testpaths.h"

using namespace kesto::mgt;
using kesto::Json;

namespace {

std::string fixture(const char* name) {
    // Opened in binary mode so the CP949 bytes and CR LF endings reach readModel unchanged, as an
    // exported file would give them.
    std::ifstream in(kesto::testpaths::source("src/mgt/testdata") + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Matches a substring of any note, so a test names only the distinctive part of a Korean message.
bool hasNote(const ModelFile& m, const std::string& part) {
    for (const Note& n : m.notes)
        if (n.message.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// A file as the analysis program exports it (CP949, CR LF, Korean names, a continued node list)
// gives the records the Gen link gives, in the file's units.
TEST(MgtModel, ExportedFileGivesGenRecords) {
    const ModelFile m = readModel(fixture("model_cp949_crlf.mgt"));
    ASSERT_TRUE(m.ok()) << m.stop;
    EXPECT_EQ(m.db["UNIT"], Json::parse(R"({"1":{"FORCE":"KN","DIST":"MM","HEAT":"KJ","TEMPER":"C"}})"));
    EXPECT_EQ(m.db["NODE"]["3"], Json::parse(R"({"X":6000.0,"Y":8000.0,"Z":0.0})"));
    EXPECT_EQ(m.counts.at("NODE"), 4);
    ASSERT_EQ(m.counts.at("ELEM"), 2) << "the element whose id is A3 is left out";
    // NODE is always padded to eight ids with 0, and ANGLE comes only with line types such as
    // BEAM.
    EXPECT_EQ(m.db["ELEM"]["12"], Json::parse(R"({"TYPE":"BEAM","MATL":1,"SECT":2,"NODE":[2,3,0,0,0,0,0,0],"ANGLE":0})"));
    EXPECT_TRUE(hasNote(m, "*ELEMENT"));
    EXPECT_EQ(m.db["STOR"]["2"], Json::parse(R"({"STORY_NAME":"지붕층","STORY_LEVEL":3500.0})"));
    EXPECT_EQ(m.db["FBLD"]["1"]["NAME"], "사무실");
    EXPECT_EQ(m.db["FBLD"]["1"]["ITEM"][0], Json::parse(R"({"LCNAME":"DL","FLOOR_LOAD":-4.5,"OPT_SUB_BEAM_WEIGHT":false})"));
    const Json& a = m.db["FBLA"]["1"];
    EXPECT_EQ(a["FLOOR_LOAD_TYPE_NAME"], "사무실");
    EXPECT_EQ(a["NODES"], Json::parse("[1,2,3,4]"));
    EXPECT_EQ(a["DIR"], "GZ");
    EXPECT_EQ(a["FLOOR_DIST_TYPE"], 2);
}

TEST(MgtModel, BlocksOfTheSlabModel) {
    // The units are KN and M, so the sizes of a catalogue designation given in mm come out divided
    // by 1000.
    const std::string text =
        "*UNIT\n KN, M, KJ, C\n"
        "*NODE\n 1, 0, 0, 3\n 2, 6, 0, 3\n 3, 6, 4, 3\n 4, 0, 4, 3\n"
        "*ELEMENT\n"
        " 1, BEAM, 1, 2, 1, 2, 30, 0\n"
        " 2, WALL, 1, 5, 1, 2, 3, 4, 1, 7, 0\n"
        " 3, PLATE, 1, 5, 1, 2, 3, 0, 1, 0\n"
        "*SECTION\n"
        " 2, DBUSER, G1 400x700, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.7, 0.4, 0, 0, 0, 0, 0, 0, 0, 0\n"
        " 3, DBUSER, H400, CT, 0, 0, 0, 0, 0, 0, YES, NO, H , 1, KS, H 400x200x8/13\n"
        " 4, DBUSER, B-300x600, SB , 2, 0, 0\n"
        " 5, DBUSER, ODD, CC, 0, 0, 0, 0, 0, 0, YES, NO, ZZ, 2, 1, 1\n"
        "*THICKNESS\n 5, VALUE, 200, YES, 0.2, 0, NO, 0, 0\n 6, VALUE, YES, 0.25, 0, NO, 0, 0\n"
        "*MATERIAL\n 1, CONC , C27, 0, 0, , C, NO, 0.05, 1, KS01(RC), , C27\n"
        "*STORY\n NAME=1F, 0, YES\n 2F, 3, YES\n 3, 6, YES\n"
        "*STLDCASE\n DL, D, dead\n LL, L, \n"
        "*FLOADTYPE\n OFFICE, \n DL, -5, NO, LL, -2.5, NO\n FIN, finish\n DL, -1, YES\n LL, -1, NO\n ROOF\n DL, -6, LL, -2\n"
        "*FLOORLOAD\n"
        " OFFICE, 2, 15, 0, 0, 0, GZ, YES, here, NO, NO, , 1, 2, 3, 4\n"
        " FIN, 3, GZ, NO, , , 4, 3, 2, 1\n"
        " FIN, 2, 0, 0, 0, 0, GZ, NO, , NO, NO, , 1, 2\n";
    const ModelFile m = readModel(text);
    ASSERT_TRUE(m.ok()) << m.stop;
    EXPECT_EQ(m.db["ELEM"]["1"]["ANGLE"], 30);
    // For a wall, the four node ids come first, then WALL 7 is taken from the field after them,
    // and no ANGLE is given.
    EXPECT_EQ(m.db["ELEM"]["2"], Json::parse(R"({"TYPE":"WALL","MATL":1,"SECT":5,"NODE":[1,2,3,4,0,0,0,0],"WALL":7})"));
    // The plate line lists 1, 2, 3 and a 0, so the 0 stays in place and the rest is padded.
    EXPECT_EQ(m.db["ELEM"]["3"]["NODE"], Json::parse("[1,2,3,0,0,0,0,0]"));
    EXPECT_EQ(m.db["SECT"]["2"]["SECT_BEFORE"]["SECT_I"]["vSIZE"], Json::parse("[0.7,0.4]"));
    EXPECT_EQ(m.db["SECT"]["2"]["SECT_NAME"], "G1 400x700");
    // A catalogue section takes its sizes from the designation, in mm converted to the file's unit.
    EXPECT_EQ(m.db["SECT"]["3"]["SECT_BEFORE"]["SHAPE"], "H");
    // For H 400x200x8/13 in mm with the file in M, 400/1000 = 0.4, 200 → 0.2, 8 → 0.008 and 13 →
    // 0.013.
    EXPECT_EQ(m.db["SECT"]["3"]["SECT_BEFORE"]["SECT_I"]["vSIZE"], Json::parse("[0.4,0.2,0.008,0.013]"));
    EXPECT_EQ(m.db["SECT"]["3"]["SECT_BEFORE"]["SECT_I"]["SECT_NAME"], "H 400x200x8/13");
    // Too few sizes: the name's numbers.
    EXPECT_EQ(m.db["SECT"]["4"]["SECT_BEFORE"]["SECT_I"]["vSIZE"], Json::parse("[0.3,0.6]"));
    // ZZ is no known shape, so SHAPE is left empty and one note counts the section.
    EXPECT_EQ(m.db["SECT"]["5"]["SECT_BEFORE"]["SHAPE"], "");
    EXPECT_TRUE(hasNote(m, "형상을 읽지 못한 단면 1종"));
    EXPECT_EQ(m.db["THIK"]["5"], Json::parse(R"({"NAME":"200","TYPE":"VALUE","T_IN":0.2})"));
    // Row 6 has no name field, yet T_IN is still read as 0.25.
    EXPECT_EQ(m.db["THIK"]["6"]["T_IN"], 0.25);
    EXPECT_EQ(m.db["MATL"]["1"], Json::parse(R"({"TYPE":"CONC","NAME":"C27"})"));
    // The NAME= prefix is stripped from 1F, while the storey named only "3" is left out.
    ASSERT_EQ(m.counts.at("STOR"), 2) << "a numeric storey name is not a storey";
    EXPECT_EQ(m.db["STOR"]["2"], Json::parse(R"({"STORY_NAME":"2F","STORY_LEVEL":3.0})"));
    EXPECT_EQ(m.db["STLD"]["2"], Json::parse(R"({"NO":2,"NAME":"LL","TYPE":"L","DESC":""})"));
    ASSERT_EQ(m.counts.at("FBLD"), 3);
    EXPECT_EQ(m.db["FBLD"]["2"]["ITEM"].size(), 2u) << "items over two lines";
    EXPECT_EQ(m.db["FBLD"]["2"]["ITEM"][0]["OPT_SUB_BEAM_WEIGHT"], true);
    EXPECT_EQ(m.db["FBLD"]["3"]["ITEM"], Json::parse(R"([{"LCNAME":"DL","FLOOR_LOAD":-6},{"LCNAME":"LL","FLOOR_LOAD":-2}])"))
        << "items without the sub-beam flag";
    ASSERT_EQ(m.counts.at("FBLA"), 2) << "a polygon of two nodes is left out";
    EXPECT_EQ(m.db["FBLA"]["1"]["LOAD_ANGLE"], 15);
    EXPECT_EQ(m.db["FBLA"]["1"]["OPT_PROJECTION"], true);
    EXPECT_EQ(m.db["FBLA"]["2"]["NODES"], Json::parse("[4,3,2,1]"));
    EXPECT_EQ(m.db["FBLA"]["2"]["FLOOR_DIST_TYPE"], 3);
}

// Blocks under a later *UNIT come in the file's first units, as one reading of the model would.
TEST(MgtModel, LaterUnitBlocksAreBroughtToTheFirstUnits) {
    // The first *UNIT is KN/MM, and the blocks after the second *UNIT are in N/M, so they must be
    // scaled back to KN/MM.
    const std::string text =
        "*UNIT\n KN, MM, KJ, C\n*NODE\n 1, 1000, 0, 3000\n"
        "*UNIT\n N, M, KJ, C\n*NODE\n 2, 2, 0, 3\n*THICKNESS\n 1, VALUE, 1, YES, 0.15, 0, NO, 0, 0\n"
        "*FLOADTYPE\n A, \n DL, -5000, NO\n*STORY\n NAME=2F, 3\n"
        "*ELEMENT\n 1, BEAM, 1, 1, 1, 2, 0\n";
    const ModelFile m = readModel(text);
    ASSERT_TRUE(m.ok()) << m.stop;
    EXPECT_EQ(m.db["UNIT"]["1"]["DIST"], "MM");
    // 2 m in the second units becomes 2 × 1000 = 2000 mm.
    EXPECT_DOUBLE_EQ(m.db["NODE"]["2"]["X"].get<double>(), 2000);
    // The thickness 0.15 m becomes 150 mm, and the storey level 3 m becomes 3000 mm.
    EXPECT_DOUBLE_EQ(m.db["THIK"]["1"]["T_IN"].get<double>(), 150);
    EXPECT_DOUBLE_EQ(m.db["STOR"]["1"]["STORY_LEVEL"].get<double>(), 3000);
    // 5000 N/m² = 5 kN/m² = 5e-6 kN/mm².
    EXPECT_NEAR(m.db["FBLD"]["1"]["ITEM"][0]["FLOOR_LOAD"].get<double>(), -5e-6, 1e-18);
}

TEST(MgtModel, FilesThatAreNoModelAreRefused) {
    struct Case {
        const char* what;
        std::string text;
        std::string_view stop;
    };
    // The load export and the nodes-only text each lack elements, so both get kStopNoModel. The
    // unknown-unit text does have nodes and elements but still gets kStopNoUnit, because FURLONG
    // is no length unit.
    const Case cases[] = {
        {"empty", "", kStopNoModel},
        {"load export", "*UNIT\n KN, M, KJ, C\n*STLDCASE\n WX, W, \n*FLOADTYPE\n A, \n WX, 1, NO\n", kStopNoModel},
        {"nodes only", "*UNIT\n KN, M\n*NODE\n 1, 0, 0, 0\n", kStopNoModel},
        {"no unit", "*NODE\n 1, 0, 0, 0\n 2, 1, 0, 0\n*ELEMENT\n 1, BEAM, 1, 1, 1, 2, 0\n", kStopNoUnit},
        {"unknown unit", "*UNIT\n KN, FURLONG\n*NODE\n 1, 0, 0, 0\n 2, 1, 0, 0\n*ELEMENT\n 1, BEAM, 1, 1, 1, 2, 0\n", kStopNoUnit},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), kStopNoModel},
    };
    // Each case reports its `what` label, so a failing case can be told apart from the others in
    // the loop.
    for (const Case& c : cases) {
        const ModelFile m = readModel(c.text);
        EXPECT_FALSE(m.ok()) << c.what;
        EXPECT_EQ(m.stop, c.stop) << c.what;
    }
}
