/*
 * Draws the two SVG figures of a composite or encased beam from the flat input (read through
 * inputOf) and, when present, the result Json. sectionSvg draws the cross-section. For the encased
 * form it shows the concrete outline, the H at its depth, the top and bottom bar rows and the axis
 * depth c. Otherwise it shows the slab with its deck, the H below it, the studs, the effective
 * width and the plastic neutral axis. elevationSvg draws the span with its supports, stud ticks
 * and the moment diagram from the service moments. Result values are read by key with fallbacks,
 * so a missing result still lets the input be drawn, and bad dimensions give a one-line prompt
 * instead.
 */
#include "modules/composite/figures/compfigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/marks.h"
#include "core/figure/svgpen.h"
#include "modules/composite/prep/compcalc.h"

namespace kesto::comp {

namespace {

using figure::Pen;
using figure::Pt;
using figure::TextStyle;

// Fill and stroke colours shared by both figures: steel, outlines, concrete, and the red
// neutral-axis line.
const char* kSteel = "#cbd5e1";
const char* kLine = "#334155";
const char* kConc = "#f1f5f9";
const char* kAxis = "#dc2626";

TextStyle small(const char* anchor = "middle", const char* fill = "#334155") {
    TextStyle t;
    t.size = 11;
    t.anchor = anchor;
    t.fill = fill;
    return t;
}
// Returns a value only when j is an object holding a number under k; otherwise it returns def,
// which is NaN unless given.
double num(const Json& j, const char* k, double def = NAN) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}

void drawH(Pen& p, double cx, double yTop, double sc, const CompInput& in) {
    // Plates are drawn at least 1.5 px thick so thin webs and flanges stay visible at small
    // scales.
    const double H = in.H * sc, B = in.B * sc, tw = std::max(1.5, in.tw * sc), tf = std::max(1.5, in.tf * sc);
    p.rect(cx - B / 2, yTop, B, tf, kSteel, kLine, 1);
    p.rect(cx - tw / 2, yTop + tf, tw, H - 2 * tf, kSteel, kLine, 1);
    p.rect(cx - B / 2, yTop + H - tf, B, tf, kSteel, kLine, 1);
}

// H > 2·tf keeps the web height positive. A NaN fails every comparison, so it also returns false.
bool sectionOk(const CompInput& in) { return in.H > 0 && in.B > 0 && in.tw > 0 && in.tf > 0 && in.H > 2 * in.tf; }

}  // namespace

