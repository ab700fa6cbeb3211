/*
 * Draws two SVG figures for the punching check from the saved input S and the engine result res: a
 * plan of the column, slab or footing edges, critical-section legs and outer section, and a
 * cross-section with the slab band, main bars, critical section and shear-reinforcement rows. Both
 * read the input through inputOf and every result value through val, so a missing or partial
 * result still draws with defaults. A circular column is sized, for extents and dimensions, as the
 * square of equal area.
 */
#include "modules/punch/figures/punchfigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/marks.h"
#include "core/figure/svgpen.h"
#include "modules/punch/prep/punchcalc.h"

namespace kesto::punch {

namespace {

using figure::Pen;
using figure::Pt;

const char* kLine = "#18181b";
const char* kColumn = "#a1a1aa";
const char* kSlab = "#f4f4f5";
const char* kCrit = "#dc2626";
const char* kOuter = "#2563eb";

// Gives def unless j is an object holding a numeric k, so an absent result or a non-numeric field
// never throws.
double val(const Json& j, const char* k, double def = 0) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}
// Replaces zero, negative, NaN or infinite input with def, so a blank field still yields a finite
// scale.
double fin(double v, double def) { return std::isfinite(v) && v > 0 ? v : def; }

}  // namespace

std::string planSvg(const Json& S, const Json& res) {
    const PunchInput in = inputOf(S);
    const double W = 420, H = 360;
    Pen p(W, H);
    // Equal-area square side: D = 500 gives about 443 mm.
    const double cx = in.circ ? fin(in.D, 500) * std::sqrt(3.14159265358979 / 4) : fin(in.cx, 400);
    const double cy = in.circ ? fin(in.D, 500) * std::sqrt(3.14159265358979 / 4) : fin(in.cy, 400);
    const bool have = res.is_object() && res.contains("cs");
    const Json cs = have ? res["cs"] : Json();
    const Json out = have ? res.value("out", Json()) : Json();
    // reach is the half-width in mm the plan must show: half the column, plus the larger of the
    // outer-section distance and the critical section's reach beyond the column, plus 150 mm.
    // Without a result 300 is used for that reach, so a 400 square gives 200 + 300 + 150 = 650.
    const double reach = std::max({cx, cy}) / 2 + std::max(val(out, "r"), have ? std::max(val(cs, "xR"), val(cs, "yT")) - std::max(cx, cy) / 2 : 300.0) + 150;
    // Fits reach into 90% of half the shorter side: 180 / 650 × 0.9 ≈ 0.25 px/mm for the example
    // above.
    const double sc = std::min(W, H) / 2 / reach * 0.9;
    const Pt o{W / 2, H / 2};
    // Maps mm from the column centre to pixels, with Y pointing up.
    auto P = [&](double x, double y) { return Pt{o.x + x * sc, o.y - y * sc}; };
    // The slab or footing around, cut where an edge comes near.
    Json ed = have ? res["in"]["edges"] : Json();
    // Missing edges read as kBig and are capped at twice reach, so the slab rectangle stays finite
    // before clamping.
    auto edgeOf = [&](const char* k) { return std::min(val(ed, k, kBig), reach * 2); };
    const double X1 = -cx / 2 - edgeOf("xm"), X2 = cx / 2 + edgeOf("xp"), Y1 = -cy / 2 - edgeOf("ym"), Y2 = cy / 2 + edgeOf("yp");
    // The slab (or footing) as far as the figure reaches; an edge inside it is drawn as a line.
    auto clampX = [&](double x) { return std::clamp(x, 2.0, W - 2); };
    auto clampY = [&](double y) { return std::clamp(y, 2.0, H - 2); };
    const Pt a = P(X1, Y2), b = P(X2, Y1);
    // Clamped to a 2 px margin so a slab without edges fills the canvas.
    p.rect(clampX(a.x), clampY(a.y), clampX(b.x) - clampX(a.x), clampY(b.y) - clampY(a.y), kSlab, "none", 0);
    // An edge line is drawn only when that edge is nearer than reach, so it falls inside the
    // figure.
    for (auto [x, on] : {std::pair{a.x, edgeOf("xm") < reach}, {b.x, edgeOf("xp") < reach}})
        if (on) p.line({x, clampY(a.y)}, {x, clampY(b.y)}, kLine, 1.6);
    for (auto [y, on] : {std::pair{a.y, edgeOf("yp") < reach}, {b.y, edgeOf("ym") < reach}})
        if (on) p.line({clampX(a.x), y}, {clampX(b.x), y}, kLine, 1.6);
    if (val(out, "r") > 0) {
        const double r = val(out, "r");
        const bool round = S.value("outerShape", std::string("poly")) == "round";
        std::vector<Pt> poly;
        const double hx = cx / 2, hy = cy / 2;
        // Corner signs run counter-clockwise from the +X+Y corner, matching the start angle k·90°.
        const double sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
        for (int k = 0; k < 4; ++k) {
            const double ox = sx[k] * hx, oy = sy[k] * hy;
            const double a0 = k * 3.14159265358979 / 2;
            // The polygon form uses one chord per corner, from the point r beyond one face to the
            // point r beyond the next, which is the 45° chord; the round form splits the quarter
            // circle into 12 segments.
            const int n = round ? 12 : 1;
            for (int i = 0; i <= n; ++i) {
                const double a = a0 + 3.14159265358979 / 2 * i / n;
                // The outer section stops at the edges, as its length does.
                poly.push_back(P(std::clamp(ox + r * std::cos(a), X1, X2), std::clamp(oy + r * std::sin(a), Y1, Y2)));
            }
        }
        p.polygon(poly, "none", kOuter, 1, "6 3");
    }
    if (have) {
        // Legs and centroid of the open or closed critical section, in the same column-centred
        // coordinates.
        for (const auto& g : cs["legs"]) p.line(P(val(g, "x1"), val(g, "y1")), P(val(g, "x2"), val(g, "y2")), kCrit, 2.2);
        p.circle(P(val(cs, "xc"), val(cs, "yc")), 3, kCrit, kCrit);
    }
    // The column is drawn last so it covers the section lines.
    if (in.circ) p.circle(o, fin(in.D, 500) / 2 * sc, kColumn, kLine, 1.2);
    else p.rect(P(-cx / 2, cy / 2).x, P(-cx / 2, cy / 2).y, cx * sc, cy * sc, kColumn, kLine, 1.2);
    figure::dimension(p, P(-cx / 2, -cy / 2), P(cx / 2, -cy / 2), -14, "Cx " + fmt(cx, 0));
    figure::dimension(p, P(cx / 2, -cy / 2), P(cx / 2, cy / 2), 14, "Cy " + fmt(cy, 0));
    if (have) p.text({10, 18}, "bo " + fmt(val(cs, "bo"), 0) + " mm · " + res.value("pos", std::string()), {11, "start", kCrit, true});
    p.arrow({18, H - 18}, {58, H - 18}, kLine, 1.2, 6);
    p.arrow({18, H - 18}, {18, H - 58}, kLine, 1.2, 6);
    p.text({62, H - 14}, "X", {11, "start", kLine, true});
    p.text({14, H - 62}, "Y", {11, "start", kLine, true});
    return p.str();
}

