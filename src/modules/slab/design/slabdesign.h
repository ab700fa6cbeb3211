#pragma once
// One rectangular slab panel supported on four edges, designed by the moment-coefficient method
// (KDS 14 20 70 : 2021 appendix, allowed by its 1.2(2)), and a panel that spans one way, designed by
// the approximate moments of KDS 14 20 10 4.3.1. Knows nothing of the analysis model: the caller finds
// the panels, spans, continuity and loads.
//
// Units: spans m, loads kN/m², sizes mm, stresses MPa, moments kN·m/m, shears kN/m, areas mm²/m.
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/concrete.h"
#include "base/json.h"
#include "base/result.h"
#include "modules/slab/engine/slabengine.h"

namespace kesto::slab {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Continuous edges: L are the two long edges (length l2), S the two short edges (length l1).
struct Cont {
    std::array<bool, 2> L{false, false};
    std::array<bool, 2> S{false, false};
};

using kesto::Warning;

struct Constants {
    double phiF = 0.85;        // flexure, new building
    double phiV = 0.75;        // shear, new building
    double gammaRC = 24.0;     // unit weight of reinforced concrete, kN/m³
    double rhoSt = 0.0020;     // shrinkage and temperature steel up to fy 400 MPa
    double rhoStMin = 0.0014;  // its lower bound for stronger steel
    double sMaxH = 3.0;        // largest spacing away from the critical sections, multiple of h
    double sMaxAbs = 450.0;    // and in mm
    double sMaxCritH = 2.0;    // largest spacing at the critical sections of the design moments
    double sMaxCritAbs = 300.0;  // and in mm
    double kcrDry = 280.0;     // crack-control factor, dry environment
    double kcrWet = 210.0;     // other environments
    double hMinLow = 90.0;     // lower bound of the two-way minimum thickness, mm
    double sRound = 5.0;       // spacings are shown rounded down to this, mm
};

struct PhiSet {
    std::string_view name;
    double flexure;
    double shear;
};

// Interpolated coefficients for one m and case. The negative-moment ones are absent where the case
// has no continuous edge across that direction.
struct Coeffs {
    std::optional<double> negA, negB;
    double dlA = 0, dlB = 0, llA = 0, llB = 0, wA = 0, wB = 0;
    bool clamped = false;  // m lay outside 0.5 … 1 and the end row was used

    Json toJson() const;
};

struct Spacing {
    double s;      // spacing that gives the area asked for
    double sMax;   // spacingLimit: min(2·h, 300, crack-control spacing)
    double sUse;   // min(s, sMax)
    double sShow;  // sUse rounded down to 5 mm
};

// One face of one direction. When the section cannot carry the moment, `over` is set, AsReq is NaN,
// the designed area is infinite, the spacings are 0 and the ratio infinite, and the panel fails.
struct Section {
    double Mu = 0, d = 0;
    double AsReq = kNaN, AsMin = 0, As = 0;
    double sReq = kNaN, s = 0, sMax = 0, sUse = 0, sShow = 0;
    double AsUse = 0, phiMn = 0, ratio = 0, rhoUse = 0;
    bool over = false;

    Json toJson() const;
};

struct TwoWayInput {
    double l1 = kNaN, l2 = kNaN;  // clear spans, l1 the short one, m
    std::optional<Cont> cont;
    std::optional<int> caseNo;    // 1 … 9; taken before cont
    double DL = kNaN, LL = kNaN;  // service loads, kN/m², downward positive
    bool selfWeight = false;      // add t·24 kN/m³ to DL
    double t = kNaN, cover = kNaN, fck = kNaN, fy = kNaN;
    std::string bar = "D10";
    bool wet = false;  // any environment other than dry
    double phiF = 0.85, phiV = 0.75;
};

enum class TwoWayStatus { ok, badSpan, swapSpan, oneWay, badCase, input };
std::string_view toString(TwoWayStatus s);

struct Direction {
    Section pos;
    std::array<Section, 2> edge;  // A: the two long edges; B: the two short edges
    double V = 0, phiVc = 0, vRatio = 0;

    Json toJson() const;
};

// `ok` is false when the design fails (a section that cannot carry its moment), with the reason in
// `reason`; the results are still complete whenever status is ok.
struct TwoWayResult {
    bool ok = false;
    TwoWayStatus status = TwoWayStatus::input;
    std::vector<std::string> notes;
    std::vector<Warning> warnings;
    Direction A, B;
    double phiF = 0, phiV = 0, hMin = 0, hRatio = 0, m = kNaN;
    int caseNo = 0;
    Cont cont;  // the edges used, given or inferred from the case
    std::optional<Coeffs> coef;
    double wu = 0, DL = 0, LL = 0, dA = 0, dB = 0, rhoSt = 0;
    std::string reason;  // why a designed panel fails; empty when it passes

