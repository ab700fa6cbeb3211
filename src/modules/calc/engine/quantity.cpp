/*
 * Reads one calculator line into a value with mass, force and length exponents and turns results
 * into display text. evaluate normalises typographic symbols, splits off a trailing → unit and a
 * leading "name =", and hands the rest to tokenize. tokenize reads numbers together with any unit
 * written right after them. Parser then evaluates by recursive descent, resolving names against
 * scope variables, then constants, then the material table. Values are held in N, m and kg, and
 * format picks display units by dimension, while plan and ladder extend a unit-weight expression
 * towards an area load, line load or force.
 */
#include "modules/calc/engine/quantity.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace kesto::calc {

namespace {

using Text = std::u32string;

// ---- UTF-8 ----
Text decode(const std::string& s) {
    // Decodes by the lead byte's high bits; an unrecognised lead byte, or a sequence cut short by
    // the end of the string, yields U+FFFD and advances one byte.
    Text out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        int len = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6 && i + 1 < s.size()) cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F), len = 2;
        else if ((c >> 4) == 14 && i + 2 < s.size())
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F), len = 3;
        else if ((c >> 3) == 30 && i + 3 < s.size())
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F), len = 4;
        out += cp;
        i += len;
    }
    return out;
}

// Inverse of decode, choosing the 1- to 4-byte form by the code point's range.
std::string encode(const Text& t) {
    std::string o;
    for (char32_t c : t) {
        if (c < 0x80) o += static_cast<char>(c);
        else if (c < 0x800) o += static_cast<char>(0xC0 | (c >> 6)), o += static_cast<char>(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            o += static_cast<char>(0xE0 | (c >> 12)), o += static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                o += static_cast<char>(0x80 | (c & 0x3F));
        else
            o += static_cast<char>(0xF0 | (c >> 18)), o += static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                o += static_cast<char>(0x80 | ((c >> 6) & 0x3F)), o += static_cast<char>(0x80 | (c & 0x3F));
    }
    return o;
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x3000 || c == 0xA0; }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Covers precomposed Hangul syllables plus two jamo blocks, so Korean words tokenize as names.
bool isHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}
bool nameStart(char32_t c) { return isAsciiLetter(c) || isHangul(c) || c == '_' || c == U'π'; }
bool nameChar(char32_t c) { return nameStart(c) || isDigit(c); }