std::string sectionSvg(const Json& S, const Json& res) {
    const PunchInput in = inputOf(S);
    const double W = 460, H = 240;
    Pen p(W, H);
    // c is the column width across the section; a circular column uses its equal-area side.
    const double h = fin(in.h, 400), c = in.circ ? fin(in.D, 500) * std::sqrt(3.14159265358979 / 4) : fin(in.cx, 400);
    const Json sr = res.is_object() ? res.value("SR", Json()) : Json();
    // Without a result, d falls back to 0.8·h only for drawing.
    const double d = res.is_object() && res.contains("in") ? val(res["in"], "d", h * 0.8) : h * 0.8;
    // span shows at least 2h beyond each face, or the outer section plus h when that is further: h
    // 400, c 400 and no reinforcement give 400 + 2·800 = 2000 mm, so sc = 420 / 2000 = 0.21 px/mm.
    const double span = c + 2 * std::max(2.0 * h, val(sr, "r") + h);
    const double sc = (W - 40) / span;
    const double top = 80, th = h * sc;
    auto X = [&](double x) { return W / 2 + x * sc; };
    p.rect(X(-span / 2), top, span * sc, th, "#e4e4e7", kLine, 1.2);
    p.rect(X(-c / 2), top - 60, c * sc, 60, kColumn, kLine, 1.2);
    if (in.footing) p.rect(X(-c / 2), top + th, c * sc, 0, kColumn, kLine, 0);
    // Main bars are drawn cover above the bottom of a footing and cover below the top of a slab.
    const double yBar = in.footing ? top + th - fin(in.cover, 80) * sc : top + fin(in.cover, 80) * sc;
    p.line({X(-span / 2) + 4, yBar}, {X(span / 2) - 4, yBar}, "#b91c1c", 2);
    // the critical section d/2 from the faces
    for (double sgn : {-1.0, 1.0}) p.line({X(sgn * (c / 2 + d / 2)), top}, {X(sgn * (c / 2 + d / 2)), top + th}, kCrit, 1.4, "5 3");
    if (sr.is_object()) {
        const double s0 = val(sr, "s0"), s = val(sr, "s");
        const int rows = static_cast<int>(val(sr, "rows"));
        const bool stud = sr.value("kind", std::string()) == "stud";
        for (int i = 0; i < rows; ++i)
            for (double sgn : {-1.0, 1.0}) {
                // Row i sits s0 + i·s beyond each column face; studs are drawn heavier, with a
                // small plate at the bottom.
                const double x = X(sgn * (c / 2 + s0 + i * s));
                p.line({x, top + 6}, {x, top + th - 6}, kOuter, stud ? 3 : 1.6);
                if (stud) p.rect(x - 4, top + th - 8, 8, 3, kOuter, kOuter, 0);
            }
        // The outer section, dashed, r beyond each face.
        for (double sgn : {-1.0, 1.0})
            p.line({X(sgn * (c / 2 + val(sr, "r"))), top}, {X(sgn * (c / 2 + val(sr, "r"))), top + th}, kOuter, 1, "6 3");
    }
    figure::dimension(p, {X(span / 2) - 2, top + th}, {X(span / 2) - 2, top}, -12, "h " + fmt(h, 0));
    p.text({12, 20}, in.footing ? "기초판 단면" : "슬래브 단면", {12, "start", kLine, true});
    p.text({12, H - 12}, "위험단면 (d/2)", {10, "start", kCrit});
    if (sr.is_object()) p.text({120, H - 12}, "보강 끝 + d/2", {10, "start", kOuter});
    return p.str();
}

}  // namespace kesto::punch
