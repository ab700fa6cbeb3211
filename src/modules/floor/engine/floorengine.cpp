/*
 * Turns the analysis model's JSON into floor-load data: node coordinates scaled to metres, storeys
 * found by clustering the levels of every node reference of the chosen elements, and bays made by
 * handing a storey's beams and walls to the slab panel graph, then trimming straight-run corners
 * and measuring each face. `plan` then maps bay assignments onto load types, scaling kN/m² into
 * model units and dropping areas whose type writes no value. The picking, band and name helpers
 * work on the bays `baysAt` returns, and no function keeps state between calls.
 */
#include "modules/floor/engine/floorengine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "base/numfmt.h"

namespace kesto::floor {

namespace {

using gen::member;
using gen::numberOf;

// Only plain decimal keys pass: empty, non-digit or longer than 18 characters gives nothing, so
// "12" becomes 12 and "1a" or "-3" are rejected.
std::optional<NodeId> idOf(const std::string& key) {
    if (key.empty() || key.size() > 18) return std::nullopt;
    NodeId v = 0;
    for (char ch : key) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    return v;
}

// The node ids an element refers to, zeros left out.
std::vector<NodeId> elemNodes(const Json& e) {
    std::vector<NodeId> out;
    const Json& n = member(e, "NODE");
    if (!n.is_array()) return out;
    for (const auto& v : n) {
        const auto x = numberOf(v);
        // Non-positive and non-integral entries are dropped, so a NODE list [3, 0, 4.5] yields
        // just node 3.
        if (x && *x > 0 && std::floor(*x) == *x) out.push_back(static_cast<NodeId>(*x));
    }
    return out;
}

std::string typeOf(const Json& e) {
    const Json& t = member(e, "TYPE");
    return t.is_string() ? t.get<std::string>() : std::string();
}

struct Xyz {
    double x, y, z;
};
// A node missing any coordinate, or under a non-numeric key, is left out; coordinates are scaled
// to metres, so Z 3600 with mPerLen 0.001 becomes 3.6.
std::map<NodeId, Xyz> nodesIn(const Json& db, double mPerLen) {
    std::map<NodeId, Xyz> out;
    const Json& all = member(db, "NODE");
    if (!all.is_object()) return out;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const auto id = idOf(it.key());
        const auto x = numberOf(member(*it, "X")), y = numberOf(member(*it, "Y")), z = numberOf(member(*it, "Z"));
        if (id && x && y && z) out[*id] = {*x * mPerLen, *y * mPerLen, *z * mPerLen};
    }
    return out;
}

// The selected elements, or every element when none are given.
std::vector<std::pair<NodeId, const Json*>> elemsOf(const Json& db, const std::vector<NodeId>& elemIds) {
    std::vector<std::pair<NodeId, const Json*>> out;
    const Json& all = member(db, "ELEM");
    if (!all.is_object()) return out;
    if (elemIds.empty()) {
        for (auto it = all.begin(); it != all.end(); ++it)
            if (auto id = idOf(it.key())) out.emplace_back(*id, &*it);
        return out;
    }
    std::set<NodeId> seen;
    for (NodeId id : elemIds) {
        const std::string k = std::to_string(id);
        // Duplicates and ids absent from ELEM are skipped; the order of elemIds is kept.
        if (!seen.insert(id).second || !all.contains(k)) continue;
        out.emplace_back(id, &all[k]);
    }
    return out;
}

std::string fixed(double v, int dec) {
    char buf[64];
    // Values that would print as minus zero are forced to 0, so -0.0004 at 3 decimals prints
    // "0.000", not "-0.000".
    std::snprintf(buf, sizeof buf, "%.*f", dec, std::abs(v) < 0.5 * std::pow(10.0, -dec) ? 0.0 : v);
    return buf;
}

}  // namespace

