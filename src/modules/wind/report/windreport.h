#pragma once
// The wind module's calculation report for buildings, full and summary, through the report kit.
// windReport() is what the screen and `kesto report` both call; these free functions read only the
// engine result, the load cases, the prepared input and the state record, so the batch command
// prints exactly what the screen shows.
#include <QString>
#include <vector>

#include "base/json.h"
#include "core/kit/kitmodel.h"
#include "core/kit/modulereport.h"
#include "core/report/reportkit.h"

namespace kesto::wind {

struct WindResult;
struct LoadCaseResult;
struct Prepared;
struct Checked;

struct WindReportInput {
    Json state;                               // the module's state record
    const Prepared* prep = nullptr;           // optional: place, nD choice, Kzt derivation
    const WindResult* result = nullptr;       // required
    const LoadCaseResult* cases = nullptr;    // required for sections 8 to 10 and the summary box
    const Checked* checked = nullptr;         // optional: reference-only items of the screen checks
    QString projName;
};

// Title block data with the structure-type row.
kit::ReportTitle windReportTitle(const WindReportInput& in);
// "설계풍속 VH", "설계속도압 qH", then Vo, H, Kzr, the gust factors and nD.
std::vector<kit::KeyFigure> windKeyFigures(const WindReportInput& in);
// The report pages; kit.mode() selects the full or the two-page summary version. The first page goes
// on the cover and opens with the reference-only notice and the design summary box.
std::vector<std::vector<ReportKit::Block>> windReportPages(ReportKit& kit, const WindReportInput& in);
// Appendix A blocks (the kit prints the "부록 A. 산출 근거" heading): velocity pressure, then four
// blocks per direction numbered 2, 6, 10 …
std::vector<kit::AppendixBlock> windAppendix(const WindReportInput& in);
// Appendix B, which must follow appendix A: call after the kit has laid out the report. Returns true
// when it added pages; the caller then finalizes the kit again. Nothing is added in the summary, or
// when the height profiles are constant (section 7 then carries one line per direction).
bool windAppendixB(ReportKit& kit, const WindReportInput& in);

// The wind report for `kesto report` and the screen (core/kit/modulereport.h): from the record and
// its calculation, whose WindDetail it uses (a calculation without one is run again on the record).
kit::ReportEntry windReport();

// The reference-only items (shape-ratio lines and the items of the checks), empty when the report
// may be used as a design basis.
QStringList windRefOnlyItems(const WindReportInput& in);

}  // namespace kesto::wind
