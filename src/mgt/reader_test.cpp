#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "mgt/idlist.h"
#include "mgt/lexical.h"
#include "mgt/reader.h"
#include "core/testsupport/testpaths.h"

using namespace kesto::mgt;

namespace {

std::string fixture(const char* name) {
    std::ifstream in(kesto::testpaths::source("src/mgt/testdata") + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool hasNote(const Document& d, const std::string& part, int line = -1) {
    for (const Note& n : d.notes)
        if (n.message.find(part) != std::string::npos && (line < 0 || n.line == line)) return true;
    return false;
}

}  // namespace

// Guards the whole reading path on a file as the analysis program exports it: CP949, CR LF, Korean
// names, a remark with Korean text, NAME= storeys, a continued node list and a bad id.
TEST(MgtReader, Cp949CrLfModel) {
    std::string bytes = fixture("model_cp949_crlf.mgt");
    ASSERT_FALSE(bytes.empty());
    Document d = read(bytes);
    EXPECT_EQ(d.encoding, Encoding::Cp949);
    EXPECT_TRUE(d.ended);
    EXPECT_FALSE(d.mgtx);
    ASSERT_TRUE(d.unitsKnown);
    EXPECT_EQ(d.units.force, "KN");
    EXPECT_DOUBLE_EQ(*d.units.lengthToM, 0.001);

    const Block* node = d.block("*NODE");
    ASSERT_TRUE(node);
    ASSERT_EQ(node->records.size(), 4u);
    EXPECT_EQ(node->records[3].fields, (std::vector<std::string>{"4", "0", "8000", "3500"}));
    EXPECT_EQ(node->records[3].line, 15);
    EXPECT_DOUBLE_EQ(*node->units.lengthToM, 0.001);

    const Block* el = d.block("*ELEMENT");
    ASSERT_TRUE(el);
    ASSERT_EQ(el->records.size(), 3u);
    EXPECT_EQ(el->records[1].fields.back(), "0");  // the Korean remark is cut off
    // The record with a non-numeric id is handed over; the block reader skips it by its id.
    EXPECT_FALSE(integerId(el->records[2].fields[0]));

    const Block* story = d.block("*STORY");
    ASSERT_TRUE(story);
    EXPECT_EQ(stripNamePrefix(story->records[0].fields[0]), "1F");
    EXPECT_EQ(stripNamePrefix(story->records[1].fields[0]), "지붕층");
    EXPECT_EQ(stripNamePrefix("2F"), "2F");

    const Block* ft = d.block("*FLOADTYPE");
    ASSERT_TRUE(ft);
    EXPECT_EQ(ft->records[0].fields, (std::vector<std::string>{"사무실", "업무시설 바닥"}));

    // A node list over three lines with trailing backslashes is one record.
    const Block* fl = d.block("*FLOORLOAD");
    ASSERT_TRUE(fl);
    ASSERT_EQ(fl->records.size(), 1u);
    const auto& f = fl->records[0].fields;
    ASSERT_EQ(f.size(), 16u);
    EXPECT_EQ(f[0], "사무실");
    EXPECT_EQ(f[11], "");
    EXPECT_EQ(std::vector<std::string>(f.begin() + 12, f.end()), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(d.notes.empty());
}

TEST(MgtReader, DecodingFallbacks) {
    Document utf = read("*STLDCASE\n   \xED\x92\x8D, W\n");  // "풍" in UTF-8 ends with a CP949-invalid pair
    EXPECT_EQ(utf.encoding, Encoding::Utf8);
    EXPECT_EQ(utf.block("*STLDCASE")->records[0].fields[0], "풍");
    // A byte-order mark would otherwise become a character in front of the first header.
    Document bom = read("\xEF\xBB\xBF*UNIT\n   KN, M\n*NODE\n 1, 2, 3, 4\n");
    EXPECT_EQ(bom.encoding, Encoding::Utf8);
    ASSERT_TRUE(bom.block("*UNIT"));
    EXPECT_TRUE(bom.unitsKnown);
    // Neither: byte by byte, and the numbers survive.
    Document l1 = read("*NODE\n 1, 2.5, 3, 4 ; \xFF\xFE\n");
    EXPECT_EQ(l1.encoding, Encoding::Latin1);
    EXPECT_EQ(l1.block("*NODE")->records[0].fields[1], "2.5");
}

// Guards the bad-input rules: read what can be read, report the rest, never invent a value.
TEST(MgtReader, BadInputIsReportedNotGuessed) {
    struct Case {
        const char* name;
        std::string text;
        std::string note;  // a part of the expected note, empty for none
        int line;
    } cases[] = {
        {"unknown length unit", "*UNIT\n   KN, FURLONG, KCAL, C\n*NODE\n 1, 2, 3, 4\n", "알 수 없는 길이 단위: FURLONG", 2},
        {"unknown force unit", "*UNIT\n   kips2, m\n", "알 수 없는 힘 단위: KIPS2", 2},
        {"unit line without length", "*UNIT\n   KN\n", "*UNIT 줄에 힘과 길이", 2},
        {"data before any header", "   1, 2\n*NODE\n", "블록 머리", 1},
        {"continuation cut by the end", "*NODE\n 1, 2, 3, 4\n 5, 6, \\", "끊긴 레코드", 3},
        {"continuation cut by a header", "*ELEMENT\n 1, 2 \\\n*NODE\n 7, 0, 0, 0\n", "끊긴 레코드", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document d = read(c.text);
        EXPECT_TRUE(hasNote(d, c.note, c.line));
    }
    // An unknown length leaves the factor empty for the blocks after it.
    Document d = read(cases[0].text);
    EXPECT_FALSE(d.block("*NODE")->units.lengthToM);
    EXPECT_TRUE(d.block("*NODE")->unitsKnown);
    EXPECT_EQ(d.block("*NODE")->records.size(), 1u);
    // The header after a cut record still opens its block.
    Document cut = read(cases[5].text);
    EXPECT_TRUE(cut.block("*ELEMENT")->records.empty());
    ASSERT_TRUE(cut.block("*NODE"));
    EXPECT_EQ(cut.block("*NODE")->records.size(), 1u);
}

TEST(MgtReader, FileCutInsideABlock) {
    std::string bytes = fixture("model_cp949_crlf.mgt");
    std::string half = bytes.substr(0, bytes.find("  12, BEAM") + 7);
    Document d = read(half);
    EXPECT_FALSE(d.ended);
    const Block* el = d.block("*ELEMENT");
    ASSERT_TRUE(el);
    ASSERT_EQ(el->records.size(), 2u);
    // The cut line is handed over as far as it goes; its missing fields stay missing.
    EXPECT_EQ(el->records[1].fields, (std::vector<std::string>{"12", "B"}));
    EXPECT_FALSE(d.block("*STORY"));
}

TEST(MgtReader, BlocksUnitsAndEnd) {
    std::string text =
        ";  MIDAS GEN NX Text(MGTX) File.\n"
        "*PRODUCT-SOLVER-TYPE\n   NX-FES\n\n"
        "*UNIT\n   KN, M\n"
        "*USE-STLD, DL\n*BEAMLOAD\n 1, BEAM, UNILOAD\n"
        "*unit ; later units apply to later blocks\n   TONF, CM\n"
        "*USE-STLD, LL\n*BEAMLOAD\n 2, BEAM, UNILOAD\n"
        "*ENDDATA\n*NODE\n 1, 0, 0, 0\n";
    Document d = read(text);
    EXPECT_TRUE(d.mgtx);
    EXPECT_TRUE(d.ended);
    EXPECT_FALSE(d.block("*NODE"));  // nothing after *ENDDATA
    auto loads = d.all("*BEAMLOAD");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_DOUBLE_EQ(*loads[0]->units.lengthToM, 1.0);
    EXPECT_DOUBLE_EQ(*loads[1]->units.lengthToM, 0.01);
    EXPECT_DOUBLE_EQ(*loads[1]->units.forceToKN, 9.80665);
    EXPECT_EQ(d.units.force, "KN");  // the file's first unit line
    EXPECT_EQ(d.all("*USE-STLD")[1]->args, (std::vector<std::string>{"LL"}));

    // Only the blocks asked for are kept; the unit still is.
    ReadOptions only;
    only.blocks = {"*BEAMLOAD"};
    Document o = read(text, only);
    EXPECT_TRUE(o.block("*UNIT"));
    EXPECT_FALSE(o.block("*USE-STLD"));
    EXPECT_EQ(o.all("*BEAMLOAD").size(), 2u);
}

TEST(MgtReader, EmptyAndOddInput) {
    for (const std::string& t : {std::string(), std::string("\n\n\r\n"), std::string(1, '\0'), std::string("\\"),
                                 std::string("*"), std::string(";\\\n1\\\n")}) {
        Document d = read(t);
        EXPECT_FALSE(d.ended);
        EXPECT_TRUE(d.blocks.empty() || d.blocks[0].keyword == "*");
    }
    // A flood of unreadable lines gives a bounded list of notes with a count of the rest.
    std::string flood;
    for (int i = 0; i < 2000; ++i) flood += "1, 2\n";
    Document d = read(flood);
    EXPECT_LE(d.notes.size(), 501u);
    EXPECT_NE(d.notes.back().message.find("1500"), std::string::npos);
}
