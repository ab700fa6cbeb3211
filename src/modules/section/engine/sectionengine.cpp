/*
 * Builds an index of steel section records from a section table and answers lookups over it. load
 * walks each family and row, making a Record that points back at its family row and carries a
 * display name, a normalized search key, notes, KS membership, the analysis program's database
 * name and, for H rows, a series. search, exact and query match normalized input against those
 * keys. query and favorites then pass through refine, which filters, then sorts or groups, then
 * cuts to a limit. Returned Record pointers point into m_records, so the next load, which clears
 * it, leaves them dangling.
 */
#include "modules/section/engine/sectionengine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace kesto::section {
namespace {

using data::NA;

// A missing field or empty cell reads as NaN; every other value, infinity included, counts as
// present.
bool present(double v) { return !std::isnan(v); }

// An empty result means the family has no database name, and load then leaves genName unset. For
// example, an H row with H 400, B 200, tw 8 and tf 13 gives "H 400x200x8/13".
std::string genNameOf(const data::SectionFamily& f, const Record& r) {
    auto n = [&](const char* field) { return shortNum(r.get(field)); };
    if (f.name == "H형강") return "H " + n("H") + "x" + n("B") + "x" + n("tw") + "/" + n("tf");
    if (f.name == "I형강") return "I " + n("H") + "x" + n("B") + "x" + n("tw") + "/" + n("tf");
    if (f.name == "ㄷ형강") return "C " + n("H") + "x" + n("B") + "x" + n("tw") + "/" + n("tf");
    // Both legs are equal, so only H and the thickness appear.
    if (f.name == "등변ㄱ형강") return "L " + n("H") + "x" + n("tw");
    if (f.name == "부등변ㄱ형강") return "L " + n("H") + "x" + n("B") + "x" + n("tw");
    if (f.name == "각형강관") return "B " + n("H") + "x" + n("B") + "x" + n("tw");
    if (f.name == "원형강관") {
        char d[32];
        // Unlike shortNum, the diameter always keeps one decimal, so 216.0 prints as "216.0", not
        // "216".
        std::snprintf(d, sizeof d, "%.1f", r.get("H"));
        return std::string("P ") + d + "x" + n("tw");
    }
    return {};
}

// Which filter reads which field, and in which direction.
struct FilterField {
    // A pointer to one Filters member, which lets refine and filterCount walk all the filters
    // through this one table. When min is true the record value must be at least the limit; when
    // it is false, at most the limit.
    std::optional<double> Filters::*member;
    const char* field;
    bool min;
};
constexpr FilterField FILTER_FIELDS[] = {
    {&Filters::minA, "A", true},   {&Filters::minIx, "Ix", true}, {&Filters::minIy, "Iy", true},
    {&Filters::minZx, "Zx", true}, {&Filters::minZy, "Zy", true}, {&Filters::maxH, "H", false},
    {&Filters::maxB, "B", false},  {&Filters::maxW, "W", false},
};

// Strips UTF-8 sequences from s wherever they equal one of the given ones, replacing by rep.
void replaceAll(std::string& s, std::string_view what, std::string_view rep) {
    // The next search starts past the inserted text, so the replacement is never rescanned. With
    // an empty rep it starts at the same position.
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + rep.size()))
        s.replace(p, what.size(), rep);
}

}  // namespace

