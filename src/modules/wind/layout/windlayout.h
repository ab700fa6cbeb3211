#pragma once
// Member layout of free-standing roofs and open frames: where the columns, beams and braces stand, how
// long they are in total per wind direction, how brace loads reach an analysis model that carries them
// as trusses, and the base shear of a free roof for checking the model's reaction sum. Pure.
//
// Local axes: u along D (the roof slope / frame depth), v along B (the ridge direction), z up from the
// site ground (GL is not included; the engine adds it). Without axisSwap B lies along global Y and D
// along global X; with it the other way round.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "modules/wind/engine/windengine.h"

namespace kesto::wind {

// ---------------------------------------------------------------------------------------------
// Input

struct ColumnLayoutInput {          // state `colN`
    std::string mode = "auto";      // "auto" or "set"
    int nB = 2, nD = 2;             // set counts: frames along B, columns along D
    std::string row = "front";      // single row position: "front", "mid", "back" or "set"
    double u = 0;                   // m, set row position (clamped to 0…D)
    double e = 0;                   // m, end inset of a single row (at most B/2 − 0.05)
};

struct BeamLayoutInput {            // state `bmN`
    std::string mode = "auto";
    int nB = 2, nD = 2;             // set counts: B-direction lines, D-direction beams
    int nT = 1;                     // tiers (1 = the roof level only)
    double sT = 0;                  // m, tier spacing (≤ 0: zEave / nT)
    std::string zT;                 // storey heights from the bottom, e.g. "2, 2" (takes precedence)
};

struct BraceLayoutInput {           // state `brN`
    std::string mode = "auto";
    int nS = 1, nG = 1;             // set counts: side-wall bays (walls along B), end-wall bays
    std::string type = "x";         // "x", "chev" or "single"
};

// One member kind as the member card holds it (state `openM.{col,beam,brace}`).
struct MemberKindInput {
    bool on = true;
    std::string shape;              // section name shown in the table
    double CD = 0;
    double wx = 0, wy = 0;          // mm, widths seen by wind along global X and Y
    double z = 0;                   // m above site ground; ≤ 0: automatic
};

struct LayoutInput {
    std::string mode = "open";      // "free" or "open"
    double B = 10, D = 10;          // m
    double zEave = 10;              // m, eave height above site ground
    double rise = 0;                // m, roof rise h (trough: valley depth)
    std::string roofType = "flat";  // open frames: "flat", "gable", "mono"
    std::string freeShape = "mono"; // free roofs: "mono", "gable", "trough"
    bool axisSwap = false;
    double b = 0;                   // m, frame spacing (≤ 0 or blank: 5 m assumed, flagged)
    ColumnLayoutInput colN;
    BeamLayoutInput bmN;
    BraceLayoutInput brN;
    MemberKindInput col, beam, brace;  // `free`: beams are ignored, columns always on
};

// ---------------------------------------------------------------------------------------------
// Geometry for the figures and the analysis model (local u, v, z in m)

struct Pt {
    double u = 0, v = 0, z = 0;
};

struct ColumnPos {
    int frame = 0;        // index along B
    Pt base, top;         // base at z = 0, top at the roof height of the point
    double len = 0;
};

struct BeamLine {
    char dir = 'B';        // 'B': runs along B (v); 'D': runs along D (u)
    int tier = 1;          // 1 = bottom … nT = roof level
    std::vector<Pt> pts;   // polyline (a gable or trough roof beam bends at the ridge / valley)
    double len = 0;
};

struct BraceDiag {
    Pt a, b;               // a = lower end
    double len = 0;
};

struct BraceBay {
    std::string wall;      // "side" (walls along B) or "end" (walls along D)
    double line = 0;       // u of a side wall, v of an end wall
    int bay = 0;           // bay index along the wall
    int storey = 1;        // 1 = bottom
    int colA = -1, colB = -1;  // indices into Layout::columns of the bay's two columns
    double w = 0;          // bay width, m
    double hA = 0, hB = 0; // storey heights at the two columns, m
    std::vector<BraceDiag> diags;
    double sumLen() const;
};

// ---------------------------------------------------------------------------------------------
// One member row of the layout (lengths in m, widths in mm): what the engine's MemberInput takes plus
// the section name and whether z was automatic. The engine fills in kz, pressures, line loads and
// forces; a row with Lx = Ly = 0 still gets its line loads.

struct LayoutRow {
    std::string name;      // "기둥", "보", "보(2F)", "가새"
    std::string kind;      // "col", "beam", "brace"
    int tier = 0;          // beam tier (0: not tiered)
    std::string shape;
    double CD = 0, wx = 0, wy = 0;
    double z = 0;          // m above site ground, automatic value already applied
    bool zAuto = false;
    int n = 0;             // members in the row
    double Lx = 0, Ly = 0; // loaded lengths along global X and Y wind, m
    double Ltot = 0;       // total member length, m

    MemberInput input() const;
    Json toJson() const;
};

struct Layout {
    Status status = Status::ok;
    std::vector<Warning> warnings;  // blocking layout faults (prep shows them)
    std::vector<Warning> notes;     // non-blocking
    std::vector<std::string> hints; // shown under the layout inputs ("가새는 기둥 사이 칸에만 …")

