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

// Guards decoding character by character: a character CP949 cannot decode becomes U+FFFD and is
// counted, and every other character, Korean included, is read as it is; UTF-8 is still recognised.
TEST(MgtCharset, DecodesCharacterByCharacter) {
    const std::string R(kReplacementChar);
    constexpr size_t none = std::string_view::npos;
    struct Case {
        const char* name;
        std::string bytes;
        Encoding encoding;
        std::string text;
        size_t replaced;
        size_t first;  // byte offset of the first replaced character
    } cases[] = {
        {"pure ASCII", "*NODE\r\n 1, 2.5, 3\r\n", Encoding::Cp949, "*NODE\r\n 1, 2.5, 3\r\n", 0, none},
        {"valid CP949", "\xC7\xB3\xC7\xCF\xC1\xDF, \xB0\xA1\x81\x41", Encoding::Cp949, "풍하중, 가갂", 0, none},
        {"user-defined pair between names", "\xC7\xB3 \xC9\xA1 \xC1\xF6\xBA\xD8, 1", Encoding::Cp949,
         "풍 " + R + " 지붕, 1", 1, 3},
        {"two unmapped pairs", "\xFE\xFE\xC7\xB3\xA2\xE8", Encoding::Cp949, R + "풍" + R, 2, 0},
        {"lead byte cut at the end", "\xC7\xB3, \xC1\xDF\xC7", Encoding::Cp949, "풍, 중" + R, 1, 6},
        {"lead byte before a digit and a line feed", "\xC7\xB3\xB0" "12,\xC1\n3", Encoding::Cp949,
         "풍" + R + "12," + R + "\n3", 2, 2},
        {"lone bytes that lead nothing", "1\x80, 2\xFF", Encoding::Cp949, "1" + R + ", 2" + R, 2, 1},
        {"UTF-8", "   \xED\x92\x8D, W", Encoding::Utf8, "   풍, W", 0, none},
        {"UTF-8 with one bad byte", "\xED\x92\x8D\xED\x95\x98\xEC\xA4\x91 \xFF", Encoding::Utf8, "풍하중 " + R, 1, 10},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF*UNIT\n   \xED\x92\x8D", Encoding::Utf8, "*UNIT\n   풍", 0, none},
        {"byte-order mark and a bad byte", "\xEF\xBB\xBF\xED\x92\x8D\xC0", Encoding::Utf8, "풍" + R, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = decode(c.bytes);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.replaced, c.replaced);
        EXPECT_EQ(d.firstReplaced, c.first);
    }
    // The last resort when the system has no CP949 decoder.
    EXPECT_EQ(latin1ToUtf8("2.5 \xFF"), "2.5 ÿ");
}

// One user-defined character used to send the whole file to Latin-1 and garble every Korean name.
TEST(MgtReader, UndecodableCharactersSpoilNothingElse) {
    std::string bytes = fixture("model_cp949_uda_crlf.mgt");
    ASSERT_FALSE(bytes.empty());
    Document d = read(bytes);
    EXPECT_EQ(d.encoding, Encoding::Cp949);
    EXPECT_EQ(d.replaced, 3u);
    ASSERT_EQ(d.notes.size(), 1u);
    EXPECT_EQ(d.notes[0].line, 0);
    EXPECT_EQ(d.notes[0].message, "디코딩할 수 없는 글자 3개를 \xEF\xBF\xBD 로 바꿨습니다 (첫 번째는 3행)");
    EXPECT_EQ(stripNamePrefix(d.block("*STORY")->records[1].fields[0]), "지붕층");
    EXPECT_EQ(d.block("*FLOADTYPE")->records[0].fields,
              (std::vector<std::string>{"사무실", "업무시설" + std::string(kReplacementChar) + " 바닥"}));
    EXPECT_EQ(d.block("*FLOORLOAD")->records[0].fields[0], "사무실");
    const Block* el = d.block("*ELEMENT");
    ASSERT_EQ(el->records.size(), 3u);
    EXPECT_EQ(el->records[1].line, 20);
    EXPECT_EQ(el->records[1].fields.back(), "0");
    EXPECT_TRUE(d.ended);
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
