/*
 * Checks the writer against its exact output and reads that output back through the reader. The
 * cases cover names losing non-ASCII characters and commas, and numbers rounding without trailing
 * zeros or negative zero. They also cover the MGTX block being inserted once, file names keeping
 * only letters, digits, "_" and "-", and data fields that cannot turn into headers or
 * continuations.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mgt/reader.h"
#include "mgt/writer.h"

using namespace kesto::mgt;

TEST(MgtWriter, NamesAreAsciiWithoutCommas) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Wind load, +X direction", "Wind load +X direction"},  // a comma would be one field too many
        {"  풍하중 WX+  ", "WX+"},
        {"a\tb\r\nc", "a b c"},
        {"A  ,  B", "A B"},
        {"한글", ""},
        {"x\x01y\x7fz", "xyz"},
    };
    for (const Case& c : cases) EXPECT_EQ(asciiName(c.in), c.out) << c.in;
    EXPECT_EQ(asciiName("abc def ghi", 8), "abc def");
}

// Guards decimals: no trailing zeros, no negative zero, no value for NaN.
TEST(MgtWriter, Numbers) {
    struct Case {
        double v;
        int dec;
        const char* out;
    } cases[] = {
        {1.25, 4, "1.25"}, {3, 4, "3"}, {-0.00004, 4, "0"}, {-0.00005, 4, "-0.0001"}, {1234.56789, 3, "1234.568"},
        {2.71828, 0, "3"}, {-1.234, 3, "-1.234"}, {1e20, 2, "100000000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.v, c.dec).value_or("?"), c.out) << c.v;
    EXPECT_FALSE(formatNumber(std::nan(""), 3));
    EXPECT_FALSE(formatNumber(INFINITY, 3));
    EXPECT_EQ(metresFromMm(6000), "6");
    EXPECT_EQ(metresFromMm(1234.56), "1.2346");
}

TEST(MgtWriter, LayoutAndReadBack) {
    Writer w;
    w.comment("Partial MGT: overwrites same-name sections, 1 item");
    w.comment("한글 설명");  // comments are ASCII too
    w.unitBlock();
    w.header("*STLDCASE", "Static Load Cases", {"LCNAME, LCTYPE, DESC"});
    // Each comma and semicolon in the third field becomes one blank, so it reads back as "Wind  +X
    // strong" with its double blanks kept; "W " keeps its padding in the text.
    w.data({"WX+", "W ", "Wind, +X; strong"});
    w.data({"7", "B"}, Writer::Lead::Right5);
    // A first field longer than five is written unpadded and still reads back whole.
    w.data({"123456", "B"}, Writer::Lead::Right5);
    w.blank();
    w.endData();
    std::string text = w.text();
    EXPECT_EQ(text,
              "; Partial MGT: overwrites same-name sections, 1 item\n"
              ";\n"
              "*UNIT    ; Unit System\n"
              "; FORCE, LENGTH, HEAT, TEMPER\n"
              "   KN   , M, KCAL, C\n"
              "\n"
              "*STLDCASE    ; Static Load Cases\n"
              "; LCNAME, LCTYPE, DESC\n"
              "   WX+, W , Wind  +X  strong\n"
              "    7, B\n"
              "123456, B\n"
              "\n"
              "*ENDDATA\n");
    EXPECT_TRUE(isPureAscii(text));
    // What is written reads back as the same fields.
    Document d = read(text);
    EXPECT_TRUE(d.ended);
    ASSERT_TRUE(d.unitsKnown);
    EXPECT_DOUBLE_EQ(*d.units.lengthToM, 1.0);
    const Block* b = d.block("*STLDCASE");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->records.size(), 3u);
    // The reader trims fields, so the written "W " comes back as "W".
    EXPECT_EQ(b->records[0].fields, (std::vector<std::string>{"WX+", "W", "Wind  +X  strong"}));
    EXPECT_EQ(b->records[2].fields[0], "123456");
}

TEST(MgtWriter, MgtxVariant) {
    Writer w;
    w.comment("state");
    w.unitBlock();
    w.header("*SECTION", "Section");
    w.data({"1", "DBUSER"});
    std::string x = toMgtx(w.text());
    // The solver block lands after the leading comment and before *UNIT.
    EXPECT_EQ(x.substr(0, x.find("*UNIT")), "; state\n*PRODUCT-SOLVER-TYPE\n   NX-FES\n\n");
    // The second pass finds *PRODUCT-SOLVER-TYPE and returns the text unchanged.
    EXPECT_EQ(toMgtx(x), x);  // not twice
    EXPECT_TRUE(read(x).mgtx);
    EXPECT_FALSE(read(w.text()).mgtx);
    // Without a unit block, after the leading comments.
    EXPECT_EQ(toMgtx("; a\n; b\n*NODE\n"), "; a\n; b\n*PRODUCT-SOLVER-TYPE\n   NX-FES\n\n*NODE\n");
}

TEST(MgtWriter, DeliveryFileNames) {
    // The blank and the Korean bytes are dropped from the project name; "." is added to the
    // extension only when missing.
    EXPECT_EQ(deliveryFileName("Tower A-1_2동", "column", ".mgt"), "TowerA-1_2_column.mgt");
    // Nothing of the name survives, so "KESTO" is used, and "mgtx" gains its dot.
    EXPECT_EQ(deliveryFileName("사무동 신축", "column", "mgtx"), "KESTO_column.mgtx");
    EXPECT_EQ(deliveryFileName("../etc/passwd", "beam", ".mgt"), "etcpasswd_beam.mgt");
}

// Found by fuzzing: a name starting with "*" read back as a block header, and one ending in a
// backslash swallowed the next line.
TEST(MgtWriter, DataLinesStayDataLines) {
    Writer w;
    w.header("*STLDCASE", "Static Load Cases");
    w.data({" **A", "W ", "desc \\ "});
    w.data({"B", "W ", ""});
    EXPECT_EQ(w.lines()[1], "    A, W , desc ");
    Document d = read(w.text());
    ASSERT_EQ(d.blocks.size(), 1u);
    ASSERT_EQ(d.blocks[0].records.size(), 2u);
    // The second record starts with "B", so the first line did not swallow it.
    EXPECT_EQ(d.blocks[0].records[1].fields[0], "B");
}
