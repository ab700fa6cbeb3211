#pragma once
// CompEngine: one steel H-beam acting with a concrete slab through headed studs (simply supported
// `open`, fixed-ended `fix`) or one H-section encased in a concrete beam (`enc`), to KDS 14 31 10.
// The composite forms are checked at the construction stage (steel alone) and the service stage
// (composite section, partial interaction by the plastic stress distribution), with the lower-bound
// stiffness deflection and the floor vibration of AISC Design Guide 11; the encased form takes the
// factored forces directly.
//
// Units inside: N, mm, MPa. Inputs in mm, m (spans, spacings, floor width), N/m² (area loads),
// kN/m³ (unit weight), kN·m and kN (encased forces). Pure.
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "modules/crane/engine/craneengine.h"

namespace kesto::comp {

using kesto::Status;
using kesto::Warning;

inline constexpr double E = 210000;
inline constexpr double ESR = 200000;
inline constexpr double RHO = 7850 * 9.81 * 1e-9;
inline constexpr double G = 9810;  // mm/s²

struct Phi {
    double b = 0.90, v = 1.00, vs = 0.90, c = 0.75, rc = 0.75;
};
inline constexpr Phi PHI{};

// KS D 3504 nominal area by diameter; π·d²/4 for a diameter not in the table.
double barA(double d);
inline constexpr double STUD_FU = 400;

struct VibUse {
    std::string key, name;
    double Po = 0, beta = 0, allowed = 0;
};
const std::vector<VibUse>& VIB_USE();
const VibUse* vibOf(std::string_view key);

struct Conc {
    double Ec = 0, fcm = 0;
};
Conc concEc(double fck);

// The steel pieces of the plastic stress distribution, depths from the top of the steel.
struct SteelPiece {
    double y0 = 0, y1 = 0, width = 0;  // a band (y0 < y1)
    double area = 0, y = 0;            // a point area (width 0)
    bool point = false;
};
std::vector<SteelPiece> steelParts(const crane::Section& s);
double steelAreaTo(const std::vector<SteelPiece>& parts, double y);
struct Seg {
    double area = 0, moment = 0, centroid = 0;
};
Seg steelSeg(const std::vector<SteelPiece>& parts, double y0, double y1);

struct Slab {
    double Ds = 0, hr = 0, sr = 0, br0 = 0, br1 = 0;
    bool deck = false, perp = false;
    double ht = 0, tc = 0, wr = 0;
};
Slab slab(double Ds, bool deck, const std::string& deckDir, double hr, double sr, double br0, double br1);

struct Width {
    int n = 2;
    double be1 = 0, be2 = 0, be = 0;
};
// T: both sides min(L/8, Bay/2). Half-T: the interior side alone; the overhang side (its length, or
// half the spacing when 0) is worked out and kept, but not added. L, Bay, over in mm.
Width effWidth(double L, double Bay, bool halfT, double over);

struct StudQn {
    double Asc = 0, Rg = 1, Rp = 0.75, q1 = 0, q2 = 0, Qn = 0;
    std::string reason, gov;
};
StudQn studQn(double d, double Fu, double fck, double Ec, const Slab& sl, int perRib);

struct Transformed {
    double Ac = 0, yb = 0, Itr = 0;
};
Transformed transformed(double be, double tc, double n, double As, double Is, double Ds, double H);

struct Force {
    std::string name;
    double F = 0, depth = 0;  // N (compression positive), mm from the slab top
};
struct MnPos {
    double Ts = 0, Ccon = 0, C = 0, Cf = 0, ratio = 0;
    bool full = false, inSlab = false;
    double yp = 0;  // plastic axis depth in the steel (from its top) when not in the slab
    double bRed = 0, a = 0, Mn = 0, MnAisc = 0;
    std::vector<Force> forces;
};
MnPos mnPos(const std::vector<SteelPiece>& parts, double As, double Fy, double fck, double be, double tc, double Ds,
            double H, double sumQn);

struct MnNeg {
    double Ar = 0, Tr = 0, sumQn = 0, yp = 0, Mn = 0;
    bool studsGovern = false;
    std::vector<Force> forces;
};
MnNeg mnNeg(const std::vector<SteelPiece>& parts, double As, double Fy, double Ar, double fyr, double drc, double Ds,
            double H, double sumQn);

struct VibPanel {
    double be = 0, I = 0, D = 0, Dref = 0, delta = 0, f = 0, B = 0, W = 0;
    bool limited = false;
};
VibPanel vibPanel(double L, double S, double w, double Is, double As, double Ds, double H, double de, double Ecd, double C,
                  double widthLimit, double kd, double Dref);

// ---------------------------------------------------------------------------------------------

struct CompInput {
    std::string form = "open";  // open, fix, enc
    double fck = 24;
    std::string grade = "SS275";
    double fyr = 400, fys = 400, gam = 24;
    std::string secName;
    double H = 0, B = 0, tw = 0, tf = 0, r = 0, A = 0, Ix = 0, Iy = 0;
    // slab and deck
    double Ds = 155, deckW = 0;
    bool deck = true;
    std::string deckDir = "perp";
    double hr = 75, sr = 200, br0 = 65, br1 = 58;
    // studs
    double studD = 19, rows = 2, studS = 200, studL = 120, studFu = STUD_FU, studT = 100;
    // span and support
    double L = 9, Bay = 4, Lb = 4.5, Cb = 1;
    bool halfT = false;
    double over = 0;
    bool shored = false;
    double Wc = 1500, Wf = 1000, Wl = 4000;
    double nTop = 6, dTop = 16, drc = 50;
    // vibration
    bool vibOn = true;
    std::string vibUse = "office";
    double Kb = 10, beta = 0, floorW = 0;
    bool girdOn = false;
    double Lg = 9, gH = 0, gB = 0, gtw = 0, gtf = 0, gr = 0, gA = 0, gIx = 0;
    std::string gConn = "moment";
    bool gFix = false;
    // criteria
    double dConFix = 25, dConN = 360, dDLN = 240, dLLN = 360;
    // encased
    double Bc = 500, Hc = 700, cc = 40, dSteel = 200;
    double nT = 4, dT = 25, nB = 4, dB = 25;
    double stirD = 10, stirS = 300, legs = 2;
    double Mu = 100, Vu = 100;
};

struct Check {
    std::string id, grp, name;
    double demand = 0, cap = 0;
    std::string unit;
    double ratio = 0;
    bool ok = false;
    std::string sub, ref;
    bool rule = false;  // a stud requirement: never governs
};

struct Note {
    std::string key, text;
    bool soft = false;
};

struct CompResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<Note> notes;
    std::vector<Check> checks;
    crane::Section sec;
    Json detail = Json::object();
    int gov = -1;
    bool ok = false;
    const Check* check(std::string_view id) const;
    Json toJson() const;
};

// ratio = demand/cap; a capacity that is zero, negative or not finite gives 99 and fails.
Check makeCheck(std::string id, std::string grp, std::string name, double demand, double cap, std::string unit,
                std::string sub, std::string ref = "KDS 14 31 10");

CompResult design(const CompInput& in);

}  // namespace kesto::comp