char32_t lowerAscii(char32_t c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// Typographic variants to the plain forms the grammar reads.
Text normalise(const std::string& in) {
    const Text t = decode(in);
    Text o;
    for (size_t i = 0; i < t.size(); ++i) {
        const char32_t c = t[i];
        const char32_t next = i + 1 < t.size() ? t[i + 1] : 0;
        // "->" and "=>" collapse into one → so evaluate can split on a single character; a lone
        // '=' is kept for assignment.
        if ((c == '-' || c == '=') && next == '>') {
            o += U'→';
            ++i;
            continue;
        }
        switch (c) {
        case U'×': case U'✕': case U'·': case U'∙': case U'⋅': o += '*'; break;
        case U'÷': o += '/'; break;
        // Superscript powers become ^n so the unit reader and the parser see one exponent syntax:
        // "m²" reads as m^2.
        case U'²': o += U"^2"; break;
        case U'³': o += U"^3"; break;
        case U'⁴': o += U"^4"; break;
        case U'−': case U'–': case U'—': case U'‐': case U'‑': case U'‒': case U'﹣': case U'－': o += '-'; break;
        case U'（': o += '('; break;
        case U'）': o += ')'; break;
        case U'⇒': o += U'→'; break;
        default: o += c;
        }
    }
    return o;
}

Text trim(const Text& t) {
    size_t a = 0, b = t.size();
    while (a < b && isSpace(t[a])) ++a;
    while (b > a && isSpace(t[b - 1])) --b;
    return t.substr(a, b - a);
}

// ---- units ----
struct Atom {
    const char32_t* text;
    // Multiplier into base units, N for force, m for length and kg for mass; t, tf and tonf all
    // stand for 9806.65 N.
    double factor;
    // Exponents in the order mass, force, length, the same order multiply builds them in.
    Dim dim;
};
const std::vector<Atom>& atoms() {
    static const std::vector<Atom> a{
        {U"tonf", 9806.65, {0, 1, 0}}, {U"kgf", 9.80665, {0, 1, 0}}, {U"kPa", 1e3, {0, 1, -2}}, {U"MPa", 1e6, {0, 1, -2}},
        {U"GPa", 1e9, {0, 1, -2}},     {U"kN", 1e3, {0, 1, 0}},      {U"MN", 1e6, {0, 1, 0}},   {U"tf", 9806.65, {0, 1, 0}},
        {U"kg", 1, {1, 0, 0}},         {U"Pa", 1, {0, 1, -2}},       {U"cm", 0.01, {0, 0, 1}},  {U"mm", 0.001, {0, 0, 1}},
        {U"km", 1000, {0, 0, 1}},      {U"N", 1, {0, 1, 0}},         {U"t", 9806.65, {0, 1, 0}}, {U"m", 1, {0, 0, 1}},
        {U"L", 0.001, {0, 0, 3}},
    };
    return a;
}

// The atom at p, longest first; at each length the exact spelling first, then any case ("kn", "mpa")
// but only for text written in one case, so a mixed spelling such as "mN" is never read as MN.
const Atom* atomAt(const Text& t, size_t p, size_t& len) {
    for (size_t want = 4; want >= 1; --want) {
        if (p + want > t.size()) continue;
        // lower is true when no A–Z appears and upper when no a–z appears; both stay true for text
        // without ASCII letters, which the second pass then compares unchanged.
        bool lower = true, upper = true;
        for (size_t i = 0; i < want; ++i) {
            if (t[p + i] >= 'A' && t[p + i] <= 'Z') lower = false;
            if (t[p + i] >= 'a' && t[p + i] <= 'z') upper = false;
        }
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1 && !lower && !upper) break;
            for (const auto& a : atoms()) {
                const Text at(a.text);
                if (at.size() != want) continue;
                bool same = true;
                for (size_t i = 0; i < want && same; ++i)
                    same = pass == 0 ? t[p + i] == at[i] : lowerAscii(t[p + i]) == lowerAscii(at[i]);
                if (same) {
                    len = want;
                    return &a;
                }
            }
        }
    }
    return nullptr;
}

struct UnitAt {
    double factor = 1;
    Dim dim;
    size_t len = 0;  // 0: no unit here
};

// A compound unit starting at p: atoms with exponents joined by * or /; it must not end inside a word.
UnitAt unitAt(const Text& t, size_t p) {
    UnitAt u;
    size_t q = p;
    bool invert = false;
    bool first = true;
    while (true) {
        size_t alen = 0;
        const Atom* a = atomAt(t, q, alen);
        if (!a) {
            if (first) return {};
            break;
        }
        size_t r = q + alen;
        int e = 1;
        size_t s = r;
        if (s < t.size() && t[s] == '^') ++s;
        bool neg = false;
        // A minus counts as a negative exponent only when a digit follows, and '^' is optional, so
        // "m-1" and "m^-1" both read as m⁻¹ rather than as a subtraction.
        if (s < t.size() && t[s] == '-' && s + 1 < t.size() && isDigit(t[s + 1])) neg = true, ++s;
        if (s < t.size() && isDigit(t[s])) {
            int v = 0;
            while (s < t.size() && isDigit(t[s])) v = v * 10 + static_cast<int>(t[s++] - '0');
            e = neg ? -v : v;
            r = s;
        }
        // invert is set only by the separator just before this atom, so in "kN*m/m2" only m2 is
        // inverted, giving force 1 and length −1.
        if (invert) e = -e;
        // Example: "kN/m2" gives factor 1e3 × 1^-2 = 1000, with force 1 and length −2.
        u.factor *= std::pow(a->factor, e);
        u.dim.m += a->dim.m * e;
        u.dim.f += a->dim.f * e;
        u.dim.l += a->dim.l * e;
        q = r;
        first = false;
        // A * or / belongs to the unit only when an atom follows it.
        if (q < t.size() && (t[q] == '*' || t[q] == '/')) {
            size_t l2 = 0;
            if (atomAt(t, q + 1, l2)) {
                invert = t[q] == '/';
                ++q;
                continue;
            }
        }
        break;
    }
    // Rejects the whole unit when a name character follows. So "mN" (m matched, then N) and "2
    // mass" (m matched, then a) yield no unit, and the word is read as a name.
    if (q < t.size() && nameChar(t[q])) return {};
    u.len = q - p;
    return u;
}

