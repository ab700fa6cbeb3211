#pragma once
// OpeningEngine: a reinforced-concrete member with an opening and the reinforcement around it, in
// three kinds — a web opening in a beam (full-section flexure plus Vierendeel bending and shear of
// the chords above and below), an opening in a plate bent out of plane (compensation of the cut bars
// and the strips around it) and an opening in a shear wall loaded in plane (the storey shear shared
// by the two piers, pier shear, detailing, cut-bar compensation and an optional lintel). The codes
// give no direct provisions; the models are the module's own on KDS 14 20 20, 14 20 22 and 14 20 72
// material and strength rules. Units: N, mm, MPa (moments N·mm). Pure.
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::opening {

inline constexpr double kPhiF = 0.85, kPhiV = 0.75;
inline constexpr double kOkSlack = 1.0001;
// Stirrup spacings tried, widest first.
inline constexpr double kSlad[] = {300, 250, 200, 150, 125, 100, 75};

double lambdaOf(const std::string& key);  // normal 1.0, sand 0.85, all 0.75; 0 for an unknown key
double phiFlex(double epsT, double fy, double phi);
double asMin(double b, double d, double fck, double fy);
// Depth of a bar group's centroid from its face: cover + stirrup + db/2, an inner layer a clear gap
// of max(25, db) further in, weighted by the counts.
double barDepth(double cover, double ds, double db, double n1, double n2);

struct SectionCap {
    double c = 0, a = 0, Cc = 0, Cs = 0, Ts = 0, Mn = 0, epsT = 0, phi = 0, phiMn = 0;
};
SectionCap sectionCap(double B, double H, double As, double d, double dt, double Asc, double dc, double fck, double fy, double phi);

// Singly reinforced steel for Mu; `over` when the section is too small (As then infinite).
struct RhoReq {
    bool over = false;
    double As = 0;
};
RhoReq rhoReq(double Mu, double B, double d, double fck, double fy, double phi);

enum class Limit { beam, wall };
struct ShearCap {
    double Vc = 0, Vs = 0, phiVc = 0, phiVs = 0, phiVn = 0;
    bool capped = false;  // the steel share was cut at the limit
};
ShearCap shearCap(double b, double d, double fck, double fys, double Av, double s, double lambda, double phi, Limit limit);

// The spacing that covers a shortfall: none needed, a spacing from the ladder, or not solvable
// (section too small or no spacing down to 75 mm).
struct SpacingReq {
    bool none = false, tooSmall = false, solvable = false;
    double s = 0;
};
SpacingReq sReq(double Vu, double b, double d, double fck, double fys, double Av, double lambda, double phi, Limit limit);

int barsFor(double As, double Ab);

struct OpeningInput {
    std::string kind = "beam";  // beam, wallOut, wallIn
    std::string name = "B1";
    double fck = 24, fy = 400, fys = 400, lambda = 1.0, cover = 40;
    std::string reinfDia = "D16", cornDia = "D13";
    double phiF = kPhiF, phiV = kPhiV;
    // beam
    double B = 450, H = 750;
    bool circ = false;
    double Wo = 300, Ho = 300, D = 200, circFac = 0.8, e = -75, aSup = 1500;
    std::string topDia = "D22", botDia = "D22", stirDia = "D10";
    double topN1 = 3, topN2 = 0, botN1 = 5, botN2 = 3, stirLegs = 2, stirS = 100;
    double MuL = 567e6, MuR = 636e6, VuL = 243e3, VuR = 208e3;  // N·mm, N
    std::string split = "inertia";  // inertia, area, env
    bool asrDemand = false;
    // walls
    double t = 300;
    std::string barVDia = "D13", barHDia = "D13";
    double barVs = 200, barHs = 200, faces = 2;
    // wallOut (Wo, Ho shared)
    double bs = 0;
    bool outerV = true;
    double Muv = 40e6, Muh = 15e6, Vu = 60e3;  // per metre: N·mm/m, N/m; wallIn: storey shear N
    // wallIn
    double Lw = 6000, hw = 3600, x0 = 2000, y0 = 800, MuLin = 0, VuLin = 0, rhoMin = 0.0025;
    bool cantilever = false;
    Limit vnCap = Limit::beam;
};

struct OpeningResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<Warning> notes;  // soft ones carry the key "soft"
    bool ok = false;
    Json r;
};

OpeningResult design(const OpeningInput& in);

}  // namespace kesto::opening
