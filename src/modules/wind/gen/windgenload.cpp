/*
 * Recognises a regular flat, gable or mono-pitch building among selected model nodes and turns
 * wind export values into floor-load types and polygon areas. geometry scales the selected nodes
 * to metres and takes their bounding box. It classifies the roof from the top height of each of
 * the four side planes, then outlines each wall and roof face as a convex hull of the nodes lying
 * on it. fit uses a GenShape template to pick one building out of a larger selection, anchored on
 * the nodes at the expected top height. plan pairs per-face values with the polygons from geometry
 * and scales them to model units; geometry and fit report refusal through ok and reason.
 */
#include "modules/wind/gen/windgenload.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>

#include "modules/wind/engine/windengine.h"

namespace kesto::wind {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Formats a number with fixed decimals for refusal messages; non-finite values print as "-". For
// example, -0.001 at 2 decimals prints "-0.00" and then becomes "0.00".
std::string fixed(double v, int decimals) {
    if (!std::isfinite(v)) return "-";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // A value that rounds to zero never shows a minus sign.
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
    return s;
}

// Turn of o→a→b; a turn within rounding noise of straight counts as straight, so that nodes
// along a sloped edge (coordinates that went through decimal text) are not kept as corners.
double cross(const HullPoint& o, const HullPoint& a, const HullPoint& b) {
    const double du1 = a.u - o.u, dv1 = a.v - o.v, du2 = b.u - o.u, dv2 = b.v - o.v;
    const double c = du1 * dv2 - dv1 * du2;
    // The product of both edge lengths makes the straightness test relative, so the same angle
    // counts as straight at any scale; coincident points give a scale of 0 and therefore a turn of
    // 0.
    const double scale = std::hypot(du1, dv1) * std::hypot(du2, dv2);
    // A zero result makes hull2d pop the middle point, because it pops on turns that are clockwise
    // or straight.
    return std::abs(c) <= 1e-9 * scale ? 0 : c;
}

// Keeps only the node ids, in the hull's counter-clockwise order.
std::vector<long long> ids(const std::vector<HullPoint>& pts) {
    std::vector<long long> out;
    out.reserve(pts.size());
    for (const auto& p : pts) out.push_back(p.id);
    return out;
}

// A selected node in metres with its table id.
struct Pt {
    long long id;
    double x, y, z;
};

// The selected nodes that exist in the table, in metres, each once.
std::vector<Pt> collect(const NodeTable& node, const std::vector<long long>& sel, double mPerLen) {
    std::vector<Pt> out;
    std::set<long long> seen;
    for (long long id : sel) {
        auto it = node.find(id);
        // Ids missing from the table and repeated ids are skipped, so the first occurrence fixes
        // the order and the count reflects distinct nodes only.
        if (it == node.end() || !seen.insert(id).second) continue;
        const NodeXYZ& n = it->second;
        const Pt p{id, n.x * mPerLen, n.y * mPerLen, n.z * mPerLen};
        // A node whose scaled coordinates are not finite is dropped, but its id has already been
        // marked as seen.
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) out.push_back(p);
    }
    return out;
}

// A prefix test, so ROOF, ROOF_1, ROOF_2 and ROOF_DN are all roof keys.
bool isRoofKey(const std::string& key) { return key.rfind("ROOF", 0) == 0; }

// Height of the roof above the eave at span coordinate s for a profile.
double roofRise(const std::string& roofType, double rise, double D, double s) {
    // Rises linearly from the eave at s = 0 to the full rise at s = D; with rise 2 and D 12, s = 6
    // gives 1.
    if (roofType == "mono") return D > 0 ? rise * s / D : 0;
    if (roofType == "gable") {
        const double half = D / 2;
        if (half <= 0) return 0;
        // Peaks at mid-span; with rise 2 and D 12, s = 9 gives 2·3/6 = 1.
        return s <= half ? rise * s / half : rise * (D - s) / half;
    }
    // Flat and any unrecognised profile add nothing above the eave.
    return 0;
}

}  // namespace

