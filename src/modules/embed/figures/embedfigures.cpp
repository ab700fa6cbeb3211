/*
 * Draws two SVG figures of the embed plate from the stored input S and an optional design result
 * res: a front elevation with concrete edges, plate, stiffening lines and anchors, and a side
 * section with wall, anchors, shear plate or beam stub, bearing block and loads. Input comes
 * through inputOf, and each dimension that is missing, non-finite or non-positive falls back to a
 * default through fin. Result fields are read through val or after contains() checks, so a result
 * without them still draws from the input alone.
 */
#include "modules/embed/figures/embedfigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/svgpen.h"
#include "modules/embed/prep/embedcalc.h"

namespace kesto::embed {

namespace {

using figure::Pen;
using figure::Pt;

const char* kLine = "#18181b";
const char* kSteel = "#71717a";
const char* kPlate = "#e4e4e7";
const char* kConc = "#f4f4f5";
const char* kAnchor = "#2563eb";
const char* kTension = "#dc2626";
const char* kBear = "#f59e0b";

// Returns def for NaN, infinity, zero or a negative value.
double fin(double v, double def) { return std::isfinite(v) && v > 0 ? v : def; }
// Returns def unless j is an object holding a numeric k.
double val(const Json& j, const char* k, double def = 0) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}

}  // namespace

std::string frontSvg(const Json& S, const Json& res) {
    const EmbedInput in = inputOf(S);
    const double W = 420, H = 420;
    Pen p(W, H);
    const double B = fin(in.B, 200), Hp = fin(in.H, 342);
    // Concrete around: a near edge at its distance, an unlimited side 0.6·plate beyond.
    auto side = [&](double e, double plate) { return std::isfinite(e) && e >= 0 ? std::min(e, 1.5 * plate) : 0.6 * plate; };
    const double L = side(in.eL, B), R = side(in.eR, B), T = side(in.eT, Hp), Bo = side(in.eB, Hp);
    // The scale fits the concrete width into W − 80 and its height into H − 90, and the smaller
    // one wins; for the sample, 340/600 ≈ 0.567 against 330/742 ≈ 0.445, so 0.445.
    const double sc = std::min((W - 80) / (B + L + R), (H - 90) / (Hp + T + Bo));
    // Centres the drawing horizontally in the width left over and puts the plate centre below a 50
    // px top margin plus the top concrete.
    const Pt o{40 + (L + B / 2) * sc + (W - 80 - (B + L + R) * sc) / 2, 50 + (T + Hp / 2) * sc};
    // The y offset is subtracted because SVG y grows downward, while plate y points up.
    auto P = [&](double x, double y) { return Pt{o.x + x * sc, o.y - y * sc}; };
    const Pt c0 = P(-B / 2 - L, Hp / 2 + T);
    p.rect(c0.x, c0.y, (B + L + R) * sc, (Hp + T + Bo) * sc, kConc, "none", 0);
    // Only finite edge distances get a solid edge line; an unlimited side ends in open concrete.
    auto edge = [&](double e, Pt a, Pt b) {
        if (std::isfinite(e)) p.line(a, b, kLine, 1.6);
    };
    edge(in.eL, P(-B / 2 - L, Hp / 2 + T), P(-B / 2 - L, -Hp / 2 - Bo));
    edge(in.eR, P(B / 2 + R, Hp / 2 + T), P(B / 2 + R, -Hp / 2 - Bo));
    edge(in.eT, P(-B / 2 - L, Hp / 2 + T), P(B / 2 + R, Hp / 2 + T));
    edge(in.eB, P(-B / 2 - L, -Hp / 2 - Bo), P(B / 2 + R, -Hp / 2 - Bo));
    const Pt a = P(-B / 2, Hp / 2);
    p.rect(a.x, a.y, B * sc, Hp * sc, kPlate, kLine, 1.4);
    // Stiffening lines.
    const Json lines = res.is_object() && res.contains("lines") ? res["lines"] : Json();
    if (lines.is_object()) {
        for (const auto& x : lines["xs"]) p.line(P(x.get<double>(), Hp / 2), P(x.get<double>(), -Hp / 2), kSteel, 2.4);
        for (const auto& y : lines["ys"]) p.line(P(-B / 2, y.get<double>()), P(B / 2, y.get<double>()), kSteel, 2.4);
    } else {
        p.line(P(0, Hp / 2), P(0, -Hp / 2), kSteel, 2.4);
    }
    // Anchors with their forces.
    const anchors::Bolt* b = anchors::bolt(in.bolt);
    // An unknown bolt name falls back to a 16 mm diameter.
    const double da = b ? b->da : 16;
    if (res.is_object() && res.contains("forces") && !res["forces"].empty()) {
        for (const auto& f : res["forces"]) {
            const Pt c = P(val(f, "x"), val(f, "y"));
            const double F = val(f, "F");
            // The radius is at least 3 px; anchors with positive force are drawn red and labelled
            // in kN.
            p.circle(c, std::max(3.0, da / 2 * sc), F > 0 ? kTension : kAnchor, kLine, 0.6);
            if (F > 0) p.text({c.x + 6, c.y - 5}, fmt(F / 1e3, 1), {9, "start", kTension, false, true});
        }
    } else {
        // Without forces, the grid comes from ncol × nrow inset by ex and ey, each count at least
        // 1.
        for (double y : anchors::positions(std::max(1, in.nrow), Hp / 2 - fin(in.ey, 60)))
            for (double x : anchors::positions(std::max(1, in.ncol), B / 2 - fin(in.ex, 50))) p.circle(P(x, y), std::max(3.0, da / 2 * sc), kAnchor, kLine, 0.6);
    }
    p.text({P(0, -Hp / 2).x, P(0, -Hp / 2).y + 16}, "B " + f0(B), {10, "middle", kLine, false, true});
    p.text({P(B / 2, 0).x + 6, P(B / 2, 0).y}, "H " + f0(Hp), {10, "start", kLine, false, true});
    p.text({12, 20}, "입면", {13, "start", kLine, true});
    p.text({W - 10, 20}, "PL " + f0(B) + "×" + f0(Hp) + "×" + f0(in.t) + " · " + std::to_string(std::max(1, in.ncol) * std::max(1, in.nrow)) + "-" + in.bolt,
           {11, "end", kLine});
    p.text({12, H - 10}, "앵커 인장 (kN) 빨강", {9, "start", kTension});
    return p.str();
}

