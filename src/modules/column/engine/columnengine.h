#pragma once
// Rectangular tied reinforced-concrete columns under axial force and biaxial bending (KDS 14 20 20),
// by a strain-compatibility interaction surface in P, Mxx and Myy.
//
// Units: N, mm, MPa; moments in N·mm; axial force positive in compression. Origin at the centroid of
// the gross section, x along B, y along H. A compression resultant at +x gives positive Myy, at +y
// positive Mxx.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/concrete.h"
#include "base/json.h"
#include "base/result.h"

namespace kesto::column {

inline constexpr double ES = concrete::ES;

// The deformed-bar table, D10 … D35.
inline std::span<const concrete::Bar> BAR() { return concrete::bars(); }

// Longitudinal sizes the engine may choose; this order is also the size order of options and
// tie-breaks.
inline constexpr std::array<std::string_view, 5> MAIN{"D19", "D22", "D25", "D29", "D32"};

struct PhiPair {
    double C = 0.65;  // compression-controlled
    double T = 0.85;  // tension-controlled
};

// Strength reduction factor sets for tied columns. `new_` carries an underscore only because `new`
// is a keyword; on the command line and in saved inputs the sets are called "new" and "exist".
struct PhiSets {
    PhiPair new_{0.65, 0.85};   // new building, KDS 14 20 10 4.2.3
    PhiPair exist{0.80, 1.00};  // assessment of an existing building, KDS 14 20 90 4.2.4
};
inline constexpr PhiSets PHI{};

inline constexpr int NTH = 36;          // neutral-axis directions, every 10°
inline constexpr int NDEPTH = 61;       // neutral-axis depths per direction
inline constexpr int NCURVE = NDEPTH + 1;  // points per curve: pure tension, then the depths
inline constexpr std::size_t CACHE_LIMIT = 4000;

// ---------------------------------------------------------------------------------------------
// Records

using kesto::Status;
using kesto::Warning;

struct LoadCase {
    std::string name;  // combination name
    std::string end;   // "I" or "J"
    double Pu = 0;
    double Mxx = 0;
    double Myy = 0;
};

struct Column {
    double B = 0;
    double H = 0;
    double lu = 0;
    std::vector<LoadCase> cases;
};

struct Options {
    double fck = std::numeric_limits<double>::quiet_NaN();    // required
    double fy = std::numeric_limits<double>::quiet_NaN();     // required
    double cover = std::numeric_limits<double>::quiet_NaN();  // required
    std::string tie;  // "D10", "D13", or empty for automatic
    std::string diaMin = "D19";
    std::string diaMax = "D25";
    double rhoMin = 0.01;
    double rhoMax = 0.04;
    bool squareSym = true;
    PhiPair phi = PHI.new_;
    bool slender = true;
    double k = 1.0;  // 0 also means 1.0
    double bdns = 0.6;
    double ratioMax = 1.0;
};

struct Layout {
    std::string dia;
    int nB = 0;
    int nH = 0;
    int N = 0;
    double Ast = 0;
    double rho = 0;
    std::string tie;  // empty in a request means: the option's tie, else automatic
};

struct Point2 {
    double x = 0;
    double y = 0;
};

struct Spacing {
    double cB = 0;
    double cH = 0;
    double min = 0;
};

struct SectionInput {
    double B = 0, H = 0, fck = 0, fy = 0, cover = 0;
    std::string dia;
    std::string tie;
    int nB = 2, nH = 2;
};

struct Section {
    double B = 0, H = 0, fck = 0, fy = 0, cover = 0;
    std::string dia;
    std::string tie;
    int nB = 0, nH = 0;
    double dp = 0;
    std::vector<Point2> bars;
    double Ab = 0;
    double db = 0;
    int N = 0;
    double Ag = 0;
    double Ast = 0;
    double rho = 0;
    concrete::StressBlock con{};
    double Po = 0;
    double Tn = 0;
    Spacing sp;
};

// One nominal point of the interaction surface.
struct SectionPointResult {
    double P = 0;
    double Mx = 0;
    double My = 0;
    double epsT = 0;  // net tensile strain of the extreme tension bar, tension positive
};

struct SurfacePoint {
    double P = 0;
    double Mx = 0;
    double My = 0;
};

// The factored interaction surface: NTH curves of NCURVE points each, in increasing P.
//
// A rectangle with bars laid out symmetrically about both axes has a surface with the same
// symmetry, so only the quarter 0° … 90° is computed and held; the other directions are its mirror
// images (180° − θ mirrors My, 180° + θ mirrors both moments, 360° − θ mirrors Mx). This keeps a
// surface at 14.6 kB (a full cache well under 100 MB) and every cached number exact in double.
class Surface {
public:
    static constexpr int NQ = NTH / 4 + 1;  // 0°, 10°, … 90°

    SurfacePoint point(int k, int i) const {
        const SurfacePoint& q = m_q[static_cast<std::size_t>(qIndex(k) * NCURVE + i)];
        return {q.P, mxSign(k) * q.Mx, mySign(k) * q.My};
    }
    std::vector<SurfacePoint> curvePoints(int k) const;

    double capP = 0;
    double capT = 0;
    PhiPair phi;

