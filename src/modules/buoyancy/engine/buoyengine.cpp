/*
 * Provides the geometry and data helpers for the uplift check, and design(), which runs the check.
 * baseNodes takes the lowest nodes of the model, keeps only the supported ones when at least three
 * are supported, and merges coincident nodes. reactionRequest builds the reaction-table query, and
 * parseReaction turns the reply into kN per node id. design validates the input, merges nodes
 * again, and takes their convex hull, offset outward, as the foundation outline. It shares the
 * outline area out among the nodes, by exact Voronoi cells up to kVoronoiMax nodes and by grid
 * sampling beyond that. It then compares weight with FS times uplift, both overall and per node.
 */
#include "modules/buoyancy/engine/buoyengine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>

#include "base/numfmt.h"
#include "core/gen/genmodel.h"

namespace kesto::buoy {

namespace {
// Positive when o→a→b turns counter-clockwise, zero when the three points are collinear.
double cross(P2 o, P2 a, P2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
std::string upper(std::string s) {
    // Cast to unsigned char, because toupper is undefined for negative char values.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}
}  // namespace

// Monotone-chain hull: sorted by x then y, exact duplicates dropped, and fewer than three distinct
// points returned as they are. Because `<= 0` pops collinear points, the hull is counter-clockwise
// with no collinear vertices; three or more collinear points collapse to their two ends. The last
// point repeats the first, hence the resize to k − 1.
Poly hull(std::vector<P2> pts) {
    std::sort(pts.begin(), pts.end(), [](P2 a, P2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end(), [](P2 a, P2 b) { return a.x == b.x && a.y == b.y; }), pts.end());
    if (pts.size() < 3) return pts;
    Poly h(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// Shoelace sum, positive for a counter-clockwise polygon; the unit square gives 1.
double polyArea(const Poly& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const P2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

// Ray-crossing test. The division runs only when the edge spans q.y, so a horizontal edge never
// divides by zero; points lying exactly on an edge may fall either way.
bool inPoly(const Poly& p, P2 q) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x) in = !in;
    }
    return in;
}

// One point becomes a square of side 2d. Two points become a rectangle around the segment,
// extended by d past each end. Three or more, counter-clockwise, get mitred corners. For the unit
// square with d = 0.5, edge 0 moves to y = −0.5 and edge 3 to x = −0.5, so corner 0 is (−0.5,
// −0.5).
Poly offsetConvex(const Poly& p, double d) {
    if (p.empty()) return {};
    if (p.size() == 1) return {{p[0].x - d, p[0].y - d}, {p[0].x + d, p[0].y - d}, {p[0].x + d, p[0].y + d}, {p[0].x - d, p[0].y + d}};
    if (p.size() == 2) {
        const P2 a = p[0], b = p[1];
        const double L = std::hypot(b.x - a.x, b.y - a.y);
        const double ux = (b.x - a.x) / L, uy = (b.y - a.y) / L, nx = -uy, ny = ux;
        return {{a.x - ux * d - nx * d, a.y - uy * d - ny * d},
                {b.x + ux * d - nx * d, b.y + uy * d - ny * d},
                {b.x + ux * d + nx * d, b.y + uy * d + ny * d},
                {a.x - ux * d + nx * d, a.y - uy * d + ny * d}};
    }
    const std::size_t n = p.size();
    // Each edge's line moved out by d (outward normal of a counter-clockwise polygon), then corners
    // where neighbouring lines meet.
    std::vector<double> nx(n), ny(n), c(n);
    for (std::size_t i = 0; i < n; ++i) {
        const P2 a = p[i], b = p[(i + 1) % n];
        const double L = std::hypot(b.x - a.x, b.y - a.y);
        // (dy, −dx)/L is the outward normal of an edge in a counter-clockwise polygon; c is the
        // moved line n·x = n·a + d.
        nx[i] = (b.y - a.y) / L;
        ny[i] = -(b.x - a.x) / L;
        c[i] = nx[i] * a.x + ny[i] * a.y + d;
    }
    Poly out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + n - 1) % n;
        // Corner i is where the moved lines of the previous edge j and edge i cross; Cramer's rule
        // solves the 2×2 system.
        const double det = nx[j] * ny[i] - ny[j] * nx[i];
        out[i] = {(c[j] * ny[i] - ny[j] * c[i]) / det, (nx[j] * c[i] - c[j] * nx[i]) / det};
    }
    return out;
}

// Median nearest-neighbour distance, computed in O(n²). After nth_element, the lower half sits
// before the middle, so its largest value is the lower median: nn {1, 2, 3, 4} gives (3 + 2) / 2 =
// 2.5. Coincident nodes count as distance 0.
double spacing(const std::vector<Node>& nodes) {
    if (nodes.size() < 2) return 0;
    std::vector<double> nn(nodes.size(), INFINITY);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t j = i + 1; j < nodes.size(); ++j) {
            const double d = std::hypot(nodes[i].x - nodes[j].x, nodes[i].y - nodes[j].y);
            nn[i] = std::min(nn[i], d);
            nn[j] = std::min(nn[j], d);
        }
    std::nth_element(nn.begin(), nn.begin() + static_cast<long>(nn.size() / 2), nn.end());
    double med = nn[nn.size() / 2];
    if (nn.size() % 2 == 0) {
        const double lower = *std::max_element(nn.begin(), nn.begin() + static_cast<long>(nn.size() / 2));
        med = (med + lower) / 2;
    }
    return med;
}