std::vector<Storey> floorsOf(const Json& db, const std::vector<NodeId>& elemIds, double mPerLen) {
    const auto nodes = nodesIn(db, mPerLen);
    std::vector<double> zs;
    for (const auto& [id, e] : elemsOf(db, elemIds))
        for (NodeId n : elemNodes(*e)) {
            auto it = nodes.find(n);
            if (it != nodes.end()) zs.push_back(it->second.z);
        }
    std::sort(zs.begin(), zs.end());
    std::vector<Storey> out;
    double sum = 0;
    for (double z : zs) {
        // A level joins the last group when within TOL_Z of that group's running mean, not its
        // first member: 3.5, 3.6, 3.7 stay together (3.7 is 0.15 from 3.55). A node shared by
        // several elements counts once per reference.
        if (!out.empty() && std::abs(z - sum / out.back().nodes) <= TOL_Z) {
            sum += z;
            ++out.back().nodes;
            continue;
        }
        // The group's level is fixed, to 4 decimals, only when the next group opens or the list
        // ends.
        if (!out.empty()) out.back().z = std::round(sum / out.back().nodes * 1e4) / 1e4;
        out.push_back({z, 1, ""});
        sum = z;
    }
    if (!out.empty()) out.back().z = std::round(sum / out.back().nodes * 1e4) / 1e4;
    const Json& stor = member(db, "STOR");
    for (auto& s : out) s.name = storyName(stor, s.z, mPerLen);
    return out;
}

std::string storyName(const Json& stor, double z, double mPerLen) {
    std::optional<std::pair<double, std::string>> best;
    if (stor.is_object())
        for (auto it = stor.begin(); it != stor.end(); ++it) {
            const auto lv = numberOf(member(*it, "STORY_LEVEL"));
            const Json& n = member(*it, "STORY_NAME");
            if (!lv || !n.is_string()) continue;
            const double gap = std::abs(*lv * mPerLen - z);
            // The 1e-12 lets a level exactly 0.30 m away still match despite rounding; the nearest
            // level wins, ties keep the earlier STOR entry.
            if (gap <= TOL_Z + 1e-12 && (!best || gap < best->first)) best = {gap, n.get<std::string>()};
        }
    if (best) return best->second;
    // With no matching STOR level, z 3.6 gives "EL 3.600 m".
    return "EL " + fixed(z, 3) + " m";
}

std::optional<std::size_t> firstStorey(const std::vector<Storey>& s) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].nodes >= 3 && (!best || s[i].nodes > s[*best].nodes)) best = i;
    return best;
}

double areaOf(const std::vector<Pt>& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) / 2;
}

Pt centroidOf(const std::vector<Pt>& p) {
    double a = 0, cx = 0, cy = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        const double cr = u.x * v.y - v.x * u.y;
        a += cr;
        cx += (u.x + v.x) * cr;
        cy += (u.y + v.y) * cr;
    }
    // A polygon with zero signed area falls back to the mean of its vertices instead of dividing
    // by zero.
    if (std::abs(a) < 1e-12) {
        Pt m;
        for (const auto& q : p) {
            m.x += q.x / p.size();
            m.y += q.y / p.size();
        }
        return m;
    }
    // Dividing by the signed area makes the result the same for clockwise and anticlockwise vertex
    // order.
    return {cx / (3 * a), cy / (3 * a)};
}

