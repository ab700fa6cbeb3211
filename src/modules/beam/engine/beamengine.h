#pragma once
// Rectangular reinforced-concrete beams: flexure (KDS 14 20 20), shear (KDS 14 20 22), bar
// detailing (KDS 14 20 50) and service deflection (KDS 14 20 30).
// Units: N, mm, MPa; moments in N·mm. Infinite values (a face nothing fits, compression steel
// that cannot work, spacing not needed) stay infinite here and become null in JSON.
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/concrete.h"
#include "base/json.h"
#include "base/result.h"

namespace kesto::beam {

inline constexpr double INF = std::numeric_limits<double>::infinity();
inline constexpr double ES = kesto::concrete::ES;

struct PhiSet {
    double F = 0.85;  // flexure (tension-controlled)
    double V = 0.75;  // shear
};
// New building (KDS 14 20 10 4.2.3) and assessment of an existing one (KDS 14 20 90 4.2.4).
inline constexpr PhiSet PHI_NEW{0.85, 0.75};
inline constexpr PhiSet PHI_EXIST{1.00, 0.80};

// Longitudinal sizes the engine may choose, in size order.
inline constexpr std::array<std::string_view, 6> MAIN{"D16", "D19", "D22", "D25", "D29", "D32"};
// Stirrup spacings tried, widest first.
inline constexpr std::array<double, 7> SLAD{300, 250, 200, 150, 125, 100, 75};

struct SupportCond {
    std::string_view key;
    std::string_view name;
    double div;  // span/depth divisor of the minimum depth
};
inline constexpr std::array<SupportCond, 4> HDIV{{
    {"simple", "단순지지", 16.0},
    {"one", "1단 연속", 18.5},
    {"both", "양단 연속", 21.0},
    {"cant", "캔틸레버", 8.0},
}};

struct TimeFactor {
    std::string_view key;
    std::string_view name;
    double xi;
};
inline constexpr std::array<TimeFactor, 4> XI{{
    {"m3", "3개월", 1.0},
    {"m6", "6개월", 1.2},
    {"y1", "12개월", 1.4},
    {"y5", "5년 이상", 2.0},
}};

struct DeflectionLimit {
    std::string_view key;
    std::string_view name;
    double div;
    std::string_view check;  // "live" or "after"
    std::string_view note;
};
inline constexpr std::string_view AFTER_NOTE = "부착 후 처짐. (지속하중 장기처짐 + 추가 활하중 즉시처짐)";
inline constexpr std::array<DeflectionLimit, 4> DLIM{{
    {"roof", "평지붕구조", 180.0, "live", ""},
    {"floor", "바닥구조", 360.0, "live", ""},
    {"damage", "손상되기 쉬운 비구조요소 지지", 480.0, "after", AFTER_NOTE},
    {"nodamage", "손상되지 않을 비구조요소 지지", 240.0, "after", AFTER_NOTE},
}};

// Zone keys in the order the beam is walked: left end, middle, right end.
inline constexpr std::array<std::string_view, 3> ZONES{"I", "M", "J"};

struct Zone {
    double Mpos = 0;  // sagging, bottom face in tension
    double Mneg = 0;  // hogging, top face in tension
    double V = 0;
};

struct Beam {
    double b = 0;
    double h = 0;
    double L = 0;
    std::string cond = "simple";  // support condition, used by the deflection only
    std::array<Zone, 3> zones{};  // I, M, J
};

struct Options {
    double fck = 0;
    double fy = 0;
    std::optional<double> fyt;  // stirrups; fy when absent
    double cover = 0;           // clear cover to the outside of the stirrups
    std::string tie = "D10";
    int legs = 2;
    std::string diaMin = "D19";
    std::string diaMax = "D25";
    PhiSet phi = PHI_NEW;
    int maxLayers = 2;
    double lambda = 1.0;
    // deflection
    std::string xi = "y5";
    double susL = 0;
    std::string limit = "damage";