double autoOffset(const std::vector<Node>& nodes) {
    const double s = spacing(nodes);
    // Half the spacing; 0.5 when there are fewer than two nodes or the median spacing is zero.
    return s > 0 && std::isfinite(s) ? s / 2 : 0.5;
}

// Clips a polygon to the half-plane a·x + b·y ≤ c, one pass per edge. Vertices on the line are
// kept, and a crossing point is added wherever an edge changes side.
Poly clipHalf(const Poly& p, double a, double b, double c) {
    Poly out;
    if (p.empty()) return out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const P2 u = p[i], v = p[(i + 1) % p.size()];
        const double fu = a * u.x + b * u.y - c, fv = a * v.x + b * v.y - c;
        if (fu <= 0) out.push_back(u);
        if ((fu < 0 && fv > 0) || (fu > 0 && fv < 0)) {
            const double t = fu / (fu - fv);
            out.push_back({u.x + t * (v.x - u.x), u.y + t * (v.y - u.y)});
        }
    }
    return out;
}

std::vector<Poly> voronoi(const std::vector<Node>& nodes, const Poly& outline) {
    std::vector<Poly> cells(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Poly cell = outline;
        const double xi = nodes[i].x, yi = nodes[i].y;
        for (std::size_t j = 0; j < nodes.size() && !cell.empty(); ++j) {
            if (j == i) continue;
            const double xj = nodes[j].x, yj = nodes[j].y;
            // The perpendicular bisector of i and j: points nearer i satisfy (xj − xi)x + (yj −
            // yi)y ≤ (|j|² − |i|²)/2, so each cut keeps node i's side of the outline.
            cell = clipHalf(cell, xj - xi, yj - yi, (xj * xj + yj * yj - xi * xi - yi * yi) / 2);
        }
        cells[i] = std::move(cell);
    }
    return cells;
}

