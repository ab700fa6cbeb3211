#pragma once
// Quantities with units: a value in N, m and kg with the exponents of mass, force and length, read
// from a line of text by a parser for a fixed grammar (numbers with units, names, history references,
// + − × ÷ ^ and parentheses; nothing is ever executed), and shown in the units an engineer expects
// for its dimension ("2.4 t/m3 × 0.2 m" → 4.7072 kN/m²).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "modules/calc/engine/materials.h"

namespace kesto::calc {

struct Dim {
    int m = 0, f = 0, l = 0;  // mass, force, length
    bool operator==(const Dim&) const = default;
};

struct Quantity {
    double v = 0;  // in kg, N, m
    Dim dim;
};

struct UnitRead {
    bool ok = false;
    double factor = 0;  // to base units
    Dim dim;
    std::string err;
};
// A compound unit such as "kN/m2", "kN*m", "t/m^3"; fails with "단위를 알 수 없습니다: {text}".
UnitRead unitOf(const std::string& text);

struct Scope {
    std::map<std::string, Quantity> vars;
    std::vector<std::optional<Quantity>> history;  // #1 is the first line; empty where a line failed
    RangePick pick = RangePick::Max;               // a material given as a range
};

struct Evaluation {
    bool ok = false;
    Quantity q;
    std::string err;
    std::string name;  // "name = …" assigns
    std::string unit;  // the display unit after "→"
};
Evaluation evaluate(const std::string& line, const Scope& scope);

struct Shown {
    std::string text;                // "4.7072 kN/m²"
    std::vector<std::string> equiv;  // the same in the other units of its dimension
    std::string dimName;             // "면하중·응력"
    std::string weight;              // a mass: its weight, "9.8067 kN"
    // One line: the text, " = " and the equivalents; a mass adds "× g = {weight}".
    std::string line() const;
};
Shown format(const Evaluation& e);
// format(evaluate(line)).line(), or the error text.
std::string calcLine(const std::string& line, const Scope& scope = {});

std::string dimName(const Dim& d);
// 5 significant digits (3 in exponent form outside 1e-4 ≤ |x| < 1e7), trailing zeros removed.
std::string numText(double v);
// "kN/m2" → "kN/m²", "kN*m" → "kN·m".
std::string prettyUnit(const std::string& u);

// The load ladder: unit weight → (× thickness, mm) area load → (× width, m) line load → (× span, m)
// force. From the expression's dimension towards the target ("kN/m2", "kN/m" or "kN"), multiplying
// going up and dividing going down, stopping at the first blank field. Empty when no step applies.
struct LadderFields {
    std::string thickness, width, span;  // as typed; blank stops the ladder
};
std::string plan(const std::string& expr, const Dim& from, const std::string& target, const LadderFields& f);
// The planned expression evaluated.
Evaluation ladder(const std::string& expr, const std::string& target, const LadderFields& f, const Scope& scope = {});

}  // namespace kesto::calc