// to_chars with no format gives the shortest text that reads back to the same double, so 8.0 gives
// "8" and 5.5 gives "5.5". NaN and infinity give an empty string, so a missing dimension leaves a
// gap in a built name.
std::string shortNum(double v) {
    if (!std::isfinite(v)) return "";
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

// k is the depth over the width. For 300/300, k = 1.0 gives 광폭; for 294/200, k = 1.47 gives 중폭;
// for 400/200, k = 2.0 with B below 250 gives 세폭.
std::string hSeries(double H, double B) {
    const double k = H / B;
    if (k < 1.2) return "광폭";
    if (k < 1.7 || B >= 250) return "중폭";
    return "세폭";
}

// A default Record with no family reads NaN for every field. row must be within the family's rows.
double Record::get(std::string_view field) const {
    if (!family) return NA;
    int i = family->index(field);
    // The fallback applies only when the family has no tf column, so a real tf column always wins.
    if (i < 0 && field == "tf") i = family->index("tw");
    if (i < 0) return NA;
    return family->rows[row][static_cast<std::size_t>(i)];
}

bool Record::has(std::string_view field) const { return present(get(field)); }

bool Record::computed(std::string_view field) const { return family && family->isComputed(field); }

// State is reset first, so a failed load leaves no records and loaded() false. The first pass only
// counts rows, to reject an empty table and to reserve space.
int SectionEngine::load(const data::SectionTable* table) {
    m_records.clear();
    m_error.clear();
    m_table = nullptr;
    const data::SectionTable* t = table ? table : &data::SECTION_DATA();
    std::size_t rows = 0;
    for (const auto& f : t->types) rows += f.rows.size();
    if (rows == 0) {
        m_error = "단면 데이터를 찾을 수 없습니다";
        return 0;
    }
    // Sets turn the per-record membership checks below into hash lookups by display name.
    const std::unordered_set<std::string> nonKs(t->nonKs.begin(), t->nonKs.end());
    const std::unordered_set<std::string> omit(t->genOmit.begin(), t->genOmit.end());
    m_records.reserve(rows);
    for (const auto& f : t->types) {
        for (std::size_t i = 0; i < f.rows.size(); ++i) {
            Record r;
            r.family = &f;
            r.row = i;
            r.type = f.name;
            r.std = f.std;
            // Name is the prefix, a dash, then the name dimensions joined by x. For example,
            // prefix "H" with 400, 200, 8 and 13 gives "H-400x200x8x13".
            r.name = f.prefix + "-";
            for (std::size_t d = 0; d < f.nameDims.size(); ++d)
                r.name += (d ? "x" : "") + shortNum(r.get(f.nameDims[d]));
            r.key = normalize(r.name);
            // The loop has no break, so if several notes match one name, the last one wins.
            for (const auto& [n, text] : t->notes)
                if (n == r.name) {
                    r.note = text;
                    r.check = text.find("[CHECK]") != std::string::npos;
                }
            // A record counts as KS unless its name is listed in nonKs.
            r.inKS = !nonKs.count(r.name);
            if (std::string g = genNameOf(f, r); !g.empty()) r.genName = g;
            // A record is exportable only when it has a database name and its name is not in
            // genOmit.
            r.mgt = r.genName.has_value() && !omit.count(r.name);
            if (f.name == "H형강") r.series = hSeries(r.get("H"), r.get("B"));
            m_records.push_back(std::move(r));
        }
    }
    // m_table is set only after every record is built, so loaded() turns true only on success.
    m_table = t;
    return static_cast<int>(m_records.size());
}

// Family names come in table order. The list is empty before a successful load.
std::vector<std::string> SectionEngine::types() const {
    std::vector<std::string> out;
    if (m_table)
        for (const auto& f : m_table->types) out.push_back(f.name);
    return out;
}

// Steps in order: lowercase ASCII, turn multiply-like signs into x, drop shape symbols, drop
// blanks and - _ /, strip the leading family letters, collapse repeated x, then trim x at both
// ends. For example, "H-400 X 200" becomes "h-400 x 200", then "h400x200", then "400x200". The
// slash is dropped, not turned into x, so "pfc 100/50" gives "10050".
std::string SectionEngine::normalize(std::string_view in) {
    std::string s;
    s.reserve(in.size());
    // Lowercasing first lets an upper-case X be caught by the separator steps below.
    for (char c : in) s += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (std::string_view x : {"×", "✕", "·", "*", "∗"}) replaceAll(s, x, "x");
    for (std::string_view x : {"□", "⬜", "Ø", "⌀", "ø"}) replaceAll(s, x, "");
    std::string t;
    for (char c : s)
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '-' || c == '_' ||
              c == '/'))
            t += c;
    // Leading letters name the family (h, l, pfc, 각형 …); the family is told by the type, not the key.
    std::size_t p = 0;
    while (p < t.size() && ((t[p] >= 'a' && t[p] <= 'z') || (static_cast<unsigned char>(t[p]) & 0x80))) ++p;
    // Any leading lowercase letter goes, x included, as does any non-ASCII byte, so "h400" gives
    // "400" and a letters-only query gives an empty key.
    t.erase(0, p);
    std::string u;
    for (char c : t)
        if (!(c == 'x' && !u.empty() && u.back() == 'x')) u += c;
    while (!u.empty() && u.front() == 'x') u.erase(0, 1);
    while (!u.empty() && u.back() == 'x') u.pop_back();
    return u;
}

