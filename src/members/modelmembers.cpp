/*
 * Reads a model database, given as JSON, and derives rectangular concrete columns and beams from
 * its BEAM elements. Nodes supply coordinates, and element orientation splits columns from beams;
 * section, material and dummy-name tests then filter both. Lengths are scaled to millimetres by
 * the model's distance unit, and storeys come from the STOR records. Beams are assembled from MEMB
 * records into ordered chains of elements, with end fixity inferred from neighbouring elements.
 * Force rows for each element are folded into end and middle design zones. Column widths at nodes
 * supply a beam's maximum width.
 */
#include "members/modelmembers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "core/gen/genmodel.h"

namespace kesto::members {

namespace {

// The cast to unsigned char keeps std::toupper defined for bytes above 127. Only ASCII letters
// change case.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A string of only spaces, tabs or line breaks gives "".
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// An integer prints without a decimal point, so an id stored as 5 compares equal to "5". Other
// numbers use the JSON text, and anything else gives "".
std::string textOf(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    if (j.is_number()) return j.dump();
    return "";
}

// Only a whole number is accepted; 3.5, text that is not numeric, or a missing value give 0.
// Callers treat ids of 0 or below as absent.
long long idOf(const Json& j) {
    auto v = gen::numberOf(j);
    return v && *v == std::floor(*v) ? static_cast<long long>(*v) : 0;
}

double num(const Json& j, double def = 0) { return gen::numberOf(j).value_or(def); }

// Records are keyed by the decimal id text. A missing table or record returns a static null, so
// the returned reference always stays valid.
const Json& entry(const Json& db, const char* key, long long id) {
    static const Json none;
    const Json& recs = gen::member(db, key);
    if (!recs.is_object()) return none;
    auto it = recs.find(std::to_string(id));
    return it == recs.end() ? none : *it;
}

struct Xyz {
    double x = 0, y = 0, z = 0;
};

// Records whose key is not a positive whole number are skipped. A missing coordinate reads as 0.
std::map<long long, Xyz> nodesOf(const Json& db) {
    std::map<long long, Xyz> out;
    const Json& recs = gen::member(db, "NODE");
    if (!recs.is_object()) return out;
    for (const auto& [k, r] : recs.items()) {
        const long long id = idOf(Json(k));
        if (id <= 0 || !r.is_object()) continue;
        out[id] = {num(gen::member(r, "X")), num(gen::member(r, "Y")), num(gen::member(r, "Z"))};
    }
    return out;
}

// A BEAM element with its two nodes.
struct Line {
    long long id = 0, n1 = 0, n2 = 0;
    // Points into the database passed in, so the database must outlive any Line built from it.
    const Json* rec = nullptr;
};

// TYPE is trimmed and compared without case. An element with fewer than two nodes keeps node ids
// of 0, which no node map holds, so later lookups count it as missing a node.
std::vector<Line> beamElements(const Json& db) {
    std::vector<Line> out;
    const Json& recs = gen::member(db, "ELEM");
    if (!recs.is_object()) return out;
    for (const auto& [k, r] : recs.items()) {
        if (!r.is_object() || upper(trim(textOf(gen::member(r, "TYPE")))) != "BEAM") continue;
        Line l;
        l.id = idOf(Json(k));
        const Json& nodes = gen::member(r, "NODE");
        if (nodes.is_array() && nodes.size() >= 2) {
            l.n1 = idOf(nodes[0]);
            l.n2 = idOf(nodes[1]);
        }
        l.rec = &r;
        if (l.id > 0) out.push_back(l);
    }
    // Sorting by id makes the later passes and skip counts independent of JSON key order.
    std::sort(out.begin(), out.end(), [](const Line& a, const Line& b) { return a.id < b.id; });
    return out;
}

struct SectInfo {
    bool exists = false;
    std::string name, shape;
    std::vector<double> size;
};

// Shape and sizes are read from SECT_BEFORE when that sub-object exists, and otherwise from the
// record itself. An empty shape there falls back to the record's own SHAPE, and sizes come from
// SECT_I.vSIZE when SECT_I is an object.
SectInfo sectOf(const Json& db, long long id) {
    SectInfo s;
    const Json& r = entry(db, "SECT", id);
    if (!r.is_object()) return s;
    s.exists = true;
    s.name = textOf(gen::member(r, "SECT_NAME"));
    const Json& before = gen::member(r, "SECT_BEFORE");
    const Json& src = before.is_object() ? before : r;
    s.shape = upper(trim(textOf(gen::member(src, "SHAPE"))));
    if (s.shape.empty()) s.shape = upper(trim(textOf(gen::member(r, "SHAPE"))));
    const Json& si = gen::member(src, "SECT_I");
    const Json& vs = si.is_object() ? gen::member(si, "vSIZE") : gen::member(src, "vSIZE");
    if (vs.is_array())
        for (const auto& v : vs) s.size.push_back(num(v));
    return s;
}

// Plan offset must be at most 2% of the height change; a rise of 3.0 allows 0.06. A zero rise is
// never vertical.
bool vertical(const Xyz& a, const Xyz& b) {
    const double dz = std::fabs(b.z - a.z);
    const double plan = std::hypot(b.x - a.x, b.y - a.y);
    return dz > 0 && plan <= 0.02 * dz;
}

// The mirror of vertical: the rise may be at most 2% of the plan length, and a zero plan length is
// never horizontal.
bool horizontal(const Xyz& a, const Xyz& b) {
    const double dz = std::fabs(b.z - a.z);
    const double plan = std::hypot(b.x - a.x, b.y - a.y);
    return plan > 0 && dz <= 0.02 * plan;
}

// The element tests shared by columns and beams after the orientation; empty when it passes.
enum class Fail { None, Dummy, NotConc, NotSB };
// Tests run in order: section present and not dummy, then material, then a solid rectangle with
// two positive sizes. A missing material or empty material type passes. !(x > 0) also rejects NaN.
// The section read is handed back for the caller to use.
Fail memberTests(const Json& db, const Json& rec, SectInfo& sect) {
    sect = sectOf(db, idOf(gen::member(rec, "SECT")));
    if (!sect.exists || isDummy(sect.name)) return Fail::Dummy;
    const Json& mat = entry(db, "MATL", idOf(gen::member(rec, "MATL")));
    if (mat.is_object()) {
        const std::string t = upper(trim(textOf(gen::member(mat, "TYPE"))));
        if (!t.empty() && t != "CONC") return Fail::NotConc;
    }
    if (sect.shape != "SB" || sect.size.size() < 2 || !(sect.size[0] > 0) || !(sect.size[1] > 0)) return Fail::NotSB;
    return Fail::None;
}

void count(Skips& s, Fail f) {
    if (f == Fail::Dummy) ++s.dummy;
    else if (f == Fail::NotConc) ++s.notConc;
    else if (f == Fail::NotSB) ++s.notSB;
}

std::string matName(const Json& db, long long id) {
    return textOf(gen::member(entry(db, "MATL", id), "NAME"));
}

}  // namespace

// Factor from model length units to millimetres, taken from the DIST of the first UNIT record. A
// missing or unknown unit is taken as metres (1000).
double lenScale(const Json& db) {
    const Json& recs = gen::member(db, "UNIT");
    std::string dist;
    if (recs.is_object() && !recs.empty()) dist = upper(trim(textOf(gen::member(recs.begin().value(), "DIST"))));
    if (dist == "MM") return 1;
    if (dist == "CM") return 10;
    if (dist == "IN") return 25.4;
    if (dist == "FT") return 304.8;
    return 1000;
}

// Records without a numeric STORY_LEVEL are dropped. The stable sort keeps input order among equal
// levels, so indices into the result are deterministic.
std::vector<StoreyLevel> stories(const Json& stor) {
    std::vector<StoreyLevel> out;
    if (!stor.is_object()) return out;
    for (const auto& [k, r] : stor.items()) {
        if (!r.is_object()) continue;
        auto lv = gen::numberOf(gen::member(r, "STORY_LEVEL"));
        if (!lv) continue;
        out.push_back({textOf(gen::member(r, "STORY_NAME")), *lv});
    }
    std::stable_sort(out.begin(), out.end(), [](const StoreyLevel& a, const StoreyLevel& b) { return a.level < b.level; });
    return out;
}

// Examples: "B2F" → "B2", "PH1" → "PH1", "Roof" → "R", "12F" → "12". With no digit, "GF" drops its
// trailing F to give "G" in its original case.
std::string storyPrefix(const std::string& name) {
    const std::string u = upper(trim(name));
    auto digitsFrom = [&](std::size_t i) {
        std::size_t j = i;
        while (j < u.size() && std::isdigit(static_cast<unsigned char>(u[j]))) ++j;
        return j;
    };
    if (u.size() >= 2 && u[0] == 'B' && std::isdigit(static_cast<unsigned char>(u[1]))) return u.substr(0, digitsFrom(1));
    if (u.rfind("PH", 0) == 0) return u.substr(0, digitsFrom(2));
    if (!u.empty() && u[0] == 'R') return "R";
    for (std::size_t i = 0; i < u.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(u[i]))) return u.substr(i, digitsFrom(i) - i);
    std::string t = trim(name);
    if (!t.empty() && (t.back() == 'F' || t.back() == 'f')) t.pop_back();
    return t;
}

