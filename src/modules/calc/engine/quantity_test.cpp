/*
 * Checks the calculator engine only through its public functions: each case table feeds a line to
 * evaluate and compares the formatted text or the error string exactly, so any change to number
 * formatting, unit spelling or message wording fails here. Scopes are built by hand; after an
 * assignment the test itself stores the value in vars and appends it to history, as a caller must.
 * Unit reading, unit prettifying and the load ladder's planned expression are also checked
 * directly, apart from evaluation.
 */
#include "modules/calc/engine/quantity.h"

#include <gtest/gtest.h>

using namespace kesto::calc;

// Worked case: 2.4 t/m3 is 2400 kg/m3 weighing 2.4 × 9.80665 = 23.536 kN/m³, and × 0.2 m gives
// 4.7072 kN/m², the first expected text.
TEST(Quantity, LinesAndTheirDisplay) {
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {"2.4 t/m3 × 0.2 m", "4.7072 kN/m²"},
        {"2.4 t/m³ · 0.2 m", "4.7072 kN/m²"},
        {"2.4 t/m3", "23.536 kN/m³"},
        {"철근콘크리트 × 0.15 m", "3.6 kN/m²"},
        {"0.2 m RC", "4.8 kN/m²"},                       // a name right after a value multiplies
        {"5 kN/m2 × 3 m × 6 m", "90 kN"},
        {"10 kN × 2.5 m", "25 kN·m"},
        {"10 kn * 2.5 M", "25 kN·m"},                   // alphabetic atoms in any case
        {"1 MPa → kN/m2", "1000 kN/m²"},
        {"1 MPa => kgf/cm²", "10.197 kgf/cm²"},
        {"300 mm × 600 mm", "0.18 m²"},
        {"300 mm * (600 mm)^3 / 12", "540000 cm⁴"},
        {"(300 mm)^2", "0.09 m²"},
        {"2 (3 + 4)", "14"},
        {"-2^2", "-4"},
        {"2^-1", "0.5"},
        {"1000 kg", "1000 kg"},
        {"2400 kg/m3 × g", "23.536 kN/m³"},
        {"1 L", "0.001 m³"},
        {"1 km / 3", "333.33 m"},
        {"123456789", "1.23e8"},
        {"0.00001234", "1.23e-5"},
        {"1 kN × 1 m2", "1000 N·m²"},
        {"1 kg × 1 m", "1 kg·m"},
        {"차폐용콘크리트", "58.84 kN/m³"},
        {"pi × 1 m × 1 m", "3.1416 m²"},
    };
    // ASSERT_TRUE returns from the whole test, so the first line that fails to evaluate hides any
    // later cases until it passes.
    for (const auto& c : cases) {
        const Evaluation e = evaluate(c.line, {});
        ASSERT_TRUE(e.ok) << c.line << ": " << e.err;
        EXPECT_EQ(format(e).text, c.text) << c.line;
    }
    // 2000 kg × 9.80665 = 19613.3 N, which is shown to 5 significant digits as 19.613 kN.
    EXPECT_EQ(format(evaluate("2000 kg", {})).weight, "19.613 kN");
    // The equivalents begin with the value's own unit: 2 tf = 2000 kgf = 2 × 9806.65 = 19613.3 N,
    // shown as 19613.
    EXPECT_EQ(format(evaluate("2 tf", {})).equiv, (std::vector<std::string>{"2 tf", "2000 kgf", "19613 N"}));
}

// EXPECT rather than ASSERT, so every bad line is reported in one run; the messages name both
// dimensions, so they also pin the names dimName returns.
TEST(Quantity, Errors) {
    struct Case {
        const char* line;
        const char* err;
    } cases[] = {
        {"1 kN + 1 m", "단위가 달라 더할 수 없습니다. 힘과 길이"},
        {"1 kN - 1 kN/m", "단위가 달라 뺄 수 없습니다. 힘과 선하중"},
        {"1 kN*m + 1", "단위가 달라 더할 수 없습니다. 모멘트와 무차원"},
        {"5 kN / 0", "0 으로 나눌 수 없습니다"},
        {"", "식이 비어 있습니다"},
        {"x = ", "식이 비어 있습니다"},
        {"2 +", "식이 끝나지 않았습니다"},
        {"(2 + 3", "괄호가 닫히지 않았습니다"},
        {"* 3", "값이 있어야 할 자리에 기호가 있습니다: *"},
        {"2 + )", "값이 있어야 할 자리에 기호가 있습니다: )"},
        {"2 + 3)", "식을 끝까지 읽지 못했습니다"},
        {"2 $ 3", "쓸 수 없는 기호입니다: $"},
        {"system(\"ls\")", "쓸 수 없는 기호입니다: \""},
        {"foo * 2", "모르는 이름입니다: foo"},
        {"# + 1", "# 뒤에 줄 번호를 쓰십시오"},
        {"#3", "그 줄이 없습니다: #3"},
        {"2 ^ (1 m)", "지수에는 단위를 쓸 수 없습니다"},
        {"(4 m2)^0.25", "그 지수로는 단위가 정수 차원이 되지 않습니다"},
        {"1 kN → kN/m", "그 단위로는 볼 수 없습니다. 결과는 힘, kN/m 는 선하중"},
        {"1 kN → furlong", "→ 뒤의 단위를 알 수 없습니다: furlong"},
        {"g = 3", "이미 쓰이는 이름입니다: g"},
        {"RC = 3", "이미 쓰이는 이름입니다: RC"},
        {"mm = 3", "단위와 같은 이름은 쓸 수 없습니다: mm"},
    };
    for (const auto& c : cases) {
        const Evaluation e = evaluate(c.line, {});
        EXPECT_FALSE(e.ok) << c.line;
        EXPECT_EQ(e.err, c.err) << c.line;
    }
}

