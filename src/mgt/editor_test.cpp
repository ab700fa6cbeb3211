#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "mgt/editor.h"
#include "mgt/reader.h"
#include "mgt/writer.h"
#include "core/testsupport/testpaths.h"

using namespace kesto::mgt;

namespace {

std::string fixture(const char* name) {
    std::ifstream in(kesto::testpaths::source("src/mgt/testdata") + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> rawLines(const std::string& bytes) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t lf = bytes.find('\n', pos);
        size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        out.push_back(bytes.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

}  // namespace

// Guards the user's model: editing one element line must leave every other line, Korean names,
// remarks and CR LF endings included, byte for byte as it was.
TEST(MgtEditor, OneFieldOfACp949CrLfFile) {
    std::string original = fixture("model_cp949_crlf.mgt");
    Editor e(original);
    EXPECT_EQ(e.bytes(), original);  // an untouched file comes back whole
    EXPECT_EQ(e.newline(), "\r\n");

    auto line = e.findRecord("*ELEMENT", 12);
    ASSERT_TRUE(line);
    EXPECT_EQ(e.blockOf(*line), "*ELEMENT");
    ASSERT_TRUE(e.setField(*line, 3, "7"));       // section 2 -> 7, width 6 kept
    ASSERT_TRUE(e.setField(*line, 7, "1234567")); // longer than its field: one blank before
    std::string edited = e.bytes();

    auto before = rawLines(original), after = rawLines(edited);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (i == *line) continue;
        EXPECT_EQ(before[i], after[i]) << "line " << i + 1;
    }
    // The remark in CP949 and the CR LF stay on the edited line.
    std::string remark = before[*line].substr(before[*line].find(';'));
    EXPECT_EQ(after[*line], "    12, BEAM  ,    1,     7,     2,     3,     0, 1234567 " + remark);

    Document d = read(edited);
    EXPECT_EQ(d.encoding, Encoding::Cp949);
    EXPECT_EQ(d.block("*ELEMENT")->records[1].fields[3], "7");
    EXPECT_EQ(d.block("*FLOADTYPE")->records[0].fields[0], "사무실");
}

// The editor never decodes: lines holding bytes CP949 cannot decode come back as they were, and an
// edited line keeps them in its remark.
TEST(MgtEditor, UndecodableBytesSurviveAnEdit) {
    std::string original = fixture("model_cp949_uda_crlf.mgt");
    ASSERT_NE(original.find("\xFE\xFE"), std::string::npos);
    Editor e(original);
    EXPECT_EQ(e.bytes(), original);
    auto line = e.findRecord("*ELEMENT", 12);
    ASSERT_TRUE(line);
    ASSERT_TRUE(e.setField(*line, 4, "9"));
    std::string edited = e.bytes();

    auto before = rawLines(original), after = rawLines(edited);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        if (i != *line) EXPECT_EQ(before[i], after[i]) << "line " << i + 1;
    std::string remark = before[*line].substr(before[*line].find(';'));
    EXPECT_EQ(after[*line], "    12, BEAM  ,    1,     2,     9,     3,     0,     0 " + remark);

    Document d = read(edited);
    EXPECT_EQ(d.replaced, 3u);
    EXPECT_EQ(d.block("*ELEMENT")->records[1].fields[4], "9");
    EXPECT_EQ(d.block("*FLOADTYPE")->records[0].fields[0], "사무실");
}

TEST(MgtEditor, FieldRules) {
    Editor e("*ELEMENT\n   1,2, 3 ; a, b\n");
    EXPECT_TRUE(e.setField(1, 2, "9"));  // blanks before the remark stay
    EXPECT_EQ(e.body(1), "   1,2, 9 ; a, b");
    EXPECT_TRUE(e.setField(1, 1, "44"));
    EXPECT_EQ(e.body(1), "   1, 44, 9 ; a, b");
    for (const char* bad : {"1,2", "1;", "풍", "a\nb"}) EXPECT_FALSE(e.setField(1, 0, bad)) << bad;
    EXPECT_FALSE(e.setField(1, 3, "5"));  // a comma in the remark is no field
    EXPECT_FALSE(e.setField(0, 0, "5"));  // a header line is no record
    EXPECT_FALSE(e.setField(9, 0, "5"));
    EXPECT_EQ(e.body(1), "   1, 44, 9 ; a, b");
}

TEST(MgtEditor, BlocksGoWhereTheyBelong) {
    std::string crlf = "*UNIT\r\n   KN, M\r\n*SECTION    ; Section\r\n   1, DBUSER, \xB1\xE2\xB5\xD5\r\n; 주석\r\n\r\n*ENDDATA\r\n";
    Editor e(crlf);
    // A replaced block stands where the old one stood; the remark after it stays.
    e.putBlock("*SECTION", {"*SECTION    ; Section", "   1, DBUSER, C1", "   2, DBUSER, C2"});
    // A new block goes just before *ENDDATA, in the file's line ending.
    e.putBlock("*WALLMARK", {"*WALLMARK    ; Wall Mark", "   W1, 1"});
    EXPECT_EQ(e.bytes(),
              "*UNIT\r\n   KN, M\r\n*SECTION    ; Section\r\n   1, DBUSER, C1\r\n   2, DBUSER, C2\r\n; 주석\r\n\r\n"
              "*WALLMARK    ; Wall Mark\r\n   W1, 1\r\n\r\n*ENDDATA\r\n");

    // Without *ENDDATA the block goes at the end, and a last line without ending gets one first.
    Editor open("*NODE\n 1, 0, 0, 0");
    open.putBlock("*STORY", {"*STORY", "   1F, 0"});
    EXPECT_EQ(open.bytes(), "*NODE\n 1, 0, 0, 0\n*STORY\n   1F, 0\n");

    // New lines are ASCII whatever they were given.
    Editor a("*A\n");
    a.insertLines(1, {"   x, 풍하중 y"});
    EXPECT_EQ(a.bytes(), "*A\n   x,  y\n");
}

TEST(MgtEditor, LinesAfterEndDataBelongToNoBlock) {
    Editor e("*NODE\n 1, 0\n*ENDDATA\n 1, 5\n");
    EXPECT_EQ(e.findRecord("*NODE", 1), 1u);
    EXPECT_EQ(e.blockOf(3), "");
    EXPECT_EQ(e.blocks("*NODE").size(), 1u);
    EXPECT_EQ(e.blocks("*NODE")[0].end, 2u);
}