// Dummy means nothing is left once '-', '=', '_' and whitespace are removed, so an empty name is
// dummy. It also means the name starts with at least three of those marks, e.g. "---A". Leading
// whitespace stops the count, so " ---A" is not dummy.
bool isDummy(const std::string& name) {
    std::string rest;
    for (char c : name)
        if (c != '-' && c != '=' && c != '_' && !std::isspace(static_cast<unsigned char>(c))) rest.push_back(c);
    if (rest.empty()) return true;
    int lead = 0;
    for (char c : name) {
        if (c == '-' || c == '=' || c == '_') ++lead;
        else break;
    }
    return lead >= 3;
}

namespace {
// The storey of a column's bottom: within 300 mm the closest; else the highest at or below
// z + 300 mm; else the lowest.
int columnStorey(const std::vector<StoreyLevel>& st, double z, double scale) {
    // The tolerance is 300 mm in model units; at scale 1000 (metres) it is 0.3. With levels 0, 3.5
    // and 7: z = 3.3 gives index 1 by closeness, z = 5 gives index 1 as the highest at or below
    // 5.3, and z = -1 gives 0. The list must be sorted ascending.
    if (st.empty()) return -1;
    const double tol = 300.0 / scale;
    int best = -1;
    double gap = 0;
    for (int i = 0; i < static_cast<int>(st.size()); ++i) {
        const double g = std::fabs(st[static_cast<std::size_t>(i)].level - z);
        if (g <= tol + 1e-12 && (best < 0 || g < gap)) {
            best = i;
            gap = g;
        }
    }
    if (best >= 0) return best;
    for (int i = static_cast<int>(st.size()) - 1; i >= 0; --i)
        if (st[static_cast<std::size_t>(i)].level <= z + tol) return i;
    return 0;
}

// Ties keep the earlier, lower storey because only a strictly smaller gap replaces the best. An
// empty list gives -1.
int nearestStorey(const std::vector<StoreyLevel>& st, double z) {
    int best = -1;
    double gap = 0;
    for (int i = 0; i < static_cast<int>(st.size()); ++i) {
        const double g = std::fabs(st[static_cast<std::size_t>(i)].level - z);
        if (best < 0 || g < gap) {
            best = i;
            gap = g;
        }
    }
    return best;
}
}  // namespace

