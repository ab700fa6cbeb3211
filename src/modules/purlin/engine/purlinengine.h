#pragma once
// PurlinEngine: a light steel member over 1–3 equal spans of a continuous beam, as a roof purlin on a
// slope or a wall girt. Biaxial flexure with lateral-torsional buckling, shear about both axes and
// service deflection (KDS 14 31 10, combinations of KDS 41 10 15). Pure; loads kN/m², spans m,
// sections mm, stresses MPa; forces inside kN and m.
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::purlin {

inline constexpr double ES = 205000.0;
struct Phi {
    double flex = 0.90, shear = 0.90;
};
inline constexpr Phi PHI{};

struct Material {
    std::string name;
    double Fy = 0, Fu = 0;
};
const std::vector<Material>& MAT();
const Material* materialOf(const std::string& name);

struct LcSize {
    double D = 0, B = 0, d = 0, t = 0;
};
const std::vector<LcSize>& LC_LIST();
std::string lcName(const LcSize& s);  // "LC-200x75x20x4.5"

enum class Kind { LC, C, H, TUBE, User };
const char* kindKey(Kind k);

// Section record, mm.
struct SectionProps {
    Kind kind = Kind::User;
    std::string name;
    double D = 0, B = 0, t = 0, tf = 0;  // t: web (or wall) thickness; tf: flange
    double A = 0, Ix = 0, Iy = 0, Sx = 0, Sy = 0, Zx = 0, Zy = 0;
    double cx = 0;              // centroid from the web's outer face (channels); B/2 otherwise
    double yMax = 0, xMax = 0;  // extreme fibre distances
    double rx = 0, ry = 0;
    double Aw = 0, Af = 0;
    double flatWeb = 0, flatFlange = 0, flatLip = 0;  // 0: not known
};

// Lipped channel from its centreline; R is the inner corner radius (≤ 0: R = t). None when the web or
// the flange is not larger than the corners.
std::optional<SectionProps> lippedChannel(double D, double B, double d, double t, double R = 0);
// A channel "C-…", H-section "H-…" or tube "□-…" from the section table (tubes of 60 mm depth and more).
std::optional<SectionProps> fromTable(const std::string& name);
// The names fromTable accepts, per kind (C, H, TUBE).
std::vector<std::string> tableNames(Kind k);
struct UserSectionIn {
    std::string name;
    double A = 0, Aw = 0, Ix = 0, Iy = 0, Sx = 0, Sy = 0, D = 0, B = 0, t = 0;
};
// Typed properties (mm, mm², mm³, mm⁴); none without A, Ix and Sx.
std::optional<SectionProps> userSection(const UserSectionIn& in);

// Winter's effective width of a flat w × t under stress f with buckling coefficient k.
double effWidth(double w, double t, double f, double k);
struct Effective {
    double Sxe = 0, Sye = 0;
    double bWeb = 0, bFlange = 0, bLip = 0;  // effective widths
    bool slender = false;
};
Effective effective(const SectionProps& s, double Fy);

struct Classes {
    bool applies = false;  // hot-rolled and tubes only
    double flange = 0, web = 0;  // width-thickness ratios
    double flangeP = 0, flangeR = 0, webP = 0, webR = 0;
    bool compact = false, slender = false;
    std::string part;        // the part beyond its compact limit ("플랜지", "웨브")
    std::string slenderPart; // the part beyond its slender limit
};
Classes classify(const SectionProps& s, double Fy);

enum class End { pp, fp, ff };
const char* FIX_NAME(End e);  // "양단 힌지", …
// Continuous-beam coefficients for w = 1, L = 1, EI = 1.
struct Coef {
    double mp = 0, mn = 0, v = 0, d = 0, r = 0;
    std::vector<double> support;  // support moments, hogging negative
};
std::vector<double> supportMoments(int spans, End end);
Coef contBeam(int spans, End end);
const Coef& coefOf(int spans, End end);  // cached; spans clamped to 1–3

struct Combo {
    std::string id, name;
    double D = 0, L = 0, S = 0, W = 0;
    double wind = 0;  // the wind value the combination carries (0: none)
};
// Factored and service combinations for the wind values that are not zero.
std::vector<Combo> combos(double Wp, double Wn);
std::vector<Combo> servCombos(double Wp, double Wn);

struct Flex {
    double Mn = 0;  // N·mm
    double Mn0 = 0, Lp = 0, Lr = 0;  // Lp, Lr in mm
    bool ltb = false;  // reduced by lateral-torsional buckling
};
// Mn0 by the basis (S·Fy, Z·Fy or Se·Fy), Lb in mm.
Flex flexStrength(const SectionProps& s, double Fy, double Mn0, double Lb);
struct Shear {
    double Vn = 0, Av = 0, kv = 0, ht = 0, Cv = 1;  // N, mm²
};
Shear shearStrength(const SectionProps& s, double Fy, bool weak);

struct PurlinInput {
    std::string name = "PG01";
    bool girth = false;
    std::string material = "SSC275";
    SectionProps sec;
    bool hasSection = false;
    double L = 3, s = 1;  // m
    int spans = 2;
    End end = End::pp;
    double theta = 10;  // deg, purlins only
    int sag = 0;
    double LbP = 1, LbN = 3;  // m; ≤ 0: L
    double limit = 300;       // L/n
    double DL = 0, LL = 0, SL = 1.0, Wp = 0, Wn = -1.62;  // kN/m²
    bool selfWeight = true;
    bool slopeArea = false;  // loads on the slope instead of the horizontal projection
    std::string basis = "auto";  // auto, elastic, plastic, effective
};

struct ComboForce {
    Combo c;
    double wx = 0, wy = 0;
    bool reversed = false;
    double MxP = 0, MxN = 0, My = 0, V = 0, Vy = 0;  // kN·m, kN
    double rSpan = 0, rSupport = 0, rWeak = 0, rBiax = 0, rV = 0, rVy = 0, ratio = 0;
    bool ok = true;
};
struct ServForce {
    Combo c;
    double wx = 0, wy = 0, dx = 0, dy = 0, d = 0, allow = 0, ratio = 0;
};
struct Check {
    std::string id, group, name, sub;
    double demand = 0, capacity = 0, ratio = 0;
    std::string unit;
    bool ok = true;
};
struct PurlinResult {
    Status status = Status::input;
    std::vector<Warning> warnings;  // stops
    std::vector<Warning> notes;     // key empty: soft
    PurlinInput in;
    double Fy = 0, Fu = 0;
    Coef coef;
    Classes cls;
    Effective eff;
    std::string basis;  // the basis used
    double Lw = 0;      // weak-axis span, m
    double sw = 0;      // self weight kN/m
    // Line loads kN/m and their strong (x) and weak (y) components.
    double wD = 0, wL = 0, wS = 0, wWp = 0, wWn = 0;
    double Dx = 0, Dy = 0, Lx = 0, Ly = 0, Sx = 0, Sy = 0;
    Flex flexP, flexN;  // strong axis with Lb+ and Lb−
    double Mn0 = 0, Mny = 0;  // N·mm
    double phiMnP = 0, phiMnN = 0, phiMny = 0;  // kN·m
    Shear shX, shY;
    double phiVn = 0, phiVny = 0;  // kN
    std::vector<ComboForce> forces;
    std::vector<ServForce> serv;
    std::vector<Check> checks;
    int gov = -1;
    bool ok = false;
    double reaction = 0;  // kN, largest support reaction
    Json toJson() const;
};

PurlinResult design(const PurlinInput& in);

}  // namespace kesto::purlin
