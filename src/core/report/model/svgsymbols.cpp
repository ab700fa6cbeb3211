#include "core/report/model/svgsymbols.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "core/report/model/symbols.h"

namespace kesto::report {

namespace {

// Width estimates in font sizes: no font metrics here, and a subscript placed a little wide reads
// better than one drawn over its base letter.
constexpr double kLatinWidth = 0.55;
constexpr double kWideWidth = 1.0;
constexpr double kSpaceWidth = 0.3;

struct Attr {
    std::string name;
    std::string value;  // as written, entities and all
    char quote = '"';
};

// What an element passes on to the text inside it, its ancestors' settings folded in.
struct Scope {
    std::string name;
    std::optional<double> fontSize;   // px; nullopt when set nowhere
    bool fontSizeUnreadable = false;  // set, but in units the estimate cannot follow
    std::string anchor;               // empty when set nowhere
    bool nosym = false;
    std::string fill;    // as written; empty when set nowhere
    std::string weight;  // font-weight as written; empty when set nowhere
    // Something on the way down turns, clips or fades what is inside (a rotation, a style, a nested
    // viewport …): text below it cannot be drawn by another painter at its written place.
    bool opaque = false;
    // Translations and uniform scales on the way down, folded into one: p → k·p + (tx, ty).
    double k = 1, tx = 0, ty = 0;
};

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

bool startsWith(std::string_view s, std::size_t at, std::string_view p) {
    return s.size() >= at + p.size() && s.compare(at, p.size(), p) == 0;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// End ('>') of the tag opening at lt, quotes respected. When it does not end, `stop` is where reading
// must go on: a '<' outside quotes (the tag was text), or npos at the end of input.
std::size_t tagEnd(std::string_view s, std::size_t lt, std::size_t& stop) {
    char quote = 0;
    stop = std::string_view::npos;
    for (std::size_t i = lt + 1; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        } else if (c == '<') {
            stop = i;
            return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

bool nameChar(char c) { return !space(c) && c != '/' && c != '>' && c != '=' && c != '"' && c != '\''; }

// name="value" pairs; false on anything else.
bool parseAttrs(std::string_view s, std::vector<Attr>& out) {
    std::size_t i = 0;
    while (true) {
        while (i < s.size() && space(s[i])) ++i;
        if (i == s.size()) return true;
        std::size_t n0 = i;
        while (i < s.size() && nameChar(s[i])) ++i;
        if (i == n0) return false;
        Attr a;
        a.name = std::string(s.substr(n0, i - n0));
        while (i < s.size() && space(s[i])) ++i;
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && space(s[i])) ++i;
            if (i == s.size() || (s[i] != '"' && s[i] != '\'')) return false;
            a.quote = s[i];
            std::size_t close = s.find(a.quote, i + 1);
            if (close == std::string_view::npos) return false;
            a.value = std::string(s.substr(i + 1, close - i - 1));
            i = close + 1;
        }
        out.push_back(std::move(a));
    }
}

const Attr* findAttr(const std::vector<Attr>& attrs, std::string_view name) {
    for (const Attr& a : attrs)
        if (a.name == name) return &a;
    return nullptr;
}

// A plain number with an optional px; nullopt for lists, percentages and other units.
std::optional<double> number(std::string_view s, double* ptScale = nullptr) {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    double v = 0;
    const char* b = s.data();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, s.data() + s.size(), v);
    if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    std::string_view rest = trim(std::string_view(p, static_cast<std::size_t>(s.data() + s.size() - p)));
    if (rest.empty() || rest == "px") return v;
    if (ptScale && rest == "pt") return v * *ptScale;
    return std::nullopt;
}

std::optional<double> fontSizeValue(std::string_view s) {
    double pt = 4.0 / 3.0;
    auto v = number(s, &pt);
    if (!v || *v <= 0 || *v > 1e4) return std::nullopt;
    return v;
}

struct StyleDecl {
    std::string prop;  // lower case
    std::string text;  // as written
    std::string value;
};

std::vector<StyleDecl> styleDecls(std::string_view style) {
    std::vector<StyleDecl> out;
    std::size_t i = 0;
    while (i <= style.size()) {
        std::size_t semi = style.find(';', i);
        if (semi == std::string_view::npos) semi = style.size();
        std::string_view decl = style.substr(i, semi - i);
        if (!trim(decl).empty()) {
            std::size_t colon = decl.find(':');
            StyleDecl d;
            d.text = std::string(trim(decl));
            if (colon != std::string_view::npos) {
                d.prop = lower(trim(decl.substr(0, colon)));
                d.value = std::string(trim(decl.substr(colon + 1)));
            }
            out.push_back(std::move(d));
        }
        i = semi + 1;
    }
    return out;
}

// translate(…) and scale(…) lists as one map p → k·p + (tx, ty); false for anything else (a rotation,
// a skew, a matrix, a non-uniform scale).
bool parseTransform(std::string_view s, Scope& sc) {
    std::size_t i = 0;
    while (true) {
        while (i < s.size() && (space(s[i]) || s[i] == ',')) ++i;
        if (i == s.size()) return true;
        std::size_t open = s.find('(', i), close = s.find(')', i);
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
        std::string_view fn = trim(s.substr(i, open - i));
        std::vector<double> args;
        std::string_view list = s.substr(open + 1, close - open - 1);
        for (std::size_t j = 0; j < list.size();) {
            while (j < list.size() && (space(list[j]) || list[j] == ',')) ++j;
            if (j == list.size()) break;
            double v = 0;
            auto [p, ec] = std::from_chars(list.data() + j, list.data() + list.size(), v);
            if (ec != std::errc() || !std::isfinite(v)) return false;
            args.push_back(v);
            j = static_cast<std::size_t>(p - list.data());
        }
        if (fn == "translate" && (args.size() == 1 || args.size() == 2)) {
            sc.tx += sc.k * args[0];
            sc.ty += sc.k * (args.size() == 2 ? args[1] : 0);
        } else if (fn == "scale" && (args.size() == 1 || (args.size() == 2 && args[0] == args[1])) && args[0] > 0) {
            sc.k *= args[0];
        } else {
            return false;
        }
        i = close + 1;
    }
}

Scope scopeOf(const std::string& name, const std::vector<Attr>& attrs) {
    Scope sc;
    sc.name = name;
    auto fontSize = [&](std::string_view v) {
        sc.fontSize = fontSizeValue(v);
        sc.fontSizeUnreadable = !sc.fontSize.has_value();
    };
    for (const Attr& a : attrs) {
        if (a.name == "font-size") fontSize(a.value);
        else if (a.name == "text-anchor") sc.anchor = std::string(trim(a.value));
        else if (a.name == "nosym") sc.nosym = true;
        else if (a.name == "class" && lower(a.value).find("nosym") != std::string::npos) sc.nosym = true;
        else if (a.name == "fill") sc.fill = std::string(trim(a.value));
        else if (a.name == "font-weight") sc.weight = std::string(trim(a.value));
        else if (a.name == "transform") sc.opaque = sc.opaque || !parseTransform(a.value, sc);
        else if (a.name == "style" || a.name == "opacity" || a.name == "fill-opacity" ||
                 a.name == "clip-path" || a.name == "mask" || a.name == "filter" || a.name == "display" ||
                 a.name == "visibility")
            sc.opaque = true;
    }
    if (name != "svg" && name != "g" && name != "text") sc.opaque = true;
    // A style declaration outranks the attribute.
    if (const Attr* st = findAttr(attrs, "style")) {
        for (const StyleDecl& d : styleDecls(st->value)) {
            if (d.prop == "font-size") fontSize(d.value);
            else if (d.prop == "text-anchor") sc.anchor = d.value;
        }
    }
    return sc;
}

Scope inherit(Scope own, const std::vector<Scope>& stack) {
    if (stack.empty()) return own;
    const Scope& parent = stack.back();
    if (!own.fontSize && !own.fontSizeUnreadable) {
        own.fontSize = parent.fontSize;
        own.fontSizeUnreadable = parent.fontSizeUnreadable;
    }
    if (own.anchor.empty()) own.anchor = parent.anchor;
    if (own.fill.empty()) own.fill = parent.fill;
    if (own.weight.empty()) own.weight = parent.weight;
    own.nosym = own.nosym || parent.nosym;
    // A nested <svg> opens a viewport of its own.
    own.opaque = own.opaque || parent.opaque || own.name == "svg";
    own.tx = parent.tx + parent.k * own.tx;
    own.ty = parent.ty + parent.k * own.ty;
    own.k = parent.k * own.k;
    return own;
}

// XML character data to UTF-8; false on an entity it does not know.
bool decodeXml(std::string_view s, std::string& out) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out.push_back(s[i]);
            continue;
        }
        std::size_t semi = s.find(';', i);
        if (semi == std::string_view::npos || semi - i > 12) return false;
        std::string_view name = s.substr(i + 1, semi - i - 1);
        if (name == "amp") out.push_back('&');
        else if (name == "lt") out.push_back('<');
        else if (name == "gt") out.push_back('>');
        else if (name == "quot") out.push_back('"');
        else if (name == "apos") out.push_back('\'');
        else if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned long cp = 0;
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size() || cp == 0 ||
                cp >= 0x110000 || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            char32_t c = static_cast<char32_t>(cp);
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else if (c < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else if (c < 0x10000) {
                out.push_back(static_cast<char>(0xE0 | (c >> 12)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xF0 | (c >> 18)));
                out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        } else {
            return false;
        }
        i = semi;
    }
    return true;
}