// When ids is given, only those elements are considered, and skip counters cover only them. A
// column must pass node lookup, then verticality, then the member tests, each failure counted once
// under its first reason.
ColumnList columnsFrom(const Json& db, const std::vector<long long>* ids) {
    ColumnList out;
    out.scale = lenScale(db);
    out.stories = stories(gen::member(db, "STOR"));
    const auto nodes = nodesOf(db);
    std::set<long long> only;
    if (ids) only.insert(ids->begin(), ids->end());
    for (const Line& l : beamElements(db)) {
        if (ids && !only.count(l.id)) continue;
        auto a = nodes.find(l.n1), b = nodes.find(l.n2);
        if (a == nodes.end() || b == nodes.end()) {
            ++out.skips.noNode;
            continue;
        }
        if (!vertical(a->second, b->second)) {
            ++out.skips.notVert;
            continue;
        }
        SectInfo sect;
        if (Fail f = memberTests(db, *l.rec, sect); f != Fail::None) {
            count(out.skips, f);
            continue;
        }
        Column c;
        c.id = l.id;
        // Nodes are reordered so n1 and the stored x, y are always at the bottom, whichever way
        // the element was drawn.
        const bool up = a->second.z <= b->second.z;
        const Xyz& bot = up ? a->second : b->second;
        const Xyz& top = up ? b->second : a->second;
        c.n1 = up ? l.n1 : l.n2;
        c.n2 = up ? l.n2 : l.n1;
        c.x = bot.x;
        c.y = bot.y;
        c.zBot = bot.z;
        c.zTop = top.z;
        // Full 3D length in millimetres, e.g. nodes at z 0 and 3.5 in metres give 3500.
        c.lu = std::sqrt(std::pow(top.x - bot.x, 2) + std::pow(top.y - bot.y, 2) + std::pow(top.z - bot.z, 2)) * out.scale;
        // H is the first section size and B the second, both in millimetres.
        c.H = sect.size[0] * out.scale;
        c.B = sect.size[1] * out.scale;
        c.sectId = idOf(gen::member(*l.rec, "SECT"));
        c.sectName = sect.name;
        c.matId = idOf(gen::member(*l.rec, "MATL"));
        c.matName = matName(db, c.matId);
        c.angle = num(gen::member(*l.rec, "ANGLE"));
        c.storyIndex = columnStorey(out.stories, bot.z, out.scale);
        if (c.storyIndex >= 0) {
            c.story = out.stories[static_cast<std::size_t>(c.storyIndex)].name;
            c.storyLevel = out.stories[static_cast<std::size_t>(c.storyIndex)].level;
        }
        out.columns.push_back(std::move(c));
    }
    // Order is storey level, then y, then x of the bottom node, then id.
    std::stable_sort(out.columns.begin(), out.columns.end(), [](const Column& a, const Column& b) {
        if (a.storyLevel != b.storyLevel) return a.storyLevel < b.storyLevel;
        if (a.y != b.y) return a.y < b.y;
        if (a.x != b.x) return a.x < b.x;
        return a.id < b.id;
    });
    return out;
}

