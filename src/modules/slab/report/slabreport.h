#pragma once
// The slab module's report (full and summary) and its result tables. The screen's report hooks and
// its table export call these.
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "core/export/resulttable.h"
#include "core/kit/modulereport.h"
#include "modules/slab/prep/slabcalc.h"

namespace kesto::slab {

struct SlabReportInput {
    const StoreyRun* run = nullptr;
    Json S;
    QString projName;
    QString source;                                    // the model's origin ("젠" or a file name)
    QStringList notes;                                 // the screen's note chips, as sentences
    const StoreyTable* storeys = nullptr;  // the all-storeys table, when made
};

// The slab report for `kesto report` and the screen (core/kit/modulereport.h), from the calculation's
// SlabDetail; the calculation's notes are the report's note list.
kit::ReportEntry slabReport();

kit::ReportTitle slabReportTitle(const SlabReportInput& in);
std::vector<kit::KeyFigure> slabKeyFigures(const SlabReportInput& in);
std::vector<std::vector<ReportKit::Block>> slabReportPages(ReportKit& kit, const SlabReportInput& in);
std::vector<kit::AppendixBlock> slabAppendix(const SlabReportInput& in);

// Class table: class, type, bar, thickness, cover, X and Y spacings, panels, largest ratio, names.
xport::ResultTable setTable(const SlabReportInput& in);
// Panel results: name, load area, spans, direction and support, wu, moments, steel, ratios, class.
xport::ResultTable panelTable(const SlabReportInput& in);
// "층별 현황" with its total row when there are several storeys.
xport::ResultTable storeyStatusTable(const StoreyTable& table);

}  // namespace kesto::slab