TEST(Quantity, NamesHistoryAndRanges) {
    Scope sc;
    Evaluation w = evaluate("w = 2.4 t/m3 × 0.2 m", sc);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.name, "w");
    // evaluate only reports the assigned name; storing it in vars and pushing it to history is the
    // caller's job.
    sc.vars["w"] = w.q;
    sc.history.push_back(w.q);
    // A nullopt entry marks a failed line, so #2 must be reported as missing even though history
    // holds two entries.
    sc.history.push_back(std::nullopt);
    EXPECT_EQ(format(evaluate("w × 3 m", sc)).text, "14.122 kN/m");
    // #1 is 4.7072 kN/m²; × 3 m gives 14.1216 kN/m, and ÷ 9.80665 gives 1.44 tf/m.
    EXPECT_EQ(format(evaluate("#1 × 3 m → tf/m", sc)).text, "1.44 tf/m");
    EXPECT_EQ(evaluate("#2", sc).err, "그 줄이 없습니다: #2");
    // A variable named like a unit atom is read as the variable after a number.
    sc.vars["t"] = {2, {}};
    EXPECT_EQ(format(evaluate("3 t", sc)).text, "6");
    // The same material resolves to different values depending on the scope's pick.
    sc.pick = RangePick::Min;
    EXPECT_EQ(format(evaluate("화강암", sc)).text, "25.497 kN/m³");
    sc.pick = RangePick::Mean;
    EXPECT_EQ(format(evaluate("화강암", sc)).text, "26.968 kN/m³");
}

TEST(Quantity, Units) {
    struct Case {
        const char* text;
        double factor;
        Dim dim;
    } cases[] = {
        {"kN/m2", 1e3, {0, 1, -2}}, {"kN*m", 1e3, {0, 1, 1}},      {"t/m^3", 9806.65, {0, 1, -3}},
        {"mpa", 1e6, {0, 1, -2}},   {"kgf/cm2", 9.80665e4, {0, 1, -2}}, {"m-1", 1, {0, 0, -1}},
        {"kN·m", 1e3, {0, 1, 1}},   {"L", 1e-3, {0, 0, 3}},        {"kg/m3", 1, {1, 0, -3}},
    };
    for (const auto& c : cases) {
        const UnitRead u = unitOf(c.text);
        ASSERT_TRUE(u.ok) << c.text;
        // Compared as a ratio, so the tolerance is relative and holds for factors from 1e-3 to 1e6
        // alike.
        EXPECT_NEAR(u.factor / c.factor, 1, 1e-12) << c.text;
        EXPECT_EQ(u.dim, c.dim) << c.text;
    }
    // A mixed spelling of a missing atom is not taken for another one (mN is not MN).
    EXPECT_FALSE(unitOf("mN").ok);
    EXPECT_EQ(format(evaluate("5 mN", {})).text, "모르는 이름입니다: mN");
    // The message repeats the text verbatim, including the empty string.
    for (const char* bad : {"", "kN/", "meter", "kN m", "x"}) EXPECT_EQ(unitOf(bad).err, std::string("단위를 알 수 없습니다: ") + bad) << bad;
    EXPECT_EQ(dimName({1, 2, 3}), "차원 [M1 F2 L3]");
    EXPECT_EQ(prettyUnit("kgf/cm2"), "kgf/cm²");
    EXPECT_EQ(prettyUnit("m^-1"), "m⁻¹");
}

TEST(Quantity, LoadLadder) {
    const LadderFields f{"200", "3", "6"};
    // 24 × 0.2 × 3 × 6 = 86.4 kN, the same number ladder gives further down.
    EXPECT_EQ(plan("24 kN/m3", {0, 1, -3}, "kN", f), "24 kN/m3 × 200 mm × 3 m × 6 m → kN");
    // A sum is parenthesised before the step multiplies it.
    EXPECT_EQ(plan("5 kN/m2 + 1 kN/m2", {0, 1, -2}, "kN/m", f), "(5 kN/m2 + 1 kN/m2) × 3 m → kN/m");
    // Going down divides, by span first and then by width.
    EXPECT_EQ(plan("90 kN", {0, 1, 0}, "kN/m2", f), "90 kN ÷ 6 m ÷ 3 m → kN/m2");
    // A blank field stops the ladder where it is; the target unit is then not fixed.
    EXPECT_EQ(plan("24 kN/m3", {0, 1, -3}, "kN", {"200", "", "6"}), "24 kN/m3 × 200 mm");
    // A length is not on the ladder, so no step applies and the plan is empty.
    EXPECT_EQ(plan("2 m", {0, 0, 1}, "kN", f), "");
    EXPECT_EQ(format(ladder("24 kN/m3", "kN", f)).text, "86.4 kN");
    // Only thickness is given, and the target kN/m2 is reached in that first step, so the blank
    // width and span are never needed.
    EXPECT_EQ(format(ladder("RC", "kN/m2", {"150", "", ""})).text, "3.6 kN/m²");
}