// The return after the switch covers values outside the three named enumerators.
std::string_view endName(EndCond e) {
    switch (e) {
        case EndCond::Fix: return "fix";
        case EndCond::Pin: return "pin";
        case EndCond::Free: return "free";
    }
    return "free";
}

// Elements must be unique and non-empty, each must have a node pair, and no two may start at the
// same node. Exactly one element may start at a node that is not any element's end. Example: 1→2,
// 2→3, 3→4 given as {e3, e1, e2} has head e1 and yields e1, e2, e3. An element drawn backwards
// makes two elements start at node 3, so the chain fails.
std::optional<std::vector<long long>> orderChain(const std::vector<long long>& elems,
                                                 const std::map<long long, std::pair<long long, long long>>& nodes) {
    std::set<long long> uniq(elems.begin(), elems.end());
    if (uniq.size() != elems.size() || elems.empty()) return std::nullopt;
    std::map<long long, long long> byI;  // node i → element
    std::set<long long> js;
    for (long long e : elems) {
        auto it = nodes.find(e);
        if (it == nodes.end()) return std::nullopt;
        if (!byI.emplace(it->second.first, e).second) return std::nullopt;
        js.insert(it->second.second);
    }
    std::vector<long long> heads;
    for (long long e : elems)
        if (!js.count(nodes.at(e).first)) heads.push_back(e);
    if (heads.size() != 1) return std::nullopt;
    std::vector<long long> chain{heads[0]};
    std::set<long long> used{heads[0]};
    while (chain.size() < elems.size()) {
        auto it = byI.find(nodes.at(chain.back()).second);
        // A missing successor or a revisit means a gap or a loop, and the whole chain is rejected.
        if (it == byI.end() || used.count(it->second)) return std::nullopt;
        chain.push_back(it->second);
        used.insert(it->second);
    }
    return chain;
}