void appendXml(std::string_view s, std::string& out) {
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.push_back(c);
        }
    }
}

// Well-formed UTF-8 only: the symbol cutter would replace a stray byte, and what is not understood
// must come back as written.
bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

// Runs of white space as one space, none at either end: what the painter shows by default.
std::string collapse(std::string_view s) {
    std::string out;
    bool pending = false;
    for (char c : s) {
        if (space(c)) {
            pending = !out.empty();
            continue;
        }
        if (pending) out.push_back(' ');
        pending = false;
        out.push_back(c);
    }
    return out;
}

bool wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Estimated width in font sizes of UTF-8 text.
double widthEm(std::string_view s) {
    double w = 0;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > s.size()) len = 1;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        w += c == ' ' ? kSpaceWidth : wide(cp) ? kWideWidth : kLatinWidth;
        i += static_cast<std::size_t>(len);
    }
    return w;
}

std::string num(double v) {
    if (std::fabs(v) < 0.005) v = 0;
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "0";
    std::string s(buf, p);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// The row of <text> elements for one element, or nullopt to keep it as written.
std::optional<std::string> typesetText(const std::vector<Attr>& attrs, std::string_view content,
                                       const std::vector<Scope>& stack) {
    for (const char* refused : {"dx", "dy", "rotate", "textLength", "lengthAdjust"})
        if (findAttr(attrs, refused)) return std::nullopt;
    std::string decoded;
    if (!decodeXml(content, decoded) || !validUtf8(decoded)) return std::nullopt;
    std::string text = collapse(decoded);
    std::vector<SymPiece> pieces = symPieces(text);
    bool anySub = false;
    for (const SymPiece& p : pieces) anySub = anySub || p.sub;
    if (!anySub) return std::nullopt;

    Scope self = inherit(scopeOf("text", attrs), stack);
    // Without a known size the subscript's size and drop would be guesses.
    if (self.nosym || self.fontSizeUnreadable || !self.fontSize) return std::nullopt;
    std::optional<double> fs = self.fontSize;
    std::string anchor = self.anchor;
    if (anchor.empty() || anchor == "inherit") anchor = "start";
    if (anchor != "start" && anchor != "middle" && anchor != "end") return std::nullopt;

    double x = 0, y = 0;
    if (const Attr* a = findAttr(attrs, "x")) {
        auto v = number(a->value);
        if (!v) return std::nullopt;
        x = *v;
    }
    if (const Attr* a = findAttr(attrs, "y")) {
        auto v = number(a->value);
        if (!v) return std::nullopt;
        y = *v;
    }

    // Attributes every element of the row shares; position, size and anchor are written per run.
    std::vector<Attr> shared;
    bool hadAnchor = false;
    for (const Attr& a : attrs) {
        if (a.name == "x" || a.name == "y" || a.name == "font-size") continue;
        if (a.name == "text-anchor") {
            hadAnchor = true;
            continue;
        }
        if (a.name == "style") {
            std::string kept;
            for (const StyleDecl& d : styleDecls(a.value)) {
                if (d.prop == "font-size") continue;
                if (d.prop == "text-anchor") {
                    hadAnchor = true;
                    continue;
                }
                if (!kept.empty()) kept += "; ";
                kept += d.text;
            }
            if (!kept.empty()) shared.push_back({a.name, kept, a.quote});
            continue;
        }
        shared.push_back(a);
    }

    std::string out;
    bool first = true;
    for (const RowPiece& r : layoutRow(pieces, x, y, *fs, anchor).pieces) {
        out += "<text x=\"" + num(r.x) + "\" y=\"" + num(r.y) + "\"";
        for (const Attr& a : shared) {
            if (a.name == "id" && !first) continue;  // ids stay unique
            out += ' ';
            out += a.name;
            out += '=';
            out += a.quote;
            out += a.value;
            out += a.quote;
        }
        out += " font-size=\"" + num(r.size) + "\"";
        if (hadAnchor || anchor != "start") out += " text-anchor=\"start\"";
        // A subscript run may itself read as a symbol ("dbx" leaves "bx"): the row is marked done.
        out += " nosym=\"1\"";
        out += '>';
        appendXml(r.text, out);
        out += "</text>";
        first = false;
    }
    return out;
}

bool colour(std::string_view c) {
    if (c.empty()) return false;
    if (c[0] == '#') {
        if (c.size() != 4 && c.size() != 7) return false;
        for (char h : c.substr(1))
            if (!std::isxdigit(static_cast<unsigned char>(h))) return false;
        return true;
    }
    for (char ch : c)
        if (!(ch >= 'a' && ch <= 'z')) return false;
    return c != "none" && c != "inherit" && c != "currentcolor" && c != "transparent";
}

// The element as a run another painter draws, or nullopt to leave it in the drawing.
std::optional<SvgText> plainText(const std::vector<Attr>& attrs, std::string_view content,
                                 const std::vector<Scope>& stack) {
    for (const Attr& a : attrs) {
        static const char* const known[] = {"x",    "y",     "font-size", "text-anchor", "font-weight", "fill",
                                            "nosym", "class", "id",        "font-family", "transform"};
        if (std::find(std::begin(known), std::end(known), a.name) == std::end(known)) return std::nullopt;
    }
    std::string decoded;
    if (!decodeXml(content, decoded) || !validUtf8(decoded)) return std::nullopt;
    SvgText t;
    t.text = collapse(decoded);
    if (t.text.empty()) return std::nullopt;
    Scope self = inherit(scopeOf("text", attrs), stack);
    if (self.opaque || self.fontSizeUnreadable || !self.fontSize) return std::nullopt;
    t.size = *self.fontSize;
    t.anchor = self.anchor.empty() || self.anchor == "inherit" ? "start" : self.anchor;
    if (t.anchor != "start" && t.anchor != "middle" && t.anchor != "end") return std::nullopt;
    t.fill = self.fill.empty() ? "#000000" : lower(self.fill);
    if (!colour(t.fill)) return std::nullopt;
    const std::string w = lower(self.weight);
    if (w == "bold" || w == "bolder" || w == "600" || w == "700" || w == "800" || w == "900") t.bold = true;
    else if (!(w.empty() || w == "normal" || w == "lighter" || w == "100" || w == "200" || w == "300" ||
               w == "400" || w == "500"))
        return std::nullopt;
    for (auto [name, slot] : {std::pair{"x", &t.x}, std::pair{"y", &t.y}}) {
        if (const Attr* a = findAttr(attrs, name)) {
            auto v = number(a->value);
            if (!v) return std::nullopt;
            *slot = *v;
        }
    }
    t.x = self.k * t.x + self.tx;
    t.y = self.k * t.y + self.ty;
    t.size *= self.k;
    return t;
}

// Calls edit(attrs, content, stack) for every <text> element without a child element; a returned
// string replaces the element, nullopt keeps it as written. Everything else is copied byte for byte.
template <class Edit>
std::string walkTexts(const std::string& svg, Edit&& edit) {
    const std::string_view s = svg;
    std::string out;
    out.reserve(svg.size() + svg.size() / 8);
    std::vector<Scope> stack;
    std::size_t i = 0;
    // Copies from i to the end and stops: what follows cannot be read as markup.
    auto rest = [&] {
        out.append(s.substr(i));
        i = s.size();
    };
    auto skipTo = [&](std::size_t from, std::string_view endMark) {
        std::size_t e = s.find(endMark, from);
        if (e == std::string_view::npos) return rest();
        out.append(s.substr(i, e + endMark.size() - i));
        i = e + endMark.size();
    };
    while (i < s.size()) {
        std::size_t lt = s.find('<', i);
        if (lt == std::string_view::npos) {
            rest();
            break;
        }
        out.append(s.substr(i, lt - i));
        i = lt;
        if (startsWith(s, lt, "<!--")) {
            skipTo(lt + 4, "-->");
            continue;
        }
        if (startsWith(s, lt, "<![CDATA[")) {
            skipTo(lt + 9, "]]>");
            continue;
        }
        if (startsWith(s, lt, "<?")) {
            skipTo(lt + 2, "?>");
            continue;
        }
        if (startsWith(s, lt, "<!")) {
            skipTo(lt + 2, ">");
            continue;
        }
        std::size_t stop = 0;
        std::size_t gt = tagEnd(s, lt, stop);
        if (gt == std::string_view::npos) {
            // Not a tag: kept as written, and never read twice (no quadratic rescans).
            if (stop == std::string_view::npos) {
                rest();
                break;
            }
            out.append(s.substr(lt, stop - lt));
            i = stop;
            continue;
        }
        std::string_view tag = s.substr(lt, gt - lt + 1);
        if (startsWith(tag, 0, "</")) {
            std::string name(trim(tag.substr(2, tag.size() - 3)));
            // An end tag closes the nearest open element of its name; stray ones are ignored. The
            // search is bounded so that a pile of stray end tags stays linear.
            for (std::size_t k = stack.size(), seen = 0; k-- > 0 && seen++ < 64;) {
                if (stack[k].name != name) continue;
                stack.resize(k);
                break;
            }
            out.append(tag);
            i = gt + 1;
            continue;
        }
        std::size_t nameEnd = 1;
        while (nameEnd < tag.size() && nameChar(tag[nameEnd])) ++nameEnd;
        std::string name(tag.substr(1, nameEnd - 1));
        bool selfClosing = tag.size() >= 3 && tag[tag.size() - 2] == '/';
        std::vector<Attr> attrs;
        bool readable = !name.empty() &&
                        parseAttrs(tag.substr(nameEnd, tag.size() - nameEnd - (selfClosing ? 2 : 1)), attrs);
        i = gt + 1;
        if (name == "text" && readable && !selfClosing) {
            // Only text with no element inside is set: the first tag after it must be its own end.
            std::size_t next = s.find('<', i);
            if (next != std::string_view::npos && startsWith(s, next, "</text")) {
                std::size_t close = next + 6;
                while (close < s.size() && space(s[close])) ++close;
                if (close < s.size() && s[close] == '>') {
                    std::optional<std::string> row = edit(attrs, s.substr(i, next - i), stack);
                    if (row) out += *row;
                    else out.append(s.substr(lt, close + 1 - lt));
                    i = close + 1;
                    continue;
                }
            }
        }
        out.append(tag);
        if (selfClosing) continue;
        if (readable) {
            // The outermost <svg> is the figure's own viewport; any other is a nested one.
            Scope own = scopeOf(name, attrs);
            if (stack.empty() && name == "svg") own.name = "svg-root";
            Scope sc = inherit(std::move(own), stack);
            if (sc.name == "svg-root") sc.name = "svg";
            stack.push_back(std::move(sc));
        } else {
            // What it passes on is unknown: nothing under it is typeset.
            Scope unknown;
            unknown.name = name;
            unknown.nosym = true;
            unknown.opaque = true;
            stack.push_back(std::move(unknown));
        }
    }
    return out;
}

}  // namespace