// ---- names ----
std::optional<Quantity> constant(const std::string& name) {
    // g is force per mass, so a mass times g comes out as a force in N: 1 kg × g = 9.80665 N.
    if (name == "g") return Quantity{G, {-1, 1, 0}};
    if (name == "pi" || name == "π") return Quantity{std::numbers::pi, {}};
    return std::nullopt;
}

bool knownName(const std::string& name, const Scope& sc) {
    // Used by tokenize to keep a word after a number as a name rather than a unit when the scope,
    // a constant or the material table knows it.
    return sc.vars.count(name) || constant(name) || findMaterial(name);
}

// ---- tokens ----
enum class Tk { Num, Name, Ref, Op, End };
struct Token {
    Tk kind = Tk::End;
    Quantity q;         // Num
    std::string text;   // Name; Op: the symbol
    int ref = 0;        // Ref
};

// Thrown for any parse or evaluation error; evaluate catches it and copies msg into the
// Evaluation.
struct Fail {
    std::string msg;
};

std::vector<Token> tokenize(const Text& t, const Scope& sc) {
    std::vector<Token> out;
    size_t p = 0;
    while (p < t.size()) {
        const char32_t c = t[p];
        if (isSpace(c)) {
            ++p;
            continue;
        }
        // A number may start with a digit or with '.' followed by a digit, so ".5" reads as 0.5.
        if (isDigit(c) || (c == '.' && p + 1 < t.size() && isDigit(t[p + 1]))) {
            size_t q = p;
            while (q < t.size() && isDigit(t[q])) ++q;
            if (q < t.size() && t[q] == '.') {
                ++q;
                while (q < t.size() && isDigit(t[q])) ++q;
            }
            // An exponent is taken only when digits follow e, with an optional sign: "2e3" is
            // 2000, while in "2e" the e is left to be read as a name.
            if (q < t.size() && (t[q] == 'e' || t[q] == 'E')) {
                size_t r = q + 1;
                if (r < t.size() && (t[r] == '+' || t[r] == '-')) ++r;
                if (r < t.size() && isDigit(t[r])) {
                    while (r < t.size() && isDigit(t[r])) ++r;
                    q = r;
                }
            }
            Token tk;
            tk.kind = Tk::Num;
            tk.q.v = std::strtod(encode(t.substr(p, q - p)).c_str(), nullptr);
            p = q;
            size_t s = p;
            while (s < t.size() && isSpace(t[s])) ++s;
            size_t w = s;
            while (w < t.size() && nameChar(t[w])) ++w;
            // A unit is tried only right after a number, and only when the next word is not a
            // known name. A unit on its own, such as "kN" without a number, becomes a Name token
            // and fails in the parser as unknown.
            if (s < t.size() && !(w > s && knownName(encode(t.substr(s, w - s)), sc))) {
                const UnitAt u = unitAt(t, s);
                if (u.len) {
                    // The value is converted to base units here, so "3 kN" is stored as 3000 with
                    // force dimension.
                    tk.q.v *= u.factor;
                    tk.q.dim = u.dim;
                    p = s + u.len;
                }
            }
            out.push_back(tk);
            continue;
        }
        if (c == '#') {
            size_t q = p + 1;
            int n = 0;
            while (q < t.size() && isDigit(t[q]) && n < 100000000) n = n * 10 + static_cast<int>(t[q++] - '0');
            if (q == p + 1) throw Fail{"# 뒤에 줄 번호를 쓰십시오"};
            Token tk;
            tk.kind = Tk::Ref;
            tk.ref = n;
            out.push_back(tk);
            p = q;
            continue;
        }
        if (nameStart(c)) {
            size_t q = p;
            while (q < t.size() && nameChar(t[q])) ++q;
            Token tk;
            tk.kind = Tk::Name;
            tk.text = encode(t.substr(p, q - p));
            out.push_back(tk);
            p = q;
            continue;
        }
        if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '(' || c == ')') {
            Token tk;
            tk.kind = Tk::Op;
            tk.text = std::string(1, static_cast<char>(c));
            out.push_back(tk);
            ++p;
            continue;
        }
        throw Fail{"쓸 수 없는 기호입니다: " + encode(Text(1, c))};
    }
    out.push_back(Token{});
    return out;
}

