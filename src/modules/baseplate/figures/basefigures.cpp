/*
 * Draws two SVG figures of a column base from the saved input S (read through inputOf) and the
 * design result JSON res: a plan of the support, plate, column section, ribs, anchors and
 * dimensions, and an elevation along one axis showing Pu, the moment, the bearing block and the
 * anchor tensions. Missing or non-positive inputs fall back to defaults through fin, and result
 * fields are read through val with defaults, so both figures still render from the input alone
 * when res carries no usable data. elevationAxis chooses the axis, and elevationSvg reads the
 * matching entry of res["axes"].
 */
#include "modules/baseplate/figures/basefigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/svgpen.h"
#include "modules/baseplate/prep/basecalc.h"

namespace kesto::baseplate {

namespace {

using figure::Pen;
using figure::Pt;
using figure::TextStyle;

const char* kLine = "#18181b";
const char* kSteel = "#71717a";
const char* kPlate = "#e4e4e7";
const char* kConc = "#f4f4f5";
const char* kAnchor = "#2563eb";
const char* kBear = "#f59e0b";
const char* kTension = "#dc2626";

// Returns v only when it is finite and positive, so NaN, zero or negative sizes are drawn at the
// default.
double fin(double v, double def) { return std::isfinite(v) && v > 0 ? v : def; }
// Falls back to def when j is not an object, lacks k, or holds a non-number there.
double val(const Json& j, const char* k, double def = 0) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}

// Draws a horizontal dimension line with 8 px end ticks and its label centred 4 px above.
void dimH(Pen& p, Pt a, Pt b, const std::string& label) {
    p.line(a, b, kLine, 0.8);
    p.line({a.x, a.y - 4}, {a.x, a.y + 4}, kLine, 0.8);
    p.line({b.x, b.y - 4}, {b.x, b.y + 4}, kLine, 0.8);
    p.text({(a.x + b.x) / 2, a.y - 4}, label, {10, "middle", kLine, false, true});
}
// Draws a vertical dimension line with the label right-aligned 6 px to its left, at mid-height.
void dimV(Pen& p, Pt a, Pt b, const std::string& label) {
    p.line(a, b, kLine, 0.8);
    p.line({a.x - 4, a.y}, {a.x + 4, a.y}, kLine, 0.8);
    p.line({b.x - 4, b.y}, {b.x + 4, b.y}, kLine, 0.8);
    p.text({a.x - 6, (a.y + b.y) / 2 + 3}, label, {10, "end", kLine, false, true});
}

}  // namespace

// With anchor tension (Nua > 0) the elevation follows the demand axis ("y" gives 1, anything else
// 0); otherwise it uses tAxis, the governing plate-thickness axis; with no axes it uses 0.
int elevationAxis(const Json& res) {
    if (!res.is_object() || !res.contains("axes") || res["axes"].empty()) return 0;
    const Json& d = res["data"].value("demand", Json());
    if (val(d, "Nua") > 0 && d.value("axis", std::string()) == "y") return 1;
    if (val(d, "Nua") > 0) return 0;
    return static_cast<int>(val(res, "tAxis"));
}

