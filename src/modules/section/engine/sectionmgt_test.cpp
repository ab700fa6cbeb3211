/*
 * Tests the writer that turns section records into the analysis program's *SECTION text: single
 * lines, whole blocks with the unit header, numbering of a batch, and the ASCII filter. Every test
 * looks its records up by name in one shared engine that is loaded once, so all tests read the
 * same database. Where the writer refuses, the tests check the exact message and also that no
 * partial text comes back.
 */
#include "modules/section/engine/sectionmgt.h"

#include <gtest/gtest.h>

using namespace kesto::section;

namespace {
// Built on first use by a function-local static and kept for the whole run, so the database is
// loaded once however many tests call rec(); C++ makes that first initialisation thread-safe.
const SectionEngine& engine() {
    static SectionEngine e = [] {
        SectionEngine x;
        x.load();
        return x;
    }();
    return e;
}
// Throws with the name instead of returning null, so a misspelt or absent record fails the test at
// the lookup and not as a null dereference inside the writer.
const Record& rec(const char* name) {
    const Record* r = engine().exact(name);
    if (!r) throw std::runtime_error(name);
    return *r;
}
}  // namespace

TEST(SectionMGT, Lines) {
    struct Row {
        const char* name;
        int iSEC;
        const char* text;
    };
    // Each row pairs a record with the iSEC the caller gives and the exact line expected; the L
    // and box lines end with extra fields that the H and pipe lines do not have.
    const Row rows[] = {
        {"H-400x200x8x13", 1, "1, DBUSER, H 400x200x8/13, CC, 0, 0, 0, 0, 0, 0, YES, NO, H, 1, KS21, H 400x200x8/13"},
        {"L-100x100x10", 7, "7, DBUSER, L 100x10, CC, 0, 0, 0, 0, 0, 0, YES, NO, L, 1, KS21, L 100x10, NO"},
        {"□-200x100x4.5", 3,
         "3, DBUSER, B 200x100x4.5, CC, 0, 0, 0, 0, 0, 0, YES, NO, B, 1, KS21, B 200x100x4.5, NO, 0, NO, 0, 0"},
        {"Ø-216.3x8.2", 4, "4, DBUSER, P 216.3x8.2, CC, 0, 0, 0, 0, 0, 0, YES, NO, P, 1, KS21, P 216.3x8.2"},
    };
    for (const auto& r : rows) {
        const MgtText t = SectionMGT::line(rec(r.name), r.iSEC);
        EXPECT_TRUE(t.ok) << t.error;
        EXPECT_EQ(t.text, r.text);
    }
    // Errors in the order the writer checks them.
    EXPECT_EQ(SectionMGT::line(rec("H-400x200x8x13"), 0).error, "iSEC 번호가 필요합니다. 호출부가 부여합니다");
    EXPECT_EQ(SectionMGT::line(rec("PFC-100x50x4.5x7.5"), 1).error,
              "MGT 단면 형상을 알 수 없습니다: 평행플랜지ㄷ형강");
    // A record with no match in the section DB comes back not ok and with empty text, so a caller
    // that ignores ok still cannot write half a line.
    const MgtText omitted = SectionMGT::line(rec("H-338x351x13x13"), 1);
    EXPECT_FALSE(omitted.ok);
    EXPECT_TRUE(omitted.text.empty());
    EXPECT_EQ(omitted.error, "Gen KS21 DB 에 대응 규격이 없습니다: H-338x351x13x13");
}