// Picks the Korean joining particle for an error message. A Hangul syllable whose (code − 0xAC00)
// % 28 is non-zero ends in a final consonant and takes 과; any other ending takes 와.
std::string particle(const std::string& word) {
    const Text t = decode(word);
    if (!t.empty()) {
        const char32_t c = t.back();
        if (c >= 0xAC00 && c <= 0xD7A3 && (c - 0xAC00) % 28 != 0) return "과";
    }
    return "와";
}

// ---- parser ----
class Parser {
public:
    // Keeps a reference to the scope, so the scope must outlive the parser; evaluate creates both
    // within one call.
    Parser(std::vector<Token> toks, const Scope& sc) : m_t(std::move(toks)), m_sc(sc) {}

    // Precedence runs expression (+ −) over term (× ÷ and juxtaposition) over unary signs over
    // power, each level calling the next; any token left after the expression is an error.
    Quantity run() {
        Quantity q = expression();
        if (peek().kind != Tk::End) throw Fail{"식을 끝까지 읽지 못했습니다"};
        return q;
    }

private:
    const Token& peek() const { return m_t[m_i]; }
    bool isOp(const char* s) const { return peek().kind == Tk::Op && peek().text == s; }

    Quantity expression() {
        Quantity a = term();
        while (isOp("+") || isOp("-")) {
            const bool add = peek().text == "+";
            ++m_i;
            const Quantity b = term();
            // Addition and subtraction need equal dimensions, so 3 kN + 2 m throws with both
            // dimension names.
            if (!(a.dim == b.dim)) {
                const std::string A = dimName(a.dim), B = dimName(b.dim);
                throw Fail{std::string("단위가 달라 ") + (add ? "더할" : "뺄") + " 수 없습니다. " + A + particle(A) + " " + B};
            }
            a.v = add ? a.v + b.v : a.v - b.v;
        }
        return a;
    }

    Quantity term() {
        Quantity a = unary();
        while (true) {
            // Juxtaposition binds at the same level as * and /, left to right, so "6 / 2 (3)" is
            // (6 / 2) × 3 = 9.
            if (isOp("*") || isOp("/")) {
                const bool div = peek().text == "/";
                ++m_i;
                const Quantity b = unary();
                a = div ? divide(a, b) : multiply(a, b);
            } else if (peek().kind == Tk::Num || peek().kind == Tk::Name || peek().kind == Tk::Ref || isOp("(")) {
                // A value or a parenthesis right after a value multiplies: "2 (3 + 4)", "0.2 RC".
                a = multiply(a, unary());
            } else {
                return a;
            }
        }
    }

    static Quantity multiply(const Quantity& a, const Quantity& b) {
        return {a.v * b.v, {a.dim.m + b.dim.m, a.dim.f + b.dim.f, a.dim.l + b.dim.l}};
    }
    static Quantity divide(const Quantity& a, const Quantity& b) {
        // Only an exact zero divisor is rejected; a tiny divisor can still give an infinite value,
        // which evaluate reports after parsing.
        if (b.v == 0) throw Fail{"0 으로 나눌 수 없습니다"};
        return {a.v / b.v, {a.dim.m - b.dim.m, a.dim.f - b.dim.f, a.dim.l - b.dim.l}};
    }

