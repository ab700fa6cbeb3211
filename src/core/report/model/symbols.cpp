/*
 * Finds engineering symbols from a fixed token list in plain text and splits each into a base
 * character that stays on the line and a subscript made of the rest. Matching works on code
 * points: text is decoded from UTF-8, matched against tokens grouped by first character, and
 * encoded back. symPieces is the shared step: symText wraps its subscripts in <sub>, and symHtml
 * runs symText over the text between HTML tags. Text inside excluded elements passes through
 * symHtml untouched.
 */
#include "core/report/model/symbols.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <unordered_map>

namespace kesto::report {

namespace {

// clang-format off
const char* const kTokens[] = {
    "ℓn", "PR,W", "PR,L", "Cpe1", "Cpe2", "Cpe", "Cpi", "CNW", "CNL", "CN", "qH", "GD", "Gpe", "kz", "Kzr",
    "Kzt", "KD", "Iw", "VH", "Vo", "IH", "γD", "LH", "Bpe1", "Bpe2", "Bpe", "Rpe1", "Rpe2", "Rpe", "gpe",
    "rpe", "ζR", "nD", "nR0", "PR", "PF", "WD", "WLC", "Zg", "zb", "CD", "F0", "Fm", "Zd", "tf", "fck",
    "fyt", "fys", "fy", "fte", "fcc", "fct", "fs", "fp,max", "fp", "fn", "futa", "Fy", "Fu", "Fcr", "Fnv",
    "Fnt", "Ec", "Es", "Mux,c", "Muy,c", "Mux", "Muy", "Muf", "Mu", "Mn", "Mcr", "Mp", "Mpl", "Ma", "Mx",
    "My", "Mz", "Msx", "Msy", "Vu", "Vn", "Vc", "Vs", "Ve", "Vf", "Vx", "Vy", "vu", "vn", "vc", "vs", "Pu,t",
    "Pu", "Pn", "Ps", "Po", "Tu", "Tn", "Tb", "Nu", "Nuc", "Rn", "Rmax", "Qn", "As,min", "As,req", "As,prov",
    "As", "Av", "Avf", "Ab", "Ac", "Ag", "Aw", "Af", "Ast", "Asc", "Ase", "Anv", "Ant", "Abrg", "Aeff", "Ig",
    "Ie", "Icr", "Ix", "Iy", "Sx", "Sy", "Zx", "Zy", "rx", "ry", "bo", "bw", "bf", "be", "bs", "bx", "by",
    "db", "dbx", "dby", "dv", "da", "hef", "tw", "Lb", "Lp", "Lr", "Lx", "Ly", "Ls", "Lw", "Lc", "ld", "ldh",
    "s0", "Cx", "Cy", "cx", "cy", "Cb", "Cv", "Cw", "Jc", "Jcx", "Jcy", "ks", "kbo", "kc", "kv", "cu", "Ktr",
    "Ko", "Ka", "Kp", "ex", "ey", "Ex", "Ey", "qmax", "qmin", "wu", "αs", "βc", "β1", "λs", "λr", "λp", "γf",
    "γv", "γfx", "γfy", "γvx", "γvy", "εt", "εy", "εcu", "ψc", "ψe", "ψt", "ψs", "φc", "φb", "φv", "ρw",
    "ρv", "ρh", "κcr",
};
// clang-format on

std::u32string decode(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte sets the sequence length, e.g. 0xCF gives 2, so CF 86 decodes to (0x0F <<
        // 6) | 0x06 = U+03C6 (φ).
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // An invalid lead byte, or a sequence running past the end, becomes one U+FFFD per byte,
        // so re-encoded pieces hold U+FFFD where the input had broken bytes.
        if (len == 0 || i + len > s.size()) {  // stray byte: keep it as U+FFFD
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Inverse of decode: U+03C6 gives 0xC0 | 0x0F = 0xCF, then 0x80 | 0x06 = 0x86.
void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Encodes the half-open range [from, to) of code points.
std::string encode(const std::u32string& s, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) encode(s[i], out);
    return out;
}

bool latin(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool subDigit(char32_t c) { return c >= 0x2080 && c <= 0x2089; }
bool digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Tokens by first character, longest first.
const std::unordered_map<char32_t, std::vector<std::u32string>>& tokenIndex() {
    // Built once on first use. The stable sort puts "Cpe1" ahead of "Cpe" and keeps list order
    // among tokens of equal length, so the longest token that fits wins.
    static const auto index = [] {
        std::unordered_map<char32_t, std::vector<std::u32string>> m;
        for (const char* t : kTokens) {
            std::u32string u = decode(t);
            m[u[0]].push_back(u);
        }
        for (auto& [c, v] : m)
            std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
        return m;
    }();
    return index;
}

// Length of the token matching at i, or 0.
std::size_t matchAt(const std::u32string& s, std::size_t i) {
    // A token starts only at a word start: in "xfck" nothing matches at f. A digit before it is
    // allowed.
    if (i > 0 && (latin(s[i - 1]) || s[i - 1] == U'_' || subDigit(s[i - 1]))) return 0;
    const auto& index = tokenIndex();
    auto it = index.find(s[i]);
    if (it == index.end()) return 0;
    for (const std::u32string& t : it->second) {
        if (s.compare(i, t.size(), t) != 0) continue;
        std::size_t e = i + t.size();
        // The token must also end the word, or the next shorter candidate is tried. In "Mux2", Mux
        // fails on the 2 and Mu fails on the x, so nothing matches.
        if (e < s.size() && (latin(s[e]) || digit(s[e]) || s[e] == U'_')) continue;
        // "by" in "Depth by Story" is an English word, not a symbol.
        bool wordBefore = i >= 2 && s[i - 1] == U' ' && latin(s[i - 2]);
        bool wordAfter = e + 1 < s.size() && s[e] == U' ' && latin(s[e + 1]);
        if (wordBefore && wordAfter) return 0;
        return t.size();
    }
    return 0;
}

// Escapes only the four characters listed; a single quote is left as is.
void appendEscaped(const std::string& s, std::string& out) {
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Elements whose text symHtml copies without setting symbols.
bool excludedTag(const std::string& name) {
    static const char* const names[] = {"sub", "sup", "code", "pre", "tt", "kbd", "samp", "textarea",
                                        "select", "option", "input", "title", "script", "style"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Elements with no end tag. They are never pushed, or they would sit on the stack until an
// ancestor closed.
bool voidTag(const std::string& name) {
    static const char* const names[] = {"br", "img", "hr", "input", "meta", "link", "col", "area", "base", "wbr"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Decodes the entities rich text commonly carries; anything else stays as written.
std::string decodeEntities(const std::string& s) {
    // Returns plain text that symText escapes again, so "&#x3e;" ends up written as "&gt;".
    if (s.find('&') == std::string::npos) return s;
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out.push_back(s[i]);
            continue;
        }
        std::size_t semi = s.find(';', i);
        // A '&' with no ';' within ten characters is copied literally, and scanning resumes at the
        // next byte.
        if (semi == std::string::npos || semi - i > 10) {
            out.push_back('&');
            continue;
        }
        std::string name = s.substr(i + 1, semi - i - 1);
        char32_t cp = 0;
        if (name == "amp") cp = U'&';
        else if (name == "lt") cp = U'<';
        else if (name == "gt") cp = U'>';
        else if (name == "quot") cp = U'"';
        else if (name == "apos" || name == "#39") cp = U'\'';
        else if (name == "nbsp") cp = 0xA0;
        else if (name.size() > 1 && name[0] == '#') {
            try {
                unsigned long v = (name[1] == 'x' || name[1] == 'X') ? std::stoul(name.substr(2), nullptr, 16)
                                                                     : std::stoul(name.substr(1));
                // Zero, values past U+10FFFF and unparsable numbers leave cp at 0, and the
                // reference is copied as written.
                if (v > 0 && v < 0x110000) cp = static_cast<char32_t>(v);
            } catch (...) {
            }
        }
        if (cp == 0) {
            out.push_back('&');
            continue;
        }
        encode(cp, out);
        i = semi;
    }
    return out;
}

}  // namespace

const std::vector<std::string>& symbolTokens() {
    // Tokens in list order, not sorted by length.
    static const std::vector<std::string> v(std::begin(kTokens), std::end(kTokens));
    return v;
}

std::vector<SymPiece> symPieces(const std::string& plain) {
    std::u32string s = decode(plain);
    std::vector<SymPiece> out;
    // Every token is at least two code points long, so shorter text comes back as one plain piece,
    // and empty text as no pieces.
    if (s.size() < 2) {
        if (!plain.empty()) out.push_back({plain, false});
        return out;
    }
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = matchAt(s, i);
        if (len == 0) {
            ++i;
            continue;
        }
        // The first character stays on the line; the rest is the subscript.
        if (i + 1 > runStart) out.push_back({encode(s, runStart, i + 1), false});
        out.push_back({encode(s, i + 1, i + len), true});
        i += len;
        runStart = i;
    }
    if (runStart < s.size()) out.push_back({encode(s, runStart, s.size()), false});
    return out;
}

std::string escapeHtml(const std::string& plain) {
    std::string out;
    out.reserve(plain.size());
    appendEscaped(plain, out);
    return out;
}

std::string symText(const std::string& plain) {
    std::string out;
    out.reserve(plain.size() + 16);
    for (const SymPiece& p : symPieces(plain)) {
        if (p.sub) out += "<sub>";
        appendEscaped(p.text, out);
        if (p.sub) out += "</sub>";
    }
    return out;
}

std::string symHtml(const std::string& html) {
    std::string out;
    out.reserve(html.size() + 32);
    struct Open {
        std::string name;
        bool excluded;
    };
    std::vector<Open> stack;
    int excludedDepth = 0;
    std::size_t i = 0;
    // Alternates text runs and tags. Tags are copied verbatim; text is escaped anew, so entities
    // in it may be written differently.
    while (i < html.size()) {
        std::size_t lt = html.find('<', i);
        std::size_t textEnd = lt == std::string::npos ? html.size() : lt;
        if (textEnd > i) {
            std::string text = html.substr(i, textEnd - i);
            out += excludedDepth > 0 ? text : symText(decodeEntities(text));
        }
        if (lt == std::string::npos) break;
        std::size_t gt = html.find('>', lt);
        // With no later '>', the rest is treated as text, so a lone "<" comes out as "&lt;"
        // outside excluded elements.
        if (gt == std::string::npos) {  // a lone "<": text, escaped
            out += excludedDepth > 0 ? html.substr(lt) : symText(decodeEntities(html.substr(lt)));
            break;
        }
        std::string tag = html.substr(lt, gt - lt + 1);
        out += tag;
        i = gt + 1;
        // Declarations, comments and processing instructions change nothing on the stack.
        if (tag.rfind("<!", 0) == 0 || tag.rfind("<?", 0) == 0) continue;
        bool closing = tag.size() > 1 && tag[1] == '/';
        std::size_t p = closing ? 2 : 1;
        std::size_t q = p;
        while (q < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[q])) != 0)) ++q;
        std::string name = lower(tag.substr(p, q - p));
        if (name.empty()) continue;
        if (closing) {
            // Pop to the matching element; an unmatched end tag is ignored.
            for (std::size_t k = stack.size(); k-- > 0;) {
                if (stack[k].name != name) continue;
                for (std::size_t m = k; m < stack.size(); ++m) excludedDepth -= stack[m].excluded ? 1 : 0;
                stack.resize(k);
                break;
            }
            continue;
        }
        // A tag ending in "/>" has no content to track.
        bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == '/';
        if (selfClosing || voidTag(name)) continue;
        std::string attrs = lower(tag.substr(q));
        // Attributes are matched as a case-insensitive substring, so "nosym" anywhere in the tag,
        // even inside a value, excludes the element and its content.
        bool excluded = excludedTag(name) || attrs.find("nosym") != std::string::npos ||
                        attrs.find("contenteditable") != std::string::npos;
        stack.push_back({name, excluded});
        excludedDepth += excluded ? 1 : 0;
    }
    return out;
}

}  // namespace kesto::report
