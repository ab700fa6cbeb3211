/*
 * Picks the base column of a Gen model selection and turns its member forces into per-combination
 * base plate designs. columnsFrom reads the ELEM, NODE and SECT records, keeps near-vertical BEAM
 * elements and sorts them lowest first, and pickBase takes the first of them. sectionOf derives
 * that column's H dimensions. forceRequest builds the table query for the element, casesFor maps
 * the returned rows at its lower end into engine forces, and designCases runs design once per
 * combination and marks the governing one.
 */
#include "modules/baseplate/bridge/basebridge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <regex>

#include "core/gen/genmodel.h"
#include "members/modelmembers.h"

namespace kesto::baseplate {

namespace {

// Missing or non-numeric values become NaN, so they reach the isfinite checks instead of passing
// as zero.
double num(const Json& j) { return gen::numberOf(j).value_or(NAN); }
long long idOf(const Json& j) {
    const auto v = gen::numberOf(j);
    return v ? static_cast<long long>(std::llround(*v)) : 0;
}
std::string text(const Json& j) { return j.is_string() ? j.get<std::string>() : std::string(); }
// A missing table or record yields a static null Json, so the returned reference stays valid and
// callers only need to test is_object.
const Json& record(const Json& db, const char* key, long long id) {
    static const Json none;
    const Json& recs = gen::member(db, key);
    if (!recs.is_object()) return none;
    const auto it = recs.find(std::to_string(id));
    return it == recs.end() ? none : *it;
}
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<GenColumn> columnsFrom(const Json& db, const std::vector<long long>* ids) {
    std::vector<GenColumn> out;
    const Json& elems = gen::member(db, "ELEM");
    if (!elems.is_object()) return out;
    for (const auto& [k, r] : elems.items()) {
        const long long id = idOf(Json(k));
        if (id <= 0 || !r.is_object() || upper(text(gen::member(r, "TYPE"))) != "BEAM") continue;
        if (ids && std::find(ids->begin(), ids->end(), id) == ids->end()) continue;
        const Json& nodes = gen::member(r, "NODE");
        if (!nodes.is_array() || nodes.size() < 2) continue;
        const Json& a = record(db, "NODE", idOf(nodes[0]));
        const Json& b = record(db, "NODE", idOf(nodes[1]));
        if (!a.is_object() || !b.is_object()) continue;
        const double dx = num(gen::member(b, "X")) - num(gen::member(a, "X"));
        const double dy = num(gen::member(b, "Y")) - num(gen::member(a, "Y"));
        const double dz = num(gen::member(b, "Z")) - num(gen::member(a, "Z"));
        if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz)) continue;
        // Rejects zero length and any plan offset above 2% of the rise. In the test, element 10
        // runs from (0,0,4) to (0.01,0,8): its offset of 0.01 is within 0.08, so it stays. Element
        // 12 runs 5 across at equal Z and is dropped.
        if (std::hypot(dx, dy, dz) <= 0 || std::hypot(dx, dy) > 0.02 * std::fabs(dz)) continue;
        GenColumn c;
        c.id = id;
        c.sectId = idOf(gen::member(r, "SECT"));
        c.sectName = text(gen::member(record(db, "SECT", c.sectId), "SECT_NAME"));
        if (members::isDummy(c.sectName)) continue;
        c.end = dz > 0 ? "I" : "J";
        c.zLow = std::min(num(gen::member(a, "Z")), num(gen::member(b, "Z")));
        out.push_back(c);
    }
    // Equal lower Z falls back to id, so pickBase's choice is deterministic.
    std::sort(out.begin(), out.end(), [](const GenColumn& x, const GenColumn& y) { return x.zLow != y.zLow ? x.zLow < y.zLow : x.id < y.id; });
    return out;
}

std::optional<GenColumn> pickBase(const std::vector<GenColumn>& cols) {
    if (cols.empty()) return std::nullopt;
    return cols.front();  // sorted by the lower node's Z, then id
}

