/*
 * Draws footing figures as SVG strings through a Pen: a plan, an X-direction section and the
 * moment and shear diagrams of a beam strip. The plan and the section rebuild FootInput from the
 * stored inputs with inputOf and add whatever the result JSON holds, such as critical perimeters,
 * top bars and the design pressure. diagramSvg reads only the result. Sizes that are missing or
 * not finite fall back to defaults, so a figure is drawn even without a result.
 */
#include "modules/foot/figures/footfigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/axis.h"
#include "core/figure/marks.h"
#include "core/figure/svgpen.h"
#include "modules/foot/prep/footcalc.h"

namespace kesto::foot {

namespace {

using figure::Pen;
using figure::Pt;
using figure::TextStyle;

const char* kConcrete = "#e4e4e7";
const char* kLine = "#18181b";
const char* kColumn = "#a1a1aa";
const char* kCrit = "#dc2626";
const char* kPile = "#2563eb";

// Returns def when j is not an object, lacks the key or holds a non-number there.
double val(const Json& j, const char* k, double def = 0) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}

}  // namespace

std::string planSvg(const Json& S, const Json& res) {
    const FootInput in = inputOf(S);
    const double W = 420, H = 360, m = 50;
    Pen p(W, H);
    const double Lx = std::isfinite(in.Lx) && in.Lx > 0 ? in.Lx : 3, Ly = std::isfinite(in.Ly) && in.Ly > 0 ? in.Ly : 3;
    // Pixels per metre: the smaller fit keeps the whole footing inside the 50 px margin, e.g. 3 m
    // × 3 m gives min(320/3, 260/3) ≈ 86.7.
    const double sc = std::min((W - 2 * m) / Lx, (H - 2 * m) / Ly);
    const Pt o{W / 2, H / 2};
    // Plan coordinates in m about the centre; SVG y grows downward, so y is negated.
    auto P = [&](double x, double y) { return Pt{o.x + x * sc, o.y - y * sc}; };  // m
    p.rect(o.x - Lx / 2 * sc, o.y - Ly / 2 * sc, Lx * sc, Ly * sc, kConcrete, kLine, 1.4);
    // piles
    for (std::size_t i = 0; i < in.pileXY.size() && in.piles; ++i) {
        const auto& q = in.pileXY[i];
        // pileD is in mm, so /2000 gives the radius in m; the 3 px floor keeps small piles
        // visible.
        const double r = std::max(3.0, in.pileD / 2000 * sc);
        p.circle(P(q.x, q.y), r, "#dbeafe", kPile, 1.2);
        p.text({P(q.x, q.y).x, P(q.x, q.y).y + 4}, std::to_string(i + 1), {10, "middle", kPile});
    }
    // critical perimeters of the columns
    if (res.is_object() && res.contains("puns"))
        for (const auto& c : res["puns"]) {
            // Perimeter bounds are in mm about the centre; the SVG top-left corner pairs x1 with
            // the larger y2 because y is flipped.
            const Pt a = P(val(c, "x1") / 1000, val(c, "y2") / 1000), b = P(val(c, "x2") / 1000, val(c, "y1") / 1000);
            p.rect(a.x, a.y, b.x - a.x, b.y - a.y, "none", kCrit, 1, 0, "5 3");
        }
    if (res.is_object() && res.contains("punP"))
        for (const auto& c : res["punP"])
            p.circle(P(val(c, "x"), val(c, "y")), val(c, "r") / 1000 * sc, "none", kCrit, 0.8);
    for (std::size_t i = 0; i < in.cols.size(); ++i) {
        const Column& c = in.cols[i];
        const double sx = std::isfinite(c.sideX()) ? c.sideX() / 1000 : 0.5, sy = std::isfinite(c.sideY()) ? c.sideY() / 1000 : 0.5;
        const double ex = std::isfinite(c.ex) ? c.ex / 1000 : 0, ey = std::isfinite(c.ey) ? c.ey / 1000 : 0;
        if (c.circ) p.circle(P(ex, ey), std::isfinite(c.D) ? c.D / 2000 * sc : 5, kColumn, kLine, 1.2);
        else p.rect(P(ex - sx / 2, ey + sy / 2).x, P(ex - sx / 2, ey + sy / 2).y, sx * sc, sy * sc, kColumn, kLine, 1.2);
        // Column labels appear only when there is more than one column.
        if (in.cols.size() > 1) p.text({P(ex, ey).x, P(ex, ey).y + 4}, "C" + std::to_string(i + 1), {11, "middle", kLine, true});
    }
    figure::dimension(p, P(-Lx / 2, -Ly / 2), P(Lx / 2, -Ly / 2), -18, "Lx " + fmt(Lx * 1000, 0));
    figure::dimension(p, P(Lx / 2, -Ly / 2), P(Lx / 2, Ly / 2), -18, "Ly " + fmt(Ly * 1000, 0));
    p.arrow({18, H - 18}, {58, H - 18}, kLine, 1.2, 6);
    p.arrow({18, H - 18}, {18, H - 58}, kLine, 1.2, 6);
    p.text({62, H - 14}, "X", {11, "start", kLine, true});
    p.text({14, H - 62}, "Y", {11, "start", kLine, true});
    return p.str();
}