std::string planSvg(const Json& S, const Json& res) {
    const BaseInput in = inputOf(S);
    const double W = 440, H = 400;
    Pen p(W, H);
    const bool pipe = in.pipe;
    // A pipe plate is circular, so Dp serves as both plan sizes.
    const double B = pipe ? fin(in.Dp, 600) : fin(in.B, 400), N = pipe ? fin(in.Dp, 600) : fin(in.N, 400);
    const bool ped = in.pedestal;
    // Without a pedestal the support is drawn 1.4 times the plate; a pedestal is never drawn
    // smaller than the plate.
    const double B2 = ped ? std::max(fin(in.B2, B), B) : B * 1.4, N2 = ped ? std::max(fin(in.N2, N), N) : N * 1.4;
    // Fits the support into the canvas less a 110 px margin: for 600×600, min(330/600, 290/600) ≈
    // 0.483 px/mm.
    const double sc = std::min((W - 110) / B2, (H - 110) / N2);
    const Pt o{W / 2 + 10, H / 2 + 5};
    // Maps millimetres with y pointing up onto SVG pixels with y pointing down, about the centre
    // o.
    auto P = [&](double x, double y) { return Pt{o.x + x * sc, o.y - y * sc}; };
    // Support.
    {
        const Pt a = P(-B2 / 2, N2 / 2);
        p.rect(a.x, a.y, B2 * sc, N2 * sc, kConc, kLine, 1, 0, ped ? "5 3" : "2 4");
    }
    // Plate.
    if (pipe) {
        p.circle(o, B / 2 * sc, kPlate, kLine, 1.4);
    } else {
        const Pt a = P(-B / 2, N / 2);
        p.rect(a.x, a.y, B * sc, N * sc, kPlate, kLine, 1.4);
    }
    // Column.
    if (pipe) {
        const double D = fin(in.D, 300), tp = fin(in.tp, 9);
        // Keeps the stroke at least 1.5 px so a thin wall stays visible at small scales.
        p.circle(o, D / 2 * sc, "none", kSteel, std::max(1.5, tp * sc));
    } else {
        const double d = fin(in.d, 200), bf = fin(in.bf, 200), tw = fin(in.tw, 8), tf = fin(in.tf, 12);
        // Traces the twelve corners of the H outline in order, starting at the top-left of the
        // upper flange.
        const std::vector<Pt> h{P(-bf / 2, d / 2),       P(bf / 2, d / 2),        P(bf / 2, d / 2 - tf),  P(tw / 2, d / 2 - tf),
                                P(tw / 2, -d / 2 + tf),  P(bf / 2, -d / 2 + tf),  P(bf / 2, -d / 2),      P(-bf / 2, -d / 2),
                                P(-bf / 2, -d / 2 + tf), P(-tw / 2, -d / 2 + tf), P(-tw / 2, d / 2 - tf), P(-bf / 2, d / 2 - tf)};
        p.polygon(h, kSteel, kLine, 1);
        // Ribs outside the flanges, parallel to the web.
        if (in.ribs && in.nr > 0) {
            const double tr = fin(in.tr, 9);
            for (int i = 0; i < in.nr; ++i) {
                // Spaces the ribs evenly across B: nr = 2 on B = 400 gives x = −100 and 100; each
                // rib runs from a flange face to the plate edge, (N − d)/2 long.
                const double x = -B / 2 + B / in.nr * (i + 0.5);
                for (int s : {-1, 1}) {
                    const Pt a = P(x - tr / 2, s > 0 ? N / 2 : -d / 2);
                    p.rect(a.x, a.y, tr * sc, (N - d) / 2 * sc, kSteel, kLine, 0.6);
                }
            }
        }
    }
    // Anchors.
    const Json an = res.is_object() && res.contains("data") ? res["data"].value("anchors", Json()) : Json();
    std::vector<double> xs, ys;
    // Uses the anchor positions from the result when present; otherwise an H plate rebuilds the
    // grid from the inputs, and a pipe shows no anchors.
    if (an.is_object()) {
        xs = an["xs"].get<std::vector<double>>();
        ys = an["ys"].get<std::vector<double>>();
    } else if (!pipe) {
        // max(1, …) keeps at least one row and one column even when the count is zero or negative.
        for (double y : anchors::positions(std::max(1, in.ny), N / 2 - fin(in.ey, 50)))
            for (double x : anchors::positions(std::max(1, in.nx), B / 2 - fin(in.ex, 50))) {
                xs.push_back(x);
                ys.push_back(y);
            }
    }
    const anchors::Bolt* b = anchors::bolt(in.bolt);
    // An unknown bolt name is drawn at 20 mm, and no anchor is drawn smaller than 2.5 px in
    // radius.
    const double da = b ? b->da : 20;
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) p.circle(P(xs[i], ys[i]), std::max(2.5, da / 2 * sc), kAnchor, kLine, 0.6);
    // Dimensions.
    const Pt pl = P(-B / 2, -N / 2), pr = P(B / 2, -N / 2);
    // The plate and pedestal dimensions are stacked 16 and 32 px below the support.
    dimH(p, {pl.x, P(0, -N2 / 2).y + 16}, {pr.x, P(0, -N2 / 2).y + 16}, (pipe ? "φ " : "B ") + f0(B));
    if (ped) dimH(p, {P(-B2 / 2, 0).x, P(0, -N2 / 2).y + 32}, {P(B2 / 2, 0).x, P(0, -N2 / 2).y + 32}, "B2 " + f0(B2));
    if (!pipe) {
        dimV(p, {P(-B / 2, 0).x - 14, P(0, N / 2).y}, {P(-B / 2, 0).x - 14, P(0, -N / 2).y}, "N " + f0(N));
        if (ped) dimV(p, {P(-B2 / 2, 0).x - 14, P(0, N2 / 2).y}, {P(-B2 / 2, 0).x - 14, P(0, -N2 / 2).y}, "N2 " + f0(N2));
        // ex and ey are labels only, placed next to the plate's top-left and top-right corners.
        const Pt e0 = P(-B / 2, N / 2), e1 = P(-B / 2 + fin(in.ex, 50), N / 2);
        p.text({(e0.x + e1.x) / 2, e0.y - 5}, "ex " + f0(in.ex), {9, "middle", kAnchor});
        const Pt f0p = P(B / 2, N / 2), f1p = P(B / 2, N / 2 - fin(in.ey, 50));
        p.text({f0p.x + 4, (f0p.y + f1p.y) / 2 + 3}, "ey " + f0(in.ey), {9, "start", kAnchor});
    }
    // The pipe label is D×tp; an H section from the database uses the saved name, otherwise the
    // label is built from d, bf, tw and tf.
    std::string sec = pipe ? "P-" + f0(in.D) + "x" + fmt(in.tp, 1) : S.value("secMode", std::string("db")) == "db" ? S.value("sec", std::string())
                                                                                                           : "H-" + f0(in.d) + "x" + f0(in.bf) + "x" + f0(in.tw) + "x" + f0(in.tf);
    p.text({12, 20}, "평면", {13, "start", kLine, true});
    p.text({W - 10, 20}, sec + " · " + std::to_string(xs.size()) + "-" + in.bolt, {11, "end", kLine});
    return p.str();
}

