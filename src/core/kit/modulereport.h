#pragma once
// A module's calculation report made from the flat state record and the module's calculation
// (core/kit/calculation.h) alone, without a screen. The module's report function gives the parts;
// assembleReport() lays them out (cover, pages, appendix, tail) for the screen's report
// (KitModule::renderReport) and for `kesto report` alike, so the two can never differ.
//
// How a module registers its report (beside kesto_add_calculation for its calculation):
//   1. its report/ layer offers the entry, under the module's id:
//        kit::ReportEntry xxxReport();
//        // {"xxx", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) -> kit::ReportParts {…}}
//      The function reads nothing but its arguments. `flat` is the record as given (a file's, or the
//      screen's getState()), with the common values; `c` is that record's calculation, whose
//      `detail` may carry the module's own run (setDetail / detailOf in calculation.h).
//   2. that layer's CMakeLists.txt lists it for `kesto report`:
//        kesto_add_report(HEADER modules/xxx/report/xxxreport.h FUNCTION kesto::xxx::xxxReport
//                         LIB kesto_xxx_report)
//   3. its screen registers it when mounted, so a screen mounted alone (a test) has it too:
//        kit::addReport(xxxReport());
//      A screen that overrides compute() hands the Calculation it drew from to keepCalculation().
//      KitModule::renderReport then goes through the registered function; reportTitle(),
//      keyFigures(), reportPages() and appendix() are used only by a module that registers none.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "base/json.h"
#include "core/kit/calculation.h"
#include "core/kit/kitmodel.h"
#include "core/report/reportkit.h"

namespace kesto {

struct ModuleRecord;

namespace kit {

// The report's key figures: the first large one is "판정" or the overall result.
struct KeyFigure {
    QString label, value, sub;
    bool fail = false;
};

struct ReportTitle {
    QString title;     // Korean
    QString titleEn;   // printed in capitals
    QString subtitle;
    QString standard;  // badge at the right
    std::vector<ReportKvRow> scope;  // member or scope rows under "프로젝트"
};

// What a module's report is made of.
struct ReportParts {
    // An empty field takes the module record's: name + " 계산서", English name, subtitle, code.
    ReportTitle title;
    std::vector<KeyFigure> keyFigures;
    QStringList notes;  // the cover's "주의" box, one line each (usually the calculation's notes)
    // The first page goes on the cover below the title, key figures and notes.
    std::vector<std::vector<ReportKit::Block>> pages;
    std::vector<AppendixBlock> appendix;  // under "부록 A. 산출 근거"
    // The module's name on the closing line "KESTO <name> <version>"; empty: the record's.
    QString closingName;
    // Pages that must follow the laid-out report (they refer to its page numbers); returns true when
    // it added any, and the kit lays the report out again.
    std::function<bool(ReportKit&)> afterLayout;
};

using ReportFunction = std::function<ReportParts(ReportKit& kit, const Json& flat, const Calculation& calc)>;

struct ReportEntry {
    std::string id;  // the module id
    ReportFunction build;
};

// The reports this program carries, by module id (a later entry replaces an earlier one).
void addReport(ReportEntry entry);
const ReportEntry* findReport(const std::string& id);

// The messages of a list of warnings, for ReportParts::notes.
QStringList noteLines(const std::vector<Warning>& notes);

// Lays the parts out in `kit` and finalizes it: the cover (title, project and scope rows, key
// figures, "주의" notes, first page), the other pages, appendix A, then afterLayout.
void assembleReport(ReportKit& kit, const ModuleRecord& rec, const QString& projName, ReportParts parts);

// The module's report through its registered function; false (and `kit` untouched) when it has none.
// What the function throws goes to the caller.
bool buildReport(ReportKit& kit, const ModuleRecord& rec, const QString& projName, const Json& flat,
                 const Calculation& calc);

}  // namespace kit
}  // namespace kesto
