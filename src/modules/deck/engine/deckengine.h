#pragma once
// DeckEngine: a one-way slab cast on a steel deck, in two stages. Construction: the deck alone
// carries the wet concrete, its own weight, an impact allowance and a working load — a bar-truss deck
// by allowable stresses with wire buckling and deflection, a profiled form deck by its catalogue
// section properties. Service: a reinforced-concrete one-way slab over equal continuous spans with
// the deck as formwork only (flexure, distribution steel, development, shear, deflection and, for
// reference, the natural frequency), and one schedule row. Units in: dimensions mm, spans m, loads
// kN/m², stresses MPa. Pure.
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::deck {

inline constexpr double kEs = 200000;
inline constexpr double kPhiB = 0.85, kPhiV = 0.75;
inline constexpr double kGravity = 9.80665;

double circA(double D);        // πD²/4
double inertiaCirc(double D);  // πD⁴/64
// A field bar's nominal area (KS D 3504) by diameter; another diameter as a round bar; 0 for none.
double barA(double D);

// Coefficients of a uniformly loaded continuous beam of 1 to 3 equal spans (wL², wL, wL⁴/EI).
struct SpanCoef {
    double mPos = 0, mNeg = 0, v = 0, delta = 0, reaction = 0;
};
// Each span's coefficients by the three-moment equation and two integrations (trapezoidal, `steps`
// steps a span); mNeg, v and reaction are each span's own.
std::vector<SpanCoef> contBeam(int spans, int steps = 4000);
// For design: the outer span's M+ and δ (or, three spans and `inner`, the middle span's); M−, V and
// the reaction the largest over all spans.
SpanCoef servCoef(int spans, bool inner);

// Allowable compression of a round wire (short-term factor not included).
struct Buckling {
    double i = 0, lambda = 0, lambdaP = 0, r = 0, nu = 0, sfc = 0;
    bool slender = false;
};
Buckling barComp(double D, double Lk, double fy);
inline double allowTension(double fy) { return fy / 1.5 < 220 ? fy / 1.5 : 220; }

// Required tension steel of a singly reinforced rectangle (mm²); infinite when the section is too small.
double rcAs(double MuKnm, double b, double d, double fck, double fy, double phi);

struct DevLen {
    double c = 0, ratio = 0, ldRaw = 0, ld = 0, lap = 0;
};
DevLen devLen(double db, double fy, double fck, double c, double Ktr);

// The truss (concrete ignored), per metre of width and per pitch.
struct TrussSection {
    bool ok = false;
    double a1 = 0, a2 = 0, Ht = 0, Hb = 0, Xh = 0, Y0 = 0, X1 = 0, Xb = 0, I = 0, Zt = 0, Zb = 0, nRib = 0;
};
TrussSection trussSection(double H, double Ct, double Cb, double D1, double n1, double D2, double n2, double D3, double P);

struct DeckInput {
    std::string name = "DS1";
    bool truss = true;
    double fck = 24, fy1 = 400, gam = 23, mc = 2300, fyd = 500, fyl = 500;
    double H = 120, L = 3, bw = 300, S = 0, aProp = 0, Ct = 20, Cb = 20;
    // truss
    double D1 = 10, n1 = 1, D2 = 8, n2 = 2, D3 = 10, D5 = 10, D4 = 5, P = 200, PL = 200, wDeck = 0.25;
    // form deck
    double Ds = 75, hr = 73, ht = 23.5, I = 2300000, Zp = 48400, Zn = 50900, W = 219, Db = 10, nb = 1;
    // field bars (diameter 0: none)
    double sTop = 200, sDist = 200, Dlb = 0, sLb = 600, Ddb = 0, sDb = 300, Drt = 0, sRt = 200, Drb = 0, sRb = 200;
    double asAddTop = 0, asAddBot = 0;
    // loads
    double impRatio = 0.5, wConsS = 1.5, wConsD = 1.0, wAdd = 0, wLive = 0;
    int consSpan = 1, servSpan = 3;
    bool servInner = false;
    // criteria
    double Kd = 50, Kb = 50, dConsLim = 10, camberN = 200, camberFix = 0, dShortN = 360, dLongN = 240, fLim = 15,
           xi = 2.0, Ktr = 0;
};

struct DeckResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<Warning> notes;
    bool ok = false;
    Json r;
};

DeckResult design(const DeckInput& in);

}  // namespace kesto::deck
