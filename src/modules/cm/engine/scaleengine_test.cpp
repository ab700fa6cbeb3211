/*
 * Tests the engine on small tables. It covers the arithmetic for each direction with typed shears,
 * reading a copied reaction table with node rows, a quoted cell and summation rows, and the
 * refusal of dynamic cases added up from node rows. It also covers how case names map to kind and
 * direction, which tokens count as numbers, and the messages calculate returns in each failing
 * case.
 */
#include "modules/cm/engine/scaleengine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kesto::cm {
namespace {

// Copied from the reaction table: node rows, then the summation rows of each case.
const char* kTable =
    "Node\tLoad\tFX (kN)\tFY (kN)\tFZ (kN)\n"
    "1\tEX\t-500.0\t2.0\t10\n"
    "2\tEX\t-500.0\t3.0\t-10\n"
    "1\tEY\t1.0\t\"-600\"\t0\n"
    "1\tRX(RS)\t400\t50\t0\n"
    "2\tRX(RS)\t400\t50\t0\n"
    "1\tRY(RS)\t30\t450\t0\n"
    "2\tRY(RS)\t30\t450\t0\n"
    "SUMMATION\tEX\t-1,000.0\t5.0\t0\n"
    "SUMMATION\tEY\t1.0\t-1,200\t0\n"
    "SUMMATION\tRX(RS)\t800\t100\t0\n"
    "SUMMATION\tRY(RS)\t60\t900\t0\n";

TEST(ScaleEngine, FactorPerDirection) {
    const std::vector<Case> none;
    // Manual is in the order sx, sy, dx, dy, so X gets Vs 1000 and Vd 800: 0.85·1000/800 = 1.0625.
    DirResult a = factorOf('X', none, {}, {1000, 0, 800, 0}, 0.85);
    EXPECT_TRUE(a.ok);
    EXPECT_DOUBLE_EQ(a.sf, 1.0625);
    EXPECT_TRUE(a.need);
    EXPECT_DOUBLE_EQ(a.apply, 1.0625);
    EXPECT_EQ(a.sName, MAN_NAME);
    DirResult b = factorOf('X', none, {}, {1000, 0, 900, 0}, 0.85);
    EXPECT_NEAR(b.sf, 0.944, 5e-4);
    EXPECT_FALSE(b.need);
    EXPECT_EQ(b.apply, 1.0);
    // Y has no typed value and no case, so both shears are 0 and the direction is not ok.
    DirResult z = factorOf('Y', none, {}, {1000, 0, 900, 0}, 0.85);
    EXPECT_FALSE(z.ok);
    EXPECT_EQ(z.sf, 0);
    EXPECT_EQ(z.apply, 0);
}

TEST(ScaleEngine, ReadsTheReactionTable) {
    Parsed p = parseReaction(kTable);
    ASSERT_TRUE(p.error.empty());
    ASSERT_EQ(p.cases.size(), 4u);
    // Of the 11 data lines, the header is skipped and the EY node row is dropped, because its
    // quoted "-600" is not numeric and leaves only one number.
    EXPECT_EQ(p.lines, 10);  // the quoted value ends its line after one number
    // The summation rows replace the node rows.
    EXPECT_EQ(p.cases[0].key, "EX");
    EXPECT_TRUE(p.cases[0].fromSum);
    EXPECT_DOUBLE_EQ(p.cases[0].fx, -1000);
    ASSERT_TRUE(caseOf(p.cases, "EY"));
    EXPECT_DOUBLE_EQ(caseOf(p.cases, "EY")->fy, -1200);
    // EY's only node row was dropped, so the case is created by its summation row, after RX(RS)
    // and RY(RS), at index 3.
    EXPECT_EQ(p.cases[3].key, "EY");  // first met in its summation row
    EXPECT_EQ(p.cases[1].kind, CaseKind::Dyn);
    EXPECT_EQ(p.cases[1].dir, 'X');
    const Pick pk = autoPair(p.cases);
    EXPECT_EQ(pk.sx, "EX");
    EXPECT_EQ(pk.sy, "EY");
    EXPECT_EQ(pk.dx, "RX(RS)");
    EXPECT_EQ(pk.dy, "RY(RS)");
    ToolOutcome o = calculate({kTable, {}, {}, 0.85});
    ASSERT_TRUE(o.shown) << o.message;
    // X is 0.85·1000/800 = 1.0625 and Y is 0.85·1200/900 ≈ 1.133. Both exceed 1, so the first note
    // names X · Y.
    EXPECT_DOUBLE_EQ(o.stage.X.sf, 0.85 * 1000 / 800);
    EXPECT_DOUBLE_EQ(o.stage.Y.sf, 0.85 * 1200 / 900);
    EXPECT_DOUBLE_EQ(o.stage.X.cross, 100.0 / 800);
    ASSERT_FALSE(o.notes.empty());
    EXPECT_EQ(o.notes[0], "Cm 이 1 을 넘는 방향 X · Y. 그 비율로 하중조합의 응답스펙트럼 케이스를 보정합니다.");
    EXPECT_EQ(readingLine(p), "케이스 4 · 줄 10 · 합계행 4");

    // Spaces instead of tabs, a no-break space and thousands commas.
    Parsed s = parseReaction("  12   EX   1,200.5  -3  0\n13\xC2\xA0" "EX 1e2 0 0\nnonsense\n\n");
    ASSERT_EQ(s.cases.size(), 1u);
    EXPECT_DOUBLE_EQ(s.cases[0].fx, 1300.5);
    EXPECT_EQ(s.cases[0].rows, 2);
}

TEST(ScaleEngine, NodeRowsOfADynamicCaseBlock) {
    // RX has two node rows and no summation row, so X is at risk. RY has one row, which is its own
    // total.
    const char* rows = "1 EX -500 0 0\n2 EX -500 0 0\n1 EY 0 -600 0\n1 RX 300 0 0\n2 RX 300 0 0\n1 RY 0 500 0\n";
    ToolOutcome o = calculate({rows, {}, {}, 0.85});
    EXPECT_FALSE(o.shown);
    EXPECT_EQ(o.message, "합계행이 없어 산정하지 않았습니다");
    EXPECT_EQ(o.block.rfind("응답스펙트럼 케이스 X 를 절점 행 합산으로 잡았습니다.", 0), 0u) << o.block;
    // A single row is its own total: RY is no risk. A typed V dynamic X removes the other.
    ToolOutcome t = calculate({rows, {}, {0, 0, 650, 0}, 0.85});
    ASSERT_TRUE(t.shown) << t.message;
    EXPECT_EQ(t.stage.X.dName, MAN_NAME);
    EXPECT_DOUBLE_EQ(t.stage.X.sf, 0.85 * 1000 / 650);
    EXPECT_NE(t.notes[1].find("직접 입력한 값을 쓴 방향 X."), std::string::npos);
}

TEST(ScaleEngine, NamesKindsAndDirections) {
    struct Case {
        const char* name;
        CaseKind kind;
        char dir;
    } cases[] = {{"RX", CaseKind::Dyn, 'X'},        {"RY", CaseKind::Dyn, 'Y'},          {"RS", CaseKind::Dyn, 0},
                 {"SPECX", CaseKind::Dyn, 'X'},     {"EQ-RS Y", CaseKind::Dyn, 'Y'},     {"ex", CaseKind::Static, 'X'},
                 {"SY+", CaseKind::Static, 'Y'},    {"DEAD", CaseKind::None, 0},         {"FIRST", CaseKind::None, 0},
                 {"RSA-Y", CaseKind::Dyn, 'Y'}};
    for (const auto& c : cases) {
        EXPECT_EQ(kindOf(c.name), c.kind) << c.name;
        EXPECT_EQ(dirOf(c.name), c.dir) << c.name;
    }
    for (auto [t, ok] : {std::pair{"1,200", true}, {"-.5", true}, {"+3e-2", true}, {"1e", false}, {"EX", false}, {".", false}})
        EXPECT_EQ(isNum(t), ok) << t;
}

TEST(ScaleEngine, ToolMessages) {
    EXPECT_EQ(calculate({"", {}, {}, 0.85}).message, "젠 반력 표를 붙여 넣거나 V 값을 직접 입력하십시오");
    // Nothing in the text forms a case, so the outcome marks the text field.
    EXPECT_TRUE(calculate({"garbage !!\n\t\t", {}, {}, 0.85}).markText);
    EXPECT_EQ(parseReaction("garbage !!").error, "하중케이스를 찾지 못했습니다. 젠 Results › Result Tables › Reaction 표를 복사해 붙여 넣으십시오");
    // "RS" has no direction: it must be picked by hand.
    const char* rs = "SUMMATION EX 1000 0 0\nSUMMATION EY 0 1000 0\nSUMMATION RS 800 700 0\n";
    EXPECT_EQ(calculate({rs, {}, {}, 0.85}).message, "하중케이스를 지정하십시오. 동적 X · 동적 Y");
    // The same direction-less case fills both dynamic slots. X takes its fx of 800 and Y its fy of
    // 700.
    ToolOutcome picked = calculate({rs, {"", "", "RS", "RS"}, {}, 0.85});
    ASSERT_TRUE(picked.shown) << picked.message;
    EXPECT_DOUBLE_EQ(picked.stage.Y.Vd, 700);
    EXPECT_EQ(calculate({rs, {"", "", "RS", "RS"}, {}, 0.4}).message, "하한 비율은 0.50 ~ 1.00 입니다");
    EXPECT_EQ(calculate({rs, {"", "", "RS", "RS"}, {}, NAN}).message, "하한 비율은 0.50 ~ 1.00 입니다");
    // A pick whose component is zero.
    const char* zero = "SUMMATION EX 1000 0 0\nSUMMATION EY 0 0 0\nSUMMATION RX 800 0 0\nSUMMATION RY 0 700 0\n";
    EXPECT_EQ(calculate({zero, {}, {}, 0.85}).message, "해당 방향 반력 성분이 0 입니다. 케이스 짝을 확인하십시오");
    // Typed values alone, without a table.
    EXPECT_TRUE(calculate({"", {}, {1000, 1000, 800, 900}, 0.85}).shown);
}

}  // namespace
}  // namespace kesto::cm
