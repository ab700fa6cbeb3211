#pragma once
// Anchors in concrete (KDS 14 20 54): the anchor tables and the design strengths of one anchor or an
// anchor group in tension and in shear, for every module that fixes steel to concrete (base plates,
// embedded plates, stair and corbel seats). Plain records in N, mm and MPa; the caller decides which
// anchors form the group and what each carries. Pure.
#include <limits>
#include <string>
#include <vector>

#include "base/json.h"

namespace kesto::anchors {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
// The ratio of a check whose capacity is zero or not finite: such a check never passes.
inline constexpr double kNoCapacity = 99;

// Anchor size: diameter da, effective thread area Ase, nut across-flats s.
struct Bolt {
    std::string name;
    double da = 0, Ase = 0, s = 0;
};
const std::vector<Bolt>& bolts();
const Bolt* bolt(const std::string& name);

// Anchor steel: yield fya and tensile strength futa (MPa).
struct Material {
    std::string name;
    double fya = 0, futa = 0;
};
const std::vector<Material>& materials();
const Material* material(const std::string& name);
// The tensile strength used in design: min(futa, 1.9·fya, 860).
double futaOf(const Material& m);

enum class Install { cast, post };
struct AnchorType {
    std::string id, label;
    Install install;
};
// headed, stud, J, L (cast-in); expT, expD, undercut, adhesive (post-installed).
const std::vector<AnchorType>& anchorTypes();
const AnchorType* anchorType(const std::string& id);
const char* installLabel(Install i);  // "선설치", "후설치"
// The type ids of one installation ("cast", anything else post-installed), in table order.
std::vector<std::string> typesOf(const std::string& install);

// Lightweight concrete factor λ of `normal`, `sand`, `all`; NaN for an unknown name.
double lambdaOf(const std::string& id);

// Bearing area of the head: 0.866·s² − π·da²/4, or π/4·(dh² − da²) for a given head diameter dh.
double abrg(const Bolt& b, double headDia = 0);

// n anchor positions evenly spread over −half … +half (one anchor sits at 0).
std::vector<double> positions(int n, double half);

// Distances from a group's outermost anchors to the concrete edges; kInf where there is none.
struct Edges {
    double left = kInf, right = kInf, bottom = kInf, top = kInf;
    double min() const;
};
// The rectangle through a group's outermost anchors.
struct Extent {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int n = 1;  // anchors in the group
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
};
Extent extentOf(const std::vector<double>& xs, const std::vector<double>& ys);

// Projected area of a group: the extent widened on each side by min(len, edge distance). The
// strengths below take no more than n single areas.
double projArea(const Extent& g, const Edges& e, double len);

// One kind of anchor set in one concrete.
struct Anchor {
    Bolt bolt;
    Material mat;
    std::string type = "headed";
    double fck = 24, lambda = 1.0;
    bool cracked = true;
    double hef = 0;
    double eh = 0;        // hook length of J and L bolts (0: not given)
    double Np = 0;        // typed pullout strength of expansion and undercut anchors, N
    double tauCr = 0, tauUncr = 0;
    double kc = 0;        // breakout coefficient override; 0: 10 cast-in, 7 post-installed
    double headDia = 0;   // 0: the nut across-flats rule
    bool cast() const;
    bool headed() const { return type == "headed" || type == "stud"; }
    bool hooked() const { return type == "J" || type == "L"; }
    bool adhesive() const { return type == "adhesive"; }
    double kcUsed() const;
    double futa() const { return futaOf(mat); }
    double tau() const { return cracked ? tauCr : tauUncr; }
};

// A design strength: nominal value, φ, and how it was reached (formula with values, factors).
struct Strength {
    double nominal = 0, phi = 0;
    std::string formula;
    Json detail = Json::object();
    double cap() const { return phi * nominal; }
    Json toJson() const;
};

// Steel in tension: Nsa = Ase·futa.
Strength steelTension(const Anchor& a, double phi);
// Concrete breakout of a group in tension, Ncbg = ANc/ANco·ψec·ψed·ψc·ψcp·Nb; ecx, ecy are the
// offsets of the tension resultant from the group centroid (0: ψec,N = 1).
Strength breakout(const Anchor& a, const Extent& g, const Edges& e, double ecx, double ecy, double phi);

// Hook length rules of J and L bolts for pullout.
enum class HookRule {
    clamp,    // empty → 3da, longer than 4.5da → 4.5da, shorter used as typed (each with a note)
    asTyped,  // as typed, a note outside 3da … 4.5da
};
// Pullout of one anchor, ψc,P·Np: headed and stud 8·Abrg·fck, J and L 0.9·fck·eh·da, expansion and
// undercut the typed Np. Adhesive anchors have none (nominal 0, formula empty).
Strength pullout(const Anchor& a, HookRule rule, double phi, std::vector<std::string>& notes);
// Side-face blowout of headed anchors near an edge: ca1 the nearest edge, ca2 the perpendicular one,
// nAlong anchors along that edge at spacing sAlong.
Strength sideBlowout(const Anchor& a, double ca1, double ca2, int nAlong, double sAlong, double phi);
// Bond of adhesive anchors, Nag = ANa/ANao·ψec·ψed·ψcp·Nba.
Strength bond(const Anchor& a, const Extent& g, const Edges& e, double ecx, double ecy, double phi);
bool bondRangeOk(const Anchor& a);  // 4·da ≤ hef ≤ 20·da
double cNa(const Anchor& a);

// Steel in shear: 0.6·Ase·futa (1.0 for studs), times 0.8 over grout.
Strength steelShear(const Anchor& a, bool grout, double phi);
// Concrete breakout in shear toward one edge: ca1 to that edge, cPerp the perpendicular edge,
// extentAlong the extent of the nAlong anchors along the edge, ha the member thickness (kInf: none).
Strength shearBreakout(const Anchor& a, double ca1, double cPerp, double extentAlong, double ha, double phi, int nAlong);
// Pryout, kcp times the tension strength of all anchors given as ncb (nominal, N).
Strength pryout(const Anchor& a, double ncb, double phi);

// One check item: demand against capacity. The ratio is demand/capacity, kNoCapacity when the
// capacity is zero or not finite; `na` marks a ratio shown as not applicable.
struct Check {
    std::string id, grp, name;
    double demand = 0, cap = 0;
    std::string unit;
    double ratio = 0;
    bool ok = false;
    bool na = false;
    std::string sub, formula;
    Json toJson() const;
};
Check makeCheck(std::string id, std::string grp, std::string name, double demand, double cap, std::string unit,
                std::string sub = {}, std::string formula = {});
// The index of the largest ratio (first of equals; not-applicable ratios count 0), -1 when empty.
int governing(const std::vector<Check>& checks);

// Tension–shear interaction from the largest tension and shear ratios.
struct Interaction {
    double rN = 0, rV = 0, ratio = 0;
    bool ok = true, combined = false;
    std::string sub;
};
Interaction interaction(double rN, double rV);

}  // namespace kesto::anchors