// A limit of zero or less means 50. Results come in record order and stop at the limit.
std::vector<const Record*> SectionEngine::search(std::string_view q, std::string_view type, int limit) const {
    std::vector<const Record*> out;
    const std::string k = normalize(q);
    // An empty key would match every record, so queries like "" or "H-" return nothing instead.
    if (k.empty()) return out;
    if (limit <= 0) limit = 50;
    for (const auto& r : m_records) {
        if (!type.empty() && r.type != type) continue;
        // This is a plain prefix test with no number boundary, so "40" also matches keys that
        // start with "400".
        if (r.key.compare(0, k.size(), k) == 0) {
            out.push_back(&r);
            if (static_cast<int>(out.size()) >= limit) break;
        }
    }
    return out;
}

// The family prefix is stripped from keys, so records of different families can share one. The
// first in table order is then returned.
const Record* SectionEngine::exact(std::string_view name) const {
    const std::string k = normalize(name);
    if (k.empty()) return nullptr;
    for (const auto& r : m_records)
        if (r.key == k) return &r;
    return nullptr;
}

// Unlike search, an empty key keeps every record and there is no default limit. opt.limit applies
// in refine, after sorting.
std::vector<const Record*> SectionEngine::query(const QueryOptions& opt) const {
    std::vector<const Record*> list;
    const std::string k = normalize(opt.q);
    for (const auto& r : m_records) {
        if (!opt.type.empty() && r.type != opt.type) continue;
        if (!k.empty() && r.key.compare(0, k.size(), k) != 0) continue;
        list.push_back(&r);
    }
    return refine(std::move(list), opt);
}

std::vector<const Record*> SectionEngine::favorites(const QueryOptions& opt) const {
    std::vector<const Record*> list;
    for (const auto& n : favNames())
        for (const auto& r : m_records)
            if (r.name == n) {
                list.push_back(&r);
                break;
            }
    return refine(std::move(list), opt);
}

// Filtering comes first, then either a sort by key or a grouping by series, and the limit comes
// last, so it keeps the top of the ordered list.
std::vector<const Record*> SectionEngine::refine(std::vector<const Record*> list, const QueryOptions& opt) const {
    std::vector<const Record*> out;
    for (const Record* r : list) {
        bool pass = true;
        for (const auto& ff : FILTER_FIELDS) {
            const auto& lim = opt.filters.*(ff.member);
            // An unset or non-finite limit is skipped. This is the same test filterCount uses.
            if (!lim || !std::isfinite(*lim)) continue;
            const double v = r->get(ff.field);
            // An empty cell fails any set filter. With minZx 1000, a Zx of 999 fails and 1000
            // passes.
            if (!present(v) || (ff.min ? v < *lim : v > *lim)) pass = false;
        }
        if (pass) out.push_back(r);
    }
    if (opt.sort && !opt.sort->key.empty()) {
        const Sort s = *opt.sort;
        std::stable_sort(out.begin(), out.end(), [&](const Record* a, const Record* b) {
            const double va = a->get(s.key), vb = b->get(s.key);
            // Present values sort before missing ones in both directions, so missing values always
            // end up last.
            if (present(va) != present(vb)) return present(va);
            if (present(va) && va != vb) return s.desc ? va > vb : va < vb;
            // Equal values, and pairs with both values missing, fall back to ascending name,
            // compared as strings.
            return a->name < b->name;
        });
    } else if (opt.group) {
        // The rank is the position in seriesOrder (0 to 2). Non-H records get 3, and so does a
        // series not in the list.
        auto rank = [&](const Record* r) {
            if (!r->series) return 3;
            const auto& order = seriesOrder();
            return static_cast<int>(std::find(order.begin(), order.end(), *r->series) - order.begin());
        };
        // The sort is stable, so table order is kept within each group.
        std::stable_sort(out.begin(), out.end(), [&](const Record* a, const Record* b) { return rank(a) < rank(b); });
    }
    if (opt.limit > 0 && static_cast<int>(out.size()) > opt.limit) out.resize(static_cast<std::size_t>(opt.limit));
    return out;
}

// This counts the filters refine would actually apply.
int SectionEngine::filterCount(const Filters& f) {
    int n = 0;
    for (const auto& ff : FILTER_FIELDS) {
        const auto& v = f.*(ff.member);
        if (v && std::isfinite(*v)) ++n;
    }
    return n;
}

// Only spaces and tabs are trimmed. from_chars must consume all the remaining text, so "12a"
// fails, and "nan" or "inf" parse but fail the finite check.
std::optional<double> SectionEngine::parseFilter(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(text.data() + b, text.data() + e, v);
    if (ec != std::errc() || p != text.data() + e || !std::isfinite(v)) return std::nullopt;
    return v;
}

