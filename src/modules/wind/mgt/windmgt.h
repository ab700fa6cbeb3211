#pragma once
// The wind loads as MGT text: *UNIT, *STLDCASE, *FLOADTYPE and *WINDDIRCT-LC, and for buildings the
// comment header (how to assign, geometry, expected reaction sums, notes, the state line) in front.
// Values are kN/m² whatever the model's units: the *UNIT block says so and the program converts.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "modules/wind/engine/windengine.h"
#include "modules/wind/engine/windloadcases.h"

namespace kesto::wind {

// Type key → (case name → value in kN/m²); the key order is the output order.
using TypeValues = std::vector<std::pair<std::string, std::map<std::string, double>>>;

struct MgtOptions {
    std::vector<std::string> cases{"WX+", "WX-", "WY+", "WY-"};
    std::string prefix;                             // already cleaned (cleanPrefix)
    std::string blocks = "both";                    // "both", "case", "ftype"
    std::map<std::string, std::string> caseDescs;   // case → description
    std::map<std::string, std::string> names;       // type key → type name
    std::map<std::string, std::string> descs;       // type key → comment
    std::map<std::string, std::string> fdescs;      // type key → description field
    bool windDir = true;
};

class MGT {
public:
    // The blocks, joined by LF and ending in LF. An unknown `blocks` is treated as "both".
    static std::string generate(const TypeValues& vals, const MgtOptions& opt);
};

// The user's prefix: only A–Z, a–z, 0–9, "_" and "-" kept, at most 10 characters.
std::string cleanPrefix(std::string_view text);
// A value rounded to 3 decimals in shortest form ("0.5", "-1.234", "0"); NaN and infinity give "0".
std::string mgtValue(double v);
// Commas, CR and LF as blanks, white space collapsed, ends trimmed, printable ASCII only.
std::string mgtDesc(std::string_view text, size_t maxLength = std::string::npos);
// "" for "both", "_LC" for "case", "_FLT" for "ftype".
std::string blockSuffix(std::string_view blocks);
// The head of an .mgtx file, ending in a blank line.
std::string mgtxHead();
// The file name of an export: the project file base when pure ASCII, else "KESTO_" + YYYYMMDD;
// characters file systems refuse removed, white space as "_", cut to 80; then "_wind", the block
// suffix and the extension (".mgt" or ".mgtx").
std::string exportFileName(std::string_view fileBase, std::string_view dateYmd, std::string_view blocks,
                           std::string_view extension);

// What the header needs beyond the calculation.
struct ExportContext {
    std::string moduleVersion;  // shown in the first line
    std::string date;           // YYYY-MM-DD
    std::string project;        // project name (non-ASCII names are replaced in the header)
    Json stateDoc;              // the module's state document for the state line
};

// An export and what the window and "To Gen" take from it. One record for the three structure types;
// the fields a type does not use stay empty.
struct WindMgt {
    Status status = Status::ok;
    std::vector<Warning> warnings;
    std::string structure = "building";  // "building", "free", "open"
    std::string text;                   // header + blocks
    std::vector<std::string> cases;     // without prefix
    TypeValues vals;                    // type key → case → value
    std::map<std::string, std::string> names;  // type key → type name (without prefix)
    std::string prefix;
    std::string blocks;
    bool separate = false;              // 8 cases (one Cpi set per case)
    bool split = false;                 // roof in two halves (gable building; every free roof)
    bool sloped = false;                // roof loads in local Z
    bool cpiSepForced = false;          // gable θ ≥ 10°: 4 cases cannot be chosen
    bool zoneSep = false;               // free roof: β = 90° cases on bays along the frame lines
    std::string freeShape;              // free roof: "mono", "gable", "trough"
    // Supporting members (free roof) or frame members (open structure): one line each, the line
    // loads to enter as beam loads in the analysis program.
    std::vector<std::string> memberLoads;

    bool ok() const { return status == Status::ok; }
    Json toJson() const;
};
using BuildingMgt = WindMgt;

// The export of a finished building run; `mgt` is the module state's `mgt` options.
BuildingMgt buildingExport(const WindResult& r, const Json& mgt, const ExportContext& ctx);

// The export of a finished free-roof run: always 8 cases on the two roof halves, optionally the
// β = 90° cases on bays along the frame lines (`mgt.freeZoneSep`).
WindMgt freeExport(const WindResult& r, const Json& mgt, const ExportContext& ctx);

// Bays of the across direction for the β = 90° cases: bounds 0, pitch, 2·pitch, … and B.
std::vector<double> bayBounds(double B, double pitch);
// The β = 90° value governing [from, to] measured from the entry edge: the overlapping zone of
// largest magnitude (first on ties; the last zone when none overlaps). `P` holds one value per zone.
double governingZoneValue(const std::vector<FreeZone>& zones, const std::vector<double>& P, double from, double to);

// The export of a finished open-structure run: the four load cases only, no prefix, no block choice.
WindMgt openExport(const WindResult& r, const ExportContext& ctx);

// The window's instruction table (step title, text) and footer, rebuilt with the text.
struct ExportStep {
    std::string title;
    std::string text;
};
std::vector<ExportStep> exportSteps(const WindMgt& m);
std::string exportFooter(const WindMgt& m);
// The line every export window starts with.
std::string windFactorLine();

}  // namespace kesto::wind