// A non-object input gives an empty table; each remaining entry is checked separately, so one bad
// entry never drops the others.
NodeTable nodeTable(const Json& entries) {
    NodeTable out;
    if (!entries.is_object()) return out;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const Json& e = it.value();
        if (!e.is_object()) continue;
        auto num = [&](const char* k, double& v) {
            auto f = e.find(k);
            if (f == e.end() || !f->is_number()) return false;
            v = f->get<double>();
            return std::isfinite(v);
        };
        NodeXYZ p;
        if (!num("X", p.x) || !num("Y", p.y) || !num("Z", p.z)) continue;
        const std::string& key = it.key();
        // At most 15 digits keeps the value below the long long limit, so std::stoll cannot
        // overflow here.
        if (key.empty() || key.size() > 15 || key.find_first_not_of("0123456789") != std::string::npos) continue;
        out[std::stoll(key)] = p;
    }
    return out;
}

// Linear search that returns the first face with the key, or nullptr when there is none; plan
// relies on the nullptr case.
const std::vector<long long>* GenGeometry::face(const std::string& key) const {
    for (const auto& [k, v] : faces)
        if (k == key) return &v;
    return nullptr;
}

Json GenGeometry::toJson() const {
    Json f = Json::object();
    for (const auto& [k, v] : faces) f[k] = v;
    Json c = Json::object();
    for (const auto& [k, v] : counts) c[k] = v;
    return Json{{"ok", ok},
                {"reason", reason},
                {"roofType", roofType},
                {"axisSwap", axisSwap},
                {"B", B},
                {"D", D},
                {"zEave", zEave},
                {"rise", rise},
                {"theta", theta},
                {"bbox",
                 {{"xmin", bbox.xmin},
                  {"xmax", bbox.xmax},
                  {"ymin", bbox.ymin},
                  {"ymax", bbox.ymax},
                  {"zmin", bbox.zmin},
                  {"zmax", bbox.zmax}}},
                {"faces", f},
                {"counts", c},
                {"nodes", nodes}};
}

// A flat result forces rise and theta to 0, whatever the result holds, so fit never compares
// against a slope.
GenShape GenShape::of(const WindResult& r) {
    GenShape s;
    s.roofType = r.roofType;
    s.axisSwap = r.axisSwap;
    s.B = r.B;
    s.D = r.D;
    s.zEave = r.zEave;
    s.rise = r.roofType == "flat" ? 0 : r.rise;
    s.theta = r.roofType == "flat" ? 0 : r.theta;
    return s;
}

Json GenShape::toJson() const {
    return Json{{"roofType", roofType}, {"axisSwap", axisSwap}, {"B", B},        {"D", D},
                {"zEave", zEave},       {"rise", rise},         {"theta", theta}};
}

Json FitResult::toJson() const {
    return Json{{"ok", ok},           {"reason", reason},   {"sel", sel},
                {"kept", kept},       {"dropped", dropped}, {"origin", {{"s", originS}, {"t", originT}}}};
}

Json WritePlan::toJson() const {
    Json t = Json::array();
    for (const auto& ty : types) {
        Json items = Json::array();
        for (const auto& i : ty.items)
            items.push_back(Json{{"LCNAME", i.LCNAME}, {"FLOOR_LOAD", i.FLOOR_LOAD}, {"OPT_SUB_BEAM_WEIGHT", false}});
        t.push_back(Json{{"name", ty.name}, {"face", ty.face}, {"items", items}});
    }
    Json a = Json::array();
    for (const auto& ar : areas)
        a.push_back(Json{{"type", ar.type},
                         {"face", ar.face},
                         {"DIR", ar.DIR},
                         {"LOAD_ANGLE", ar.LOAD_ANGLE},
                         {"NODES", ar.NODES}});
    return Json{{"types", t}, {"areas", a}, {"skipped", skipped}, {"factor", factor}};
}

double roundSig(double v, int digits) {
    if (v == 0 || !std::isfinite(v)) return 0;
    // Through decimal text, so the stored double is the nearest one to the rounded decimal and is
    // written back as that decimal.
    char buf[64];
    // Digits are held to 1..17 because %g with 17 significant digits already round-trips a double.
    // For example, 1.2345678e-6 at 6 digits gives "1.23457e-06".
    std::snprintf(buf, sizeof buf, "%.*g", std::clamp(digits, 1, 17), v);
    return std::strtod(buf, nullptr);
}

