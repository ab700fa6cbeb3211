/*
 * Adds a bookmark tree to a finished PDF as an incremental update, keeping the original bytes
 * unchanged in front. It reads only classic cross-reference tables, from the last startxref back
 * through /Prev. The catalog comes from the trailer's /Root, and the page objects come in order
 * from walking /Pages and /Kids. It then appends the outline objects, the catalog rewritten with
 * /Outlines, a cross-reference section for just those objects, and a trailer whose /Prev points at
 * the old section. Parsing is a small byte scanner over string_views into the input, so the views
 * kept in Parsed and Loaded are valid only while the input is.
 */
#include "core/book/pdfoutline.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace kesto::book {

namespace {

bool isWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
// These end a name or keyword token; '%' is here because it starts a comment.
bool isDelim(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

// A cursor over the file's bytes.
struct Reader {
    std::string_view s;
    std::size_t at = 0;

    bool done() const { return at >= s.size(); }
    void skipWhite() {
        while (!done()) {
            if (isWhite(s[at])) {
                ++at;
            } else if (s[at] == '%') {  // a comment runs to the end of its line
                while (!done() && s[at] != '\n' && s[at] != '\r') ++at;
            } else {
                break;
            }
        }
    }
    // Only unsigned digit runs. More than 12 digits is refused so stoll cannot overflow, and the
    // cursor is then left past them. For example, "0000012345" gives 12345.
    std::optional<long long> integer() {
        skipWhite();
        std::size_t b = at;
        while (!done() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at;
        if (b == at || at - b > 12) return std::nullopt;
        return std::stoll(std::string(s.substr(b, at - b)));
    }
    bool word(std::string_view w) {
        skipWhite();
        if (s.substr(at, w.size()) != w) return false;
        // Matches whole tokens only: "obj" matches before whitespace, a delimiter or the end, but
        // not inside "objx".
        if (at + w.size() < s.size() && !isWhite(s[at + w.size()]) && !isDelim(s[at + w.size()])) return false;
        at += w.size();
        return true;
    }
};

// The dictionary "<< … >>" starting at `from`, nested dictionaries and strings skipped over; empty
// when there is none.
std::string_view dictAt(std::string_view s, std::size_t from) {
    if (s.substr(from, 2) != "<<") return {};
    // Depth counts "<<" and ">>" together, and strings are skipped. A ">>" inside a bookmark title
    // therefore never closes the dictionary. An unterminated dictionary or string gives an empty
    // view.
    int depth = 0;
    for (std::size_t i = from; i < s.size();) {
        if (s.compare(i, 2, "<<") == 0) {
            ++depth;
            i += 2;
        } else if (s.compare(i, 2, ">>") == 0) {
            i += 2;
            if (--depth == 0) return s.substr(from, i - from);
        } else if (s[i] == '(') {  // literal string: balanced brackets, backslash escapes
            // The opening '(' itself raises d to 1. A backslash skips the byte after it, so an
            // escaped bracket is not counted.
            int d = 0;
            for (; i < s.size(); ++i) {
                if (s[i] == '\\') {
                    ++i;
                } else if (s[i] == '(') {
                    ++d;
                } else if (s[i] == ')' && --d == 0) {
                    ++i;
                    break;
                }
            }
        } else if (s[i] == '<') {  // hexadecimal string
            std::size_t e = s.find('>', i);
            if (e == std::string_view::npos) return {};
            i = e + 1;
        } else {
            ++i;
        }
    }
    return {};
}

// Where the value of a key of the dictionary's own level starts; npos when the key is absent.
std::size_t keyAt(std::string_view dict, std::string_view key) {
    // "<<>>" is the shortest dictionary, and anything shorter cannot hold a key.
    if (dict.size() < 4) return std::string_view::npos;
    int depth = 0;
    for (std::size_t i = 0; i < dict.size();) {
        if (dict.compare(i, 2, "<<") == 0) {
            ++depth;
            i += 2;
        } else if (dict.compare(i, 2, ">>") == 0) {
            --depth;
            i += 2;
        } else if (dict[i] == '(' || (dict[i] == '<' && dict.compare(i, 2, "<<") != 0)) {
            std::size_t from = i;
            std::string_view inner = dict.substr(from);
            if (dict[i] == '(') {
                int d = 0;
                for (; i < dict.size(); ++i) {
                    if (dict[i] == '\\') {
                        ++i;
                    } else if (dict[i] == '(') {
                        ++d;
                    } else if (dict[i] == ')' && --d == 0) {
                        ++i;
                        break;
                    }
                }
            } else {
                std::size_t e = inner.find('>');
                i = e == std::string_view::npos ? dict.size() : from + e + 1;
            }
        } else if (depth == 1 && dict[i] == '/' && dict.compare(i, key.size(), key) == 0 &&
                   (i + key.size() >= dict.size() || isWhite(dict[i + key.size()]) || isDelim(dict[i + key.size()]))) {
            return i + key.size();
        } else {
            ++i;
        }
    }
    return std::string_view::npos;
}

struct Ref {
    int num = 0, gen = 0;
};

std::optional<Ref> refValue(std::string_view dict, std::string_view key) {
    std::size_t at = keyAt(dict, key);
    if (at == std::string_view::npos) return std::nullopt;
    // Expects "num gen R". For example, "/Root 1 0 R" gives {1, 0}, and anything else gives
    // nullopt.
    Reader r{dict, at};
    auto n = r.integer();
    auto g = r.integer();
    if (!n || !g || !r.word("R")) return std::nullopt;
    return Ref{static_cast<int>(*n), static_cast<int>(*g)};
}

// The name value of a key ("/Pages" for /Type /Pages), without its slash.
std::string nameValue(std::string_view dict, std::string_view key) {
    std::size_t at = keyAt(dict, key);
    if (at == std::string_view::npos) return {};
    Reader r{dict, at};
    r.skipWhite();
    // Empty when the value is not a name, for example a reference or a number.
    if (r.done() || dict[r.at] != '/') return {};
    std::size_t b = ++r.at;
    while (!r.done() && !isWhite(dict[r.at]) && !isDelim(dict[r.at])) ++r.at;
    return std::string(dict.substr(b, r.at - b));
}

// The raw text of an array value "[ … ]" (no nested arrays expected).
std::string_view arrayValue(std::string_view dict, std::string_view key) {
    std::size_t at = keyAt(dict, key);
    if (at == std::string_view::npos) return {};
    Reader r{dict, at};
    r.skipWhite();
    if (r.done() || dict[r.at] != '[') return {};
    std::size_t e = dict.find(']', r.at);
    if (e == std::string_view::npos) return {};
    return dict.substr(r.at, e + 1 - r.at);
}

struct Parsed {
    std::map<int, std::pair<std::size_t, int>> objects;  // number → (offset, generation), in use
    std::string_view trailer;                             // the newest trailer dictionary
    std::size_t xrefAt = 0;                               // the newest cross-reference section
    long long size = 0;
};

// Reads the cross-reference sections from the newest back through /Prev.
bool readXref(std::string_view s, Parsed& p, std::string* error) {
    // rfind finds the last startxref, which points at the newest section. The +9 below skips the
    // keyword itself.
    std::size_t sx = s.rfind("startxref");
    if (sx == std::string_view::npos) {
        *error = "startxref 가 없습니다";
        return false;
    }
    Reader r{s, sx + 9};
    auto at = r.integer();
    if (!at || static_cast<std::size_t>(*at) >= s.size()) {
        *error = "startxref 위치가 잘못되었습니다";
        return false;
    }
    p.xrefAt = static_cast<std::size_t>(*at);
    // Each section's offset is remembered, so a /Prev chain that loops back fails instead of
    // running forever.
    std::set<std::size_t> seen;
    std::optional<std::size_t> next = p.xrefAt;
    // A number freed in a newer section stays free, even if an older section lists it as in use.
    std::set<int> freed;
    while (next) {
        if (!seen.insert(*next).second || *next >= s.size()) {
            *error = "교차 참조 표가 반복됩니다";
            return false;
        }
        Reader x{s, *next};
        if (!x.word("xref")) {
            *error = "교차 참조 스트림은 읽지 않습니다";
            return false;
        }
        while (true) {
            x.skipWhite();
            if (x.word("trailer")) break;
            auto start = x.integer();
            auto count = x.integer();
            // The count is capped at ten million entries to bound the work on a corrupt table.
            if (!start || !count || *count > 10'000'000) {
                *error = "교차 참조 표를 읽을 수 없습니다";
                return false;
            }
            for (long long i = 0; i < *count; ++i) {
                auto off = x.integer();
                auto gen = x.integer();
                x.skipWhite();
                // Each entry is "offset generation n|f". Only 'n' entries are objects in use.
                if (!off || !gen || x.done() || (s[x.at] != 'n' && s[x.at] != 'f')) {
                    *error = "교차 참조 표를 읽을 수 없습니다";
                    return false;
                }
                const bool used = s[x.at++] == 'n';
                const int num = static_cast<int>(*start + i);
                // A newer section wins over an older one.
                if (p.objects.count(num) || freed.count(num)) continue;
                if (used)
                    p.objects[num] = {static_cast<std::size_t>(*off), static_cast<int>(*gen)};
                else
                    freed.insert(num);
            }
        }
        x.skipWhite();
        std::string_view t = dictAt(s, x.at);
        if (t.empty()) {
            *error = "trailer 를 읽을 수 없습니다";
            return false;
        }
        // Only the newest trailer is kept, together with its /Size. Older trailers serve only to
        // reach further /Prev links.
        if (p.trailer.empty()) {
            p.trailer = t;
            std::size_t sz = keyAt(t, "/Size");
            if (sz != std::string_view::npos) {
                Reader rs{t, sz};
                p.size = rs.integer().value_or(0);
            }
        }
        next.reset();
        std::size_t pv = keyAt(t, "/Prev");
        if (pv != std::string_view::npos) {
            Reader rp{t, pv};
            // A /Prev that is not an integer ends the chain here without an error.
            if (auto v = rp.integer()) next = static_cast<std::size_t>(*v);
        }
    }
    return true;
}

// The dictionary of an object, or empty.
std::string_view objectDict(std::string_view s, const Parsed& p, int num) {
    auto it = p.objects.find(num);
    if (it == p.objects.end() || it->second.first >= s.size()) return {};
    Reader r{s, it->second.first};
    auto n = r.integer();
    auto g = r.integer();
    // The header at the recorded offset must name the same object number. The generation is read
    // but not compared. A non-dictionary object gives an empty view.
    if (!n || *n != num || !g || !r.word("obj")) return {};
    r.skipWhite();
    return dictAt(s, r.at);
}

bool collectPages(std::string_view s, const Parsed& p, int node, std::vector<int>& out, std::set<int>& visited) {
    // Visiting a node twice fails the whole walk, so a cyclic or shared page tree is refused
    // rather than read.
    if (!visited.insert(node).second) return false;
    std::string_view d = objectDict(s, p, node);
    if (d.empty()) return false;
    const std::string type = nameValue(d, "/Type");
    if (type == "Page") {
        out.push_back(node);
        return true;
    }
    if (type != "Pages") return false;
    std::string_view kids = arrayValue(d, "/Kids");
    if (kids.empty()) return false;
    // Starts at 1 to step over the '['. Kids are read depth first, which keeps the pages in
    // document order.
    Reader r{kids, 1};
    while (true) {
        r.skipWhite();
        if (r.done() || kids[r.at] == ']') break;
        auto n = r.integer();
        auto g = r.integer();
        if (!n || !g || !r.word("R")) return false;
        if (!collectPages(s, p, static_cast<int>(*n), out, visited)) return false;
    }
    return true;
}

struct Loaded {
    Parsed p;
    Ref root;
    std::string_view catalog;
    std::vector<int> pages;
};

bool load(std::string_view pdf, Loaded& l, std::string* error) {
    if (pdf.substr(0, 5) != "%PDF-") {
        *error = "PDF 파일이 아닙니다";
        return false;
    }
    if (!readXref(pdf, l.p, error)) return false;
    auto root = refValue(l.p.trailer, "/Root");
    if (!root) {
        *error = "문서 카탈로그가 없습니다";
        return false;
    }
    l.root = *root;
    l.catalog = objectDict(pdf, l.p, root->num);
    // The catalog view points into `pdf`, and addOutline later copies its inner text into the new
    // catalog.
    auto pagesRef = l.catalog.empty() ? std::nullopt : refValue(l.catalog, "/Pages");
    if (!pagesRef) {
        *error = "쪽 목록이 없습니다";
        return false;
    }
    std::set<int> visited;
    if (!collectPages(pdf, l.p, pagesRef->num, l.pages, visited) || l.pages.empty()) {
        *error = "쪽 목록을 읽을 수 없습니다";
        return false;
    }
    return true;
}

std::string num(long long v) { return std::to_string(v); }

}  // namespace

std::vector<int> pdfPageObjects(std::string_view pdf) {
    Loaded l;
    std::string error;
    // Any failure of the read gives an empty list, with no reason.
    if (!load(pdf, l, &error)) return {};
    return l.pages;
}

std::string pdfTextString(std::string_view utf8) {
    // PDF text as a UTF-16BE hex string led by the byte order mark. For example, "가" (EA B0 80)
    // decodes to U+AC00 and gives "<FEFFAC00>".
    std::vector<unsigned> units{0xFEFF};
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = 0xFFFD;
        int len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            len = 4;
            cp = c & 0x07;
        }
        if (len > 1) {
            bool ok = i + static_cast<std::size_t>(len) <= utf8.size();
            for (int k = 1; ok && k < len; ++k) {
                const unsigned char cc = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
                ok = (cc >> 6) == 0x2;
                cp = (cp << 6) | (cc & 0x3F);
            }
            // A truncated sequence, or one whose continuation byte lacks the 10xxxxxx form,
            // becomes U+FFFD and advances one byte. Stray lead bytes also become U+FFFD with a
            // length of one.
            if (!ok) {
                cp = 0xFFFD;
                len = 1;
            }
        }
        i += static_cast<std::size_t>(len);
        // Code points above the BMP become a surrogate pair. For example, U+1F600 gives D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(0xD800 + (cp >> 10));
            units.push_back(0xDC00 + (cp & 0x3FF));
        } else {
            units.push_back(cp);
        }
    }
    std::string out = "<";
    char buf[8];
    for (unsigned u : units) {
        std::snprintf(buf, sizeof buf, "%04X", u & 0xFFFF);
        out += buf;
    }
    return out + ">";
}

