/*
 * Turns a model database, held as JSON tables keyed by record id (UNIT, STOR, NODE, ELEM, SECT,
 * MATL, MEMB), into steel members, runs the member design on each, and writes the chosen sections
 * back. lenScale gives the factor from model length to millimetres; membersFrom filters and groups
 * elements with it, and forceRequest, parseForces and forcesOf turn force tables into per-element
 * cases. runAll designs every member; summary and swaps total the results, and assignSects gives
 * each picked section an id. changed, newSectionCount, mgt and genWrites all read the newSect that
 * assignSects sets, so it must run first. restoreOf records what genWrites would overwrite.
 */
#include "modules/steel/prep/steelbridge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/gen/genmodel.h"
#include "members/forcetable.h"

namespace kesto::steel {

namespace {

using gen::member;
using gen::numberOf;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Integers become plain digits and other numbers use dump, so id 12 gives "12" and 2.5 gives
// "2.5". Objects, arrays and null give the empty string.
std::string text(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    if (j.is_number()) return j.dump();
    return {};
}

// Only whole numbers from 1 to 9e15 are accepted, so 0, negatives, 3.5 and non-numbers give
// nullopt; the upper bound keeps the cast to long long in range.
std::optional<long long> idOf(const Json& j) {
    const auto v = numberOf(j);
    if (!v || *v != std::floor(*v) || *v < 1 || *v > 9e15) return std::nullopt;
    return static_cast<long long>(*v);
}

// The table key is a string, so it is wrapped in Json to go through the same checks as a numeric
// id.
std::optional<long long> idOf(const std::string& key) { return idOf(Json(key)); }

// A missing or non-numeric field yields def, which is 0 unless given.
double num(const Json& j, const char* k, double def = 0) { return numberOf(member(j, k)).value_or(def); }

// A missing or non-object table yields a shared static empty object, so callers can iterate or
// find without checks and the returned reference stays valid.
const Json& entries(const Json& db, const char* key) {
    static const Json empty = Json::object();
    const Json& v = member(db, key);
    return v.is_object() ? v : empty;
}

// Records are looked up by the decimal text of the id; a miss returns a static null Json rather
// than throwing.
const Json& recordOf(const Json& db, const char* key, long long id) {
    static const Json none;
    const Json& e = entries(db, key);
    auto it = e.find(std::to_string(id));
    return it == e.end() ? none : *it;
}

// A metre value for the MGT text: at most four decimals, no trailing zeros.
std::string metres(double v) {
    // Four decimals are printed, then trailing zeros and any bare point are stripped: 0.35 gives
    // "0.3500" then "0.35", 2 gives "2", and -0.00001 gives "-0.0000", then "-0", then "0".
    char b[64];
    std::snprintf(b, sizeof b, "%.4f", v);
    std::string s = b;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0" || s.empty()) s = "0";
    return s;
}

// Both pad with spaces to width w and never truncate a longer string.
std::string right(const std::string& s, std::size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }
std::string left(const std::string& s, std::size_t w) { return s.size() >= w ? s : s + std::string(w - s.size(), ' '); }

std::string trimmed(std::string s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Converts a force unit to newtons, ignoring case and surrounding whitespace; any other spelling
// gives nullopt.
std::optional<double> forceFactor(const std::string& u) {
    const std::string k = upper(trimmed(u));
    if (k == "N") return 1.0;
    if (k == "KN") return 1000.0;
    if (k == "KGF") return 9.80665;
    if (k == "TONF") return 9806.65;
    if (k == "LBF") return 4.44822;
    if (k == "KIPS") return 4448.22;
    return std::nullopt;
}

// Converts a length unit to millimetres, so "m" gives 1000 and "in" gives 25.4.
std::optional<double> lengthFactor(const std::string& u) {
    const std::string k = upper(trimmed(u));
    if (k == "M") return 1000.0;
    if (k == "MM") return 1.0;
    if (k == "CM") return 10.0;
    if (k == "IN") return 25.4;
    if (k == "FT") return 304.8;
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Model

std::optional<double> lenScale(const Json& db) {
    // Only the DIST of the first UNIT record is used. A missing UNIT table or an unknown unit
    // gives nullopt, which membersFrom treats as fatal.
    const Json& u = entries(db, "UNIT");
    if (u.empty()) return std::nullopt;
    const Json& first = u.begin().value();
    return lengthFactor(trimmed(text(member(first, "DIST"))));
}

// Records without a numeric STORY_LEVEL are skipped. The stable sort orders storeys from the
// lowest level up and keeps table order for equal levels, which storyAt relies on.
std::vector<StoryLevel> stories(const Json& db) {
    std::vector<StoryLevel> out;
    for (const auto& [k, r] : entries(db, "STOR").items()) {
        const auto lv = numberOf(member(r, "STORY_LEVEL"));
        if (!lv) continue;
        out.push_back({text(member(r, "STORY_NAME")), *lv});
    }
    std::stable_sort(out.begin(), out.end(), [](const StoryLevel& a, const StoryLevel& b) { return a.level < b.level; });
    return out;
}

// Takes the nearest level within tol; failing that, the highest storey at or below z + tol;
// failing that, the lowest storey. With levels 0, 4 and 8, tol 0.3 and z = 5.5, nothing is within
// tol, so the result is 4.
std::optional<StoryLevel> storyAt(const std::vector<StoryLevel>& st, double z, double tol) {
    if (st.empty()) return std::nullopt;
    const StoryLevel* best = nullptr;
    for (const auto& s : st) {
        const double gap = std::abs(s.level - z);
        if (gap <= tol && (!best || gap < std::abs(best->level - z))) best = &s;
    }
    if (best) return *best;
    for (auto it = st.rbegin(); it != st.rend(); ++it)
        if (it->level <= z + tol) return *it;
    return st.front();
}

std::vector<StoryLevel> offeredStories(const Json& db) {
    std::vector<StoryLevel> out;
    // The tolerance is 20 mm in model units, using metres when UNIT is unknown: 0.02 for metres
    // and 20 for millimetres.
    const double f = lenScale(db).value_or(1000);
    const double tol = 20.0 / f;
    const Json& nodes = entries(db, "NODE");
    for (const auto& s : stories(db)) {
        for (const auto& [k, n] : nodes.items())
            if (std::abs(num(n, "Z") - s.level) <= tol) {
                out.push_back(s);
                break;
            }
    }
    // Storeys are kept only if some node lies on their level, and the list is reversed so the top
    // storey comes first.
    std::reverse(out.begin(), out.end());
    return out;
}

// A name is a dummy if nothing remains after removing -, =, _ and whitespace, or if it begins with
// three or more of -, = and _. So "", "---X" and "===" are dummies, while "H-300" is not.
bool isDummy(const std::string& name) {
    std::string kept;
    for (char c : name)
        if (c != '-' && c != '=' && c != '_' && !std::isspace(static_cast<unsigned char>(c))) kept.push_back(c);
    if (kept.empty()) return true;
    int lead = 0;
    for (char c : name) {
        if (c != '-' && c != '=' && c != '_') break;
        ++lead;
    }
    return lead >= 3;
}

// Whitespace is removed and letters uppercased, then the first run of four numbers joined by X or
// * is taken; only the third joint may also be /. "H 400x200x8/13" gives 400, 200, 8 and 13.
std::optional<std::array<double, 4>> dimsFromName(const std::string& name) {
    std::string s;
    for (char c : upper(name))
        if (!std::isspace(static_cast<unsigned char>(c))) s.push_back(c);
    // Scan for number, sep, number, sep, number, sep(/ allowed), number.
    for (std::size_t start = 0; start < s.size(); ++start) {
        if (!std::isdigit(static_cast<unsigned char>(s[start]))) continue;
        // A start is skipped if it sits inside a number, so "H-1300x..." is read from its first
        // digit and not again from "300".
        if (start > 0 && (std::isdigit(static_cast<unsigned char>(s[start - 1])) || s[start - 1] == '.')) continue;
        std::array<double, 4> v{};
        std::size_t p = start;
        bool good = true;
        for (int i = 0; i < 4 && good; ++i) {
            const std::size_t b = p;
            while (p < s.size() && (std::isdigit(static_cast<unsigned char>(s[p])) || s[p] == '.')) ++p;
            if (p == b) {
                good = false;
                break;
            }
            // A run holding only a point, such as ".", makes stod throw; that start is abandoned
            // and the scan moves on.
            try {
                v[i] = std::stod(s.substr(b, p - b));
            } catch (...) {
                good = false;
                break;
            }
            if (i < 3) {
                if (p < s.size() && (s[p] == 'X' || s[p] == '*' || (i == 2 && s[p] == '/'))) ++p;
                else good = false;
            }
        }
        if (good) return v;
    }
    return std::nullopt;
}

// H and B are rounded to whole millimetres and thicknesses to tenths, so 300, 150, 6.5 and 9 give
// "300x150x65x90". Sections are matched by this key, not by name.
std::string dimKey(double H, double B, double tw, double tf) {
    auto r = [](double v) { return std::to_string(std::llround(v)); };
    return r(H) + "x" + r(B) + "x" + r(tw * 10) + "x" + r(tf * 10);
}

// Keeps only ASCII letters, digits, _, - and ., cut to 18 characters to fit the SNAME column
// written by mgt. A name with nothing left becomes "H".
std::string asciiName(const std::string& name) {
    std::string out;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 128 && (std::isalnum(u) || c == '_' || c == '-' || c == '.')) out.push_back(c);
    }
    if (out.size() > 18) out.resize(18);
    return out.empty() ? "H" : out;
}

Dims SectData::dims() const {
    Dims d;
    d.H = H;
    d.B = B;
    d.tw = tw;
    d.tf = tf;
    d.r1 = r1;
    d.W = W;
    d.name = name;
    return d;
}

std::optional<SectData> sectOf(const Json& sect, double scale) {
    if (!sect.is_object()) return std::nullopt;
    const Json& before = member(sect, "SECT_BEFORE");
    SectData s;
    s.name = text(member(sect, "SECT_NAME"));
    s.shape = upper(trimmed(text(member(before, "SHAPE"))));
    if (s.shape != "H" && s.shape != "I") return std::nullopt;
    const Json& size = member(member(before, "SECT_I"), "vSIZE");
    bool fromSize = false;
    if (size.is_array() && size.size() >= 4) {
        double v[6] = {0, 0, 0, 0, 0, 0};
        for (std::size_t i = 0; i < 6 && i < size.size(); ++i) v[i] = numberOf(size[i]).value_or(0);
        if (v[0] > 0 && v[1] > 0 && v[2] > 0 && v[3] > 0) {
            s.H = v[0] * scale;
            s.B = v[1] * scale;
            s.tw = v[2] * scale;
            s.tf = v[3] * scale;
            s.r1 = v[4] > 0 ? v[4] * scale : 0;
            fromSize = true;
        }
    }
    if (!fromSize) {
        const auto d = dimsFromName(s.name);
        if (!d || (*d)[0] <= 0 || (*d)[1] <= 0 || (*d)[2] <= 0 || (*d)[3] <= 0) return std::nullopt;
        s.H = (*d)[0];
        s.B = (*d)[1];
        s.tw = (*d)[2];
        s.tf = (*d)[3];
    }
    const Section p = section(s.H, s.B, s.tw, s.tf, s.r1, true);
    s.A = p.A;
    // A in mm² times 7.85e-3 gives kg per metre, which is steel at 7850 kg/m³.
    s.W = p.A * 7.85e-3;
    s.Ix = p.Ix;
    s.Iy = p.Iy;
    return s;
}

// Shows the first element id, with an ellipsis when the member spans several elements, or the key
// when it has none.
std::string MemberRec::label() const {
    if (elems.empty()) return key;
    return "요소 " + std::to_string(elems.front()) + (elems.size() > 1 ? "…" : "");
}

Json Exclusions::toJson() const {
    Json s = Json::object();
    for (const auto& [k, v] : shapes) s[k] = v;
    return Json{{"notBeam", notBeam}, {"noNode", noNode}, {"notSteel", notSteel}, {"dummy", dummy},
                {"notH", notH},       {"mixed", mixed},   {"shapes", s}};
}

// An element outside wanted is skipped without being counted. Each other rejection increments
// exactly one exclusion counter, for the first test it fails, in this order: not BEAM, nodes
// missing or zero length, non-steel material, dummy section name, section not H.
MemberList membersFrom(const Json& db, const std::optional<std::set<long long>>& wanted, const LockList& locks) {
    MemberList out;
    const auto scale = lenScale(db);
    // An unknown length unit stops the whole read with kUnknownUnit and no members, since every
    // length would be wrong.
    if (!scale) {
        out.error = kUnknownUnit;
        return out;
    }
    const double f = *scale;
    const std::vector<StoryLevel> st = stories(db);
    // The storey tolerance is 300 mm in model units.
    const double tol = 300.0 / f;
    const Json& nodes = entries(db, "NODE");
    const Json& sects = entries(db, "SECT");
    const Json& matls = entries(db, "MATL");
    // Failed parses are cached too, so each section is parsed at most once however many elements
    // use it.
    std::map<long long, std::optional<SectData>> sectCache;
    std::map<long long, ElemRec> accepted;
    for (const auto& [key, e] : entries(db, "ELEM").items()) {
        const auto id = idOf(key);
        if (!id || (wanted && !wanted->count(*id))) continue;
        if (upper(trimmed(text(member(e, "TYPE")))) != "BEAM") {
            ++out.ex.notBeam;
            continue;
        }
        ElemRec r;
        r.id = *id;
        const Json& nl = member(e, "NODE");
        if (nl.is_array() && nl.size() >= 2) {
            r.n1 = idOf(nl[0]).value_or(0);
            r.n2 = idOf(nl[1]).value_or(0);
        }
        const Json* a = nullptr;
        const Json* b = nullptr;
        if (r.n1 && r.n2) {
            auto ia = nodes.find(std::to_string(r.n1));
            auto ib = nodes.find(std::to_string(r.n2));
            if (ia != nodes.end()) a = &*ia;
            if (ib != nodes.end()) b = &*ib;
        }
        const double ax = a ? num(*a, "X") : 0, ay = a ? num(*a, "Y") : 0, az = a ? num(*a, "Z") : 0;
        const double bx = b ? num(*b, "X") : 0, by = b ? num(*b, "Y") : 0, bz = b ? num(*b, "Z") : 0;
        // The deltas are in millimetres because the model coordinates are multiplied by f.
        const double dx = (bx - ax) * f, dy = (by - ay) * f, dz = (bz - az) * f;
        r.L = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Writing !(L > 0) also rejects a NaN length.
        if (!a || !b || !(r.L > 0)) {
            ++out.ex.noNode;
            continue;
        }
        r.matl = idOf(member(e, "MATL")).value_or(0);
        const Json& mt = member(member(matls, std::to_string(r.matl).c_str()), "TYPE");
        if (mt.is_string()) {
            const std::string t = upper(trimmed(mt.get<std::string>()));
            // An element is rejected only when its material TYPE is a non-empty string other than
            // STEEL or USER; a missing material or TYPE lets it through.
            if (!t.empty() && t != "STEEL" && t != "USER") {
                ++out.ex.notSteel;
                continue;
            }
        }
        r.sect = idOf(member(e, "SECT")).value_or(0);
        const Json& sr = member(sects, std::to_string(r.sect).c_str());
        if (isDummy(text(member(sr, "SECT_NAME")))) {
            ++out.ex.dummy;
            continue;
        }
        auto sc = sectCache.find(r.sect);
        if (sc == sectCache.end()) sc = sectCache.emplace(r.sect, sectOf(sr, f)).first;
        if (!sc->second) {
            ++out.ex.notH;
            std::string shape = upper(trimmed(text(member(member(sr, "SECT_BEFORE"), "SHAPE"))));
            ++out.ex.shapes[shape.empty() ? "?" : shape];
            continue;
        }
        r.sec = *sc->second;
        const double hor = std::hypot(dx, dy);
        // An element is a column when its horizontal projection is at most 2% of its rise, a beam
        // when its rise is at most 2% of its run, and a brace otherwise. For example, dz = 4000
        // and a run of 50 gives a column, since 50 ≤ 80.
        r.kind = hor <= 0.02 * std::abs(dz) ? "col" : std::abs(dz) <= 0.02 * hor ? "beam" : "brace";
        // Plan and height coordinates are stored in metres: the model value times f, divided by
        // 1000.
        r.x1 = ax * f / 1000;
        r.y1 = ay * f / 1000;
        r.x2 = bx * f / 1000;
        r.y2 = by * f / 1000;
        r.x = (r.x1 + r.x2) / 2;
        r.y = (r.y1 + r.y2) / 2;
        r.z = (az + bz) / 2 * f / 1000;
        r.zBot = std::min(az, bz) * f / 1000;
        r.zTop = std::max(az, bz) * f / 1000;
        r.angle = num(e, "ANGLE");
        // A column takes its storey from its lower end, and other kinds from mid-height. When no
        // storeys exist the story stays empty.
        const double zs = r.kind == "col" ? std::min(az, bz) : (az + bz) / 2;
        if (auto s = storyAt(st, zs, tol)) {
            r.story = s->name;
            r.storyLevel = s->level * f / 1000;
        }
        accepted.emplace(r.id, std::move(r));
    }

    // The kind, section, storey and midpoint come from the first element. L sums the pieces, while
    // Lmax is the longest piece. One locked element locks the member, and its end points run from
    // the first element's start to the last element's end, in ids order.
    auto memberOf = [&](std::string key, const std::vector<long long>& ids) {
        MemberRec m;
        m.key = std::move(key);
        for (long long id : ids) m.recs.push_back(accepted.at(id));
        const ElemRec& e0 = m.recs.front();
        m.elems = ids;
        m.kind = e0.kind;
        m.sect = e0.sect;
        m.matl = e0.matl;
        m.sec = e0.sec;
        m.story = e0.story;
        m.storyLevel = e0.storyLevel;
        for (const auto& r : m.recs) {
            m.L += r.L;
            m.Lmax = std::max(m.Lmax, r.L);
            if (locks.has(r.id)) m.locked = true;
        }
        m.x = e0.x;
        m.y = e0.y;
        m.z = e0.z;
        m.x1 = e0.x1;
        m.y1 = e0.y1;
        m.x2 = m.recs.back().x2;
        m.y2 = m.recs.back().y2;
        return m;
    };

    std::set<long long> grouped;
    for (const auto& [key, rec] : entries(db, "MEMB").items()) {
        // AELEM is preferred and ELEM_LIST used only when AELEM is null. Ids are kept only if
        // accepted, not yet in an earlier group, and not repeated.
        const Json& list = !member(rec, "AELEM").is_null() ? member(rec, "AELEM") : member(rec, "ELEM_LIST");
        if (!list.is_array()) continue;
        std::vector<long long> ids;
        for (const auto& v : list) {
            const auto id = idOf(v);
            if (id && accepted.count(*id) && !grouped.count(*id) &&
                std::find(ids.begin(), ids.end(), *id) == ids.end())
                ids.push_back(*id);
        }
        // A group left with fewer than two elements is ignored, and its element falls through to a
        // single-element member below.
        if (ids.size() < 2) continue;
        bool sameKind = true, sameSect = true;
        for (long long id : ids) {
            sameKind = sameKind && accepted.at(id).kind == accepted.at(ids[0]).kind;
            sameSect = sameSect && accepted.at(id).sect == accepted.at(ids[0]).sect;
        }
        // Mixed kinds fall back to single members without being counted, while mixed sections are
        // counted in ex.mixed before falling back.
        if (!sameKind) continue;
        if (!sameSect) {
            ++out.ex.mixed;
            continue;
        }
        for (long long id : ids) grouped.insert(id);
        out.members.push_back(memberOf("M" + key, ids));
    }
    for (const auto& [id, r] : accepted)
        if (!grouped.count(id)) out.members.push_back(memberOf("E" + std::to_string(id), {id}));
    // Members are ordered by storey level, then by kind as text (beam, brace, col), then by first
    // element id.
    std::sort(out.members.begin(), out.members.end(), [](const MemberRec& a, const MemberRec& b) {
        if (a.storyLevel != b.storyLevel) return a.storyLevel < b.storyLevel;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.elems.front() < b.elems.front();
    });
    return out;
}

Combos combosOf(const Json& db) {
    const members::Combos m = members::combosOf(db, members::CaseKind::Steel);
    Combos c;
    c.names = m.names();
    // The source is "none" when there are no combinations, "GEN" when they are general, and
    // "STEEL" otherwise; forceRequest reads it back.
    c.source = m.empty() ? "none" : m.general() ? "GEN" : "STEEL";
    return c;
}

// ---------------------------------------------------------------------------------------------
// Forces

std::vector<std::vector<long long>> chunkIds(const std::vector<long long>& ids) { return members::chunkIds(ids, CHUNK); }

Json forceRequest(const std::vector<long long>& ids, const Combos& c) {
    return members::forceRequest(ids, c.names, c.source == "GEN" ? members::CaseKind::Gen : members::CaseKind::Steel,
                                 members::Use::Steel);
}

namespace {

// The table's units as the reader found them ("kN · kN·m"): each must be one this program knows,
// since an unknown one would be read as kN or m and scale every force.
bool unitsKnown(const std::string& unitText) {
    const std::string sep = " · ";
    const auto at = unitText.find(sep);
    if (at == std::string::npos) return false;
    const std::string f = unitText.substr(0, at), m = unitText.substr(at + sep.size());
    // For "kN · kN·m" the split gives "kN" and "kN·m", and then "kN" and "m". The middle dot is
    // several bytes in UTF-8, which is why its string size is skipped and not 1.
    const auto dot = m.find("·");
    if (dot == std::string::npos) return false;
    return forceFactor(f) && forceFactor(m.substr(0, dot)) && lengthFactor(m.substr(dot + std::string("·").size()));
}

std::string endOf(members::Station s) {
    switch (s) {
        case members::Station::I: return "I";
        case members::Station::Q1: return "1/4";
        case members::Station::Q2: return "2/4";
        case members::Station::Q3: return "3/4";
        case members::Station::J: return "J";
    }
    return "I";
}

}  // namespace

// An empty table skips the unit check and returns ok with no forces. Rows with a non-finite P, My
// or Mz are dropped and not counted in rows.
ForceParse forcesOf(const members::ForceTable& t) {
    ForceParse out;
    if (!t.empty() && !unitsKnown(t.unitText)) {
        out.error = kUnknownUnit;
        return out;
    }
    for (const auto& [id, rows] : t.rows) {
        // The entry is created even if every row of that element is later dropped, leaving an
        // empty case list.
        auto& to = out.forces[id];
        for (const members::ForceRow& r : rows) {
            // Moment-y bends about the strong axis; Shear-z acts along the web.
            if (!std::isfinite(r.P) || !std::isfinite(r.My) || !std::isfinite(r.Mz)) continue;
            ForceCase c;
            c.name = r.name;
            c.end = endOf(r.station);
            c.P = r.P;
            // The table's My becomes the strong-axis Mx and its Mz the weak-axis My. Shears are
            // stored as magnitudes, with Vz acting along the web as Vx.
            c.Mx = r.My;
            c.My = r.Mz;
            c.Vx = std::abs(r.Vz);
            c.Vy = std::abs(r.Vy);
            to.push_back(std::move(c));
            ++out.rows;
        }
    }
    out.ok = true;
    return out;
}

ForceParse parseForces(const Json& body, const std::vector<std::string>& combos) {
    const members::ParseResult p = members::parseForces(body, members::Use::Steel, &combos);
    // On failure, the error and whether it came from the analysis program are passed on, with no
    // forces.
    if (!p.ok) {
        ForceParse out;
        out.error = p.error;
        out.genError = p.fromProgram;
        return out;
    }
    return forcesOf(p.table);
}

std::string forceSignature(const std::vector<long long>& ids, const std::vector<std::string>& combos) {
    return members::forceSignature(ids, combos);
}

// ---------------------------------------------------------------------------------------------
// Batch

Lengths lengths(const MemberRec& m, const SteelInputs& in) {
    // A column bends over its full length both ways, with Lb either the full length or the longest
    // piece.
    Lengths l;
    if (m.kind == "col") {
        l.Lx = l.Ly = m.L;
        l.Lb = in.colLb == "full" ? m.L : m.Lmax;
        return l;
    }
    // For a beam, Lb is either the full length, a user value given in metres and floored at 1 mm,
    // or the longest piece; Ly follows Lb.
    l.Lx = m.L;
    if (in.beamLb == "full") l.Lb = m.L;
    else if (in.beamLb == "user") l.Lb = std::max(1.0, in.beamLbU * 1000);
    else l.Lb = m.Lmax;
    l.Ly = l.Lb;
    return l;
}

// A member counts as changed only when assignSects gave it a section id that differs from its
// current one. Braces never count.
bool MemberResult::changed() const { return newSect && newSect->id != m.sect && m.kind != "brace"; }

// Returns the picked section's check if there is one, else the current section's, else null.
const Check* MemberResult::shown() const {
    if (d.pick) return &d.pick->check;
    if (d.cur) return &*d.cur;
    return nullptr;
}

std::string MemberResult::newName() const { return d.pick ? d.pick->row.name : std::string(); }

std::vector<MemberResult> runAll(const std::vector<MemberRec>& members, const ForceMap& forces, const SteelInputs& in,
                                 const std::vector<CandidateRow>& rows, const std::function<bool()>& stop) {
    std::vector<MemberResult> out;
    out.reserve(members.size());
    MemberOptions o;
    o.grade = in.grade;
    o.Kx = in.Kx;
    o.Ky = in.Ky;
    o.Cb = in.Cb;
    for (const MemberRec& m : members) {
        // stop is polled before each member, and the results gathered so far are returned.
        if (stop && stop()) break;
        MemberResult r;
        r.m = m;
        r.len = lengths(m, in);
        Member em;
        em.name = m.key;
        em.kind = m.kind == "col" ? "column" : m.kind;
        em.sec = m.sec.dims();
        // The cases of every element of the member are pooled, in element order; elements without
        // forces add none.
        for (long long id : m.elems) {
            auto it = forces.find(id);
            if (it != forces.end()) em.cases.insert(em.cases.end(), it->second.begin(), it->second.end());
        }
        // Braces are always locked, so the design keeps their section.
        em.locked = m.locked || m.kind == "brace";
        em.Lx = r.len.Lx;
        em.Ly = r.len.Ly;
        em.Lb = r.len.Lb;
        MemberConstraints c;
        c.target = in.ratio;
        c.keepI = m.kind == "col" ? in.keepCol : in.keepBeam;
        c.depth = in.depth;
        c.nPre = in.nPre;
        c.keepCases = false;
        try {
            r.d = member(em, rows, o, c);
            // Any warning makes the status "error" with the messages joined by " · ", even when a
            // decision was reached.
            if (!r.d.warnings.empty()) {
                r.status = "error";
                for (const auto& w : r.d.warnings) r.error += (r.error.empty() ? "" : " · ") + w.message;
            } else {
                r.status = r.d.decision;
                r.error = r.d.error;
            }
        } catch (const std::exception& e) {
            r.status = "error";
            r.error = e.what();
        }
        r.wOld = m.sec.W;
        r.wNew = r.d.pick ? r.d.pick->row.W : m.sec.W;
        // Masses come from kg/m times length in mm over 1000: W = 49.6 and L = 6000 give 297.6 kg.
        // Without a pick the new mass equals the old.
        r.kgOld = r.wOld * m.L / 1000;
        r.kgNew = r.wNew * m.L / 1000;
        out.push_back(std::move(r));
    }
    return out;
}

// A status that never occurred counts as 0.
int Summary::count(const std::string& s) const {
    auto it = status.find(s);
    return it == status.end() ? 0 : it->second;
}

Summary summary(const std::vector<MemberResult>& rs) {
    Summary s;
    for (const auto& r : rs) {
        ++s.n;
        s.kgOld += r.kgOld;
        s.kgNew += r.kgNew;
        ++s.status[r.status];
        KindSum& k = s.kinds[r.m.kind];
        ++k.n;
        k.kgOld += r.kgOld;
        k.kgNew += r.kgNew;
        if (r.status == "down") ++k.down;
        // maxRatio covers only members whose section actually moves, down or up, and that have a
        // pick.
        if (r.d.pick && (r.status == "down" || r.status == "up") && r.d.pick->check.ratio > s.maxRatio) {
            s.maxRatio = r.d.pick->check.ratio;
            s.maxAt = r.m.label();
        }
    }
    s.kgSave = s.kgOld - s.kgNew;
    // pct is a fraction, not a percent: kgOld 1000 and kgNew 850 give kgSave 150 and pct 0.15. It
    // is 0 when there is no mass.
    s.pct = s.kgOld > 0 ? s.kgSave / s.kgOld : 0;
    return s;
}

// Swaps are grouped by the pair of old section name and new row name. kind comes from the first
// member of each pair, and length is in metres.
std::vector<Swap> swaps(const std::vector<MemberResult>& rs) {
    std::vector<Swap> out;
    std::map<std::pair<std::string, std::string>, std::size_t> at;
    for (const auto& r : rs) {
        if (!r.d.pick || (r.status != "down" && r.status != "up")) continue;
        const auto key = std::make_pair(r.m.sec.name, r.d.pick->row.name);
        auto it = at.find(key);
        if (it == at.end()) {
            it = at.emplace(key, out.size()).first;
            Swap s;
            s.from = key.first;
            s.to = key.second;
            s.kind = r.m.kind;
            out.push_back(s);
        }
        Swap& s = out[it->second];
        ++s.count;
        s.length += r.m.L / 1000;
        s.kgOld += r.kgOld;
        s.kgNew += r.kgNew;
        s.maxRatio = std::max(s.maxRatio, r.d.pick->check.ratio);
        s.members.push_back(r.m.label());
    }
    // Pairs are ordered by mass saved, largest first; the stable sort keeps first-seen order on
    // ties.
    std::stable_sort(out.begin(), out.end(),
                     [](const Swap& a, const Swap& b) { return a.kgOld - a.kgNew > b.kgOld - b.kgNew; });
    return out;
}

// Each dimension key maps to the highest-id existing section with those sizes. A pick that matches
// one reuses it (exist true); otherwise one new id is made per distinct key. Keep, lock and brace
// results, and results without a pick, have newSect cleared.
void assignSects(std::vector<MemberResult>& rs, const Json& db) {
    const double f = lenScale(db).value_or(1000);
    std::map<std::string, std::pair<long long, std::string>> byKey;
    long long maxId = 0;
    std::set<long long> used;
    for (const auto& [k, rec] : entries(db, "SECT").items()) {
        const auto id = idOf(k);
        if (!id) continue;
        used.insert(*id);
        maxId = std::max(maxId, *id);
        const auto s = sectOf(rec, f);
        if (!s) continue;
        const std::string key = dimKey(s->H, s->B, s->tw, s->tf);
        auto it = byKey.find(key);
        if (it == byKey.end() || it->second.first < *id) byKey[key] = {*id, s->name};
    }
    std::map<std::string, NewSect> made;
    // New ids start at maxId + 1 rounded up to a multiple of ten, then step by 5 past used ids:
    // maxId 37 gives 40, 45, 50, and maxId 40 gives 50.
    long long next = static_cast<long long>(std::ceil((maxId + 1) / 10.0)) * 10;
    for (auto& r : rs) {
        r.newSect.reset();
        if (!r.d.pick || r.status == "keep" || r.status == "lock" || r.m.kind == "brace") continue;
        const CandidateRow& p = r.d.pick->row;
        const std::string key = dimKey(p.H, p.B, p.tw, p.tf);
        if (auto it = byKey.find(key); it != byKey.end()) {
            r.newSect = NewSect{it->second.first, it->second.second, true};
            continue;
        }
        auto it = made.find(key);
        if (it == made.end()) {
            while (used.count(next)) next += 5;
            NewSect n{next, asciiName(p.name), false};
            used.insert(next);
            next += 5;
            it = made.emplace(key, n).first;
        }
        r.newSect = it->second;
    }
}

// Counts distinct new ids among changed members, so several members sharing one new section count
// once.
int newSectionCount(const std::vector<MemberResult>& rs) {
    std::set<long long> ids;
    for (const auto& r : rs)
        if (r.changed() && !r.newSect->exist) ids.insert(r.newSect->id);
    return static_cast<int>(ids.size());
}

int changedMemberCount(const std::vector<MemberResult>& rs) {
    int n = 0;
    for (const auto& r : rs) n += r.changed() ? 1 : 0;
    return n;
}

namespace {

// OFFSET_PT under SECT_BEFORE is preferred over a top-level one. Only two letters, C, L or R
// followed by C, T or B, are accepted; anything else becomes "CC".
std::string offsetOf(const Json& sect) {
    const Json& b = member(sect, "SECT_BEFORE");
    std::string o = upper(trimmed(text(!member(b, "OFFSET_PT").is_null() ? member(b, "OFFSET_PT") : member(sect, "OFFSET_PT"))));
    if (o.size() == 2 && (o[0] == 'C' || o[0] == 'L' || o[0] == 'R') && (o[1] == 'C' || o[1] == 'T' || o[1] == 'B'))
        return o;
    return "CC";
}

// Whole numbers print without decimals, and others use metres' four-decimal form, so 0 gives "0"
// and 12.5 gives "12.5".
std::string shortNumber(double v) {
    if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return metres(v);
}

}  // namespace

std::string mgt(const std::vector<MemberResult>& rs, const Json& db, bool mgtx) {
    std::vector<std::string> L;
    L.push_back("; KESTO steel member optimization - partial MGT (overwrites the existing model)");
    L.push_back("; new sections + element section reassignment. braces and locked members are untouched.");
    L.push_back("");
    if (mgtx) {
        L.push_back("*PRODUCT-SOLVER-TYPE");
        L.push_back("   NX-FES");
        L.push_back("");
    }
    L.push_back("*UNIT    ; Unit System");
    L.push_back("; FORCE, LENGTH, HEAT, TEMPER");
    // The header declares kN and m, which is why every millimetre dimension below is divided by
    // 1000.
    L.push_back("   KN   , M, KCAL, C");
    L.push_back("");
    std::map<long long, const MemberResult*> newOnes;
    for (const auto& r : rs)
        if (r.changed() && !r.newSect->exist && !newOnes.count(r.newSect->id)) newOnes[r.newSect->id] = &r;
    if (!newOnes.empty()) {
        L.push_back("*SECTION    ; Section");
        L.push_back("; iSEC, TYPE, SNAME, [OFFSET], bSD, bWE, SHAPE, BLT, D1, ..., D8, iCEL");
        for (const auto& [id, r] : newOnes) {
            const CandidateRow& p = r->d.pick->row;
            // The offset point is copied from the member's current section, so the replacement
            // keeps the same alignment.
            const std::string off = offsetOf(recordOf(db, "SECT", r->m.sect));
            std::string line = right(std::to_string(id), 5) + ", " + left("DBUSER", 10) + ", " + left(r->newSect->name, 18) +
                               ", " + off + ", 0, 0, 0, 0, 0, 0, YES, NO, H, 2";
            // r1 is written twice, once for each fillet entry. 350 mm becomes "0.35".
            for (double v : {p.H, p.B, p.tw, p.tf, p.r1, p.r1}) line += ", " + metres(v / 1000);
            line += ", 0, 0, 0, 0";
            L.push_back(line);
        }
        L.push_back("");
    }
    std::vector<std::string> elemLines;
    for (const auto& r : rs) {
        if (!r.changed()) continue;
        for (const auto& e : r.m.recs) {
            const Json& er = recordOf(db, "ELEM", e.id);
            // The material comes from the element record, else from the member, else 1, and any
            // non-positive value is forced to 1.
            long long mat = idOf(member(er, "MATL")).value_or(r.m.matl ? r.m.matl : 1);
            if (mat <= 0) mat = 1;
            const double angle = numberOf(member(er, "ANGLE")).value_or(0);
            const double stype = numberOf(member(er, "STYPE")).value_or(0);
            elemLines.push_back(right(std::to_string(e.id), 5) + ", BEAM, " + right(std::to_string(mat), 4) + ", " +
                                right(std::to_string(r.newSect->id), 5) + ", " + right(std::to_string(e.n1), 6) + ", " +
                                right(std::to_string(e.n2), 6) + ", " + shortNumber(angle) + ", " + shortNumber(stype));
        }
    }
    if (!elemLines.empty()) {
        L.push_back("*ELEMENT    ; Elements");
        L.push_back("; iEL, TYPE, iMAT, iPRO, iN1, iN2, ANGLE, iSUB");
        for (auto& l : elemLines) L.push_back(std::move(l));
        L.push_back("");
    }
    L.push_back("*ENDDATA");
    L.push_back("");
    std::string out;
    // Lines are joined with newlines; the final empty entry makes the text end with "*ENDDATA" and
    // one newline.
    for (std::size_t i = 0; i < L.size(); ++i) out += (i ? "\n" : "") + L[i];
    return out;
}

GenWrites genWrites(const std::vector<MemberResult>& rs, const Json& db) {
    GenWrites w;
    const double f = lenScale(db).value_or(1000);
    for (const auto& r : rs) {
        if (!r.changed()) continue;
        const std::string sid = std::to_string(r.newSect->id);
        if (!r.newSect->exist && !w.sect.contains(sid)) {
            const CandidateRow& p = r.d.pick->row;
            const Json& cur = recordOf(db, "SECT", r.m.sect);
            // A new section record starts from the member's current record, so its other fields
            // carry over; when there is none, a minimal DBUSER record is used. vSIZE is divided by
            // f to return to model units.
            Json s = cur.is_object() ? cur : Json{{"SECTTYPE", "DBUSER"}};
            s["SECT_NAME"] = r.newSect->name;
            Json& before = s["SECT_BEFORE"];
            if (!before.is_object()) before = Json::object();
            before["SHAPE"] = "H";
            Json& si = before["SECT_I"];
            if (!si.is_object()) si = Json::object();
            si["vSIZE"] = Json::array({p.H / f, p.B / f, p.tw / f, p.tf / f, p.r1 / f, p.r1 / f});
            w.sect[sid] = std::move(s);
        }
        // Every field of the element goes back as it was read; only the section changes.
        for (const auto& e : r.m.recs) {
            const Json& er = recordOf(db, "ELEM", e.id);
            // Elements missing from the database are skipped, so no record is created for them.
            if (!er.is_object()) continue;
            Json x = er;
            x["SECT"] = r.newSect->id;
            w.elem[std::to_string(e.id)] = std::move(x);
        }
    }
    return w;
}

// db is read as the state before w was applied. Each element that w rewrites gets its old record,
// and new section ids not present in db are listed in newSects.
Restore restoreOf(const GenWrites& w, const Json& db) {
    Restore r;
    for (const auto& [id, rec] : w.elem.items()) {
        const Json& was = member(entries(db, "ELEM"), id.c_str());
        if (was.is_object()) r.elem[id] = was;
    }
    for (const auto& [id, rec] : w.sect.items())
        if (!entries(db, "SECT").contains(id))
            if (auto v = idOf(id)) r.newSects.push_back(*v);
    return r;
}

}  // namespace kesto::steel