    std::string mode, shape;        // shape: "flat", "mono", "gable", "trough"
    double B = 0, D = 0, zEave = 0, h = 0, b = 0;
    bool bAssumed = false;          // frame spacing blank: 5 m assumed (blocks the report)
    bool axisSwap = false;

    // columns
    int nB = 0, nD = 0;             // frames along B, columns along D
    bool singleRow = false;
    double rowU = 0, e = 0;
    std::vector<ColumnPos> columns;
    double colLen = 0;              // ΣL
    std::string colSummary;         // "기둥 {n} EA · ΣL {L} m[ (한 줄 · {position})]"

    // beams (open only)
    std::vector<double> tierZ;      // level of each tier from the bottom; the last is zEave (roof)
    std::vector<double> lineU;      // u of the B-direction lines at the roof
    std::vector<double> beamV;      // v of the D-direction beams
    double roofBeamLen = 0;         // length of one D-direction roof beam
    std::vector<BeamLine> beams;
    std::vector<double> tierLenB, tierLenD;  // per tier (bottom first): B-direction and D-direction totals

    // braces
    std::string braceType;
    std::vector<int> sideBays, endBays;      // chosen bay indices
    int sideBayCount = 0, endBayCount = 0;   // bays available
    std::vector<BraceBay> braces;
    double braceSideLen = 0, braceEndLen = 0;

    std::vector<LayoutRow> rows;    // what the engine's `members` takes

    // Roof height above site ground at u.
    double roofZ(double u) const;
    // The engine's `members` input, every row (the screen leaves out the kinds that are off).
    std::vector<MemberInput> memberInputs() const;
    Json membersJson() const;
    Json toJson() const;
};

// Roof height at u for a shape ("flat", "mono", "gable", "trough").
double roofHeightAt(std::string_view shape, double zEave, double h, double D, double u);

// Storey heights typed as "2, 2", "2 2" or "2/2"; nothing when a value is not a positive number.
std::optional<std::vector<double>> parseStoreyHeights(std::string_view text);

Layout buildLayout(const LayoutInput& in);

// ---------------------------------------------------------------------------------------------
// Brace loads for an analysis model that carries braces as trusses

struct NodeLoad {
    Pt p;
    double F = 0;          // kN, along the family's wind axis
};

struct ColumnLoad {
    int column = 0;        // index into Layout::columns
    int storey = 1;
    double h = 0;          // storey height at the column, m
    double q = 0;          // kN/m
};

struct BraceFamily {
    std::string wall;      // "side" or "end"
    char axis = 'X';       // global wind axis that loads this family
    double w = 0;          // kN/m, line load on one diagonal
    int count = 0;         // diagonals
    double Lmin = 0, Lmax = 0, sumL = 0;
    double wLmin = 0, wLmax = 0;
    std::vector<NodeLoad> nodes;         // merged at shared points
    std::vector<ColumnLoad> columnLoads; // per column and storey, shared bays summed
    std::vector<ColumnLoad> governing;   // per column: the largest storey value
    double totalLine = 0;    // w · ΣL
    double totalNodes = 0;   // Σ node loads
    double totalColumns = 0; // Σ q · h over columns and storeys

    Json toJson() const;
};

struct BraceLoads {
    std::vector<BraceFamily> families;  // side, end (only families with diagonals)
    Json toJson() const;
};

// wX, wY: the brace row's line loads along global X and Y (kN/m).
BraceLoads braceLoads(const Layout& layout, double wX, double wY);

// ---------------------------------------------------------------------------------------------
// Free-roof base shear (kN): the sum the analysis model's reactions should show

struct FreeHalfPressures {      // one β = 0° / 180° state
    double PW = 0, PL = 0;      // N/m², net pressure on the windward and leeward half (+ down)
};
struct FreeZonePressure {       // one β = 90° zone
    double len = 0;             // m along B
    double P = 0;               // N/m²
};

struct FreeShearInput {
    std::string shape = "mono";  // "mono", "gable", "trough"
    double B = 0, D = 0, theta = 0;  // θ in degrees (its magnitude is used)
    bool axisSwap = false;
    FreeHalfPressures b0[2], b180[2];          // [state A, state B]
    std::vector<FreeZonePressure> b90[2];      // [state A, state B]
    std::optional<double> memberFx, memberFy;  // supporting member totals (kN), when present
};

struct FreeShearRow {
    std::string name;     // "β=0° · Case A · WX+A"
    int beta = 0;         // 0, 180, 90
    int state = 0;        // 0 = A, 1 = B
    std::string loadCase; // "WX+A" …
    double Fspan = 0;     // kN, horizontal roof component along the slope axis (follows P's sign)
    double Fz = 0;        // kN, + = uplift
    double Fmember = 0;   // kN, members along the wind axis (β = 180° negative)
    char memberAxis = 'X';
    double Fs = 0, Fp = 0;  // kN, totals along the slope axis {s} and the across axis {p}
};

struct FreeShear {
    char s = 'X', p = 'Y';
    double t = 0, Ah = 0;
    bool withMembers = false;
    std::vector<FreeShearRow> rows;  // β 0° A, B; 180° A, B; 90° A, B
    Json toJson() const;
};

FreeShear freeBaseShear(const FreeShearInput& in);

// The input above from the engine's free-roof result (its member totals when it has members);
// nothing when the result has no free roof.
std::optional<FreeShearInput> freeShearInput(const WindResult& r);

}  // namespace kesto::wind
