/*
 * Turns the engine's result JSON into two SVG drawings: a beam elevation showing the shear plate
 * and bolt holes, and a beam cross-section showing one or two plates and the bolt line. Both read
 * the inputs under "in", the plate sizes under "plate" and the bolt positions under "bolts". Each
 * falls back to a placeholder when "in" or "plate" is missing. Each chooses one scale that fits
 * the beam on its canvas and draws through a Pen in millimetre coordinates mapped by a local
 * lambda.
 */
#include "modules/bolt/figures/boltfigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/marks.h"
#include "core/figure/svgpen.h"

namespace kesto::bolt {

namespace {

using figure::Pen;
using figure::Pt;

const char* kBeam = "#e4e4e7";
const char* kPlate = "#93c5fd";
const char* kLine = "#18181b";
const char* kBolt = "#1d4ed8";

// A missing key, a non-object or a non-numeric value gives the default, so a partial result still
// draws.
double val(const Json& j, const char* k, double def = 0) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}

// Placeholder drawn before any result exists, on the same canvas size as the real figure.
std::string empty(double W, double H) {
    Pen p(W, H);
    p.text({W / 2, H / 2}, "해석 (F5) 후 접합 배치를 그립니다", {12, "middle", "#71717a"});
    return p.str();
}

}  // namespace

std::string elevationSvg(const Json& r) {
    const double W = 440, H = 380;
    if (!r.is_object() || !r.contains("in") || !r.contains("plate")) return empty(W, H);
    const Json& in = r["in"];
    const Json& pl = r["plate"];
    const double d = val(in, "d", 400), tf = val(in, "tf", 13), gap = val(in, "gap", 10);
    const double Hp = val(pl, "H"), Wp = val(pl, "Wp"), ev = val(in, "ev"), eh = val(in, "eh");
    const double beamLen = Wp + gap + 120;
    // One scale for both axes keeps the drawing undistorted, and the tighter fit wins. Example: d
    // 400, Wp 120 and gap 10 give beamLen 250, so the width fit is 340/290 ≈ 1.17 and the depth
    // fit is 300/400 = 0.75. The scale is therefore 0.75 and the depth governs.
    const double sc = std::min((W - 100) / (beamLen + 40), (H - 80) / d);
    // The support face on the left, the beam end `gap` from it; bolts measured from the plate.
    const Pt o{50, H / 2 - d * sc / 2};
    // Maps model millimetres to canvas pixels, with x measured from the support face and y
    // measured down from the beam top.
    auto P = [&](double x, double y) { return Pt{o.x + x * sc, o.y + y * sc}; };
    Pen p(W, H);
    p.rect(o.x - 14, o.y - 20, 14, d * sc + 40, "#d4d4d8", kLine, 1);
    const Pt b0 = P(gap, 0);
    p.rect(b0.x, b0.y, beamLen * sc, d * sc, kBeam, kLine, 1);
    p.line(P(gap, tf), P(gap + beamLen, tf), kLine, 0.8);
    p.line(P(gap, d - tf), P(gap + beamLen, d - tf), kLine, 0.8);
    // The plate is centred on the beam depth.
    const double top = (d - Hp) / 2;
    const Pt a = P(0, top);
    p.rect(a.x, a.y, Wp * sc, Hp * sc, kPlate, kLine, 1.2);
    const double dh = val(r["bolt"], "dh", 22);
    for (const auto& b : r["bolts"]) {
        // Bolt u and v are offsets from the plate centre with u upward, hence the sign flip for
        // SVG's downward y. The circle radius never drops below 2.5 px.
        const double x = Wp / 2 + val(b, "v"), y = d / 2 - val(b, "u");
        p.circle(P(x, y), std::max(2.5, dh / 2 * sc), "#ffffff", kBolt, 1.4);
    }
    figure::dimension(p, P(Wp, top), P(Wp, top + Hp), -16, "H " + fmt(Hp, 0));
    figure::dimension(p, P(0, top + Hp), P(Wp, top + Hp), -18, "Wp " + fmt(Wp, 0));
    figure::dimension(p, P(gap + beamLen, 0), P(gap + beamLen, d), -14, "d " + fmt(d, 0));
    // The row count prints 0 when nr is missing or not positive.
    p.text({W / 2, 16}, std::to_string(val(in, "nr", 0) > 0 ? static_cast<int>(val(in, "nr")) : 0) + "행 × " +
                             std::to_string(static_cast<int>(val(in, "nc"))) + "열 @ " + fmt(val(in, "s"), 0) + " · ev " + fmt(ev, 0) +
                             " · eh " + fmt(eh, 0) + " mm",
           {11, "middle", "#3f3f46"});
    return p.str();
}

std::string sectionSvg(const Json& r) {
    const double W = 300, H = 380;
    if (!r.is_object() || !r.contains("in") || !r.contains("plate")) return empty(W, H);
    const Json& in = r["in"];
    const double d = val(in, "d", 400), bf = val(in, "bf", 200), tw = val(in, "tw", 8), tf = val(in, "tf", 13);
    const double Hp = val(r["plate"], "H"), t = val(r["plate"], "t");
    const int plies = static_cast<int>(val(in, "plies", 1));
    // The depth or the flange width, whichever fits tighter, sets the scale about the canvas
    // centre.
    const double sc = std::min((W - 80) / bf, (H - 70) / d);
    const Pt c{W / 2, H / 2};
    auto P = [&](double x, double y) { return Pt{c.x + x * sc, c.y + y * sc}; };
    Pen p(W, H);
    auto box = [&](double x0, double y0, double w, double h, const char* fill) {
        const Pt a = P(x0, y0);
        // Width and height are at least 1 px, so a thin web or plate still shows.
        p.rect(a.x, a.y, std::max(w * sc, 1.0), std::max(h * sc, 1.0), fill, kLine, 1);
    };
    box(-bf / 2, -d / 2, bf, tf, kBeam);
    box(-bf / 2, d / 2 - tf, bf, tf, kBeam);
    box(-tw / 2, -d / 2 + tf, tw, d - 2 * tf, kBeam);
    // The first plate sits on the +x face of the web; a second plate mirrors it on the other face.
    box(tw / 2, -Hp / 2, t, Hp, kPlate);
    if (plies == 2) box(-tw / 2 - t, -Hp / 2, t, Hp, kPlate);
    // The bolt line through web and plates.
    const double reach = tw / 2 + t + 12;
    for (const auto& b : r["bolts"]) {
        // Only bolts whose v does not exceed the first listed bolt's v get a line, since bolts in
        // other columns would project onto the same lines in this view.
        if (val(b, "v") > 1e-9 + (r["bolts"].size() > 0 ? val(r["bolts"][0], "v") : 0)) continue;
        const double y = -val(b, "u");
        // With one plate the line starts 8 mm past the bare web face. With two plates it spans
        // both, ending 12 mm beyond each outer face.
        p.line(P(plies == 2 ? -reach : -tw / 2 - 8, y), P(reach, y), kBolt, 2.2);
    }
    figure::dimension(p, P(-bf / 2, d / 2), P(bf / 2, d / 2), -16, "bf " + fmt(bf, 0));
    p.text({W / 2, 16}, (plies == 2 ? "2PL-" : "PL-") + fmt(t, 0) + " · tw " + fmt(tw, 1) + " mm", {11, "middle", "#3f3f46"});
    return p.str();
}

}  // namespace kesto::bolt