// The first pass scans every element regardless of ids, so end conditions see the whole model.
// Later passes pick candidates, group MEMB members into chains, and add leftover candidates as
// single-element beams.
BeamList beamsFrom(const Json& db, const std::vector<long long>* ids) {
    BeamList out;
    out.scale = lenScale(db);
    out.stories = stories(gen::member(db, "STOR"));
    const auto nodes = nodesOf(db);
    const auto lines = beamElements(db);

    // Over the whole model: column nodes, the horizontal elements at each node with their plan
    // direction, and every BEAM element at each node.
    std::set<long long> colNodes;
    std::map<long long, std::vector<std::pair<long long, std::pair<double, double>>>> horzAt;
    std::map<long long, std::vector<long long>> allAt;
    for (const Line& l : lines) {
        auto a = nodes.find(l.n1), b = nodes.find(l.n2);
        if (a == nodes.end() || b == nodes.end()) continue;
        allAt[l.n1].push_back(l.id);
        allAt[l.n2].push_back(l.id);
        if (vertical(a->second, b->second)) {
            colNodes.insert(l.n1);
            colNodes.insert(l.n2);
        } else if (horizontal(a->second, b->second)) {
            const double dx = b->second.x - a->second.x, dy = b->second.y - a->second.y, n = std::hypot(dx, dy);
            // The unit plan direction is stored at both ends, so the end-condition check can
            // compare lines regardless of drawing direction.
            horzAt[l.n1].push_back({l.id, {dx / n, dy / n}});
            horzAt[l.n2].push_back({l.id, {dx / n, dy / n}});
        }
    }

    std::set<long long> only;
    if (ids) only.insert(ids->begin(), ids->end());
    std::map<long long, const Line*> cand;
    std::map<long long, SectInfo> sects;
    std::map<long long, std::pair<long long, long long>> ends;
    for (const Line& l : lines) {
        if (ids && !only.count(l.id)) continue;
        auto a = nodes.find(l.n1), b = nodes.find(l.n2);
        if (a == nodes.end() || b == nodes.end()) {
            ++out.skips.noNode;
            continue;
        }
        if (!horizontal(a->second, b->second)) {
            ++out.skips.notHorz;
            continue;
        }
        SectInfo sect;
        if (Fail f = memberTests(db, *l.rec, sect); f != Fail::None) {
            count(out.skips, f);
            continue;
        }
        // These pointers refer into lines, which lives until the function returns.
        cand[l.id] = &l;
        sects[l.id] = sect;
        ends[l.id] = {l.n1, l.n2};
    }
    out.candidates = static_cast<int>(cand.size());

    std::vector<std::pair<std::vector<long long>, std::optional<long long>>> chains;
    std::set<long long> taken;
    const Json& memb = gen::member(db, "MEMB");
    if (memb.is_object()) {
        for (const auto& [k, r] : memb.items()) {
            // AELEM is used when present, otherwise ELEM_LIST. Non-candidate elements are silently
            // left out of the member.
            const Json& list = !gen::member(r, "AELEM").is_null() ? gen::member(r, "AELEM") : gen::member(r, "ELEM_LIST");
            if (!list.is_array()) continue;
            std::vector<long long> elems;
            for (const auto& e : list)
                if (long long id = idOf(e); cand.count(id)) elems.push_back(id);
            if (elems.empty()) continue;
            ++out.members.total;
            out.members.elems += static_cast<int>(elems.size());
            // Every element of a member must share the first element's section id, otherwise the
            // member is counted as mixed and its elements stay free for the singles pass.
            const long long s0 = idOf(gen::member(*cand[elems[0]]->rec, "SECT"));
            bool mixed = false;
            for (long long e : elems)
                if (idOf(gen::member(*cand[e]->rec, "SECT")) != s0) mixed = true;
            if (mixed) {
                ++out.members.mixSect;
                continue;
            }
            bool clash = false;
            // An element already claimed by an earlier member makes this member fail as a chain,
            // so each element belongs to at most one beam.
            for (long long e : elems)
                if (taken.count(e)) clash = true;
            auto chain = clash ? std::nullopt : orderChain(elems, ends);
            if (!chain) {
                ++out.members.chainFail;
                continue;
            }
            ++out.members.grouped;
            for (long long e : *chain) taken.insert(e);
            chains.push_back({*chain, idOf(Json(k))});
        }
    }
    for (const auto& [id, l] : cand)
        if (!taken.count(id)) {
            chains.push_back({{id}, std::nullopt});
            ++out.members.single;
        }

    // A later element whose plan direction is more than 1° from the first element's marks the beam
    // bent. Another horizontal element within 20° of the end line, either way round, is taken as
    // continuous.
    const double cos20 = std::cos(20.0 * M_PI / 180.0), cos1 = std::cos(1.0 * M_PI / 180.0);
    for (auto& [chain, mno] : chains) {
        Beam b;
        b.ids = chain;
        b.id = chain.front();
        b.memb = mno;
        // The beam runs from the first element's start node to the last element's end node.
        b.n1 = ends[chain.front()].first;
        b.n2 = ends[chain.back()].second;
        const Xyz& p1 = nodes.at(b.n1);
        const Xyz& p2 = nodes.at(b.n2);
        b.x1 = p1.x;
        b.y1 = p1.y;
        b.x2 = p2.x;
        b.y2 = p2.y;
        b.z = p1.z;
        b.pts.push_back({p1.x, p1.y});
        std::pair<double, double> dir0{0, 0};
        for (std::size_t k = 0; k < chain.size(); ++k) {
            const Xyz& a = nodes.at(ends[chain[k]].first);
            const Xyz& e = nodes.at(ends[chain[k]].second);
            // L sums the 3D lengths of the chain's elements in millimetres, so a bent chain is
            // longer than the straight distance between its ends.
            b.L += std::sqrt(std::pow(e.x - a.x, 2) + std::pow(e.y - a.y, 2) + std::pow(e.z - a.z, 2)) * out.scale;
            b.pts.push_back({e.x, e.y});
            // n is never zero here, because each candidate passed the horizontal test.
            const double dx = e.x - a.x, dy = e.y - a.y, n = std::hypot(dx, dy);
            const std::pair<double, double> d{dx / n, dy / n};
            if (k == 0) dir0 = d;
            else if (d.first * dir0.first + d.second * dir0.second < cos1) b.bent = true;
        }
        if (b.bent) ++out.members.bent;
        const SectInfo& s = sects[chain.front()];
        // Depth and width come from the first element's section; the mixed-section check ensures
        // every element shares it.
        b.h = s.size[0] * out.scale;
        b.b = s.size[1] * out.scale;
        b.sectId = idOf(gen::member(*cand[chain.front()]->rec, "SECT"));
        b.sectName = s.name;
        b.matId = idOf(gen::member(*cand[chain.front()]->rec, "MATL"));
        // The storey is the one nearest the start node's level, with no tolerance, unlike columns.
        b.storyIndex = nearestStorey(out.stories, p1.z);
        if (b.storyIndex >= 0) {
            b.story = out.stories[static_cast<std::size_t>(b.storyIndex)].name;
            b.storyLevel = out.stories[static_cast<std::size_t>(b.storyIndex)].level;
        }
        // 'G' marks a beam with either end on a column node; 'B' marks one framing only into other
        // beams.
        b.kind = colNodes.count(b.n1) || colNodes.count(b.n2) ? 'G' : 'B';
        std::set<long long> inChain(chain.begin(), chain.end());
        // The beam's line at an end: the direction of the end element.
        auto endCond = [&](long long node, long long endElem) {
            // A column at the node fixes the end. So does a collinear horizontal element outside
            // the chain, taken as continuity. Any other BEAM element there, of any slope, gives a
            // pin; nothing else leaves it free.
            if (colNodes.count(node)) return EndCond::Fix;
            const Xyz& a = nodes.at(ends[endElem].first);
            const Xyz& e = nodes.at(ends[endElem].second);
            const double dx = e.x - a.x, dy = e.y - a.y, n = std::hypot(dx, dy);
            for (const auto& [other, d] : horzAt[node]) {
                if (inChain.count(other)) continue;
                if (std::fabs(d.first * dx / n + d.second * dy / n) >= cos20) return EndCond::Fix;
            }
            for (long long other : allAt[node])
                if (!inChain.count(other)) return EndCond::Pin;
            return EndCond::Free;
        };
        b.endI = endCond(b.n1, chain.front());
        b.endJ = endCond(b.n2, chain.back());
        // Both ends free or both pinned gives "simple", exactly one free end gives "cant", both
        // fixed gives "both", and one fixed with one pinned gives "one".
        if (b.endI == EndCond::Free || b.endJ == EndCond::Free)
            b.cond = b.endI == EndCond::Free && b.endJ == EndCond::Free ? "simple" : "cant";
        else if (b.endI == EndCond::Fix && b.endJ == EndCond::Fix) b.cond = "both";
        else if (b.endI == EndCond::Fix || b.endJ == EndCond::Fix) b.cond = "one";
        else b.cond = "simple";
        out.beams.push_back(std::move(b));
    }
    // Order is storey level, then 'B' beams before 'G' beams, then y1, x1 and id.
    std::stable_sort(out.beams.begin(), out.beams.end(), [](const Beam& a, const Beam& b) {
        if (a.storyLevel != b.storyLevel) return a.storyLevel < b.storyLevel;
        if (a.kind != b.kind) return a.kind == 'B';
        if (a.y1 != b.y1) return a.y1 < b.y1;
        if (a.x1 != b.x1) return a.x1 < b.x1;
        return a.id < b.id;
    });
    return out;
}