std::string sectionSvg(const Json& flat, const Json& res) {
    Pen p(420, 320);
    const CompInput in = inputOf(flat);
    if (!sectionOk(in)) {
        p.text({210, 160}, "H형강 치수를 입력하십시오", small());
        return p.str();
    }
    if (in.form == "enc") {
        if (!(in.Bc > 0) || !(in.Hc > 0)) {
            p.text({210, 160}, "콘크리트 단면 B · H 를 입력하십시오", small());
            return p.str();
        }
        // Fits Hc into 260 px and Bc into 300 px. The 500 × 700 default gives min(0.371, 0.6) =
        // 0.371.
        const double sc = std::min(260 / in.Hc, 300 / in.Bc);
        const double cx = 200, y0 = 30;
        p.rect(cx - in.Bc * sc / 2, y0, in.Bc * sc, in.Hc * sc, kConc, kLine, 1.2);
        // dSteel is the depth from the concrete top to the steel top; a negative value is drawn at
        // 0.
        drawH(p, cx, y0 + std::max(0.0, in.dSteel) * sc, sc, in);
        const double cov = in.cc > 0 ? in.cc : 40, st = in.stirD > 0 ? in.stirD : 10;
        // Spreads the rounded bar count evenly across w = Bc − 2(cover + stirrup) − d, measured
        // between the centres of the outer bars. The defaults give 500 − 100 − 25 = 375 mm, so
        // four bars sit 125 mm apart. A single bar sits at the centre.
        auto row = [&](double n, double d, double depth) {
            if (!(n > 0) || !(d > 0)) return;
            const int k = static_cast<int>(std::round(n));
            const double w = in.Bc - 2 * (cov + st) - d;
            for (int i = 0; i < k; ++i) {
                const double x = cx - w * sc / 2 + (k > 1 ? w * sc * i / (k - 1) : w * sc / 2);
                p.circle({x, y0 + depth * sc}, std::max(2.0, d * sc / 2), "#475569", kLine, 0.6);
            }
        };
        // Bar centres sit cover + stirrup + d/2 from the face. For the defaults that is 62.5 mm
        // from the top and 637.5 mm down for the bottom row.
        row(in.nT, in.dT, cov + st + in.dT / 2);
        row(in.nB, in.dB, in.Hc - cov - st - in.dB / 2);
        const Json& enc = res.is_object() ? res.value("enc", Json()) : Json();
        if (enc.is_object()) {
            const double c = num(enc, "c", 0);
            // c is drawn as a depth from the concrete top.
            p.line({cx - in.Bc * sc / 2 - 20, y0 + c * sc}, {cx + in.Bc * sc / 2 + 20, y0 + c * sc}, kAxis, 1.2, "6 3");
            p.text({cx + in.Bc * sc / 2 + 22, y0 + c * sc + 4}, "c " + fmt(c, 1), small("start", kAxis));
        }
        figure::dimension(p, {cx - in.Bc * sc / 2, y0 + in.Hc * sc + 14}, {cx + in.Bc * sc / 2, y0 + in.Hc * sc + 14}, -6, "B " + fmt(in.Bc, 0), 10);
        figure::dimension(p, {cx - in.Bc * sc / 2 - 14, y0 + in.Hc * sc}, {cx - in.Bc * sc / 2 - 14, y0}, -6, "H " + fmt(in.Hc, 0), 10);
        return p.str();
    }
    const Json& I = res.is_object() ? res.value("in", Json()) : Json();
    // Without a result, be falls back to min(L/4, Bay) in mm, since L and Bay are in m. For 9 m
    // and 4 m this gives 2250.
    const double be = num(I, "be", std::min(in.L * 1000 / 4, in.Bay * 1000));
    // The drawn width is capped at 3.4·B (680 mm for B 200) so a wide slab does not shrink the
    // steel. The break marks at the slab ends show the cut.
    const double beDraw = std::min(be, 3.4 * in.B);
    const double totalH = in.Ds + in.H;
    const double sc = std::min(250 / totalH, 380 / beDraw);
    const double cx = 210, y0 = 30;
    const double halfW = beDraw * sc / 2;
    // Any deckDir other than para counts as perpendicular.
    const bool perp = in.deck && in.deckDir != "para";
    const double hr = in.deck ? in.hr : 0;
    // Slab: the solid part above the ribs, and the ribs.
    const double solid = in.Ds - hr;
    p.rect(cx - halfW, y0, 2 * halfW, solid * sc, kConc, kLine, 1);
    if (in.deck && hr > 0) {
        if (perp) {
            // Perpendicular ribs run across the view, so the rib zone is drawn as a dashed band.
            // Parallel ribs are drawn as one trapezoid per sr pitch, br0 wide at the top and br1
            // at the bottom. The sr > 0 guard keeps that loop finite.
            p.rect(cx - halfW, y0 + solid * sc, 2 * halfW, hr * sc, "#e2e8f0", kLine, 0.6, 0, "4 2");
        } else if (in.sr > 0) {
            for (double x = -halfW; x < halfW - 1e-6; x += in.sr * sc) {
                const double w0 = in.br0 * sc, w1 = in.br1 * sc, xm = cx + x + in.sr * sc / 2;
                p.polygon({{xm - w0 / 2, y0 + solid * sc}, {xm + w0 / 2, y0 + solid * sc}, {xm + w1 / 2, y0 + in.Ds * sc}, {xm - w1 / 2, y0 + in.Ds * sc}},
                          kConc, kLine, 0.6);
            }
        }
        p.line({cx - halfW, y0 + in.Ds * sc}, {cx + halfW, y0 + in.Ds * sc}, "#64748b", 1.2);
    }
    if (be > beDraw) {
        for (double x : {cx - halfW, cx + halfW}) p.line({x - 4, y0 - 4}, {x + 4, y0 + solid * sc + 4}, kLine, 1);
    }
    drawH(p, cx, y0 + in.Ds * sc, sc, in);
    // Studs.
    const int rows = std::max(1, static_cast<int>(std::round(in.rows)));
    const double sl = in.studL * sc, sd = std::max(2.0, in.studD * sc);
    for (int i = 0; i < rows; ++i) {
        const double x = cx + (rows > 1 ? (i - (rows - 1) / 2.0) * in.studT * sc : 0);
        p.rect(x - sd / 2, y0 + in.Ds * sc - sl, sd, sl, "#94a3b8", kLine, 0.6);
        p.rect(x - sd, y0 + in.Ds * sc - sl, 2 * sd, 3, "#94a3b8", kLine, 0.6);
    }
    // The label gives the full be even when the drawn width is capped.
    figure::dimension(p, {cx - halfW, y0 - 10}, {cx + halfW, y0 - 10}, 6, "be " + fmt(be, 0), 10);
    const Json& pos = res.is_object() ? res.value("pos", Json()) : Json();
    if (pos.is_object()) {
        const bool inSlab = pos.value("inSlab", false);
        // Uses a when the axis is in the slab and ypna otherwise; both are drawn as depths from
        // the slab top.
        const double y = inSlab ? num(pos, "a", 0) : num(pos, "ypna", 0);
        p.line({cx - halfW - 10, y0 + y * sc}, {cx + halfW + 10, y0 + y * sc}, kAxis, 1.2, "6 3");
        p.text({cx + halfW + 4, y0 + y * sc - 4}, inSlab ? "PNA (슬래브 안)" : "PNA", small("end", kAxis));
    }
    return p.str();
}