    Quantity unary() {
        // Unary signs sit above power, so -2^2 is -(2^2) = -4.
        if (isOp("-")) {
            ++m_i;
            Quantity q = unary();
            q.v = -q.v;
            return q;
        }
        if (isOp("+")) {
            ++m_i;
            return unary();
        }
        return power();
    }

    Quantity power() {
        Quantity a = atom();
        if (!isOp("^")) return a;
        ++m_i;
        // The exponent is read through unary, which makes ^ right-associative and allows a signed
        // exponent: 2^-1 is 0.5, and 2^3^2 is 2^9.
        const Quantity e = unary();
        if (!(e.dim == Dim{})) throw Fail{"지수에는 단위를 쓸 수 없습니다"};
        Dim d;
        const int* from[3] = {&a.dim.m, &a.dim.f, &a.dim.l};
        int* to[3] = {&d.m, &d.f, &d.l};
        for (int i = 0; i < 3; ++i) {
            // Each dimension exponent times the power must be a whole number within 1e-9: (4
            // m^2)^0.5 gives 2 m, while m^0.5 is rejected.
            const double x = *from[i] * e.v;
            if (std::fabs(x - std::round(x)) > 1e-9) throw Fail{"그 지수로는 단위가 정수 차원이 되지 않습니다"};
            *to[i] = static_cast<int>(std::round(x));
        }
        return {std::pow(a.v, e.v), d};
    }

    Quantity atom() {
        const Token& t = peek();
        switch (t.kind) {
        case Tk::End:
            throw Fail{"식이 끝나지 않았습니다"};
        case Tk::Num:
            ++m_i;
            return t.q;
        case Tk::Ref: {
            ++m_i;
            const int n = t.ref;
            // References are 1-based into history, and an empty history entry is treated as a
            // missing line.
            if (n < 1 || n > static_cast<int>(m_sc.history.size()) || !m_sc.history[n - 1])
                throw Fail{"그 줄이 없습니다: #" + std::to_string(n)};
            return *m_sc.history[n - 1];
        }
        case Tk::Name: {
            ++m_i;
            // Lookup order is scope variables, then g and pi, then materials.
            if (auto it = m_sc.vars.find(t.text); it != m_sc.vars.end()) return it->second;
            if (auto c = constant(t.text)) return *c;
            // Material unit weights are in kN/m³, so × 1000 gives N/m³ in base units, with force 1
            // and length −3.
            if (const Material* m = findMaterial(t.text)) return {unitWeight(*m, m_sc.pick) * 1000, {0, 1, -3}};
            throw Fail{"모르는 이름입니다: " + t.text};
        }
        case Tk::Op:
            if (t.text == "(") {
                ++m_i;
                Quantity q = expression();
                if (!isOp(")")) {
                    if (peek().kind == Tk::End) throw Fail{"괄호가 닫히지 않았습니다"};
                    throw Fail{"식을 끝까지 읽지 못했습니다"};
                }
                ++m_i;
                return q;
            }
            throw Fail{"값이 있어야 할 자리에 기호가 있습니다: " + t.text};
        }
        throw Fail{"식이 끝나지 않았습니다"};
    }

    std::vector<Token> m_t;
    // Index of the current token; peek stays in range because tokenize always appends End and no
    // branch advances past it.
    size_t m_i = 0;
    const Scope& m_sc;
};

// ---- display units ----
struct Pref {
    Dim dim;
    std::vector<std::string> units;
};
const std::vector<Pref>& prefs() {
    // The first unit of each list is the default display unit for that dimension; the rest are
    // shown as equivalents.
    static const std::vector<Pref> p{
        {{0, 1, 0}, {"kN", "tf", "kgf", "N"}},
        {{0, 1, -1}, {"kN/m", "tf/m", "kgf/m", "N/mm"}},
        {{0, 1, -2}, {"kN/m2", "MPa", "tf/m2", "kgf/cm2", "kPa"}},
        {{0, 1, -3}, {"kN/m3", "tf/m3", "kgf/m3"}},
        {{0, 1, 1}, {"kN*m", "tf*m", "kgf*m", "N*mm"}},
        {{0, 0, 1}, {"m", "mm", "cm"}},
        {{0, 0, 2}, {"m2", "cm2", "mm2"}},
        {{0, 0, 3}, {"m3", "L", "cm3"}},
        {{0, 0, 4}, {"cm4", "mm4", "m4"}},
        {{1, 0, 0}, {"kg"}},
        {{1, 0, -3}, {"kg/m3"}},
    };
    return p;
}

