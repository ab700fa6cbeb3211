#pragma once
// BoltEngine: the simple shear connection of an H-beam web to one or two shear plates with
// high-strength bolts, slip-critical or bearing-type (KDS 14 31 25). Bolts, bearing at every hole of
// web and plate, plate shear, flexure and tension, block shear, spacing and edges, and the automatic
// choice of the layout and the plate thickness. Pure; forces kN, moments kN·m, lengths mm; strengths
// inside N and N·mm. Also sizes and counts connections for the quantity take-off: design() is the
// one entry a caller needs.
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::bolt {

// Grades and their bands come from the steel member engine; a plate beyond the last band takes the
// last band's value here.
const std::vector<std::string>& GRADES();
std::optional<double> matFy(const std::string& grade, double t);
std::optional<double> matFu(const std::string& grade, double t);

const std::vector<std::string>& SIZES();     // "M16" … "M30"
std::optional<double> BDIA(const std::string& size);
const std::vector<std::string>& BGRADES();   // "F8T", "F10T", "F13T"
std::optional<double> BGRADE(const std::string& grade);  // tensile strength Fu, MPa

struct Hole {
    std::string key, name;
    double extra = 0, slipPhi = 1;
};
const std::vector<Hole>& HOLES();
const Hole* holeOf(const std::string& key);

const std::vector<double>& PLATE_T();  // 6 … 32 mm

struct Phis {
    double boltShear = 0.75, slip = 1.00, bearing = 0.75, shearYield = 1.00, shearRupture = 0.75, flexure = 0.90,
           tensionYield = 0.90, tensionRupture = 0.75, block = 0.75;
};
inline constexpr Phis PHI{};
struct Consts {
    double ubs = 1.0, daMax = 89, nMin = 2, nMax = 12;
};
inline constexpr Consts K{};

double abOf(double d);
double dhOf(double d, const std::string& hole);
double edgeMin(double d);

struct HSection {
    double hw = 0, A = 0, Ix = 0, Sx = 0, Zx = 0;
};
HSection hSection(double d, double bf, double tw, double tf);

struct BoltPos {
    double u = 0, v = 0;
    int row = 0, col = 0;
};
struct Group {
    std::vector<BoltPos> bolts;
    double Ip = 0, Cx = 0, Cy = 0, height = 0, width = 0;
};
Group group(int nr, int nc, double s, double sy);

// Bearing of one plate of thickness tt and strength Fu at every bolt, in the shear (u) and the axial
// (v) direction; N per bolt.
struct BearingBolt {
    double Lc = 0, Rn = 0, cap = 0;  // cap: the upper limit 2.4·d·tt·Fu (or 3.0·…)
};
struct Bearing {
    std::vector<BearingBolt> u, v;
    double sumU = 0, sumV = 0;  // Σ Rn, N
};
Bearing bearing(const Group& g, double d, double dh, double s, double sy, double edgeU, double edgeV, double tt, double Fu,
                bool holeDef);

struct BlockShear {
    double Agv = 0, Anv = 0, Agt = 0, Ant = 0, Rn = 0;  // N
    std::string mode;  // "전단파단" or "전단항복"
};
BlockShear blockShear(const Group& g, int nr, int nc, double dh, double edgeU, double edgeV, double tt, double Fy, double Fu);
// Net plastic modulus of the plate with its holes.
double zNet(const Group& g, double H, double tns, double dh);

struct BoltInput {
    std::string name = "BC01";
    double d = 400, bf = 200, tw = 8, tf = 13;  // beam, mm
    std::string beamGrade = "SS275", plateGrade = "SS275";
    int plies = 1;
    bool slip = true;
    std::string boltGrade = "F10T", size = "M20";
    bool threadsIn = true;
    std::string hole = "std";
    double mu = 0.5, hf = 1.0;
    bool holeDef = true;
    bool tbAuto = true;
    double tb = 165;  // kN
    bool layoutAuto = false;
    int nr = 3, nc = 1;
    double s = 60, sy = 60, ev = 40, eh = 40, gap = 10;
    bool tAuto = false;
    double t = 10;
    bool webEdgeAuto = true;
    double ewv = 80, ewb = 40;
    bool pct = true;
    double pctValue = 50;
    bool axial = false;
    double Vu = 200, Pu = 0;  // kN, direct mode
    std::string ecc = "on";   // on, auto, off
    bool daAuto = true;
    double da = 45;
    bool phiAuto = true;
    double phiSlip = 1.0;
};

struct Check {
    std::string id, group, name, sub;
    double demand = 0, capacity = 0, ratio = 0;
    std::string unit;
    bool ok = true;
    bool ref = false, extra = false, detail = false;
};

struct BoltResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<Warning> notes;
    BoltInput in;  // with the layout, thickness, web edges and da finally used
    double dBolt = 0, Ab = 0, dh = 0, FuBolt = 0, Fnt = 0, Fnv = 0, Tb = 0;  // Tb N
    int ns = 1;
    double tns = 0;
    double FyBeam = 0, FuBeam = 0, FyWeb = 0, FuWeb = 0, FyPl = 0, FuPl = 0;
    double H = 0, Wp = 0, da = 0;
    bool eccUsed = false, conventional = false;
    std::vector<std::string> convFails;
    HSection beam;
    Group grp;
    double phiVnBeam = 0, phiMnBeam = 0, Pflg = 0;  // kN, kN·m, kN
    double Vu = 0, Pu = 0, Mu = 0;                  // kN, kN, kN·m
    double Rv = 0, Rp = 0, Rmx = 0, Rmy = 0, Rmax = 0;  // kN
    double phiS = 1, phiRn = 0;                       // kN per bolt
    Bearing brgWeb, brgPlate;
    double phiBrgU = 0, phiBrgV = 0;  // kN, the smaller of web and plate
    bool webGovU = true, webGovV = true;
    double plShear = 0, plFlex = 0, plFlexNet = 0, plTension = 0, Zn = 0;  // kN, kN·m
    std::string plShearMode, plTensionMode;
    BlockShear bsPlate, bsWeb;
    double phiBs = 0;
    bool bsWebGov = false;
    double spacingRatio = 0;
    std::vector<Check> checks;
    int gov = -1;
    bool ok = false, okMain = false;
    int trials = 0;
    bool autoDesign = false, autoFound = false;
    Json toJson() const;
};

// One layout as given (nr, nc, t, ewv, ewb and da as in the input): every check.
BoltResult run(const BoltInput& in);
// Input checks, the automatic layout and thickness, and the final run.
BoltResult design(const BoltInput& in);

}  // namespace kesto::bolt
