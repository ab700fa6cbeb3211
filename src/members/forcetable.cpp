/*
 * Builds the analysis program's member-force requests and reads its replies into per-element rows
 * in N and N·mm. combosOf picks the active combination names and forceRequest asks for them, each
 * name carrying the tag of its kind, for one chunk of element ids. parseForces finds the table in
 * a reply, locates columns by header text with case and separators ignored, and derives force and
 * moment factors from the units in the headers. It then turns each usable row into a ForceRow
 * keyed by element number. ForceTable::merge joins the chunk results, and forceSignature gives the
 * key the forces are kept under.
 */
#include "members/forcetable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <unordered_map>

#include "core/gen/genmodel.h"

namespace kesto::members {

namespace {

// The cast to unsigned char keeps bytes above 127 (negative as char) out of the undefined range of
// std::toupper; lower does the same.
std::string upper(std::string_view s) {
    std::string o(s);
    for (char& c : o) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return o;
}

std::string lower(std::string_view s) {
    std::string o(s);
    for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

// An all-whitespace or empty input gives "", and otherwise the span from the first to the last
// non-blank character, so "  kN  " becomes "kN".
std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Integers print without a decimal point (12 gives "12"), so numeric names and parts compare as
// text; any other JSON type gives "".
std::string textOf(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    if (j.is_number()) return j.dump();
    return "";
}

// A cell as a finite number: numbers, and texts that are wholly a number.
std::optional<double> cellNumber(const Json& j) {
    // NaN or an infinity from a JSON number becomes nullopt, so take() marks the row bad instead
    // of storing it.
    if (j.is_number()) {
        const double v = j.get<double>();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    return gen::numberOf(j);
}

// Headers compared without case, spaces, hyphens and underscores.
std::string squeeze(std::string_view s) {
    // "Moment-y (kN*m)" squeezes to "momenty(kn*m)", which the has("momenty") predicate in
    // parseForces matches.
    std::string o;
    for (char c : s) {
        if (c == ' ' || c == '-' || c == '_' || c == '\t') continue;
        o.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return o;
}

// The text inside the first parentheses, e.g. "kN*m" of "Moment-y (kN*m)".
std::string unitIn(std::string_view head) {
    // The first ')' after the first '(' closes the unit; a missing '(' or ')' gives "", and
    // parseForces then falls back to its defaults.
    const auto a = head.find('(');
    if (a == std::string_view::npos) return "";
    const auto b = head.find(')', a + 1);
    if (b == std::string_view::npos) return "";
    return trim(head.substr(a + 1, b - a - 1));
}

// The list is built once as a function-local static. bareName compares a tag against each entry
// for exact equality, so their order does not matter.
const std::vector<std::string>& tagsStripped() {
    static const std::vector<std::string> t{"CBC", "CBS", "CB", "ST", "MV", "RS", "TH", "BS"};
    return t;
}

// The name less a trailing type tag in parentheses.
std::string bareName(const std::string& cell) {
    // The tag is taken from the last '(' and removed only when it is one of the listed tags, case
    // ignored: "LC1 (cbc)" gives "LC1", while "Case (A)" stays whole. Three characters is the
    // shortest form that can hold "(X)".
    std::string s = trim(cell);
    if (s.size() >= 3 && s.back() == ')') {
        const auto open = s.rfind('(');
        if (open != std::string::npos) {
            const std::string tag = upper(s.substr(open + 1, s.size() - open - 2));
            for (const auto& t : tagsStripped())
                if (tag == t) return trim(s.substr(0, open));
        }
    }
    return s;
}

std::optional<Station> stationOf(const std::string& cell, Use use) {
    std::string p;
    for (char c : cell)
        if (!std::isspace(static_cast<unsigned char>(c))) p.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (p.rfind("PART", 0) == 0) p = p.substr(4);
    if (use != Use::Column) {
        if (p.find("1/4") != std::string::npos) return Station::Q1;
        if (p.find("2/4") != std::string::npos || p.find("1/2") != std::string::npos) return Station::Q2;
        if (p.find("3/4") != std::string::npos) return Station::Q3;
    }
    if (!p.empty() && p[0] == 'I') return Station::I;
    if (!p.empty() && p[0] == 'J') return Station::J;
    return std::nullopt;
}

}  // namespace

// The return after the switch covers a value outside the enum.
std::string_view caseTag(CaseKind k) {
    switch (k) {
        case CaseKind::Conc: return "(CBC)";
        case CaseKind::Steel: return "(CBS)";
        case CaseKind::Gen: return "(CB)";
        case CaseKind::Static: return "(ST)";
    }
    return "(CBC)";
}

std::size_t chunkSize(Use u) { return u == Use::Beam ? 10 : 20; }

std::vector<std::vector<long long>> chunkIds(const std::vector<long long>& ids, std::size_t n) {
    return gen::lots(ids, n);
}

// The tag is appended with no space: "LC1" with Conc is sent as "LC1(CBC)". bareName strips it
// again from the reply.
Json forceRequest(const std::vector<long long>& ids, const std::vector<std::string>& names, CaseKind kind, Use use) {
    gen::TableRequest r;
    r.elems = ids;
    for (const auto& n : names) r.loadCaseNames.push_back(n + std::string(caseTag(kind)));
    switch (use) {
        case Use::Column:
            r.components = {"Elem", "Load", "Part", "Axial", "Moment-y", "Moment-z"};
            r.parts = {"PartI", "PartJ"};
            break;
        case Use::Beam:
            r.components = {"Elem", "Load", "Part", "Shear-z", "Moment-y"};
            r.parts = {"PartI", "Part1/4", "Part2/4", "Part3/4", "PartJ"};
            break;
        case Use::Steel:
            r.components = {"Elem", "Load", "Part", "Axial", "Shear-y", "Shear-z", "Moment-y", "Moment-z"};
            r.parts = {"PartI", "Part1/4", "Part2/4", "Part3/4", "PartJ"};
            break;
    }
    return gen::beamForceRequest(r);
}

std::vector<std::string> Combos::names() const {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& c : list) out.push_back(c.name);
    return out;
}

namespace {
// A record is skipped when it is not an object, when its ACTIVE reads INACTIVE (trimmed, any case)
// or when its NAME is blank. The number comes from NO, else from the record's key, else 0. The
// stable sort keeps input order among equal numbers.
std::vector<Combo> activeOf(const Json& recs) {
    std::vector<Combo> out;
    if (!recs.is_object()) return out;
    for (const auto& [id, rec] : recs.items()) {
        if (!rec.is_object()) continue;
        if (upper(trim(textOf(gen::member(rec, "ACTIVE")))) == "INACTIVE") continue;
        const std::string name = trim(textOf(gen::member(rec, "NAME")));
        if (name.empty()) continue;
        Combo c;
        auto no = gen::numberOf(gen::member(rec, "NO"));
        if (!no) no = gen::numberOf(Json(id));
        c.no = no ? static_cast<long long>(*no) : 0;
        c.name = name;
        out.push_back(std::move(c));
    }
    std::stable_sort(out.begin(), out.end(), [](const Combo& a, const Combo& b) { return a.no < b.no; });
    return out;
}
}  // namespace

// LCOM-GEN is read only when the design keyword yields no active record; kind then becomes Gen, so
// requests use the "(CB)" tag.
Combos combosOf(const Json& db, CaseKind design) {
    Combos c;
    const char* key = design == CaseKind::Steel ? "LCOM-STEEL" : "LCOM-CONC";
    c.kind = design;
    c.list = activeOf(gen::member(db, key));
    if (c.list.empty()) {
        c.kind = CaseKind::Gen;
        c.list = activeOf(gen::member(db, "LCOM-GEN"));
    }
    return c;
}

std::string_view stationName(Station s) {
    switch (s) {
        case Station::I: return "I";
        case Station::Q1: return "Q1";
        case Station::Q2: return "Q2";
        case Station::Q3: return "Q3";
        case Station::J: return "J";
    }
    return "I";
}

// Rows of an element already present are appended after the existing ones, and names are
// de-duplicated by linear search, keeping first-seen order. The unit text stays the first
// non-empty one. Other's rows and names are moved from.
void ForceTable::merge(ForceTable&& o) {
    for (auto& [id, list] : o.rows) {
        auto& into = rows[id];
        if (into.empty()) into = std::move(list);
        else into.insert(into.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    }
    for (auto& n : o.names)
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(std::move(n));
    count += o.count;
    dropped += o.dropped;
    if (unitText.empty()) unitText = o.unitText;
}

// Comparison is on the trimmed, upper-cased text, so "kn" and "KN" both give 1000, and "tonf"
// gives 9806.65. Any unrecognised text counts as kN.
double forceFactor(std::string_view unit) {
    const std::string u = upper(trim(unit));
    if (u == "N") return 1;
    if (u == "KN") return 1000;
    if (u == "KGF") return 9.80665;
    if (u == "TONF") return 9806.65;
    if (u == "LBF") return 4.44822;
    if (u == "KIPS") return 4448.22;
    return 1000;
}

// The same rule applies for lengths to mm: "cm" gives 10, and any unrecognised text counts as
// metres (1000).
double lengthFactor(std::string_view unit) {
    const std::string u = upper(trim(unit));
    if (u == "M") return 1000;
    if (u == "MM") return 1;
    if (u == "CM") return 10;
    if (u == "IN") return 25.4;
    if (u == "FT") return 304.8;
    return 1000;
}

// An error object with a non-empty message or Message ends the parse at once with fromProgram set
// and ok left false.
ParseResult parseForces(const Json& body, Use use, const std::vector<std::string>* want) {
    ParseResult out;
    if (body.is_object()) {
        const Json& err = gen::member(body, "error");
        if (err.is_object()) {
            std::string msg = textOf(gen::member(err, "message"));
            if (msg.empty()) msg = textOf(gen::member(err, "Message"));
            if (!msg.empty()) {
                out.error = msg;
                out.fromProgram = true;
                return out;
            }
        }
    }
    // The named keys are tried first; otherwise the first object member that has a HEAD is taken
    // as the table.
    const Json* table = nullptr;
    if (body.is_object()) {
        for (const char* k : {"BeamForce", "BEAMFORCE"})
            if (auto it = body.find(k); it != body.end() && it->is_object()) {
                table = &*it;
                break;
            }
        if (!table)
            for (auto it = body.begin(); it != body.end(); ++it)
                if (it->is_object() && it->contains("HEAD")) {
                    table = &*it;
                    break;
                }
    }
    const Json* head = table ? &gen::member(*table, "HEAD") : nullptr;
    const Json* data = table ? &gen::member(*table, "DATA") : nullptr;
    if (!table || !head->is_array() || !data->is_array()) {
        out.error = "표 형식 아님";
        return out;
    }

    std::vector<std::string> heads;
    for (const auto& h : *head) heads.push_back(textOf(h));
    // Returns the index of the first header whose squeezed text satisfies the predicate, or −1
    // when none does.
    auto find = [&](auto pred) {
        for (std::size_t i = 0; i < heads.size(); ++i)
            if (pred(squeeze(heads[i]))) return static_cast<int>(i);
        return -1;
    };
    auto begins = [](const char* p) { return [p](const std::string& h) { return h.rfind(p, 0) == 0; }; };
    auto has = [](const char* p) { return [p](const std::string& h) { return h.find(p) != std::string::npos; }; };
    const int iElem = find(begins("elem")), iLoad = find(begins("load")), iPart = find(begins("part"));
    const int iAxial = find(begins("axial"));
    const int iMy = find(has("momenty")), iMz = find(has("momentz"));
    const int iVy = find(has("sheary")), iVz = find(has("shearz"));
    // Elem, Load and Part are always required. Steel needs neither shear column, so take() treats
    // those as optional.
    bool missing = iElem < 0 || iLoad < 0 || iPart < 0;
    switch (use) {
        case Use::Column: missing = missing || iAxial < 0 || iMy < 0 || iMz < 0; break;
        case Use::Beam: missing = missing || iVz < 0 || iMy < 0; break;
        case Use::Steel: missing = missing || iAxial < 0 || iMy < 0 || iMz < 0; break;
    }
    if (missing) {
        std::string all;
        for (std::size_t i = 0; i < heads.size(); ++i) all += (i ? ", " : "") + heads[i];
        out.error = "표 머리글 부족: " + all;
        return out;
    }

    // Units: the force from the axial (or shear) header, the moment's "force*length" from Moment-y.
    const int iForceHead = use == Use::Beam ? iVz : iAxial;
    std::string fUnit = unitIn(heads[static_cast<std::size_t>(iForceHead)]);
    std::string mUnit = unitIn(heads[static_cast<std::size_t>(iMy)]);
    // A force header without a unit is read as kN, and a Moment-y header without one as kN·m.
    if (fUnit.empty()) fUnit = "kN";
    std::string mForce = "kN", mLen = "m";
    if (!mUnit.empty()) {
        // The moment unit splits at '*' or else at the middle dot, which is several bytes in
        // UTF-8, hence sepLen. "kN*m" gives fM = 1000·1000 = 1e6, and "N·mm" gives 1. With no
        // separator the whole text is the force and the length stays m.
        std::size_t star = mUnit.find('*'), sepLen = 1;
        if (star == std::string::npos) {
            star = mUnit.find("·");
            sepLen = std::string("·").size();
        }
        if (star != std::string::npos) {
            mForce = trim(mUnit.substr(0, star));
            mLen = trim(mUnit.substr(star + sepLen));
        } else {
            mForce = mUnit;
        }
    }
    const double fF = forceFactor(fUnit);
    const double fM = forceFactor(mForce) * lengthFactor(mLen);
    out.table.unitText = fUnit + " · " + mForce + "·" + mLen;

    std::set<std::string> wanted;
    if (want) wanted.insert(want->begin(), want->end());
    std::unordered_map<std::string, std::size_t> seen;

    const std::size_t width = heads.size();
    for (const auto& row : *data) {
        // A row may be an array indexed by column or an object keyed by the original header text.
        // An absent cell yields a static null Json, which textOf reads as "" and cellNumber as no
        // number.
        auto cell = [&](int i) -> const Json& {
            static const Json none;
            if (i < 0) return none;
            if (row.is_array()) return static_cast<std::size_t>(i) < row.size() ? row[static_cast<std::size_t>(i)] : none;
            if (row.is_object()) return gen::member(row, heads[static_cast<std::size_t>(i)].c_str());
            return none;
        };
        (void)width;
        const auto id = cellNumber(cell(iElem));
        // Rows whose element is not a whole number of at least 1 (0, 3.5, text) are skipped
        // silently, without counting as dropped.
        if (!id || *id < 1 || *id != std::floor(*id)) continue;
        const auto st = stationOf(textOf(cell(iPart)), use);
        if (!st) continue;
        std::string name = bareName(textOf(cell(iLoad)));
        // Only rows that passed the element and station checks count towards dropped.
        if (want && !wanted.count(name)) {
            ++out.table.dropped;
            continue;
        }
        ForceRow r;
        r.station = *st;
        bool bad = false;
        // A required column that is absent, or any present cell that is not a finite number, marks
        // the row bad. An absent optional column leaves the field at 0.
        auto take = [&](int i, double factor, double& into, bool optional) {
            if (i < 0) {
                if (!optional) bad = true;
                return;
            }
            const auto v = cellNumber(cell(i));
            if (!v) bad = true;
            else into = *v * factor;
        };
        if (use != Use::Beam) {
            // Scaling by −fF flips the sign: Axial −250 in kN gives P = 250000 N, compression
            // positive.
            take(iAxial, -fF, r.P, false);
            take(iMz, fM, r.Mz, false);
        }
        take(iMy, fM, r.My, false);
        if (use == Use::Beam) take(iVz, fF, r.Vz, false);
        if (use == Use::Steel) {
            take(iVy, fF, r.Vy, true);
            take(iVz, fF, r.Vz, true);
        }
        if (bad) continue;
        if (r.P == 0) r.P = 0;  // no negative zero from −0 axial
        // The index stored on first sight is unused; only the fresh flag matters, and it keeps
        // names in first-seen order without a linear search.
        auto [it, fresh] = seen.emplace(name, out.table.names.size());
        if (fresh) out.table.names.push_back(name);
        r.name = std::move(name);
        out.table.rows[static_cast<long long>(*id)].push_back(std::move(r));
        ++out.table.count;
    }
    out.ok = true;
    return out;
}

// Ids are sorted, so their order does not change the key, but duplicates stay. Names keep their
// given order and are length-prefixed, so {"A","B"} gives "1:A;1:B;" and a name containing ';'
// cannot run into the next one.
std::string forceSignature(const std::vector<long long>& ids, const std::vector<std::string>& names) {
    std::vector<long long> s = ids;
    std::sort(s.begin(), s.end());
    std::string out;
    for (auto id : s) out += std::to_string(id) + ",";
    out += "|";
    for (const auto& n : names) {
        out += std::to_string(n.size()) + ":" + n + ";";
    }
    return out;
}

}  // namespace kesto::members
