#pragma once
// Pieces of the wind report that every structure type prints the same way: number texts, the common
// design-condition and geometry rows, the velocity-pressure section, the gust-factor tables and their
// appendix steps, the summary box frame and paired drawings. The building report (windreport.cpp)
// and the free-roof and open-frame report (windreportfree.cpp) both build on them.
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

#include "modules/wind/report/windreport.h"

namespace kesto::wind {

struct GustGD;
struct GustGpe;

namespace rep {

using Blocks = std::vector<ReportKit::Block>;
using Items = kit::AppendixBlock;

// Width of the summary's paired drawings, within the A4 body.
inline constexpr double kSummaryWidth = 660;

QString q(const std::string& s);
QString F(double v, int d);
// A signed value: "+" before values that do not print as zero.
QString S(double v, int d);
// A value inside a substituted formula: negative values in brackets.
QString P(double v, int d);
std::string str(const Json& S, const char* key, const std::string& dflt = {});
QString esc(const QString& s);
void append(Blocks& to, Blocks from);

// "1. 설계 조건 (Design Conditions)": the kit numbers it.
QString sectionTitle(const QString& ko, const QString& en);

// Drawings set side by side in one drawing, each scaled to its share of `width` (never enlarged).
QString combine(const std::vector<QString>& svgs, double width);

QString placeText(const WindReportInput& in);
QString hFormula(const WindResult& r);
QString kzrFormula(const WindResult& r);
QString vhFormula(const WindResult& r);
QString qhFormula(const WindResult& r);

// The design summary box: a header line with its subtitle and one cell per (label, value).
ReportKit::Block summaryBox(ReportKit& kit, const QString& sub, const std::vector<std::pair<QString, QString>>& items);

// Section 1 rows: the structure type, the rows of that type, then the site rows every type shares.
std::vector<ReportKvRow> designConditions(const WindReportInput& in, const QString& type, const std::vector<ReportKvRow>& typeRows);
// Section 2 rows B, D, z / G.L, h / θ and H. roofNote names the roof shape; hLabel is "물매 h" or "골 깊이 h".
std::vector<ReportKvRow> geometryRows(const WindResult& r, const QString& roofNote, const QString& hLabel = QStringLiteral("물매 h"));
// The summary prints B and D on one row: the first two geometry rows become "폭 B / 깊이 D".
void joinSizeRows(std::vector<ReportKvRow>& rows, const WindResult& r);
// "3. 설계풍속 · 속도압 (Velocity Pressure)".
Blocks sectionVelocity(ReportKit& kit, const WindResult& r);

// One column of the gust-factor tables: its heading and the factor it shows.
struct GdColumn {
    QString label;
    double Bw = 0;  // across-wind width, m
    const GustGD* g = nullptr;
};
struct GpeColumn {
    QString label;
    const GustGpe* g = nullptr;
};
// The GD table (width, IH, γD, LH, k, BD, GD with their formulas).
std::vector<QStringList> gdTable(const std::vector<GdColumn>& cols);
// The Gpe table (ℓ / b, rpe, Bpe1, Bpe2, Bpe, nR0 with the verdict, resonance rows when any column
// resonates, Gpe).
std::vector<QStringList> gpeTable(const std::vector<GpeColumn>& cols);
// The note under the Gpe table: the roof size with the girder direction, and the no-nR0 premise.
QString gpeNote(const WindResult& r, const std::vector<GpeColumn>& cols);

// The report's key cards: VH, qH, Vo, H, Kzr, then the gust factors given, then nD.
std::vector<kit::KeyFigure> keyFigures(const WindReportInput& in, const std::vector<kit::KeyFigure>& gust);

// Appendix pieces.
kit::AppendixItem head(const QString& t);
kit::AppendixItem step(const QString& label, const QString& expr, const QString& result);
// "1. 설계풍속·속도압 (KDS 41 12 00 5.5)".
Items velocityBlock(const WindReportInput& in);
// γD … GD (식 5.6-2) for the across-wind width Bw.
void gdSteps(Items& b, const WindResult& r, double Bw, const GustGD& g);
// rpe … Gpe (식 5.6-5 or 5.6-6).
void gpeSteps(Items& b, const WindResult& r, const GustGpe& p);

}  // namespace rep

// Free-standing roofs and open frames (windreportfree.cpp), called by the public functions.
namespace freerep {
bool usable(const WindReportInput& in);
QString typeLabel(const WindReportInput& in);
std::vector<kit::KeyFigure> keyFigures(const WindReportInput& in);
std::vector<std::vector<ReportKit::Block>> pages(ReportKit& kit, const WindReportInput& in);
std::vector<kit::AppendixBlock> appendix(const WindReportInput& in);
}  // namespace freerep

}  // namespace kesto::wind