std::string withUnit(double v, const std::string& unit) {
    // Divides the base-unit value by the unit's factor: 24000 N/m³ shown in kN/m3 (factor 1000)
    // reads "24 kN/m³".
    const UnitRead u = unitOf(unit);
    return numText(v / u.factor) + " " + prettyUnit(unit);
}

std::string superscript(const std::string& digits) {
    std::string o;
    for (char c : digits) {
        switch (c) {
        case '-': o += "⁻"; break;
        case '0': o += "⁰"; break;
        case '1': o += "¹"; break;
        case '2': o += "²"; break;
        case '3': o += "³"; break;
        case '4': o += "⁴"; break;
        case '5': o += "⁵"; break;
        case '6': o += "⁶"; break;
        case '7': o += "⁷"; break;
        case '8': o += "⁸"; break;
        case '9': o += "⁹"; break;
        default: o += c;
        }
    }
    return o;
}

// Base units for a dimension no list covers.
std::string baseUnit(const Dim& d) {
    // Joins the non-zero exponents as kg, N and m with superscripts: force 1 and length −4 give
    // "N·m⁻⁴", and a dimensionless value gives an empty string.
    std::string s;
    auto part = [&](const char* sym, int e) {
        if (!e) return;
        if (!s.empty()) s += "·";
        s += sym;
        if (e != 1) s += superscript(std::to_string(e));
    };
    part("kg", d.m);
    part("N", d.f);
    part("m", d.l);
    return s;
}

}  // namespace

UnitRead unitOf(const std::string& text) {
    // The whole trimmed text must be one compound unit; "kN m" fails because the unit ends at the
    // space before the text does.
    const Text t = trim(normalise(text));
    UnitRead r;
    const UnitAt u = t.empty() ? UnitAt{} : unitAt(t, 0);
    if (!u.len || u.len != t.size()) {
        r.err = "단위를 알 수 없습니다: " + text;
        return r;
    }
    r.ok = true;
    r.factor = u.factor;
    r.dim = u.dim;
    return r;
}

std::string dimName(const Dim& d) {
    struct N {
        Dim d;
        const char* name;
    };
    static const N names[] = {
        {{0, 1, 0}, "힘"},       {{0, 1, -1}, "선하중"}, {{0, 1, -2}, "면하중·응력"}, {{0, 1, -3}, "단위중량"},
        {{0, 1, 1}, "모멘트"},   {{0, 0, 1}, "길이"},    {{0, 0, 2}, "면적"},         {{0, 0, 3}, "체적"},
        {{0, 0, 4}, "단면2차모멘트"}, {{1, 0, 0}, "질량"}, {{1, 0, -3}, "질량밀도"},    {{0, 0, 0}, "무차원"},
    };
    for (const auto& n : names)
        if (n.d == d) return n.name;
    return "차원 [M" + std::to_string(d.m) + " F" + std::to_string(d.f) + " L" + std::to_string(d.l) + "]";
}

