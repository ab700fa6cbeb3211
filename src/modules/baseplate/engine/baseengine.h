#pragma once
// BaseEngine: the base plate of one steel column (rolled H on a rectangular plate with an anchor grid,
// or a pipe on a circular plate with an anchor ring): concrete bearing, plate thickness by the
// cantilevers m, n and λn′ and the tension side, stiffener ribs, and the anchors (base/anchors.h).
// Units: mm, N, N·mm, MPa. Pu is positive in compression. Pure.
#include <cmath>
#include <string>
#include <vector>

#include "base/anchors.h"
#include "base/json.h"
#include "base/result.h"

namespace kesto::baseplate {

struct PlateSteel {
    std::string name;
    double Fy;
};
const std::vector<PlateSteel>& steels();
double steelFy(const std::string& name);  // NaN when unknown

struct Phi {
    double plate = 0.90, bearing = 0.65, steelT = 0.75, steelV = 0.65, concT = 0.70, pullout = 0.70, concV = 0.70;
};
Phi phiKds(bool supplementary);  // with supplementary reinforcement both concrete factors 0.75

inline constexpr double kMu = 0.4, kPhiFriction = 0.75;

struct BaseInput {
    bool pipe = false;
    double d = 200, bf = 200, tw = 8, tf = 12;  // H column
    double D = 300, tp = 9;                     // pipe
    double B = 400, N = 400, t = 16, grout = 30;
    double Dp = 600, dc = 50;
    int nb = 6;
    double fck = 24, Fy = 275, FyRib = 275, lambda = 1.0;
    double Pu = 0, Mx = 0, My = 0, Vx = 0, Vy = 0;  // N, N·mm
    bool pedestal = true;
    double B2 = 600, N2 = 600, ha = 1000;
    bool ribs = false;
    double tr = 9, hr = 100;
    int nr = 2;
    anchors::Anchor anchor;
    std::string bolt = "M20", mat = "4.6";  // names as typed (the anchor's records are filled from them)
    double ex = 50, ey = 50;
    int nx = 2, ny = 2;
    bool friction = false;
    Phi phi;
};

enum class Mode { axial, small, large, uplift, fail };
const char* modeName(Mode m);

struct Candidate {
    std::string name;
    double Mpl = 0, t = 0;
};

// One bearing axis (or the circle).
struct AxisResult {
    std::string axis;  // "x", "y", "원형"
    Mode mode = Mode::axial;
    double L = 0, W = 0, f = 0, e = NAN, Y = 0, fp = 0, qmax = 0;  // e: none without compression
    double T = 0, T2 = 0;  // anchor line forces, N
    double m = 0, n = 0, x = 0;
    int nT = 0;            // anchors on one tension line
    std::vector<Candidate> cands;
    int gov = -1;
    double treq = 0;
    Json toJson() const;
};

// One rectangular axis: length L along the pressure change, width W across, column dimension along L
// and across it, the anchor edge distance along L; nr ribs across W (0: none).
struct AxisArgs {
    double P = 0, M = 0, L = 0, W = 0, dAlong = 0, bAcross = 0, edge = 0, tf = 0;
    double fpmax = 0, phiPp = 0, d = 0, bf = 0, phiB = 0.9, Fy = 275;
    int nr = 0;
};
AxisResult axis(const AxisArgs& a);

// The compression segment of a circle of radius R beyond the line at u from the centre.
struct Segment {
    double A = 0, Q = 0, C = 0;
};
Segment segment(double R, double u);

struct ShearCase {
    std::string dir, name;
    double V = 0, ca1 = 0;
    anchors::Strength s;
    double ratio = 0;
};

struct BaseResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<Warning> notes;  // key "" for informing notes
    std::vector<anchors::Check> checks;
    int gov = -1;
    bool ok = false;
    double A1 = 0, r = 0, Pp = 0, phiPp = 0, fpmax = 0;
    std::vector<AxisResult> axes;  // x, y; or the one circle
    int tAxis = 0;                 // axis of the governing plate thickness
    double treq = 0;
    double phi0 = 0;               // pipe: the ring rotation used
    Json data = Json::object();    // ribs, anchors, demands, strengths for the report
    std::vector<ShearCase> shearCases;
    double maxRatio() const;       // not-applicable checks count 0; a blocked design is infinite
    Json toJson() const;
};

BaseResult design(const BaseInput& in);

}  // namespace kesto::baseplate
