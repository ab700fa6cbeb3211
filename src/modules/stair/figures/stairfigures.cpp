/*
 * Draws two SVG figures for the stair module from input and result JSON. elevationSvg draws the
 * landing–flight–landing axis with steps, end-support symbols and, when the result holds frame
 * members under "fe", their moment diagrams. plateSvg draws the plate model's moment field under
 * res["plate"] as a colour map with a legend. Both draw on a 520 × 300 Pen, map metres to pixels
 * with one uniform scale, and return the Pen's SVG string.
 */
#include "modules/stair/figures/stairfigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/numfmt.h"
#include "core/figure/svgpen.h"

namespace kesto::stair {

namespace {

using figure::Pen;
using figure::Pt;
using figure::TextStyle;

// Falls back to def unless j is an object whose key k holds a finite number, so malformed or
// missing input still draws.
double num(const Json& j, const char* k, double def) {
    return j.is_object() && j.contains(k) && j[k].is_number() && std::isfinite(j[k].get<double>()) ? j[k].get<double>() : def;
}

}  // namespace

std::string elevationSvg(const Json& S, const Json& res) {
    const double W = 520, H = 300;
    Pen p(W, H);
    const double L1 = std::max(0.0, num(S, "L1", 3)), L2 = std::max(0.0, num(S, "L2", 3));
    const double Lh = std::max(0.1, num(S, "Lh", 3)), Hs = std::max(0.1, num(S, "H", 2));
    const double Lx = L1 + Lh + L2;
    // One scale for both axes keeps the slope true. With L1 = L2 = Lh = 3 and H = 2: min(460/9,
    // 190/2) ≈ 51.1 px/m, so the width governs.
    const double sc = std::min((W - 60) / Lx, (H - 110) / Hs);
    const double x0 = 30, y0 = H - 50;
    auto P = [&](double x, double y) { return Pt{x0 + x * sc, y0 - y * sc}; };
    const std::vector<Pt> axis{P(0, 0), P(L1, 0), P(L1 + Lh, Hs), P(Lx, Hs)};
    p.polyline(axis, "#18181b", 3);
    // Steps under the flight line.
    const int n = std::clamp(static_cast<int>(std::lround(Hs / 0.17)), 1, 40);
    for (int i = 0; i < n; ++i) {
        const double xa = L1 + Lh * i / n, ya = Hs * i / n;
        p.polyline({P(xa, ya), P(xa, ya + Hs / n), P(xa + Lh / n, ya + Hs / n)}, "#a1a1aa", 1);
    }
    // Fixed ends are drawn as a block and all other ends as a pin triangle.
    const bool fixed = S.value("ends", std::string("pin")) == "fix";
    for (const Pt& e : {axis.front(), axis.back()}) {
        if (fixed)
            p.rect(e.x - 4, e.y - 10, 8, 20, "#52525b", "none", 0);
        else
            p.polygon({e, {e.x - 7, e.y + 12}, {e.x + 7, e.y + 12}}, "none", "#52525b", 1.2);
    }
    // Moment diagram along each member, drawn on the tension side.
    if (res.is_object() && res.contains("fe") && !res["fe"].empty()) {
        double mmax = 1e-9;
        for (const auto& m : res["fe"])
            for (const auto& v : m["M"]) mmax = std::max(mmax, std::abs(v.get<double>()));
        // Scales the largest absolute moment over all members to 40 px.
        const double ms = 40 / mmax;
        std::vector<std::pair<Pt, Pt>> segs;
        // A single member under landing support is the flight alone, so it is drawn only on the
        // sloping segment. Otherwise zero-length landings (L1 or L2 = 0) are skipped, so the
        // members pair with the remaining segments in order.
        if (res["fe"].size() == 1 && res.value("support", std::string()) == "landing")
            segs.push_back({axis[1], axis[2]});
        else
            for (std::size_t i = 0; i + 1 < axis.size(); ++i)
                if (std::hypot(axis[i + 1].x - axis[i].x, axis[i + 1].y - axis[i].y) > 1e-6) segs.push_back({axis[i], axis[i + 1]});
        // Stops at whichever runs out first, so extra members or segments are left undrawn.
        for (std::size_t k = 0; k < res["fe"].size() && k < segs.size(); ++k) {
            const auto& m = res["fe"][k];
            const Pt a = segs[k].first, b = segs[k].second;
            const double L = std::hypot(b.x - a.x, b.y - a.y);
            const double ux = (b.x - a.x) / L, uy = (b.y - a.y) / L;
            // Screen normal pointing down-right of the member: sagging drawn below.
            const double nx = -uy, ny = ux;
            std::vector<Pt> poly{a};
            // Station positions are normalised by the last station, so t runs from 0 to 1 along
            // the drawn segment.
            const double span = m["s"].back().get<double>();
            for (std::size_t i = 0; i < m["s"].size(); ++i) {
                const double t = m["s"][i].get<double>() / span;
                const double v = m["M"][i].get<double>() * ms;
                poly.push_back({a.x + ux * L * t + nx * v, a.y + uy * L * t + ny * v});
            }
            poly.push_back(b);
            p.polygon(poly, "#ede9fe", "#7c3aed", 1.2, {}, {}, 0.85);
            double best = 0;
            std::size_t bi = 0;
            for (std::size_t i = 0; i < m["M"].size(); ++i)
                if (std::abs(m["M"][i].get<double>()) > std::abs(best)) best = m["M"][i].get<double>(), bi = i;
            // poly[0] is the member start, so station bi sits at poly[bi + 1].
            if (std::abs(best) > 1e-9) p.text(poly[bi + 1], fmt(best, 2), TextStyle{10, "middle", "#7c3aed", false, true});
        }
        p.text({10, 18}, "계단 단면 · 휨모멘트 (kN·m/m, 인장측)", TextStyle{12, "start", "#111", true});
    } else {
        p.text({10, 18}, "계단 단면", TextStyle{12, "start", "#111", true});
    }
    p.text({(P(L1, 0).x + P(L1 + Lh, 0).x) / 2, y0 + 30}, "Lh " + fmt(Lh, 2) + " m · H " + fmt(Hs, 2) + " m", TextStyle{10, "middle", "#52525b"});
    return p.str();
}

std::string plateSvg(const Json& res, const std::string& which) {
    // Returns an empty string when there is no plate result or no field named which.
    if (!res.is_object() || !res.contains("plate") || !res["plate"].contains(which)) return {};
    const Json& a = res["plate"];
    const std::size_t nx = a["xs"].size(), ny = a["ys"].size();
    const double Lx = a["xs"].back().get<double>(), B = a["ys"].back().get<double>();
    const double W = 520, H = 300;
    Pen p(W, H);
    const double sc = std::min((W - 110) / Lx, (H - 60) / B);
    const double x0 = 20, y0 = 34;
    double vmax = 1e-9;
    for (const auto& v : a[which]) vmax = std::max(vmax, std::abs(v.get<double>()));
    // Positive values shade from white towards red and negative ones towards blue. For example, t
    // = 0.5 gives #ff7f7f.
    auto color = [&](double v) {
        const double t = std::clamp(v / vmax, -1.0, 1.0);
        const int r = t >= 0 ? 255 : static_cast<int>(255 * (1 + t));
        const int b = t <= 0 ? 255 : static_cast<int>(255 * (1 - t));
        const int g = static_cast<int>(255 * (1 - std::abs(t)));
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
        return std::string(buf);
    };
    // Cells of at most about 120 × 40 so that the drawing stays light.
    const std::size_t sx = std::max<std::size_t>(1, (nx - 1) / 120), sy = std::max<std::size_t>(1, (ny - 1) / 40);
    // Field values are stored row by row, x fastest: index j·nx + i.
    auto at = [&](std::size_t i, std::size_t j) { return a[which][j * nx + i].get<double>(); };
    for (std::size_t j = 0; j + 1 < ny; j += sy)
        for (std::size_t i = 0; i + 1 < nx; i += sx) {
            const std::size_t i1 = std::min(i + sx, nx - 1), j1 = std::min(j + sy, ny - 1);
            // Each cell is coloured by the mean of its four corner values.
            const double v = (at(i, j) + at(i1, j) + at(i, j1) + at(i1, j1)) / 4;
            const double xa = x0 + a["xs"][i].get<double>() * sc, xb = x0 + a["xs"][i1].get<double>() * sc;
            // y up on the page: width y = 0 at the bottom.
            const double ya = y0 + (B - a["ys"][j1].get<double>()) * sc, yb = y0 + (B - a["ys"][j].get<double>()) * sc;
            // The 0.3 px overlap hides the hairline seams between neighbouring cells.
            p.rect(xa, ya, xb - xa + 0.3, yb - ya + 0.3, color(v), "none", 0);
        }
    p.rect(x0, y0, Lx * sc, B * sc, "none", "#18181b", 1);
    const double L1 = num(res["geom"], "L1", 0), Lh = num(res["geom"], "Lh", 0);
    // Dashed lines mark the landing–flight joints, but only where they fall inside the plate.
    for (double x : {L1, L1 + Lh})
        if (x > 0 && x < Lx) p.line({x0 + x * sc, y0}, {x0 + x * sc, y0 + B * sc}, "#18181b", 0.8, "4 3");
    p.text({10, 20}, which == "mx" ? "길이 방향 모멘트 mx (kN·m/m)" : "폭 방향 모멘트 my (kN·m/m)", TextStyle{12, "start", "#111", true});
    const double lx = x0 + Lx * sc + 14;
    // Eleven swatches run from +vmax down to −vmax in steps of vmax/5. Only k = 0, 5 and 10 are
    // labelled: vmax, 0 and −vmax.
    for (int k = 0; k <= 10; ++k) {
        const double v = vmax * (1 - k / 5.0);
        p.rect(lx, y0 + k * 14, 14, 14, color(v), "none", 0);
        if (k % 5 == 0) p.text({lx + 18, y0 + k * 14 + 11}, fmt(v, 1), TextStyle{10, "start", "#3f3f46"});
    }
    return p.str();
}

}  // namespace kesto::stair
