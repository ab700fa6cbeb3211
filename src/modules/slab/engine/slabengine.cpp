/*
 * Turns the ordered corner points of a possibly sloping panel into its least-width enclosing
 * rectangle and the figures derived from it. spans drives the pipeline: clean drops unusable and
 * repeated points, area3d takes the true area from the Newell normal, toPlane maps the points onto
 * an orthonormal basis of that plane, hull takes their convex hull and calipers scans the hull's
 * edges for the least width. isConvex runs on the projected polygon itself, not on the hull. Every
 * step is a static function without shared state, and the result stays not ok whenever a step
 * yields too few points, no plane or no finite width.
 */
#include "modules/slab/engine/slabengine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kesto::slab {
namespace {

// Tolerance, in coordinate units, both for treating two points as equal and for treating a turn as
// straight.
constexpr double kEps = 1e-9;

struct V3 {
    double x, y, z;
};
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }

// Each sum pairs the difference of two coordinates with the sum of the same two over an edge, so
// the vector's length is twice the area and it follows the right-hand rule: the unit square traced
// counter-clockwise in the xy plane gives (0, 0, 2).
V3 newell(const std::vector<P3>& p) {
    V3 n{0, 0, 0};
    const size_t k = p.size();
    for (size_t i = 0; i < k; ++i) {
        const P3& a = p[i];
        const P3& b = p[(i + 1) % k];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// Compares each coordinate on its own, so the tolerance is a box around a point, not a sphere.
bool same(const P3& a, const P3& b) {
    return std::abs(a.x - b.x) <= kEps && std::abs(a.y - b.y) <= kEps && std::abs(a.z - b.z) <= kEps;
}

double cross2(const P2& o, const P2& a, const P2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

// A point is compared with the last kept point, not with its input neighbour, so a run of tiny
// steps collapses until the drift passes kEps. Example: (0,0,0), (0,0,1e-12), (1,0,0), (0,0,0)
// keeps only (0,0,0) and (1,0,0).
std::vector<P3> SlabEngine::clean(const std::vector<P3>& points) {
    std::vector<P3> out;
    out.reserve(points.size());
    for (const auto& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        if (!out.empty() && same(out.back(), p)) continue;
        out.push_back(p);
    }
    // The closing point is dropped only while more than one point remains, so a single point is
    // returned as it is.
    if (out.size() > 1 && same(out.front(), out.back())) out.pop_back();
    return out;
}

double SlabEngine::area3d(const std::vector<P3>& points) {
    if (points.size() < 3) return 0;
    return norm(newell(points)) / 2;
}

std::vector<P2> SlabEngine::toPlane(const std::vector<P3>& points) {
    if (points.size() < 3) return {};
    V3 n = newell(points);
    const double len = norm(n);
    // A zero or non-finite normal means the points are collinear or broken and span no plane.
    if (!(len > 0) || !std::isfinite(len)) return {};
    n = {n.x / len, n.y / len, n.z / len};
    // The reference axis must not be near the normal, or u would be ill-defined.
    const V3 ref = std::abs(n.z) < 0.9 ? V3{0, 0, 1} : V3{1, 0, 0};
    V3 u = cross(n, ref);
    const double ul = norm(u);
    u = {u.x / ul, u.y / ul, u.z / ul};
    // n and u are unit vectors at right angles, so v is a unit vector too, and the projection
    // keeps every length and area; coordinates are not shifted to a local origin.
    const V3 v = cross(n, u);
    std::vector<P2> out;
    out.reserve(points.size());
    for (const auto& p : points) {
        const V3 q{p.x, p.y, p.z};
        out.push_back({dot(q, u), dot(q, v)});
    }
    return out;
}

std::vector<P2> SlabEngine::hull(std::vector<P2> pts) {
    // The sort is lexicographic and the duplicate removal exact, which the monotone chain needs: x
    // first, then y.
    std::sort(pts.begin(), pts.end(), [](const P2& a, const P2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end(), [](const P2& a, const P2& b) { return a.x == b.x && a.y == b.y; }),
              pts.end());
    if (pts.size() < 3) return pts;
    std::vector<P2> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross2(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // t = k + 1 stops the upper chain from popping points of the finished lower chain.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross2(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // Both chains end on the first point, so the last copy is cut.
    h.resize(k - 1);
    return h;
}

// Example on the hull (0,0), (5,0), (5,3), (0,3): for edge 0 the pointers stop at hiC = 2, farC =
// 3 and loC = 4, giving width across(3) − across(0) = 3 and length along(2) − along(4) = 5, so Ls
// = 3 and Ll = 5.
Calipers SlabEngine::calipers(const std::vector<P2>& h) {
    Calipers best{std::numeric_limits<double>::infinity(), 0, 0};
    const size_t k = h.size();
    if (k < 2) return best;
    // Rotating calipers over the counter-clockwise hull. Seen from edge i, the point farthest along
    // it, the point farthest across it and the point least along it follow in that order, and each
    // only moves forward as the edge turns: counted without wrapping, every pointer stays within
    // one turn of the edge, so all edges together cost O(k).
    size_t hiC = 0, farC = 0, loC = 0;
    for (size_t i = 0; i < k; ++i) {
        const P2& a = h[i];
        const P2& b = h[(i + 1) % k];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double len = std::hypot(ex, ey);
        // Skips edges shorter than kEps; if every edge is skipped, the width stays infinite.
        if (!(len > kEps)) continue;
        const double ux = ex / len, uy = ey / len;
        auto along = [&](size_t c) { return h[c % k].x * ux + h[c % k].y * uy; };
        auto across = [&](size_t c) { return -h[c % k].x * uy + h[c % k].y * ux; };
        hiC = std::max(hiC, i + 1);
        while (hiC < i + k && along(hiC + 1) >= along(hiC)) ++hiC;
        farC = std::max(farC, hiC);
        while (farC < i + k && across(farC + 1) >= across(farC)) ++farC;
        loC = std::max(loC, farC);
        while (loC < i + k && along(loC + 1) <= along(loC)) ++loC;
        // The hull lies on the left of a counter-clockwise edge, so the width is the farthest
        // point's offset from the edge's own line.
        const double width = across(farC) - across(i);
        if (width < best.width) {
            const double length = along(hiC) - along(loC);
            // The edge's own direction can be the shorter one, so the two sides are sorted by min
            // and max rather than taken as width and length.
            best = {width, std::min(width, length), std::max(width, length)};
        }
    }
    return best;
}

bool SlabEngine::isConvex(const std::vector<P2>& p) {
    const size_t k = p.size();
    if (k < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < k; ++i) {
        const double c = cross2(p[i], p[(i + 1) % k], p[(i + 2) % k]);
        if (std::abs(c) < kEps) continue;
        const int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

SpanResult SlabEngine::spans(const std::vector<P3>& points) {
    SpanResult r;
    const auto pts = clean(points);
    if (pts.size() < 3) return r;
    r.A3 = area3d(pts);
    const auto plane = toPlane(pts);
    if (plane.empty()) return r;
    r.convex = isConvex(plane);
    const Calipers c = calipers(hull(plane));
    // Without a finite width or with a zero area, the result stays not ok with ratio and fill at
    // 0.
    if (!std::isfinite(c.width) || !std::isfinite(r.A3) || r.A3 <= kEps) return r;
    r.Ls = c.Ls;
    r.Ll = c.Ll;
    r.ratio = c.Ll / c.Ls;
    // For the right triangle (0,0), (4,0), (0,3): A3 = 6, Ls = 2.4 and Ll = 5, so ratio = 5 / 2.4
    // ≈ 2.083 and fill = 6 / 12 = 0.5.
    r.fill = r.A3 / (c.Ls * c.Ll);
    r.ok = std::isfinite(r.ratio) && std::isfinite(r.fill);
    return r;
}

Json SpanResult::toJson() const {
    return Json{{"ok", ok}, {"A3", A3}, {"Ls", Ls}, {"Ll", Ll}, {"ratio", ratio}, {"fill", fill}, {"convex", convex}};
}

}  // namespace kesto::slab
