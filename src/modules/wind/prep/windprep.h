#pragma once
// From the wind screen's state record to the engine input, and the screen-side rules around it: the
// corrections applied to stored and opened records, the checks before and after the engine with
// their messages, the natural-frequency choices and the topographic factor calculator. Pure, so the
// screen, the batch command and the tests share one set of rules.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "modules/wind/engine/windengine.h"
#include "modules/wind/engine/windloadcases.h"
#include "modules/wind/layout/windlayout.h"

namespace kesto::wind {

inline constexpr int kStateVersion = 17;

// A new state record (every key at its default, `ui` included).
Json defaultState();

// ---------------------------------------------------------------------------------------------
// Building natural frequency nD

struct NdFormula {
    std::string mode;     // "auto", "rc", "ellis", "asce_s", "asce_c", "asce_o", "asce_w", "input"
    std::string label;    // shown in the choice
    std::string formula;  // "1/(0.02H)" …; empty for "input"
};
const std::vector<NdFormula>& ND_FORMULAS();
const NdFormula* ndFormula(std::string_view mode);
bool isAsce(std::string_view mode);

// nD of a formula at height H (asce_w needs Cw); NaN for H ≤ 0 or an unknown mode.
double ndOf(std::string_view mode, double H, double Cw);

// Cw of the shear walls in `cw` ({AB, walls: [{A, D, h}]}); 0 when AB is not positive or the sum is
// not a positive finite number.
double shearWallCw(const Json& cw, double H);
// Wall rows with A, D and h all positive.
int validWallRows(const Json& cw);

struct NdInfo {
    std::string mode;
    double nD = 0;          // passed to the engine (0: blank, the engine falls back)
    std::string source;     // the engine's nDsource
    std::string line;       // the source line under the choice
    bool folded = false;    // the six formulas all give more than 1 Hz
    int count = 6;
    double lo = 0, hi = 0;  // their range when folded
    double Cw = 0;          // asce_w only
};

// ---------------------------------------------------------------------------------------------
// Roof girder natural frequency nR0

struct Nr0Info {
    std::string mode;     // "none", "delta", "input"
    double nR0 = 0;       // passed to the engine
    double nLim = 0;      // 1.3·VH/H
    double dLim = 0;      // Δ giving nR0 = nLim, mm
    bool resonant = false;
    bool showZeta = false;
    std::string line;     // "nR0 {n} Hz · {verdict}" or the "생략 조건" line
    std::string dLimLine; // "Δ ≤ {Δlim} mm" (none only)
};

// nR0 from the dead-load deflection Δ (mm) of the roof girder.
double nR0FromDelta(double deltaMm);

// ---------------------------------------------------------------------------------------------
// Topographic factor calculator (식 5.5-3, 표 5.5-4)

struct KztInput {
    std::string kind = "hill";  // "hill" 언덕·산, "slope" 경사지
    std::string pos = "up";     // "up" 풍상측, "down" 풍하측
    double H = 20, Lu = 100, x = 0, z = 10, phid = 0.1;

    static KztInput fromJson(const Json& j, double zDefault);
    Json toJson() const;
};
struct KztResult {
    bool ready = false;   // H and Lu positive
    double phi = 0, phiP = 0, kt = 0, Lstar = 0, s = 0, Iz = 0;
    double Kzt = 1;       // the formula's value
    bool inRange = false;
    double applied = 1;   // in range: Kzt rounded to 3 decimals, else 1
    std::string formula;  // substituted formula
    std::string rangeText;
};
KztResult kztCalc(const KztInput& in, std::string_view R);
std::string kztKindLabel(std::string_view kind);
std::string kztPosLabel(std::string_view pos);
// The `kztIn` record stored by "적용": the inputs and the snapshot {R, zH}.
Json kztRecord(const KztInput& in, std::string_view R, double zH);

// ---------------------------------------------------------------------------------------------
// State → engine input

struct Prepared {
    std::string mode = "building";  // "building", "free", "open"
    WindInput in;
    double Vo = 0;            // effective
    bool voFromTable = false;
    std::string place;        // "{group} {place}" or "직접입력"
    double H = 0;             // reference height as the screen computes it before the engine
    double VH = 0;            // as the engine will compute it (for nLim)
    NdInfo nd;
    Nr0Info nr0;
    std::string kztCard;        // the correction-factor card line
    std::string kztDerivation;  // report derivation, empty unless the stored inputs still give Kzt
    std::string kztStale;       // banner text when Kzt needs recomputing, else empty
    std::vector<Warning> pre;   // blocking before the engine runs
    std::string preReason;      // toast reason for the first pre-engine item

    // Members of an open frame, or of a free roof checked with its columns.
    bool withMembers = false;
    std::string memberCard;             // "3 지지 부재" or "3 개방 구조물 부재"
    std::optional<Layout> layout;       // the member layout behind `in.members`
    std::vector<Warning> memberChecks;  // blocking, listed after the engine's rise items
    std::vector<Warning> memberNotes;   // non-blocking
};
Prepared prepare(const Json& S);

// The structure type of a record ("building" for anything unknown).
std::string modeOf(const Json& S);
// The layout input of a record (members, counts and geometry as the screen holds them).
LayoutInput layoutInput(const Json& S);

// ---------------------------------------------------------------------------------------------
// Checks after the engine

struct Checked {
    std::vector<Warning> warnings;      // blocking, in the order they are listed
    std::vector<Warning> notes;         // non-blocking; empty while anything blocks
    std::vector<std::string> refOnly;   // reference-only items (engine and screen)
    bool ok() const { return warnings.empty(); }
};
// The engine's own warnings and notes are merged in; the load-case checks run only when nothing else
// blocks (lc may be null).
Checked check(const Json& S, const Prepared& p, const WindResult& r, const LoadCaseResult* lc);

// Everything one run needs: prepare, engine, load cases, checks.
struct WindRun {
    Prepared prep;
    bool engineRan = false;
    WindResult result;
    LoadCaseResult cases;
    Checked checked;
    bool ok() const { return engineRan && checked.ok(); }
};
WindRun runAll(const Json& S);
LoadOptions loadOptions(const Json& S);

// ---------------------------------------------------------------------------------------------
// Corrections of a record

// Applied to the stored record at start and to every opened record; `ver` is the record's own
// version (absent: the oldest).
void correctStored(Json& S);
// Applied to an opened record (setState): correctStored plus the file corrections; returns the
// items of the correction toast.
std::vector<std::string> correctOpened(Json& S);
// "불러온 파일의 값을 보정했습니다. {items}"; empty for no items.
std::string correctionToast(const std::vector<std::string>& items);

// ---------------------------------------------------------------------------------------------
// Geometry helpers the screen shares with the engine

double halfSpanOf(std::string_view roofType, double D);
// The half-span of a record: free roofs take it from their shape (gable and trough D/2, mono D).
double halfSpanOfState(const Json& S);
// The roof type a building or open frame takes back from a free roof's shape.
std::string roofTypeFromFree(std::string_view freeShape);
// θ from h, h from θ (degrees).
double angleFromRise(double rise, double halfSpan);
double riseFromAngle(double angle, double halfSpan);
double roofAreaOf(double B, double D, double thetaDeg);


}  // namespace kesto::wind
