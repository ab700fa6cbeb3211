#pragma once
// Wind loads on enclosed and partially enclosed buildings (KDS 41 12 00 : 2022): design wind speed and
// velocity pressure, gust factors, wall and roof pressure coefficients and design pressures per wind
// direction, and the across-wind combination factor. Pure: plain records in, plain records out.
//
// Units inside the engine: lengths m, speeds m/s, frequencies Hz, areas m², pressures N/m², angles °.
// Pressure pairs are [value with the positive internal-pressure set, value with the negative set].
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::wind {

using Pair = std::array<double, 2>;

// ---------------------------------------------------------------------------------------------
// Tables

// Terrain roughness category (표 5.5-2, 5.5-3).
struct Rough {
    std::string R;      // "A" … "D"
    double zb = 0;      // m, below which the profile is constant
    double alpha = 0;   // power-law exponent
    double Zg = 0;      // m, gradient height
    double coef = 0;    // Kzr = coef · z^alpha above zb
    double low = 0;     // Kzr at or below zb
    std::string hint;   // shown under the selector

    Json toJson() const;
};

// Importance factor by grade (표 5.5-5).
struct Importance {
    std::string grade;  // "초고층", "특", "1", "2", "3"
    std::string label;  // "초고층", "특", "1등급" …
    double Iw = 0;
};

// Enclosure class with its internal-pressure pair (표 5.7-4).
struct Enclosure {
    int id = 4;
    std::string group;  // "밀폐형", "부분밀폐형", "개방형"
    std::string name;
    Pair cpi{0, 0};     // [Cpi of the positive set, Cpi of the negative set]

    Json toJson() const;
};

// One coefficient as the tables print it: starred values exist only to interpolate between columns
// or rows and are not design values where the cell is used directly.
struct Coef {
    double v = 0;
    bool star = false;
    bool ka = false;  // the value is multiplied by the area reduction factor ka (−1.3·ka)
};
using CoefPair = std::array<Coef, 2>;

// Flat-roof zone row (표 5.7-1 ②): distances from the windward edge in multiples of H.
struct FlatRoofRow {
    std::string key;   // "0~0.5H", "0.5H~1H", "1H~2H", "2H~3H", ">3H"
    double lo = 0;     // lower bound / H
    double hi = 0;     // upper bound / H (infinite for the last row)
    CoefPair le;       // H/D ≤ 0.5
    CoefPair ge;       // H/D ≥ 1.0
};

// Mono-pitch free roof row (표 5.7-6): CN pairs [CNW windward half, CNL leeward half] per flow and
// state (A = "Case A", B = "Case B"). β 0° = wind from the low eave, 180° = from the high eave.
struct FreeMonoRow {
    double theta = 0;
    int beta = 0;
    Pair openA{}, openB{}, obsA{}, obsB{};
};

// β = 90° zone of a free roof (wind along its width B), bounds in multiples of H from the windward
// edge; one CN per flow and state.
struct FreeZoneRow {
    std::string key;  // "≤H", "H~2H", ">2H"
    double lo = 0, hi = 0;  // hi infinite for the last
    double openA = 0, openB = 0, obsA = 0, obsB = 0;
};

// CN of both load states of one wind direction: ga = state A, na = state B, each [CNW, CNL].
struct FreeCN {
    Pair ga{}, na{};
};

// Duopitch / trough free roof (표 5.7-7): W = [windward down, windward up], L = [leeward down, leeward up].
struct GableCN {
    Pair W{}, L{};

    Json toJson() const;
};

// ---------------------------------------------------------------------------------------------
// Member rows of open frames and of the supporting columns of free roofs. The screen builds them
// from its member layout; z is the height of the member's load above site ground (0: H).

struct MemberInput {
    std::string name;          // row name shown ("기둥", "보(2F)", …)
    std::string kind;          // "col", "beam" or "brace"
    int tier = 0;              // beam tier counted from the bottom (0: not tiered)
    double CD = 0;             // drag coefficient (표 5.7-14)
    double wx = 0, wy = 0;     // widths seen by wind along global X and Y, mm
    double z = 0;              // m above site ground; 0 = H
    int n = 0;                 // member count
    double Lx = 0, Ly = 0;     // loaded lengths for the X and Y base shear, m
    double Ltot = 0;           // total length, m
};

// Member rows from their JSON form (the layout's membersJson, or a script's input): unknown keys
// ignored; a row that is not an object, or a field of the wrong type, gives a warning (key
// "members[i].field") and the row is left out.
std::vector<MemberInput> memberInputs(const Json& rows, std::vector<Warning>* bad = nullptr);

// A number as text for messages: fixed decimals (trailing zeros dropped) while moderate, else in
// exponent form, so an absurd entry never prints as a 300-digit figure.
std::string shortNum(double v, int decimals = 2);

// The input ranges the screen holds the entries to; the engine command holds a script to the same.
inline constexpr double kKdMin = 0.85, kKdMax = 1.0;  // 5.5.3
inline constexpr double kKztMax = 1.705;              // the largest 식 5.5-3 gives, shown as 1.70
inline constexpr double kVoMapMin = 28, kVoMapMax = 50;  // 그림 5.5-1
// A typed Vo beyond the map's span by more than this is not a basic wind speed of this code.
inline constexpr double kVoMargin = 10;
inline constexpr double kIwMin = 0.90, kIwMax = 1.05;  // 표 5.5-5

// ---------------------------------------------------------------------------------------------
// Engine input record. The screen builds it from its state on every change.

struct WindInput {
    double Vo = 30;                   // effective basic wind speed, m/s
    std::string R = "C";              // roughness category
    double Kzt = 1, KD = 1, Iw = 1;
    double B = 10, D = 10;            // plan width (ridge runs along B) and depth, m
    double zEave = 10;                // eave height above site ground, m
    double GL = 0;                    // site level minus reference ground level, m
    std::string roofType = "gable";   // "flat", "gable", "mono", "free"
    std::string freeShape = "mono";   // free roofs only: "mono", "gable", "trough"
    std::string girderDir = "D";      // roof girders span along "D" or "B"
    bool axisSwap = false;            // false: B along global Y, D along X
    double rise = 1;                  // roof rise h, m (0 for a flat roof or a blank entry)
    double angle = 0;                 // slope θ as typed, ° (> 0: the roof was given by angle, and θ is
                                      // this instead of atan(h/half-span), whose h was rounded)
    double l = 10, b = 5;             // roof girder span and tributary width, m (≤ 0: blank)
    double Aeff = 0;                  // effective area for ka, m² (0: l × b)
    int enclosure = 4;                // index into ENCLOSURE (outside the table: row 4)
    bool wallCpi = true;              // walls share the roof Cpi pair
    double nD = 0;                    // building natural frequency, Hz (≤ 0: 1/(0.02·H))
    std::string nDsource;             // "직접 입력" or "약산식 {formula}"
    double nR0 = 0;                   // roof girder natural frequency, Hz (0: not given)
    double zetaR = 0.01;              // roof damping ratio (≤ 0: 0.01; negative is flagged)
    std::string flow = "open";        // free roofs only: "open" or "obs" (obstructed)
    bool open = false;                // open-structure mode (roofType then only shapes the top chord)
    std::vector<MemberInput> members; // open structures and free roofs with their columns

    Json toJson() const;
};

// ---------------------------------------------------------------------------------------------
// Gust factors

// Along-wind gust factor of a rigid building (식 5.6-2).
struct GustGD {
    double IH = 0, gammaD = 0, LH = 0, k = 0, BD = 0, GD = 0, alpha = 0;

    Json toJson() const;
};

// Roof external-pressure gust factor (식 5.6-4 to 5.6-6).
struct GustGpe {
    std::string orient;       // "parallel" (girders parallel to the wind) or "perp"
    double l = 0, b = 0, H = 0;
    double IH = 0;
    double rpe = 0, Bpe1 = 0, Bpe2 = 0, Bpe = 0;
    double Gpe55 = 0;         // 식 5.6-5
    double nR0 = 0;           // as given (0: not given)
    double zetaR = 0.01;      // as applied
    double nLim = 0;          // 1.3·VH/H: nR0 at or above it means no resonance (식 5.6-4)
    bool hasNR0 = false;      // nR0 > 0 and VH given: n*, gpe, Rpe were evaluated
    double nStar = 0, gpe = 0, Rpe1 = 0, Rpe2 = 0, Rpe = 0;
    double Gpe56 = 0;         // 식 5.6-6 (only when hasNR0)
    bool resonant = false;    // n* < 1.3
    double Gpe = 0;           // the one applied
    std::string eq;           // "5.6-5" or "5.6-6"

    Json toJson() const;
};

// ---------------------------------------------------------------------------------------------
// Coefficient helpers

// Wall coefficients of one direction (표 5.7-1 ①).
struct SideZoneRow {
    std::string key;  // "x ≤ H", "H < x < 3H", "3H ≤ x"
    double lo = 0;    // lower bound / H
    double hi = 0;    // upper bound / H (infinite for the last)
    double cpe = 0;
};
struct WallCpe {
    double ww = 0;               // windward
    std::string wwFormula;       // "0.8kz" or "0.8kz+0.05"
    double lw = 0;               // leeward
    std::array<SideZoneRow, 3> side;

    Json toJson() const;
};

// A roof design case: one Cpe candidate with one Cpi.
struct RoofCase {
    double cpe = 0, cpi = 0;
    int cpiIdx = 0;  // 0 = positive set, 1 = negative set
    double P = 0;    // Gpe·qH·(Cpe − Cpi), N/m²

    Json toJson() const;
};

// Flat-roof zone within the along-wind depth.
struct FlatZone {
    std::string key;
    double from = 0, to = 0, len = 0;  // m from the windward edge
    std::vector<double> cpe;           // design candidates, sorted ascending
    std::vector<double> tableLe;       // the H/D ≤ 0.5 pair as applied (ka included)
    std::vector<double> tableGe;       // the H/D ≥ 1.0 pair as applied (ka included)
    bool starDropped = false;
    std::vector<RoofCase> cases;       // filled by calc
    double min = 0, max = 0;           // over the cases

    Json toJson() const;
};
struct FlatZones {
    double HD = 0, DH = 0;
    std::vector<FlatZone> zones;
};

// Windward roof slope (θ ≥ 10°).
struct WindwardSlope {
    double HD = 0;
    std::vector<double> cpe;                        // design candidates
    std::array<std::vector<double>, 3> rows;        // per H/D row 0.25, 0.5, 1.0 at θ
    bool starDropped = false;
};
// Leeward roof slope (θ ≥ 10°).
struct LeewardSlope {
    double HD = 0, BD = 0;
    std::vector<double> cpe;                        // one value
    std::array<double, 3> rows{};                   // per H/D row at θ
};

// ---------------------------------------------------------------------------------------------
// Direction record

struct RoofBeam {
    double l = 0, b = 0;
    bool lAuto = false, bAuto = false;  // fell back to l = D / b = 5 m (blocks the result)
};
struct AreaFactor {
    double A = 0, ka = 1;
};

struct SideZone {
    std::string key;
    double cpe = 0, from = 0, to = 0, len = 0;
    Pair P{};
};
struct HeightRow {
    double z = 0, kz = 0, cpe = 0;
    Pair P{};
    double Pnet = 0;  // GD·qH·(Cpe − leeward Cpe)
};
struct WallPressure {
    Pair ww{}, lw{};
    std::array<Pair, 3> side{};
    double total = 0;  // GD·qH·(Cpe windward − Cpe leeward), 식 5.2-2
};
struct Wall {
    double ww = 0;
    std::string wwFormula;
    double lw = 0;
    std::array<SideZoneRow, 3> side;
    double kz = 0;         // representative
    double kzEave = 0;     // kz at zE (informative)
    std::string kzNote;
    WallPressure P;
    std::vector<SideZone> sideZones;
    double sideAvg = 0;
    Pair sideAvgP{};
    std::vector<HeightRow> heightTable;

    Json toJson() const;
};

struct SlopeFace {
    std::vector<double> cpe;
    std::vector<std::vector<double>> rows;  // windward: candidates per H/D row; leeward: one value each
    std::vector<RoofCase> cases;
    double min = 0, max = 0;
    bool starDropped = false;               // windward only
    std::optional<double> BD;               // leeward only

    Json toJson() const;
};

struct Roof {
    std::string mode;  // "flat" or "slope"
    double HD = 0;
    // flat
    double DH = 0;
    std::vector<FlatZone> zones;
    double avgMin = 0, avgMax = 0;
    // slope
    double theta = 0;
    std::optional<SlopeFace> windward, leeward;
    std::string monoNote;
    // both
    double govMin = 0, govMax = 0;

    bool starDropped() const;
    Json toJson() const;
};

// Across-wind combination (5.13.1).
struct Wlc {
    double gamma0 = 0, gamma = 0;
    bool applicable = false;  // shape ratio H/√(B·D) < 3
    double WDww = 0, WDlw = 0;
    double ww = 0, lw = 0;

    Json toJson() const;
};

struct Direction {
    std::string key;    // "X", "Y", "Xr"
    std::string label;  // "용마루 직각방향", "용마루 방향", "용마루 직각방향(높은쪽→낮은쪽)"
    double Bw = 0, Dw = 0, DoverB = 0, HD = 0;
    GustGD GD;
    RoofBeam roofBeam;
    GustGpe Gpe;
    AreaFactor ka;
    Wall wall;
    Roof roof;
    Wlc WLC;

    Json toJson() const;
};

// Shape-ratio judgement for special wind loads (never blocks).
struct Special {
    double s = 0;             // H/√(B·D)
    std::vector<int> codes;   // 1: s ≥ 4, 2: 3 ≤ s < 4, 3: s > 8 (in addition)
    std::vector<std::string> lines;  // the text of each code

    Json toJson() const;
};

// ---------------------------------------------------------------------------------------------
// Free roofs and members

// One load state of one wind direction: cn [CNW, CNL] and P [PR,W, PR,L] in N/m².
struct FreeState {
    Pair cn{}, P{};

    Json toJson() const;
};
struct FreeBeta {
    FreeState ga, na;  // state A, state B

    Json toJson() const;
};
struct FreeZone {
    std::string key;
    double from = 0, to = 0, len = 0;  // m from the windward edge
    double ga = 0, na = 0;             // CN per state
    double Pga = 0, Pna = 0;           // N/m²

    Json toJson() const;
};

// Fields of a free roof; WindResult::toJson writes them at the top level beside the common fields.
struct FreeRoof {
    std::string flow, freeShape;
    RoofBeam roofBeam;
    GustGpe GpeX;                 // β = 0°/180°
    GustGpe GpeY;                 // β = 90°
    double thetaCN = 0;           // angle the coefficients were read at (clamped, negative for a trough)
    FreeBeta beta0, beta180;
    std::optional<GableCN> cnTable;  // duopitch and trough
    std::array<std::string, 2> stateNames{"Case A", "Case B"};
    std::vector<FreeZone> beta90;
    GustGD GDX, GDY;              // informative: across-wind widths B and D

    Json toJson() const;          // the fields only (merged into the result object)
};

struct MemberLoad {
    std::string name, kind;
    int tier = 0;
    double CD = 0, wx = 0, wy = 0;
    double z = 0;                 // m above reference ground as applied (member z + GL, or H)
    double kz = 0;
    double pX = 0, pY = 0;        // N/m²
    double wX = 0, wY = 0, w = 0; // kN/m
    int n = 0;
    double Lx = 0, Ly = 0, Ltot = 0;
    double Fx = 0, Fy = 0;        // kN

    Json toJson() const;
};
struct Members {
    double BwX = 0, BwY = 0;      // across-wind widths for wind along global X and Y, m
    GustGD gdX, gdY;              // detail of GDX and GDY
    double GDX = 0, GDY = 0, GD = 0;
    std::vector<MemberLoad> rows;  // members with CD > 0 and a positive width
    std::vector<std::string> excluded;  // names of the members left out
    double Fx = 0, Fy = 0;        // kN

    Json toJson() const;
};

// ---------------------------------------------------------------------------------------------
// Engine result

struct WindResult {
    Status status = Status::ok;
    std::vector<Warning> warnings;   // blocking, each with the input at fault
    std::vector<Warning> notes;      // non-blocking (key: the input or card the note concerns)
    std::vector<std::string> refOnly;  // make the report a reference-only document

    double B = 0, D = 0, GL = 0, zEave = 0, zE = 0, rise = 0, theta = 0, halfSpan = 0, H = 0;
    std::string roofType, freeShape, girderDir;
    bool axisSwap = false;
    std::string R;
    Rough rg;
    double Vo = 0, Kzt = 1, KD = 1, Iw = 1;
    double KzrH = 0, VH = 0, qH = 0;
    double nD = 0;
    std::string nDsource;
    bool rigid = true;       // nD > 1 Hz
    double aspect = 0;       // H/√(B·D)
    Special special;
    Enclosure enclosure;
    Pair cpiRoof{}, cpiWall{};
    bool wallCpiApplied = true;
    double roofArea = 0;     // B · D/cosθ, m²

    std::vector<Direction> dirs;  // buildings and open structures: X, Y and, for a mono roof with θ ≥ 10°, Xr
    bool open = false;
    std::optional<FreeRoof> free;  // roofType "free"
    std::optional<Members> members;  // open structures, and free roofs given member rows

    const Direction* dir(std::string_view key) const;
    bool ok() const { return status == Status::ok; }
    Json toJson() const;
};

// ---------------------------------------------------------------------------------------------

class WindEngine {
public:
    static constexpr double RHO = 1.225;  // kg/m³

    static const std::vector<Rough>& ROUGH();
    static const Rough* rough(std::string_view R);  // nullptr for an unknown category
    static const std::vector<Importance>& IW();
    static std::optional<double> iw(std::string_view grade);
    static const std::vector<Enclosure>& ENCLOSURE();
    static const Enclosure& enclosure(int id);      // row 4 outside the table
    static const std::vector<FlatRoofRow>& FLAT_ROOF();
    static constexpr std::array<double, 3> HD_ROWS{0.25, 0.5, 1.0};
    static constexpr std::array<double, 6> WW_THETA{10, 15, 20, 25, 30, 35};
    static const std::array<std::array<CoefPair, 6>, 3>& WW_ROOF();  // [H/D row][θ column]
    static constexpr std::array<double, 3> LW_THETA{10, 15, 20};
    static const std::array<std::array<double, 3>, 3>& LW_ROOF();    // [H/D row][θ column]
    static const std::vector<FreeMonoRow>& FREE_MONO();   // θ 0, 7.5, 15, 30, 45 × β 0, 180
    static const std::vector<FreeZoneRow>& FREE_MONO_90();

    // Mono-pitch free roof CN at θ (clamped 0…45, linear between the bracketing angles, no same-sign
    // rule); flow "obs" obstructed, anything else open; beta 180 from the high eave, else 0.
    static FreeCN freeMonoCN(double theta, std::string_view flow, int beta);
    // Duopitch (θ > 0) and troughed (θ < 0) free roofs, θ clamped to −30…30.
    static GableCN freeGableCN(double theta);
    // Member wind loads WD = kz·qH·GD·CD·A for the rows given; H and qH of the result are used.
    static Members memberLoads(const std::vector<MemberInput>& rows, double H, double qH, double GL,
                               double B, double D, bool axisSwap, std::string_view R);

    // Velocity-pressure profile (표 5.5-2); NaN for an unknown category.
    static double Kzr(double z, std::string_view R);
    // Height pressure distribution factor (표 5.7-1 ① 주).
    static double kz(double z, double H, std::string_view R);
    // Turbulence intensity at H (식 5.5-3.a).
    static double IH(double H, std::string_view R);
    static GustGD gustGD(double H, double Bw, std::string_view R);
    // orient "parallel" or "perp"; VH ≤ 0 or nR0 ≤ 0 skips the resonant equation.
    static GustGpe gustGpe(double H, double l, double b, std::string_view R, std::string_view orient,
                           double VH, double nR0, double zetaR);
    static double kaFactor(double A);
    static FlatZones flatRoofZones(double H, double Dw, double ka);
    static WindwardSlope windwardSlopeCpe(double H, double Dw, double theta);
    static LeewardSlope leewardSlopeCpe(double H, double Dw, double Bw, double theta);
    static WallCpe wallCpe(double DoverB, double kz);
    // f(B/D) of the leeward slope at θ ≥ 25°.
    static double leewardSteep(double BD);

    // Same-sign interpolation (표 5.7-1 주2): one value when a or b is 0 or both share a sign, else
    // each sign interpolated towards 0 (two values).
    static double lerp(double x, double x0, double x1, double a, double b);
    static std::vector<double> interpSameSign(double x, double x0, double x1, double a, double b);
    // Rounded to 6 decimals, duplicates within 1e-9 removed, sorted ascending.
    static std::vector<double> normalise(std::vector<double> v);

    // The correction-factor checks as the screen words them ("2 풍속 보정계수: …"): Kzt from 1.0 to the
    // calculator's limit, KD from 0.85 to 1.0. Empty when both are in range.
    static std::vector<Warning> factorChecks(double Kzt, double KD);

    // θ as the tables read it: within half of the 0.01° the screen shows of a table column or limit
    // (0, 7.5, 10, 15, … 45°), exactly that column, so an angle typed on a boundary is read on it.
    static constexpr double THETA_TOL = 0.005;
    static double tableAngle(double theta);

    // The whole calculation: buildings, free roofs (roofType "free") and open structures (open).
    static WindResult calc(const WindInput& in);

    // Roof girder limits: l ≤ lMax, b ≤ bMax (rounded down to 2 decimals), with the names shown.
    struct GirderLimits {
        double lMax = 0, bMax = 0, rl = 0, area = 0;
        std::string lName, bName;
    };
    static GirderLimits girderLimits(double B, double D, double theta, std::string_view girderDir);

    // First non-finite number in a result tree (up to 7 levels deep; members named "hi" or "lo"
    // excepted): the blocking message naming its path, or nothing.
    static std::optional<std::string> nonFiniteMessage(const Json& result);
};

}  // namespace kesto::wind
