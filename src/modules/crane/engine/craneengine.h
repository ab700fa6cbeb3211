#pragma once
// CraneEngine: one simply supported H-shaped crane runway girder (rolled, welded, either with one top
// cover plate) under a moving train of crane wheels, checked to KDS 14 31 10 (LRFD) with the crane
// loads of KDS 41 00 00 3.9 and the fatigue rules of AISC 360 Appendix 3.
//
// Units inside: mm, N, N·mm, MPa. Inputs take the span, wheel spacings and stiffener spacings in m and
// the wheel loads in kN; results give kN, kN·m, MPa and mm. Pure.
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "modules/steel/engine/steelbase.h"

namespace kesto::crane {

using kesto::Status;
using kesto::Warning;

inline constexpr double E = steel::E;
inline constexpr double G = steel::G;
inline constexpr double RHO = 7850 * 9.81 * 1e-9;  // N/mm³

struct Phi {
    double b = 0.90;   // flexure
    double c = 0.90;   // compression
    double v = 1.00;   // web shear with h/tw ≤ 2.24·√(E/Fy)
    double vs = 0.90;  // any other shear
};
inline constexpr Phi PHI{};

struct Factors {
    double F_D = 1.2, F_L = 1.6;
    double IV = 1.25, IH = 0.10, IL = 0.15;
    double KLR_MAX = 200;
    double DS_PAIR = 1.0;
};
inline constexpr Factors K{};

struct CraneType {
    std::string key, name;
    double impact = 0;
};
const std::vector<CraneType>& CRANE();
const CraneType* craneOf(std::string_view key);
inline constexpr double CR_H = 0.20;  // lateral: fraction of capacity + trolley
inline constexpr double CR_L = 0.10;  // longitudinal: fraction of the largest wheel load

// Fatigue categories: Cf in the table's ×10⁸ (ksi³) form and the threshold FTH in MPa.
struct FatigueCat {
    std::string key, shown;
    double Cf = 0, FTH = 0;
};
const std::vector<FatigueCat>& FATIGUE();
const FatigueCat* fatigueOf(std::string_view key);
// The allowable stress range in MPa for n cycles: the SI form of the rule, (Cf·329/n)^(1/3) with Cf
// the table value × 10⁸, not below the threshold.
double fatigueRange(const FatigueCat& cat, double n);

// ---------------------------------------------------------------------------------------------
// Crane data → wheel loads

struct Wheel {
    double d = 0;   // m from the previous wheel (ignored on the first)
    double Pd = 0;  // kN, dead
    double Pl = 0;  // kN, live
};

struct CraneSpecInput {
    std::string type = "cab";
    double Wb = 0, Wt = 0, Wl = 0;  // kN
    double Sc = 0, e = 0;           // m
    double n = 2;                   // wheels on this girder
    double a = 0;                   // m
    double fD = K.F_D, fL = K.F_L;
    double hsh = 0.5;
    bool dead = false;
};

struct CraneLoads {
    CraneSpecInput in;
    int n = 2;
    std::string name;
    bool elec = true;
    double al = 1, Rmax = 0, Rmin = 0, iv = 1, ivPct = 0;
    double Htot = 0, Hr = 0, Ftot = 0, Pd1 = 0, Pl1 = 0, Dtot = 0, ih = 0, il = 0;
    std::vector<Wheel> rows;
    Json toJson() const;
};
CraneLoads craneSpec(const CraneSpecInput& in);

// ---------------------------------------------------------------------------------------------
// Section

struct TopT {
    double A = 0, Ix = 0, Iy = 0, J = 0, ry = 0, yo = 0, ro2 = 0;
};

// The H (steel::section) with catalogue overrides, an optional top cover plate and the top T.
struct Section : steel::Section {
    double tc = 0, Bc = 0;
    bool cover = false;
    double Zx0 = 0, Zy0 = 0;
    double yc = 0, yt = 0, Sxc = 0, Sxt = 0;
    double hoF = 0, d = 0, bfc = 0, tfc = 0;
    double w = 0;  // N/mm
    TopT T;
};
// Catalogue A, Ix, Iy replace the shape's values when positive; coverT ≤ 0 means no cover plate.
Section section(double H, double B, double tw, double tf, double r1, bool rolled, double A = 0, double Ix = 0,
                double Iy = 0, double coverT = 0, double coverB = 0);

// ---------------------------------------------------------------------------------------------
// Moving wheel train on a simple span (mm, N)

struct MovingResult {
    double Mmax = 0, Rmax = 0;
    double mX0 = 0, mXk = 0;  // first-wheel position and the loaded wheel's position at Mmax
    int mOn = 0;              // wheels on the span there
    double rX0 = 0;
    int rOn = 0;
    bool found = false;
};
MovingResult moving(double L, const std::vector<double>& off, const std::vector<double>& P);

struct MovingDefl {
    double delta = 0, x0 = 0;
};
MovingDefl movingDefl(double L, const std::vector<double>& off, const std::vector<double>& P, double EI);

// ---------------------------------------------------------------------------------------------
// Design

struct PhiIn {
    double b = PHI.b, c = PHI.c, v = PHI.v, vs = PHI.vs;
};

struct DesignInput {
    std::string grade = "SS275", stGrade;
    std::string secMode = "db", secName;
    double H = 0, B = 0, tw = 0, tf = 0, r1 = 0;
    double A = 0, Ix = 0, Iy = 0;  // catalogue values, mm² and mm⁴; 0 when none
    double coverT = 0, coverB = 0;
    double L = 0;      // m
    double railW = 0;  // mm
    bool selfOn = true;
    bool backOn = false;
    double backS = 0, backD = 0;  // m
    bool backTens = false;
    std::vector<Wheel> wheels;
    double iv = K.IV, ih = K.IH, il = K.IL;
    std::string ivMode = "all";   // all, live
    std::string axModel = "full";  // full, topT
    double Cb = 1;
    bool stEndOn = true;
    double stEndB = 0, stEndS = 0, stEndT = 0;
    bool stMidOn = false;
    double stMidB = 0, stMidS = 0, stMidT = 0;
    bool fatOn = true;
    double nCycle = 2e6;
    std::string fatCat = "A";
    double defV = 1000;
    bool defHOn = false;
    double defH = 400;
    std::string defLoad = "all";  // all, live
    double fD = K.F_D, fL = K.F_L;
    PhiIn phi;
};

struct Check {
    std::string id, grp, name;
    double demand = 0, cap = 0;
    std::string unit;
    double ratio = 0;
    bool ok = false;
    std::string sub;
};

struct Note {
    std::string key, text;
    bool soft = false;
};

struct DesignResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<Note> notes;
    std::vector<Check> checks;
    Section sec;
    double Fy = 0, Fu = 0, Fyst = 0;
    double Lb = 0;  // mm
    // Forces: kN and kN·m.
    double Mux = 0, Vux = 0, Muy = 0, Vuy = 0, Fx = 0;
    double fatFSR = 0, fatFmax = 0;
    Json detail = Json::object();  // in, frc, slen, ax, fx, fy, comb, svX, svY, wlim, fat, web, st, def
    int gov = -1;
    bool ok = false;
    const Check* check(std::string_view id) const;
    Json toJson() const;
};

// A check item: ratio demand/capacity; a capacity that is zero or not finite gives 99 and fails.
Check makeCheck(std::string id, std::string grp, std::string name, double demand, double cap, std::string unit,
                std::string sub);

DesignResult design(const DesignInput& in);

}  // namespace kesto::crane
