/*
 * Checks the keypad engine through whole key sequences: the display and the expression line after
 * each sequence, errors that hold until cleared, the memory keys and stdPut, the number text of
 * stdStr and stdGroup, and the calc calculation record that combines keys with unit lines. Each
 * case starts from a fresh state unless a state is passed in, and a failing case prints its key
 * sequence.
 */
#include "modules/calc/engine/keypad.h"

#include <gtest/gtest.h>

#include <sstream>

#include "modules/calc/engine/calccalc.h"

using namespace kesto::calc;

namespace {

// "2 + 3 * 4 =" → the keys one by one.
KeyState keys(const std::string& seq, KeyState st = stdNew()) {
    // Whitespace splits the keys, so a trailing space adds no key.
    std::istringstream in(seq);
    std::string k;
    while (in >> k) st = stdKey(st, k);
    return st;
}

}  // namespace

TEST(Keypad, SequencesAndDisplays) {
    struct Case {
        const char* keys;
        const char* display;
    } cases[] = {
        {"2 + 3 * 4 =", "20"},                    // no precedence
        {"2 + 3 * 4 = =", "80"},                  // = repeats × 4
        {"3 * ( 2 4 + 1 . 5 ) * 2 =", "153"},     // a key after ) is no repeated operator
        {"2 0 0 + 1 0 %", "20"},
        {"0 . 1 + 0 . 2 =", "0.3"},
        {"8 neg yroot 3 =", "-2"},
        {"8 neg yroot 2 =", ERR_INPUT},
        {"0 / 0 =", ERR_UNDEF},
        {"5 / 0 =", ERR_DIV0},
        {"5 mod 0 =", ERR_DIV0},
        {"7 neg mod 3 =", "-1"},                  // the dividend's sign
        {"deg 1 8 0 sin", "0"},
        {"deg 9 0 tan", ERR_INPUT},
        {"deg 2 7 0 neg tan", ERR_INPUT},
        {"grad 1 0 0 tan", ERR_INPUT},
        {"rad 9 0 tan", "-1.99520041220824"},
        {"deg 1 asin", "90"},
        {"grad 1 asin", "100"},
        {"2 asin", ERR_INPUT},
        {"4 neg sqrt", ERR_INPUT},
        {"0 inv", ERR_DIV0},
        {"5 fact", "120"},
        {"1 7 1 fact", ERR_INPUT},
        {"2 . 5 fact", ERR_INPUT},
        {"0 ln", ERR_INPUT},
        {"8 logy 2 =", "3"},
        {"8 logy 1 =", ERR_INPUT},
        {"2 ^ 1 0 =", "1,024"},
        {"4 neg ^ 0 . 5 =", ERR_INPUT},
        {"1 2 3 4 5 6 7", "1,234,567"},
        {"1 2 3 back back back back", "0"},
        {"1 exp 2 1 neg", "1e-21"},
        {"1 exp 2 1 = ", "1e+21"},
        {"9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9", "9,999,999,999,999,999"},  // 16 digits at most
        {"5 + * 2 =", "10"},                      // a second operator only replaces the first
        {"5 CE 3 =", "3"},
        {"1 + 2 = C", "0"},
        {"pi", "3.14159265358979"},  // 15 significant digits are shorter
    };
    for (const auto& c : cases) EXPECT_EQ(stdText(keys(c.keys)), c.display) << c.keys;
}

TEST(Keypad, ExpressionLine) {
    struct Case {
        const char* keys;
        const char* line;
    } cases[] = {
        {"2 + 3 *", "2 + 3 × "},
        {"2 + 3 * 4 =", "2 + 3 × 4 ="},
        {"2 + 3 * 4 = =", "20 × 4 ="},
        {"2 + 3 * -", "2 + 3 − "},
        {"3 * ( 2 4 + 1 . 5 )", "3 × (24 + 1.5)"},
        {"5 sqr", "sqr(5)"},
        {"5 sqr sqrt", "√(sqr(5))"},
        {"1 + 2 = 7", ""},
        {"1 2 3 4 + 1 =", "1,234 + 1 ="},
    };
    for (const auto& c : cases) EXPECT_EQ(stdLine(keys(c.keys)), c.line) << c.keys;
}

