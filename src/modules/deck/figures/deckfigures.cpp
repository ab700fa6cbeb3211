/*
 * Draws two SVG figures of the deck slab with the figure pen: the section over two pitches, and
 * the service-stage continuous beam with its moment diagram. Every number read from the record
 * passes through val, so a missing, non-finite, zero or negative entry draws at its default.
 * sectionSvg maps model millimetres onto the canvas through one scale factor, with y measured up
 * from the soffit. beamSvg draws on fixed pixel geometry and labels the curve with contBeam's
 * coefficients and, when a result is given, its service moments.
 */
#include "modules/deck/figures/deckfigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/marks.h"
#include "core/figure/svgpen.h"
#include "modules/deck/engine/deckengine.h"

namespace kesto::deck {

namespace {
using figure::Pen;
using figure::Pt;
// Zero and negative values fall back as well; for example {"Db": 0} and {"Db": -5} both give the
// default 10.
double val(const Json& j, const char* k, double def) {
    const double v = j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
    return std::isfinite(v) && v > 0 ? v : def;
}
}  // namespace

std::string sectionSvg(const Json& S) {
    const double W = 440, Hh = 240;
    Pen p(W, Hh);
    const bool truss = S.value("kind", Json("truss")) != "form";
    // The clamps keep the scale finite for extreme inputs. Each cover is capped at a third of H,
    // so the two covers together leave at least a third of the depth.
    const double H = std::clamp(val(S, "H", 120), 40.0, 2000.0), P = std::clamp(val(S, "P", 200), 50.0, 2000.0);
    const double Ct = std::min(val(S, "Ct", 20), H / 3), Cb = std::min(val(S, "Cb", 20), H / 3);
    const double span = 2 * P;
    // One factor serves both axes, the smaller of the width fit and the height fit. With the
    // defaults H 120 and P 200: span 400, min(320/400, 170/120) = 0.8, x0 = (390 − 320)/2 = 35,
    // and the soffit sits at y 200.
    const double sc = std::min((W - 120) / span, (Hh - 70) / H);
    const double x0 = (W - 50 - span * sc) / 2, yb = Hh - 40;
    auto P2 = [&](double x, double y) { return Pt{x0 + x * sc, yb - y * sc}; };  // y up from the soffit
    std::vector<Pt> outline{P2(0, 0), P2(span, 0), P2(span, H), P2(0, H)};
    if (!truss) {
        // Ribs under the slab: trapezoids of height hr each pitch.
        const double hr = std::min(val(S, "hr", 73), H * 0.8);
        // The form-deck outline starts again from the ribbed soffit. hr is capped at 0.8·H so that
        // some slab depth stays above the ribs.
        outline.clear();
        for (int i = 0; i < 2; ++i) {
            const double o = i * P;
            // Each pitch adds one trapezoidal rib: at height hr at 0.1P and 0.9P, and down at the
            // soffit between 0.3P and 0.7P.
            for (auto [x, y] : {std::pair{o + P * 0.1, hr}, {o + P * 0.3, 0.0}, {o + P * 0.7, 0.0}, {o + P * 0.9, hr}})
                outline.push_back(P2(x, y));
        }
        outline.push_back(P2(span, hr));
        outline.push_back(P2(span, H));
        outline.push_back(P2(0, H));
        // Prepending (0, hr) starts the outline at the left edge, so it runs from the left edge
        // across the ribs, up the right edge and back along the top.
        outline.insert(outline.begin(), P2(0, hr));
        // Dropping the last two points, the top corners, leaves only the deck sheet's profile from
        // edge to edge.
        std::vector<Pt> deckLine(outline.begin(), outline.end() - 2);
        p.polygon(outline, "#f4f4f5", "#18181b", 1.2, {}, "slab");
        p.polyline(deckLine, "#2563eb", 2.2);
        const double db = val(S, "Db", 10);
        // One bar sits at each rib centre, its centre Cb + db/2 above the soffit. The radius has a
        // pixel floor so that small bars stay visible.
        for (int i = 0; i < 2; ++i) p.circle(P2(i * P + P / 2, Cb + db / 2), std::max(2.5, db / 2 * sc), "#dc2626", "#7f1d1d");
    } else {
        p.polygon(outline, "#f4f4f5", "#18181b", 1.2, {}, "slab");
        p.line(P2(0, 0), P2(span, 0), "#2563eb", 2);
        const double D1 = val(S, "D1", 10), D2 = val(S, "D2", 8), D3 = val(S, "D3", 10);
        // The top chord's centre lies below the top cover and the D3 layer. The bottom chords rest
        // on the bottom cover.
        const double yTop = H - Ct - D3 - D1 / 2, yBot = Cb + D2 / 2;
        for (int i = 0; i < 2; ++i) {
            const double c = i * P + P / 2;
            p.circle(P2(c, yTop), std::max(2.5, D1 / 2 * sc), "#dc2626", "#7f1d1d");
            // Each pitch has two bottom chords at ±0.18P from its centre, each joined to the top
            // chord by a lattice line.
            for (double dx : {-P * 0.18, P * 0.18}) {
                p.circle(P2(c + dx, yBot), std::max(2.2, D2 / 2 * sc), "#dc2626", "#7f1d1d");
                p.line(P2(c, yTop), P2(c + dx, yBot), "#52525b", 1.2);
            }
        }
        // The dashed line marks the centre height of the D3 layer.
        p.line(P2(0, H - Ct - D3 / 2), P2(span, H - Ct - D3 / 2), "#16a34a", 1.6, "6 3");
    }
    // Offsets in pixels are divided by sc to turn them into model units: 8 px right of the slab
    // for H, and 14 px below it for P. P is measured between the two pitch centres.
    figure::dimension(p, P2(span + 8 / sc, 0), P2(span + 8 / sc, H), -8, "H " + fmt(H, 0), 11);
    figure::dimension(p, P2(P / 2, 0 - 14 / sc), P2(P * 1.5, 0 - 14 / sc), -10, "P " + fmt(P, 0), 11);
    p.text({10, 18}, truss ? "철근트러스 데크 단면" : "폼데크 단면", {12, "start", "#111", true});
    return p.str();
}

std::string beamSvg(const Json& S, const Json& res) {
    const double W = 460, Hh = 220;
    Pen p(W, Hh);
    // The value is truncated, then kept within 1 to 3; 2.7 gives 2, while 0 or a missing value
    // gives the default 3 through val.
    const int spans = std::clamp(static_cast<int>(val(S, "servSpan", 3)), 1, 3);
    const double x0 = 30, x1 = W - 30, yBeam = 70;
    const double Ls = (x1 - x0) / spans;
    p.line({x0, yBeam}, {x1, yBeam}, "#18181b", 2.2);
    for (int i = 0; i <= spans; ++i) {
        const double x = x0 + i * Ls;
        p.polygon({{x, yBeam}, {x - 7, yBeam + 12}, {x + 7, yBeam + 12}}, "#a1a1aa", "#18181b", 1);
    }
    for (int i = 0; i < 6 * spans; ++i) {
        const double x = x0 + (i + 0.5) * (x1 - x0) / (6 * spans);
        p.arrow({x, yBeam - 30}, {x, yBeam - 3}, "#2563eb", 1, 5);
    }
    // Moment diagram of w = L = 1, positive below the axis.
    const std::vector<SpanCoef> c = contBeam(spans, 200);
    // These are the support moments for w = L = 1: zero at the ends, −0.125 at the middle support
    // of two spans, and −0.1 at both inner supports of three spans.
    std::vector<double> ms(spans + 1, 0.0);
    if (spans == 2) ms[1] = -0.125;
    if (spans == 3) ms[1] = ms[2] = -0.1;
    const double yM = 150, k = 420;
    std::vector<Pt> poly{{x0, yM}};
    for (int s = 0; s < spans; ++s)
        for (int i = 0; i <= 40; ++i) {
            const double x = i / 40.0;
            // The end moments are interpolated linearly and the simple-span parabola x(1−x)/2,
            // which peaks at 0.125, is added. At the midspan of one span this gives 0.125; of a
            // two-span end span, −0.0625 + 0.125 = 0.0625.
            const double M = ms[s] * (1 - x) + ms[s + 1] * x + x * (1 - x) / 2;
            // The scale is k·0.5 = 210 px per wL², measured downward, so 0.125 lies about 26 px
            // below the axis.
            poly.push_back({x0 + (s + x) * Ls, yM + M * k * 0.5});
        }
    poly.push_back({x1, yM});
    p.polygon(poly, "#fee2e2", "#dc2626", 1.2, {}, "moment", 0.9);
    p.line({x0, yM}, {x1, yM}, "#52525b", 0.8);
    // The labels use contBeam's first-span coefficients. The negative label sits at the first
    // inner support, above the axis at the height of 0.125 wL².
    p.text({x0 + Ls / 2, yM + c[0].mPos * k * 0.5 + 16}, "+" + fmt(c[0].mPos, 4) + "wL²", {10, "middle", "#b91c1c"});
    if (spans > 1) p.text({x0 + Ls, yM - 0.125 * k * 0.5 + 2}, "−" + fmt(c[0].mNeg, 3) + "wL²", {10, "middle", "#b91c1c", false, true});
    std::string head = "사용단계 " + std::to_string(spans) + "경간 연속보";
    // The actual moments are appended only when the result holds serv. Its Mpos and Mneg must then
    // be numbers for get<double>.
    if (res.is_object() && res.contains("serv"))
        head += " · 정모멘트 " + fmt(res["serv"]["Mpos"].get<double>(), 2) + " · 부모멘트 " + fmt(res["serv"]["Mneg"].get<double>(), 2) + " kN·m/m";
    p.text({10, 18}, head, {12, "start", "#111", true});
    return p.str();
}

}  // namespace kesto::deck