std::string elevationSvg(const Json& S, const Json& res) {
    const BaseInput in = inputOf(S);
    const double W = 440, H = 300;
    Pen p(W, H);
    const int ai = elevationAxis(res);
    const bool have = res.is_object() && res.contains("axes") && !res["axes"].empty();
    // Clamps the index to the last axis, so a pipe result with only the circle uses entry 0 even
    // when ai is 1.
    const Json ax = have ? res["axes"][static_cast<std::size_t>(std::min<int>(ai, static_cast<int>(res["axes"].size()) - 1))] : Json();
    const bool pipe = in.pipe;
    // L comes from the axis result (default 400); with no result it comes from the input.
    const double L = have ? val(ax, "L", 400) : pipe ? fin(in.Dp, 600) : fin(in.N, 400);
    const std::string axis = pipe ? "원형" : ai == 1 ? "y" : "x";
    // The y axis shows the flange width bf along L and the x axis shows the depth d; the edge
    // distance is likewise ex for y and ey for x.
    const double dAlong = pipe ? fin(in.D, 300) : ai == 1 ? fin(in.bf, 200) : fin(in.d, 200);
    const double edge = pipe ? fin(in.dc, 50) : ai == 1 ? fin(in.ex, 50) : fin(in.ey, 50);
    const double sc = (W - 120) / L;
    const double yPlate = 150, tpx = 10;
    auto X = [&](double x) { return W / 2 + x * sc; };
    // Concrete, plate, column stub.
    p.rect(X(-L / 2) - 20, yPlate + tpx, L * sc + 40, 70, kConc, kLine, 0.8, 0, "5 3");
    p.rect(X(-L / 2), yPlate, L * sc, tpx, kPlate, kLine, 1.2);
    p.rect(X(-dAlong / 2), yPlate - 80, dAlong * sc, 80, "none", kSteel, 1.6);
    // Anchor lines.
    for (double x : {-(L / 2 - edge), L / 2 - edge}) p.line({X(x), yPlate - 12}, {X(x), yPlate + 70}, kAnchor, 2.2);
    // Pu and M.
    const double Pu = in.Pu / 1e3;
    const bool up = Pu < 0;
    // The arrow points down onto the plate for compression and away from it for uplift.
    p.arrow({W / 2, up ? yPlate - 90 : yPlate - 135}, {W / 2, up ? yPlate - 135 : yPlate - 90}, kLine, 1.6);
    p.text({W / 2 + 6, yPlate - 120}, "Pu " + fmt(Pu, 1) + " kN" + (up ? " (인장)" : ""), {10, "start", kLine});
    // A pipe uses the resultant √(Mx² + My²); an H column uses the moment of the axis being drawn.
    const double M = pipe ? std::hypot(in.Mx, in.My) / 1e6 : (ai == 1 ? in.My : in.Mx) / 1e6;
    if (std::fabs(M) > 0) {
        // Draws an arc 80 px wide above the column, with an arrowhead at its right end.
        p.raw("<path d=\"M " + figure::num(W / 2 - 40) + " " + figure::num(yPlate - 100) + " A 40 22 0 0 1 " + figure::num(W / 2 + 40) + " " +
              figure::num(yPlate - 100) + "\" fill=\"none\" stroke=\"" + kLine + "\" stroke-width=\"1.2\"/>");
        p.arrow({W / 2 + 34, yPlate - 106}, {W / 2 + 40, yPlate - 100}, kLine, 1.2, 6);
        p.text({W / 2 - 44, yPlate - 104}, "M" + (pipe ? std::string() : axis) + " " + fmt(std::fabs(M), 1) + " kN·m", {10, "end", kLine});
    }
    // Bearing block by mode.
    if (have) {
        const std::string mode = ax.value("mode", std::string());
        const double Y = val(ax, "Y"), fp = val(ax, "fp"), T = val(ax, "T");
        // The block grows leftward from the right plate edge by Y (capped at L) and is drawn
        // taller when the mode is neither axial nor small.
        if (Y > 0 && fp > 0) {
            const double hgt = mode == "axial" || mode == "small" ? 24 : 34;
            const double x1 = L / 2, x0 = L / 2 - std::min(Y, L);
            p.rect(X(x0), yPlate + tpx, (x1 - x0) * sc, hgt, kBear, kBear, 0.8, 0);
            const std::string lab = mode == "large" ? "fp,max " + fmt(fp, 2) + " MPa · Y " + f0(Y)
                                    : mode == "axial" ? "fp " + fmt(fp, 2) + " MPa (등분포)"
                                                      : "fp " + fmt(fp, 2) + " MPa · Y " + f0(Y);
            p.text({X((x0 + x1) / 2), yPlate + tpx + hgt + 14}, lab, {10, "middle", kLine, false, true});
        }
        if (T > 0) {
            // T is drawn on the left anchor line, opposite the bearing block; T2 on the right line
            // appears only when the result reports it.
            const double xt = -(L / 2 - edge);
            p.arrow({X(xt), yPlate + 40}, {X(xt), yPlate + 90}, kTension, 2);
            p.text({X(xt) + 6, yPlate + 100}, "T " + fmt(T / 1e3, 1) + " kN", {10, "start", kTension});
            if (val(ax, "T2") > 0) {
                const double x2 = L / 2 - edge;
                p.arrow({X(x2), yPlate + 40}, {X(x2), yPlate + 90}, kTension, 2);
                p.text({X(x2) + 6, yPlate + 100}, "T2 " + fmt(val(ax, "T2") / 1e3, 1) + " kN", {10, "start", kTension});
            }
        }
        // The footer gives the cantilever m and the tension lever x of the axis drawn.
        p.text({12, H - 12}, "m " + f0(val(ax, "m")) + " · x " + f0(val(ax, "x")) + " mm", {10, "start", kLine});
    }
    p.text({12, 20}, "지압 · 앵커 인장: 축 " + axis, {13, "start", kLine, true});
    p.text({W - 10, 20}, std::string(pipe ? "φ " : "L ") + f0(L) + " mm", {11, "end", kLine});
    return p.str();
}

}  // namespace kesto::baseplate
