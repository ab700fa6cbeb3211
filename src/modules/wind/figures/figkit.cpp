/*
 * Helpers shared by the wind figures: number cleanup and signed text, a fallback SVG, a
 * parallel-projection camera, a page fit, convex hulls for label placement and an axis triad. A
 * figure builds a Camera from a ViewAngle, projects its 3D points with it, and passes the
 * projected points to fitTo to get the mapping onto a page box. The hull of the mapped points is
 * the silhouette that outsideSpot walks a label out of. drawTriad reuses the same camera to draw
 * the global axes. Apart from writing to the given Pen, the functions keep no state.
 */
#include "modules/wind/figures/figkit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numfmt.h"

namespace kesto::wind::fig {

namespace {
double cross2(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
}  // namespace

// NaN, infinities and values of zero or below all become 0.
double pos(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

std::string sgn(double v, int dec) {
    Cell c = cell(v, dec);
    // A "+" is added only when cell reports a positive sign; otherwise the text is returned as
    // cell formats it.
    return c.sign > 0 ? "+" + c.text : c.text;
}

std::string noteFigure(std::string_view title, std::string_view msg) {
    Pen p(kW, 120);
    p.text({16, 24}, title, {13, "start", kInk, true});
    p.text({kW / 2, 70}, msg, {13, "middle", kGrey});
    return p.str();
}

P3 unit(P3 a) {
    double L = std::sqrt(dot(a, a));
    // A near-zero vector falls back to +Z instead of being divided by about zero.
    return L > 1e-12 ? a * (1 / L) : P3{0, 0, 1};
}

Camera cameraOf(const ViewAngle& v) {
    double az = fin(v.azimuth, -120) * kPi / 180;
    // Capping elevation at 89° keeps c off the vertical, so cross(Z, c) below stays nonzero and r
    // is defined.
    double el = std::clamp(fin(v.elevation, 24), 0.0, 89.0) * kPi / 180;
    Camera cam;
    cam.c = {std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)};
    cam.r = unit(cross({0, 0, 1}, cam.c));
    // u completes the frame with r; Camera negates it so up in the scene is up on the page.
    cam.u = cross(cam.c, cam.r);
    return cam;
}

Fit fitTo(const std::vector<Pt>& pts, double x0, double y0, double w, double h) {
    double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
    for (auto p : pts) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    Fit f;
    double bw = std::max(maxx - minx, 1e-9), bh = std::max(maxy - miny, 1e-9);
    f.s = std::min(w / bw, h / bh);
    // Catches a box of zero or negative width or height, which would give a useless scale.
    if (!std::isfinite(f.s) || f.s <= 0) f.s = 1;
    // Centres the scaled extent in the box. For example, with w=400, h=200 and points spanning 10
    // by 2: s=min(40,100)=40, ox=x0, oy=y0+60.
    f.ox = x0 + (w - bw * f.s) / 2 - minx * f.s;
    f.oy = y0 + (h - bh * f.s) / 2 - miny * f.s;
    return f;
}

Pt centroid(const std::vector<Pt>& p) {
    Pt c;
    for (auto q : p) {
        c.x += q.x;
        c.y += q.y;
    }
    if (!p.empty()) {
        c.x /= static_cast<double>(p.size());
        c.y /= static_cast<double>(p.size());
    }
    return c;
}

std::vector<Pt> hull(std::vector<Pt> p) {
    std::sort(p.begin(), p.end(), [](Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<Pt> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross2(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross2(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The closing point repeats the first one and is cut off.
    h.resize(k - 1);
    return h;
}

bool insideHull(const std::vector<Pt>& h, Pt q) {
    if (h.size() < 3) return false;
    for (std::size_t i = 0; i < h.size(); ++i)
        if (cross2(h[i], h[(i + 1) % h.size()], q) < 0) return false;
    return true;
}

Pt outsideSpot(const std::vector<Pt>& silhouette, Pt from, Pt dir, Pt centre, double clear) {
    double L = std::hypot(dir.x, dir.y);
    // A direction shorter than 0.15 is replaced by the direction from centre to from. If from sits
    // on the centre, the label goes straight up the page.
    if (L < 0.15) {
        dir = {from.x - centre.x, from.y - centre.y};
        L = std::hypot(dir.x, dir.y);
        if (L < 1e-6) dir = {0, -1}, L = 1;
    }
    dir = {dir.x / L, dir.y / L};
    Pt q = from;
    // Steps of 3 px, at most 400 of them, then one extra clear distance.
    for (int i = 0; i < 400 && insideHull(silhouette, q); ++i) q = {q.x + dir.x * 3, q.y + dir.y * 3};
    return {q.x + dir.x * clear, q.y + dir.y * clear};
}

std::string anchorFor(double dx) { return dx > 0.35 ? "start" : dx < -0.35 ? "end" : "middle"; }

void drawTriad(Pen& p, const Camera& cam, Pt at) {
    const std::array<std::pair<P3, const char*>, 3> axes{
        std::pair{P3{1, 0, 0}, "X"}, std::pair{P3{0, 1, 0}, "Y"}, std::pair{P3{0, 0, 1}, "Z"}};
    const std::array<const char*, 3> col{"#b91c1c", "#15803d", "#1d4ed8"};
    for (int i = 0; i < 3; ++i) {
        Pt d = cam.dir(axes[i].first);
        double L = std::hypot(d.x, d.y);
        if (L < 0.12) {  // seen end-on: a dot marks the axis
            p.circle(at, 3, col[i], "none");
            p.text({at.x + 6, at.y - 6}, axes[i].second, {12, "start", col[i], true});
            continue;
        }
        // The shaft is 34 px long, and the letter sits 9 px past the tip along its unit direction.
        Pt tip{at.x + d.x * 34, at.y + d.y * 34};
        p.arrow(at, tip, col[i], 1.6, 7, std::string("axis ") + axes[i].second);
        p.text({tip.x + d.x / L * 9, tip.y + d.y / L * 9 + 4}, axes[i].second, {12, "middle", col[i], true});
    }
}

}  // namespace kesto::wind::fig