    Json toJson() const;
};

enum class EndKind {
    spandrel,  // built integrally with an edge beam
    column,    // integral with a stiff support such as a column or wall
    free,      // not integral with its support
};
std::optional<EndKind> endKindOf(std::string_view name);
std::string_view toString(EndKind e);

struct StripSpan {
    double ln = kNaN;  // clear span, m
    double lc = 0;     // centre span, m; 0 when not known
    double DL = kNaN;  // including self weight, kN/m²
    double LL = kNaN;
};

struct Strip {
    std::vector<StripSpan> spans;
    int idx = 0;  // this panel
    std::array<EndKind, 2> ends{EndKind::spandrel, EndKind::spandrel};  // outer supports, first and last
};

struct OneWayMoments {
    bool ok = false;
    std::string method;  // "approx" (KDS 14 20 10 4.3.1 holds) or "fallback"
    double wu = 0, ln = 0;
    double pos = 0;
    std::array<double, 2> neg{0, 0};  // left and right support of the panel
    std::array<double, 2> V{0, 0};
    std::vector<std::string> notes;

    Json toJson() const;
};

struct OneWayInput {
    Strip strip;
    double t = kNaN, cover = kNaN, fck = kNaN, fy = kNaN;
    std::string bar = "D10";
    bool wet = false;
    double phiF = 0.85, phiV = 0.75;
};

struct OneWayResult {
    bool ok = false;
    std::string status = "input";  // "ok" or "input"
    std::vector<Warning> warnings;
    OneWayMoments mom;
    Section pos;
    std::array<Section, 2> neg;
    std::array<double, 2> V{0, 0};
    double phiVc = 0, vRatio = 0, d = 0, wu = 0, ln = 0;
    double hMin = 0, hDiv = 0, hRatio = 0, sCrack = 0, rhoSt = 0, phiF = 0, phiV = 0;
    double hFactor = 1;  // 0.43 + fy/700 when fy is not 400 MPa
    std::vector<std::string> notes;
    std::string reason;  // as in the two-way result

    Json toJson() const;
};

// A side of a four-sided polygon: every node on it, corner to corner.
struct Side {
    std::vector<std::int64_t> nodes;
    double length = 0;
};

struct SideSpans {
    Cont cont;
    double l1 = 0, l2 = 0;
};

class SlabDesign {
public:
    static constexpr Constants K{};
    static constexpr std::array<PhiSet, 2> PHI{{{"new", 0.85, 0.75}, {"exist", 1.0, 0.80}}};
    static constexpr std::array<std::string_view, 6> BAR{"D10", "D13", "D16", "D19", "D22", "D25"};

    static TwoWayResult design(const TwoWayInput& in);
    static OneWayResult designOneWay(const OneWayInput& in);
    static OneWayMoments oneWayMoments(const Strip& strip);

    // (continuous long edges, continuous short edges) → Case 1 … 9.
    static int caseOf(const Cont& cont);
    // nullopt for a case outside 1 … 9 or an m that is not a number.
    static std::optional<Coeffs> coeffs(double m, int caseNo);

    // Steel for a 1000 mm strip; nullopt when the section cannot carry Mu, 0 for Mu ≤ 0.
    static std::optional<double> asReq(double Mu, double d, double fck, double fy, double phi);
    static double phiMn(double As, double d, double fck, double fy, double phi);
    static double rhoSt(double fy);
    static double sCrack(double fy, double cc, bool wet);
    // Largest bar spacing at a critical section of the design moments (every section designed here
    // and checked by a slab class): min(2·h, 300, crack-control spacing).
    static double spacingLimit(double h, double fy, double cc, bool wet);
    static Spacing spacing(double As, double Ab, double h, double fy, double cc, bool wet);
    static double phiVc(double d, double fck, double phi);
    static double hMin(double l1, double l2, double fy);

    // One of D10 … D25.
    static std::optional<concrete::Bar> barOf(std::string_view name);
    static std::optional<PhiSet> phiSet(std::string_view name);

    // Sides of a four-sided polygon in its plane; nullopt unless it has exactly four corners.
    static std::optional<std::vector<Side>> sidesOf(const std::vector<P2>& points,
                                                    const std::vector<std::int64_t>& ids);
    // Per side: another area shares at least two of its nodes.
    static std::vector<bool> continuity(const std::vector<Side>& sides,
                                        const std::vector<std::vector<std::int64_t>>& others);
    // Long pair of opposite sides → L flags and l2; short pair → S flags and l1.
    static std::optional<SideSpans> contOf(const std::vector<Side>& sides, const std::vector<bool>& flags);
};

Json toJson(const Cont& c);
Json toJson(const std::vector<Warning>& w);

}  // namespace kesto::slab