// Sorts by u, then v, and builds the lower chain left to right and the upper chain right to left.
// Each chain pops its last point while the turn is not strictly counter-clockwise. If every point
// is collinear, two points come back, which geometry then reports as a missing face.
std::vector<HullPoint> WindGenLoad::hull2d(std::vector<HullPoint> pts) {
    if (pts.size() < 3) return pts;
    std::sort(pts.begin(), pts.end(),
              [](const HullPoint& a, const HullPoint& b) { return a.u < b.u || (a.u == b.u && a.v < b.v); });
    std::vector<HullPoint> lower, upper;
    for (const auto& p : pts) {
        while (lower.size() >= 2 && cross(lower[lower.size() - 2], lower.back(), p) <= 0) lower.pop_back();
        lower.push_back(p);
    }
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) {
        while (upper.size() >= 2 && cross(upper[upper.size() - 2], upper.back(), *it) <= 0) upper.pop_back();
        upper.push_back(*it);
    }
    // The last point of each chain is the first point of the other, so it is removed before
    // joining to avoid repeated corners.
    lower.pop_back();
    upper.pop_back();
    lower.insert(lower.end(), upper.begin(), upper.end());
    return lower;
}

GenGeometry WindGenLoad::geometry(const NodeTable& node, const std::vector<long long>& sel, double mPerLen,
                                  const GeomOptions& opt) {
    GenGeometry g;
    // A non-finite or non-positive tolerance falls back to 0.05 m, and a bad length factor falls
    // back to 1.
    const double tol = std::isfinite(opt.tolM) && opt.tolM > 0 ? opt.tolM : 0.05;
    if (!(std::isfinite(mPerLen) && mPerLen > 0)) mPerLen = 1;
    const std::vector<Pt> pts = collect(node, sel, mPerLen);
    g.nodes = static_cast<int>(pts.size());
    // A box needs eight corners, so fewer distinct nodes cannot describe a building.
    if (pts.size() < 8) {
        g.reason = "선택 절점이 " + std::to_string(pts.size()) + "개. 건물 전체(벽·지붕 절점)를 드래그 선택하십시오";
        return g;
    }

    Bbox& b = g.bbox;
    b.xmin = b.ymin = b.zmin = std::numeric_limits<double>::infinity();
    b.xmax = b.ymax = b.zmax = -std::numeric_limits<double>::infinity();
    for (const auto& p : pts) {
        b.xmin = std::min(b.xmin, p.x), b.xmax = std::max(b.xmax, p.x);
        b.ymin = std::min(b.ymin, p.y), b.ymax = std::max(b.ymax, p.y);
        b.zmin = std::min(b.zmin, p.z), b.zmax = std::max(b.zmax, p.z);
    }
    auto near = [tol](double a, double c) { return std::abs(a - c) <= tol; };
    // Each extent must exceed the tolerance; the negated comparisons also refuse NaN extents.
    if (!(b.xmax - b.xmin > tol) || !(b.ymax - b.ymin > tol) || !(b.zmax - b.zmin > tol)) {
        g.reason = "선택이 한 면에만 있습니다. 건물 전체를 선택하십시오";
        return g;
    }

    // The highest node of each side plane is its eave, or its gable top.
    auto topOn = [&](auto onPlane) {
        double t = -std::numeric_limits<double>::infinity();
        for (const auto& p : pts)
            if (onPlane(p)) t = std::max(t, p.z);
        return t;
    };
    // Every bounding-box extreme is reached by some node, so each of the four side planes has at
    // least one node and these heights are finite.
    const double xa = topOn([&](const Pt& p) { return near(p.x, b.xmin); });
    const double xb = topOn([&](const Pt& p) { return near(p.x, b.xmax); });
    const double ya = topOn([&](const Pt& p) { return near(p.y, b.ymin); });
    const double yb = topOn([&](const Pt& p) { return near(p.y, b.ymax); });
    const double top = b.zmax;
    auto atTop = [&](double z) { return near(z, top); };
    auto belowTop = [&](double z) { return z < top - tol; };

    double eave = top;
    // For a gable spanning X (D 12, rise 2), the x walls top out at the eave 6 and the y walls at
    // the ridge 8, which selects the second branch.
    if (atTop(xa) && atTop(xb) && atTop(ya) && atTop(yb)) {
        g.roofType = "flat";
    } else if (near(xa, xb) && belowTop(xa) && belowTop(xb) && atTop(ya) && atTop(yb)) {
        g.roofType = "gable";
        g.axisSwap = false;
        eave = xa;
    } else if (near(ya, yb) && belowTop(ya) && belowTop(yb) && atTop(xa) && atTop(xb)) {
        g.roofType = "gable";
        g.axisSwap = true;
        eave = ya;
    } else if (atTop(ya) && atTop(yb) && !near(xa, xb)) {
        if (xa > xb) {
            g.reason = "편지붕의 낮은 처마가 +X 쪽입니다. 낮은 처마가 원점 쪽(−X)이 되게 모델 축을 두십시오";
            return g;
        }
        g.roofType = "mono";
        g.axisSwap = false;
        eave = xa;
    } else if (atTop(xa) && atTop(xb) && !near(ya, yb)) {
        if (ya > yb) {
            g.reason = "편지붕의 낮은 처마가 +Y 쪽입니다. 낮은 처마가 원점 쪽(−Y)이 되게 모델 축을 두십시오";
            return g;
        }
        g.roofType = "mono";
        g.axisSwap = true;
        eave = ya;
    } else {
        g.reason = "지붕 형식을 판별하지 못했습니다 (처마 높이 x면 " + fixed(xa, 2) + "/" + fixed(xb, 2) + " · y면 " +
                   fixed(ya, 2) + "/" + fixed(yb, 2) + " · 최고 " + fixed(top, 2) +
                   " m). 박공·편지붕·평지붕 정형 건물만 읽습니다";
        return g;
    }

    const double lx = b.xmax - b.xmin, ly = b.ymax - b.ymin;
    g.rise = g.roofType == "flat" ? 0 : top - eave;
    // D runs along the span (the slope direction) and B across it; a flat roof keeps D as the X
    // extent.
    g.D = g.axisSwap ? ly : lx;
    g.B = g.axisSwap ? lx : ly;
    const double D = g.D;
    // Horizontal run from eave to ridge: D/2 for a gable and D for a mono. Rise 2 over half 6
    // gives θ = atan(1/3) ≈ 18.43°.
    const double half = g.roofType == "gable" ? D / 2 : D;
    auto sOf = [&](const Pt& p) { return g.axisSwap ? p.y - b.ymin : p.x - b.xmin; };
    auto roofZ = [&](double s) { return eave + roofRise(g.roofType, g.rise, D, s); };
    g.theta = g.roofType == "flat" ? 0 : std::atan(g.rise / half) * 180 / kPi;

    if (g.roofType == "gable") {
        double sum = 0;
        int n = 0;
        for (const auto& p : pts)
            if (atTop(p.z)) sum += sOf(p), ++n;
        const double mean = n > 0 ? sum / n : 0;
        // The allowance is max(4·tol, 2% of D); with D 12 and tol 0.05 this is 0.24 m, so a ridge
        // at 4 instead of 6 is refused.
        if (std::abs(mean - D / 2) > std::max(4 * tol, 0.02 * D)) {
            g.reason = "용마루가 경간 중앙에 있지 않습니다 (" + fixed(mean, 2) + " / " + fixed(D / 2, 2) +
                       " m). 대칭 박공만 읽습니다";
            return g;
        }
    }

    // Walls in their own plane, the roof in plan.
    auto wall = [&](const std::string& key, auto onPlane, bool alongY) {
        std::vector<HullPoint> hp;
        for (const auto& p : pts)
            if (onPlane(p)) hp.push_back(HullPoint{alongY ? p.y : p.x, p.z, p.id});
        // Counts the nodes found on the plane before the hull removes interior and collinear ones.
        g.counts[key] = static_cast<int>(hp.size());
        g.faces.emplace_back(key, ids(hull2d(std::move(hp))));
    };
    wall("LEFT", [&](const Pt& p) { return near(p.x, b.xmin); }, true);
    wall("RIGHT", [&](const Pt& p) { return near(p.x, b.xmax); }, true);
    wall("FRONT", [&](const Pt& p) { return near(p.y, b.ymin); }, false);
    wall("REAR", [&](const Pt& p) { return near(p.y, b.ymax); }, false);

    auto roof = [&](const std::string& key, auto keep) {
        std::vector<HullPoint> hp;
        for (const auto& p : pts) {
            const double s = sOf(p);
            // A node belongs to the roof when its height matches the profile at its span
            // coordinate within tolerance; this includes the wall nodes at the eaves.
            if (near(p.z, roofZ(s)) && keep(s)) hp.push_back(HullPoint{p.x, p.y, p.id});
        }
        g.counts[key] = static_cast<int>(hp.size());
        g.faces.emplace_back(key, ids(hull2d(std::move(hp))));
    };
    if (g.roofType == "gable") {
        // One floor-load polygon lies in one plane, so the two halves are separate faces.
        roof("ROOF_1", [&](double s) { return s <= half + tol; });
        // Both halves take the ridge nodes, because each condition allows tol past the midline.
        roof("ROOF_2", [&](double s) { return s >= half - tol; });
    } else {
        roof("ROOF", [](double) { return true; });
    }

    std::string missing;
    for (const auto& [k, v] : g.faces)
        if (v.size() < 3) missing += (missing.empty() ? "" : ", ") + k;
    if (!missing.empty()) {
        g.reason = "면 절점이 모자랍니다: " + missing + ". 그 면의 모서리 절점이 선택에 들어 있는지 확인하십시오";
        return g;
    }
    // Measured from the lowest selected node, so a raised or sunk base gives the same eave height.
    g.zEave = eave - b.zmin;
    g.ok = true;
    return g;
}

