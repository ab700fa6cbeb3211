/*
 * Draws the corbel elevation as one SVG string from the state record and, when present, the
 * result's stirrup count. Each dimension goes through val, so missing, non-numeric, non-finite or
 * non-positive entries fall back to defaults and the drawing stays finite for any record. Model
 * millimetres are mapped by the P lambda into a fixed 460×340 canvas at one uniform scale. The
 * column, bracket outline, main bars, stirrups, bearing plate, loads and dimension lines are then
 * drawn in turn on the same Pen, whose text is returned.
 */
#include "modules/corbel/figures/corbelfigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/marks.h"
#include "core/figure/svgpen.h"

namespace kesto::corbel {

namespace {
using figure::Pen;
using figure::Pt;
// Gives j[k] only when it is a finite positive number. For example, {"h":0} or {"h":-3} both give
// def, so h and the scale below are never zero.
double val(const Json& j, const char* k, double def) {
    const double v = j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
    return std::isfinite(v) && v > 0 ? v : def;
}
}  // namespace

std::string elevationSvg(const Json& S, const Json& res) {
    const double W = 460, H = 340;
    Pen p(W, H);
    // Cover is capped at 0.45h so the bar line stays inside the section even for an oversized
    // cover.
    const double h = val(S, "h", 600), cover = std::min(val(S, "cover", 50), h * 0.45), Lp = val(S, "Lp", 700);
    const double h2 = std::min(val(S, "h2", 300), h), av = val(S, "av", 540), bpL = val(S, "bpL", 200);
    const double colW = 0.5 * h;
    // The scale fits the horizontal span and 2.2h of height. With defaults, spanX = 300 + max(700,
    // 640) + 120 = 1120 and spanY = 1320. So sc = min(400/1120, 290/1320) ≈ 0.2197, and the height
    // governs.
    const double spanX = colW + std::max(Lp, av + bpL / 2) + 120, spanY = h * 2.2;
    const double sc = std::min((W - 60) / spanX, (H - 50) / spanY);
    // The origin sits at the column face, with room for the column to its left and 0.4h above the
    // top for the load arrow.
    const double x0 = 30 + colW * sc, yTop = 40 + h * 0.4 * sc;
    auto P = [&](double x, double y) { return Pt{x0 + x * sc, yTop + y * sc}; };  // x from the face, y down from the top
    // Column above and below the bracket.
    p.rect(P(-colW, -h * 0.4).x, P(-colW, -h * 0.4).y, colW * sc, h * 2.0 * sc, "#e4e4e7", "#18181b", 1.2);
    // The outline runs along the top to the outer end, down h2, then back along the sloping soffit
    // to full depth h at the face.
    const std::vector<Pt> body{P(0, 0), P(Lp, 0), P(Lp, h2), P(0, h)};
    p.polygon(body, "#f4f4f5", "#18181b", 1.4, {}, "corbel");
    // Main bars along the top, anchored into the column.
    const double yb = cover;
    p.line(P(-colW * 0.8, yb), P(Lp - cover, yb), "#dc2626", 2.2);
    p.line(P(Lp - cover, yb), P(Lp - cover, std::min(h2 - cover, yb + 120)), "#dc2626", 2.2);
    // Closed stirrups within 2/3 d below the main bars.
    const double d = h - cover;
    // Uses 2 when res is null or has no numeric nHUse, as in the preview before a run.
    const int nH = res.is_object() && res.contains("nHUse") && res["nHUse"].is_number() ? res["nHUse"].get<int>() : 2;
    const double zone = d * 2.0 / 3.0;
    for (int i = 1; i <= std::clamp(nH, 1, 12); ++i) {
        // Stirrups are spaced zone/n below the main bars, so the last one lies at 2d/3. With
        // defaults (d = 550, n = 2), they sit at y ≈ 233 and 417.
        const double y = yb + zone * i / (std::clamp(nH, 1, 12) + 0.0);
        // Deeper stirrups are shortened to follow the soffit, floored at cover. With defaults at y
        // ≈ 233: 650 − 650·0.389·0.5·1.2 ≈ 498.
        const double xEnd = std::max(cover, Lp - cover - (Lp - cover) * (y / h) * (1 - h2 / h) * 1.2);
        p.line(P(-colW * 0.6, y), P(std::min(xEnd, Lp - cover), y), "#2563eb", 1.4, "5 3");
    }
    // Bearing plate and load.
    const Pt b0 = P(av - bpL / 2, -12 / sc), b1 = P(av + bpL / 2, 0);
    p.rect(b0.x, b0.y, b1.x - b0.x, b1.y - b0.y, "#71717a", "#18181b", 1);
    p.arrow(P(av, -h * 0.38), P(av, -14 / sc), "#b91c1c", 2, 8, "vu");
    p.label({P(av, -h * 0.38).x + 6, P(av, -h * 0.38).y + 10}, "Vu", {12, "start", "#b91c1c", true});
    p.arrow(P(av + bpL / 2, -6 / sc), P(av + bpL / 2 + 90, -6 / sc), "#b91c1c", 1.6, 7, "nuc");
    p.label({P(av + bpL / 2 + 92, 0).x, P(0, -10 / sc).y}, "Nuc", {11, "start", "#b91c1c"});
    figure::dimension(p, P(0, h + 20 / sc), P(av, h + 20 / sc), -14, "av " + fmt(av, 0), 11);
    figure::dimension(p, P(Lp + 16 / sc, h2), P(Lp + 16 / sc, 0), -6, "h2 " + fmt(h2, 0), 11);
    figure::dimension(p, P(-colW - 8 / sc, 0), P(-colW - 8 / sc, h), 10, "h " + fmt(h, 0), 11);
    return p.str();
}

}  // namespace kesto::corbel
