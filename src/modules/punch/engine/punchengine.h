#pragma once
// PunchEngine: one column–slab or column–footing joint in two-way shear with transfer of unbalanced
// moment (eccentric-shear model), with or without stirrup legs or shear studs, and the flexural
// transfer of the moment by the slab's main bars. Codes: KDS 14 20 22 (compression-zone model for the
// concrete), ACI 318-19, and ACI 318-14 kept for comparing older calculations.
// Units: kN, kN·m, mm; footing size in m; stresses N/mm². Pure.
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::punch {

enum class Code { kds, aci, aci14 };
const char* codeName(Code c);

// αs of the ACI equations and of the kbo factor (kds) by the number of cut sides 0, 1, ≥ 2.
double alphaS(int cut);
double alphaK(int cut);
double fytMax(Code c);  // 420, 420, 400 MPa

inline constexpr double kSqfMax = 8.3;
inline constexpr double kBig = 1e6;  // a side without an edge
inline constexpr double kPhiF = 0.85, kPhiV = 0.75;

struct Edges {
    double xm = kBig, xp = kBig, ym = kBig, yp = kBig;  // clear distance from each column face, mm
};

struct Leg {
    bool alongX = false;  // runs in X (a ±Y face) or in Y (a ±X face)
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double length() const;
};

// The section d/2 outside the column faces, open where an edge is nearer than d/2. Coordinates from
// the column centre, mm.
struct CritSection {
    bool ok = false;
    double xL = 0, xR = 0, yB = 0, yT = 0;
    bool cutXm = false, cutXp = false, cutYm = false, cutYp = false;
    std::vector<Leg> legs;
    double bx = 0, by = 0, bo = 0, Ac = 0;
    double xc = 0, yc = 0;  // centroid of the legs
    double Jx = 0, Jy = 0;  // Jy serves Mux (stress varying in Y), Jx serves Muy
    double cxMax = 0, cyMax = 0;
    int cuts = 0;
    std::string pos;  // "내부", "단부", "모서리"
    Json toJson() const;
};
CritSection critSection(double cx, double cy, double d, const Edges& e);

// Linear footing pressure q = q0 + kx·x + ky·y (kN/m², m); `ok` false outside the kern.
struct Pressure {
    bool ok = false;
    bool outsideKern = false;
    double q0 = 0, kx = 0, ky = 0;
};
Pressure pressure(double P, double Mx, double My, double Lx, double Ly);
// Resultant over a rectangle (m) and its moments about (xr, yr): R kN, Mx = ∫q·(y − yr), My = ∫q·(x − xr).
struct Integ {
    double R = 0, Mx = 0, My = 0;
};
Integ integ(const Pressure& p, double x1, double x2, double y1, double y2, double xr, double yr);

// The outer section at distance r from the column faces: `poly` 45° chords at the corners, `round`
// quarter circles; the length inside the slab or footing.
double outerSection(double cx, double cy, double r, const Edges& e, bool round);

struct Flex {
    bool ok = true;
    double b = 0, d = 0, Muf = 0, a = 0, AsReq = 0, AsMin = 0, AsUse = 0;
    bool minGoverns = false;
    int nReq = 0;
    double sReq = 0;
    int nProv = 0;
    double AsProv = 0;
    Json toJson() const;
};
// Mu kN·m, b, d, h, spacing s (0: none) mm; bar area Ab.
Flex flex(double Mu, double b, double d, double h, double fck, double fy, double phi, double Ab, double s);

struct KdsVc {
    double ks = 0, kbo = 0, fte = 0, fcc = 0, cot = 0, cu = 0, vc = 0, vnMax = 0, rho = 0;
    Json toJson() const;
};
KdsVc vcKds(double fck, double lambda, double d, double bo, double alphaK, double rho);

struct ShearReinf {
    std::string kind = "none";  // none, stirrup, stud
    std::string bar = "D13";
    int nFx = 2, nFy = 2;  // legs (studs) crossing each ±X face and each ±Y face
    double s = 100, s0 = 0;
    int rows = 4;
    double fyt = 400;
    bool shaft250 = false;
    int aux = 0;
};

struct PunchInput {
    std::string name = "TYPE-A";
    bool footing = false;
    Code code = Code::kds;
    bool infX = false, infY = false;  // mat directions
    double fck = 24, fy = 400, lambda = 1.0;
    double h = 400, cover = 80;
    std::string mainBar = "D22", barY = "D22";
    double sMx = 200, sMy = 200;
    std::string outer = "auto";  // x, y, auto
    bool circ = false;
    double cx = 400, cy = 400, D = 500;
    double Lx = 2.5, Ly = 2.5;  // m
    double ex = 0, ey = 0;      // mm
    bool edge = false;          // slab: edge distances given
    double aXm = 0, aXp = 0, aYm = 0, aYp = 0;
    double Pu = 360, Mux = 240, Muy = 120;
    bool deduct = true;
    bool signedMoments = false;
    bool trReq = false;
    ShearReinf sr;
    bool roundOuter = false;
    double phiF = kPhiF, phiV = kPhiV;
};

struct PunchCheck {
    std::string id, grp, name;
    double demand = 0, cap = 0;
    std::string unit;
    double ratio = 0;
    bool ok = false;
    bool ref = false;  // reference row: not in the verdict
    std::string sub;
    Json toJson() const;
};

struct PunchResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<std::string> notes;  // for the user to act on
    std::vector<std::string> infos;  // what was applied
    std::vector<PunchCheck> checks;
    Json data = Json::object();
    int gov = -1;
    bool ok = false;
    Json toJson() const;
};

PunchResult design(const PunchInput& in);

}  // namespace kesto::punch