FitResult WindGenLoad::fit(const NodeTable& node, const std::vector<long long>& sel, double mPerLen,
                           const GenShape& tmpl, const FitOptions& opt) {
    FitResult f;
    // Falls back to 0.1 m, which is looser than the 0.05 m default in geometry.
    const double tol = std::isfinite(opt.tolM) && opt.tolM > 0 ? opt.tolM : 0.1;
    if (!(std::isfinite(mPerLen) && mPerLen > 0)) mPerLen = 1;
    const std::vector<Pt> pts = collect(node, sel, mPerLen);
    if (pts.empty()) {
        f.reason = "선택 절점이 없습니다. 건물을 드래그 선택하십시오";
        return f;
    }
    auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    // The negated test also refuses NaN; rise may be left blank and is then treated as 0.
    if (!positive(tmpl.B) || !positive(tmpl.D) || !positive(tmpl.zEave)) {
        f.reason = "형상 입력(B·D·처마높이)이 비어 있습니다";
        return f;
    }
    const bool flat = tmpl.roofType == "flat";
    const bool gable = tmpl.roofType == "gable";
    const double rise = flat || !std::isfinite(tmpl.rise) ? 0 : std::max(0.0, tmpl.rise);
    const double B = tmpl.B, D = tmpl.D;

    // Absolute coordinates here, unlike geometry, because the origin is what fit has to find.
    auto sOf = [&](const Pt& p) { return tmpl.axisSwap ? p.y : p.x; };
    auto tOf = [&](const Pt& p) { return tmpl.axisSwap ? p.x : p.y; };
    double z0 = std::numeric_limits<double>::infinity();
    for (const auto& p : pts) z0 = std::min(z0, p.z);
    // Expected highest roof height above the lowest selected node; with eave 6 and rise 2 over a
    // base at 0, this is 8.
    const double topZ = z0 + tmpl.zEave + rise;

    double sMin = std::numeric_limits<double>::infinity(), sMax = -sMin, tMin = sMin, tMax = -sMin;
    int nTop = 0;
    for (const auto& p : pts) {
        if (std::abs(p.z - topZ) > tol) continue;
        ++nTop;
        sMin = std::min(sMin, sOf(p)), sMax = std::max(sMax, sOf(p));
        tMin = std::min(tMin, tOf(p)), tMax = std::max(tMax, tOf(p));
    }
    if (nTop == 0) {
        f.reason = "최고 높이 " + fixed(topZ, 2) + " m 에 절점이 없습니다. 형상 입력(처마높이·h)이 젠 모델과 다릅니다";
        return f;
    }
    // With tol 0.1 and B 8 the allowance is max(0.4, 0.16) = 0.4 m.
    const double wide = std::max(4 * tol, 0.02 * B);
    // For a gable, the ridge nodes span the full width across; for a flat roof, every roof-level
    // node does.
    if (std::abs((tMax - tMin) - B) > wide) {
        f.reason = "최고 높이 절점의 폭 " + fixed(tMax - tMin, 2) + " m 가 B " + fixed(B, 2) +
                   " m 와 다릅니다. 한 동만 선택했는지, B 축이 맞는지 확인하십시오";
        return f;
    }
    if (flat) {
        if (std::abs((sMax - sMin) - D) > wide) {
            f.reason = "지붕 절점의 길이 " + fixed(sMax - sMin, 2) + " m 가 D " + fixed(D, 2) +
                       " m 와 다릅니다. 한 동만 선택했는지 확인하십시오";
            return f;
        }
        f.originS = sMin;
    } else {
        // A sloped roof's top nodes must form one line across the span: the ridge, or the high
        // eave.
        if (sMax - sMin > wide) {
            f.reason = std::string(gable ? "용마루" : "높은 처마") + " 절점이 한 줄에 있지 않습니다 (" + fixed(sMin, 2) +
                       "~" + fixed(sMax, 2) + " m). 한 동만 선택했는지, B 축이 맞는지 확인하십시오";
            return f;
        }
        // A gable ridge at s 26 with D 12 puts the origin at 20; a mono's high eave lies at s = D,
        // so D is subtracted instead.
        f.originS = (sMin + sMax) / 2 - (gable ? D / 2 : D);
    }
    f.originT = tMin;

    const std::string profile = flat ? "flat" : tmpl.roofType;
    for (const auto& p : pts) {
        const double s = sOf(p) - f.originS, t = tOf(p) - f.originT;
        // The height limit uses the roof profile at the clamped span coordinate plus tol. A mast
        // at 8.5 above a ridge at 8 exceeds 8.1 and is dropped.
        const double limit = tmpl.zEave + roofRise(profile, rise, D, std::clamp(s, 0.0, D)) + tol;
        // No lower height bound is needed, because z0 is the lowest selected node.
        const bool keep = s >= -tol && s <= D + tol && t >= -tol && t <= B + tol && p.z - z0 <= limit;
        // Kept ids follow the order produced by collect, so duplicates and unknown ids are counted
        // neither as kept nor as dropped.
        if (keep) f.sel.push_back(p.id);
        else ++f.dropped;
    }
    f.kept = static_cast<int>(f.sel.size());
    f.ok = true;
    return f;
}

