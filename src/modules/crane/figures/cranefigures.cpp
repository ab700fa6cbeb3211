/*
 * Renders two SVG drawings of the runway girder from the record and the calculation result. The
 * elevation shows the girder, an optional cover plate, the rail, the supports, the stiffeners and
 * the wheel train. The cross-section shows the H shape with its cover, rail and end-stiffener
 * outlines. Both read geometry through inputOf, so DB-mode sections take their dimensions from the
 * section table. From the result they read only the frc and in parts, through num, which falls
 * back when the result is null or lacks a key. Each function draws a message instead of a figure
 * when the dimensions it needs are not positive.
 */
#include "modules/crane/figures/cranefigures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numfmt.h"
#include "core/figure/marks.h"
#include "core/figure/svgpen.h"
#include "modules/crane/prep/cranecalc.h"

namespace kesto::crane {

namespace {

using figure::Pen;
using figure::Pt;
using figure::TextStyle;

const char* kSteel = "#cbd5e1";
const char* kLine = "#334155";
const char* kAccent = "#2563eb";
const char* kLoad = "#dc2626";

// Returns member k of an object when it is a number, else def; a non-object j, such as the null
// default that value() gives for a missing part, also yields def.
double num(const Json& j, const char* k, double def = NAN) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}

// Shared 11 px label style; with no arguments the text is centred and dark.
TextStyle small(const char* anchor = "middle", const char* fill = "#334155") {
    TextStyle t;
    t.size = 11;
    t.anchor = anchor;
    t.fill = fill;
    return t;
}

}  // namespace

std::string elevationSvg(const Json& flat, const Json& res) {
    Pen p(720, 300);
    const DesignInput in = inputOf(flat);
    const double L = in.L;
    // The negated test also rejects NaN, which inputOf leaves for a missing span or depth, so
    // nothing below is scaled by an undefined length.
    if (!(L > 0) || !(in.H > 0)) {
        p.text({360, 150}, "경간과 단면을 입력하십시오", small());
        return p.str();
    }
    const double x0 = 70, x1 = 650, yTop = 150;
    // Maps the span onto the 580 px between the supports; e.g. L = 10 m gives 58 px per metre.
    const double sc = (x1 - x0) / L;  // px per m
    // The girder depth is a fixed 34 px whatever H is; only horizontal positions are to scale.
    const double depth = 34;
    const bool cover = in.coverT > 0;
    // Girder, cover and rail.
    if (cover) p.rect(x0, yTop - 5, x1 - x0, 5, "#94a3b8", kLine, 0.8);
    p.rect(x0, yTop, x1 - x0, depth, kSteel, kLine, 1);
    p.line({x0, yTop + 4}, {x1, yTop + 4}, kLine, 0.6);
    p.line({x0, yTop + depth - 4}, {x1, yTop + depth - 4}, kLine, 0.6);
    // The rail rests on the cover plate when there is one, so its base rises by the cover's 5 px.
    const double railY = yTop - (cover ? 5 : 0);
    p.rect(x0, railY - 6, x1 - x0, 6, "#475569", kLine, 0.6);
    // Supports.
    for (double x : {x0, x1}) p.polygon({{x, yTop + depth}, {x - 10, yTop + depth + 16}, {x + 10, yTop + depth + 16}}, "#e2e8f0", kLine, 1);
    // Stiffeners: the end ones at the supports, intermediate ones at their spacing.
    if (in.stEndOn)
        for (double x : {x0 + 3, x1 - 3}) p.line({x, yTop + 4}, {x, yTop + depth - 4}, kAccent, 2);
    // Requires a positive spacing, so the loop always advances. It stops just short of L so that
    // no line lands on the right support; e.g. stMidS 2 and L 10 draw lines at 2, 4, 6 and 8 m.
    if (in.stMidOn && in.stMidS > 0)
        for (double s = in.stMidS; s < L - 1e-6; s += in.stMidS) p.line({x0 + s * sc, yTop + 4}, {x0 + s * sc, yTop + depth - 4}, kAccent, 1);
    // Wheels at the position of the largest moment (or from the left support before a calculation).
    const Json& frc = res.is_object() ? res.value("frc", Json()) : Json();
    // mX0 is the first wheel's distance in metres from the left support in the result's force
    // block; without a result the train starts 0.5 m from that support.
    const double first = num(frc, "mX0", 0.5);
    double off = 0;
    std::vector<double> xs;
    for (size_t i = 0; i < in.wheels.size(); ++i) {
        // Each later wheel sits its own spacing d beyond the previous one; a non-finite spacing
        // adds 0, so that wheel is drawn on top of its predecessor.
        if (i > 0) off += std::isfinite(in.wheels[i].d) ? in.wheels[i].d : 0;
        const double xm = first + off;
        const double x = x0 + xm * sc;
        // A wheel outside the span, with a 1e-6 m tolerance, is drawn grey instead of in the load
        // colour.
        const bool on = xm >= -1e-6 && xm <= L + 1e-6;
        const double cy = railY - 6 - 9;
        p.circle({x, cy}, 9, on ? "#fee2e2" : "#f1f5f9", on ? kLoad : "#94a3b8", 1.2);
        p.arrow({x, cy - 52}, {x, cy - 11}, on ? kLoad : "#94a3b8", 1.4, 6);
        p.text({x, cy - 56}, fmt(in.wheels[i].Pd, 1) + "+" + fmt(in.wheels[i].Pl, 1), small("middle", on ? kLoad : "#94a3b8"));
        xs.push_back(x);
    }
    // Spacing dimensions are drawn only between wheels more than 20 px apart, so close labels do
    // not collide; each label shows the later wheel's d.
    for (size_t i = 1; i < xs.size(); ++i)
        if (std::abs(xs[i] - xs[i - 1]) > 20)
            figure::dimension(p, {xs[i - 1], railY - 92}, {xs[i], railY - 92}, 0, fmt(in.wheels[i].d, 2) + " m", 10);
    figure::dimension(p, {x0, yTop + depth + 22}, {x1, yTop + depth + 22}, -14, "L = " + fmt(L, 2) + " m", 11);
    // Forces and bracing.
    if (frc.is_object())
        p.text({360, 288}, "Mu " + fmt(num(frc, "Mux"), 1) + " kN·m · Rmax " + fmt(num(frc, "Rmax"), 1) + " kN", small("middle", kLine));
    // Lb comes from the result's in block; before a calculation it falls back to the span.
    const Json& I = res.is_object() ? res.value("in", Json()) : Json();
    const double Lb = num(I, "Lb", L);
    p.text({x0, 18},
           in.backOn ? "백 트러스 " + fmt(in.backS, 2) + " m · Lb " + fmt(Lb, 2) + " m" : "백 트러스 없음 · Lb = 경간 " + fmt(L, 2) + " m",
           small("start", kLine));
    if (in.backOn) p.line({x0, 30}, {x1, 30}, "#94a3b8", 1, "6 4");
    return p.str();
}