std::string sectionSvg(const Json& S, const Json& res) {
    const FootInput in = inputOf(S);
    const double W = 460, H = 300, m = 40;
    Pen p(W, H);
    // The section works in mm, so Lx is converted and sc is pixels per mm.
    const double Lx = std::isfinite(in.Lx) && in.Lx > 0 ? in.Lx * 1000 : 3000;
    const double h = std::isfinite(in.h) && in.h > 0 ? in.h : 500;
    const double sc = (W - 2 * m) / Lx;
    // At least 16 px deep, so a thin slab stays visible.
    const double top = 110, hp = std::max(16.0, h * sc);
    auto X = [&](double x) { return W / 2 + x * sc; };
    // columns above
    for (const auto& c : in.cols) {
        const double sx = std::isfinite(c.sideX()) ? c.sideX() : 500, ex = std::isfinite(c.ex) ? c.ex : 0;
        p.rect(X(ex - sx / 2), top - 70, sx * sc, 70, kColumn, kLine, 1.2);
        p.arrow({X(ex), top - 95}, {X(ex), top - 72}, kLine, 1.4, 7);
        p.text({X(ex) + 6, top - 84}, "Pu " + fmt(c.Pu, 0) + " kN", {10, "start", kLine});
    }
    p.rect(X(-Lx / 2), top, Lx * sc, hp, kConcrete, kLine, 1.4);
    // bottom bars
    const double yb = top + hp - std::max(4.0, (std::isfinite(in.cover) ? in.cover : 75) * sc);
    p.line({X(-Lx / 2) + 6, yb}, {X(Lx / 2) - 6, yb}, "#b91c1c", 2);
    // A top bar line appears only when the result holds an X top flexure record.
    if (res.is_object() && (res.contains("flexXT")))
        p.line({X(-Lx / 2) + 6, top + 5}, {X(Lx / 2) - 6, top + 5}, "#b91c1c", 2);
    // piles below, or the design reaction
    const double base = top + hp;
    if (in.piles) {
        for (const auto& q : in.pileXY) {
            // Pile x is in m and the drawing in mm, hence ×1000; the half-width has a 2 px floor.
            const double r = std::max(2.0, in.pileD / 2 * sc);
            p.rect(X(q.x * 1000) - r, base, 2 * r, 50, "#dbeafe", kPile, 1);
        }
    } else if (res.is_object() && res.contains("qd") && res["qd"].contains("pressure")) {
        const Json& pr = res["qd"]["pressure"];
        // Sampling runs in m, while Lx here is in mm.
        const double L = in.Lx;
        std::vector<Pt> poly{{X(-Lx / 2), base}};
        // Starting just above zero keeps the scaling below from dividing by zero.
        double qmax = 1e-9;
        std::vector<double> qs;
        for (int i = 0; i <= 40; ++i) {
            const double x = -L / 2 + L * i / 40;
            double q = 0;
            // Linear field along the line y = 0: q = q0 + kx·x.
            if (pr.value("linear", true)) q = val(pr, "q0") + val(pr, "kx") * x;
            else if (pr.value("axis", std::string()) == "x") {
                // With t measured toward the loaded edge, contact starts at t = L/2 − a and q
                // rises from 0 there to qmax at the edge.
                const double start = L / 2 - val(pr, "a");
                const double t = val(pr, "sgn", 1) * x;
                q = t >= start ? val(pr, "qmax") * (t - start) / val(pr, "a") : 0;
            } else q = val(pr, "P") / (in.Lx * in.Ly);
            qs.push_back(q);
            qmax = std::max(qmax, q);
        }
        // The pressure hangs 8 px below the slab, scaled so the peak is 60 px deep.
        for (int i = 0; i <= 40; ++i) poly.push_back({X((-L / 2 + L * i / 40) * 1000), base + 8 + 60 * qs[static_cast<std::size_t>(i)] / qmax});
        poly.push_back({X(Lx / 2), base});
        p.polygon(poly, "#fee2e2", "#dc2626", 1);
        p.text({X(-Lx / 2), base + 84}, "q " + fmt(qs.front(), 1), {10, "start", "#b91c1c"});
        p.text({X(Lx / 2), base + 84}, "q " + fmt(qs.back(), 1) + " kN/m²", {10, "end", "#b91c1c"});
    }
    figure::dimension(p, {X(Lx / 2) + 4, top + hp}, {X(Lx / 2) + 4, top}, -14, "h " + fmt(h, 0));
    p.text({m, 20}, "X 방향 단면", {12, "start", kLine, true});
    return p.str();
}