std::optional<HSize> sizeFromName(const std::string& name) {
    // Matches four numbers joined by x, X, × or *, and the last join may also be /. regex_search
    // matches anywhere in the name, so a prefix such as "H-" is skipped. The values are taken as
    // written, with no unit scaling.
    static const std::regex re(R"((\d+(?:\.\d+)?)\s*(?:x|X|×|\*)\s*(\d+(?:\.\d+)?)\s*(?:x|X|×|\*)\s*(\d+(?:\.\d+)?)\s*(?:x|X|×|\*|/)\s*(\d+(?:\.\d+)?))");
    std::smatch m;
    if (!std::regex_search(name, m, re)) return std::nullopt;
    return HSize{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

std::optional<HSize> sectionOf(const Json& db, long long sectId) {
    const Json& r = record(db, "SECT", sectId);
    if (!r.is_object()) return std::nullopt;
    const Json& before = gen::member(r, "SECT_BEFORE");
    // When a SECT_BEFORE object is present it is read in place of the record; SHAPE falls back to
    // the record itself, and vSIZE comes from SECT_I when that is an object.
    const Json& src = before.is_object() ? before : r;
    const Json& si = gen::member(src, "SECT_I");
    std::string shape = upper(text(gen::member(src, "SHAPE")));
    if (shape.empty()) shape = upper(text(gen::member(r, "SHAPE")));
    const Json& vs = si.is_object() ? gen::member(si, "vSIZE") : gen::member(src, "vSIZE");
    if (shape == "H" && vs.is_array() && vs.size() >= 4) {
        // Converts model lengths to mm; in the test the unit is metres and a vSIZE of 0.4 gives d
        // = 400.
        const double s = members::lenScale(db);
        HSize h{num(vs[0]) * s, num(vs[1]) * s, num(vs[2]) * s, num(vs[3]) * s};
        if (h.d > 0 && h.bf > 0 && h.tw > 0 && h.tf > 0) return h;
    }
    // A non-H shape or an unusable size falls through to these names in order, and the first that
    // parses wins.
    for (const std::string& n : {text(gen::member(si, "DB_NAME")), text(gen::member(si, "SECT_NAME")), text(gen::member(r, "SECT_NAME"))})
        if (auto h = sizeFromName(n)) return h;
    return std::nullopt;
}

Json forceRequest(long long elem, const members::Combos& combos) {
    gen::TableRequest r;
    r.elems = {elem};
    // Each combination name gets its kind's suffix, e.g. "S2" becomes "S2(CBS)" for steel in the
    // test.
    const auto tag = std::string(members::caseTag(combos.general() ? members::CaseKind::Gen : members::CaseKind::Steel));
    for (const auto& n : combos.names()) r.loadCaseNames.push_back(n + tag);
    r.components = {"Elem", "Load", "Part", "Axial", "Shear-y", "Shear-z", "Torsion", "Moment-y", "Moment-z"};
    r.parts = {"PartI", "PartJ"};
    return gen::beamForceRequest(r);
}

std::vector<ForceCase> casesFor(const members::ForceTable& t, const GenColumn& c) {
    std::vector<ForceCase> out;
    const auto it = t.rows.find(c.id);
    if (it == t.rows.end()) return out;
    const members::Station want = c.end == "I" ? members::Station::I : members::Station::J;
    // Only the lower end's station is kept. Pu is copied from P unchanged, while moments and
    // shears become magnitudes: My feeds Mx, Mz feeds My, Vy feeds Vx and Vz feeds Vy.
    for (const auto& r : it->second)
        if (r.station == want) out.push_back({r.name, r.P, std::fabs(r.My), std::fabs(r.Mz), std::fabs(r.Vy), std::fabs(r.Vz)});
    return out;
}

CaseDesigns designCases(const BaseInput& in, const std::vector<ForceCase>& cases) {
    CaseDesigns d;
    for (const auto& c : cases) {
        BaseInput one = in;
        one.Pu = c.Pu;
        one.Mx = c.Mx;
        one.My = c.My;
        one.Vx = c.Vx;
        one.Vy = c.Vy;
        CaseDesign cd{c, design(one), 0};
        // A design that returns on warnings reports kInf here, so it outranks any finite ratio.
        cd.ratio = cd.res.maxRatio();
        d.cases.push_back(std::move(cd));
        // Strict > keeps the first of equal ratios; gov stays −1 for an empty list.
        if (d.gov < 0 || d.cases.back().ratio > d.cases[static_cast<std::size_t>(d.gov)].ratio) d.gov = static_cast<int>(d.cases.size()) - 1;
    }
    return d;
}

}  // namespace kesto::baseplate
