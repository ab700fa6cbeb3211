/*
 * Draws the opening's elevation as SVG on a 480 × 300 pen, choosing one of two branches by the
 * record's kind. The beam branch draws a beam with its web opening, the chord shear shares and the
 * added bars. The wall branch draws an in-plane wall, or an out-of-plane panel, with its bar grid
 * cut at the opening. Every number read from the record goes through val or num, so a missing,
 * non-numeric or non-finite entry takes a default. Each branch maps model millimetres to pixels
 * with a local P that flips y upward, and the result record is read only for labels.
 */
#include "modules/opening/figures/openingfigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/marks.h"
#include "core/figure/svgpen.h"

namespace kesto::opening {

namespace {
using figure::Pen;
using figure::Pt;
// Reads a positive finite number at k. A non-object j, a missing key, a non-number, zero, a
// negative, NaN or infinity all give def, so sizes used as divisors in the scale are never zero.
double val(const Json& j, const char* k, double def) {
    const double v = j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
    return std::isfinite(v) && v > 0 ? v : def;
}
// Same as val, but zero and negative values pass, for offsets such as e, x0 and y0.
double num(const Json& j, const char* k, double def) {
    const double v = j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
    return std::isfinite(v) ? v : def;
}
// Stroke colour shared by every bar added around the opening.
const char* kAdd = "#dc2626";
}  // namespace

std::string elevationSvg(const Json& S, const Json& res) {
    const double W = 480, Hh = 300;
    Pen p(W, Hh);
    const std::string kind = S.value("kind", std::string("beam"));
    if (kind == "beam") {
        // H is held to 100–5000 mm so the scale stays finite and visible; H 0 falls back to 750 in
        // val, and H 1e9 is cut to 5000.
        const double H = std::clamp(val(S, "H", 750), 100.0, 5000.0);
        const bool circ = S.value("shape", std::string("rect")) == "circ";
        // D is zeroed for a rectangle, so it only matters for a circle.
        const double D = val(S, "D", 200) * (circ ? 1 : 0);
        // A circle is boxed as D·circFac square. Width is capped at 4H and height at H so the box
        // never outgrows the beam.
        const double Wo = std::min(circ ? D * val(S, "circFac", 0.8) : val(S, "Wo", 300), 4 * H);
        const double Ho = std::min(circ ? D * val(S, "circFac", 0.8) : val(S, "Ho", 300), H);
        // The drawn length is at least three opening widths and 2.4 H; Wo 300 and H 750 give
        // max(900, 1800) = 1800 mm.
        const double len = std::max(Wo * 3, 2.4 * H);
        // The scale is the tighter of length into 370 px and depth into 210 px; for that example
        // it is min(0.206, 0.28) = 0.206 px/mm.
        const double sc = std::min((W - 110) / len, (Hh - 90) / H);
        const double x0 = (W - 50 - len * sc) / 2, yTop = 50;
        auto P = [&](double x, double y) { return Pt{x0 + x * sc, yTop + (H - y) * sc}; };  // y up from the soffit
        p.rect(P(0, H).x, P(0, H).y, len * sc, H * sc, "#f4f4f5", "#18181b", 1.4);
        // The opening centre sits at mid-length, shifted from mid-depth by e and clamped into the
        // beam; H 750 with e −75 gives cy 300.
        const double cx = len / 2, cy = std::clamp(H / 2 + num(S, "e", 0), 0.0, H);
        if (circ) p.circle(P(cx, cy), D / 2 * sc, "#ffffff", "#18181b", 1.4);
        const Pt o = P(cx - Wo / 2, cy + Ho / 2);
        // For a circle, the box is a dashed grey outline marking the equivalent rectangle; for a
        // rectangle, it is the opening itself.
        p.rect(o.x, o.y, Wo * sc, Ho * sc, circ ? "none" : "#ffffff", circ ? "#a1a1aa" : "#18181b", circ ? 1 : 1.4, 0, circ ? "4 3" : "");
        // Chords and their shares.
        const Json sh = res.is_object() ? res.value("shares", Json()) : Json();
        // Shares are fractions; a null or missing result gives 0, and then its label is skipped.
        const double up = num(sh, "up", 0), lo = num(sh, "lo", 0);
        // Beside the opening, clear of the bars and of the dimension under the beam.
        const double yU = (cy + Ho / 2 + H) / 2, yL = (cy - Ho / 2) / 2, xl = cx + Wo / 2 + 90;
        if (up > 0) p.text({P(xl, yU).x, P(xl, yU).y + 4}, "위 현 " + fmt(up * 100, 0) + " %", {11, "start", "#1d4ed8", true, true});
        if (lo > 0) p.text({P(xl, yL).x, P(xl, yL).y + 4}, "아래 현 " + fmt(lo * 100, 0) + " %", {11, "start", "#1d4ed8", true, true});
        // Bars beside the opening and corner bars.
        for (double dx : {-Wo / 2 - 40, Wo / 2 + 40}) p.line(P(cx + dx, 40), P(cx + dx, H - 40), kAdd, 2);
        // Corner bars are drawn only for rectangles. Each is centred 10 mm out along the corner's
        // diagonal and runs perpendicular to it, about 170 mm long.
        if (!circ)
            for (int sx : {-1, 1})
                for (int sy : {-1, 1}) {
                    const double ax = cx + sx * Wo / 2, ay = cy + sy * Ho / 2;
                    p.line(P(ax + sx * 10 - sx * 60, ay + sy * 10 + sy * 60), P(ax + sx * 10 + sx * 60, ay + sy * 10 - sy * 60), kAdd, 1.6);
                }
        figure::dimension(p, P(cx - Wo / 2, 0), P(cx + Wo / 2, 0), -14, "Wo " + fmt(Wo, 0), 11);
        figure::dimension(p, P(len, 0), P(len, H), -8, "H " + fmt(H, 0), 11);
        p.text({10, 18}, "보 웨브 개구부", {12, "start", "#111", true});
        return p.str();
    }
    // Walls: the elevation of the wall or a panel around the opening.
    const bool in = kind == "wallIn";
    // Opening defaults depend on the wall kind: in-plane 1200 × 2000, out-of-plane 800 × 1000.
    const double Wo = val(S, "Wo", in ? 1200 : 800), Ho = val(S, "Ho", in ? 2000 : 1000);
    // An in-plane wall uses its given size, kept longer than the opening and at least Ho tall.
    // Out-of-plane draws only a panel 3 Wo wide and 2.5 Ho tall.
    const double Lw = in ? std::max(val(S, "Lw", 6000), Wo + 1) : Wo * 3, hw = in ? std::max(val(S, "hw", 3600), Ho) : Ho * 2.5;
    // The in-plane position is clamped so the opening stays inside the wall. The out-of-plane
    // opening is centred: Wo in from the left and 0.75 Ho up, leaving 0.75 Ho above.
    const double x0 = in ? std::clamp(num(S, "x0", 2000), 0.0, Lw - Wo) : Wo, y0 = in ? std::clamp(num(S, "y0", 800), 0.0, hw - Ho) : Ho * 0.75;
    const double sc = std::min((W - 60) / Lw, (Hh - 70) / hw);
    const double ox = (W - Lw * sc) / 2, oy = 40;
    auto P = [&](double x, double y) { return Pt{ox + x * sc, oy + (hw - y) * sc}; };
    p.rect(P(0, hw).x, P(0, hw).y, Lw * sc, hw * sc, "#f4f4f5", "#18181b", 1.4);
    const double sv = val(S, "barVs", 200), sh = val(S, "barHs", 200);
    // The bars, cut where the opening is.
    for (double x = sv / 2; x < Lw && (Lw / sv) < 200; x += sv) {
        // Bars that cross the opening are drawn only below and above it; the horizontal loop does
        // the same left and right.
        if (x < x0 || x > x0 + Wo) {
            p.line(P(x, 0), P(x, hw), "#d4d4d8", 0.6);
        } else {
            if (y0 > 0) p.line(P(x, 0), P(x, y0), "#d4d4d8", 0.6);
            if (y0 + Ho < hw) p.line(P(x, y0 + Ho), P(x, hw), "#d4d4d8", 0.6);
        }
    }
    for (double y = sh / 2; y < hw && (hw / sh) < 200; y += sh) {
        if (y < y0 || y > y0 + Ho) {
            p.line(P(0, y), P(Lw, y), "#d4d4d8", 0.6);
        } else {
            p.line(P(0, y), P(x0, y), "#d4d4d8", 0.6);
            p.line(P(x0 + Wo, y), P(Lw, y), "#d4d4d8", 0.6);
        }
    }
    const Pt o = P(x0, y0 + Ho);
    p.rect(o.x, o.y, Wo * sc, Ho * sc, "#ffffff", "#18181b", 1.4);
    // Added bars sit 60 mm outside each edge and reach 400 mm past the opening, trimmed to the
    // wall. Horizontal ones falling outside the wall height are dropped.
    for (double dx : {-60.0, Wo + 60}) p.line(P(x0 + dx, std::max(0.0, y0 - 400)), P(x0 + dx, std::min(hw, y0 + Ho + 400)), kAdd, 2);
    for (double dy : {-60.0, Ho + 60})
        if (y0 + dy > 0 && y0 + dy < hw) p.line(P(std::max(0.0, x0 - 400), y0 + dy), P(std::min(Lw, x0 + Wo + 400), y0 + dy), kAdd, 2);
    // Pier shares are labelled only for in-plane walls: piers[0] at the middle of the left pier,
    // piers[1] at the middle of the right, both at half height.
    if (in && res.is_object() && res.contains("piers")) {
        const Json& pr = res["piers"];
        p.text({P(x0 / 2, hw / 2).x, P(0, hw / 2).y}, fmt(pr[0]["share"].get<double>() * 100, 0) + " %", {12, "middle", "#1d4ed8", true, true});
        p.text({P(x0 + Wo + (Lw - x0 - Wo) / 2, 0).x, P(0, hw / 2).y}, fmt(pr[1]["share"].get<double>() * 100, 0) + " %",
               {12, "middle", "#1d4ed8", true, true});
    }
    figure::dimension(p, P(x0, 0), P(x0 + Wo, 0), -14, "Wo " + fmt(Wo, 0), 11);
    p.text({10, 18}, in ? "벽 면내 개구부" : "벽 면외 개구부", {12, "start", "#111", true});
    return p.str();
}

}  // namespace kesto::opening
