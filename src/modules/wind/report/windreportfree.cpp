// The report of free-standing roofs (net pressures per wind direction and load state, optionally with
// the supporting columns) and of open frames (member line loads). The sections every structure type
// shares come from windreportparts.h.
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/numfmt.h"
#include "modules/wind/engine/windengine.h"
#include "modules/wind/figures/freefigures.h"
#include "modules/wind/layout/windlayout.h"
#include "modules/wind/prep/windprep.h"
#include "modules/wind/report/windreport.h"
#include "modules/wind/report/windreportparts.h"

namespace kesto::wind::freerep {

using namespace rep;

namespace {

// Points into the prepared layout only when both the prep data and its optional layout exist.
// Otherwise it returns nullptr, and every caller below checks for that before dereferencing.
const Layout* layoutOf(const WindReportInput& in) {
    return in.prep && in.prep->layout ? &*in.prep->layout : nullptr;
}

// True only when a result exists and carries free-roof data. An open-frame result gives false,
// which selects the frame wording in typeLabel.
bool isFree(const WindReportInput& in) { return in.result && in.result->free.has_value(); }
// Exact string match. Every other shape, including gable, trough or an unknown value, is handled
// as a symmetric roof with a single β = 0°/180° direction.
bool mono(const FreeRoof& f) { return f.freeShape == "mono"; }
// Needs both the optional member block and at least one row. An engaged but empty block counts as
// no members, so no member sections or appendix blocks are emitted.
bool hasMembers(const WindResult& r) { return r.members && !r.members->rows.empty(); }
// True if any member row has kind "brace". It relies on hasMembers first, so members is never
// dereferenced when empty.
bool hasBraces(const WindResult& r) {
    return hasMembers(r) && std::any_of(r.members->rows.begin(), r.members->rows.end(),
                                        [](const MemberLoad& m) { return m.kind == "brace"; });
}

// Converts N or N/m² to kN or kN/m² by dividing by 1000, then formats with S. For example −1250
// N/m² becomes −1.25 before S applies d = 3 decimals.
QString kN(double N, int d = 3) { return S(N / 1000, d); }
// Member widths in mm: whole millimetres as typed, a tenth where one was typed.
QString mm(double v) { return F(v, std::abs(v - std::round(v)) < 1e-9 ? 0 : 1); }

// Any shape that is neither gable nor trough falls through to the mono-pitch name.
QString shapeName(const FreeRoof& f) {
    if (f.freeShape == "gable") return QStringLiteral("독립경사지붕");
    if (f.freeShape == "trough") return QStringLiteral("독립골지붕");
    return QStringLiteral("독립편지붕");
}
// Same fallback as shapeName: unrecognised shapes get the mono-pitch mark.
QString shapeMark(const FreeRoof& f) {
    if (f.freeShape == "gable") return QStringLiteral("경사지붕 (∧)");
    if (f.freeShape == "trough") return QStringLiteral("골지붕 (∨)");
    return QStringLiteral("편지붕 (/)");
}
// Mono roofs read table 5.7-6 and the symmetric shapes read table 5.7-7. The same split drives
// cnSource and netBlock.
QString cnTableRef(const FreeRoof& f) { return mono(f) ? QStringLiteral("표 5.7-6") : QStringLiteral("표 5.7-7"); }
// Only the exact value "obs" means obstructed flow; any other value, including an empty one, is
// reported as open flow.
QString flowText(const FreeRoof& f) {
    return f.flow == "obs" ? QStringLiteral("장애흐름 (50% 이상 막힘)") : QStringLiteral("개방흐름 (50% 이상 트임)");
}
// Picks the table note matching the table chosen by cnTableRef.
QString flowRef(const FreeRoof& f) {
    return mono(f) ? QStringLiteral("KDS 41 12 00 표 5.7-6 주2") : QStringLiteral("KDS 41 12 00 표 5.7-7 주(2)");
}

// ---- the wind directions of a free roof

struct Beta {
    // Wind angle in degrees. It is passed to freePressureSvg and compared with the row beta in
    // monoCnExpr.
    int beta;          // 0, 180
    // Printed in tables, figure captions and the locations of the extremes.
    QString label;     // "β = 0°" or, for the symmetric shapes, "β = 0°/180°"
    // Non-owning pointer into the FreeRoof passed to betas, so the roof must outlive the returned
    // vector.
    const FreeBeta* v;
};
// Mono roofs yield two directions (0° and 180°), each with its own FreeBeta. Symmetric shapes
// yield one, since 180° mirrors 0°. Loops over the result therefore run 2 or 1 times.
std::vector<Beta> betas(const FreeRoof& f) {
    if (mono(f)) return {{0, QStringLiteral("β = 0°"), &f.beta0}, {180, QStringLiteral("β = 180°"), &f.beta180}};
    return {{0, QStringLiteral("β = 0°/180°"), &f.beta0}};
}
// State 0 is the ga load state and any other index is na. This matches stateNames[0] and
// stateNames[1] in the captions.
const FreeState& stateOf(const FreeBeta& b, int s) { return s == 0 ? b.ga : b.na; }

// The largest downward (+) and upward (−) net pressure with where it acts.
struct Extreme {
    // Both stay empty until a value of the matching sign arrives. A pressure of exactly 0 is never
    // recorded, so an all-zero roof shows "-".
    std::optional<double> down, up;
    QString downAt, upAt;
    // Strict comparisons keep the first location on ties. For inputs 0.8, 1.2, 1.2, down ends at
    // 1.2 with the location of the second value.
    void take(double P, const QString& at) {
        if (P > 0 && (!down || P > *down)) down = P, downAt = at;
        if (P < 0 && (!up || P < *up)) up = P, upAt = at;
    }
};
// Scans every direction × 2 load states × 2 roof halves (h 0 windward, h 1 leeward): 8 pressures
// for a mono roof and 4 for a symmetric one. Each is tagged with its direction, state and half.
Extreme extreme0(const FreeRoof& f) {
    Extreme e;
    for (const Beta& b : betas(f))
        for (int s = 0; s < 2; ++s)
            for (int h = 0; h < 2; ++h)
                e.take(stateOf(*b.v, s).P[h], QStringLiteral("%1 · %2 · %3").arg(b.label, q(f.stateNames[s]),
                                                                             h ? QStringLiteral("풍하측 반면") : QStringLiteral("풍상측 반면")));
    return e;
}
// Each β = 90° zone contributes its ga and na pressures, so n zones give 2n candidates.
Extreme extreme90(const FreeRoof& f) {
    Extreme e;
    for (const FreeZone& z : f.beta90) {
        e.take(z.Pga, QStringLiteral("β = 90° · %1 · 구역 %2").arg(q(f.stateNames[0]), q(z.key)));
        e.take(z.Pna, QStringLiteral("β = 90° · %1 · 구역 %2").arg(q(f.stateNames[1]), q(z.key)));
    }
    return e;
}
// Shows "-" when no pressure of that sign was found.
QString kNopt(const std::optional<double>& P) { return P ? kN(*P) : QStringLiteral("-"); }

// ---- member rows

QString shapeOfRow(const WindReportInput& in, const MemberLoad& m) {
    // Matches layout rows by member name and returns the first one with a non-empty shape. It
    // returns "-" when there is no layout, no matching name or only blank shapes.
    if (const Layout* L = layoutOf(in))
        for (const LayoutRow& row : L->rows)
            if (row.name == m.name && !row.shape.empty()) return q(row.shape);
    return QStringLiteral("-");
}

// Builds a 10-column table: a header, one row per member, then a total row. Requires members to be
// engaged, since it is dereferenced without a check; callers reach it only after hasMembers or
// usable.
std::vector<QStringList> memberTable(const WindReportInput& in) {
    const Members& M = *in.result->members;
    std::vector<QStringList> t{{QStringLiteral("부재"), QStringLiteral("단면"), QStringLiteral("CD"), QStringLiteral("z (m)"),
                                QStringLiteral("kz"), QStringLiteral("폭 X / Y (mm)"), QStringLiteral("pX / pY (N/m²)"),
                                QStringLiteral("wX / wY (kN/m)"), QStringLiteral("수량 · ΣL (m)"), QStringLiteral("Fx / Fy (kN)")}};
    for (const MemberLoad& m : M.rows)
        t.push_back({q(m.name), shapeOfRow(in, m), F(m.CD, 2), F(m.z, 2), F(m.kz, 3), mm(m.wx) + QStringLiteral(" / ") + mm(m.wy),
                     F(m.pX, 1) + QStringLiteral(" / ") + F(m.pY, 1), F(m.wX, 3) + QStringLiteral(" / ") + F(m.wY, 3),
                     QStringLiteral("%1 · %2").arg(m.n).arg(F(m.Ltot, 2)), F(m.Fx, 2) + QStringLiteral(" / ") + F(m.Fy, 2)});
    // The total comes from the result's stored Fx/Fy, not from summing the rows here. All other
    // cells are blank so the sum sits under the Fx / Fy column.
    t.push_back({QStringLiteral("합계"), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                 F(M.Fx, 2) + QStringLiteral(" / ") + F(M.Fy, 2)});
    return t;
}

// The excluded members are named in the result's notes, which the kit prints on the cover.
QString memberNote(const WindResult& r) {
    // Dereferences members, so it is called only where a member block exists. It states the gust
    // factors, the widths normal to the wind and the formula chain p → w → F.
    const Members& M = *r.members;
    return QStringLiteral("GD: X 방향 %1 (풍직각방향 폭 %2 m) · Y 방향 %3 (풍직각방향 폭 %4 m) · qH %5 N/m²\n"
                               "p = kz·qH·GD·CD (N/m²) · w = p × 폭/10⁶ (kN/m) · F = w × 재하 길이 (kN, 밑면전단) · "
                               "기둥·가새의 kz = max(kz(z), kz(zb)) (전 높이 부재), 보의 kz = kz(z)")
                    .arg(F(M.GDX, 3), F(M.BwX, 2), F(M.GDY, 3), F(M.BwY, 2), F(r.qH, 1));
}

// One line per braced wall family: how the brace load reaches a model that carries braces as trusses.
QString braceLine(const WindReportInput& in) {
    // Returns an empty string unless a layout exists and at least one brace row is present.
    const WindResult& r = *in.result;
    const Layout* L = layoutOf(in);
    if (!L || !hasBraces(r)) return {};
    // Cannot hit end() because hasBraces was checked above. The first brace row's wX/wY are used
    // as the line load for every brace family.
    const auto it = std::find_if(r.members->rows.begin(), r.members->rows.end(), [](const MemberLoad& m) { return m.kind == "brace"; });
    const BraceLoads bl = braceLoads(*L, it->wX, it->wY);
    QStringList lines;
    for (const BraceFamily& f : bl.families) {
        // Largest absolute equivalent column line load in the family. Starting at 0 means an empty
        // governing list reports 0.
        double qMax = 0;
        for (const ColumnLoad& c : f.governing) qMax = std::max(qMax, std::abs(c.q));
        // The node loads print wLmin/2 and wLmax/2, one half to each end of a diagonal. For
        // example wLmin = 0.6 kN is printed as 0.300 kN.
        lines << QStringLiteral("가새 절점하중 (%1 · %2 방향 바람): 대각재 %3개 · L %4 ~ %5 m · w %6 kN/m → 양단 절점 w·L/2 = %7 ~ %8 kN · "
                                "등가 기둥 선하중 최대 %9 kN/m · 합계 w·ΣL %10 kN")
                     .arg(f.wall == "side" ? QStringLiteral("측벽") : QStringLiteral("단부벽"), QString(QChar::fromLatin1(f.axis)))
                     .arg(f.count)
                     .arg(F(f.Lmin, 2), F(f.Lmax, 2), F(f.w, 3), F(f.wLmin / 2, 3), F(f.wLmax / 2, 3), F(qMax, 3), F(f.totalLine, 2));
    }
    // With no families the closing sentence is dropped too, so memberSection adds no brace note.
    if (lines.isEmpty()) return {};
    lines << QStringLiteral("트러스 요소는 보하중을 받지 못하므로 절점하중 또는 등가 기둥 선하중으로 재하한다 (세 방식의 합계는 같다).");
    return lines.join(u'\n');
}

// ---- sections

Blocks sectionOne(ReportKit& kit, const WindReportInput& in) {
    // Free roofs list the flow under the roof and, when members exist, the checked scope. Open
    // frames with a layout list the column arrangement. Otherwise only the shared design rows
    // appear.
    const WindResult& r = *in.result;
    std::vector<ReportKvRow> rows;
    if (r.free) {
        rows.push_back({QStringLiteral("지붕 아래 흐름"), flowText(*r.free), flowRef(*r.free)});
        if (hasMembers(r))
            rows.push_back({QStringLiteral("검토 범위"), QStringLiteral("지붕 + 기둥"),
                            hasBraces(r) ? QStringLiteral("지지 기둥·가새 풍하중 포함 (KDS 41 12 00 식 5.2-3)")
                                         : QStringLiteral("지지 기둥 풍하중 포함 (KDS 41 12 00 식 5.2-3)")});
    } else if (const Layout* L = layoutOf(in)) {
        // Reads colN.mode from the state and falls back to "auto" when colN or mode is missing.
        // Only the exact value "set" is reported as directly specified.
        const bool set = str(in.state.value("colN", Json::object()), "mode", "auto") == "set";
        rows.push_back({QStringLiteral("기둥 배치"), q(L->colSummary),
                        set ? QStringLiteral("직접 지정") : QStringLiteral("자동 (골조 간격 b 기준)")});
    }
    return {kit.H2(sectionTitle(QStringLiteral("1. 설계 조건"), QStringLiteral("Design Conditions"))),
            kit.kv(designConditions(in, typeLabel(in), rows))};
}

// Free roofs draw from the result and may pass a null layout. Frames need a layout. With neither,
// an empty string is returned and sectionTwo skips the figure.
QString figureOverview(const WindReportInput& in) {
    const WindResult& r = *in.result;
    if (r.free) return q(freeOverviewSvg(r, layoutOf(in)));
    if (const Layout* L = layoutOf(in)) return q(frameOverviewSvg(*L));
    return {};
}

Blocks sectionTwo(ReportKit& kit, const WindReportInput& in) {
    const WindResult& r = *in.result;
    const bool summary = kit.mode() == ReportMode::Summary;
    Blocks b{kit.H2(sectionTitle(QStringLiteral("2. 건물 조건"), QStringLiteral("Building Conditions")))};
    QString fig = figureOverview(in);
    // In summary mode the single overview is passed through combine at width 320 to shrink it.
    if (summary && !fig.isEmpty()) fig = combine({fig}, 320);
    if (!fig.isEmpty()) b.push_back(kit.figure(fig, r.free ? QStringLiteral("독립지붕 개요도") : QStringLiteral("개방 구조물 골조")));
    std::vector<ReportKvRow> rows;
    if (r.free) {
        const FreeRoof& f = *r.free;
        // The shared geometry rows get a shape label. The h row is named as a trough depth for
        // troughs and as a pitch rise otherwise.
        rows = geometryRows(r, shapeName(f) + QStringLiteral(" · ") + shapeMark(f),
                            f.freeShape == "trough" ? QStringLiteral("골 깊이 h") : QStringLiteral("물매 h"));
        rows.push_back({QStringLiteral("지붕보 ℓ / b"), F(f.roofBeam.l, 2) + QStringLiteral(" m / ") + F(f.roofBeam.b, 2) + QStringLiteral(" m"),
                        QStringLiteral("경간 / 하중분담폭 · 지붕보 %1").arg(r.girderDir == "B" ? QStringLiteral("B 방향") : QStringLiteral("D 방향"))});
    } else {
        // flat and mono map to their names and any other roofType is labelled gable.
        const QString roof = r.roofType == "flat" ? QStringLiteral("평지붕") : r.roofType == "mono" ? QStringLiteral("편지붕")
                                                                                                 : QStringLiteral("박공지붕");
        rows = geometryRows(r, roof + QStringLiteral(" (상부 보 선형)"));
        const Layout* L = layoutOf(in);
        // Prefers the layout's frame spacing and falls back to the state's "b", defaulting to 0
        // when absent.
        const double b = L ? L->b : in.state.value("b", 0.0);
        rows.push_back({QStringLiteral("골조 간격 b"), F(b, 2) + QStringLiteral(" m"), QStringLiteral("B 방향 골조 사이 거리")});
    }
    // Summary mode merges the size rows to save space.
    if (summary) joinSizeRows(rows, r);
    b.push_back(kit.kv(rows));
    return b;
}

// β = 0°/180° uses GpeX and β = 90° uses GpeY. The pointers refer into f.
std::vector<GpeColumn> gpeColumns(const FreeRoof& f) {
    return {{QStringLiteral("β = 0°/180°"), &f.GpeX}, {QStringLiteral("β = 90°"), &f.GpeY}};
}

// The section number is fixed at 4 because the full free report always places it after the
// velocity section.
Blocks freeGpe(ReportKit& kit, const WindResult& r) {
    const auto cols = gpeColumns(*r.free);
    return {kit.H2(QStringLiteral("4. 지붕 외압가스트영향계수 Gpe"), QStringLiteral("KDS 41 12 00 5.6.4")), kit.table(gpeTable(cols)),
            kit.note(gpeNote(r, cols))};
}

// Produces one row per direction × load state (4 rows for mono, 2 for symmetric). With withGpe
// every row repeats GpeX, since all these rows belong to β = 0°/180°.
std::vector<QStringList> cnTable(const WindResult& r, bool withGpe) {
    const FreeRoof& f = *r.free;
    QStringList h{QStringLiteral("풍향"), QStringLiteral("하중상태")};
    if (withGpe) h << QStringLiteral("Gpe");
    h << QStringLiteral("CNW") << QStringLiteral("CNL") << QStringLiteral("PR,W (kN/m²)") << QStringLiteral("PR,L (kN/m²)");
    std::vector<QStringList> t{h};
    for (const Beta& b : betas(f))
        for (int s = 0; s < 2; ++s) {
            const FreeState& st = stateOf(*b.v, s);
            QStringList l{b.label, q(f.stateNames[s])};
            if (withGpe) l << F(f.GpeX.Gpe, 3);
            // Index 0 is the windward half (W) and index 1 the leeward half (L). Pressures are
            // stored in N/m² and printed in kN/m².
            l << S(st.cn[0], 3) << S(st.cn[1], 3) << kN(st.P[0]) << kN(st.P[1]);
            t.push_back(l);
        }
    return t;
}

// One row per β = 90° zone with its span along the roof and both states' coefficients and
// pressures. An empty zone list gives a header only.
std::vector<QStringList> zoneTable(const WindResult& r) {
    const FreeRoof& f = *r.free;
    std::vector<QStringList> t{{QStringLiteral("구역 (바람위 끝에서)"), QStringLiteral("범위 (m)"), QStringLiteral("CN ") + q(f.stateNames[0]),
                                QStringLiteral("CN ") + q(f.stateNames[1]), QStringLiteral("PR ") + q(f.stateNames[0]) + QStringLiteral(" (kN/m²)"),
                                QStringLiteral("PR ") + q(f.stateNames[1]) + QStringLiteral(" (kN/m²)")}};
    for (const FreeZone& z : f.beta90)
        t.push_back({q(z.key), F(z.from, 2) + QStringLiteral(" ~ ") + F(z.to, 2), S(z.ga, 2), S(z.na, 2), kN(z.Pga), kN(z.Pna)});
    return t;
}

// Where the β = 0°/180° coefficients come from: the table row or the interpolation, or the duopitch
// formulas at θ.
QString cnSource(const FreeRoof& f) {
    const double th = f.thetaCN;
    if (mono(f)) {
        const auto& rows = WindEngine::FREE_MONO();
        // Collects distinct angles by dropping only adjacent repeats, so it relies on FREE_MONO
        // rows being grouped by θ.
        std::vector<double> angles;
        for (const FreeMonoRow& row : rows)
            if (angles.empty() || angles.back() != row.theta) angles.push_back(row.theta);
        // An exact match within 1e-9 names the single table row.
        for (std::size_t i = 0; i < angles.size(); ++i)
            if (std::abs(angles[i] - th) < 1e-9) return QStringLiteral("표 5.7-6 θ = %1° 행").arg(F(angles[i], 1));
        // The first listed angle at or above θ closes the bracket. With listed angles 10 and 15
        // and θ = 12.5 the note reads "10.0° ~ 15.0°". This assumes ascending order.
        for (std::size_t i = 1; i < angles.size(); ++i)
            if (angles[i] >= th)
                return QStringLiteral("표 5.7-6 θ = %1° ~ %2° 직선보간 (θ = %3°)").arg(F(angles[i - 1], 1), F(angles[i], 1), F(th, 2));
        // θ beyond the last listed angle, or an empty table, reports just the angle.
        return QStringLiteral("표 5.7-6 θ = %1°").arg(F(th, 2));
    }
    // Symmetric shapes always cite table 5.7-7 at θ and append the four W/L values only when
    // cnTable is engaged.
    QString t = QStringLiteral("표 5.7-7 θ = %1°").arg(F(th, 2));
    if (f.cnTable)
        t += QStringLiteral(": 풍상면 W = [%1, %2], 풍하면 L = [%3, %4] (하향, 상향) · Case A = 하향 쌍, Case B = 상향 쌍")
                 .arg(S(f.cnTable->W[0], 3), S(f.cnTable->W[1], 3), S(f.cnTable->L[0], 3), S(f.cnTable->L[1], 3));
    return t;
}

// n is the section number. The β = 0°/180° part uses GpeX and the β = 90° part uses GpeY, matching
// gpeColumns.
Blocks freeNet(ReportKit& kit, const WindResult& r, int n) {
    const FreeRoof& f = *r.free;
    Blocks b{kit.H2(QStringLiteral("%1. 순압력계수 CN · 순압력 PR = qH·Gpe·CN").arg(n),
                    QStringLiteral("KDS 41 12 00 5.3.2, ") + cnTableRef(f))};
    b.push_back(kit.H3(QStringLiteral("%1 · %2").arg(mono(f) ? QStringLiteral("β = 0° / 180°") : QStringLiteral("β = 0°/180° (대칭)"), shapeName(f)),
                       QStringLiteral("Gpe %1 · qH %2 N/m²").arg(F(f.GpeX.Gpe, 3), F(r.qH, 1))));
    b.push_back(kit.table(cnTable(r, false)));
    b.push_back(kit.note(cnSource(f) + QStringLiteral(" · ") + flowText(f) +
                         (mono(f) ? QStringLiteral("\nβ = 0°: 낮은 처마 쪽에서 부는 바람, β = 180°: 높은 처마 쪽에서 부는 바람") : QString())));
    // β = 90° pressures are zonal, so they get a separate zone table rather than the W/L halves.
    b.push_back(kit.H3(QStringLiteral("β = 90° (B 방향 바람, 구역별)"),
                       QStringLiteral("Gpe %1 · qH %2 N/m² · 표 5.7-6").arg(F(f.GpeY.Gpe, 3), F(r.qH, 1))));
    b.push_back(kit.table(zoneTable(r)));
    b.push_back(kit.note(QStringLiteral("CN·PR은 지붕면에 수직인 순압력(윗면 − 아랫면): + 하향(지붕을 누름), − 상향(들어올림). "
                                        "각 방향은 두 하중상태(%1, %2)를 모두 검토한다.")
                             .arg(q(f.stateNames[0]), q(f.stateNames[1]))));
    return b;
}

// The figure module returns an empty string when it has nothing to draw, and callers skip empty
// figures.
QString pressureFig(const WindResult& r, int beta, int state) { return q(freePressureSvg(r, beta, state)); }

// Directions come from betas plus 90°, each drawn for both states: 6 figures for a mono roof and 4
// for a symmetric one. Empty drawings are skipped.
Blocks freeFigures(ReportKit& kit, const WindResult& r, int n) {
    const FreeRoof& f = *r.free;
    Blocks b{kit.H2(QStringLiteral("%1. 하중상태별 순압력 분포 (kN/m², 지붕면 기준)").arg(n))};
    std::vector<std::pair<int, QString>> dirs;
    for (const Beta& x : betas(f)) dirs.push_back({x.beta, x.label});
    dirs.push_back({90, QStringLiteral("β = 90°")});
    for (const auto& [beta, label] : dirs)
        for (int s = 0; s < 2; ++s) {
            const QString fig = pressureFig(r, beta, s);
            if (!fig.isEmpty()) b.push_back(kit.figure(fig, QStringLiteral("%1 · %2").arg(label, q(f.stateNames[s]))));
        }
    return b;
}

// Two rows, β = 0°/180° and β = 90°, each with the extreme downward and upward pressures and where
// they act.
std::vector<QStringList> finalTable(const FreeRoof& f) {
    std::vector<QStringList> t{{QStringLiteral("풍향"), QStringLiteral("하향 최대 (+)"), QStringLiteral("위치"), QStringLiteral("상향 최대 (−)"),
                                QStringLiteral("위치")}};
    const Extreme a = extreme0(f), c = extreme90(f);
    // Locations stay empty when no value of that sign occurred, so "-" is shown in the same cases
    // as kNopt.
    auto at = [](const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    t.push_back({mono(f) ? QStringLiteral("β = 0° / 180°") : QStringLiteral("β = 0°/180°"), kNopt(a.down), at(a.downAt), kNopt(a.up), at(a.upAt)});
    t.push_back({QStringLiteral("β = 90°"), kNopt(c.down), at(c.downAt), kNopt(c.up), at(c.upAt)});
    return t;
}

// Reuses finalTable, so the governing values match the summary box on the first page.
Blocks freeFinal(ReportKit& kit, const WindResult& r, int n) {
    return {kit.H2(QStringLiteral("%1. 최종 설계풍하중 요약 (kN/m²)").arg(n)), kit.table(finalTable(*r.free)),
            kit.note(QStringLiteral("지붕면 수직 순압력 PR = qH·Gpe·CN · + 하향 / − 상향 · 하향 최대는 중력하중과의 조합, 상향 최대는 "
                                    "들림(부상) 검토에 사용한다."))};
}

// Adds the brace-loading note only when braceLine produces text, that is with a layout and brace
// rows.
Blocks memberSection(ReportKit& kit, const WindReportInput& in, const QString& title) {
    const WindResult& r = *in.result;
    Blocks b{kit.H2(title, QStringLiteral("KDS 41 12 00 식 5.2-3, 표 5.7-14")), kit.table(memberTable(in)), kit.note(memberNote(r))};
    const QString braces = braceLine(in);
    if (!braces.isEmpty()) b.push_back(kit.note(braces));
    return b;
}

// A positive width combines the X and Y drawings side by side at that width. Zero gives two
// full-size figures. No layout gives no figures.
Blocks openFigures(ReportKit& kit, const WindReportInput& in, double width) {
    Blocks b;
    const Layout* L = layoutOf(in);
    if (!L) return b;
    const QString x = q(frameLoadSvg(*in.result, *L, 'X')), y = q(frameLoadSvg(*in.result, *L, 'Y'));
    if (width > 0) {
        const QString both = combine({x, y}, width);
        if (!both.isEmpty()) b.push_back(kit.figure(both, QStringLiteral("왼쪽: X 방향 바람 · 오른쪽: Y 방향 바람 (부재 선하중 kN/m)")));
        return b;
    }
    if (!x.isEmpty()) b.push_back(kit.figure(x, QStringLiteral("X 방향 바람 · 부재 선하중 (kN/m)")));
    if (!y.isEmpty()) b.push_back(kit.figure(y, QStringLiteral("Y 방향 바람 · 부재 선하중 (kN/m)")));
    return b;
}

// Free roofs get four extreme-pressure cells. Frames get one X/Y line-load cell per member, or a
// single "-" cell when there are none.
ReportKit::Block summary(ReportKit& kit, const WindReportInput& in) {
    const WindResult& r = *in.result;
    std::vector<std::pair<QString, QString>> cells;
    if (r.free) {
        const Extreme a = extreme0(*r.free), c = extreme90(*r.free);
        const QString b0 = mono(*r.free) ? QStringLiteral("β 0°/180°") : QStringLiteral("β 0°/180°");
        cells = {{b0 + QStringLiteral(" 하향 최대"), kNopt(a.down)},
                 {b0 + QStringLiteral(" 상향 최대"), kNopt(a.up)},
                 {QStringLiteral("β 90° 하향 최대"), kNopt(c.down)},
                 {QStringLiteral("β 90° 상향 최대"), kNopt(c.up)}};
        return rep::summaryBox(kit, QStringLiteral("단위 kN/m² · 지붕면 수직 순압력 · + 하향 / − 상향"), cells);
    }
    if (r.members)
        for (const MemberLoad& m : r.members->rows)
            cells.push_back({q(m.name) + QStringLiteral(" X / Y"), F(m.wX, 3) + QStringLiteral(" / ") + F(m.wY, 3)});
    if (cells.empty()) cells.push_back({QStringLiteral("부재"), QStringLiteral("-")});
    return rep::summaryBox(kit, QStringLiteral("단위 kN/m · 부재별 선하중 WD (X 방향 / Y 방향 바람)"), cells);
}

QString memberTitle(const WindResult& r, int n) {
    if (r.free)
        return hasBraces(r) ? QStringLiteral("%1. 지지 기둥·가새 부재 풍하중 WD = kz·qH·GD·CD·A (선하중 kN/m)").arg(n)
                            : QStringLiteral("%1. 지지 기둥 부재 풍하중 WD = kz·qH·GD·CD·A (선하중 kN/m)").arg(n);
    return QStringLiteral("%1. 개방형 골조 부재 풍하중 WD = kz·qH·GD·CD·A (선하중 kN/m)").arg(n);
}

Blocks openGd(ReportKit& kit, const WindResult& r, int n) {
    const Members& M = *r.members;
    return {kit.H2(QStringLiteral("%1. 풍방향 가스트영향계수 GD (강체)").arg(n), QStringLiteral("KDS 41 12 00 5.6.2")),
            kit.table(gdTable({{QStringLiteral("X 방향"), M.BwX, &M.gdX}, {QStringLiteral("Y 방향"), M.BwY, &M.gdY}}))};
}

// ---- appendix

// kz of a member at z as the engine takes it, with the branch that gives the value.
QString kzExpr(const WindResult& r, const MemberLoad& m) {
    // When the height does not exceed zb, every member gets the constant 1.0 text.
    const double H = r.H, zb = r.rg.zb, a = r.rg.alpha;
    if (H <= zb) return QStringLiteral("H = %1 m ≤ zb = %2 m → 1.0").arg(F(H, 2), F(zb, 0));
    // Every kind other than "beam" spans the full height, so its kz is taken as the larger of kz
    // at z and at min(z, zb).
    const bool full = m.kind != "beam";
    const double zUse = full ? std::min(m.z, zb) : m.z;
    const double kTop = WindEngine::kz(m.z, H, r.R), kLow = WindEngine::kz(zUse, H, r.R);
    // Picks which height's branch to print. With H = 20, zb = 10 and a column at z = 14, zUse =
    // 10. If kz(10) exceeds kz(14), the zb/H branch is shown; otherwise 14 < 16 gives the z/H
    // branch.
    const double z = (full && kLow > kTop) ? zUse : m.z;
    const QString pre = full ? QStringLiteral("max(kz(z), kz(zb)) · ") : QString();
    if (z <= zb) return pre + QStringLiteral("(zb/H)^2α = (%1/%2)^(2 × %3)").arg(F(zb, 0), F(H, 2), F(a, 2));
    if (z < 0.8 * H) return pre + QStringLiteral("(z/H)^2α = (%1/%2)^(2 × %3)").arg(F(z, 2), F(H, 2), F(a, 2));
    // Reached when z is at least 0.8·H. For H = 20, a beam at z = 18 lands here.
    return pre + QStringLiteral("0.8^2α = 0.8^(2 × %1) (z ≥ 0.8H)").arg(F(a, 2));
}

// Per member it prints kz, the pressures, the line loads and, when a loaded length exists, the
// base shear, then one total line.
Items memberBlock(const WindResult& r, int n) {
    const Members& M = *r.members;
    Items b{head(QStringLiteral("%1. 부재 풍하중 (KDS 41 12 00 식 5.2-3)").arg(n))};
    for (const MemberLoad& m : M.rows) {
        b.push_back(step(q(m.name) + QStringLiteral(" kz (z = %1 m)").arg(F(m.z, 2)), kzExpr(r, m), F(m.kz, 3)));
        b.push_back(step(q(m.name) + QStringLiteral(" pX / pY"),
                         QStringLiteral("kz·qH·GD·CD = %1 × %2 × %3 × %4 / %1 × %2 × %5 × %4")
                             .arg(F(m.kz, 3), F(r.qH, 1), F(M.GDX, 3), F(m.CD, 2), F(M.GDY, 3)),
                         F(m.pX, 1) + QStringLiteral(" / ") + F(m.pY, 1) + QStringLiteral(" N/m²")));
        b.push_back(step(q(m.name) + QStringLiteral(" wX / wY"),
                         QStringLiteral("pX·wx/10⁶ = %1 × %2/10⁶ · pY·wy/10⁶ = %3 × %4/10⁶").arg(F(m.pX, 1), mm(m.wx), F(m.pY, 1), mm(m.wy)),
                         F(m.wX, 3) + QStringLiteral(" / ") + F(m.wY, 3) + QStringLiteral(" kN/m")));
        // Members with zero loaded length in both directions get no Fx / Fy step.
        if (m.Lx > 0 || m.Ly > 0)
            b.push_back(step(q(m.name) + QStringLiteral(" Fx / Fy"),
                             QStringLiteral("w·L = %1 × %2 / %3 × %4").arg(F(m.wX, 3), F(m.Lx, 2), F(m.wY, 3), F(m.Ly, 2)),
                             F(m.Fx, 2) + QStringLiteral(" / ") + F(m.Fy, 2) + QStringLiteral(" kN")));
    }
    // Like the table total, this uses the stored M.Fx/M.Fy.
    b.push_back(step(QStringLiteral("밑면전단 합계 Fx / Fy"), QStringLiteral("Σ 부재"), F(M.Fx, 2) + QStringLiteral(" / ") + F(M.Fy, 2) + QStringLiteral(" kN")));
    return b;
}

// The shared gdSteps fills in the steps under a numbered heading for one wind axis.
Items gdBlock(const WindResult& r, const QString& axis, double Bw, const GustGD& g, int n) {
    Items b{head(QStringLiteral("%1. %2: 가스트영향계수 (KDS 41 12 00 5.6.2)").arg(n).arg(axis))};
    gdSteps(b, r, Bw, g);
    return b;
}

// The four values of the mono table that the angle reads (exact row or both bracketing rows).
QString monoCnExpr(const FreeRoof& f, int beta, int s) {
    const double th = f.thetaCN;
    const bool obs = f.flow == "obs";
    auto pairOf = [&](const FreeMonoRow& row) {
        // State 0 reads the A pair and state 1 the B pair, from the obstructed or open columns
        // according to the flow.
        const Pair& p = obs ? (s == 0 ? row.obsA : row.obsB) : (s == 0 ? row.openA : row.openB);
        return QStringLiteral("[%1, %2]").arg(S(p[0], 2), S(p[1], 2));
    };
    const FreeMonoRow* lo = nullptr;
    // Only rows of the same β are considered. lo tracks the last row below θ, and the first row
    // above θ with lo set yields the interpolation text. This assumes the rows of each β ascend in
    // θ.
    for (const FreeMonoRow& row : WindEngine::FREE_MONO()) {
        if (row.beta != beta) continue;
        if (std::abs(row.theta - th) < 1e-9) return QStringLiteral("θ = %1° 행 %2").arg(F(row.theta, 1), pairOf(row));
        if (row.theta < th) lo = &row;
        else if (lo)
            return QStringLiteral("θ = %1° %2 ~ %3° %4, (%5 − %1)/(%3 − %1) 보간")
                .arg(F(lo->theta, 1), pairOf(*lo), F(row.theta, 1), pairOf(row), F(th, 2));
    }
    // Reached when θ lies below the first or above the last row of this β, or no row matches.
    return QStringLiteral("θ = %1°").arg(F(th, 2));
}

// Prints only the formula text for the range containing θ. The three ranges are θ ≤ −10, −10 < θ <
// 10 and θ ≥ 10, so θ = 10 falls in the last branch.
QString gableCnExpr(const FreeRoof& f, int s) {
    const double th = f.thetaCN;
    const QString t = F(th, 2);
    if (th <= -10)
        return s == 0 ? QStringLiteral("W = 0.7 + 0.01θ, L = 0.05 − 0.025θ (θ = %1°)").arg(t)
                      : QStringLiteral("W = −0.6 + 0.03θ, L = −1.2 − 0.03θ (θ = %1°)").arg(t);
    if (th < 10) return s == 0 ? QStringLiteral("−10° < θ < 10°: W = 0.6, L = 0.3") : QStringLiteral("−10° < θ < 10°: W = −0.9, L = −0.9");
    return s == 0 ? QStringLiteral("W = 0.3 + 0.03θ, L = 0.3 (θ = %1°)").arg(t)
                  : QStringLiteral("W = −1.15 + 0.025θ, L = −0.6 − 0.03θ (θ = %1°)").arg(t);
}

// Two steps per direction and state: the coefficient source, then qH·Gpe·CN for both halves, all
// using GpeX.
Items netBlock(const WindResult& r, int n) {
    const FreeRoof& f = *r.free;
    Items b{head(QStringLiteral("%1. %2: 순압력 (KDS 41 12 00 %3)").arg(n).arg(mono(f) ? QStringLiteral("β = 0° / 180°") : QStringLiteral("β = 0°/180°"),
                                                                          cnTableRef(f)))};
    const double G = f.GpeX.Gpe;
    for (const Beta& x : betas(f))
        for (int s = 0; s < 2; ++s) {
            const FreeState& st = stateOf(*x.v, s);
            const QString tag = x.label + QStringLiteral(" ") + q(f.stateNames[s]);
            b.push_back(step(tag + QStringLiteral(" CNW / CNL"), mono(f) ? monoCnExpr(f, x.beta, s) : gableCnExpr(f, s),
                             S(st.cn[0], 3) + QStringLiteral(" / ") + S(st.cn[1], 3)));
            b.push_back(step(tag + QStringLiteral(" PR,W / PR,L"),
                             QStringLiteral("qH·Gpe·CN = %1 × %2 × %3 / %1 × %2 × %4").arg(F(r.qH, 1), F(G, 3), P(st.cn[0], 3), P(st.cn[1], 3)),
                             F(st.P[0], 1) + QStringLiteral(" / ") + F(st.P[1], 1) + QStringLiteral(" N/m²")));
        }
    return b;
}

// One step per β = 90° zone with both load states, using GpeY.
Items zoneBlock(const WindResult& r, int n) {
    const FreeRoof& f = *r.free;
    Items b{head(QStringLiteral("%1. β = 90°: 구역별 순압력 (KDS 41 12 00 표 5.7-6)").arg(n))};
    const double G = f.GpeY.Gpe;
    for (const FreeZone& z : f.beta90)
        b.push_back(step(QStringLiteral("구역 %1 (%2 ~ %3 m)").arg(q(z.key), F(z.from, 2), F(z.to, 2)),
                         QStringLiteral("qH·Gpe·CN = %1 × %2 × %3 (%4) / %1 × %2 × %5 (%6)")
                             .arg(F(r.qH, 1), F(G, 3), P(z.ga, 2), q(f.stateNames[0]), P(z.na, 2), q(f.stateNames[1])),
                         F(z.Pga, 1) + QStringLiteral(" / ") + F(z.Pna, 1) + QStringLiteral(" N/m²")));
    return b;
}

}  // namespace

// Needs a successful result. Free roofs are always usable. Frames also need the open flag and a
// member block, which lets later code dereference members without checks.
bool usable(const WindReportInput& in) {
    if (!in.result || !in.result->ok()) return false;
    return in.result->free ? true : in.result->open && in.result->members.has_value();
}

// Any input without free-roof data, including one with no result, is labelled an open structure.
QString typeLabel(const WindReportInput& in) {
    return isFree(in) ? QStringLiteral("독립지붕") : QStringLiteral("개방 구조물");
}

// Free roofs report both Gpe values with their equation keys. Frames report GD for X / Y; usable
// guarantees the members there.
std::vector<kit::KeyFigure> keyFigures(const WindReportInput& in) {
    if (!usable(in)) return {};
    const WindResult& r = *in.result;
    if (r.free)
        return rep::keyFigures(in, {{QStringLiteral("Gpe (β=0/180)"), F(r.free->GpeX.Gpe, 3), QStringLiteral("식 ") + q(r.free->GpeX.eq)},
                                    {QStringLiteral("Gpe (β=90)"), F(r.free->GpeY.Gpe, 3), QStringLiteral("식 ") + q(r.free->GpeY.eq)}});
    const Members& M = *r.members;
    return rep::keyFigures(in, {{QStringLiteral("GD"), F(M.GDX, 3) + QStringLiteral(" / ") + F(M.GDY, 3), QStringLiteral("X / Y 방향")}});
}

// Returns one block list per page. The first page always holds the optional reference-only note,
// the summary box and sections 1 and 2.
std::vector<std::vector<ReportKit::Block>> pages(ReportKit& kit, const WindReportInput& in) {
    if (!usable(in)) return {};
    const WindResult& r = *in.result;
    const bool brief = kit.mode() == ReportMode::Summary;
    Blocks first;
    // Any out-of-scope items lead the first page with a warning that the sheet cannot serve as a
    // design basis.
    const QStringList items = windRefOnlyItems(in);
    if (!items.isEmpty())
        first.push_back(kit.note(QStringLiteral("본 산정서는 참고용입니다: %1. 본 모듈의 적용범위를 벗어나므로 설계 근거로 사용할 수 없습니다")
                                     .arg(items.join(QStringLiteral("; ")))));
    first.push_back(summary(kit, in));
    append(first, sectionOne(kit, in));
    append(first, sectionTwo(kit, in));
    if (r.free) {
        if (brief) {
            // Two pages: the coefficients with their pressures, the governing values and one pair of
            // drawings per wind direction at half size.
            const FreeRoof& f = *r.free;
            first.push_back(kit.H2(QStringLiteral("3. 순압력계수 · 순압력 (kN/m²)"), QStringLiteral("KDS 41 12 00 5.3.2, ") + cnTableRef(f)));
            first.push_back(kit.table(cnTable(r, true)));
            first.push_back(kit.table(zoneTable(r)));
            // The box above already states the signs; the note and full-width drawings would push
            // the member table onto a third page.
            first.push_back(kit.H2(QStringLiteral("4. 최종 설계풍하중 요약 (kN/m²)")));
            first.push_back(kit.table(finalTable(f)));
            first.push_back(kit.H2(QStringLiteral("5. 하중상태별 순압력 분포 (kN/m², 지붕면 기준)")));
            // β = 0° and 90° only, each state side by side; the β = 180° values of a mono roof are in
            // the table above.
            for (int beta : {0, 90}) {
                // Both states share one combined drawing at 0.8 of the summary width. A mono
                // roof's β = 180° is not drawn.
                const QString fig = combine({pressureFig(r, beta, 0), pressureFig(r, beta, 1)}, kSummaryWidth * 0.8);
                const QString label = beta == 90 ? QStringLiteral("β = 90°") : mono(f) ? QStringLiteral("β = 0°") : QStringLiteral("β = 0°/180°");
                if (!fig.isEmpty())
                    first.push_back(kit.figure(fig, QStringLiteral("%1 · 왼쪽: %2 · 오른쪽: %3").arg(label, q(f.stateNames[0]), q(f.stateNames[1]))));
            }
            // The member table is the last brief section and is numbered 6.
            if (hasMembers(r)) {
                first.push_back(kit.H2(memberTitle(r, 6)));
                first.push_back(kit.table(memberTable(in)));
            }
            return {first};
        }
        // The full free report runs to five pages, with section numbers continuing from freeGpe's
        // 4 through 8 when members exist.
        Blocks second = sectionVelocity(kit, r);
        append(second, freeGpe(kit, r));
        Blocks third = freeNet(kit, r, 5);
        Blocks fourth = freeFigures(kit, r, 6);
        Blocks fifth = freeFinal(kit, r, 7);
        if (hasMembers(r)) append(fifth, memberSection(kit, in, memberTitle(r, 8)));
        return {first, second, third, fourth, fifth};
    }
    // A brief open-frame report fits on one page, with the drawings combined at the summary width.
    if (brief) {
        first.push_back(kit.H2(memberTitle(r, 3), QStringLiteral("KDS 41 12 00 식 5.2-3, 표 5.7-14")));
        first.push_back(kit.table(memberTable(in)));
        first.push_back(kit.note(memberNote(r)));
        append(first, openFigures(kit, in, kSummaryWidth));
        return {first};
    }
    // A full frame report has three pages. Width 0 gives separate X and Y drawings.
    Blocks second = sectionVelocity(kit, r);
    append(second, openGd(kit, r, 4));
    Blocks third = memberSection(kit, in, memberTitle(r, 5));
    append(third, openFigures(kit, in, 0));
    return {first, second, third};
}

// The velocity block is always first, and numbering continues from 2. A free roof with members
// gets blocks 2–8 (two Gpe, net, zones, two GD, members); an open frame gets 2–4.
std::vector<kit::AppendixBlock> appendix(const WindReportInput& in) {
    if (!usable(in)) return {};
    const WindResult& r = *in.result;
    std::vector<kit::AppendixBlock> out{velocityBlock(in)};
    int n = 2;
    if (r.free) {
        Items a{head(QStringLiteral("%1. β = 0°/180°: 지붕 외압가스트영향계수 (KDS 41 12 00 5.6.4)").arg(n++))};
        gpeSteps(a, r, r.free->GpeX);
        out.push_back(a);
        Items c{head(QStringLiteral("%1. β = 90°: 지붕 외압가스트영향계수 (KDS 41 12 00 5.6.4)").arg(n++))};
        gpeSteps(c, r, r.free->GpeY);
        out.push_back(c);
        out.push_back(netBlock(r, n++));
        out.push_back(zoneBlock(r, n++));
    }
    if (hasMembers(r)) {
        const Members& M = *r.members;
        out.push_back(gdBlock(r, QStringLiteral("X 방향"), M.BwX, M.gdX, n++));
        out.push_back(gdBlock(r, QStringLiteral("Y 방향"), M.BwY, M.gdY, n++));
        out.push_back(memberBlock(r, n++));
    }
    return out;
}

}  // namespace kesto::wind::freerep