// W is taken per metre, so a W of 66.0 over 6 m gives 396. A missing W yields NaN.
double SectionEngine::weight(const Record& rec, double lengthM) {
    const double w = rec.get("W") * lengthM;
    if (!std::isfinite(w)) return NA;
    // The check uses the absolute value, so negative products round the same way.
    if (std::abs(w) > 1000) return std::round(w);
    return data::roundSig(w, 3);
}

// The area comes in mm² from the web, flanges and the fillet-radius terms, and the result is
// divided by 100 to give cm². W is 0.785 kg/m per cm², which is steel at 7.85 g/cm³. For
// H-400x200x8x13, the web gives 8·(400−26) = 2992 and the flanges 2·200·13 = 5200, so 8192 before
// the fillet term.
VerifyResult SectionEngine::verify(const Record& rec) const {
    VerifyResult v;
    v.name = rec.name;
    v.A0 = rec.get("A");
    v.W0 = rec.get("W");
    const auto g = [&](const char* f) { return rec.get(f); };
    double mm2 = NA;
    const std::string& t = rec.type;
    if (t == "H형강")
        mm2 = g("tw") * (g("H") - 2 * g("tf")) + 2 * g("B") * g("tf") + 0.858 * g("r1") * g("r1");
    else if (t == "등변ㄱ형강")
        mm2 = g("tw") * (2 * g("H") - g("tw")) + 0.215 * (g("r1") * g("r1") - 2 * g("r2") * g("r2"));
    else if (t == "부등변ㄱ형강")
        mm2 = g("tw") * (g("H") + g("B") - g("tw")) + 0.215 * (g("r1") * g("r1") - 2 * g("r2") * g("r2"));
    else if (t == "ㄷ형강")
        mm2 = g("H") * g("tw") + 2 * g("tf") * (g("B") - g("tw")) + 0.349 * (g("r1") * g("r1") - g("r2") * g("r2"));
    else if (t == "I형강")
        mm2 = g("H") * g("tw") + 2 * g("tf") * (g("B") - g("tw")) + 0.615 * (g("r1") * g("r1") - g("r2") * g("r2"));
    else {
        // ok stays unset, and verifyAll uses that to exclude families without a formula.
        v.reason = "검산식 없음";
        return v;
    }
    v.A = data::roundSig(mm2 / 100.0, 4);
    v.W = data::roundSig(0.785 * v.A, 3);
    // Both values are compared after rounding; the 1e-12 absorbs floating error in the difference.
    v.ok = std::abs(v.A - v.A0) <= 0.0005 + 1e-12 && std::abs(v.W - v.W0) <= 0.0005 + 1e-12;
    return v;
}

// Only records that have a formula and fail it are returned.
std::vector<VerifyResult> SectionEngine::verifyAll() const {
    std::vector<VerifyResult> out;
    for (const auto& r : m_records) {
        VerifyResult v = verify(r);
        if (v.ok.has_value() && !*v.ok) out.push_back(std::move(v));
    }
    return out;
}

// Built once on first call. Its order is the order favorites returns.
const std::vector<std::string>& SectionEngine::favNames() {
    static const std::vector<std::string> names{
        "H-200x100x5.5x8", "H-250x125x6x9",   "H-300x150x6.5x9",  "H-350x175x7x11",   "H-400x200x8x13",
        "H-450x200x9x14",  "H-500x200x10x16", "H-600x200x11x17",  "H-194x150x6x9",    "H-244x175x7x11",
        "H-294x200x8x12",  "H-340x250x9x14",  "H-390x300x10x16",  "H-440x300x11x18",  "H-488x300x11x18",
        "H-482x300x11x15", "H-588x300x12x20", "H-582x300x12x17",  "H-700x300x13x24",  "H-692x300x13x20",
        "H-800x300x14x26", "H-792x300x14x22", "H-900x300x16x28",  "H-150x150x7x10",   "H-175x175x7.5x11",
        "H-200x200x8x12",  "H-250x250x9x14",  "H-300x300x10x15",  "H-350x350x12x19",  "H-400x400x13x21",
        "H-400x408x21x21", "H-406x403x16x24", "H-414x405x18x28",  "H-428x407x20x35",  "H-458x417x30x50",
        "L-50x50x6",       "L-65x65x6",       "L-75x75x6",        "L-90x90x7",        "L-100x100x7",
        "L-100x100x10",    "L-130x130x12",    "L-150x150x15"};
    return names;
}

// A series' position here is its group rank in refine.
const std::vector<std::string>& SectionEngine::seriesOrder() {
    static const std::vector<std::string> order{"세폭", "중폭", "광폭"};
    return order;
}

}  // namespace kesto::section
