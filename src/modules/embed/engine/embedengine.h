#pragma once
// EmbedEngine: a steel plate cast into a concrete face with a beam connected through a shear plate
// (or welded directly): bearing or elastic anchor share, the plate thickness between stiffening
// lines, the shear plate, horizontal and vertical ribs, and the anchors (base/anchors.h). The bearing
// axes are the base plate's (modules/baseplate/engine). Coordinates in the plate face: x horizontal
// (B), y vertical (H), origin at the plate centre. Nu is positive in tension. Units: mm, N, N·mm,
// MPa. Pure.
#include <string>
#include <vector>

#include "base/anchors.h"
#include "base/json.h"
#include "base/result.h"
#include "modules/baseplate/engine/baseengine.h"

namespace kesto::embed {

struct PlateSteel {
    std::string name;
    double Fy, Fu;
};
const std::vector<PlateSteel>& steels();
const PlateSteel* steel(const std::string& name);

struct Phi {
    double plate = 0.90, bearing = 0.65, yield = 0.90, rupture = 0.75, steelT = 0.75, steelV = 0.65, concT = 0.70, concV = 0.70,
           pullout = 0.70;
};
Phi phiKds(bool supplementary);
Phi phiMidas();

struct Rib {
    bool on = false;
    double dr = 40, h = 100, t = 9;
};

struct EmbedInput {
    bool moment = false;  // connection type
    double d = 400, bf = 200, tw = 8, tf = 13;
    double Fy = 275, Fu = 410, FyRib = 275;
    double fck = 24, lambda = 1.0;
    bool pctMode = false;
    double pct = 50;
    double Nu = 0, Mx = 0, My = 0, Vx = 0, Vy = 25e3;  // N, N·mm
    double B = 200, H = 342, t = 12;
    bool bear = true;  // compression by bearing; else the anchors alone
    bool sp = true;    // shear plate
    double spT = 10, spH = 342, spE = 90, spGap = 10;
    Rib hRib{false, 40, 100, 9}, vRib{false, 50, 100, 9};
    double th = 300;
    // Concrete edge distance from each plate edge; kInf where the side is off.
    double eL = 200, eR = 200, eT = 200, eB = 200;
    anchors::Anchor anchor;
    std::string bolt = "M16", mat = "4.6";
    double ex = 50, ey = 60;
    int ncol = 2, nrow = 2;
    Phi phi;
};

struct BeamCap {
    double Aw = 0, Zx = 0, phiVn = 0, phiMn = 0;
};
BeamCap beamCap(const EmbedInput& in);

// Stiffening lines: vertical ones at x, horizontal ones at y.
struct Lines {
    std::vector<double> xs, ys;
};
Lines stiffeners(const EmbedInput& in, bool& flangesFit);

struct Candidate {
    std::string name;
    double Mpl = 0, t = 0;
};

struct AnchorForce {
    double x = 0, y = 0, F = 0, fromN = 0, fromM = 0;
};

struct EmbedResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<Warning> notes;
    std::vector<anchors::Check> checks;
    int gov = -1;
    bool ok = false;
    BeamCap beam;
    double Vy = 0, Mx = 0;  // after the percentage rule
    double Mux = 0, Muy = 0, e = 0;
    double r = 0, fpmax = 0;
    std::vector<baseplate::AxisResult> axes;  // bear mode: x, y
    int tAxis = -1;                           // the axis in tension
    std::vector<AnchorForce> forces;
    Lines lines;
    std::vector<Candidate> cands;
    int tGov = -1;
    double treq = 0;
    Json data = Json::object();
    double maxRatio() const;
    Json toJson() const;
};

EmbedResult design(const EmbedInput& in);

}  // namespace kesto::embed