Row layoutRow(const std::vector<SymPiece>& pieces, double x, double y, double size, std::string_view anchor) {
    const double subSize = size * kSvgSubScale;
    struct Run {
        std::string text;
        bool sub;
        double lead, body, trail;  // widths in px
    };
    std::vector<Run> runs;
    Row row;
    for (const SymPiece& p : pieces) {
        std::string_view t = p.text;
        std::string_view core = trim(t);
        double em = p.sub ? subSize : size;
        std::size_t leadSpaces = core.empty() ? t.size() : static_cast<std::size_t>(core.data() - t.data());
        std::size_t trailSpaces = core.empty() ? 0 : t.size() - leadSpaces - core.size();
        Run r{std::string(core), p.sub, kSpaceWidth * em * static_cast<double>(leadSpaces), widthEm(core) * em,
              kSpaceWidth * em * static_cast<double>(trailSpaces)};
        row.width += r.lead + r.body + r.trail;
        runs.push_back(std::move(r));
    }
    double cursor = anchor == "middle" ? x - row.width / 2 : anchor == "end" ? x - row.width : x;
    row.left = cursor;
    for (const Run& r : runs) {
        cursor += r.lead;
        if (!r.text.empty())
            row.pieces.push_back({r.text, r.sub, cursor, r.sub ? y + kSvgSubDrop * size : y, r.sub ? subSize : size});
        cursor += r.body + r.trail;
    }
    return row;
}

std::string symSvg(const std::string& svg) { return walkTexts(svg, typesetText); }

SvgSplit splitSvgText(const std::string& svg) {
    SvgSplit out;
    out.svg = walkTexts(svg, [&out](const std::vector<Attr>& attrs, std::string_view content,
                                    const std::vector<Scope>& stack) -> std::optional<std::string> {
        std::optional<SvgText> t = plainText(attrs, content, stack);
        if (!t) return std::nullopt;
        out.texts.push_back(std::move(*t));
        return std::string();
    });
    return out;
}

}  // namespace kesto::report