// Approximates the Voronoi areas by sampling a grid. There are 400 cells per node, held between
// 4000 and 40000 (50 nodes give 20000 cells), laid over the bounding box of the outline and nodes.
// Each cell centre inside the outline goes to its nearest node.
std::vector<double> tributary(const std::vector<Node>& nodes, const Poly& outline) {
    std::vector<double> area(nodes.size(), 0.0);
    if (nodes.empty() || outline.size() < 3) return area;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& q : outline) x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    for (const auto& n : nodes) x0 = std::min(x0, n.x), y0 = std::min(y0, n.y), x1 = std::max(x1, n.x), y1 = std::max(y1, n.y);
    const double W = x1 - x0, H = y1 - y0;
    const double cellsWanted = std::min(40000.0, std::max(4000.0, 400.0 * static_cast<double>(nodes.size())));
    const double h = std::sqrt(W * H / cellsWanted);
    const int nx = std::max(1, static_cast<int>(std::ceil(W / h))), ny = std::max(1, static_cast<int>(std::ceil(H / h)));
    const double hx = W / nx, hy = H / ny;
    // Buckets of nodes, searched ring by ring, one ring more after the first hit.
    const double bs = std::max(4 * std::max(hx, hy), spacing(nodes));
    const int bx = std::max(1, static_cast<int>(std::ceil(W / bs))), by = std::max(1, static_cast<int>(std::ceil(H / bs)));
    std::vector<std::vector<int>> bucket(static_cast<std::size_t>(bx) * by);
    auto bi = [&](double x, double y) {
        const int i = std::clamp(static_cast<int>((x - x0) / bs), 0, bx - 1), j = std::clamp(static_cast<int>((y - y0) / bs), 0, by - 1);
        return std::pair{i, j};
    };
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        auto [i, j] = bi(nodes[k].x, nodes[k].y);
        bucket[static_cast<std::size_t>(j) * bx + i].push_back(static_cast<int>(k));
    }
    double inside = 0;
    for (int cj = 0; cj < ny; ++cj)
        for (int ci = 0; ci < nx; ++ci) {
            const P2 c{x0 + (ci + 0.5) * hx, y0 + (cj + 0.5) * hy};
            if (!inPoly(outline, c)) continue;
            auto [i0, j0] = bi(c.x, c.y);
            int best = -1;
            double bestD = INFINITY;
            // Rings are searched outward, in Chebyshev distance. After the first hit, one more
            // ring is searched, since a node in the next ring can be nearer in straight-line
            // distance.
            int stopAt = std::max(bx, by);
            for (int r = 0; r <= stopAt; ++r) {
                for (int j = j0 - r; j <= j0 + r; ++j)
                    for (int i = i0 - r; i <= i0 + r; ++i) {
                        if (std::max(std::abs(i - i0), std::abs(j - j0)) != r || i < 0 || j < 0 || i >= bx || j >= by) continue;
                        for (int k : bucket[static_cast<std::size_t>(j) * bx + i]) {
                            const double d = (nodes[k].x - c.x) * (nodes[k].x - c.x) + (nodes[k].y - c.y) * (nodes[k].y - c.y);
                            if (d < bestD) bestD = d, best = k;
                        }
                    }
                if (best >= 0 && stopAt > r + 1) stopAt = r + 1;
            }
            if (best >= 0) area[best] += hx * hy, inside += hx * hy;
        }
    const double A = std::abs(polyArea(outline));
    // Sampling misses part of the outline, so every area is scaled by A / inside: a sampled 715 m²
    // of an exact 720 m² scales each area by 720/715.
    if (inside > 0)
        for (auto& a : area) a *= A / inside;
    return area;
}

// Groups greedily: the leftmost unassigned node heads a group, and any unassigned node within tol
// of that head, not of other members, joins it. The x-sort lets the inner scan stop once the x gap
// exceeds tol.
std::vector<Node> mergeNodes(const std::vector<Node>& nodes, double tol) {
    std::vector<Node> out;
    // Nodes sorted by x: only neighbours within tol in x can share a position.
    std::vector<std::size_t> order(nodes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return nodes[a].x < nodes[b].x; });
    std::vector<int> into(nodes.size(), -1);
    for (std::size_t oi = 0; oi < order.size(); ++oi) {
        const std::size_t i = order[oi];
        if (into[i] >= 0) continue;
        into[i] = static_cast<int>(i);
        for (std::size_t oj = oi + 1; oj < order.size() && nodes[order[oj]].x - nodes[i].x <= tol; ++oj) {
            const std::size_t j = order[oj];
            if (into[j] < 0 && std::hypot(nodes[j].x - nodes[i].x, nodes[j].y - nodes[i].y) <= tol) into[j] = static_cast<int>(i);
        }
    }
    // Output in the given order, the first node of each position standing for the others.
    std::map<std::size_t, std::size_t> at;
    // Each group is output at its first member in input order. That entry's merged list is reset
    // and then collects the other members' ids, and their weights are added to its w.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::size_t head = static_cast<std::size_t>(into[i]);
        auto it = at.find(head);
        if (it == at.end()) {
            at[head] = out.size();
            out.push_back(nodes[i]);
            out.back().merged.clear();
        } else {
            out[it->second].w += nodes[i].w;
            out[it->second].merged.push_back(nodes[i].id);
        }
    }
    return out;
}