    double fytOrFy() const { return fyt ? *fyt : fy; }
};

using kesto::Status;
using kesto::statusName;
using kesto::Warning;

struct Flexure {
    double As = 0;
    double a = 0;
    double c = 0;
    double et = 0;
    bool ok = true;  // false only for compression steel that cannot work
    double Asc = 0;
    bool doubly = false;
    Json toJson() const;
};

struct BarGroup {
    std::string dia;
    double db = 0;
    int n = 0;
    int n1 = 0;
    int n2 = 0;
    int layers = 1;
    double As = 0;
    Json toJson() const;
};

struct Face {
    double Mu = 0;
    double AsReq = 0;
    double d = 0;
    double dp = 0;  // depth of these bars from their own face when they act in compression
    Flexure fl;
    std::optional<BarGroup> bars;
    double phiMn = 0;
    double ratio = 0;
    bool ok = false;
    bool forAsc = false;
    bool fits = true;  // fixed arrangements only: both layers fit the width
    double et = 0;      // net tensile strain of the extreme tension bars, by strain compatibility
    double etMin = 0;   // the least a flexural member may have
    std::string reason;  // why the face fails when it is not the moment (strain, fit)
    Json toJson() const;
};

struct Stirrup {
    double Vu = 0;
    double Vc = 0;
    double VsReq = 0;
    double VsMax = 0;
    std::optional<double> s;
    double sMax = 0;
    std::optional<double> sMin;
    std::optional<double> sReq;  // INF when no strength steel is needed
    std::string tie;
    int legs = 0;
    // None when the design needs no spacing at all (section too small, or no stirrups needed);
    // φ·Vc when a spacing was needed but none on the ladder works.
    std::optional<double> phiVn;
    bool ok = false;
    std::string mode;  // section, none, min, stirrup
    Json toJson() const;
};

struct ZoneResult {
    Face top;
    Face bot;
    Stirrup stirrup;
    double d = 0;
    double ratio = 0;
    bool ok = false;
    Json toJson() const;
};

struct DesignResult {
    Status status = Status::ok;
    std::vector<Warning> warnings;
    std::vector<std::string> notes;
    std::array<ZoneResult, 3> zones{};
    int worst = 0;  // index into zones
    bool ok = false;
    std::string dia;
    std::vector<std::string> dias;
    double totalAs = 0;
    std::optional<double> sEnd;
    std::optional<double> sMid;
    std::string tie;
    int legs = 0;
    bool fixed = false;  // a verification of a given arrangement
    Json toJson() const;
};

// A given arrangement to check. n1 and n2 default to filling the first layer first.
struct FixedFace {
    int n = 0;
    std::optional<int> n1;
    std::optional<int> n2;
};
struct FixedZone {
    std::optional<FixedFace> top;
    std::optional<FixedFace> bot;
};
struct Fixed {
    std::string dia;
    std::optional<std::string> tie;  // the option's stirrup when absent
    std::optional<int> legs;
    std::optional<double> sEnd;  // none: no stirrups
    std::optional<double> sMid;
    std::array<FixedZone, 3> zones{};
};

// A layer of bars at depth y below the compression face.
struct Layer {
    double As = 0;
    double y = 0;
};

// Design strength of a section with the working values behind it.
struct Capacity {
    double a = 0;
    double c = 0;
    double et = 0;
    double fsc = 0;
    double phi = 0;
    double phiMn = 0;
};

// Deflection inputs: the designed bars per zone and the service moments per zone.
struct FaceSteel {
    double As = 0;
    double d = 0;
    double dp = 0;
};
struct ZoneSteel {
    std::optional<FaceSteel> top;
    std::optional<FaceSteel> bot;
};
struct ServiceMoments {
    double pos = 0;
    double neg = 0;
};
struct ZoneService {
    ServiceMoments D;
    ServiceMoments L;
};

struct DeflectLevel {
    double f = 0;
    std::array<double, 3> Ma{};
    std::array<double, 3> Ie{};
    double IeAvg = 0;
    double delta = 0;
    Json toJson() const;
};

struct DeflectResult {
    Status status = Status::ok;
    std::vector<Warning> warnings;
    double Ec = 0;
    double n = 0;
    double Ig = 0;
    double fr = 0;
    double Mcr = 0;
    std::array<double, 3> Icr{};
    DeflectLevel dead;
    DeflectLevel total;
    DeflectLevel sustained;
    double deltaD = 0;
    double deltaDL = 0;
    double deltaL = 0;
    double deltaSus = 0;
    double rhoP = 0;
    double xi = 0;
    double lambdaDelta = 0;
    double deltaLong = 0;
    double deltaAfter = 0;
    DeflectionLimit limit = DLIM[2];
    double allowed = 0;
    double checked = 0;
    double ratio = 0;
    bool ok = false;
    Json toJson() const;
};

class BeamEngine {
public:
    static DesignResult design(const Beam& beam, const Options& opt);
    static DesignResult design1(const Beam& beam, const Options& opt, const std::vector<std::string>& sizes);
    static DesignResult verify(const Beam& beam, const Fixed& fix, const Options& opt);

    static Flexure flexure(double Mu, double b, double d, double dp, double fck, double fy, double phiF);
    static double phiMn(double As, double Asc, double b, double d, double dp, double fck, double fy, double phiF);
    static Capacity capacity(double As, double Asc, double b, double d, double dp, double fck, double fy,
                             double phiF);
    // Strain compatibility over layers of bars (tension and compression alike): the neutral axis
    // from equilibrium, each layer's stress from its strain, εt at the deepest layer, φ from εt.
    // fsc is the stress of the shallowest layer when it lies above the neutral axis.
    static Capacity capacity(const std::vector<Layer>& layers, double b, double fck, double fy, double phiF);
    // The layers of a bar group, depths from the compression face: on the tension face the first
    // layer lies deepest, on the compression face shallowest.
    static std::vector<Layer> layersOf(const BarGroup& g, double h, double cover, double tieDb, bool tensionFace);
    static double AsMin(double b, double d, double fck, double fy);

    static int maxPerLayer(double b, double cover, double tieDb, double barDb);
    static std::optional<BarGroup> pickBars(double AsReq, double b, double cover, double tieDb,
                                            const std::vector<std::string>& sizes, int maxLayers);
    static double dEff(double h, double cover, double tieDb, double barDb, int n1, int n2);

    static Stirrup shear(double Vu, double b, double d, double fck, double fyt, double phiV, const std::string& tie,
                         int legs, double lambda);

    static double minDepth(double L, std::string_view cond, double fy);
    static double Ecm(double fck);
    static double frOf(double fck, double lambda);
    static double IcrOf(double b, double d, double As, double dp, double Asp, double n);
    static double IeOf(double Mcr, double Ma, double Ig, double Icr);
    static double IeAvg(std::string_view cond, std::optional<double> Ii, double Im, std::optional<double> Ij);
    static DeflectResult deflect(const Beam& beam, const std::array<ZoneSteel, 3>& face,
                                 const std::array<ZoneService, 3>& moments, const Options& opt);

    // The shared concrete rules, for the screens.
    static kesto::concrete::StressBlock concrete(double fck) { return kesto::concrete::stressBlock(fck); }
    static double epsY(double fy) { return kesto::concrete::epsY(fy); }
    static double epsTL(double fy) { return kesto::concrete::epsTL(fy); }

    // Input checks shared by design and verify; empty when the input can be designed.
    static std::vector<Warning> checkInput(const Beam& beam, const Options& opt);
};

}  // namespace kesto::beam