std::optional<Zones> zonesOf(const Beam& beam, const ForceTable& forces, const std::string* only) {
    Zones z;
    bool any = false;
    const std::size_t n = beam.ids.size();
    for (std::size_t k = 0; k < n; ++k) {
        auto it = forces.rows.find(beam.ids[k]);
        if (it == forces.rows.end()) continue;
        const bool first = k == 0, last = k + 1 == n;
        for (const ForceRow& r : it->second) {
            if (only && r.name != *only) continue;
            any = true;
            std::vector<Zone*> fed;
            switch (r.station) {
                case Station::I: fed.push_back(first ? &z.I : &z.M); break;
                case Station::J: fed.push_back(last ? &z.J : &z.M); break;
                case Station::Q1:
                    fed.push_back(&z.M);
                    if (first) fed.push_back(&z.I);
                    break;
                case Station::Q3:
                    fed.push_back(&z.M);
                    if (last) fed.push_back(&z.J);
                    break;
                case Station::Q2: fed.push_back(&z.M); break;
            }
            const std::string gov = r.name + " " + std::string(stationName(r.station));
            for (Zone* zone : fed) {
                if (r.My > zone->Mpos) {
                    zone->Mpos = r.My;
                    zone->govPos = gov;
                }
                if (-r.My > zone->Mneg) {
                    zone->Mneg = -r.My;
                    zone->govNeg = gov;
                }
                if (std::fabs(r.Vz) > zone->V) {
                    zone->V = std::fabs(r.Vz);
                    zone->govV = gov;
                }
            }
        }
    }
    // No row matched, so there is no result rather than zones at their starting values.
    if (!any) return std::nullopt;
    return z;
}