std::string numText(double v) {
    if (!std::isfinite(v)) return "-";
    if (v == 0) return "0";
    const double a = std::fabs(v);
    char buf[64];
    // Magnitudes from 1e-4 up to 1e7 get 4 − magnitude decimals, about five significant digits,
    // with trailing zeros removed. 24.516625 has magnitude 1, so three decimals give "24.517"; 24
    // gives "24.000" and then "24".
    if (a >= 1e-4 && a < 1e7) {
        const int mag = static_cast<int>(std::floor(std::log10(a)));
        const int dec = std::max(0, 4 - mag);
        std::snprintf(buf, sizeof buf, "%.*f", dec, v);
        std::string s = buf;
        if (s.find('.') != std::string::npos) {
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
        }
        if (s == "-0") s = "0";
        return s;
    }
    // Other magnitudes use three significant digits in exponent form, with the exponent's sign and
    // padding stripped: 12345678 prints as "1.23e+07" and returns "1.23e7".
    std::snprintf(buf, sizeof buf, "%.2e", v);
    std::string s = buf;
    const auto e = s.find('e');
    std::string mant = s.substr(0, e), ex = s.substr(e + 1);
    if (mant.find('.') != std::string::npos) {
        while (mant.back() == '0') mant.pop_back();
        if (mant.back() == '.') mant.pop_back();
    }
    const int x = std::atoi(ex.c_str());
    return mant + "e" + std::to_string(x);
}

std::string prettyUnit(const std::string& u) {
    std::string o;
    for (size_t i = 0; i < u.size(); ++i) {
        const char c = u[i];
        if (c == '*') {
            o += "·";
        } else if (c == '^' || ((c == '-' || (c >= '0' && c <= '9')) && i > 0 && std::isalpha(static_cast<unsigned char>(u[i - 1])))) {
            size_t j = c == '^' ? i + 1 : i;
            std::string digits;
            if (j < u.size() && u[j] == '-') digits += '-', ++j;
            while (j < u.size() && u[j] >= '0' && u[j] <= '9') digits += u[j++];
            if (digits.empty() || digits == "-") {
                o += c;
                continue;
            }
            o += superscript(digits);
            i = j - 1;
        } else {
            o += c;
        }
    }
    return o;
}

Evaluation evaluate(const std::string& line, const Scope& scope) {
    Evaluation ev;
    try {
        Text t = normalise(line);
        // The last arrow fixes the display unit.
        Text unitText;
        bool arrow = false;
        if (const auto a = t.rfind(U'→'); a != Text::npos) {
            arrow = true;
            unitText = trim(t.substr(a + 1));
            t = t.substr(0, a);
        }
        t = trim(t);
        // "name = expression"
        size_t p = 0;
        if (p < t.size() && nameStart(t[p])) {
            size_t q = p;
            while (q < t.size() && nameChar(t[q])) ++q;
            size_t r = q;
            while (r < t.size() && isSpace(t[r])) ++r;
            // Assignment is recognised only as a name at the very start followed by '='; any other
            // '=' reaches the tokenizer and is rejected as an unknown symbol.
            if (r < t.size() && t[r] == '=') {
                const std::string name = encode(t.substr(p, q - p));
                // Constant, material and unit spellings are reserved, so a name defined here
                // cannot shadow them or be read as a unit after a number; "m = 3" and "kn = 3"
                // both fail.
                if (constant(name) || findMaterial(name)) throw Fail{"이미 쓰이는 이름입니다: " + name};
                if (unitOf(name).ok) throw Fail{"단위와 같은 이름은 쓸 수 없습니다: " + name};
                ev.name = name;
                t = trim(t.substr(r + 1));
            }
        }
        if (t.empty()) throw Fail{"식이 비어 있습니다"};
        Parser parser(tokenize(t, scope), scope);
        ev.q = parser.run();
        // Infinity or NaN from overflow, pow or a huge quotient is reported as an error rather
        // than shown.
        if (!std::isfinite(ev.q.v)) throw Fail{"계산할 수 없습니다"};
        if (arrow) {
            const std::string ut = encode(unitText);
            const UnitRead u = unitOf(ut);
            if (!u.ok) throw Fail{"→ 뒤의 단위를 알 수 없습니다: " + ut};
            // The → unit must have exactly the result's dimension; it changes only how the value
            // is shown, never the value itself.
            if (!(u.dim == ev.q.dim))
                throw Fail{"그 단위로는 볼 수 없습니다. 결과는 " + dimName(ev.q.dim) + ", " + ut + " 는 " + dimName(u.dim)};
            ev.unit = ut;
        }
        ev.ok = true;
    } catch (const Fail& f) {
        ev.ok = false;
        ev.err = f.msg;
    }
    return ev;
}

