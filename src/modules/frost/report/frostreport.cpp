/*
 * Builds the frost module's calculation report from the FrostDetail stored with a calculation.
 * frostReport registers a builder under "frost" that takes that detail, throws when there is none,
 * and fills the title, key figures, notes, one body page and the appendix. Every helper reads the
 * run's FrostResult; the pages also read the record S and the engine the detail holds, so the maps
 * and station lookups use the tables the run used. A manual-review result (kManual) has no frost
 * depth, so the cards, the summary row, the depth rows and the appendix show Fm only. A grid-path
 * result adds rows for the coordinates, the interpolation and the station advice.
 */
#include "modules/frost/report/frostreport.h"

#include <cmath>
#include <stdexcept>

#include "base/numfmt.h"
#include "modules/frost/figures/frostfigures.h"

namespace kesto::frost {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString sectionTitle(const QString& ko, const QString& en) { return QStringLiteral("%1 (%2)").arg(ko, en); }

// The one scope row gives the path the run took, r.path, with no note beside it.
kit::ReportTitle reportTitle(const FrostResult& r) {
    kit::ReportTitle t;
    t.title = QStringLiteral("동결심도 산정");
    t.titleEn = QStringLiteral("FROST DEPTH CALCULATION");
    t.scope.push_back({QStringLiteral("적용경로"), q(r.path), {}});
    return t;
}

std::vector<kit::KeyFigure> keyFigures(const FrostResult& r) {
    // An optional value prints with d decimals and its unit, or as "-" when absent; F0 alone goes
    // through FrostEngine::pyFixed instead of fmt.
    auto v = [](const std::optional<double>& x, int d, const QString& unit) {
        return x ? q(fmt(*x, d)) + unit : QStringLiteral("-");
    };
    // A manual-review result has no depth, so it gets four cards: Fm with its ≥ 600 bound, the
    // verdict and the two elevations. Any other status gets six cards, from Z (with Zd as its
    // sub-line) down to C.
    if (r.status == kManual)
        return {{QStringLiteral("수정동결지수 Fm"), v(r.Fm, 2, QStringLiteral(" ℃·일")), QStringLiteral("≥ 600"), true},
                {QStringLiteral("판정"), QStringLiteral("수동검토"), {}, true},
                {QStringLiteral("기준지반고"), v(r.ref, 2, QStringLiteral(" m"))},
                {QStringLiteral("최고표고"), v(r.elevMax, 2, QStringLiteral(" m"))}};
    return {{QStringLiteral("최대동결깊이 Z"), v(r.Z, 1, QStringLiteral(" mm")), QStringLiteral("Zd = %1 mm").arg(v(r.Zd, 1, {}))},
            {QStringLiteral("동결지수 F0"), r.F0 ? q(FrostEngine::pyFixed(*r.F0, 1)) + QStringLiteral(" ℃·일") : QStringLiteral("-")},
            {QStringLiteral("동결기간 tf"), v(r.tf, 1, QStringLiteral(" 일"))},
            {QStringLiteral("표고차 dH"), v(r.dH, 2, QStringLiteral(" m"))},
            {QStringLiteral("수정동결지수 Fm"), v(r.Fm, 2, QStringLiteral(" ℃·일"))},
            {QStringLiteral("보정상수 C"), v(r.C, 1, {})}};
}

// The blocks go in this order: the manual note, the summary, the conditions with the location map,
// the elevations with the profile, then Fm and the depth. num gives NaN when the key is missing or
// is not a number, so missing coordinates reach coordText and nearestStation as NaN.
std::vector<std::vector<ReportKit::Block>> pages(ReportKit& kit, const FrostDetail& d) {
    const FrostResult& r = d.run.res;
    const FrostEngine& engine = *d.engine;
    auto num = [&](const char* key) { return d.S.contains(key) && d.S[key].is_number() ? d.S[key].get<double>() : std::nan(""); };
    auto v = [](const std::optional<double>& x, int d, const QString& unit) {
        return x ? q(fmt(*x, d)) + unit : QStringLiteral("-");
    };
    std::vector<ReportKit::Block> p;
    if (r.status == kManual)
        p.push_back(kit.note(QStringLiteral("본 산정서는 동결깊이를 산정하지 않습니다. %1").arg(q(r.msg))));
    p.push_back(kit.H3(QStringLiteral("DESIGN SUMMARY")));
    // With manual review the row shows Fm and 수동검토. Otherwise it shows Z, with Zd beside it when C
    // exists, or the no-check wording when C is absent.
    p.push_back(kit.kv({r.status == kManual
                            ? ReportKvRow{QStringLiteral("수정동결지수 Fm"), v(r.Fm, 2, QStringLiteral(" ℃·일")), QStringLiteral("수동검토")}
                            : ReportKvRow{QStringLiteral("최대동결깊이 Z"), v(r.Z, 1, QStringLiteral(" mm")),
                                          r.C ? QStringLiteral("도로설계동결깊이 Zd = %1 mm").arg(v(r.Zd, 1, {}))
                                              : QStringLiteral("동결 검토 불필요")}}));
    p.push_back(kit.H2(sectionTitle(QStringLiteral("1. 산정 조건"), QStringLiteral("Design Conditions"))));
    std::vector<ReportKvRow> cond{{QStringLiteral("적용경로"), q(r.path), q(r.source)}};
    // Only grid-path runs list the entered coordinates with the interpolation text; F0 and tf then
    // cite Table 1-2 and tfSource instead of Table 1-1.
    if (r.grid)
        cond.push_back({QStringLiteral("입력 좌표"),
                        QStringLiteral("북위 %1 · 동경 %2")
                            .arg(q(FrostEngine::coordText(num("lat"))), q(FrostEngine::coordText(num("lon")))),
                        q(r.interp)});
    cond.push_back({QStringLiteral("동결지수 F0"), r.F0 ? q(FrostEngine::pyFixed(*r.F0, 1)) + QStringLiteral(" ℃·일") : QStringLiteral("-"),
                    r.grid ? QStringLiteral("표 1-2") : QStringLiteral("표 1-1")});
    cond.push_back({QStringLiteral("동결기간 tf"), v(r.tf, 1, QStringLiteral(" 일")), r.grid ? q(r.tfSource) : QStringLiteral("표 1-1")});
    if (!d.run.alt.empty()) cond.push_back({QStringLiteral("다른 방식"), q(d.run.alt), {}});
    // The advice row needs two things: a nearest station to the entered coordinates, and advice on
    // the result. The distance is printed to one decimal.
    if (r.grid)
        if (auto n = engine.nearestStation(num("lat"), num("lon")); n && r.advice)
            cond.push_back({QStringLiteral("권고"), QStringLiteral("%1 측후소 %2 km").arg(q(n->name), q(FrostEngine::pyFixed(n->km, 1))),
                            q(*r.advice)});
    cond.push_back({QStringLiteral("동결지수표"), q(r.table), {}});
    p.push_back(kit.kv(cond));
    // The map is drawn from the record S with the grid inset, since locationSvg's withInset
    // defaults to true.
    p.push_back(kit.figure(q(locationSvg(engine, locationOf(engine, d.S))), QStringLiteral("위치")));
    p.push_back(kit.H2(sectionTitle(QStringLiteral("2. 표고 조건"), QStringLiteral("Elevation"))));
    p.push_back(kit.kv({{QStringLiteral("기준지반고"), v(r.ref, 2, QStringLiteral(" m")),
                         r.grid ? QStringLiteral("격자점 기준표고 (표 1-2)") : QStringLiteral("측후소 기준지반고 (표 1-1)")},
                        {QStringLiteral("최고표고"), v(r.elevMax, 2, QStringLiteral(" m")),
                         QStringLiteral("계획 G.L. · 해발 절대표고 · 최고점 · 평균표고 아님")},
                        {QStringLiteral("표고차 dH"), v(r.dH, 2, QStringLiteral(" m")), QStringLiteral("최고표고 − 기준지반고")}}));
    p.push_back(kit.figure(q(profileSvg(r)), QStringLiteral("표고 조건과 동결깊이 (Z 는 별도 축척)")));
    p.push_back(kit.H2(sectionTitle(QStringLiteral("3. 수정동결지수 · 동결깊이"), QStringLiteral("Frost Depth"))));
    std::vector<ReportKvRow> fd{{QStringLiteral("표고차 dH"), v(r.dH, 2, QStringLiteral(" m")), {}},
                                {QStringLiteral("수정동결지수 Fm"), v(r.Fm, 2, QStringLiteral(" ℃·일")), QStringLiteral("Fm = F0 + 0.5·tf·dH/100 (식 1.1)")}};
    // There are three endings. Manual review puts the reason in place of C. When C exists, C and Z
    // = C·√Fm follow. When C is absent, the verdict says no frost check is needed, with Z = 0.
    if (r.status == kManual) {
        fd.push_back({QStringLiteral("보정상수 C"), QStringLiteral("-"), q(r.msg)});
    } else if (r.C) {
        fd.push_back({QStringLiteral("보정상수 C"), v(r.C, 1, {}), QStringLiteral("표 1-3")});
        fd.push_back({QStringLiteral("최대동결깊이 Z"), v(r.Z, 1, QStringLiteral(" mm")), QStringLiteral("Z = C·√Fm (식 1.2)")});
    } else {
        fd.push_back({QStringLiteral("판정"), QStringLiteral("동결 검토 불필요 (동결지수 0 지점). Z = 0.0 mm"), {}});
    }
    p.push_back(kit.kv(fd));
    // The whole body is one page.
    return {p};
}

}  // namespace