TEST(Keypad, ErrorsHoldUntilCleared) {
    // M+ on the starting 0 stores 0 and turns the memory on; 5 MS then stores 5.
    KeyState s = keys("M+ 5 MS / 0 =");
    ASSERT_EQ(stdText(s), ERR_DIV0);
    // Each of these keys must leave the error text in place.
    for (const char* k : {"7", "+", "=", "sqr", "MR", "back", "("}) EXPECT_EQ(stdText(stdKey(s, k)), ERR_DIV0) << k;
    s = keys("grad", s);  // the angle unit may change meanwhile
    const KeyState c = stdKey(s, "CE");
    EXPECT_EQ(stdText(c), "0");
    EXPECT_TRUE(c.memOn);
    EXPECT_EQ(c.mem, 5);
    EXPECT_EQ(c.ang, Angle::Grad);
    EXPECT_EQ(stdText(keys("MR", c)), "5");
}

TEST(Keypad, MemoryAndPut) {
    EXPECT_EQ(stdText(keys("3 MS 4 M+ 1 M- C MR")), "6");
    EXPECT_EQ(stdText(keys("3 MS MC 7 MR")), "7");
    // stdPut keeps the pending "×", so "=" computes 2 × 24 = 48 and clears the unit tag.
    KeyState s = keys("2 *");
    s = stdPut(s, 24, "철근콘크리트 24 kN/m³", "kN/m³");
    EXPECT_EQ(stdLine(s), "2 × 철근콘크리트 24 kN/m³");
    EXPECT_EQ(s.unit, "kN/m³");
    s = stdKey(s, "=");
    EXPECT_EQ(stdText(s), "48");
    EXPECT_TRUE(s.unit.empty());
    EXPECT_EQ(stdLine(s), "2 × 철근콘크리트 24 kN/m³ =");
    // A value put over an error starts afresh: no operator of the failed sum is left pending.
    s = stdPut(keys("7 MS 5 / 0 ="), 77, "강재 77 kN/m³", "kN/m³");
    EXPECT_EQ(stdText(s), "77");
    EXPECT_EQ(stdLine(s), "강재 77 kN/m³");
    EXPECT_EQ(s.mem, 7);
    // Only the put value stays, so 77 + 77 = 154 with no trace of the failed division.
    EXPECT_EQ(stdText(stdKey(stdKey(s, "+"), "=")), "154");
}

TEST(Keypad, NumberText) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {{0.1 + 0.2, "0.3"}, {-0.0, "0"}, {1e21, "1e+21"}, {1e-7, "1e-7"}, {123456.5, "123456.5"},
                 {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"}, {100, "100"}, {0.000001, "0.000001"}};
    for (const auto& c : cases) EXPECT_EQ(stdStr(c.v), c.text) << c.v;
    EXPECT_EQ(stdGroup("-1234567.891"), "-1,234,567.891");
    EXPECT_EQ(stdGroup("1e+21"), "1e+21");
}

TEST(CalcCalculation, KeysAndLines) {
    const kesto::kit::CalcEntry e = calcCalculation();
    // The keys repeat × 4 to reach 80; the third line adds a length to the named value w and must
    // fail.
    kesto::Json in{{"keys", {"2", "+", "3", "*", "4", "=", "="}},
                   {"lines", {"w = 2.4 t/m3 × 0.2 m", "#1 × 3 m", "w + 1 m"}}};
    const kesto::kit::Calculation c = kesto::kit::calculate(e.run, in, {});
    EXPECT_EQ(c.result["keypad"]["display"], "80");
    ASSERT_EQ(c.result["lines"].size(), 3u);
    EXPECT_EQ(c.result["lines"][0]["text"], "4.7072 kN/m²");
    EXPECT_EQ(c.result["lines"][1]["text"], "14.122 kN/m");
    EXPECT_EQ(c.verdict, kesto::kit::Verdict::Input);
    ASSERT_EQ(c.blocking.size(), 1u);
    // The blocking key names the failing line by its 1-based number.
    EXPECT_EQ(c.blocking[0].key, "lines.3");
    EXPECT_EQ(c.blocking[0].message, "단위가 달라 더할 수 없습니다. 면하중·응력과 길이");
}