// Draws nothing but a message unless H, B, tw and tf are all positive and H exceeds 2·tf, so the
// web height H − 2·tf below is positive.
std::string sectionSvg(const Json& flat, const Json& res) {
    Pen p(300, 300);
    const DesignInput in = inputOf(flat);
    if (!(in.H > 0) || !(in.B > 0) || !(in.tw > 0) || !(in.tf > 0) || in.H <= 2 * in.tf) {
        p.text({150, 150}, "단면을 입력하십시오", small());
        return p.str();
    }
    const double tc = in.coverT > 0 ? in.coverT : 0;
    // The cover width falls back to the flange width B when coverB is not positive; without a
    // cover both thickness and width are 0.
    const double Bc = tc > 0 ? (in.coverB > 0 ? in.coverB : in.B) : 0;
    const double railH = 40;
    // The nominal 40 mm rail height is in the same millimetres as H, so girder, cover and rail are
    // stacked at one scale.
    const double totalH = in.H + tc + railH;
    // One scale fits the total height into 200 px and the wider of flange and cover into 180 px;
    // e.g. H 596 and B 199 with no cover give min(200/636, 180/199) ≈ 0.314 px/mm.
    const double sc = std::min(200 / totalH, 180 / std::max(in.B, Bc));
    const double cx = 140, yBot = 250;
    // Plate thicknesses are drawn at least 1.5 px wide, so thin plates stay visible at small
    // scales.
    const double H = in.H * sc, B = in.B * sc, tw = std::max(1.5, in.tw * sc), tf = std::max(1.5, in.tf * sc);
    const double yTopH = yBot - H;
    auto rect = [&](double xl, double yt, double w, double h, const char* fill) { p.rect(xl, yt, w, h, fill, kLine, 1); };
    rect(cx - B / 2, yBot - tf, B, tf, kSteel);
    rect(cx - B / 2, yTopH, B, tf, kSteel);
    rect(cx - tw / 2, yTopH + tf, tw, H - 2 * tf, kSteel);
    double yRail = yTopH;
    if (tc > 0) {
        rect(cx - Bc * sc / 2, yTopH - tc * sc, Bc * sc, tc * sc, "#94a3b8");
        yRail = yTopH - tc * sc;
    }
    // The rail is drawn at least 20 mm wide, while its label still shows the entered railW.
    const double rw = std::max(in.railW, 20.0) * sc;
    rect(cx - rw / 2, yRail - railH * sc, rw, railH * sc, "#475569");
    p.text({cx + rw / 2 + 4, yRail - railH * sc / 2 + 4}, "레일 " + fmt(in.railW, 0), small("start"));
    if (in.stEndOn && in.stEndB > 0) {
        // Each dashed outline covers one side's outstand (stEndB − tw)/2, clamped at 0; e.g.
        // stEndB 300 and tw 10 give 145 mm per side.
        const double bs = std::max(0.0, (in.stEndB - in.tw) / 2) * sc;
        p.rect(cx - tw / 2 - bs, yTopH + tf, bs, H - 2 * tf, "#dbeafe", kAccent, 0.8, 0, "3 2");
        p.rect(cx + tw / 2, yTopH + tf, bs, H - 2 * tf, "#dbeafe", kAccent, 0.8, 0, "3 2");
    }
    figure::dimension(p, {cx + B / 2 + 12, yBot}, {cx + B / 2 + 12, yTopH}, -8, "H " + fmt(in.H, 0), 10);
    figure::dimension(p, {cx - B / 2, yBot + 14}, {cx + B / 2, yBot + 14}, -6, "B " + fmt(in.B, 0), 10);
    p.text({10, 18}, "tw " + fmt(in.tw, 0) + " · tf " + fmt(in.tf, 0) + (tc > 0 ? " · 커버 " + fmt(Bc, 0) + " × " + fmt(tc, 0) : ""), small("start"));
    const Json& I = res.is_object() ? res.value("in", Json()) : Json();
    if (I.is_object()) p.text({10, 292}, "Fy " + fmt(num(I, "Fy"), 0) + " MPa", small("start", kLine));
    return p.str();
}

}  // namespace kesto::crane