// Case names get the tag appended. The query asks for kN and m, but parseReaction still reads the
// unit from the reply.
Json reactionRequest(const std::vector<long long>& nodes, const std::vector<std::string>& cases, const std::string& tag) {
    Json names = Json::array();
    for (const auto& c : cases) names.push_back(c + tag);
    return {{"Argument",
             {{"TABLE_NAME", "Reaction"},
              {"TABLE_TYPE", "REACTIONG"},
              {"UNIT", {{"FORCE", "kN"}, {"DIST", "m"}}},
              {"STYLES", {{"FORMAT", "Fixed"}, {"PLACE", 6}}},
              {"COMPONENTS", {"Node", "Load", "FX", "FY", "FZ", "MX", "MY", "MZ"}},
              {"NODE_ELEMS", {{"KEYS", nodes}}},
              {"LOAD_CASE_NAMES", names}}}};
}

// An "error" member marks a refusal, with its message. The table is the reply itself, or else the
// first member holding HEAD and DATA arrays. Columns are found by the first case-insensitive head
// prefix "NODE", "LOAD" or "FZ".
ReactionRead parseReaction(const Json& reply, const std::vector<std::string>& cases) {
    ReactionRead out;
    if (reply.is_object() && reply.contains("error")) {
        out.refused = true;
        const Json& e = reply["error"];
        out.message = e.is_object() && e.contains("message") && e["message"].is_string() ? e["message"].get<std::string>()
                      : e.is_string()                                                      ? e.get<std::string>()
                                                                                           : e.dump();
        return out;
    }
    const Json* table = nullptr;
    if (reply.is_object()) {
        if (reply.contains("HEAD") && reply.contains("DATA") && reply["HEAD"].is_array() && reply["DATA"].is_array()) table = &reply;
        for (const auto& [k, v] : reply.items()) {
            if (table) break;
            if (v.is_object() && v.contains("HEAD") && v.contains("DATA") && v["HEAD"].is_array() && v["DATA"].is_array()) table = &v;
        }
    }
    if (!table) {
        out.message = "표 형식 아님";
        return out;
    }
    const Json& head = (*table)["HEAD"];
    int iNode = -1, iLoad = -1, iFz = -1;
    std::string heads, fzHead;
    for (std::size_t i = 0; i < head.size(); ++i) {
        const std::string h = head[i].is_string() ? head[i].get<std::string>() : head[i].dump();
        heads += (heads.empty() ? "" : ", ") + h;
        const std::string u = upper(trim(h));
        if (iNode < 0 && u.rfind("NODE", 0) == 0) iNode = static_cast<int>(i);
        if (iLoad < 0 && u.rfind("LOAD", 0) == 0) iLoad = static_cast<int>(i);
        if (iFz < 0 && u.rfind("FZ", 0) == 0) iFz = static_cast<int>(i), fzHead = h;
    }
    if (iNode < 0 || iLoad < 0 || iFz < 0) {
        out.message = "표 머리글 부족: " + heads;
        return out;
    }
    // The force unit: in the FZ head's parentheses, else the table's own FORCE member; never assumed.
    std::string unit;
    // "FZ (kN)" gives kN; with no parentheses, the table's FORCE string is used. A missing or
    // unlisted unit fails the read.
    if (const auto a = fzHead.find('('), b = fzHead.rfind(')'); a != std::string::npos && b != std::string::npos && b > a)
        unit = trim(fzHead.substr(a + 1, b - a - 1));
    else if (table->contains("FORCE") && (*table)["FORCE"].is_string())
        unit = trim((*table)["FORCE"].get<std::string>());
    static const std::map<std::string, double> kToKn{{"N", 0.001}, {"KN", 1}, {"KGF", 0.00980665}, {"TONF", 9.80665},
                                                     {"LBF", 0.00444822}, {"KIPS", 4.44822}};
    const auto f = kToKn.find(upper(unit));
    if (f == kToKn.end()) {
        out.message = unit.empty() ? "힘 단위가 없습니다" : "모르는 힘 단위 " + unit;
        return out;
    }
    out.unit = unit;
    static const char* tags[] = {"(ST)", "(CB)", "(CBC)", "(CBS)", "(MV)", "(RS)", "(TH)", "(BS)"};
    // Short rows are skipped. One analysis-type suffix is stripped ("DL(ST)" → "DL") only when the
    // name is longer than the suffix, so a name that is only a suffix is not emptied. Rows of
    // cases not chosen are skipped.
    for (const auto& row : (*table)["DATA"]) {
        if (!row.is_array() || static_cast<int>(row.size()) <= std::max({iNode, iLoad, iFz})) continue;
        std::string load = row[iLoad].is_string() ? trim(row[iLoad].get<std::string>()) : row[iLoad].dump();
        for (const char* t : tags) {
            const std::string s(t);
            if (load.size() > s.size() && load.compare(load.size() - s.size(), s.size(), s) == 0) {
                load = trim(load.substr(0, load.size() - s.size()));
                break;
            }
        }
        if (std::find(cases.begin(), cases.end(), load) == cases.end()) continue;
        const auto node = gen::numberOf(row[iNode]);
        const auto fz = gen::numberOf(row[iFz]);
        // One unreadable node or FZ value fails the whole table, with fz and rows cleared, so no
        // partial sum is returned.
        if (!node || !fz) {
            out.message = "읽을 수 없는 값: " + row.dump();
            out.fz.clear();
            out.rows = 0;
            return out;
        }
        // Node ids are rounded to the nearest integer. FZ is converted to kN and summed over the
        // chosen cases; e.g. 2 tonf adds 19.6133.
        out.fz[static_cast<long long>(std::llround(*node))] += *fz * f->second;
        ++out.rows;
    }
    out.ok = true;
    return out;
}

