/*
 * Reads one storey of a structural model stored as JSON and designs its slab panels. floorFrom
 * gathers the nodes at the storey's level, the beam and wall segments and the edges of the floor
 * load areas; SlabPanels::build merges coincident nodes, cuts segments at the nodes lying on them,
 * traces the enclosed faces and gives each its load area and, along every edge, its supports and
 * the face across. sidesOf and panelInput group a face's edges into sides between corners and
 * derive spans and continuity, and runFloor names the panels in reading order, moves saved
 * overrides onto renumbered panels through migrate and designs each selected panel: four-sided
 * ones two-way, with one-way strips across neighbours, the rest through SlabEngine. Panels the
 * user adds from chosen nodes go through refind, areaInput and extraPanel instead of the plan
 * graph. Panels and overrides are matched by panelKey, the sorted node ids, and by posKey, the
 * storey with the rounded centre.
 */
#include "modules/slab/panels/slabpanels.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <regex>
#include <unordered_map>
#include <unordered_set>

#include "base/numfmt.h"
#include "core/gen/genmodel.h"

namespace kesto::slab {

// Falls back to "edge" for a value outside the three enumerators.
const char* toString(SegKind k) {
    switch (k) {
        case SegKind::beam: return "beam";
        case SegKind::wall: return "wall";
        case SegKind::edge: return "edge";
    }
    return "edge";
}

namespace {

constexpr double kLevelTol = 0.02;    // m: a node lies on a storey level
constexpr double kRefindTol = 0.02;   // m: an extra panel's node found again by position
constexpr double kPosGrid = 0.05;     // m: position key of an override
// A vertex is a corner between sides only where the sine of its turn exceeds this; straighter
// vertices stay inside one side.
constexpr double kCornerSin = 1e-6;
// Largest departure of |cos| from 1 between two long sides for a neighbour to continue a one-way
// strip.
constexpr double kParallel = 1e-3;
// Most panels a strip may add in each direction from its starting panel.
constexpr int kMaxStrip = 50;


// One shared empty value handed out by reference when a lookup finds nothing, so callers never
// hold a reference to a temporary.
const Json& nullJson() {
    static const Json n;
    return n;
}

using gen::member;
using gen::numberOf;

// Accepts only whole numbers below 9e15 in magnitude, where a double is still exact, so the cast
// loses nothing: 3.0 gives 3, 3.5 gives nothing.
std::optional<NodeId> idOf(const Json& j) {
    auto v = numberOf(j);
    if (v && *v == std::floor(*v) && std::fabs(*v) < 9e15) return static_cast<NodeId>(*v);
    return std::nullopt;
}

// The whole key must be a number: "12a" is refused through the length check, and text that is not
// a number or out of range throws and is caught.
std::optional<NodeId> keyId(const std::string& k) {
    try {
        std::size_t used = 0;
        const long long v = std::stoll(k, &used);
        if (used == k.size()) return v;
    } catch (...) {
    }
    return std::nullopt;
}

// Whole numbers become decimal text; floating numbers, null and other types give an empty string.
std::string textOf(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    return "";
}

// Only a to z change, so bytes outside ASCII in names pass through untouched.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The record of a keyword's entries under an id, or null.
const Json& entry(const Json& db, const char* keyword, NodeId id) {
    const Json& all = member(db, keyword);
    if (!all.is_object()) return nullJson();
    auto it = all.find(std::to_string(id));
    return it != all.end() ? *it : nullJson();
}

// Prefers the record under "1" and otherwise takes the first one; a missing or empty UNIT gives
// the shared empty value.
const Json& unitRecord(const Json& db) {
    const Json& u = member(db, "UNIT");
    if (!u.is_object() || u.empty()) return nullJson();
    auto it = u.find("1");
    return it != u.end() ? *it : u.begin().value();
}

double cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
Pt sub(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
double dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Shoelace formula: positive for a counter-clockwise loop, so the unit square traced
// counter-clockwise gives +1.
double signedArea(const std::vector<Pt>& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) s += cross(p[i], p[(i + 1) % p.size()]);
    return s / 2;
}

// Even-odd ray cast toward +x; a point exactly on the boundary may land on either side, and an
// empty polygon contains nothing.
bool inPolygon(Pt q, const std::vector<Pt>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt& a = poly[i];
        const Pt& b = poly[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Rounds metres to whole millimetres so that orderings and start vertices ignore noise below a
// millimetre.
long long mm(double m) { return std::llround(m * 1000.0); }


std::string join(const std::vector<std::string>& v, const std::string& sep) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
    return s;
}

// Uniform grid over plan points, for finding what lies near a point or along a segment.
class Grid {
public:
    // The origin only shifts cell boundaries; every caller passes (0, 0).
    Grid(double cell, double x0, double y0) : m_cell(cell), m_x0(x0), m_y0(y0) {}
    // Clamped so that a wild coordinate cannot overflow the cell index.
    long long cx(double x) const { return index((x - m_x0) / m_cell); }
    long long cy(double y) const { return index((y - m_y0) / m_cell); }
    // Clamping keeps a huge or infinite coordinate inside the long long range before the cast.
    static long long index(double v) { return static_cast<long long>(std::floor(std::clamp(v, -1e9, 1e9))); }
    // Packs a cell pair into one hash key; callers test each value they get back, so a value from
    // another cell costs only a test.
    static long long key(long long i, long long j) { return i * 4000037LL + j; }
    void add(double x, double y, int v) { m_cells[key(cx(x), cy(y))].push_back(v); }
    // Files a value under every cell its bounding box covers, which suits segments and polygons
    // that span many cells.
    void addBox(double x0, double y0, double x1, double y1, int v) {
        for (long long i = cx(x0); i <= cx(x1); ++i)
            for (long long j = cy(y0); j <= cy(y1); ++j) m_cells[key(i, j)].push_back(v);
    }
    // Every value filed in a cell that the box touches (a value may come more than once).
    template <class F>
    void visit(double x0, double y0, double x1, double y1, F&& f) const {
        const long long i0 = cx(x0), i1 = cx(x1), j0 = cy(y0), j1 = cy(y1);
        // When the box covers more than four times as many cells as are filled, walking every
        // filled cell is cheaper: a 100 × 100 cell box over 50 filled cells takes the full walk.
        if (static_cast<double>(i1 - i0 + 1) * static_cast<double>(j1 - j0 + 1) > static_cast<double>(m_cells.size()) * 4) {
            for (const auto& [k, vs] : m_cells)
                for (int v : vs) f(v);
            return;
        }
        for (long long i = i0; i <= i1; ++i)
            for (long long j = j0; j <= j1; ++j) {
                auto it = m_cells.find(key(i, j));
                if (it == m_cells.end()) continue;
                for (int v : it->second) f(v);
            }
    }

private:
    // Cell size and origin in plan metres.
    double m_cell, m_x0, m_y0;
    // Only filled cells exist; each holds the values filed under it, possibly repeated.
    std::unordered_map<long long, std::vector<int>> m_cells;
};

// Aims for about one point per cell over the larger side of the bounding box: 100 points over 30 m
// give 30 / 10 = 3 m cells; the span is at least 1 m and a cell at least 0.05 m.
double gridCell(const std::vector<Pt>& pts) {
    if (pts.empty()) return 1;
    double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const Pt& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const double span = std::max({x1 - x0, y1 - y0, 1.0});
    const double n = std::max<double>(1, std::sqrt(static_cast<double>(pts.size())));
    return std::max(span / n, 0.05);
}

// The mean of the vertices of an L-shaped or otherwise concave panel can lie outside it; its load
// area is then looked up at a point that is inside: the middle of the widest run of a horizontal line
// through the panel.
Pt insidePoint(const Face& f) {
    // Keeps the vertex mean whenever it already lies inside.
    if (inPolygon(f.c, f.pts)) return f.c;
    double y0 = f.pts[0].y, y1 = y0;
    for (const Pt& p : f.pts) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    Pt best = f.c;
    double bestW = -1;
    // Tries the middle line first, then quarters, then eighths, stopping at the first line that
    // crosses the panel.
    for (double frac : {0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875}) {
        const double y = y0 + (y1 - y0) * frac;
        std::vector<double> xs;
        for (size_t i = 0, j = f.pts.size() - 1; i < f.pts.size(); j = i++) {
            const Pt& a = f.pts[i];
            const Pt& b = f.pts[j];
            // The half-open test counts a vertex lying exactly on the line once, not twice.
            if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit, so each even pair bounds one run inside the
        // panel.
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            if (xs[k + 1] - xs[k] > bestW) bestW = xs[k + 1] - xs[k], best = {(xs[k] + xs[k + 1]) / 2, y};
        if (bestW > 0) break;
    }
    // Falls back to the vertex mean if no line found a run.
    return best;
}

// Scales the first id before mixing so that (a, b) and (b, a) usually hash differently.
struct PairHash {
    size_t operator()(const std::pair<NodeId, NodeId>& p) const {
        return std::hash<long long>()(p.first * 1000003LL) ^ std::hash<long long>()(p.second);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading the model

std::optional<double> SlabBridge::lenScale(const Json& db) {
    // Without a DIST name the model is taken as metres; callers treat an empty result as an
    // unknown unit.
    const Json& u = unitRecord(db);
    const std::string d = trim(textOf(member(u, "DIST")));
    if (d.empty()) return 1.0;
    return gen::metresPerLength(d);
}

// Without a FORCE name the model is taken as kN; callers treat an empty result as an unknown unit.
std::optional<double> SlabBridge::forceScale(const Json& db) {
    const Json& u = unitRecord(db);
    const std::string f = trim(textOf(member(u, "FORCE")));
    if (f.empty()) return 1.0;
    return gen::kNPerForceUnit(f);
}

// f converts model lengths to metres. The width comes from the section's own dimensions where the
// shape lists them, else from a size pair in the name, else 0.
double SlabBridge::sectWidth(const Json& sect, double f) {
    const Json& before = member(sect, "SECT_BEFORE");
    const std::string shape = upperAscii(trim(textOf(member(before, "SHAPE"))));
    const Json& size = member(member(before, "SECT_I"), "vSIZE");
    auto sizeAt = [&](size_t i) -> double {
        if (!size.is_array() || size.size() <= i) return 0;
        const auto v = numberOf(size[i]);
        return v && *v > 0 ? *v * f : 0;
    };
    // Width across the beam from the section's own dimensions where the shape has them.
    static const std::set<std::string> second{"SB", "H", "I", "B", "T", "C", "CH", "2C", "BSTF", "TSTF"};
    static const std::set<std::string> first{"SR", "P", "PIP", "OCT"};
    // For these shapes the width is the second dimension; for the next set, the first.
    if (second.count(shape) && sizeAt(1) > 0) return sizeAt(1);
    if (first.count(shape) && sizeAt(0) > 0) return sizeAt(0);
    std::string name = textOf(member(sect, "SECT_NAME"));
    if (name.empty()) name = textOf(member(member(before, "SECT_I"), "SECT_NAME"));
    // The first number of a pair such as "300x600" is the width, read as millimetres whatever the
    // model's unit: 300 gives 0.3 m.
    static const std::regex pair(R"(([0-9]+(?:\.[0-9]+)?)\s*(?:x|X|\xC3\x97)\s*([0-9]+(?:\.[0-9]+)?))");
    std::smatch m;
    if (std::regex_search(name, m, pair)) {
        const double b = std::atof(m[1].str().c_str());
        if (b > 0 && std::isfinite(b)) return b / 1000.0;
    }
    return 0;
}

// T_IN wins when positive; STANDARD.IN_TH is the fallback; 0 means neither gives a positive
// thickness.
double SlabBridge::thikValue(const Json& thik, double f) {
    for (const Json* v : {&member(thik, "T_IN"), &member(member(thik, "STANDARD"), "IN_TH")})
        if (auto x = numberOf(*v); x && *x > 0) return *x * f;
    return 0;
}

// Projects p onto the segment, allowing a 1e-9 slack at the ends, and compares the distance to the
// foot; a zero-length segment falls back to the distance to a.
bool SlabBridge::onSegment(Pt p, Pt a, Pt b, double tol) {
    const Pt ab = sub(b, a);
    const double L2 = ab.x * ab.x + ab.y * ab.y;
    if (L2 <= 0) return dist(p, a) < tol;
    const double t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / L2;
    if (t < -1e-9 || t > 1 + 1e-9) return false;
    const Pt q{a.x + t * ab.x, a.y + t * ab.y};
    return dist(p, q) < tol;
}

// FBLA records with the same set of nodes, in any order, become one area: node lists [1,2,3,4] and
// [3,4,1,2] merge. The first record fixes the node order, direction and options; later ones only
// add their keys and new load type names.
std::vector<MergedArea> SlabBridge::mergeAreas(const Json& db) {
    std::vector<MergedArea> out;
    std::map<std::vector<NodeId>, size_t> byNodes;
    const Json& fbla = member(db, "FBLA");
    if (!fbla.is_object()) return out;
    for (const auto& [key, rec] : fbla.items()) {
        std::vector<NodeId> ids;
        const Json& nodes = member(rec, "NODES");
        if (nodes.is_array())
            for (const Json& n : nodes)
                if (auto id = idOf(n); id && *id > 0) ids.push_back(*id);
        if (ids.empty()) continue;
        std::vector<NodeId> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        const std::string type = trim(textOf(member(rec, "FLOOR_LOAD_TYPE_NAME")));
        auto it = byNodes.find(sorted);
        if (it == byNodes.end()) {
            MergedArea a;
            a.ids = ids;
            const std::string dir = upperAscii(trim(textOf(member(rec, "DIR"))));
            // An area without a direction is loaded along GZ.
            a.dir = dir.empty() ? "GZ" : dir;
            a.proj = member(rec, "OPT_PROJECTION");
            a.dist = member(rec, "FLOOR_DIST_TYPE");
            a.angle = member(rec, "LOAD_ANGLE");
            it = byNodes.emplace(sorted, out.size()).first;
            out.push_back(std::move(a));
        }
        MergedArea& a = out[it->second];
        a.keys.push_back(key);
        if (!type.empty() && std::find(a.types.begin(), a.types.end(), type) == a.types.end())
            a.types.push_back(type);
    }
    return out;
}

// Sums the floor load items of the named FBLD types into DL and LL by the type of each item's load
// case; names not found in FBLD are listed as missing and add nothing.
Loads SlabBridge::loadsOf(const std::vector<std::string>& types, const Json& db, const std::string& dir) {
    Loads out;
    // Floor loads are force per area in the model's units.
    const double f = lenScale(db).value_or(1.0);
    // Converts force per model area to force in kN per square metre: with f = 0.001 and a force
    // scale of 0.001, k = 0.001 / 1e-6 = 1000.
    const double k = forceScale(db).value_or(1.0) / (f * f);
    // Along GZ, or with no direction, the value's sign is flipped, so −5 becomes 5; other
    // directions keep the sign.
    const double sign = (dir.empty() || upperAscii(dir) == "GZ") ? -1.0 : 1.0;
    const Json& fbld = member(db, "FBLD");
    const Json& stld = member(db, "STLD");
    // Looks the case up by name in STLD on every item; an unknown case gives an empty type, which
    // lands under other.
    auto caseType = [&](const std::string& lc) -> std::string {
        if (stld.is_object())
            for (const auto& [_, c] : stld.items())
                if (trim(textOf(member(c, "NAME"))) == lc) return upperAscii(trim(textOf(member(c, "TYPE"))));
        return "";
    };
    for (const std::string& name : types) {
        const Json* rec = nullptr;
        if (fbld.is_object())
            for (const auto& [_, r] : fbld.items())
                if (trim(textOf(member(r, "NAME"))) == name) {
                    rec = &r;
                    break;
                }
        if (!rec) {
            out.missing.push_back(name);
            continue;
        }
        const Json& items = member(*rec, "ITEM");
        if (!items.is_array()) continue;
        for (const Json& it : items) {
            const auto v = numberOf(member(it, "FLOOR_LOAD"));
            if (!v) continue;
            const double value = *v * sign * k;
            const std::string lc = trim(textOf(member(it, "LCNAME")));
            const std::string t = caseType(lc);
            if (t == "D") out.DL += value;
            else if (t == "L") out.LL += value;
            else out.other.push_back({lc, value, t});
        }
    }
    return out;
}

// Returns the one thickness in millimetres that every THIK record with a positive value shares
// within 0.5 mm: 200 and 200.3 give 200, 200 and 250 give nothing, as does a table without
// positive values.
std::optional<double> SlabBridge::thickness(const Json& db) {
    const double f = lenScale(db).value_or(1.0);
    const Json& thik = member(db, "THIK");
    std::optional<double> one;
    if (!thik.is_object()) return std::nullopt;
    for (const auto& [_, r] : thik.items()) {
        const double t = thikValue(r, f) * 1000.0;
        if (t <= 0) continue;
        if (one && std::abs(*one - t) > 0.5) return std::nullopt;
        if (!one) one = t;
    }
    return one;
}

// Keeps storey levels that carry at least one node within kLevelTol, orders them from the top down
// and drops the lowest once two or more remain: levels 0, 3.5 and 7, all with nodes, give 7 and
// 3.5.
std::vector<StoreyLevel> SlabBridge::storeys(const Json& db, std::vector<std::string>* notes) {
    std::vector<StoreyLevel> out;
    auto note = [&](const std::string& s) {
        if (notes) notes->push_back(s);
    };
    const auto f = lenScale(db);
    // An unknown length unit ends the search with a note and no storeys.
    if (!f) {
        note("모르는 단위계입니다. 젠 단위를 확인하십시오");
        return out;
    }
    const Json& stor = member(db, "STOR");
    if (!stor.is_object() || stor.empty()) {
        note("층 데이터(STOR)가 없어 층을 고를 수 없습니다. 젠에서 층을 정의하십시오.");
        return out;
    }
    std::vector<double> zs;
    const Json& nodes = member(db, "NODE");
    if (nodes.is_object())
        for (const auto& [_, n] : nodes.items())
            if (auto z = numberOf(member(n, "Z"))) zs.push_back(*z * *f);
    std::sort(zs.begin(), zs.end());
    for (const auto& [key, s] : stor.items()) {
        const auto lv = numberOf(member(s, "STORY_LEVEL"));
        if (!lv) continue;
        const double z = *lv * *f;
        // Node heights are sorted, so the first height at or above z − tol decides whether any
        // node lies within tol of the level.
        auto it = std::lower_bound(zs.begin(), zs.end(), z - kLevelTol);
        if (it == zs.end() || *it > z + kLevelTol) continue;
        std::string name = trim(textOf(member(s, "STORY_NAME")));
        // A storey without a name is called L followed by its STOR key.
        if (name.empty()) name = "L" + key;
        out.push_back({name, z});
    }
    // The stable sort keeps equal levels in the order STOR gave them.
    std::stable_sort(out.begin(), out.end(), [](const StoreyLevel& a, const StoreyLevel& b) { return a.z > b.z; });
    if (out.size() >= 2) out.pop_back();
    if (out.empty()) note("절점이 놓인 층이 없습니다. 층 레벨과 절점 높이를 확인하십시오.");
    return out;
}

// Everything is converted to metres here, so the plan graph sees one unit. Nodes within kLevelTol
// of z form the plan; beams, walls and load area boundaries become segments between them.
Floor SlabBridge::floorFrom(const Json& db, double z, const std::string& story) {
    Floor fl;
    fl.story = story;
    fl.z = z;
    const double f = lenScale(db).value_or(1.0);
    const Json& nodes = member(db, "NODE");
    if (nodes.is_object())
        for (const auto& [key, n] : nodes.items()) {
            const auto id = keyId(key);
            const auto x = numberOf(member(n, "X")), y = numberOf(member(n, "Y")), nz = numberOf(member(n, "Z"));
            if (!id || !x || !y || !nz) continue;
            if (std::abs(*nz * f - z) <= kLevelTol) fl.nodes[*id] = {*x * f, *y * f};
        }

    std::map<NodeId, double> sectW;
    std::map<NodeId, std::string> sectName;
    // Caches the width and the name per section id, so a section shared by many beams is read
    // once.
    auto widthOf = [&](NodeId s) {
        auto it = sectW.find(s);
        if (it != sectW.end()) return it->second;
        const Json& rec = entry(db, "SECT", s);
        sectName[s] = textOf(member(rec, "SECT_NAME"));
        return sectW[s] = sectWidth(rec, f);
    };
    int supports = 0;
    const Json& elems = member(db, "ELEM");
    if (elems.is_object())
        for (const auto& [key, e] : elems.items()) {
            const std::string type = upperAscii(trim(textOf(member(e, "TYPE"))));
            if (type != "BEAM" && type != "WALL") continue;
            std::vector<NodeId> on;
            const Json& ns = member(e, "NODE");
            if (ns.is_array())
                for (const Json& n : ns)
                    if (auto id = idOf(n); id && *id > 0 && fl.nodes.count(*id)) on.push_back(*id);
            // A missing or non-numeric section gives id 0.
            const NodeId sect = idOf(member(e, "SECT")).value_or(0);
            Seg s;
            s.elem = keyId(key).value_or(0);
            if (type == "BEAM") {
                // A beam needs its first two node entries, its end nodes, on the storey; a beam
                // merely passing through the level is skipped.
                if (on.size() < 2 || !ns.is_array() || ns.size() < 2) continue;
                // Both end nodes on the storey: the first two places of the node list.
                const auto a = idOf(ns[0]), b = idOf(ns[1]);
                if (!a || !b || !fl.nodes.count(*a) || !fl.nodes.count(*b)) continue;
                // The comma operator runs widthOf before sectName is read, so the name is already
                // cached.
                s.a = *a, s.b = *b, s.kind = SegKind::beam, s.w = widthOf(sect), s.name = sectName[sect];
            } else {
                if (on.size() < 2) continue;
                // A wall takes the first two of its nodes that lie on the storey, and its
                // thickness as width.
                s.a = on[0], s.b = on[1], s.kind = SegKind::wall;
                const Json& th = entry(db, "THIK", sect);
                s.w = thikValue(th, f);
                s.name = textOf(member(th, "NAME"));
            }
            fl.segs.push_back(std::move(s));
            ++supports;
        }

    int untyped = 0;
    std::vector<std::string> missing;
    for (const MergedArea& a : mergeAreas(db)) {
        // An area with fewer than three nodes or any node off this storey adds nothing.
        if (a.ids.size() < 3) continue;
        bool all = true;
        for (NodeId id : a.ids) all = all && fl.nodes.count(id);
        if (!all) continue;
        for (size_t i = 0; i < a.ids.size(); ++i) {
            Seg s;
            // The modulo closes the loop from the last node back to the first, so the area's
            // boundary always forms a closed ring of edges.
            s.a = a.ids[i], s.b = a.ids[(i + 1) % a.ids.size()], s.kind = SegKind::edge;
            fl.segs.push_back(s);
        }
        FloorArea fa;
        fa.types = a.types;
        // The combined name, such as "A+B", is the area's type for exclusion checks and display.
        fa.type = join(a.types, "+");
        fa.ids = a.ids;
        fa.loads = loadsOf(a.types, db, a.dir);
        fa.DL = fa.loads.DL;
        fa.LL = fa.loads.LL;
        // An area without any load type name counts toward the note about zero loads.
        if (a.types.empty()) ++untyped;
        for (const auto& m : fa.loads.missing)
            if (std::find(missing.begin(), missing.end(), m) == missing.end()) missing.push_back(m);
        fl.areas.push_back(std::move(fa));
    }
    // The storey name, with a space, goes into the note; without a name a fixed word stands in.
    const std::string where = story.empty() ? std::string("이") : story + " ";
    // Without supports, only the load area boundaries split the plan.
    if (supports == 0) fl.notes.push_back(where + "층에 보·벽이 없습니다. 바닥하중 영역의 변만으로 판을 나눕니다.");
    if (untyped) fl.notes.push_back("하중 타입이 없는 바닥하중 영역 " + std::to_string(untyped) + "개 (하중 0)");
    if (!missing.empty())
        fl.notes.push_back("바닥하중 타입(FBLD)에 없는 이름: " + join(missing, ", ") + " (하중 0)");
    return fl;
}

// ---------------------------------------------------------------------------------------------
// Plan graph

Graph SlabPanels::build(const Floor& floor) {
    // Builds the plan graph in five passes: merge nodes, cut segments into edges, order each
    // vertex's neighbours by angle, trace faces, then attach load areas, supports and twins. Every
    // later pass reads what the previous one filled in.
    Graph g;
    // 1. Coincident nodes (towers touching, duplicates) become the first of them.
    {
        std::vector<Pt> all;
        all.reserve(floor.nodes.size());
        for (const auto& [_, p] : floor.nodes) all.push_back(p);
        // A cell twice the merge distance means a ±MERGE box touches at most two cells per axis.
        Grid grid(MERGE * 2, 0, 0);
        std::vector<NodeId> kept;
        // Each node is compared only with kept nodes, so merges do not chain: with A kept, B
        // within MERGE of A joins A, while C within MERGE of B but not of A is kept.
        int merged = 0;
        for (const auto& [id, p] : floor.nodes) {
            NodeId into = 0;
            grid.visit(p.x - MERGE, p.y - MERGE, p.x + MERGE, p.y + MERGE, [&](int k) {
                // The first kept node found in grid order wins, which need not be the nearest.
                if (!into && dist(g.V[kept[k]], p) <= MERGE) into = kept[k];
            });
            if (into) {
                g.alias[id] = into;
                ++merged;
                continue;
            }
            g.V[id] = p;
            grid.add(p.x, p.y, static_cast<int>(kept.size()));
            kept.push_back(id);
        }
        if (merged) g.notes.push_back("같은 자리(1 mm 안)의 절점 " + std::to_string(merged) + "개를 하나로 합쳤습니다.");
    }
    // One lookup is enough, since an alias always points at a kept node.
    auto real = [&](NodeId id) {
        auto it = g.alias.find(id);
        return it == g.alias.end() ? id : it->second;
    };

    // 2. Segments cut at every vertex lying on them; one undirected edge per vertex pair.
    std::vector<NodeId> vid;
    std::vector<Pt> vpt;
    for (const auto& [id, p] : g.V) vid.push_back(id), vpt.push_back(p);
    // The same cell size serves the vertex grid and the segment grid below.
    const double cell = gridCell(vpt);
    Grid vgrid(cell, 0, 0);
    for (size_t i = 0; i < vpt.size(); ++i) vgrid.add(vpt[i].x, vpt[i].y, static_cast<int>(i));
    // Maps an ordered id pair to its index in g.edges, so pieces of different segments along one
    // stretch share a single edge.
    std::unordered_map<std::pair<NodeId, NodeId>, size_t, PairHash> edgeOf;
    int zero = 0;
    struct Piece {
        Pt a, b;
    };
    std::vector<Piece> lines;  // the segments as given, for the crossing check
    for (const Seg& s : floor.segs) {
        const NodeId a = real(s.a), b = real(s.b);
        if (!g.V.count(a) || !g.V.count(b)) continue;
        const Pt pa = g.V[a], pb = g.V[b];
        // A segment whose ends merged into one node or lie within TOL adds nothing and is only
        // counted.
        if (a == b || dist(pa, pb) < TOL) {
            ++zero;
            continue;
        }
        lines.push_back({pa, pb});
        const Pt ab = sub(pb, pa);
        const double L2 = ab.x * ab.x + ab.y * ab.y;
        std::vector<std::pair<double, NodeId>> cuts;
        // The grid can return a vertex more than once; each is tested once.
        std::unordered_set<int> seen;
        // A node within the merge distance of a segment lies on it, as it would be one with a node there.
        vgrid.visit(std::min(pa.x, pb.x) - MERGE, std::min(pa.y, pb.y) - MERGE, std::max(pa.x, pb.x) + MERGE,
                    std::max(pa.y, pb.y) + MERGE, [&](int k) {
                        if (!seen.insert(k).second) return;
                        const Pt p = vpt[k];
                        const double t = ((p.x - pa.x) * ab.x + (p.y - pa.y) * ab.y) / L2;
                        if (t < -1e-9 || t > 1 + 1e-9) return;
                        if (dist(p, {pa.x + t * ab.x, pa.y + t * ab.y}) >= MERGE) return;
                        // The segment's own ends are vertices too, so cuts include t = 0 and t =
                        // 1; a beam from 1 to 3 through node 2 at its middle gives cuts 1, 2, 3
                        // and edges 1–2 and 2–3.
                        cuts.push_back({t, vid[k]});
                    });
        std::sort(cuts.begin(), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            NodeId u = cuts[i].second, v = cuts[i + 1].second;
            if (u == v) continue;
            // The smaller id comes first, so both directions of a piece find the same edge.
            if (u > v) std::swap(u, v);
            auto [it, fresh] = edgeOf.try_emplace({u, v}, g.edges.size());
            if (fresh) g.edges.push_back({u, v, {}});
            // Beams and walls add their support to every piece they cover; load area boundaries
            // add the edge without one.
            if (s.kind != SegKind::edge) g.edges[it->second].supports.push_back({s.kind, s.w, s.name, s.elem});
        }
    }
    if (zero) g.notes.push_back("길이가 0인 부재·영역 변 " + std::to_string(zero) + "개를 건너뛰었습니다.");

    // Segments that cross without a common node split nothing there; say so, since the faces around
    // such a crossing are not panels.
    {
        // Each segment is filed under every cell of its bounding box, so any two segments that can
        // cross share a cell.
        Grid lgrid(cell, 0, 0);
        for (size_t i = 0; i < lines.size(); ++i)
            lgrid.addBox(std::min(lines[i].a.x, lines[i].b.x), std::min(lines[i].a.y, lines[i].b.y),
                         std::max(lines[i].a.x, lines[i].b.x), std::max(lines[i].a.y, lines[i].b.y),
                         static_cast<int>(i));
        long long crossings = 0;
        auto properCross = [](const Piece& p, const Piece& q) {
            // d1 and d2 are cross products, so the distance of q's ends from p's line times p's
            // length, which is why they are compared with MERGE × lp.
            const double d1 = cross(sub(p.b, p.a), sub(q.a, p.a)), d2 = cross(sub(p.b, p.a), sub(q.b, p.a));
            const double d3 = cross(sub(q.b, q.a), sub(p.a, q.a)), d4 = cross(sub(q.b, q.a), sub(p.b, q.a));
            const double lp = dist(p.a, p.b), lq = dist(q.a, q.b);
            // Distances from the other line beyond the tolerance on both sides.
            return ((d1 > MERGE * lp && d2 < -MERGE * lp) || (d1 < -MERGE * lp && d2 > MERGE * lp)) &&
                   ((d3 > MERGE * lq && d4 < -MERGE * lq) || (d3 < -MERGE * lq && d4 > MERGE * lq));
        };
        // Counting stops past a million pairs, so a badly broken model cannot stall the run.
        for (size_t i = 0; i < lines.size() && crossings < 1000000; ++i) {
            std::unordered_set<int> seen;
            const Piece& p = lines[i];
            lgrid.visit(std::min(p.a.x, p.b.x), std::min(p.a.y, p.b.y), std::max(p.a.x, p.b.x),
                        std::max(p.a.y, p.b.y), [&](int k) {
                            // Skipping k ≤ i drops the segment itself and counts each pair once.
                            if (static_cast<size_t>(k) <= i || !seen.insert(k).second) return;
                            if (properCross(p, lines[k])) ++crossings;
                        });
        }
        if (crossings)
            g.notes.push_back("절점 없이 교차하는 부재·영역 변 " + std::to_string(crossings) +
                              "쌍이 있습니다. 교차점은 판을 나누지 않습니다 (교차점에 절점을 두십시오).");
    }

    // 3. Neighbours of each vertex by angle.
    std::unordered_map<NodeId, std::vector<NodeId>> around;
    // Every edge end gets its neighbour, so each vertex met by the walk below has a non-empty
    // list.
    for (const GraphEdge& e : g.edges) around[e.u].push_back(e.v), around[e.v].push_back(e.u);
    for (auto& [v, ns] : around) {
        const Pt c = g.V[v];
        std::vector<std::pair<double, NodeId>> a;
        // Neighbours sorted by atan2, counter-clockwise from −π.
        for (NodeId n : ns) a.push_back({std::atan2(g.V[n].y - c.y, g.V[n].x - c.x), n});
        std::sort(a.begin(), a.end());
        for (size_t i = 0; i < a.size(); ++i) ns[i] = a[i].second;
    }

    // 4. Faces: the sharpest left turn at every vertex; a walk ends at a used directed edge.
    std::unordered_set<std::pair<NodeId, NodeId>, PairHash> used;
    std::vector<std::pair<NodeId, NodeId>> starts;
    // Both directions of every edge start a walk, so each side of an edge is reached.
    for (const GraphEdge& e : g.edges) starts.push_back({e.u, e.v}), starts.push_back({e.v, e.u});
    int broken = 0, tooLong = 0;
    std::unordered_map<std::pair<NodeId, NodeId>, int, PairHash> faceOf;
    for (const auto& start : starts) {
        if (used.count(start)) continue;
        std::vector<std::pair<NodeId, NodeId>> loop;
        auto cur = start;
        bool closed = false;
        for (int step = 0; step < MAX_WALK; ++step) {
            used.insert(cur);
            loop.push_back(cur);
            const auto& ns = around[cur.second];
            const auto it = std::find(ns.begin(), ns.end(), cur.first);
            const size_t i = static_cast<size_t>(it - ns.begin());
            // The neighbour just before the one we came from in counter-clockwise order is the
            // next clockwise, which keeps the face on the left: inner faces come out
            // counter-clockwise, and the outer boundary clockwise. At a dead end the only
            // neighbour is taken, which walks back.
            const NodeId next = ns[(i + ns.size() - 1) % ns.size()];
            cur = {cur.second, next};
            if (used.count(cur)) {
                // Meeting a used edge closes the loop only if it is the start edge; otherwise the
                // walk joined another loop and is counted broken.
                closed = cur == start;
                break;
            }
        }
        if (!closed) {
            if (loop.size() >= static_cast<size_t>(MAX_WALK)) ++tooLong;
            else ++broken;
            continue;
        }
        std::vector<NodeId> ids;
        for (const auto& d : loop) ids.push_back(d.first);
        // A beam that ends inside a panel is walked out and back; it splits nothing.
        for (bool again = true; again && ids.size() >= 3;) {
            again = false;
            for (size_t i = 0; i < ids.size() && ids.size() >= 3; ++i) {
                const size_t n = ids.size();
                if (ids[(i + n - 1) % n] == ids[(i + 1) % n]) {
                    const size_t j = (i + 1) % n;
                    if (j > i) ids.erase(ids.begin() + static_cast<long>(j)), ids.erase(ids.begin() + static_cast<long>(i));
                    else ids.erase(ids.begin() + static_cast<long>(i)), ids.erase(ids.begin() + static_cast<long>(j));
                    again = true;
                    break;
                }
            }
        }
        // A loop that was all spike leaves fewer than three ids and is no panel.
        if (ids.size() < 3) continue;
        std::vector<Pt> pts;
        for (NodeId id : ids) pts.push_back(g.V[id]);
        const double A = signedArea(pts);
        // The outer boundary traces clockwise with negative area, and slivers have almost none;
        // both are dropped.
        if (!(A > TOL)) continue;
        // Start at the lowest, then leftmost vertex (to the millimetre) so sides come in the same order
        // whatever the node numbers.
        size_t s0 = 0;
        for (size_t i = 1; i < pts.size(); ++i) {
            const long long yi = mm(pts[i].y), ys = mm(pts[s0].y);
            if (yi < ys || (yi == ys && mm(pts[i].x) < mm(pts[s0].x))) s0 = i;
        }
        // ids and pts rotate together so they keep matching index for index.
        std::rotate(ids.begin(), ids.begin() + static_cast<long>(s0), ids.end());
        std::rotate(pts.begin(), pts.begin() + static_cast<long>(s0), pts.end());
        Face f;
        f.ids = ids;
        f.pts = pts;
        f.area = A;
        // The centre is the mean of the vertices, used for naming order, positions and labels.
        for (const Pt& p : pts) f.c.x += p.x, f.c.y += p.y;
        f.c.x /= static_cast<double>(pts.size());
        f.c.y /= static_cast<double>(pts.size());
        const int fi = static_cast<int>(g.faces.size());
        // Each directed edge of a kept face points to it, so the reversed edge later names the
        // face across.
        for (size_t i = 0; i < ids.size(); ++i) faceOf[{ids[i], ids[(i + 1) % ids.size()]}] = fi;
        g.faces.push_back(std::move(f));
    }
    if (broken)
        g.notes.push_back("닫히지 않은 판 둘레 " + std::to_string(broken) + "곳을 버렸습니다 (교차·겹친 부재 확인).");
    if (tooLong)
        g.notes.push_back("판 둘레를 " + std::to_string(MAX_WALK) + "걸음 안에 닫지 못한 곳 " + std::to_string(tooLong) +
                          "곳을 버렸습니다.");

    // 5. Load area of each face, and its edges with supports and the face across.
    std::vector<std::vector<Pt>> polys;
    std::vector<Pt> areaPts;
    for (const FloorArea& a : floor.areas) {
        std::vector<Pt> p;
        for (NodeId id : a.ids) {
            auto it = floor.nodes.find(id);
            if (it != floor.nodes.end()) p.push_back(it->second);
        }
        areaPts.insert(areaPts.end(), p.begin(), p.end());
        polys.push_back(std::move(p));
    }
    // Area polygons are larger than node spacing, so their grid uses cells four times coarser.
    Grid agrid(gridCell(areaPts) * 4, 0, 0);
    for (size_t i = 0; i < polys.size(); ++i) {
        if (polys[i].size() < 3) continue;
        double x0 = polys[i][0].x, x1 = x0, y0 = polys[i][0].y, y1 = y0;
        for (const Pt& p : polys[i]) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        agrid.addBox(x0, y0, x1, y1, static_cast<int>(i));
    }
    int overlapped = 0;
    for (Face& f : g.faces) {
        int first = -1, hits = 0;
        std::unordered_set<int> seen;
        const Pt q = insidePoint(f);
        // A zero-size box queries the single cell holding the inside point; the containing area
        // with the lowest index wins, and more than one hit counts as an overlap.
        agrid.visit(q.x, q.y, q.x, q.y, [&](int k) {
            if (!seen.insert(k).second || !inPolygon(q, polys[k])) return;
            ++hits;
            if (first < 0 || k < first) first = k;
        });
        f.region = first;
        if (hits > 1) ++overlapped;
    }
    if (overlapped)
        g.notes.push_back("바닥하중 영역이 겹치는 판 " + std::to_string(overlapped) +
                          "개는 첫 영역의 하중을 씁니다. 겹친 영역을 확인하십시오.");
    for (Face& f : g.faces) {
        const size_t n = f.ids.size();
        for (size_t i = 0; i < n; ++i) {
            FaceEdge e;
            e.u = f.ids[i], e.v = f.ids[(i + 1) % n];
            e.len = dist(f.pts[i], f.pts[(i + 1) % n]);
            // The undirected edge key finds the supports whichever way the face walks the edge.
            auto it = edgeOf.find({std::min(e.u, e.v), std::max(e.u, e.v)});
            if (it != edgeOf.end())
                for (const Support& s : g.edges[it->second].supports) {
                    (s.kind == SegKind::wall ? e.walls : e.beams).push_back(s);
                    // The edge width is the widest support on it.
                    e.w = std::max(e.w, s.w);
                }
            // The reversed directed edge belongs to the face across, if that face was kept; outer
            // edges keep no twin.
            auto tw = faceOf.find({e.v, e.u});
            if (tw != faceOf.end()) {
                e.twin = tw->second;
                e.neighborRegion = g.faces[static_cast<size_t>(tw->second)].region;
            }
            f.edges.push_back(std::move(e));
        }
    }
    return g;
}

namespace {

// False for a face outside every area or an area whose combined type name or any single type name
// is listed as non-slab.
bool isSlabRegion(int region, const Floor& floor, const std::set<std::string>& nonSlab) {
    if (region < 0 || static_cast<size_t>(region) >= floor.areas.size()) return false;
    const FloorArea& a = floor.areas[static_cast<size_t>(region)];
    if (nonSlab.count(a.type)) return false;
    for (const auto& t : a.types)
        if (nonSlab.count(t)) return false;
    return true;
}

}  // namespace

// Corners are vertices whose turn exceeds kCornerSin, and a side runs from one corner to the next,
// so a vertex on a straight edge stays inside a side: a rectangle with a midpoint on one edge has
// five vertices, four corners and one three-id side. With no corner at all there are no sides.
std::vector<PanelSide> SlabPanels::sidesOf(const Face& face, const Graph& g, const Floor& floor,
                                           const SideOptions& opt) {
    (void)g;
    std::vector<PanelSide> out;
    const size_t n = face.ids.size();
    // Needs the edges build attached, one per vertex.
    if (n < 3 || face.edges.size() != n) return out;
    std::vector<size_t> corners;
    for (size_t k = 0; k < n; ++k) {
        const Pt in = sub(face.pts[k], face.pts[(k + n - 1) % n]);
        const Pt outv = sub(face.pts[(k + 1) % n], face.pts[k]);
        const double li = std::hypot(in.x, in.y), lo = std::hypot(outv.x, outv.y);
        if (li <= 0 || lo <= 0) continue;
        if (std::abs(cross(in, outv) / (li * lo)) > kCornerSin) corners.push_back(k);
    }
    if (corners.empty()) return out;
    for (size_t c = 0; c < corners.size(); ++c) {
        const size_t from = corners[c], to = corners[(c + 1) % corners.size()];
        PanelSide s;
        bool allSlab = true;
        // −2 means not yet set; the side keeps a neighbour only while every edge has the same face
        // across, and −1 once they differ or any edge has none.
        int nbr = -2;
        for (size_t v = from;; v = (v + 1) % n) {
            s.ids.push_back(face.ids[v]);
            // The corner that ends this side is added before stopping; with one corner the walk
            // goes all the way round to it.
            if (v == to && s.ids.size() > 1) break;
            const FaceEdge& e = face.edges[v];
            s.len += e.len;
            s.w = std::max(s.w, e.w);
            s.wall = s.wall || !e.walls.empty();
            s.beam = s.beam || !e.beams.empty();
            for (const auto* list : {&e.beams, &e.walls})
                for (const Support& sp : *list)
                    if (!sp.name.empty() && std::find(s.names.begin(), s.names.end(), sp.name) == s.names.end())
                        s.names.push_back(sp.name);
            const int tw = e.twin;
            // The side is continuous by default only when every edge has a slab panel across it.
            if (tw < 0 || !isSlabRegion(g.faces[static_cast<size_t>(tw)].region, floor, opt.nonSlab)) allSlab = false;
            nbr = (nbr == -2 || nbr == tw) ? tw : -1;
        }
        s.nbr = nbr < 0 ? -1 : nbr;
        NodeId a = s.ids.front(), b = s.ids.back();
        if (a > b) std::swap(a, b);
        // The key uses the sorted end ids, so it is the same whichever face walks the side.
        s.key = std::to_string(a) + "-" + std::to_string(b);
        s.contAuto = allSlab;
        auto ov = opt.sideOv.find(s.key);
        // A user setting for this side key replaces the automatic value.
        s.cont = ov != opt.sideOv.end() ? ov->second : s.contAuto;
        out.push_back(std::move(s));
    }
    return out;
}

// Copies the face's ids, area and load area, then derives spans and continuity only for four
// sides; other panels return with a note for sidesOf's output to be handled elsewhere.
PanelInput SlabPanels::panelInput(const Face& face, const Graph& g, const Floor& floor, const SideOptions& opt) {
    PanelInput p;
    p.ids = face.ids;
    p.area = face.area;
    p.inArea = face.region >= 0;
    if (p.inArea) {
        const FloorArea& a = floor.areas[static_cast<size_t>(face.region)];
        p.region = a.type;
        p.DL = a.DL;
        p.LL = a.LL;
    } else {
        p.notes.push_back("하중 영역 밖");
    }
    p.sides = sidesOf(face, g, floor, opt);
    if (p.sides.size() != 4) {
        p.notes.push_back("변이 4개가 아님 (사용자 지정)");
        return p;
    }
    const auto& S = p.sides;
    const double s02 = S[0].len + S[2].len, s13 = S[1].len + S[3].len;
    // Opposite sides 0 and 2 form the long pair unless 1 and 3 are longer by more than TIE, so a
    // tie goes to 0 and 2. Sides 6, 4, 6, 4 give sums 12 and 8, long pair 0 and 2.
    const bool long02 = !(s13 > s02 + TIE);
    const int la = long02 ? 0 : 1, lb = la + 2, sa = long02 ? 1 : 0, sb = sa + 2;
    p.longPair = {la, lb};
    PanelSpan sp;
    sp.l1c = (S[static_cast<size_t>(sa)].len + S[static_cast<size_t>(sb)].len) / 2;
    sp.l2c = (S[static_cast<size_t>(la)].len + S[static_cast<size_t>(lb)].len) / 2;
    // The short clear span lies between the long sides, so it loses half of each long-side support
    // width: l1c = 4 with widths 0.3 and 0.4 gives l1 = 4 − 0.35 = 3.65.
    sp.l1 = sp.l1c - (S[static_cast<size_t>(la)].w + S[static_cast<size_t>(lb)].w) / 2;
    sp.l2 = sp.l2c - (S[static_cast<size_t>(sa)].w + S[static_cast<size_t>(sb)].w) / 2;
    p.span = sp;
    Cont c;
    c.L = {S[static_cast<size_t>(la)].cont, S[static_cast<size_t>(lb)].cont};
    c.S = {S[static_cast<size_t>(sa)].cont, S[static_cast<size_t>(sb)].cont};
    p.cont = c;
    bool bare = false, wallFree = false;
    for (const auto& s : S) {
        // Notes a side with neither beam nor wall, and a wall side set as discontinuous.
        bare = bare || (!s.beam && !s.wall);
        wallFree = wallFree || (s.wall && !s.cont);
    }
    if (bare) p.notes.push_back("지지 부재 없는 변 (중심간 경간)");
    if (wallFree) p.notes.push_back("벽 위 불연속 변 (구속 여부는 사용자 판단)");
    return p;
}

// ---------------------------------------------------------------------------------------------
// Keys and overrides

std::string SlabBridge::panelKey(std::vector<NodeId> ids) {
    std::sort(ids.begin(), ids.end());
    std::string s;
    for (size_t i = 0; i < ids.size(); ++i) s += (i ? "-" : "") + std::to_string(ids[i]);
    return s;
}

// The centre is snapped to a 0.05 m grid and printed with two decimals, so 12.337 gives
// llround(246.74) = 247 and "12.35"; small shifts of the centre keep the key.
std::string SlabBridge::posKey(const std::string& story, Pt c) {
    auto q = [](double v) {
        const long long n = std::llround(v / kPosGrid);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(n) * kPosGrid);
        std::string s = buf;
        // Normalises a negative zero so that both signs of zero give one key.
        if (s == "-0.00") s = "0.00";
        return s;
    };
    return story + "@" + q(c.x) + "," + q(c.y);
}

// Only the fields that are set are written, so a round trip through fromJson keeps unset fields
// unset.
Json PanelOverride::toJson() const {
    Json j = Json::object();
    if (t) j["t"] = *t;
    if (cv) j["cv"] = *cv;
    if (DL) j["DL"] = *DL;
    if (LL) j["LL"] = *LL;
    if (caseNo) j["case"] = *caseNo;
    if (skip) j["skip"] = true;
    if (!set.empty()) j["set"] = set;
    if (!v.empty()) j["v"] = v;
    if (!side.empty()) {
        Json s = Json::object();
        for (const auto& [k, b] : side) s[k] = b;
        j["side"] = s;
    }
    if (!c.empty()) j["c"] = c;
    if (!story.empty()) j["story"] = story;
    if (!name.empty()) j["name"] = name;
    return j;
}

PanelOverride PanelOverride::fromJson(const Json& j) {
    PanelOverride o;
    auto num = [&](const char* k) -> std::optional<double> {
        auto v = numberOf(member(j, k));
        if (v) return v;
        return std::nullopt;
    };
    o.t = num("t");
    o.cv = num("cv");
    o.DL = num("DL");
    o.LL = num("LL");
    // A case is accepted only as a whole number from 1 to 9; anything else leaves it unset.
    if (auto c = num("case"); c && *c == std::floor(*c) && *c >= 1 && *c <= 9) o.caseNo = static_cast<int>(*c);
    // skip is set only by a boolean true.
    o.skip = member(j, "skip").is_boolean() && member(j, "skip").get<bool>();
    o.set = textOf(member(j, "set"));
    o.v = textOf(member(j, "v"));
    if (const Json& s = member(j, "side"); s.is_object())
        for (const auto& [k, b] : s.items())
            if (b.is_boolean()) o.side[k] = b.get<bool>();
    o.c = textOf(member(j, "c"));
    o.story = textOf(member(j, "story"));
    o.name = textOf(member(j, "name"));
    return o;
}

// Overrides whose key names a current panel stay. Each other override moves to the panel at its
// stored position if that panel has none of its own, so renumbered nodes keep the user's input;
// otherwise it stays under its old key.
Overrides SlabBridge::migrate(const Overrides& ov, const std::vector<Panel>& panels) {
    std::map<std::string, const Panel*> byKey, byPos;
    for (const Panel& p : panels) {
        byKey[p.key] = &p;
        // emplace keeps the first panel at a repeated position.
        byPos.emplace(p.posKey, &p);
    }
    Overrides out;
    std::vector<std::pair<std::string, PanelOverride>> orphans;
    for (const auto& [k, o] : ov) {
        if (byKey.count(k)) out[k] = o;
        else orphans.push_back({k, o});
    }
    for (auto& [k, o] : orphans) {
        auto it = o.c.empty() ? byPos.end() : byPos.find(o.c);
        // The panel at that position has no override of its own: the user's input follows the panel.
        if (it != byPos.end() && !out.count(it->second->key) && !ov.count(it->second->key)) out[it->second->key] = o;
        else out[k] = o;  // kept for when the panel comes back
    }
    // Matched overrides record the panel's current position, storey and name for the next
    // migration.
    for (auto& [k, o] : out) {
        auto it = byKey.find(k);
        if (it == byKey.end()) continue;
        o.c = it->second->posKey;
        o.story = it->second->story;
        o.name = it->second->name;
    }
    return out;
}

// An empty string means the selection may be added; otherwise the text says why not.
std::string SlabBridge::canAdd(const std::vector<NodeId>& selection, const std::vector<ExtraPanel>& have) {
    std::vector<NodeId> ids;
    // Repeats and non-positive ids are dropped before counting.
    for (NodeId id : selection)
        if (id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    if (ids.size() < 3) return "절점을 3개 이상 선택한 뒤 누르십시오 (선택 " + std::to_string(ids.size()) + "개)";
    const std::string key = panelKey(ids);
    for (const ExtraPanel& e : have)
        if (panelKey(e.ids) == key) return "이미 추가된 판";
    return "";
}

// ---------------------------------------------------------------------------------------------
// Designing a storey

namespace {

Json idsJson(const std::vector<NodeId>& ids) {
    Json a = Json::array();
    for (NodeId id : ids) a.push_back(id);
    return a;
}

Json strs(const std::vector<std::string>& v) {
    Json a = Json::array();
    for (const auto& s : v) a.push_back(s);
    return a;
}

// NaN and infinity become null.
Json num(double v) { return std::isfinite(v) ? Json(v) : Json(); }

Json sectionData(double t, double cover, double fck, double fy, const std::string& bar, bool wet, double phiF,
                 double phiV) {
    return Json{{"t", num(t)},     {"cover", num(cover)}, {"fck", num(fck)}, {"fy", num(fy)},
                {"bar", bar},      {"wet", wet},          {"phiF", phiF},    {"phiV", phiV}};
}

Json twoInJson(const TwoWayInput& in) {
    Json j{{"l1", num(in.l1)}, {"l2", num(in.l2)}, {"DL", num(in.DL)}, {"LL", num(in.LL)},
           {"selfWeight", in.selfWeight}};
    if (in.cont) j["cont"] = toJson(*in.cont);
    if (in.caseNo) j["case"] = *in.caseNo;
    j.update(sectionData(in.t, in.cover, in.fck, in.fy, in.bar, in.wet, in.phiF, in.phiV));
    return j;
}

Json oneInJson(const OneWayInput& in) {
    Json spans = Json::array();
    for (const StripSpan& s : in.strip.spans)
        spans.push_back(Json{{"ln", num(s.ln)}, {"lc", num(s.lc)}, {"DL", num(s.DL)}, {"LL", num(s.LL)}});
    Json j{{"strip",
            {{"spans", spans},
             {"idx", in.strip.idx},
             {"ends", Json::array({std::string(toString(in.strip.ends[0])), std::string(toString(in.strip.ends[1]))})}}}};
    j.update(sectionData(in.t, in.cover, in.fck, in.fy, in.bar, in.wet, in.phiF, in.phiV));
    return j;
}

// A wall side is checked first, so a side with both ends at a column end.
EndKind endOf(const PanelSide& s) {
    if (s.wall) return EndKind::column;
    if (s.beam) return EndKind::spandrel;
    return EndKind::free;
}

// Shared state of one storey run: `in` and `keys` are indexed by face index, and every face gets
// an entry even when not selected, so strips can read their neighbours.
struct RunCtx {
    const Floor& floor;
    const Graph& g;
    const FloorOptions& opt;
    const Overrides& ov;
    std::vector<PanelInput> in;
    std::vector<std::string> keys;
    SideOptions sideOpt;

    const PanelOverride* ovOf(const std::string& key) const {
        auto it = ov.find(key);
        return it == ov.end() ? nullptr : &it->second;
    }
    double tOf(const std::string& key) const {
        const auto* o = ovOf(key);
        // A positive override thickness wins over the storey thickness.
        return o && o->t && *o->t > 0 ? *o->t : opt.t;
    }
    double coverOf(const std::string& key) const {
        const auto* o = ovOf(key);
        if (o && o->cv && *o->cv > 0) return *o->cv;
        // Falls back to 20 when neither the override nor the options give a positive cover.
        return opt.cover > 0 ? opt.cover : 20.0;
    }
    std::pair<double, double> loadsOf(int f) const {
        const auto* o = ovOf(keys[static_cast<size_t>(f)]);
        const PanelInput& p = in[static_cast<size_t>(f)];
        // DL and LL are overridden separately; either may keep the model value.
        return {o && o->DL ? *o->DL : p.DL, o && o->LL ? *o->LL : p.LL};
    }
    bool isSlab(int f) const {
        return f >= 0 && isSlabRegion(g.faces[static_cast<size_t>(f)].region, floor, opt.nonSlab);
    }
    StripSpan spanOf(int f) const {
        const PanelInput& p = in[static_cast<size_t>(f)];
        StripSpan s;
        // A panel without spans gives a NaN clear span and a zero centre span.
        s.ln = p.span ? p.span->l1 : kNaN;
        s.lc = p.span ? p.span->l1c : 0;
        auto [dl, ll] = loadsOf(f);
        // Thickness is in millimetres: t = 200 adds 0.2 × gammaRC to the dead load.
        if (opt.selfWeight) dl += tOf(keys[static_cast<size_t>(f)]) / 1000.0 * SlabDesign::K.gammaRC;
        s.DL = dl;
        s.LL = ll;
        return s;
    }
};

// Unit direction of a side from its first to its last vertex.
Pt sideDir(const Graph& g, const PanelSide& s) {
    const Pt a = g.V.at(s.ids.front()), b = g.V.at(s.ids.back());
    const double L = dist(a, b);
    // A side whose ends coincide gives a zero direction.
    return L > 0 ? Pt{(b.x - a.x) / L, (b.y - a.y) / L} : Pt{0, 0};
}

// Counts the ids of a that appear in b; repeats in a count again.
size_t shared(const std::vector<NodeId>& a, const std::vector<NodeId>& b) {
    size_t n = 0;
    for (NodeId x : a)
        if (std::find(b.begin(), b.end(), x) != b.end()) ++n;
    return n;
}

// The one-way strip through face f: neighbours across its long sides while they are four-sided
// slabs whose long sides run the same way.
void stripOf(const RunCtx& ctx, int f, Strip& strip, std::vector<std::string>& keys) {
    const PanelInput& p = ctx.in[static_cast<size_t>(f)];
    std::vector<int> before, after;
    std::array<EndKind, 2> ends{EndKind::free, EndKind::free};
    std::set<int> inStrip{f};
    for (int dir = 0; dir < 2; ++dir) {
        int cur = f;
        const PanelSide* side = &ctx.in[static_cast<size_t>(f)].sides[static_cast<size_t>(p.longPair[static_cast<size_t>(dir)])];
        for (int step = 0;; ++step) {
            const int nb = side->nbr;
            const PanelSide* next = nullptr;
            if (step < kMaxStrip && nb >= 0 && !inStrip.count(nb) && ctx.isSlab(nb)) {
                const PanelInput& q = ctx.in[static_cast<size_t>(nb)];
                if (q.sides.size() == 4 && q.span) {
                    const PanelSide& qa = q.sides[static_cast<size_t>(q.longPair[0])];
                    const PanelSide& qb = q.sides[static_cast<size_t>(q.longPair[1])];
                    const Pt d0 = sideDir(ctx.g, *side), d1 = sideDir(ctx.g, qa);
                    if (std::abs(std::abs(d0.x * d1.x + d0.y * d1.y) - 1) <= kParallel) {
                        // Walk on across the long side that is not the one just crossed.
                        next = shared(qa.ids, side->ids) < 2 ? &qa : &qb;
                    }
                }
            }
            if (!next) {
                // The side where the walk stops sets that end's kind.
                ends[static_cast<size_t>(dir)] = endOf(*side);
                break;
            }
            (dir == 0 ? before : after).push_back(nb);
            inStrip.insert(nb);
            cur = nb;
            side = next;
        }
        (void)cur;
    }
    // Panels found in the first direction come first, reversed: with A before and C after B, the
    // order is A, B, C and idx is 1.
    std::vector<int> order(before.rbegin(), before.rend());
    strip.idx = static_cast<int>(order.size());
    order.push_back(f);
    order.insert(order.end(), after.begin(), after.end());
    strip.spans.clear();
    keys.clear();
    for (int x : order) {
        strip.spans.push_back(ctx.spanOf(x));
        keys.push_back(ctx.keys[static_cast<size_t>(x)]);
    }
    strip.ends = ends;
}

void applySection(TwoWayInput& in, const FloorOptions& opt, double t, double cover) {
    in.t = t;
    in.cover = cover;
    in.fck = opt.fck;
    in.fy = opt.fy;
    in.bar = opt.bar;
    in.wet = opt.wet;
    in.phiF = opt.phiF;
    in.phiV = opt.phiV;
}

OneWayInput oneFrom(const TwoWayInput& in) {
    OneWayInput o;
    o.t = in.t;
    o.cover = in.cover;
    o.fck = in.fck;
    o.fy = in.fy;
    o.bar = in.bar;
    o.wet = in.wet;
    o.phiF = in.phiF;
    o.phiV = in.phiV;
    return o;
}

// Removes every copy of that exact note.
void dropNote(std::vector<std::string>& notes, const std::string& n) {
    notes.erase(std::remove(notes.begin(), notes.end(), n), notes.end());
}

// Designs a panel two-way; one the design finds one-way is redesigned on the strip `strip` builds.
void designPanel(Panel& p, const TwoWayInput& in, const std::function<void(Panel&, OneWayInput&)>& strip) {
    p.twoIn = in;
    // A non-positive thickness leaves the panel undesigned after recording the input.
    if (!(p.t > 0)) return;
    p.designed = true;
    p.two = SlabDesign::design(in);
    p.m = p.two->m;
    if (p.two->status == TwoWayStatus::oneWay) {
        OneWayInput one = oneFrom(in);
        // The callback fills the strip from the same section data before the one-way design runs.
        strip(p, one);
        p.oneIn = one;
        p.one = SlabDesign::designOneWay(one);
        p.stripEnds = one.strip.ends;
    }
}

// A panel that is not four-sided: simply supported on the enclosing rectangle of least width.
void designIrregular(Panel& p, const std::vector<P3>& pts, const FloorOptions& opt) {
    const SpanResult r = SlabEngine::spans(pts);
    dropNote(p.notes, "변이 4개가 아님 (사용자 지정)");
    if (!r.ok) {
        p.notes.push_back("판 모양을 읽지 못함 (사용자 지정)");
        return;
    }
    p.irregular = true;
    std::string note = "외접 " + fmt(r.Ls, 2) + " × " + fmt(r.Ll, 2) + " · 단순지지";
    // The fill is shown only below 0.8, where the rectangle overstates the panel most.
    if (r.fill < 0.8) note += " · 채움률 " + fmt(r.fill * 100, 0) + " %";
    p.notes.push_back(note);
    p.span = PanelSpan{r.Ls, r.Ll, r.Ls, r.Ll};
    TwoWayInput in;
    in.l1 = r.Ls;
    in.l2 = r.Ll;
    in.caseNo = 1;
    in.DL = p.DL;
    in.LL = p.LL;
    in.selfWeight = opt.selfWeight;
    applySection(in, opt, p.t, p.cover);
    // One-way: a single free-ended span of the short side.
    designPanel(p, in, [&](Panel& q, OneWayInput& o) {
        StripSpan s;
        s.ln = r.Ls;
        s.lc = r.Ls;
        s.DL = q.DL + (opt.selfWeight ? q.t / 1000.0 * SlabDesign::K.gammaRC : 0);
        s.LL = q.LL;
        o.strip.spans = {s};
        o.strip.ends = {EndKind::free, EndKind::free};
        q.stripKeys = {q.key};
    });
}

// Loads, thickness and cover of a panel from its overrides.
void applyOverrides(Panel& p, const PanelOverride* o, const FloorOptions& opt) {
    // Each value falls back separately: thickness and cover to the options, loads to the model.
    p.t = o && o->t && *o->t > 0 ? *o->t : opt.t;
    p.cover = o && o->cv && *o->cv > 0 ? *o->cv : (opt.cover > 0 ? opt.cover : 20.0);
    if (o && o->DL) p.ovDL = *o->DL;
    // An override load stays set on the panel; DL and LL then read the override first.
    if (o && o->LL) p.ovLL = *o->LL;
    p.DL = p.ovDL.value_or(p.modelDL);
    p.LL = p.ovLL.value_or(p.modelLL);
    // A skipped panel still gets its loads and thickness, but callers leave it undesigned.
    p.skipped = o && o->skip;
}

// Two-way design of a four-sided panel; `strip` builds the one-way strip when the design says so.
void designFour(Panel& p, const PanelSpan& sp, Cont cont, const PanelOverride* o, const FloorOptions& opt,
                const std::function<void(Panel&, OneWayInput&)>& strip) {
    // Wide supports can eat the whole span; then nothing is designed.
    if (!(sp.l1 > 0) || !(sp.l2 > 0)) {
        p.notes.push_back("순경간이 0 이하 · 지지 폭 확인");
        return;
    }
    TwoWayInput in;
    const bool center = opt.spanMode == SpanMode::center;
    in.l1 = center ? sp.l1c : sp.l1;
    in.l2 = center ? sp.l2c : sp.l2;
    // Wide supports on the long sides can leave the clear spans the other way round.
    if (in.l1 > in.l2) {
        std::swap(in.l1, in.l2);
        std::swap(cont.L, cont.S);
    }
    in.cont = cont;
    if (o && o->caseNo) {
        in.caseNo = *o->caseNo;
        // A forced case replaces the continuity, so the case number alone decides.
        in.cont.reset();
        p.caseForced = true;
    }
    in.DL = p.DL;
    in.LL = p.LL;
    in.selfWeight = opt.selfWeight;
    applySection(in, opt, p.t, p.cover);
    designPanel(p, in, strip);
}

// Top to bottom, then left to right, by centres rounded to millimetres; equal centres fall back to
// the key so the order is total.
bool readingOrder(const Panel& a, const Panel& b) {
    const long long ay = mm(a.c.y), by = mm(b.c.y);
    if (ay != by) return ay > by;
    const long long ax = mm(a.c.x), bx = mm(b.c.x);
    if (ax != bx) return ax < bx;
    return a.key < b.key;
}

}  // namespace

// Builds the plan, names and keys the panels, moves overrides, then designs each selected panel;
// any exception clears the panels and becomes the run's error.
FloorRun SlabBridge::runFloor(const Json& db, const StoreyLevel& storey, const FloorOptions& opt) {
    FloorRun run;
    run.story = storey.name;
    run.z = storey.z;
    run.ov = opt.ov;
    try {
        if (!lenScale(db) || !forceScale(db)) {
            run.error = "모르는 단위계입니다. 젠 단위를 확인하십시오";
            return run;
        }
        const Floor floor = floorFrom(db, storey.z, storey.name);
        const Graph g = SlabPanels::build(floor);
        run.nNodes = static_cast<int>(floor.nodes.size());
        run.nAreas = static_cast<int>(floor.areas.size());
        run.nFaces = static_cast<int>(g.faces.size());
        run.notes = floor.notes;
        run.notes.insert(run.notes.end(), g.notes.begin(), g.notes.end());
        // Nothing is designed only when there are neither faces nor extra panels.
        if (g.faces.empty() && opt.extra.empty()) {
            run.error = "2 범위: " + storey.name + " 층 높이(EL. " + fmt(storey.z, 3) +
                        ")에서 보·벽으로 닫힌 판을 찾지 못했습니다. 층 레벨과 절점 높이가 같은지 확인하거나, 젠에서 판의 "
                        "절점을 선택해 「+ 선택 추가」로 더하십시오.";
            return run;
        }

        // Keys and positions first, so that overrides of renumbered panels can follow them.
        std::vector<Panel> faces(g.faces.size());
        for (size_t i = 0; i < g.faces.size(); ++i) {
            const Face& f = g.faces[i];
            Panel& p = faces[i];
            p.key = panelKey(f.ids);
            p.story = storey.name;
            p.posKey = posKey(storey.name, f.c);
            p.ids = f.ids;
            p.pts = f.pts;
            p.c = f.c;
            p.area = f.area;
        }
        std::vector<size_t> order(faces.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return readingOrder(faces[a], faces[b]); });
        // Names S1, S2, ... follow reading order, not node numbers.
        for (size_t k = 0; k < order.size(); ++k) faces[order[k]].name = "S" + std::to_string(k + 1);

        std::vector<Panel> extras;
        FloorOptions keysOnly;
        // With no overrides in keysOnly, each extra gets thickness 0, so designPanel stops early
        // and only keys and positions are computed.
        keysOnly.t = 0;  // positions only: nothing is designed
        for (size_t i = 0; i < opt.extra.size(); ++i)
            extras.push_back(extraPanel(db, opt.extra[i], storey.name, static_cast<int>(i + 1), keysOnly));
        std::vector<Panel> everything = faces;
        everything.insert(everything.end(), extras.begin(), extras.end());
        // Migration sees faces and extras together, so an override can follow a panel between both
        // kinds.
        run.ov = migrate(opt.ov, everything);

        RunCtx ctx{floor, g, opt, run.ov, {}, {}, {}};
        ctx.sideOpt.nonSlab = opt.nonSlab;
        ctx.sideOpt.sideOv = opt.sideOv;
        for (const auto& [k, o] : run.ov)
            for (const auto& [sk, b] : o.side) ctx.sideOpt.sideOv[sk] = b;
        ctx.keys.reserve(faces.size());
        for (const Panel& p : faces) ctx.keys.push_back(p.key);
        ctx.in.reserve(faces.size());
        for (const Face& f : g.faces) ctx.in.push_back(SlabPanels::panelInput(f, g, floor, ctx.sideOpt));

        for (size_t k = 0; k < order.size(); ++k) {
            const size_t i = order[k];
            Panel& p = faces[i];
            // Without `all`, a panel is designed only when every one of its nodes is selected;
            // others are left out of the run.
            if (!opt.all) {
                bool all = true;
                for (NodeId id : p.ids) all = all && opt.selected.count(id);
                if (!all) continue;
            }
            const PanelInput& in = ctx.in[i];
            const PanelOverride* o = ctx.ovOf(p.key);
            p.region = in.region;
            p.sides = in.sides;
            p.notes = in.notes;
            p.cont = in.cont;
            p.span = in.span;
            p.modelDL = in.DL;
            p.modelLL = in.LL;
            applyOverrides(p, o, opt);
            // A panel inside a load area of a non-slab type is excluded; one outside every area
            // waits for user loads unless both DL and LL are overridden.
            if (in.inArea && !ctx.isSlab(static_cast<int>(i))) {
                p.excluded = true;
                p.notes.push_back("설계 제외 영역");
            } else if (!in.inArea && !(p.ovDL && p.ovLL)) {
                p.needsInput = true;
            } else if (!p.skipped) {
                dropNote(p.notes, "하중 영역 밖");
                if (in.sides.size() != 4) {
                    std::vector<P3> pts;
                    // The plan points are lifted to the storey height, so SlabEngine sees a flat
                    // polygon.
                    for (const Pt& q : p.pts) pts.push_back({q.x, q.y, storey.z});
                    designIrregular(p, pts, opt);
                } else {
                    designFour(p, *in.span, *in.cont, o, opt, [&](Panel& panel, OneWayInput& one) {
                        stripOf(ctx, static_cast<int>(i), one.strip, panel.stripKeys);
                    });
                }
            }
            run.panels.push_back(std::move(p));
        }
        {
            // Extras are built again, now with the migrated overrides, which fixes their thickness
            // and loads.
            FloorOptions withOv = opt;
            withOv.ov = run.ov;
            for (size_t i = 0; i < opt.extra.size(); ++i) {
                Panel x = extraPanel(db, opt.extra[i], storey.name, static_cast<int>(i + 1), withOv);
                if (!opt.all) {
                    // An extra without ids counts as not selected.
                    bool all = !x.ids.empty();
                    for (NodeId id : x.ids) all = all && opt.selected.count(id);
                    if (!all) continue;
                }
                run.panels.push_back(std::move(x));
            }
        }
        int needs = 0;
        // Counts panels waiting for user loads, faces and extras alike.
        for (const Panel& p : run.panels) needs += p.needsInput ? 1 : 0;
        if (needs)
            run.notes.push_back("하중 영역 밖의 판 " + std::to_string(needs) + "개는 DL·LL 을 입력해야 설계됩니다.");
    } catch (const std::exception& e) {
        run.panels.clear();
        run.error = std::string("해석 중 오류. ") + e.what();
    }
    return run;
}

// ---------------------------------------------------------------------------------------------
// Extra panels

namespace {

// f converts the node's coordinates to metres; a node missing any coordinate gives nothing.
std::optional<P3> nodeAt(const Json& db, NodeId id, double f) {
    const Json& n = entry(db, "NODE", id);
    const auto x = numberOf(member(n, "X")), y = numberOf(member(n, "Y")), z = numberOf(member(n, "Z"));
    if (!x || !y || !z) return std::nullopt;
    return P3{*x * f, *y * f, *z * f};
}

double dist3(const P3& a, const P3& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }

// Same projection test as onSegment, in three dimensions; a zero-length segment holds no point.
bool onSegment3(const P3& p, const P3& a, const P3& b, double tol) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double L2 = dx * dx + dy * dy + dz * dz;
    if (L2 <= 0) return false;
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / L2;
    if (t < -1e-9 || t > 1 + 1e-9) return false;
    return dist3(p, {a.x + t * dx, a.y + t * dy, a.z + t * dz}) < tol;
}

}  // namespace

// Each id that still sits within kRefindTol of its stored coordinates, or has none stored, is
// kept. Otherwise the nearest node within the tolerance takes its place, and if none is found the
// whole panel is not found and the result is empty.
ExtraFound SlabBridge::refind(const Json& db, const ExtraPanel& e) {
    ExtraFound out;
    const double f = lenScale(db).value_or(1.0);
    const Json& nodes = member(db, "NODE");
    for (size_t i = 0; i < e.ids.size(); ++i) {
        const bool known = i < e.xyz.size();
        const P3 want = known ? P3{e.xyz[i][0], e.xyz[i][1], e.xyz[i][2]} : P3{};
        const auto here = nodeAt(db, e.ids[i], f);
        if (here && (!known || dist3(*here, want) <= kRefindTol)) {
            out.ids.push_back(e.ids[i]);
            continue;
        }
        std::optional<NodeId> found;
        // best shrinks with each closer node, so the nearest node within tolerance wins.
        double best = kRefindTol;
        if (known && nodes.is_object())
            for (const auto& [k, _] : nodes.items()) {
                const auto id = keyId(k);
                if (!id) continue;
                const auto p = nodeAt(db, *id, f);
                if (p && dist3(*p, want) <= best) best = dist3(*p, want), found = *id;
            }
        if (!found) return ExtraFound{};
        out.ids.push_back(*found);
        out.moved = true;
    }
    return out;
}

// Collects coordinates, centre, true area, loads, sides, continuity, beam widths and spans for a
// panel given by node ids; a missing node stops it early with a note.
AreaInput SlabBridge::areaInput(const std::vector<NodeId>& ids, const Json& db) {
    AreaInput a;
    a.ids = ids;
    const double f = lenScale(db).value_or(1.0);
    for (NodeId id : ids) {
        const auto p = nodeAt(db, id, f);
        if (!p) {
            a.notes.push_back("추가 판의 절점을 모델에서 찾지 못함 (빼고 다시 추가)");
            return a;
        }
        a.xyz.push_back(*p);
        // The centre is the mean of x and y; z is left out.
        a.c.x += p->x / static_cast<double>(ids.size());
        a.c.y += p->y / static_cast<double>(ids.size());
    }
    a.area = SlabEngine::area3d(a.xyz);

    // Loads: the merged area sharing the most of its nodes (at least three, or all of a smaller panel).
    const std::vector<MergedArea> areas = mergeAreas(db);
    // An area must share at least three nodes, or all of a panel with fewer; the strict comparison
    // keeps the first of equally good areas.
    const size_t need = std::min<size_t>(3, ids.size());
    int best = -1;
    size_t bestN = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        const size_t n = shared(areas[i].ids, ids);
        if (n >= need && n > bestN) best = static_cast<int>(i), bestN = n;
    }
    if (best >= 0) {
        const MergedArea& m = areas[static_cast<size_t>(best)];
        const Loads l = loadsOf(m.types, db, m.dir);
        a.DL = l.DL;
        a.LL = l.LL;
        a.type = join(m.types, "+");
        a.loaded = true;
    }

    const std::vector<P2> plane = SlabEngine::toPlane(a.xyz);
    std::vector<std::int64_t> ids64(ids.begin(), ids.end());
    // Sides exist only when the projection kept every point and SlabDesign::sidesOf returns them;
    // otherwise the panel goes on without spans.
    const auto sides = plane.size() == ids.size() ? SlabDesign::sidesOf(plane, ids64) : std::nullopt;
    if (!sides) {
        a.notes.push_back("변이 4개가 아님 (사용자 지정)");
        if (!a.loaded) a.notes.push_back("하중 영역 밖 (판을 눌러 DL·LL 지정)");
        return a;
    }
    a.sides = *sides;
    // Every model node lying on a side counts for its continuity and its beams.
    std::vector<std::pair<NodeId, P3>> all;
    if (const Json& nodes = member(db, "NODE"); nodes.is_object())
        for (const auto& [k, _] : nodes.items())
            if (auto id = keyId(k))
                if (auto p = nodeAt(db, *id, f)) all.push_back({*id, *p});
    // Each side's list starts with its own nodes and gains every model node within 1 mm of the
    // segment between its ends.
    std::vector<std::vector<NodeId>> onSide(4);
    for (size_t s = 0; s < 4; ++s) {
        const NodeId ea = static_cast<NodeId>(a.sides[s].nodes.front()), eb = static_cast<NodeId>(a.sides[s].nodes.back());
        const auto pa = nodeAt(db, ea, f), pb = nodeAt(db, eb, f);
        for (auto n : a.sides[s].nodes) onSide[s].push_back(static_cast<NodeId>(n));
        if (!pa || !pb) continue;
        for (const auto& [id, p] : all)
            if (std::find(onSide[s].begin(), onSide[s].end(), id) == onSide[s].end() && onSegment3(p, *pa, *pb, 1e-3))
                onSide[s].push_back(id);
    }
    // The node lists of all other merged areas are passed as neighbours for the continuity check.
    std::vector<std::vector<std::int64_t>> others;
    const std::string self = panelKey(ids);
    for (const MergedArea& m : areas)
        if (panelKey(m.ids) != self) others.emplace_back(m.ids.begin(), m.ids.end());
    std::vector<Side> counted = a.sides;
    for (size_t s = 0; s < 4; ++s) counted[s].nodes.assign(onSide[s].begin(), onSide[s].end());
    const std::vector<bool> flags = SlabDesign::continuity(counted, others);
    a.contFlags = flags;

    a.widths.assign(4, 0);
    a.beamOn.assign(4, false);
    bool unread = false;
    std::map<NodeId, double> sectW;
    if (const Json& elems = member(db, "ELEM"); elems.is_object())
        for (const auto& [_, e] : elems.items()) {
            if (upperAscii(trim(textOf(member(e, "TYPE")))) != "BEAM") continue;
            const Json& ns = member(e, "NODE");
            if (!ns.is_array() || ns.size() < 2) continue;
            const auto na = idOf(ns[0]), nb = idOf(ns[1]);
            if (!na || !nb) continue;
            for (size_t s = 0; s < 4; ++s) {
                const auto& os = onSide[s];
                // A beam counts for a side when both its end nodes are on that side's list; the
                // side keeps the widest such beam.
                if (std::find(os.begin(), os.end(), *na) == os.end() || std::find(os.begin(), os.end(), *nb) == os.end())
                    continue;
                const NodeId sect = idOf(member(e, "SECT")).value_or(0);
                auto it = sectW.find(sect);
                const double w = it != sectW.end() ? it->second : (sectW[sect] = sectWidth(entry(db, "SECT", sect), f));
                a.beamOn[s] = true;
                a.widths[s] = std::max(a.widths[s], w);
            }
        }
    // A side with a beam whose width could not be read is flagged.
    for (size_t s = 0; s < 4; ++s) unread = unread || (a.beamOn[s] && a.widths[s] <= 0);

    const double s02 = a.sides[0].length + a.sides[2].length, s13 = a.sides[1].length + a.sides[3].length;
    // Same long-pair rule and clear-span arithmetic as panelInput, with beam widths only.
    const bool long02 = !(s13 > s02 + SlabPanels::TIE);
    const size_t la = long02 ? 0 : 1, lb = la + 2, sa = long02 ? 1 : 0, sb = sa + 2;
    a.longPair = {static_cast<int>(la), static_cast<int>(lb)};
    PanelSpan sp;
    sp.l1c = (a.sides[sa].length + a.sides[sb].length) / 2;
    sp.l2c = (a.sides[la].length + a.sides[lb].length) / 2;
    sp.l1 = sp.l1c - (a.widths[la] + a.widths[lb]) / 2;
    sp.l2 = sp.l2c - (a.widths[sa] + a.widths[sb]) / 2;
    a.span = sp;
    Cont c;
    c.L = {flags[la], flags[lb]};
    c.S = {flags[sa], flags[sb]};
    a.cont = c;
    if (std::find(a.beamOn.begin(), a.beamOn.end(), false) != a.beamOn.end())
        a.notes.push_back("보가 없는 변이 있음 (그 변은 중심간 경간)");
    if (unread) a.notes.push_back("보 폭을 못 읽은 변이 있다");
    if (!a.loaded) a.notes.push_back("하중 영역 밖 (판을 눌러 DL·LL 지정)");
    return a;
}

// Rebuilds a user-added panel from the current model; when its nodes cannot be found again it
// keeps the stored coordinates and stays undesigned.
Panel SlabBridge::extraPanel(const Json& db, const ExtraPanel& e, const std::string& story, int number,
                             const FloorOptions& opt) {
    Panel p;
    p.extra = true;
    p.story = story;
    p.name = "X" + std::to_string(number);
    const ExtraFound found = refind(db, e);
    if (found.ids.empty()) {
        p.ids = e.ids;
        p.key = panelKey(e.ids);
        Pt c;
        // The centre is the mean of the stored x and y.
        for (const auto& x : e.xyz) c.x += x[0] / static_cast<double>(e.xyz.size()), c.y += x[1] / static_cast<double>(e.xyz.size());
        p.c = c;
        p.posKey = posKey(story, c);
        for (const auto& x : e.xyz) p.pts.push_back({x[0], x[1]});
        p.notes.push_back("추가 판의 절점을 모델에서 찾지 못함 (빼고 다시 추가)");
        return p;
    }
    const AreaInput a = areaInput(found.ids, db);
    p.ids = found.ids;
    p.key = panelKey(found.ids);
    p.c = a.c;
    p.posKey = posKey(story, a.c);
    for (const P3& q : a.xyz) p.pts.push_back({q.x, q.y});
    p.area = a.area;
    p.region = a.type;
    p.notes = a.notes;
    p.modelDL = a.DL;
    p.modelLL = a.LL;
    auto it = opt.ov.find(p.key);
    const PanelOverride* o = it == opt.ov.end() ? nullptr : &it->second;
    applyOverrides(p, o, opt);
    for (size_t k = 0; k < a.sides.size(); ++k) {
        PanelSide ps;
        for (auto n : a.sides[k].nodes) ps.ids.push_back(static_cast<NodeId>(n));
        NodeId x = ps.ids.front(), y = ps.ids.back();
        if (x > y) std::swap(x, y);
        ps.key = std::to_string(x) + "-" + std::to_string(y);
        ps.len = a.sides[k].length;
        ps.w = a.widths[k];
        ps.beam = a.beamOn[k];
        // Only the automatic continuity is known here; no side setting is applied.
        const bool cont = k < a.contFlags.size() && a.contFlags[k];
        ps.contAuto = ps.cont = cont;
        p.sides.push_back(std::move(ps));
    }
    p.span = a.span;
    p.cont = a.cont;
    // areaInput stopped at a missing node, so the panel is left undesigned.
    if (a.xyz.size() != found.ids.size()) return p;
    // Without a load area the panel needs both DL and LL from the user before it is designed.
    if (!a.loaded && !(p.ovDL && p.ovLL)) {
        p.needsInput = true;
        return p;
    }
    dropNote(p.notes, "하중 영역 밖 (판을 눌러 DL·LL 지정)");
    if (p.skipped) return p;
    // Without spans the panel is designed on its least-width rectangle.
    if (!a.span) {
        designIrregular(p, a.xyz, opt);
        return p;
    }
    designFour(p, *a.span, *a.cont, o, opt, [&](Panel& panel, OneWayInput& one) {
        // One span between the two long sides.
        StripSpan s;
        s.ln = a.span->l1;
        s.lc = a.span->l1c;
        s.DL = panel.DL + (opt.selfWeight ? panel.t / 1000.0 * SlabDesign::K.gammaRC : 0);
        s.LL = panel.LL;
        one.strip.spans = {s};
        one.strip.idx = 0;
        // Each end is a spandrel where its long side carries a beam, free otherwise.
        one.strip.ends = {a.beamOn[static_cast<size_t>(a.longPair[0])] ? EndKind::spandrel : EndKind::free,
                          a.beamOn[static_cast<size_t>(a.longPair[1])] ? EndKind::spandrel : EndKind::free};
        panel.stripKeys = {panel.key};
    });
    return p;
}

// ---------------------------------------------------------------------------------------------
// JSON

Json Panel::toJson() const {
    Json sd = Json::array();
    for (const PanelSide& s : sides)
        sd.push_back(Json{{"ids", idsJson(s.ids)}, {"key", s.key},   {"len", s.len},   {"w", s.w},
                          {"contAuto", s.contAuto}, {"cont", s.cont}, {"wall", s.wall}, {"beam", s.beam},
                          {"names", strs(s.names)}});
    Json P = Json::array();
    for (const Pt& q : pts) P.push_back(Json::array({q.x, q.y}));
    Json j{{"key", key},         {"name", name},       {"story", story},   {"posKey", posKey},
           {"ids", idsJson(ids)}, {"pts", P},           {"c", Json::array({c.x, c.y})},
           {"area", area},       {"region", region},   {"sides", sd},      {"notes", strs(notes)},
           {"modelDL", modelDL}, {"modelLL", modelLL}, {"DL", DL},         {"LL", LL},
           {"t", t},             {"cover", cover},     {"extra", extra},   {"irregular", irregular},
           {"excluded", excluded}, {"needsInput", needsInput}, {"skipped", skipped},
           {"caseForced", caseForced}, {"designed", designed}};
    // Optional values become null when absent.
    j["ovDL"] = ovDL ? Json(*ovDL) : Json();
    j["ovLL"] = ovLL ? Json(*ovLL) : Json();
    j["cont"] = cont ? slab::toJson(*cont) : Json();
    j["span"] = span ? Json{{"l1c", span->l1c}, {"l2c", span->l2c}, {"l1", span->l1}, {"l2", span->l2}} : Json();
    j["twoIn"] = twoIn ? twoInJson(*twoIn) : Json();
    j["two"] = two ? two->toJson() : Json();
    j["oneIn"] = oneIn ? oneInJson(*oneIn) : Json();
    j["one"] = one ? one->toJson() : Json();
    // A non-finite moment becomes null.
    j["m"] = num(m);
    j["strip"] = strs(stripKeys);
    j["stripEnds"] = Json::array({std::string(slab::toString(stripEnds[0])), std::string(slab::toString(stripEnds[1]))});
    return j;
}

// Overrides are written under their keys, so the stored form matches what fromJson reads back per
// entry.
Json FloorRun::toJson() const {
    Json ps = Json::array();
    for (const Panel& p : panels) ps.push_back(p.toJson());
    Json o = Json::object();
    for (const auto& [k, v] : ov) o[k] = v.toJson();
    return Json{{"story", story}, {"z", z},           {"panels", ps},     {"nFaces", nFaces}, {"nAreas", nAreas},
                {"nNodes", nNodes}, {"notes", strs(notes)}, {"error", error}, {"ov", o}};
}

}  // namespace kesto::slab
