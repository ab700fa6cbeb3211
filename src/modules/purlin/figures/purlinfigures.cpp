/*
 * Draws the two purlin SVG figures. sectionSvg rebuilds the section from the state through
 * sectionOf. It scales the section into a 200 by 180 px box centred on the canvas and draws it as
 * rectangles chosen by kind, then adds the centroidal axes, the dimensions and a caption with the
 * modulus of the basis used. spanSvg reads the input through inputOf and draws load arrows,
 * supports and the w = 1 moment diagram from supportMoments. It flips arrows and diagram when the
 * governing combination in res is reversed. With a null res, both leave out governing details.
 */
#include "modules/purlin/figures/purlinfigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/marks.h"
#include "core/figure/svgpen.h"
#include "modules/purlin/prep/purlincalc.h"

namespace kesto::purlin {

namespace {

using figure::Pen;
using figure::Pt;

const char* kSteel = "#cbd5e1";
const char* kLine = "#18181b";
const char* kLoad = "#2563eb";
const char* kMoment = "#dc2626";

// Gives def unless j is an object holding a number under k; a res without "Sxe" yields 0.
double val(const Json& j, const char* k, double def = 0) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}

}  // namespace

std::string sectionSvg(const Json& S, const Json& res) {
    const double W = 300, H = 300;
    Pen p(W, H);
    const auto sec = sectionOf(S);
    if (!sec) {
        p.text({W / 2, H / 2}, "단면 치수를 확인하십시오", {12, "middle", "#71717a"});
        return p.str();
    }
    const SectionProps& s = *sec;
    // A zero depth or width, possible for a user section, falls back to 200 by 75 so the scale
    // stays finite.
    const double D = s.D > 0 ? s.D : 200, B = s.B > 0 ? s.B : 75;
    // Pixels per mm: 200 by 75 gives min(1, 2.4) = 1.
    const double sc = std::min(200 / D, 180 / B);
    const Pt o{W / 2 - B * sc / 2, H / 2 - D * sc / 2};
    auto P = [&](double x, double y) { return Pt{o.x + x * sc, o.y + y * sc}; };
    // Plates thinner than 0.5 mm are drawn at 0.5 mm, and each rectangle is at least 1 px, so thin
    // walls stay visible.
    const double t = std::max(s.t, 0.5), tf = std::max(s.tf, 0.5);
    auto box = [&](double x, double y, double w, double h) {
        const Pt a = P(x, y);
        p.rect(a.x, a.y, std::max(w * sc, 1.0), std::max(h * sc, 1.0), kSteel, kLine, 1);
    };
    switch (s.kind) {
        case Kind::LC: {
            // The lip length comes from the state field "lcd" (default 20); depth and width come
            // from the section.
            const double lip = S.value("lcd", 20.0);
            box(0, 0, t, D);
            box(0, 0, B, t);
            box(0, D - t, B, t);
            // The lips stand at the free flange tips, at x = B − t.
            box(B - t, 0, t, lip);
            box(B - t, D - lip, t, lip);
            break;
        }
        case Kind::C:
            box(0, 0, t, D);
            box(0, 0, B, tf);
            box(0, D - tf, B, tf);
            break;
        case Kind::H:
            box(B / 2 - t / 2, 0, t, D);
            box(0, 0, B, tf);
            box(0, D - tf, B, tf);
            break;
        case Kind::TUBE: {
            const Pt a = P(0, 0);
            p.rect(a.x, a.y, B * sc, D * sc, kSteel, kLine, 1);
            const Pt b = P(t, t);
            // A tube is an outer rectangle with a white inner one inset by t.
            p.rect(b.x, b.y, (B - 2 * t) * sc, (D - 2 * t) * sc, "#ffffff", kLine, 1);
            break;
        }
        default: {
            const Pt a = P(0, 0);
            // Other kinds: a dashed outline labelled with the section name.
            p.rect(a.x, a.y, B * sc, D * sc, "none", kLine, 1, 0, "4 3");
            p.text(P(B / 2, D / 2), s.name, {11, "middle", "#52525b"});
            break;
        }
    }
    // Axes through the centroid: x along the depth's normal, y along the width.
    const double cx = s.kind == Kind::LC || s.kind == Kind::C ? s.cx : B / 2;
    // 12/sc extends each axis 12 px beyond the section.
    p.line(P(cx, -12 / sc), P(cx, D + 12 / sc), "#71717a", 0.8, "5 3");
    p.line(P(-12 / sc, D / 2), P(B + 12 / sc, D / 2), "#71717a", 0.8, "5 3");
    p.text({P(B + 14 / sc, D / 2).x + 2, P(0, D / 2).y + 4}, "x", {11, "start", "#52525b"});
    p.text({P(cx, 0).x + 4, P(0, -14 / sc).y}, "y", {11, "start", "#52525b"});
    figure::dimension(p, P(0, D), P(B, D), -18, fmt(B, 0));
    figure::dimension(p, P(0, 0), P(0, D), 22, fmt(D, 0));
    std::string cap = s.name;
    if (res.is_object() && res.contains("basis")) {
        const std::string b = res["basis"];
        // The effective basis reports Sxe from res; every other basis reports the section's Sx.
        // Both are divided by 1000 to give cm³.
        cap += b == "effective" ? " · Sxe " + fmt(val(res, "Sxe") / 1000, 1) + " cm³" : " · Sx " + fmt(s.Sx / 1000, 1) + " cm³";
    }
    p.text({W / 2, H - 8}, cap, {11, "middle", "#3f3f46"});
    return p.str();
}