std::string diagramSvg(const Json& res, char dir) {
    const Json& s = res.value(dir == 'x' ? "sx" : "sy", Json());
    const double W = 460, H = 320;
    Pen p(W, H);
    const std::string D = dir == 'x' ? "X" : "Y";
    // A direction with no t array gets a text note instead of a diagram.
    if (!s.is_object() || !s.contains("t")) {
        p.text({W / 2, H / 2}, D + " 방향: 캔틸레버 스트립 (선도 없음)", {12, "middle", kLine});
        return p.str();
    }
    const auto t = s["t"].get<std::vector<double>>();
    const auto M = s["M"].get<std::vector<double>>();
    const auto V = s["V"].get<std::vector<double>>();
    const double t0 = t.front(), t1 = t.back();
    const double x0 = 60, x1 = W - 20;
    auto X = [&](double v) { return x0 + (v - t0) / (t1 - t0) * (x1 - x0); };
    auto panel = [&](const std::vector<double>& v, double yTop, double yBot, const char* color, const std::string& title,
                     bool down) {
        // The range starts at 0, so the zero line is always inside the panel.
        double lo = 0, hi = 0;
        for (double a : v) {
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        // A flat curve gets a unit range to keep the tick scale finite.
        if (hi - lo < 1e-9) hi = lo + 1;
        const auto ticks = figure::niceTicks(lo, hi, 4);
        const double a = ticks.front(), b = ticks.back();
        // Moments plotted on the tension side: positive (bottom tension) downwards.
        auto Y = [&](double u) { return down ? yTop + (u - a) / (b - a) * (yBot - yTop) : yBot - (u - a) / (b - a) * (yBot - yTop); };
        figure::yTicks(p, ticks, Y, x0, x1);
        // The closing points at zero make the fill the area under the curve; the polyline leaves
        // them out.
        std::vector<Pt> pts{{X(t0), Y(0)}};
        for (std::size_t i = 0; i < t.size(); ++i) pts.push_back({X(t[i]), Y(v[i])});
        pts.push_back({X(t1), Y(0)});
        p.polygon(pts, color, color, 1, {}, {}, 0.25);
        p.polyline(std::vector<Pt>(pts.begin() + 1, pts.end() - 1), color, 1.4);
        p.line({x0, Y(0)}, {x1, Y(0)}, kLine, 0.8);
        p.text({x0, yTop - 8}, title, {11, "start", kLine, true});
    };
    panel(M, 30, 130, "#2563eb", D + " 방향 M (kN·m, 하부 인장 아래)", true);
    panel(V, 195, 290, "#16a34a", D + " 방향 V (kN)", false);
    // The shared t axis is drawn at y = 300, just below the shear panel.
    figure::xTicks(p, figure::niceTicks(t0, t1, 6), X, 300, t0, t1);
    return p.str();
}

}  // namespace kesto::foot