    // Curve k of the stored quarter; the next two help contour cutting avoid rebuilding points.
    static int qIndex(int k) {
        k = ((k % NTH) + NTH) % NTH;
        if (k <= 9) return k;
        if (k <= 18) return 18 - k;
        if (k <= 27) return k - 18;
        return 36 - k;
    }
    static double mxSign(int k) {
        k = ((k % NTH) + NTH) % NTH;
        return (k > 18) ? -1.0 : 1.0;
    }
    static double mySign(int k) {
        k = ((k % NTH) + NTH) % NTH;
        return (k > 9 && k < 27) ? -1.0 : 1.0;
    }
    const SurfacePoint* quarterCurve(int q) const { return &m_q[static_cast<std::size_t>(q * NCURVE)]; }

private:
    friend Surface surface(const Section& sec, const PhiPair& phi);
    std::vector<SurfacePoint> m_q;  // NQ × NCURVE
};

struct RingPoint {
    double My = 0;
    double Mx = 0;
};

enum class Mode { axial, tension, pm };
std::string_view modeName(Mode m);

struct CheckResult {
    double ratio = 0;  // +inf when the section cannot take the load at any moment
    Mode mode = Mode::axial;
    double phiMn = 0;
    double Mu = 0;
    bool exact = false;  // φMn solved on the load's own ray, not read off the 10° ring
};

// Ratios in this band are solved exactly: a pass or a fail near the surface never rests on the
// ring's interpolation (up to some 4 % low and 0.7 % high).
inline constexpr double EXACT_LO = 0.9;
inline constexpr double EXACT_HI = 1.1;

struct Ties {
    std::string tie;
    double s = 0;
    int legsH = 0;
    int legsB = 0;
};

struct SlenderInput {
    double Pu = 0;  // not negative
    double M1 = 0;  // signed end moments
    double M2 = 0;
    double lu = 0;
    double h = 0;     // dimension in the direction of bending
    double perp = 0;  // the other dimension
    double fck = 0;
    double k = 1.0;
    double bdns = 0.6;
};

struct SlenderSummary {
    double klur = 0;
    double limit = 0;
    bool isShort = true;
    double delta = 1;  // +inf when unstable
    double M2min = 0;
    double Mc = 0;  // design moment
    // Long columns only:
    double Cm = 0;
    double Pc = 0;
    double EI = 0;
    bool unstable = false;
};

struct Magnified {
    std::vector<LoadCase> cases;
    std::optional<SlenderSummary> xx;
    std::optional<SlenderSummary> yy;
    bool unstable = false;
};

struct Candidate {
    std::string dia;
    std::string tie;
    int nB = 0, nH = 0, N = 0;
    double Ast = 0;
    double rho = 0;
    double dp = 0;
    int sizeIndex = 0;  // in MAIN
};

struct Worst {
    LoadCase lc;
    CheckResult chk;
};

struct DesignResult {
    Status status = Status::ok;
    std::vector<Warning> warnings;
    std::vector<Warning> notes;
    bool ok = false;
    std::optional<Layout> lay;
    std::optional<Section> sec;
    std::optional<Worst> worst;
    std::optional<Ties> ties;
    std::vector<LoadCase> cases;
    std::optional<SlenderSummary> slenderXX;
    std::optional<SlenderSummary> slenderYY;
    int tried = 0;
    int nCand = 0;
    bool unstable = false;
    bool rhoNG = false;
    bool isVerify = false;  // decides which fields toJson writes

    Json toJson() const;
};

// ---------------------------------------------------------------------------------------------
// Operations

concrete::StressBlock concrete(double fck);
double epsY(double fy);
double epsTL(double fy);
double Ec(double fck);

std::vector<Point2> layoutBars(double B, double H, int nB, int nH, double dp);
Spacing clearSpacing(double B, double H, int nB, int nH, double dp, double db);
// The caller checks the sizes (validate()); an unknown size yields an empty bar list.
Section makeSection(const SectionInput& o);

SectionPointResult sectionPoint(const Section& sec, double theta, double c);
double phiOf(double epsT, double fy, const PhiPair& phi);

Surface surface(const Section& sec, const PhiPair& phi);
std::vector<RingPoint> contourAt(const Surface& s, double Pu);
double rayHit(std::span<const RingPoint> ring, double ax, double ay);
CheckResult check(const Surface& s, double Pu, double Mxx, double Myy);
// The same, with a ratio between EXACT_LO and EXACT_HI recomputed by exactPhiMn.
CheckResult check(const Section& sec, const Surface& s, double Pu, double Mxx, double Myy);
// The design moment strength at Pu in the direction of (Myy, Mxx): the neutral-axis angle and depth
// solved so that the factored point lies on the load's ray. nullopt when the ring gives no bracket.
std::optional<double> exactPhiMn(const Section& sec, const Surface& s, double Pu, double Mxx, double Myy);

Ties ties(const Section& sec, std::string_view tieName);
SlenderSummary slender(const SlenderInput& o);
Magnified magnify(const Column& col, const Options& opt);
std::vector<Candidate> candidates(double B, double H, const Options& opt);

DesignResult design(const Column& col, const Options& opt);
DesignResult verify(const Column& col, const Layout& lay, const Options& opt);

// The uniaxial curve for a figure: "xx" is the 90° curve as (P, Mx), anything else the 0° curve
// as (P, My).
std::vector<std::pair<double, double>> curve(const Surface& s, std::string_view axis);

// Input checks shared by design, verify and the command line; empty when the input is usable.
std::vector<Warning> validate(const Column& col, const Options& opt);
std::vector<Warning> validateLayout(const Column& col, const Layout& lay, const Options& opt);

// Surfaces shared across columns of the same section and materials.
struct CachedSurface {
    Section sec;
    Surface surf;
};
std::shared_ptr<const CachedSurface> cachedSurface(const SectionInput& in, const PhiPair& phi);
std::size_t cacheSize();
void clearCache();

Json toJson(const Section& sec);
Json toJson(const LoadCase& lc);
Json toJson(const SlenderSummary& s);
Json toJson(const Ties& t);
Json toJson(const Layout& l);

}  // namespace kesto::column