std::string spanSvg(const Json& S, const Json& res) {
    const double W = 640, H = 260;
    Pen p(W, H);
    const PurlinInput in = inputOf(S);
    // Clamped so that an out-of-range span count still draws.
    const int n = std::clamp(in.spans, 1, 3);
    const double x0 = 40, x1 = W - 40, y = 120;
    const double span = (x1 - x0) / n;
    // Loads: arrows on every span, down for the governing combination unless reversed.
    bool rev = false;
    std::string comboName;
    if (res.is_object() && res.contains("gov")) {
        // The governing check's sub text starts with a combination id and a space; the matching
        // force gives the reversal flag and the name, and the last match wins.
        const std::string sub = res["gov"].value("sub", std::string());
        for (const auto& f : res["forces"])
            if (sub.rfind(f["id"].get<std::string>() + " ", 0) == 0) {
                rev = f["rev"].get<bool>();
                comboName = f["name"].get<std::string>();
            }
    }
    // 25 arrows evenly spaced over the whole length.
    for (int i = 0; i <= 24; ++i) {
        const double x = x0 + (x1 - x0) * i / 24;
        if (rev) p.arrow({x, y - 8}, {x, y - 34}, kLoad, 1.1, 5);
        else p.arrow({x, y - 34}, {x, y - 4}, kLoad, 1.1, 5);
    }
    p.line({x0, y - 34}, {x1, y - 34}, kLoad, 1);
    p.line({x0, y}, {x1, y}, kLine, 2.4);
    const auto sup = supportMoments(n, in.end);
    for (int i = 0; i <= n; ++i) {
        const double x = x0 + i * span;
        // An fp end fixes only the left support; ff fixes both.
        const bool fixed = (i == 0 && in.end != End::pp) || (i == n && in.end == End::ff);
        if (fixed) {
            p.line({x, y - 22}, {x, y + 22}, kLine, 2.4);
            for (int k = 0; k < 5; ++k) {
                const double yy = y - 20 + k * 10, dx = i == 0 ? -8 : 8;
                p.line({x, yy}, {x + dx, yy + 8}, kLine, 0.8);
            }
        } else {
            p.polygon({{x, y}, {x - 9, y + 14}, {x + 9, y + 14}}, "#ffffff", kLine, 1.2);
        }
    }
    // The moment diagram of w = 1, positive (sagging) below the beam.
    double mmax = 0.125;
    for (double m : sup) mmax = std::max(mmax, std::abs(m));
    const double ms = 70 / mmax, ym = y + 30;
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k <= 40; ++k) {
            const double x = k / 40.0;
            // Linear interpolation between the support moments plus the free parabola x(1−x)/2. At
            // midspan of a simple span this gives 0.125. Sagging plots below the axis and hogging
            // above.
            const double M = sup[i] * (1 - x) + sup[i + 1] * x + x * (1 - x) / 2;
            pts.push_back({x0 + (i + x) * span, ym + (rev ? -M : M) * ms * 0.6});
        }
    }
    p.line({x0, ym}, {x1, ym}, "#a1a1aa", 0.8);
    p.polyline(pts, kMoment, 1.6);
    // Every span is labelled with the same L.
    for (int i = 0; i < n; ++i) figure::dimension(p, {x0 + i * span, y + 115}, {x0 + (i + 1) * span, y + 115}, -6, fmt(in.L, 2) + " m", 10);
    std::string hint = std::to_string(n) + "경간 · " + FIX_NAME(in.end);
    if (!comboName.empty()) hint += " · 지배 " + comboName;
    p.text({W / 2, 20}, hint, {12, "middle", "#3f3f46"});
    return p.str();
}

}  // namespace kesto::purlin
