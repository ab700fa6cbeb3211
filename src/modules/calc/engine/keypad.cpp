/*
 * Implements the keypad state machine. stdKey copies the state, applies one key and returns the
 * copy, so a caller keeps the old state. The display text d is the operand being typed or the last
 * result. acc and op hold the left side and the pending operator, expr holds the line up to the
 * operand, and utxt holds operand text that replaces d on that line. "(" pushes acc, op and expr
 * onto par and closeParen pops them. binary and unary return errors as text instead of throwing,
 * and stdStr and stdGroup turn doubles into display text.
 */
#include "modules/calc/engine/keypad.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>

namespace kesto::calc {

namespace {

// The keys of this map are the two-operand keys; isBinary accepts exactly these.
const std::map<std::string, std::string>& symbols() {
    static const std::map<std::string, std::string> m{{"+", "+"},   {"-", "−"},     {"*", "×"},    {"/", "÷"},
                                                      {"^", "^"},   {"yroot", "ʸ√"}, {"logy", "logᵧ"}, {"mod", "mod"}};
    return m;
}

// Each template has one {x} that replaceX fills with the operand text; the keys are the
// one-operand functions isUnary accepts.
const std::map<std::string, std::string>& fnTexts() {
    static const std::map<std::string, std::string> m{
        {"inv", "1/({x})"},  {"sqr", "sqr({x})"}, {"cube", "cube({x})"}, {"sqrt", "√({x})"},  {"cbrt", "∛({x})"},
        {"abs", "|{x}|"},    {"fact", "fact({x})"}, {"ln", "ln({x})"},   {"log", "log({x})"},  {"ex", "e^({x})"},
        {"tenx", "10^({x})"}, {"twox", "2^({x})"}, {"sin", "sin({x})"},  {"cos", "cos({x})"},  {"tan", "tan({x})"},
        {"asin", "sin⁻¹({x})"}, {"acos", "cos⁻¹({x})"}, {"atan", "tan⁻¹({x})"}};
    return m;
}

struct Res {
    Res(double value = 0, std::string error = {}) : v(value), err(std::move(error)) {}
    double v;
    std::string err;
};

// strtod stops at the first character it cannot use, so a half-typed "1e" reads as 1 and "0." as
// 0.
double valueOf(const std::string& d) { return std::strtod(d.c_str(), nullptr); }

// Function or parenthesis text wins over the plain number, which is otherwise grouped: "1234"
// shows as "1,234".
std::string operandOf(const KeyState& s) { return s.utxt.empty() ? stdGroup(s.d) : s.utxt; }

// An operator or an open parenthesis means the line is mid-expression and must not be cleared.
bool pending(const KeyState& s) { return !s.op.empty() || !s.par.empty(); }

Res binary(double a, const std::string& op, double b) {
    if (op == "+") return {a + b};
    if (op == "-") return {a - b};
    if (op == "*") return {a * b};
    if (op == "/") {
        // 0 ÷ 0 gets the undefined text; any other dividend gets the division-by-zero text.
        if (b == 0) return {0, a == 0 ? ERR_UNDEF : ERR_DIV0};
        return {a / b};
    }
    if (op == "mod") {
        if (b == 0) return {0, ERR_DIV0};
        return {std::fmod(a, b)};  // the remainder keeps the dividend's sign
    }
    if (op == "^") {
        const double r = std::pow(a, b);
        // pow gives NaN for a negative base with a fractional exponent, such as -4 ^ 0.5.
        if (std::isnan(r)) return {0, ERR_INPUT};
        return {r};
    }
    if (op == "yroot") {  // the b-th root of a
        if (b == 0) return {0, ERR_DIV0};
        if (a < 0) {
            // A negative radicand is allowed only for an odd whole degree: -8 with degree 3 gives
            // -(8^(1/3)) = -2, while degree 2 is an input error.
            const bool oddInt = std::floor(b) == b && std::fmod(std::fabs(b), 2) == 1;
            if (!oddInt) return {0, ERR_INPUT};
            return {-std::pow(-a, 1 / b)};
        }
        return {std::pow(a, 1 / b)};
    }
    if (op == "logy") {  // log of a to base b
        if (a <= 0 || b <= 0 || b == 1) return {0, ERR_INPUT};
        return {std::log(a) / std::log(b)};
    }
    // An unrecognised operator yields the right operand.
    return {b};
}

double toRad(double x, Angle a) {
    return a == Angle::Deg ? x * std::numbers::pi / 180 : a == Angle::Grad ? x * std::numbers::pi / 200 : x;
}
double fromRad(double x, Angle a) {
    return a == Angle::Deg ? x * 180 / std::numbers::pi : a == Angle::Grad ? x * 200 / std::numbers::pi : x;
}

Res unary(const std::string& f, double x, Angle ang) {
    // Outside radians, results within 1e-12 of zero become 0, so sin 180° shows 0 instead of a
    // tiny rounding residue.
    auto tiny = [&](double r) { return ang != Angle::Rad && std::fabs(r) < 1e-12 ? 0.0 : r; };
    if (f == "inv") {
        if (x == 0) return {0, ERR_DIV0};
        return {1 / x};
    }
    if (f == "sqr") return {x * x};
    if (f == "cube") return {x * x * x};
    if (f == "sqrt") {
        if (x < 0) return {0, ERR_INPUT};
        return {std::sqrt(x)};
    }
    if (f == "cbrt") return {std::cbrt(x)};
    if (f == "abs") return {std::fabs(x)};
    if (f == "fact") {
        // Above 170 the product no longer fits in a double, so such values and non-integers are
        // input errors.
        if (x < 0 || std::floor(x) != x || x > 170) return {0, ERR_INPUT};
        double p = 1;
        // The loop starts at 2, so 0! and 1! keep p = 1.
        for (int i = 2; i <= static_cast<int>(x); ++i) p *= i;
        return {p};
    }
    if (f == "ln" || f == "log") {
        if (x <= 0) return {0, ERR_INPUT};
        return {f == "ln" ? std::log(x) : std::log10(x)};
    }
    if (f == "ex") return {std::exp(x)};
    if (f == "tenx") return {std::pow(10.0, x)};
    if (f == "twox") return {std::pow(2.0, x)};
    if (f == "sin") return {tiny(std::sin(toRad(x, ang)))};
    if (f == "cos") return {tiny(std::cos(toRad(x, ang)))};
    if (f == "tan") {
        // Odd multiples of 90° or of 100 grad are input errors; radians get no such check, so tan
        // of 90 rad is computed as is.
        if ((ang == Angle::Deg && std::fmod(std::fabs(x - 90), 180) == 0) ||
            (ang == Angle::Grad && std::fmod(std::fabs(x - 100), 200) == 0))
            return {0, ERR_INPUT};
        return {tiny(std::tan(toRad(x, ang)))};
    }
    if (f == "asin" || f == "acos") {
        if (std::fabs(x) > 1) return {0, ERR_INPUT};
        return {fromRad(f == "asin" ? std::asin(x) : std::acos(x), ang)};
    }
    if (f == "atan") return {fromRad(std::atan(x), ang)};
    return {x};
}

// Expects "{x}" in tpl; each fnTexts template has one.
std::string replaceX(const std::string& tpl, const std::string& x) {
    const auto p = tpl.find("{x}");
    return tpl.substr(0, p) + x + tpl.substr(p + 3);
}

// Starts typing a number: the operand text goes, and a finished line with it.
void startInput(KeyState& s) {
    s.fresh = false;
    s.utxt.clear();
    // A finished line, such as after "=", is dropped when nothing is pending: "1 + 2 = 7" leaves
    // an empty line.
    if (!pending(s)) s.expr.clear();
}

bool fail(KeyState& s, const std::string& err) {
    s.err = err;
    return false;
}

// The closing parenthesis; false when it ends in an error.
bool closeParen(KeyState& s) {
    // With no open parenthesis, ")" changes nothing.
    if (s.par.empty()) return true;
    const double val = valueOf(s.d);
    double inner = val;
    if (!s.op.empty()) {
        const Res r = binary(s.acc, s.op, val);
        if (!r.err.empty()) return fail(s, r.err);
        inner = r.v;
    }
    if (!std::isfinite(inner)) return fail(s, ERR_NAN);
    const Paren outer = s.par.back();
    s.par.pop_back();
    // The text added since the "(" plus the operand: with outer.expr "3 × " and expr "3 × (24 + ",
    // this builds "(24 + 1.5)". min keeps substr inside the string if expr is shorter.
    const std::string innerText = s.expr.substr(std::min(outer.expr.size(), s.expr.size())) + operandOf(s) + ")";
    s.acc = outer.acc;
    s.op = outer.op;
    s.expr = outer.expr;
    // The group's value becomes a finished operand, its text standing in for it on the line, and
    // the outer acc and op apply to it next.
    s.d = stdStr(inner);
    s.utxt = innerText;
    s.fresh = true;
    return true;
}

// Only digits count, not the sign, the point or an exponent, for the 16-digit limit.
int digitCount(const std::string& d) {
    int n = 0;
    for (char c : d)
        if (c >= '0' && c <= '9') ++n;
    return n;
}

}  // namespace

std::string opSymbol(const std::string& op) {
    auto it = symbols().find(op);
    return it == symbols().end() ? op : it->second;
}
bool isBinary(const std::string& k) { return symbols().count(k) > 0; }
bool isUnary(const std::string& k) { return fnTexts().count(k) > 0; }

KeyState stdNew() { return KeyState{}; }

std::string stdStr(double v) {
    // Non-finite values print as "0"; the key handlers set ERR_NAN before such a value would reach
    // the display.
    if (!std::isfinite(v)) return "0";
    if (v == 0) return "0";
    // The shortest digits that read back as v, written as a script language writes numbers.
    auto jsForm = [](double x) {
        char buf[64];
        // Without a precision, to_chars gives the shortest digits that read back to x: 123456.5
        // becomes "1.234565e+05".
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
        std::string s(buf, end);
        const bool neg = s[0] == '-';
        if (neg) s.erase(0, 1);
        const auto e = s.find('e');
        std::string digits;
        for (size_t i = 0; i < e; ++i)
            if (s[i] != '.') digits += s[i];
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        const int exp10 = std::atoi(s.c_str() + e + 1);
        const int k = static_cast<int>(digits.size());
        // For 123456.5, digits "1234565" (k = 7) and exp10 = 5 give n = 6, so the second branch
        // writes "123456.5".
        const int n = exp10 + 1;  // the point stands after n digits
        std::string out;
        // 1e21 has n = 22 and falls to the exponent form "1e+21"; 0.000001 has n = -5 and writes
        // "0.000001", while 1e-7 has n = -6 and becomes "1e-7".
        if (k <= n && n <= 21) out = digits + std::string(n - k, '0');
        else if (0 < n && n <= 21) out = digits.substr(0, n) + "." + digits.substr(n);
        else if (-6 < n && n <= 0) out = "0." + std::string(-n, '0') + digits;
        else {
            out = digits.substr(0, 1);
            if (k > 1) out += "." + digits.substr(1);
            out += std::string("e") + (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
        }
        return std::make_pair((neg ? "-" : "") + out, k);
    };
    auto [s, k] = jsForm(v);
    // Over 15 significant digits, the value is rounded to 15 (14 after the point) and kept only if
    // shorter: 1/3 becomes "0.333333333333333" and 0.1 + 0.2 becomes "0.3".
    if (k > 15) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
        const double r = std::strtod(std::string(buf, end).c_str(), nullptr);
        auto [t, k2] = jsForm(r);
        (void)k2;
        if (t.size() < s.size()) s = t;
    }
    if (s == "-0") s = "0";
    return s;
}

std::string stdGroup(const std::string& s) {
    // Exponent forms pass through without commas.
    if (s.find('e') != std::string::npos) return s;
    size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
    size_t dot = s.find('.');
    const size_t intEnd = dot == std::string::npos ? s.size() : dot;
    std::string in = s.substr(start, intEnd - start), g;
    for (size_t i = 0; i < in.size(); ++i) {
        // A comma goes before each full group of three counted from the right: "1234567" becomes
        // "1,234,567".
        if (i && (in.size() - i) % 3 == 0) g += ',';
        g += in[i];
    }
    // The sign and everything from the point on are kept as they were.
    return s.substr(0, start) + g + s.substr(intEnd);
}

std::string stdText(const KeyState& st) { return st.err.empty() ? stdGroup(st.d) : st.err; }
std::string stdLine(const KeyState& st) { return st.expr + st.utxt; }

KeyState stdPut(const KeyState& st, double num, const std::string& line, const std::string& unit) {
    KeyState s = st;
    if (!s.err.empty()) {
        // An error leaves nothing to go on with: start over, keeping the memory and the angle unit.
        s = stdNew();
        s.mem = st.mem;
        s.memOn = st.memOn;
        s.ang = st.ang;
    }
    // Clearing sw means the next operator folds this value in instead of replacing the previous
    // operator.
    s.sw = false;
    if (!pending(s)) s.expr.clear();
    // The value becomes a finished operand: the next digit starts a new number, and line text
    // stands for it on the expression line.
    s.d = stdStr(num);
    s.utxt = line;
    s.unit = unit;
    s.fresh = true;
    return s;
}

KeyState stdKey(const KeyState& st, const std::string& k) {
    KeyState s = st;
    // Angle keys are handled before the error check, so they work while an error is shown, and
    // they keep sw and the unit tag.
    if (k == "deg" || k == "rad" || k == "grad") {
        s.ang = k == "deg" ? Angle::Deg : k == "rad" ? Angle::Rad : Angle::Grad;
        return s;
    }
    // The previous sw value is needed to tell a replaced operator from a new one; every other key
    // clears the flag and the unit tag.
    const bool wasOp = s.sw;
    s.unit.clear();
    s.sw = false;
    if (!s.err.empty()) {
        // During an error only C and CE act, and both reset alike; every other key returns the
        // state unchanged.
        if (k != "C" && k != "CE") return st;
        KeyState n = stdNew();
        n.mem = s.mem;
        n.memOn = s.memOn;
        n.ang = s.ang;
        return n;
    }
    if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') {
        if (s.fresh) {
            s.d = k;
            startInput(s);
        } else if (const auto e = s.d.find('e'); e != std::string::npos) {
            // At most five characters after the "e", a sign included, as in "1e-21".
            if (s.d.size() - e - 1 < 5) s.d += k;
        } else if (s.d == "0") {
            s.d = k;
        } else if (digitCount(s.d) < 16) {
            s.d += k;
        }
        return s;
    }
    if (k == ".") {
        if (s.fresh) {
            s.d = "0.";
            startInput(s);
        } else if (s.d.find('.') == std::string::npos && s.d.find('e') == std::string::npos) {
            s.d += ".";
        }
        return s;
    }
    if (k == "exp") {
        // The key is ignored on 0 or when an exponent is already typed; a finished result keeps
        // its value as the mantissa.
        if (s.d.find('e') != std::string::npos || s.d == "0") return s;
        if (s.fresh) startInput(s);
        s.d += "e";
        return s;
    }
    if (k == "neg") {
        // While the exponent is being typed, neg toggles its sign: "1 exp 2 1 neg" shows 1e-21.
        // Otherwise it toggles the leading minus, and zero stays unsigned.
        if (const auto e = s.d.find('e'); e != std::string::npos && !s.fresh) {
            if (e + 1 < s.d.size() && s.d[e + 1] == '-') s.d.erase(e + 1, 1);
            else s.d.insert(e + 1, "-");
        } else if (s.d != "0") {
            if (s.d[0] == '-') s.d.erase(0, 1);
            else s.d = "-" + s.d;
        }
        return s;
    }
    if (k == "back") {
        // A finished result cannot be edited digit by digit.
        if (s.fresh) return s;
        s.d.pop_back();
        // Deleting the last digit, or leaving only a minus, returns to 0.
        if (s.d.empty() || s.d == "-") s.d = "0";
        return s;
    }
    // Only the operand is cleared; acc, op and expr stay, so "5 CE 3 =" gives 3.
    if (k == "CE") {
        s.d = "0";
        s.fresh = true;
        s.utxt.clear();
        return s;
    }
    // Everything resets except the memory and the angle unit.
    if (k == "C") {
        KeyState n = stdNew();
        n.mem = s.mem;
        n.memOn = s.memOn;
        n.ang = s.ang;
        return n;
    }
    if (k == "MC") {
        s.mem = 0;
        s.memOn = false;
        return s;
    }
    if (k == "MR") {
        if (s.memOn) {
            s.d = stdStr(s.mem);
            s.utxt.clear();
            s.fresh = true;
        }
        return s;
    }
    // The memory keys act on the display value and finish the operand, so the next digit starts a
    // new number.
    if (k == "MS" || k == "M+" || k == "M-") {
        const double v = valueOf(s.d);
        s.mem = k == "MS" ? v : k == "M+" ? s.mem + v : s.mem - v;
        s.memOn = true;
        s.fresh = true;
        return s;
    }
    if (isUnary(k)) {
        const Res r = unary(k, valueOf(s.d), s.ang);
        if (!r.err.empty()) {
            s.err = r.err;
            return s;
        }
        if (!std::isfinite(r.v)) {
            s.err = ERR_NAN;
            return s;
        }
        // After "=", the function text starts a new line unless something is still pending.
        if (!pending(s) && !s.expr.empty() && s.expr.back() == '=') s.expr.clear();
        // The operand text nests: "5 sqr sqrt" shows "√(sqr(5))".
        s.utxt = replaceX(fnTexts().at(k), operandOf(s));
        s.d = stdStr(r.v);
        s.fresh = true;
        return s;
    }
    if (k == "pi" || k == "eul") {
        if (!pending(s)) s.expr.clear();
        s.d = stdStr(k == "pi" ? std::numbers::pi : std::numbers::e);
        s.utxt = k == "pi" ? "π" : "e";
        s.fresh = true;
        return s;
    }
    if (k == "(") {
        if (!pending(s)) s.expr.clear();
        // The outer context is saved so ")" can restore it; the new group starts with no
        // accumulator or operator.
        s.par.push_back({s.acc, s.op, s.expr});
        s.acc = 0;
        s.op.clear();
        s.expr += "(";
        s.d = "0";
        s.utxt.clear();
        s.fresh = true;
        return s;
    }
    if (k == ")") {
        closeParen(s);
        return s;
    }
    if (k == "%") {
        const double v = valueOf(s.d);
        double r = 0;
        // With + or −, the percent is of the accumulator: 200 + 10 % gives 200 × 10 / 100 = 20.
        // With × or ÷ it is v / 100, and with no operator it is 0.
        if (s.op == "+" || s.op == "-") r = s.acc * v / 100;
        else if (s.op == "*" || s.op == "/") r = v / 100;
        s.d = stdStr(r);
        s.utxt = stdGroup(s.d);
        s.fresh = true;
        return s;
    }
    if (isBinary(k)) {
        // A second operator pressed straight after one replaces its symbol at the end of the line:
        // "5 + * 2 =" gives 10.
        if (wasOp && !s.op.empty()) {
            const std::string old = " " + opSymbol(s.op) + " ";
            if (s.expr.size() >= old.size() && s.expr.compare(s.expr.size() - old.size(), old.size(), old) == 0)
                s.expr = s.expr.substr(0, s.expr.size() - old.size()) + " " + opSymbol(k) + " ";
            s.op = k;
            s.sw = true;
            return s;
        }
        const double v = valueOf(s.d);
        const std::string operand = operandOf(s);
        // A pending operator folds in at once, left to right: "2 + 3 *" sets acc to 5 before × is
        // stored.
        if (!s.op.empty()) {
            const Res r = binary(s.acc, s.op, v);
            if (!r.err.empty()) {
                s.err = r.err;
                return s;
            }
            if (!std::isfinite(r.v)) {
                s.err = ERR_NAN;
                return s;
            }
            s.acc = r.v;
            s.d = stdStr(r.v);
        } else {
            s.acc = v;
            // A first operator starts a new line unless it is inside a parenthesis.
            if (s.par.empty()) s.expr.clear();
        }
        s.expr += operand + " " + opSymbol(k) + " ";
        s.utxt.clear();
        s.op = k;
        s.fresh = true;
        s.sw = true;
        return s;
    }
    if (k == "=") {
        // "=" closes every open parenthesis first and stops at the first error.
        while (!s.par.empty())
            if (!closeParen(s)) return s;
        const double v = valueOf(s.d);
        const std::string operand = operandOf(s);
        Res r{v};
        if (!s.op.empty()) {
            r = binary(s.acc, s.op, v);
            if (r.err.empty()) {
                s.expr += operand + " =";
                // lop and larg record the last operation for a repeated "=".
                s.lop = s.op;
                s.larg = v;
            }
        } else if (!s.lop.empty()) {
            r = binary(v, s.lop, s.larg);
            if (r.err.empty()) s.expr = operand + " " + opSymbol(s.lop) + " " + stdGroup(stdStr(s.larg)) + " =";
        } else {
            s.expr = operand + " =";
        }
        if (!r.err.empty()) {
            s.err = r.err;
            return s;
        }
        if (!std::isfinite(r.v)) {
            s.err = ERR_NAN;
            return s;
        }
        s.acc = 0;
        s.op.clear();
        s.d = stdStr(r.v);
        s.utxt.clear();
        s.fresh = true;
        return s;
    }
    // An unrecognised key returns the original state, unit tag and sw included.
    return st;
}

}  // namespace kesto::calc