std::string Shown::line() const {
    std::string s = text;
    for (const auto& e : equiv) s += " = " + e;
    if (!weight.empty()) s += "  × g = " + weight;
    return s;
}

Shown format(const Evaluation& e) {
    Shown s;
    if (!e.ok) {
        s.text = e.err;
        return s;
    }
    s.dimName = dimName(e.q.dim);
    std::vector<std::string> units;
    // An explicit → unit goes first, and preferred units for the same dimension follow, skipping
    // any whose factor equals the explicit one. So "→ kPa" drops kN/m2 and the repeated kPa but
    // keeps MPa, tf/m2 and kgf/cm2.
    if (!e.unit.empty()) units.push_back(e.unit);
    const double first = e.unit.empty() ? 0 : unitOf(e.unit).factor;
    for (const auto& p : prefs())
        if (p.dim == e.q.dim)
            for (const auto& u : p.units)
                if (!(first > 0 && std::fabs(unitOf(u).factor / first - 1) < 1e-12)) units.push_back(u);
    if (units.empty()) {
        s.text = numText(e.q.v);
        const std::string b = baseUnit(e.q.dim);
        if (!b.empty()) s.text += " " + b;
    } else {
        s.text = withUnit(e.q.v, units.front());
        for (size_t i = 1; i < units.size(); ++i) s.equiv.push_back(withUnit(e.q.v, units[i]));
    }
    // A mass also gets its weight, the value times G, shown in kN.
    if (e.q.dim == Dim{1, 0, 0}) s.weight = withUnit(e.q.v * G, "kN");
    return s;
}

std::string calcLine(const std::string& line, const Scope& scope) { return format(evaluate(line, scope)).line(); }

std::string plan(const std::string& expr, const Dim& from, const std::string& target, const LadderFields& f) {
    // Levels run unit weight 0, area load 1, line load 2 and force 3. Going up multiplies by
    // thickness in mm, width in m or span in m, and going down divides by the same field. An empty
    // string comes back when either the expression's or the target's dimension is off this ladder.
    auto levelOf = [](const Dim& d) {
        if (d == Dim{0, 1, -3}) return 0;
        if (d == Dim{0, 1, -2}) return 1;
        if (d == Dim{0, 1, -1}) return 2;
        if (d == Dim{0, 1, 0}) return 3;
        return -1;
    };
    const int a = levelOf(from);
    const UnitRead tu = unitOf(target);
    const int b = tu.ok ? levelOf(tu.dim) : -1;
    if (a < 0 || b < 0) return {};
    const std::string* fields[3] = {&f.thickness, &f.width, &f.span};
    const char* units[3] = {"mm", "m", "m"};
    auto blank = [](const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; };
    std::string e = expr;
    if (e.find('+') != std::string::npos || e.find('-') != std::string::npos || e.find("−") != std::string::npos)
        e = "(" + e + ")";
    int at = a;
    while (at != b) {
        // Going up from level at uses field at, and going down uses field at − 1. From kN/m3 (0)
        // to kN/m (2) with thickness 200 and width 3, the result is "expr × 200 mm × 3 m → kN/m".
        const int step = at < b ? at : at - 1;
        // A blank field stops the walk and the arrow is then left off, so the partial expression
        // keeps its default display unit.
        if (blank(*fields[step])) break;
        e += std::string(at < b ? " × " : " ÷ ") + *fields[step] + " " + units[step];
        at += at < b ? 1 : -1;
    }
    if (at == b) e += " → " + target;
    return e;
}

Evaluation ladder(const std::string& expr, const std::string& target, const LadderFields& f, const Scope& scope) {
    // The expression is evaluated first only to learn its dimension; when no plan applies, the
    // base result is returned and the target is not applied.
    const Evaluation base = evaluate(expr, scope);
    if (!base.ok) return base;
    const std::string p = plan(expr, base.q.dim, target, f);
    return p.empty() ? base : evaluate(p, scope);
}

}  // namespace kesto::calc