// The file must be pure ASCII with LF line ends: the analysis program's parser stops at the first other byte.
TEST(SectionMGT, GenerateBlock) {
    // The expected block has the unit header before *SECTION, and a '; name : standard' comment
    // before each record line, with the standard made ASCII.
    const MgtText t = SectionMGT::generate({{&rec("H-400x200x8x13"), 101}, {&rec("□-200x100x4.5"), 103}});
    ASSERT_TRUE(t.ok) << t.error;
    EXPECT_EQ(t.text,
              "*UNIT    ; Unit System\n"
              "; FORCE, LENGTH, HEAT, TEMPER\n"
              "   KN   , M, KCAL, C\n"
              "\n"
              "*SECTION    ; Section\n"
              "; iSEC, TYPE, SNAME, [OFFSET], bSD, bWE, SHAPE, 1, DB, NAME  ; 1st line - DB/USER\n"
              "; H-400x200x8x13 : KS D 3502:2022 Table 9\n"
              "   101, DBUSER, H 400x200x8/13, CC, 0, 0, 0, 0, 0, 0, YES, NO, H, 1, KS21, H 400x200x8/13\n"
              "; B 200x100x4.5 : KS D 3568:2025 Table 1\n"
              "   103, DBUSER, B 200x100x4.5, CC, 0, 0, 0, 0, 0, 0, YES, NO, B, 1, KS21, B 200x100x4.5, NO, 0, NO, 0, 0\n");
    // Every byte is checked, so one stray multibyte character anywhere in the block fails with its
    // value printed.
    for (unsigned char c : t.text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << int(c);

    MgtOptions noUnit;
    noUnit.unit = false;
    // rfind at position 0 tests a prefix: with the unit header off, the block must start at
    // *SECTION.
    EXPECT_EQ(SectionMGT::generate({{&rec("L-100x100x10"), 1}}, noUnit).text.rfind("*SECTION", 0), 0u);
    EXPECT_EQ(SectionMGT::generate({}).error, "내보낼 단면이 없습니다");
    // Duplicate iSEC numbers across records are refused even when each record alone would be fine.
    EXPECT_EQ(SectionMGT::generate({{&rec("L-100x100x10"), 5}, {&rec("H-400x200x8x13"), 5}}).error,
              "iSEC 번호가 겹칩니다: 5");
    // One record with an unknown shape refuses the whole block: no text comes back for the good
    // records either.
    const MgtText bad = SectionMGT::generate({{&rec("L-100x100x10"), 1}, {&rec("PFC-100x50x4.5x7.5"), 2}});
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.text.empty());
}

TEST(SectionMGT, BatchNumbering) {
    const std::vector<const Record*> cart{&rec("H-400x200x8x13"), &rec("PFC-100x50x4.5x7.5"), &rec("L-100x100x10"),
                                          &rec("□-200x100x4.5"), &rec("Ø-216.3x8.2")};
    // Start 101, step 2: the four writable records get 101, 103, 105 and 107 in cart order, and
    // the PFC record, whose shape the writer rejects, is listed as skipped and takes no number.
    const MgtBatch b = SectionMGT::batch(cart, 101, 2);
    ASSERT_EQ(b.items.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(b.items[i].iSEC, 101 + 2 * static_cast<int>(i));
    EXPECT_EQ(b.skipped, std::vector<std::string>{"PFC-100x50x4.5x7.5"});
    // A start of 0 and a negative step are expected to come out as numbers 1 to 4, one apart.
    const MgtBatch d = SectionMGT::batch(cart, 0, -3);
    EXPECT_EQ(d.items.front().iSEC, 1);
    EXPECT_EQ(d.items.back().iSEC, 4);
}

TEST(SectionMGT, Ascii) {
    // Hangul in a standard's name is expected to be replaced by its ASCII wording.
    EXPECT_EQ(SectionMGT::ascii("KS D 3502:2022 부표 9"), "KS D 3502:2022 Table 9");
    // Commas and tabs become spaces, runs of spaces collapse to one, and the ends are trimmed.
    EXPECT_EQ(SectionMGT::ascii("  a,b\t\tc  "), "a b c");
    // A symbol with no ASCII form is dropped rather than replaced.
    EXPECT_EQ(SectionMGT::ascii("□-150x100x6"), "-150x100x6");
}