WritePlan WindGenLoad::plan(const PlanValues& vals, const std::map<std::string, std::string>& names,
                            const std::vector<std::string>& cases, const GenGeometry& geom, const gen::Units& units,
                            const PlanOptions& opt) {
    WritePlan p;
    if (units.known && units.kNPerForce > 0 && units.mPerLen > 0)
        p.factor = (1 / units.kNPerForce) * units.mPerLen * units.mPerLen;
    // An explicit direction wins; otherwise LZ is used for sloped roofs and GZ for horizontal
    // ones.
    const std::string roofDir = !opt.roofDir.empty() ? opt.roofDir : opt.sloped ? "LZ" : "GZ";
    const double roofScale = std::isfinite(opt.roofScale) ? opt.roofScale : 1;

    for (const auto& [key, byCase] : vals) {
        const bool roof = isRoofKey(key);
        // roofScale applies only to roof keys; walls keep their values unscaled.
        const double scale = roof ? roofScale : 1;
        PlanType type;
        auto n = names.find(key);
        // Without a name, the key itself becomes the type name.
        type.name = n != names.end() ? n->second : key;
        type.face = key;
        for (const auto& c : cases) {
            auto it = byCase.find(c);
            // Cases missing from the map, values within 1e-9 of zero, and NaN values (through the
            // negated test) add no item.
            if (it == byCase.end() || !(std::abs(it->second) > 1e-9)) continue;
            // Significant digits, not decimals: in a kN·mm model the values are of order 1e-6.
            type.items.push_back(PlanItem{c, roundSig(it->second * scale * p.factor, 6)});
        }
        // A key with no non-zero values becomes neither a type nor an area.
        if (type.items.empty()) {
            p.skipped.push_back(key);
            continue;
        }
        p.types.push_back(type);
        // The downward roof envelope replaces RW on the roof; it is never assigned beside it.
        if (key == "ROOF_DN") continue;

        std::vector<std::string> polys;
        // On a gable, one ROOF type is placed on both halves. ROOF_1 or ROOF_2 on a mono geometry
        // finds no face and is skipped.
        if (key == "ROOF" && geom.roofType == "gable") polys = {"ROOF_1", "ROOF_2"};
        else polys = {key};
        std::string dir;
        // Keys that are neither a roof nor one of the four walls get no direction, so they produce
        // a type but no area.
        if (roof) dir = roofDir;
        else if (key == "LEFT" || key == "RIGHT") dir = "GX";
        else if (key == "FRONT" || key == "REAR") dir = "GY";
        bool any = false;
        for (const auto& face : polys) {
            const auto* nodes = geom.face(face);
            if (!nodes || nodes->size() < 3 || dir.empty()) continue;
            // Walls take load angle 90 and roofs 0; the area refers to the type by its written
            // name.
            p.areas.push_back(PlanArea{type.name, face, dir, roof ? 0 : 90, *nodes});
            any = true;
        }
        // The type has already been added, yet the key is also listed as skipped when no area
        // could be placed.
        if (!any) p.skipped.push_back(key);
    }
    return p;
}

}  // namespace kesto::wind