// Model nodes are keyed by id text; keys that are not wholly an integer, or records lacking X, Y
// or Z, are skipped. Coordinates are scaled by mPerLen into metres. With a selection, only
// selected ids present in the node data are taken, in selection order.
BaseNodes baseNodes(const Json& nodeDb, const Json& consDb, const std::vector<long long>& selection, double mPerLen) {
    BaseNodes b;
    std::vector<Node> all;
    auto take = [&](const std::string& key, const Json& rec) {
        const auto x = gen::numberOf(gen::member(rec, "X")), y = gen::numberOf(gen::member(rec, "Y")), z = gen::numberOf(gen::member(rec, "Z"));
        char* end = nullptr;
        const long long id = std::strtoll(key.c_str(), &end, 10);
        if (!x || !y || !z || end == key.c_str() || *end) return;
        all.push_back({id, *x * mPerLen, *y * mPerLen, *z * mPerLen, 0, {}});
    };
    if (!nodeDb.is_object()) return b;
    if (selection.empty()) {
        for (const auto& [k, v] : nodeDb.items()) take(k, v);
    } else {
        for (long long id : selection)
            if (auto it = nodeDb.find(std::to_string(id)); it != nodeDb.end()) take(std::to_string(id), *it);
    }
    if (all.empty()) return b;
    double zMin = INFINITY;
    for (const auto& n : all) zMin = std::min(zMin, n.z);
    b.lowestZ = zMin;
    std::vector<Node> low;
    for (const auto& n : all)
        if (n.z <= zMin + kZtol + 1e-9) low.push_back(n);
    std::vector<Node> sup;
    if (consDb.is_object())
        for (const auto& n : low)
            if (consDb.contains(std::to_string(n.id))) sup.push_back(n);
    b.supported = static_cast<int>(sup.size());
    // The support filter applies only when at least three base nodes have CONS entries; fewer
    // would not enclose an area, so the unfiltered level is kept.
    if (sup.size() >= 3) {
        b.supportFilter = true;
        b.dropped = static_cast<int>(low.size() - sup.size());
        low = std::move(sup);
    }
    b.nodes = mergeNodes(low);
    b.merged = static_cast<int>(low.size() - b.nodes.size());
    return b;
}

