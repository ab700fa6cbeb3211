#include <gtest/gtest.h>

#include <chrono>

#include "mgt/idlist.h"
#include "mgt/lexical.h"
#include "mgt/units.h"

using namespace kesto::mgt;

// Guards the number rule: a field with trailing text ("2F") must never be read as its leading digits.
TEST(MgtNumber, WholeFieldOrNothing) {
    struct Case {
        const char* field;
        std::optional<double> value;
    } cases[] = {
        {"12", 12},       {" -1.5 ", -1.5}, {"+3", 3},          {".5", 0.5},    {"5.", 5},
        {"1e3", 1000},    {"-2.5E-2", -0.025}, {"1e-400", 0},   {"2F", {}},     {"1,5", {}},
        {"", {}},         {"-", {}},        {".", {}},          {"1e", {}},     {"1e+", {}},
        {"0x10", {}},     {"inf", {}},      {"nan", {}},        {"1 2", {}},    {"1e999", {}},
        {"--1", {}},      {"1.2.3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto v = number(c.field);
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value);
        }
    }
    // A number too large for a double is a number by its form, yet carries no value.
    EXPECT_TRUE(isNumber("1e999"));
}

// Guards ids against fractions rounded into a neighbour's id and against overflow.
TEST(MgtNumber, Ids) {
    EXPECT_EQ(integerId("12"), 12);
    EXPECT_EQ(integerId(" 12.0 "), 12);
    EXPECT_EQ(integerId("2147483647"), 2147483647);
    for (const char* bad : {"12.5", "-1", "2147483648", "A3", "", "1e20"}) EXPECT_FALSE(integerId(bad)) << bad;
}

TEST(MgtIdList, Forms) {
    struct Case {
        const char* text;
        std::vector<long> ids;
    } cases[] = {
        {"3to9by3", {3, 6, 9}},
        {"9to3by3", {9, 6, 3}},
        {"1to4by0", {1, 2, 3, 4}},
        {"1to4by-3", {1, 2, 3, 4}},
        {"1to10by4", {1, 5, 9}},
        {"7to7", {7}},
        {"1TO3 10To12BY2", {1, 2, 3, 10, 12}},
        {"5, 3,,1\t2", {5, 3, 1, 2}},
        {"1to3by99999999999999999999", {1}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IdList l = parseIdList(c.text);
        EXPECT_EQ(l.ids, c.ids);
        EXPECT_TRUE(l.ignored.empty());
        EXPECT_FALSE(l.tooMany);
    }
}

// Guards that tokens which are no id are reported, not taken for their digits.
TEST(MgtIdList, OtherTokensIgnoredAndReported) {
    IdList l = parseIdList("1 A3 -5 2.0 1to 4to5by 6 3e2 to7");
    EXPECT_EQ(l.ids, (std::vector<long>{1, 6}));
    EXPECT_EQ(l.ignored, (std::vector<std::string>{"A3", "-5", "2.0", "1to", "4to5by", "3e2", "to7"}));
}

// Guards the memory fault: a range naming every integer was expanded in full.
TEST(MgtIdList, CapRefusesHugeListsQuickly) {
    auto t0 = std::chrono::steady_clock::now();
    IdList l = parseIdList("1 1to2000000000 5");
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(l.tooMany);
    EXPECT_TRUE(l.ids.empty());  // a cut list would be a guess
    EXPECT_LT(ms, 100);

    // The cap counts the whole list, not each range, and a list at the cap is whole.
    EXPECT_TRUE(parseIdList("1to6 11to16", 10).tooMany);
    IdList atCap = parseIdList("1to5 11to15", 10);
    EXPECT_FALSE(atCap.tooMany);
    EXPECT_EQ(atCap.ids.size(), 10u);
    // A wide range with a large step is counted by its step, not by its span.
    IdList stepped = parseIdList("1to2000000000by10000");
    EXPECT_FALSE(stepped.tooMany);
    ASSERT_EQ(stepped.ids.size(), 200000u);
    EXPECT_EQ(stepped.ids.back(), 1999990001);
}

TEST(MgtIdList, FormatRoundTrips) {
    std::vector<long> ids{1, 2, 3, 5, 7, 8, 9, 10, 12, 13};
    EXPECT_EQ(formatIdList(ids), "1to3 5 7to10 12 13");
    EXPECT_EQ(parseIdList(formatIdList(ids)).ids, ids);
    EXPECT_EQ(formatIdList({}), "");
}

TEST(MgtLexical, LinesAndFields) {
    EXPECT_EQ(classify("   ; note"), LineKind::Comment);
    EXPECT_EQ(classify(" \t\r"), LineKind::Empty);
    EXPECT_EQ(classify("  *unit"), LineKind::Header);
    EXPECT_EQ(classify("   1, 2"), LineKind::Data);

    EXPECT_EQ(keyword("*unit    ; Unit System"), "*UNIT");
    EXPECT_EQ(keyword("*Use-Stld, DL"), "*USE-STLD");
    EXPECT_EQ(keyword("*REBAR-BEAM;x"), "*REBAR-BEAM");
    EXPECT_EQ(keyword("   1, 2"), "");
    EXPECT_EQ(headerArgs("*USE-STLD, DL ; dead"), (std::vector<std::string>{"DL"}));
    EXPECT_TRUE(headerArgs("*NODE    ; Nodes").empty());

    // Six values and a remark give six fields, the last without the remark.
    EXPECT_EQ(splitFields("   1, 2 ,3,  4, 5, 6 ; remark, with commas"),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(splitFields("a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_TRUE(splitFields("  ; only a remark").empty());
}

TEST(MgtUnits, Factors) {
    struct Case {
        const char* unit;
        std::optional<double> m;
    } lengths[] = {{"M", 1}, {"mm", 0.001}, {"CM", 0.01}, {"IN", 0.0254}, {"FT", 0.3048}, {"KM", {}}, {"", {}}};
    for (const Case& c : lengths) {
        SCOPED_TRACE(c.unit);
        auto f = lengthFactor(c.unit);
        ASSERT_EQ(f.has_value(), c.m.has_value());
        if (f) {
            EXPECT_DOUBLE_EQ(*f, *c.m);
        }
    }
    EXPECT_DOUBLE_EQ(*forceFactor("tonf"), 9.80665);
    EXPECT_DOUBLE_EQ(*forceFactor("N"), 0.001);
    EXPECT_FALSE(forceFactor("KIP"));
    Units u = unitsFromFields(" kgf ", "cm");
    EXPECT_EQ(u.force, "KGF");
    EXPECT_DOUBLE_EQ(*u.lengthToM, 0.01);
}