std::string addOutline(std::string_view pdf, const std::vector<OutlineItem>& items, std::string* error) {
    std::string localError;
    // A null `error` is pointed at a local string, so every failure path below can write its
    // reason unchecked.
    if (!error) error = &localError;
    Loaded l;
    if (!load(pdf, l, error)) return {};
    if (keyAt(l.catalog, "/Outlines") != std::string_view::npos) {
        *error = "이미 책갈피가 있는 PDF 입니다";
        return {};
    }
    if (items.empty()) {
        *error = "책갈피가 없습니다";
        return {};
    }
    // Pages are 0-based indices into the page list, not object numbers.
    for (const OutlineItem& it : items)
        if (it.page < 0 || it.page >= static_cast<int>(l.pages.size())) {
            *error = "책갈피가 없는 쪽을 가리킵니다: " + it.title;
            return {};
        }

    // The tree: each item's parent is the nearest earlier item one level up.
    const int n = static_cast<int>(items.size());
    std::vector<int> parent(static_cast<std::size_t>(n), -1), level(static_cast<std::size_t>(n), 0);
    std::vector<std::vector<int>> children(static_cast<std::size_t>(n));
    std::vector<int> top;
    std::vector<int> stack;  // open ancestors, deepest last
    for (int i = 0; i < n; ++i) {
        const int want = std::max(0, items[static_cast<std::size_t>(i)].level);
        while (!stack.empty() && level[static_cast<std::size_t>(stack.back())] >= want) stack.pop_back();
        // An item sits at most one level below its parent, so jumps are flattened. For example,
        // levels 0, 2, 1 put both later items as level-1 children of the first.
        level[static_cast<std::size_t>(i)] = stack.empty() ? 0 : level[static_cast<std::size_t>(stack.back())] + 1;
        if (stack.empty()) {
            top.push_back(i);
        } else {
            parent[static_cast<std::size_t>(i)] = stack.back();
            children[static_cast<std::size_t>(stack.back())].push_back(i);
        }
        stack.push_back(i);
    }
    // Visible descendants, as the count of an open item (negated for a closed one).
    std::vector<int> visible(static_cast<std::size_t>(n), 0);
    // Children always have higher indices than their parents, so walking backwards counts each
    // child's total before its parent adds it.
    for (int i = n - 1; i >= 0; --i)
        for (int c : children[static_cast<std::size_t>(i)])
            visible[static_cast<std::size_t>(i)] += 1 + (items[static_cast<std::size_t>(c)].open ? visible[static_cast<std::size_t>(c)] : 0);

    // New numbers start past both the trailer's /Size and the highest used object, so none
    // collides. For example, with /Size 40 the outline root is 40 and item i is 41 + i.
    const long long first = std::max<long long>(l.p.size, l.p.objects.empty() ? 1 : l.p.objects.rbegin()->first + 1);
    const long long rootObj = first;
    auto objOf = [&](int i) { return first + 1 + i; };
    auto siblingsOf = [&](int i) -> const std::vector<int>& {
        return parent[static_cast<std::size_t>(i)] < 0 ? top : children[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    };

    std::string out(pdf);
    // The appended objects must start on a line of their own.
    if (out.back() != '\n') out += '\n';
    std::vector<std::pair<long long, std::size_t>> written;  // object → offset
    // Records each new object's byte offset for the cross-reference section written after them.
    auto startObj = [&](long long o, int gen) {
        written.push_back({o, out.size()});
        out += num(o) + " " + num(gen) + " obj\n";
    };

    int topVisible = 0;
    for (int t : top) topVisible += 1 + (items[static_cast<std::size_t>(t)].open ? visible[static_cast<std::size_t>(t)] : 0);
    startObj(rootObj, 0);
    out += "<< /Type /Outlines /First " + num(objOf(top.front())) + " 0 R /Last " + num(objOf(top.back())) +
           " 0 R /Count " + num(topVisible) + " >>\nendobj\n";
    for (int i = 0; i < n; ++i) {
        const OutlineItem& it = items[static_cast<std::size_t>(i)];
        const std::vector<int>& sib = siblingsOf(i);
        const auto pos = std::find(sib.begin(), sib.end(), i) - sib.begin();
        startObj(objOf(i), 0);
        out += "<< /Title " + pdfTextString(it.title) + " /Parent " +
               num(parent[static_cast<std::size_t>(i)] < 0 ? rootObj : objOf(parent[static_cast<std::size_t>(i)])) + " 0 R";
        if (pos > 0) out += " /Prev " + num(objOf(sib[static_cast<std::size_t>(pos - 1)])) + " 0 R";
        if (static_cast<std::size_t>(pos + 1) < sib.size()) out += " /Next " + num(objOf(sib[static_cast<std::size_t>(pos + 1)])) + " 0 R";
        const std::vector<int>& kids = children[static_cast<std::size_t>(i)];
        if (!kids.empty()) {
            const int v = visible[static_cast<std::size_t>(i)];
            // A closed item stores its visible count negated, which hides its children.
            out += " /First " + num(objOf(kids.front())) + " 0 R /Last " + num(objOf(kids.back())) + " 0 R /Count " +
                   num(it.open ? v : -v);
        }
        // The destination is the page object with generation 0, fitted to the window.
        out += " /Dest [" + num(l.pages[static_cast<std::size_t>(it.page)]) + " 0 R /Fit] >>\nendobj\n";
    }
    // The catalog again under its own number, now with the outline, which the viewer opens beside
    // the pages.
    startObj(l.root.num, l.root.gen);
    // Strips the catalog's "<<" and ">>" and keeps its old keys, with the new ones appended after
    // them.
    std::string_view inner = l.catalog.substr(2, l.catalog.size() - 4);
    out += "<<" + std::string(inner) + " /Outlines " + num(rootObj) + " 0 R /PageMode /UseOutlines >>\nendobj\n";

    const std::size_t xref = out.size();
    out += "xref\n";
    // Sorted so that runs of consecutive numbers become one subsection. For example, the catalog 1
    // and new objects 40–45 give "1 1" and "40 6".
    std::sort(written.begin(), written.end());
    char line[32];
    for (std::size_t i = 0; i < written.size();) {
        std::size_t j = i;
        while (j + 1 < written.size() && written[j + 1].first == written[j].first + 1) ++j;
        out += num(written[i].first) + " " + num(static_cast<long long>(j - i + 1)) + "\n";
        for (std::size_t k = i; k <= j; ++k) {
            const int gen = written[k].first == l.root.num ? l.root.gen : 0;
            // Each entry is exactly 20 bytes: a 10-digit offset, a 5-digit generation, 'n', then
            // CR LF.
            std::snprintf(line, sizeof line, "%010zu %05d n\r\n", written[k].second, gen);
            out += line;
        }
        i = j + 1;
    }
    const long long size = std::max<long long>(l.p.size, written.back().first + 1);
    // /Root keeps the catalog's number, whose newest entry now points at the rewritten copy. /Info
    // and /ID carry over, and /Prev links back to the original section.
    out += "trailer\n<< /Size " + num(size) + " /Root " + num(l.root.num) + " " + num(l.root.gen) + " R";
    if (auto info = refValue(l.p.trailer, "/Info")) out += " /Info " + num(info->num) + " " + num(info->gen) + " R";
    std::string_view id = arrayValue(l.p.trailer, "/ID");
    if (!id.empty()) out += " /ID " + std::string(id);
    out += " /Prev " + num(static_cast<long long>(l.p.xrefAt)) + " >>\nstartxref\n" + num(static_cast<long long>(xref)) +
           "\n%%EOF\n";
    return out;
}

}  // namespace kesto::book