void simplify(std::vector<NodeId>& ids, std::vector<Pt>& pts) {
    bool dropped = true;
    // After each removal the scan restarts because indices shift; d is b's distance from the line
    // a–c, or from a when a and c coincide.
    while (dropped && pts.size() > 3) {
        dropped = false;
        for (std::size_t i = 0; i < pts.size() && pts.size() > 3; ++i) {
            const Pt& a = pts[(i + pts.size() - 1) % pts.size()];
            const Pt& b = pts[i];
            const Pt& c = pts[(i + 1) % pts.size()];
            const double len = std::hypot(c.x - a.x, c.y - a.y);
            const double d = len > 0 ? std::abs((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / len
                                     : std::hypot(b.x - a.x, b.y - a.y);
            if (d < TOL_LINE) {
                ids.erase(ids.begin() + static_cast<long>(i));
                pts.erase(pts.begin() + static_cast<long>(i));
                dropped = true;
                break;
            }
        }
    }
}

Bays baysAt(const Json& db, double z, const std::vector<NodeId>& elemIds, double mPerLen) {
    Bays out;
    out.z = z;
    const auto all = nodesIn(db, mPerLen);
    slab::Floor fl;
    fl.z = z;
    auto on = [&](NodeId n) {
        auto it = all.find(n);
        return it != all.end() && std::abs(it->second.z - z) <= TOL_Z;
    };
    for (const auto& [id, xyz] : all)
        if (std::abs(xyz.z - z) <= TOL_Z) fl.nodes[id] = {xyz.x, xyz.y};
    for (const auto& [id, e] : elemsOf(db, elemIds)) {
        const std::string t = typeOf(*e);
        const auto ns = elemNodes(*e);
        // A beam counts only when its first two nodes lie on this level; a wall uses its first two
        // distinct nodes on the level, so a wall spanning storeys adds the edge at this level.
        if (t == "BEAM" && ns.size() >= 2 && on(ns[0]) && on(ns[1])) {
            fl.segs.push_back({ns[0], ns[1], slab::SegKind::beam, 0, "", id});
        } else if (t == "WALL") {
            std::vector<NodeId> here;
            for (NodeId n : ns)
                if (on(n) && std::find(here.begin(), here.end(), n) == here.end()) here.push_back(n);
            if (here.size() >= 2) fl.segs.push_back({here[0], here[1], slab::SegKind::wall, 0, "", id});
        }
    }
    out.segs = fl.segs;
    if (fl.segs.empty()) {
        out.reason = "이 층에 수평 부재가 없습니다";
        return out;
    }
    const slab::Graph g = slab::SlabPanels::build(fl);
    int index = 0;
    for (const auto& f : g.faces) {
        Bay b;
        b.z = z;
        // The index counts faces before any are dropped, so keys can skip numbers, e.g. "3.600#0",
        // "3.600#2".
        b.key = fixed(z, 3) + "#" + std::to_string(index++);
        b.nodesFull = f.ids;
        b.full = f.pts;
        b.ids = f.ids;
        b.pts = f.pts;
        simplify(b.ids, b.pts);
        // Faces with fewer than 3 vertices are dropped.
        if (b.pts.size() < 3) continue;
        b.area = areaOf(b.pts);
        b.c = centroidOf(b.pts);
        out.bays.push_back(std::move(b));
    }
    // Stable sort keeps the panel finder's order among bays of equal area.
    std::stable_sort(out.bays.begin(), out.bays.end(), [](const Bay& a, const Bay& b) { return a.area > b.area; });
    if (out.bays.empty()) out.reason = "칸을 찾지 못했습니다";
    return out;
}

double sig6(double v) {
    if (v == 0 || !std::isfinite(v)) return v;
    // mag leaves six significant digits before rounding: 0.0123456789 has floor(log10) = -2, mag =
    // 10^7, giving 0.0123457.
    const double mag = std::pow(10.0, 5 - static_cast<int>(std::floor(std::log10(std::abs(v)))));
    return std::round(v * mag) / mag;
}

Plan plan(const std::vector<Bay>& bays, const std::vector<LoadType>& types, const std::map<std::string, std::string>& assign,
          const Cases& cases, const gen::Units& units, int sign) {
    Plan p;
    p.sign = sign < 0 ? -1 : 1;
    // Converts kN/m² into model force per length²: in kN·mm mPerLen is 0.001 and kNPerForce 1, so
    // factor is 1e-6 and 5 kN/m² downward becomes -5e-6. Unknown units leave factor 1.
    p.factor = units.known && units.kNPerForce > 0 ? units.mPerLen * units.mPerLen / units.kNPerForce : 1;
    auto typeNamed = [&](const std::string& n) -> const LoadType* {
        for (const auto& t : types)
            if (t.name == n) return &t;
        return nullptr;
    };
    std::vector<std::string> used;
    for (const auto& b : bays) {
        auto it = assign.find(b.key);
        // A bay with no assignment, or assigned a name no type carries, goes to skipped.
        const LoadType* t = it == assign.end() ? nullptr : typeNamed(it->second);
        if (!t) {
            p.skipped.push_back(b.key);
            continue;
        }
        if (std::find(used.begin(), used.end(), t->name) == used.end()) used.push_back(t->name);
        p.areas.push_back({t->name, b.key, b.z, b.ids, b.area});
    }
    std::set<std::string> written;
    // Types come out in the order of `types`, only those some area uses.
    for (const auto& t : types) {
        if (std::find(used.begin(), used.end(), t.name) == used.end()) continue;
        PlanType pt{t.name, {}, t.DL, t.LL};
        // A value within 1e-9 of zero writes no item; a type with both zero writes nothing, and
        // its areas are moved to skipped below.
        if (std::abs(t.DL) > 1e-9) pt.items.push_back({cases.DL, sig6(p.sign * t.DL * p.factor)});
        if (std::abs(t.LL) > 1e-9) pt.items.push_back({cases.LL, sig6(p.sign * t.LL * p.factor)});
        if (pt.items.empty()) continue;
        written.insert(t.name);
        p.types.push_back(std::move(pt));
    }
    // An area whose type carries no value would name a type that is not written.
    std::vector<PlanArea> kept;
    for (auto& a : p.areas) {
        if (written.count(a.type))
            kept.push_back(std::move(a));
        else
            p.skipped.push_back(a.key);
    }
    p.areas = std::move(kept);
    return p;
}

std::optional<std::string> bayAt(const std::vector<Bay>& bays, Pt p) {
    const Bay* best = nullptr;
    for (const auto& b : bays) {
        bool in = false;
        const auto& q = b.pts;
        // Even-odd ray casting; the smallest containing bay wins, so a bay lying inside a larger
        // face is the one picked.
        for (std::size_t i = 0, j = q.size() - 1; i < q.size(); j = i++)
            if ((q[i].y > p.y) != (q[j].y > p.y) && p.x < (q[j].x - q[i].x) * (p.y - q[i].y) / (q[j].y - q[i].y) + q[i].x)
                in = !in;
        if (in && (!best || b.area < best->area)) best = &b;
    }
    if (!best) return std::nullopt;
    return best->key;
}

std::vector<std::string> baysInRect(const std::vector<Bay>& bays, Pt a, Pt b) {
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    std::vector<std::string> out;
    for (const auto& bay : bays)
        if (bay.c.x >= x0 && bay.c.x <= x1 && bay.c.y >= y0 && bay.c.y <= y1) out.push_back(bay.key);
    return out;
}

std::string bandText(const std::vector<Bay>& bays, std::size_t selected, const std::map<std::string, std::string>& assign) {
    int n = 0;
    double area = 0;
    for (const auto& b : bays)
        if (assign.count(b.key)) {
            ++n;
            area += b.area;
        }
    return "칸 " + std::to_string(bays.size()) + " · 고른 것 " + std::to_string(selected) + " · 배정 " + std::to_string(n) +
           " · 배정 면적 " + fmt(area, 1) + " ㎡";
}

std::optional<std::string> nameProblem(const std::string& s) {
    if (s.empty()) return "이름이 비어 있습니다";
    for (unsigned char ch : s)
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f') return "이름에 공백을 쓸 수 없습니다";
    // Full-width and other Unicode spaces count as blanks too.
    for (const char* sp : {"\xE3\x80\x80", "\xC2\xA0"})
        if (s.find(sp) != std::string::npos) return "이름에 공백을 쓸 수 없습니다";
    // Every byte of 128 or more fails this test, so any non-ASCII name is refused even without a
    // blank.
    for (unsigned char ch : s)
        if (!(std::isalnum(ch) && ch < 128) && ch != '_' && ch != '.' && ch != '-') return "MGT 로 내보낼 때는 영문·숫자만 들어갑니다";
    return std::nullopt;
}

}  // namespace kesto::floor
