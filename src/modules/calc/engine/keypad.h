#pragma once
// The calculator's keypad as a pure state machine: a desktop standard/scientific calculator without
// precedence (operations apply in the order keyed), memory, parentheses, angle units and the error
// texts. A key gives a new state; the screen only presses keys and paints.
#include <string>
#include <vector>

namespace kesto::calc {

enum class Angle { Deg, Rad, Grad };

struct Paren {
    double acc = 0;
    std::string op;
    std::string expr;
};

struct KeyState {
    std::string d = "0";  // display text
    double acc = 0;
    std::string op;       // pending two-operand operator ("" none)
    bool fresh = true;    // the next digit starts a new number
    std::string expr;     // expression line before the operand
    std::string utxt;     // operand text shown instead of the display on the expression line
    std::string unit;     // unit tag beside the display (a picked material)
    double mem = 0;
    bool memOn = false;
    std::string err;
    std::string lop;      // repeated "="
    double larg = 0;
    Angle ang = Angle::Deg;
    std::vector<Paren> par;
    bool sw = false;      // the previous key was a two-operand operator
};

// Error texts.
inline constexpr const char* ERR_DIV0 = "0 으로 나눌 수 없습니다";
inline constexpr const char* ERR_UNDEF = "결과가 정의되지 않았습니다";
inline constexpr const char* ERR_INPUT = "잘못된 입력입니다";
inline constexpr const char* ERR_NAN = "계산할 수 없습니다";

KeyState stdNew();
// Keys: "0"–"9", ".", "neg", "back", "C", "CE", "+", "-", "*", "/", "=", "%", "(", ")", "exp", "^",
// "yroot", "logy", "mod", the unary functions (inv sqr cube sqrt cbrt abs fact ln log ex tenx twox
// sin cos tan asin acos atan), "pi", "eul", "MC", "MR", "MS", "M+", "M-", "deg", "rad", "grad".
// An unknown key changes nothing.
KeyState stdKey(const KeyState& st, const std::string& k);
// A value put on the display with its expression text (a picked material) and unit tag.
KeyState stdPut(const KeyState& st, double num, const std::string& line, const std::string& unit);
// What the display shows: the error, or the display text grouped.
std::string stdText(const KeyState& st);
// The expression line: expression plus operand text.
std::string stdLine(const KeyState& st);
// A value as the display writes it: shortest form, 15 significant digits when that is shorter.
std::string stdStr(double v);
// Thousands separators on the integer part; exponent forms unchanged.
std::string stdGroup(const std::string& s);

// Symbols of the two-operand operators on the expression line ("*" → "×").
std::string opSymbol(const std::string& op);
bool isBinary(const std::string& k);
bool isUnary(const std::string& k);

}  // namespace kesto::calc