std::string elevationSvg(const Json& flat, const Json& res) {
    Pen p(640, 260);
    const CompInput in = inputOf(flat);
    if (in.form == "enc" || !(in.L > 0)) {
        p.text({320, 130}, in.form == "enc" ? "매립형: 부재력을 직접 받는 단면 검토" : "경간 L 을 입력하십시오", small());
        return p.str();
    }
    const double x0 = 60, x1 = 580, y = 110;
    // Pixels per metre: 520 px over L, which is 57.8 for a 9 m span.
    const double sc = (x1 - x0) / in.L;
    p.rect(x0, y - 12, x1 - x0, 12, "#e2e8f0", kLine, 0.8);
    p.rect(x0, y, x1 - x0, 10, kSteel, kLine, 1);
    const bool fix = in.form == "fix";
    for (double x : {x0, x1}) {
        // Fixed ends are drawn as 10 px walls outside the span; pinned ends are triangles under
        // it.
        if (fix)
            p.rect(x - (x == x0 ? 10 : 0), y - 30, 10, 60, "#cbd5e1", kLine, 1);
        else
            p.polygon({{x, y + 10}, {x - 9, y + 24}, {x + 9, y + 24}}, "#e2e8f0", kLine, 1);
    }
    if (in.studS > 0) {
        // Places a tick every studS (converted from mm to m), starting half a step in. When ticks
        // would be under 3 px apart, they are left out.
        const double step = in.studS / 1000 * sc;
        if (step >= 3)
            for (double x = x0 + step / 2; x < x1; x += step) p.line({x, y - 12}, {x, y - 4}, "#475569", 1);
    }
    figure::dimension(p, {x0, y + 34}, {x1, y + 34}, -10, "L = " + fmt(in.L, 2) + " m", 11);
    const Json& srv = res.is_object() ? res.value("srv", Json()) : Json();
    if (srv.is_object()) {
        const double Mp = num(srv, "Mp", 0), Mn = num(srv, "Mn", 0);
        const double top = std::max(Mp, Mn);
        if (top > 0) {
            // The larger of Mp and Mn maps to 60 px, and the 0.6 factor then shrinks the peak to
            // 36 px at most.
            const double k = 60 / top;
            std::vector<Pt> pts;
            for (int i = 0; i <= 60; ++i) {
                const double t = i / 60.0;
                // Fixed ends run from −Mn at the ends up to Mp at midspan; simple supports give
                // Mp·4t(1−t), zero at the ends. Positive moment plots below the baseline because
                // SVG y grows downward.
                const double m = fix ? (Mp + Mn) * 4 * t * (1 - t) - Mn : Mp * 4 * t * (1 - t);
                pts.push_back({x0 + (x1 - x0) * t, y + 80 + m * k * 0.6});
            }
            p.line({x0, y + 80}, {x1, y + 80}, "#94a3b8", 0.8);
            p.polyline(pts, "#2563eb", 1.6);
            p.text({320, y + 80 + Mp * k * 0.6 + 14}, "M+ " + fmt(Mp, 1) + " kN·m", small("middle", "#2563eb"));
            if (fix) p.text({x0 + 4, y + 80 - Mn * k * 0.6 - 4}, "M− " + fmt(Mn, 1) + " kN·m", small("start", "#2563eb"));
        }
    }
    return p.str();
}

}  // namespace kesto::comp
