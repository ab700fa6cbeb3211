#pragma once
// FootEngine: one rectangular footing slab on soil or piles carrying one or two columns. Service
// loads check bearing (or pile capacity) and overturning; factored loads check overturning, one- and
// two-way shear and design the bottom (and top) bars in both directions.
// Units at the interface: kN, kN·m, kN/m², footing size and pile coordinates in m; thickness,
// cover, column sizes and eccentricities, pile diameter in mm. Inside: m and kN; section strengths in
// N and mm. Pure.
#include <functional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::foot {

// Concrete kinds: normal, sand-lightweight, all-lightweight.
double lambdaOf(const std::string& kind);  // 1.0, 0.85, 0.75; 1.0 for anything else

inline constexpr double kPhiF = 0.85, kPhiV = 0.75;
inline constexpr double kFSelf = 1.2, kFSoil = 1.2, kFSur = 1.6, kFsOT = 1.5;
inline constexpr double kGammaC = 24, kGammaS = 18;
inline constexpr double kSMax = 450;  // largest bar spacing, mm

struct Column {
    bool circ = false;
    double cx = 500, cy = 500, D = 500;  // mm
    double ex = 0, ey = 0;               // mm, from the footing centre
    double Ps = 0, Msx = 0, Msy = 0;     // service kN, kN·m
    double Pu = 0, Mux = 0, Muy = 0;     // factored
    // Plan sides in mm; a circle is the square of equal area (side D·√π/2).
    double sideX() const;
    double sideY() const;
};

struct PileXY {
    double x = 0, y = 0;  // m
};

struct FootInput {
    bool piles = false;  // support: soil or piles
    std::vector<Column> cols;
    double fck = 24, fy = 400, lambda = 1.0;
    double Lx = 3, Ly = 3;                    // m
    double h = 500, cover = 75, coverTop = 50;  // mm
    double fe = 100;                          // allowable bearing, kN/m²
    double pileD = 400, pileRa = 700, pileRat = 0;
    std::vector<PileXY> pileXY;
    bool selfOn = true;
    double gammaC = kGammaC;
    bool surOn = false;
    double surQ = 0, gammaS = kGammaS, Hs = 0;
    bool net = false;  // pressureMode: total (false) or net
    std::string barX = "D25", barY = "D25", barXT = "D25", barYT = "D25";
    bool bottomY = false;  // which bars form the lowest layer
    bool aci = false;      // two-way shear: kds21 (false) or aci
    bool rhoActual = false;
    double rhoMin = 0.0035;
    double fSelf = kFSelf, fSoil = kFSoil, fSur = kFSur, fsOT = kFsOT;
    double phiF = kPhiF, phiV = kPhiV;
};

// ---- soil pressure
struct Pressure {
    bool ok = false;
    std::string fail;  // "P", "biaxial", "edge"
    double P = 0, Mx = 0, My = 0, Lx = 0, Ly = 0, ex = 0, ey = 0;
    bool linear = true;
    double q0 = 0, kx = 0, ky = 0;  // linear: q = q0 + kx·x + ky·y
    char axis = 0;                  // triangular: the axis the pressure varies along
    int sgn = 1;                    // the side of the eccentric edge
    double a = 0;                   // contact length, m
    double qmax = 0, qmin = 0;
    double at(double x, double y) const;
    Json toJson() const;
};
Pressure pressure(double P, double Mx, double My, double Lx, double Ly);
double simpson(const std::function<double(double)>& f, double a, double b, int n);
// Resultant over a rectangle (clipped to the footing): exact for the linear field, Simpson's rule
// (200 intervals) along the axis for the triangle.
double integRect(const Pressure& p, double x1, double x2, double y1, double y2);

// ---- pile reactions of a rigid cap
struct PileReact {
    bool ok = false;
    std::string fail;  // "none", "axis"
    std::vector<double> R;
    double xg = 0, yg = 0, Ix = 0, Iy = 0;
    bool lineX = false, lineY = false;  // every pile on one line parallel to X (Ix = 0) / Y (Iy = 0)
    double Rmax = 0, Rmin = 0;
};
PileReact pileReact(double P, double Mx, double My, const std::vector<PileXY>& piles);

// ---- reaction field: soil pressure or pile reactions
struct ReactionField {
    bool piles = false;
    Pressure pr;
    std::vector<PileXY> xy;
    std::vector<double> R;
    double Lx = 0, Ly = 0, D = 0;  // m
    // Soil: the line load along a direction (kN/m) at coordinate t.
    double lineLoad(char dir, double t) const;
    // Piles: point loads at the distinct coordinates along a direction (summed), sorted.
    std::vector<std::pair<double, double>> points(char dir) const;
    double inRect(double x1, double x2, double y1, double y2) const;
    double inCircle(double cx, double cy, double r) const;
    double total() const;
};
ReactionField makeRF(bool piles, const Pressure& p, const PileReact& r, const std::vector<PileXY>& xy, double Lx,
                     double Ly, double pileD);

// ---- full-width beam model (two columns, piles)
struct BeamColumn {
    double pos = 0, width = 0;  // m
    double P = 0, M = 0;        // downward force, applied moment
};
struct BeamOpts {
    const ReactionField* rf = nullptr;
    double L = 0;        // m, along the direction
    double wDown = 0;    // uniform downward load, kN/m
    double d = 0;        // m, for the one-way shear sections
    std::vector<BeamColumn> cols;
};
struct Beam {
    std::vector<double> t, V, M;
    double Mu = 0, tMu = 0, MuNeg = 0, tMuNeg = 0;
    double Vu = 0, tVu = 0;
    bool vuFound = false;  // a section d from a face lies inside the footing and outside every column
    double Vmax = 0, tVmax = 0;
    double residual = 0;
    Json toJson() const;
};
Beam makeBeam(char dir, const BeamOpts& o);

// ---- two-way shear of concrete
double vcKds21(double fck, double lambda, double d, double beta, double rho);
double vcAci(double fck, double lambda, double d, double bo, double beta, double alphaS);

struct Check {
    std::string id, grp, name;
    double demand = 0, cap = 0;
    std::string unit;
    double ratio = 0;
    bool ok = false;
    std::string sub;
    Json toJson() const;
};
// demand/capacity; 99 when the capacity is zero or not finite.
Check makeCheck(std::string id, std::string grp, std::string name, double demand, double cap, std::string unit,
                std::string sub = {});

struct FootNote {
    std::string key, text;
    bool soft = false;
};

struct FootResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<FootNote> notes;
    std::vector<Check> checks;
    Json data = Json::object();  // serv, ult, qd, d, sx, sy, puns, punP, flexX … band
    int gov = -1;
    bool ok = false;
    Json toJson() const;
};

// Footing kind: "독립기초", "복합기초", "파일기초", "복합 파일기초".
std::string kindName(const FootInput& in);

FootResult design(const FootInput& in);

}  // namespace kesto::foot