// All input warnings are gathered before returning, so every missing value shows at once. Auto Df
// is minus the lowest node Z: z −6 with water at 4.5 m gives hw 1.5 and u = 9.81 × 1.5 = 14.7 kPa.
BuoyResult design(const BuoyInput& in) {
    BuoyResult out;
    auto warn = [&](const char* key, const std::string& msg) { out.warnings.push_back({key, msg}); };
    auto note = [&](const std::string& msg) { out.notes.push_back({"", msg}); };
    if (in.pts.empty()) warn("pts", "젠에서 기초 저면 절점을 읽으십시오");
    double zMin = INFINITY;
    for (const auto& n : in.pts) zMin = std::min(zMin, n.z);
    const double Df = in.DfAuto ? (std::isfinite(zMin) ? -zMin : NAN) : in.Df;
    if (!in.pts.empty() && !(std::isfinite(Df) && Df > 0)) warn("Df", "기초 저면 심도가 0 이하입니다. G.L 아래 깊이를 m 로 넣으십시오");
    if (!std::isfinite(in.lvWater)) warn("lvWater", "설계 지하수위가 비어 있습니다. 개요판 지반 칸에 G.L 기준 깊이를 넣으십시오");
    if (!in.pts.empty() && !in.reactionsRead) warn("cases", "자중 반력을 읽지 못했습니다. 젠에서 해석을 실행한 뒤 「반력 읽기」를 누르십시오");
    for (auto [key, v] : {std::pair{"gw", in.gw}, {"gc", in.gc}, {"FS", in.FS}})
        if (!(std::isfinite(v) && v > 0)) warn(key, std::string(key) + " 값은 0보다 커야 합니다");
    for (auto [key, v] : {std::pair{"matT", in.matT}, {"anchorCap", in.anchorCap}})
        if (!(std::isfinite(v) && v >= 0)) warn(key, std::string(key) + " 값을 0 이상으로 넣으십시오");
    if (!in.ovAuto && !(std::isfinite(in.ov) && in.ov >= 0)) warn("ov", "외곽 내밀기 값을 0 이상으로 넣으십시오");
    // A NaN weight, left by a read with no reactions, stops the check; only the first bad node is
    // named.
    for (const auto& n : in.pts)
        if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.w)) {
            warn("pts", "절점 " + std::to_string(n.id) + " 의 좌표나 반력을 읽을 수 없습니다");
            break;
        }
    if (!out.warnings.empty()) return out;

    const std::vector<Node> nodes = mergeNodes(in.pts);
    std::vector<P2> pts;
    for (const auto& n : nodes) pts.push_back({n.x, n.y});
    out.hullPoly = hull(pts);
    const double ov = in.ovAuto ? autoOffset(nodes) : in.ov;
    out.outline = offsetConvex(out.hullPoly, ov);
    const double A = std::abs(polyArea(out.outline));
    // The area can only vanish when a zero offset meets nodes on one point or one line.
    if (!(A > 1e-9)) {
        warn("pts", "절점이 면적을 만들지 못합니다. 한 점이거나 한 줄로 서 있습니다");
        return out;
    }
    std::vector<double> areas(nodes.size());
    const bool exact = nodes.size() <= kVoronoiMax;
    if (exact) {
        out.cells = voronoi(nodes, out.outline);
        for (std::size_t i = 0; i < nodes.size(); ++i) areas[i] = std::abs(polyArea(out.cells[i]));
    } else {
        areas = tributary(nodes, out.outline);
    }

    const double hw = std::max(0.0, Df - in.lvWater);
    const double u = in.gw * hw;
    const double U = u * A;
    const double wMat = in.matT * in.gc;
    double Wr = 0;
    int negative = 0, losing = 0;
    double least = INFINITY;
    std::size_t leastAt = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        NodeRow row;
        row.id = nodes[i].id;
        row.x = nodes[i].x;
        row.y = nodes[i].y;
        row.A = areas[i];
        row.U = u * areas[i];
        row.Wr = nodes[i].w;
        row.Wm = wMat * areas[i];
        row.W = row.Wr + row.Wm;
        // The margin is the weight left after FS times the node's uplift. A node with no uplift
        // passes even if its weight is negative.
        row.margin = row.W - in.FS * row.U;
        row.ok = row.U <= 0 || row.margin >= 0;  // no uplift: nothing to hold
        Wr += row.Wr;
        negative += row.Wr < 0;
        losing += !row.ok;
        // Strict `<` keeps the first node on ties as the governing one.
        if (row.margin < least) least = row.margin, leastAt = i;
        out.rows.push_back(row);
    }
    const double W = Wr + wMat * A;
    const double FSv = U > 0 ? W / U : INFINITY;
    const bool fsOk = U <= 0 || FSv >= in.FS;
    // Shortfall = FS·U − W, floored at 0. extraT is the added mat thickness whose weight covers
    // it; gc > 0 and A > 1e-9 were checked above. Anchors round up, with 1e-9 slack so exact
    // multiples stay: a shortfall of 1000 with a cap of 300 gives 4.
    const double shortfall = std::max(0.0, in.FS * U - W);
    const double extraT = shortfall / (in.gc * A);
    const int anchors = in.anchorCap > 0 ? static_cast<int>(std::ceil(shortfall / in.anchorCap - 1e-9)) : -1;

    // Ratios of demand FS·U over the weight: no uplift passes (0); a weight that is zero or
    // negative against an uplift cannot hold it (99).
    auto ratioOf = [](double demand, double weight) {
        if (!(demand > 0)) return 0.0;
        if (!(weight > 0) || !std::isfinite(weight)) return 99.0;
        return demand / weight;
    };
    Json checks = Json::array();
    const double rFs = ratioOf(in.FS * U, W);
    checks.push_back({{"id", "FS"}, {"grp", "전체"}, {"name", "부력에 대한 안전율"}, {"target", in.FS}, {"value", jsonNumber(FSv)},
                      {"ratio", rFs}, {"ok", fsOk}});
    const NodeRow& lr = out.rows[leastAt];
    const double rLoc = ratioOf(in.FS * lr.U, lr.W);
    checks.push_back({{"id", "LOC"}, {"grp", "절점"}, {"name", "절점 최소 여유"}, {"value", least}, {"node", lr.id}, {"ratio", rLoc},
                      {"ok", losing == 0}});
    // The governing check is the one with the larger ratio; a tie picks the overall FS check.
    const std::size_t gov = rLoc > rFs ? 1 : 0;

    if (hw <= 0) note("설계 지하수위가 기초 저면보다 낮아 부력이 생기지 않습니다. 수위를 확인하십시오");
    if (!(in.matT > 0)) note("매트 자중을 넣지 않았습니다. 모델에 매트가 없으면 두께를 넣어야 저항에 듭니다");
    if (in.matT > 0 && in.matInModel) note("매트가 모델에 있다고 두고 두께도 넣었습니다. 자중이 두 번 들어갑니다");
    if (negative > 0) note("반력이 음(−)인 절점이 있습니다. 그 절점은 저항이 아니라 뽑히는 쪽입니다");
    if (losing > 0) note("절점 " + std::to_string(losing) + "개가 목표 안전율에서 여유를 잃습니다. 인장말뚝·앵커 자리를 보십시오");
    if (in.ovAuto) note("기초 외곽을 절점 간격의 절반(" + fmt(ov, 2) + " m)만큼 자동으로 내밀었습니다. 실제 기초 외곽과 다르면 직접 넣으십시오");
    note("절점별 값은 매트 강성에 의한 재분배를 무시한 참고값입니다. 전체 판정은 합계로 봅니다");

    Json outline = Json::array();
    for (const auto& q : out.outline) outline.push_back({q.x, q.y});
    // "merged" counts the points folded away by this second merge, beyond any merging done when
    // the nodes were read.
    out.r = {{"n", nodes.size()}, {"merged", in.pts.size() - nodes.size()}, {"exact", exact}, {"Df", Df}, {"lvWater", in.lvWater},
             {"hw", hw}, {"u", u}, {"A", A}, {"U", U}, {"wMat", wMat}, {"Wr", Wr}, {"W", W}, {"FS", jsonNumber(FSv)},
             {"target", in.FS}, {"shortfall", shortfall}, {"extraT", extraT}, {"anchorForce", shortfall},
             {"anchors", anchors >= 0 ? Json(anchors) : Json()}, {"anchorCap", in.anchorCap}, {"ov", ov}, {"gw", in.gw}, {"gc", in.gc},
             {"matT", in.matT}, {"negative", negative}, {"losing", losing}, {"outline", outline}, {"checks", checks},
             {"gov", checks[gov]}, {"ok", fsOk}};
    // The verdict is the overall safety factor; node margins are a reference for anchors.
    out.ok = fsOk;
    out.status = Status::ok;
    return out;
}

}  // namespace kesto::buoy