// STLD is read when it is an object, otherwise STLDCASE. Name and type fall back to LDCASE_NAME
// and LDTYPE, and records without a name are dropped.
std::vector<LoadCase> loadCases(const Json& db) {
    std::vector<LoadCase> out;
    const Json& a = gen::member(db, "STLD");
    const Json& recs = a.is_object() ? a : gen::member(db, "STLDCASE");
    if (!recs.is_object()) return out;
    for (const auto& [k, r] : recs.items()) {
        if (!r.is_object()) continue;
        LoadCase c;
        c.name = textOf(!gen::member(r, "NAME").is_null() ? gen::member(r, "NAME") : gen::member(r, "LDCASE_NAME"));
        c.type = upper(textOf(!gen::member(r, "TYPE").is_null() ? gen::member(r, "TYPE") : gen::member(r, "LDTYPE")));
        c.desc = textOf(gen::member(r, "DESC"));
        if (!c.name.empty()) out.push_back(std::move(c));
    }
    return out;
}

// Only the verticality and rectangular-section tests apply here; dummy names and material are not
// checked. Each node keeps the narrowest column dimension, in millimetres, of any column touching
// it.
std::map<long long, double> colWidths(const Json& db) {
    std::map<long long, double> out;
    const double scale = lenScale(db);
    const auto nodes = nodesOf(db);
    for (const Line& l : beamElements(db)) {
        auto a = nodes.find(l.n1), b = nodes.find(l.n2);
        if (a == nodes.end() || b == nodes.end()) continue;
        // |Δz|: a column drawn from top to bottom is a column too.
        if (!vertical(a->second, b->second)) continue;
        const SectInfo s = sectOf(db, idOf(gen::member(*l.rec, "SECT")));
        if (s.shape != "SB" || s.size.size() < 2 || !(s.size[0] > 0) || !(s.size[1] > 0)) continue;
        const double w = std::min(s.size[0], s.size[1]) * scale;
        for (long long n : {l.n1, l.n2}) {
            auto it = out.find(n);
            if (it == out.end() || w < it->second) out[n] = w;
        }
    }
    return out;
}

// The narrower of the column widths at the two end nodes, e.g. 500 and 400 give 400. With no
// column at either end, a positive fallback is used, else the beam depth h.
double bMaxOf(const Beam& beam, const std::map<long long, double>& widths, double fallback) {
    std::optional<double> w;
    for (long long n : {beam.n1, beam.n2})
        if (auto it = widths.find(n); it != widths.end()) w = w ? std::min(*w, it->second) : it->second;
    if (w) return *w;
    return fallback > 0 ? fallback : beam.h;
}

}  // namespace kesto::members
