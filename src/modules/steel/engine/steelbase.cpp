/*
 * Holds the shared steel data and formulas: a grade table built once and looked up by name,
 * thickness-band lookups for Fy and Fu, the H-section property calculator and the flexural
 * buckling stress. matFy and matFu go through gradeOf and then band, and give nothing when either
 * step fails. section derives every property from the plate sizes in one pass. fcrFlex stands
 * apart from the rest and uses only the modulus E.
 */
#include "modules/steel/engine/steelbase.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace kesto::steel {

// Built once on first call. Within each grade the bands rise by upper limit, and band depends on
// that order because it returns the first band that fits.
const std::vector<Grade>& STEEL() {
    static const std::vector<Grade> g{
        {"SS275", {{16, 275}, {40, 265}, {100, 245}}, {{100, 410}}},
        {"SM275", {{16, 275}, {40, 265}, {75, 255}, {100, 245}}, {{100, 410}}},
        {"SMA275", {{16, 275}, {40, 265}, {75, 255}, {100, 245}}, {{100, 410}}},
        {"SM355", {{16, 355}, {40, 345}, {75, 335}, {100, 325}}, {{100, 490}}},
        {"SMA355", {{16, 355}, {40, 345}, {75, 335}, {100, 325}}, {{100, 490}}},
        {"SM420", {{16, 420}, {40, 410}, {75, 400}, {100, 390}}, {{100, 520}}},
        {"SM460", {{16, 460}, {40, 450}, {75, 430}, {100, 420}}, {{100, 570}}},
        {"SN275", {{40, 275}, {100, 255}}, {{100, 410}}},
        {"SN355", {{40, 355}, {100, 335}}, {{100, 490}}},
        {"SHN275", {{75, 275}}, {{75, 410}}},
        {"SHN355", {{75, 355}}, {{75, 490}}},
    };
    return g;
}

// Same order as STEEL(), filled once from it on first call.
const std::vector<std::string>& GRADES() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& g : STEEL()) n.push_back(g.name);
        return n;
    }();
    return names;
}

// Exact-name linear search. The pointer refers into the static table and stays valid for the life
// of the program; an unknown name gives null.
const Grade* gradeOf(std::string_view name) {
    for (const auto& g : STEEL())
        if (g.name == name) return &g;
    return nullptr;
}

namespace {
// Returns the value of the first band whose limit is at least t, with 1e-9 slack so a plate
// exactly at a limit stays in that band. For SM355, t = 16 gives 355, t = 16.5 gives 345 and t =
// 120 gives nothing. A NaN or infinite t also gives nothing.
std::optional<double> band(const std::vector<std::pair<double, double>>& bands, double t) {
    if (!std::isfinite(t)) return std::nullopt;
    for (const auto& [limit, v] : bands)
        if (t <= limit + 1e-9) return v;
    return std::nullopt;
}
}  // namespace

std::optional<double> matFy(std::string_view grade, double t) {
    const Grade* g = gradeOf(grade);
    return g ? band(g->fy, t) : std::nullopt;
}

std::optional<double> matFu(std::string_view grade, double t) {
    const Grade* g = gradeOf(grade);
    return g ? band(g->fu, t) : std::nullopt;
}

Section section(double H, double B, double tw, double tf, double r, bool rolled) {
    Section s;
    s.H = H;
    s.B = B;
    s.tw = tw;
    s.tf = tf;
    // A non-finite or non-positive radius counts as no fillet, so every spandrel term below
    // becomes zero.
    s.r = (std::isfinite(r) && r > 0) ? r : 0;
    s.rolled = rolled;
    const double hw = H - 2 * tf;
    // One spandrel is a square of side r less a quarter circle.
    const double afil = s.r * s.r * (1 - std::numbers::pi / 4);
    const double off = 0.2234 * s.r;  // centroid of a spandrel from its two straight edges
    // For rolled sections h excludes both fillets; for welded sections it is the full clear web
    // hw.
    s.h = rolled ? H - 2 * tf - 2 * s.r : hw;
    s.ho = H - tf;
    s.k = tf + s.r;
    s.A = 2 * B * tf + hw * tw + 4 * afil;
    // The outer rectangle less the two voids beside the web, plus the four spandrels, each moved
    // to its centroid, which sits off from the flange's inner face.
    s.Ix = (B * H * H * H - (B - tw) * hw * hw * hw) / 12 + 4 * afil * std::pow(hw / 2 - off, 2);
    s.Iy = (2 * tf * B * B * B + hw * tw * tw * tw) / 12 + 4 * afil * std::pow(tw / 2 + off, 2);
    s.Sx = s.Ix / (H / 2);
    s.Sy = s.Iy / (B / 2);
    // Plastic modulus: the flanges at their centroid lever arm, each half of the web, and the
    // spandrels at their own lever arm.
    s.Zx = 2 * B * tf * (H / 2 - tf / 2) + tw * std::pow(H / 2 - tf, 2) + 4 * afil * (H / 2 - tf - off);
    s.Zy = 2 * (B * B * tf / 4) + tw * tw * hw / 4 + 4 * afil * (tw / 2 + off);
    s.J = (2 * B * tf * tf * tf + hw * tw * tw * tw) / 3;
    // Cw and rts both depend on Iy and ho, so both already include the fillet contribution to Iy.
    s.Cw = s.Iy * s.ho * s.ho / 4;
    s.rts = std::sqrt(std::sqrt(s.Iy * s.Cw) / s.Sx);
    s.rx = std::sqrt(s.Ix / s.A);
    s.ry = std::sqrt(s.Iy / s.A);
    s.Aw = H * tw;
    s.Awy = 2 * B * tf;
    s.base = {s.A, s.Ix, s.Iy, s.Sx, s.Sy};
    return s;
}

FlexBuckling fcrFlex(double Fy, double KLr, double Q) {
    FlexBuckling f;
    // A zero, negative or NaN slenderness means no buckling: Fcr is the full Q·Fy and Fe is
    // infinite.
    if (!(KLr > 0)) {
        f.Fe = std::numeric_limits<double>::infinity();
        f.Fcr = Q * Fy;
        return f;
    }
    f.Fe = std::numbers::pi * std::numbers::pi * E / (KLr * KLr);
    // Example: Fy = 355, Q = 1, KL/r = 100 gives Fe = π²·210000/10000 ≈ 207.3 and Fy/Fe ≈ 1.71 ≤
    // 2.25. The inelastic branch then gives Fcr = 0.658^1.71·355 ≈ 173.5 MPa.
    if (Q * Fy / f.Fe > 2.25) {
        f.elastic = true;
        f.Fcr = 0.877 * f.Fe;
    } else {
        f.Fcr = std::pow(0.658, Q * Fy / f.Fe) * Q * Fy;
    }
    return f;
}

}  // namespace kesto::steel