std::string sideSvg(const Json& S, const Json& res) {
    const EmbedInput in = inputOf(S);
    const double W = 420, H = 380;
    Pen p(W, H);
    const double Hp = fin(in.H, 342), th = fin(in.th, 300), hef = fin(in.anchor.hef, 150), e = in.sp ? fin(in.spE, 90) : 0;
    // The scale fits wall thickness, shear plate eccentricity and 60 mm across, and 1.5 plate
    // heights down.
    const double sc = std::min((W - 120) / (th + e + 60), (H - 90) / (Hp * 1.5));
    const double face = 60 + th * sc;  // the concrete face (x), wall on the left
    const double yc = H / 2 + 10;
    p.rect(60, yc - Hp * 0.75 * sc, th * sc, Hp * 1.5 * sc, kConc, kLine, 1);
    const double tp = std::max(3.0, fin(in.t, 12) * sc);
    // The plate sits left of the concrete face and is drawn at least 3 px thick.
    p.rect(face - tp, yc - Hp / 2 * sc, tp, Hp * sc, kPlate, kLine, 1.2);
    for (double y : anchors::positions(std::max(1, in.nrow), Hp / 2 - fin(in.ey, 60))) {
        // Each anchor row runs from the back of the plate into the wall to depth hef, with a short
        // tick for the head.
        p.line({face - tp, yc - y * sc}, {face - hef * sc, yc - y * sc}, kAnchor, 2.2);
        p.line({face - hef * sc, yc - y * sc - 5}, {face - hef * sc, yc - y * sc + 5}, kAnchor, 2.2);
    }
    if (in.sp) {
        const double h = fin(in.spH, Hp);
        // The dashed line marks the eccentricity e where the shear acts on the shear plate.
        p.rect(face, yc - h / 2 * sc, e * sc + 20, h * sc, "none", kSteel, 1.6);
        p.line({face + e * sc, yc - h / 2 * sc}, {face + e * sc, yc + h / 2 * sc}, kLine, 0.8, "4 3");
        p.text({face + e * sc, yc - h / 2 * sc - 6}, "e " + f0(e), {10, "middle", kLine});
    } else {
        // Welded directly, the beam shows as a 30 px stub of depth d.
        p.rect(face, yc - fin(in.d, 400) / 2 * sc, 30, fin(in.d, 400) * sc, "none", kSteel, 1.6);
    }
    const Json& axes = res.is_object() && res.contains("axes") ? res["axes"] : Json();
    if (axes.is_array() && !axes.empty()) {
        const Json& x = axes[0];
        // The bearing block comes from the first axis; Y is clipped to the plate height, and
        // nothing is drawn unless Y and fp are both positive.
        const double Y = std::min(val(x, "Y"), Hp), fp = val(x, "fp");
        if (Y > 0 && fp > 0) {
            // The block starts at the bottom plate edge and extends Y upward.
            p.rect(face - tp - 16, yc + (Hp / 2 - Y) * sc, 14, Y * sc, kBear, kBear, 0.6);
            p.text({face - tp - 20, yc + Hp / 2 * sc + 14}, "fp " + fmt(fp, 2) + " MPa · Y " + f0(Y), {10, "end", kLine, false, true});
        }
    }
    p.arrow({face + e * sc + 40, yc - 40}, {face + e * sc + 40, yc + 10}, kLine, 1.4);
    // Prefers the result's Vy, which is after the percentage rule, over the input value.
    p.text({face + e * sc + 46, yc - 20}, "Vy " + fmt(val(res, "Vy", in.Vy) / 1e3, 1) + " kN", {10, "start", kLine});
    p.text({60, yc + Hp * 0.75 * sc + 16}, "th " + f0(th) + " · hef " + f0(hef) + " mm", {10, "start", kLine});
    p.text({12, 20}, "측면 단면", {13, "start", kLine, true});
    p.text({W - 10, 20}, "Mux " + fmt(val(res, "Mux") / 1e6, 2) + " kN·m", {11, "end", kLine});
    return p.str();
}

}  // namespace kesto::embed