std::vector<kit::AppendixBlock> frostAppendix(const FrostResult& r) {
    // Together with the next line, only a result that has Fm and found its table goes on to get an
    // appendix.
    if (!r.Fm && !r.tableMissing) return {};
    if (r.tableMissing) return {};
    std::vector<kit::AppendixBlock> out;
    auto f = [](double x, int d) { return FrostEngine::pyFixed(x, d); };
    // On the grid path, block 0 shows the F0 interpolation text ahead of the Fm block.
    if (r.grid) out.push_back({{true, "0. 표 1-2 격자 직선보간 (부록 17.1.1)", "", ""},
                               {false, "F0", r.interp, f(*r.F0, 1) + " ℃·일"}});
    kit::AppendixBlock b{{true, "1. 수정동결지수 (식 1.1)", "", ""}};
    // The dH row appears only when dH exists; otherwise the Fm formula shows "-" in its place.
    if (r.dH) b.push_back({false, "dH", "EL." + f(*r.elevMax, 2) + " − EL." + f(*r.ref, 2), f(*r.dH, 2) + " m"});
    b.push_back({false, "Fm", "F0 + 0.5·tf·dH/100 = " + f(*r.F0, 1) + " + 0.5·" + f(*r.tf, 1) + "·" +
                                  (r.dH ? f(*r.dH, 2) : std::string("-")) + "/100",
                 f(*r.Fm, 2) + " ℃·일"});
    out.push_back(b);
    // kManual gives the block for C out of range and kCheck gives the block for negative Fm; any
    // other status gets the depth block.
    if (r.status == kManual) {
        out.push_back({{true, "보정상수 C", "", ""}, {false, "C", "표 1-3 적용범위 0 ≤ Fm < 600 초과", "외삽 불가 (수동 검토)"}});
    } else if (r.status == kCheck) {
        out.push_back({{true, "판정", "", ""}, {false, "판정", "Fm < 0", "표고 입력값 확인"}});
    } else {
        kit::AppendixBlock d{{true, "2. 동결깊이 (식 1.2)", "", ""}};
        if (r.C) {
            // This is the lower bound of the Table 1-3 band that holds Fm. For Fm = 345.67,
            // floor(3.4567) = 3, so the row reads 300 ≤ Fm < 400.
            const int lo = static_cast<int>(std::floor(*r.Fm / 100.0)) * 100;
            d.push_back({false, "C", "표 1-3 · " + std::to_string(lo) + " ≤ Fm < " + std::to_string(lo + 100), f(*r.C, 1)});
            d.push_back({false, "Z", "C·√Fm = " + f(*r.C, 1) + "·√" + f(*r.Fm, 2), f(*r.Z, 1) + " mm"});
            d.push_back({false, "Zd", "0.75·Z", f(*r.Zd, 1) + " mm"});
            out.push_back(d);
            // The reference block repeats Z rounded to 100 mm (Zr) and the Zd derived from it
            // (Zdr).
            out.push_back({{true, "3. 참고 (부록 예제 경로)", "", ""},
                           {false, "Z", "100 mm 반올림", f(*r.Zr, 1) + " mm"},
                           {false, "Zd", "0.75·Z", f(*r.Zdr, 1) + " mm"}});
        } else {
            d.push_back({false, "판정", "동결지수 0", "동결 검토 불필요 (Z = Zd = 0.0 mm)"});
            out.push_back(d);
        }
    }
    return out;
}

kit::ReportEntry frostReport() {
    // The builder ignores the record Json it is passed and works only from the calculation's
    // detail.
    return {"frost", [](ReportKit& kit, const Json&, const kit::Calculation& c) {
                // The tables the run used are the calculation's own (the office's may have changed since).
                const std::shared_ptr<const FrostDetail> d = kit::detailOf<FrostDetail>(c);
                // A calculation without a FrostDetail cannot be reported, so report building stops
                // here with this message.
                if (!d) throw std::runtime_error("동결심도 계산 결과가 없습니다");
                kit::ReportParts parts;
                parts.title = reportTitle(d->run.res);
                parts.keyFigures = keyFigures(d->run.res);
                parts.notes = kit::noteLines(c.notes);
                parts.pages = pages(kit, *d);
                parts.appendix = frostAppendix(d->run.res);
                parts.closingName = QStringLiteral("Frost Depth Calculation");
                return parts;
            }};
}

}  // namespace kesto::frost
