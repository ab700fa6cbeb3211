/*
 * Builds the printed report of the bolt calculation from the engine's result JSON and the saved
 * state. Helpers build the table rows, the key figures, three content pages and the formula
 * appendix. Each helper returns an empty or header-only value when the result has no "checks",
 * which is the case for a run stopped on input. The registry entry loads the state again from the
 * raw record, so grades, force mode and the bearing formula text come from the state, while every
 * computed number comes from the result.
 */
#include "modules/bolt/report/boltreport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/bolt/figures/boltfigures.h"
#include "modules/bolt/prep/boltcalc.h"

namespace kesto::bolt {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
// Formats a number with d decimals, or gives "-" when the value is missing or not numeric.
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("-"); }
// Gives NaN for a missing or non-numeric entry, so any comparison with it is false.
double num(const Json& j, const char* k) { return j.contains(k) && j[k].is_number() ? j[k].get<double>() : NAN; }

}  // namespace

// Plate label; e.g. plies 1, t 10, Wp 120 and H 300 give "PL-10x120x300". A missing plies value
// compares false and gives the single-plate prefix.
QString plateName(const Json& r) {
    const Json& pl = r["plate"];
    return QStringLiteral("%1%2x%3x%4").arg(num(r["in"], "plies") == 2 ? QStringLiteral("2PL-") : QStringLiteral("PL-"), f(pl["t"], 0), f(pl["Wp"], 0), f(pl["H"], 0));
}

std::vector<QStringList> checkRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("검토"), QStringLiteral("소요"), QStringLiteral("설계강도"),
                                   QStringLiteral("검토비"), QStringLiteral("판정")}};
    // Only the header row is returned when there are no checks.
    if (!res.contains("checks")) return rows;
    for (const auto& c : res["checks"]) {
        const std::string unit = c["unit"];
        // A unit of "-" marks a dimensionless check, which gets no unit suffix and three decimals
        // instead of two.
        const QString u = unit == "-" ? QString() : QStringLiteral(" ") + q(unit);
        // A reference-only check shows "-" as its ratio and "참고" instead of a pass or fail.
        const bool ref = c["ref"].get<bool>();
        const QString name = q(c["name"]) + (c["sub"].get<std::string>().empty() ? QString() : QStringLiteral("\n") + q(c["sub"])) +
                             (c["extra"].get<bool>() ? QStringLiteral(" (추가)") : QString());
        rows.push_back({q(c["group"]), name, f(c["demand"], unit == "-" ? 3 : 2) + u, f(c["cap"], unit == "-" ? 3 : 2) + u,
                        ref ? QStringLiteral("-") : f(c["ratio"], 3),
                        ref ? QStringLiteral("참고") : c["ok"].get<bool>() ? QStringLiteral("O.K") : QStringLiteral("N.G")});
    }
    return rows;
}

std::vector<QStringList> bearingRows(const Json& res, bool axial) {
    std::vector<QStringList> rows{{QStringLiteral("번호"), QStringLiteral("u (mm)"), QStringLiteral("v (mm)"), QStringLiteral("단면 Lc"),
                                   QStringLiteral("단면 Rn (kN)"), QStringLiteral("단면 상한"), QStringLiteral("판 Lc"), QStringLiteral("판 Rn (kN)"),
                                   QStringLiteral("판 상한")}};
    if (!res.contains("bolts")) return rows;
    int i = 1;
    double sw = 0, sp = 0;
    for (const auto& b : res["bolts"]) {
        // Each bolt holds [Lc, Rn, upper limit] for the web and for the plate in each direction.
        // The axial table reads the V entries and the shear table reads the U entries.
        const Json& w = b[axial ? "wV" : "wU"];
        const Json& p = b[axial ? "pV" : "pU"];
        // Only Rn, at index 1, is summed. The total row multiplies the sum by 0.75, the bearing
        // factor listed on the first page; e.g. web Rn values of 100, 110 and 120 kN give φΣ
        // 247.5.
        sw += w[1].get<double>();
        sp += p[1].get<double>();
        rows.push_back({QString::number(i++), f(b["u"], 1), f(b["v"], 1), f(w[0], 1), f(w[1], 1), f(w[2], 1), f(p[0], 1), f(p[1], 1), f(p[2], 1)});
    }
    // The engine's flag decides which side is marked as governing; the other column is left blank.
    const bool webGov = res["bearing"][axial ? "webGovV" : "webGovU"].get<bool>();
    rows.push_back({QStringLiteral("φΣ"), {}, {}, {}, f(Json(0.75 * sw), 1), webGov ? QStringLiteral("지배") : QString(), {}, f(Json(0.75 * sp), 1),
                    webGov ? QString() : QStringLiteral("지배")});
    return rows;
}

std::vector<kit::KeyFigure> boltKeyFigures(const Json& r) {
    // A run without checks has no key figures.
    if (!r.contains("checks")) return {};
    QStringList failing;
    // The failure list names only non-reference checks that fail.
    for (const auto& c : r["checks"])
        if (!c["ref"].get<bool>() && !c["ok"].get<bool>()) failing << q(c["name"]);
    const bool ok = r.value("ok", false);
    const Json& b = r["bolt"];
    const Json& in = r["in"];
    // The bolt count is rows times columns, e.g. 5 × 1 gives "5-M20 F10T".
    const int n = in["nr"].get<int>() * in["nc"].get<int>();
    const Json& fo = r["force"];
    const Json& gov = r["gov"];
    // The last element of each entry is set when that figure reports a failure.
    return {{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
            {QStringLiteral("최대 검토비"), f(gov["ratio"], 3), q(gov["name"]), !gov["ok"].get<bool>()},
            {QStringLiteral("고력볼트"), QStringLiteral("%1-%2 %3").arg(n).arg(q(in["size"]), q(in["boltGrade"])),
             QStringLiteral("%1 · 전단면 %2 · φRn %3 kN").arg(in["slip"].get<bool>() ? QStringLiteral("마찰") : QStringLiteral("지압")).arg(b["ns"].get<int>()).arg(f(b["phiRn"], 1))},
            {QStringLiteral("전단 플레이트"), plateName(r), QStringLiteral("%1열 × %2행 @ %3").arg(in["nc"].get<int>()).arg(in["nr"].get<int>()).arg(f(in["s"], 0))},
            {QStringLiteral("설계 부재력"), QStringLiteral("Vu %1 kN").arg(f(fo["Vu"], 1)), QStringLiteral("Pu %1 kN").arg(f(fo["Pu"], 1))},
            {QStringLiteral("편심 모멘트"), QStringLiteral("Mu %1 kN·m").arg(f(fo["Mu"], 2)),
             fo["ecc"].get<bool>() ? QStringLiteral("da %1 mm").arg(f(fo["da"], 0)) : QStringLiteral("편심 무시")},
            {QStringLiteral("볼트 한 개"), QStringLiteral("Rmax %1 kN").arg(f(r["boltForce"]["Rmax"], 2)), QStringLiteral("φRn %1 kN").arg(f(b["phiRn"], 2))}};
}

namespace {

// Produces three pages. The first holds the conditions, the section and bolt data, and both
// drawings. The second holds the bearing tables, shear direction first, then axial. The third
// holds the plate and block shear values and the check table.
std::vector<std::vector<ReportKit::Block>> pagesOf(ReportKit& kit, const Json& S, const Json& r) {
    std::vector<std::vector<ReportKit::Block>> pages;
    if (!r.contains("checks")) return pages;
    const Json& in = r["in"];
    const Json& b = r["bolt"];
    const Json& m = r["mat"];
    const Json& fo = r["force"];
    const Json& bf = r["boltForce"];
    const Json& pl = r["plate"];
    const bool slip = in["slip"].get<bool>();
    std::vector<ReportKit::Block> p1;
    p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
    // The bearing formula text and the force-mode note come from the saved state, not from the
    // result. The slip/bearing branch picks both the strength formula and its parameters.
    p1.push_back(kit.kv({
        {QStringLiteral("접합 유형"), slip ? QStringLiteral("마찰접합") : QStringLiteral("지압접합"),
         QStringLiteral("판 %1장 · 전단면 %2").arg(in["plies"].get<int>()).arg(b["ns"].get<int>())},
        {QStringLiteral("볼트 강도"), slip ? QStringLiteral("φRn = φ·μ·hf·Tb·ns") : QStringLiteral("φRn = 0.75·Fnv·Ab·ns"),
         slip ? QStringLiteral("φ %1 · Tb %2 kN").arg(f(b["phiS"], 2), f(b["Tb"], 1)) : QStringLiteral("Fnv %1 MPa").arg(f(b["Fnv"], 0))},
        {QStringLiteral("볼트 힘 분배"), QStringLiteral("탄성법 (Vu/n, Mu·c/Ip)"), QStringLiteral("Cx · Cy 는 각각 최대값")},
        {QStringLiteral("편심"), fo["ecc"].get<bool>() ? QStringLiteral("Mu = Vu·da, da %1 mm").arg(f(fo["da"], 0)) : QStringLiteral("편심 무시"),
         fo["conventional"].get<bool>() ? QStringLiteral("통상형 전단탭") : QString()},
        {QStringLiteral("지압"), S.value("holeDef", std::string("yes")) == "yes" ? QStringLiteral("1.2·Lc·t·Fu ≤ 2.4·d·t·Fu (구멍 변형 고려)")
                                                                               : QStringLiteral("1.5·Lc·t·Fu ≤ 3.0·d·t·Fu"), {}},
        {QStringLiteral("추가 검토"), QStringLiteral("판 휨 (순단면) · 블록전단"), {}},
        {QStringLiteral("설계 부재력"), QStringLiteral("Vu %1 kN · Pu %2 kN").arg(f(fo["Vu"], 1), f(fo["Pu"], 1)),
         S.value("forceMode", std::string("pct")) == "pct" ? QStringLiteral("보 강도의 %1 %").arg(f(S.value("pct", Json(50)), 0)) : QStringLiteral("직접 입력")},
        {QStringLiteral("강도감소계수"), QStringLiteral("볼트 0.75 · 지압 0.75 · 전단항복 1.00 · 전단파단 0.75 · 휨 0.90 · 블록전단 0.75"), {}},
    }));
    p1.push_back(kit.H2(QStringLiteral("2. 단면 · 볼트")));
    p1.push_back(kit.H3(QStringLiteral("2-1. 부재 · 플레이트")));
    p1.push_back(kit.kv({{QStringLiteral("보"), QStringLiteral("H-%1x%2x%3x%4 · %5").arg(f(in["d"], 0), f(in["bf"], 0), f(in["tw"], 1), f(in["tf"], 0), q(S.value("beamGrade", std::string()))),
                          QStringLiteral("Fy %1 · 웨브 Fu %2 MPa").arg(f(m["FyBeam"], 0), f(m["FuWeb"], 0))},
                         {QStringLiteral("보 강도"), QStringLiteral("φVn %1 kN · φMn %2 kN·m").arg(f(r["beam"]["phiVn"], 1), f(r["beam"]["phiMn"], 1)),
                          QStringLiteral("hw %1 mm").arg(f(r["beam"]["hw"], 0))},
                         {QStringLiteral("플레이트"), plateName(r) + QStringLiteral(" · ") + q(S.value("plateGrade", std::string())),
                          QStringLiteral("Fy %1 · Fu %2 MPa").arg(f(m["FyPl"], 0), f(m["FuPl"], 0))},
                         {QStringLiteral("배치"), QStringLiteral("%1행 × %2열 · s %3 · sy %4 mm").arg(in["nr"].get<int>()).arg(in["nc"].get<int>()).arg(f(in["s"], 0), f(in["sy"], 0)),
                          QStringLiteral("ev %1 · eh %2 · ewv %3 · ewb %4").arg(f(in["ev"], 0), f(in["eh"], 0), f(in["ewv"], 0), f(in["ewb"], 0))}}));
    p1.push_back(kit.H3(QStringLiteral("2-2. 볼트 속성")));
    p1.push_back(kit.kv({{QStringLiteral("볼트"), QStringLiteral("%1 %2 · d %3 mm").arg(q(in["size"]), q(in["boltGrade"]), f(b["d"], 0)),
                          QStringLiteral("Ab %1 mm² · 구멍 %2 mm").arg(f(b["Ab"], 1), f(b["dh"], 0))},
                         {QStringLiteral("강도"), QStringLiteral("Fu %1 · Fnt %2 · Fnv %3 MPa").arg(f(b["Fu"], 0), f(b["Fnt"], 0), f(b["Fnv"], 0)),
                          QStringLiteral("Tb %1 kN").arg(f(b["Tb"], 1))},
                         {QStringLiteral("φRn"), QStringLiteral("%1 kN / 개").arg(f(b["phiRn"], 2)), {}}}));
    p1.push_back(kit.H3(QStringLiteral("2-3. 설계 부재력 · 볼트 한 개 힘")));
    p1.push_back(kit.kv({{QStringLiteral("Vu · Pu · Mu"), QStringLiteral("%1 kN · %2 kN · %3 kN·m").arg(f(fo["Vu"], 1), f(fo["Pu"], 1), f(fo["Mu"], 2)), {}},
                         {QStringLiteral("Ip"), QStringLiteral("%1 mm²").arg(f(r["group"]["Ip"], 0)),
                          QStringLiteral("Cx %1 · Cy %2 mm").arg(f(r["group"]["Cx"], 0), f(r["group"]["Cy"], 0))},
                         {QStringLiteral("볼트 힘"), QStringLiteral("Rv %1 · Rp %2 · Rmx %3 · Rmy %4 kN").arg(f(bf["Rv"], 2), f(bf["Rp"], 2), f(bf["Rmx"], 2), f(bf["Rmy"], 2)),
                          QStringLiteral("Rmax %1 kN").arg(f(bf["Rmax"], 2))}}));
    // The figures are drawn from the same result JSON as the tables beside them.
    p1.push_back(kit.figure(q(elevationSvg(r)), QStringLiteral("접합 입면")));
    p1.push_back(kit.figure(q(sectionSvg(r)), QStringLiteral("접합 단면")));
    pages.push_back(std::move(p1));

    std::vector<ReportKit::Block> p2;
    p2.push_back(kit.H2(QStringLiteral("3. 볼트 지압")));
    p2.push_back(kit.H3(QStringLiteral("3-1. 전단 방향")));
    // kit.tables gives back a list of blocks, which are appended in order.
    for (auto& t : kit.tables(bearingRows(r, false), 14)) p2.push_back(std::move(t));
    p2.push_back(kit.H3(QStringLiteral("3-2. 축력 방향")));
    for (auto& t : kit.tables(bearingRows(r, true), 14)) p2.push_back(std::move(t));
    pages.push_back(std::move(p2));

    std::vector<ReportKit::Block> p3;
    p3.push_back(kit.H2(QStringLiteral("4. 플레이트 · 블록전단")));
    // Block-shear values sit under "block"; plate strengths sit under "plate".
    const Json& bs = r["block"];
    p3.push_back(kit.kv({{QStringLiteral("판 전단"), QStringLiteral("%1 kN").arg(f(pl["shear"], 1)), q(pl["shearMode"])},
                         {QStringLiteral("판 휨 (전단면)"), QStringLiteral("%1 kN·m").arg(f(pl["flex"], 2)), QStringLiteral("0.90·Fy·t·H²/4")},
                         {QStringLiteral("판 휨 (순단면)"), QStringLiteral("%1 kN·m").arg(f(pl["flexNet"], 2)), QStringLiteral("Zn %1 mm³").arg(f(pl["Zn"], 0))},
                         {QStringLiteral("판 인장"), QStringLiteral("%1 kN").arg(f(pl["tension"], 1)), q(pl["tensionMode"])},
                         {QStringLiteral("블록전단 (판)"), QStringLiteral("Rn %1 kN").arg(f(bs["plate"], 1)), q(bs["plateMode"])},
                         {QStringLiteral("블록전단 (웨브)"), QStringLiteral("Rn %1 kN").arg(f(bs["web"], 1)), q(bs["webMode"])},
                         {QStringLiteral("φRn 블록전단"), QStringLiteral("%1 kN").arg(f(bs["phi"], 1)), bs["webGov"].get<bool>() ? QStringLiteral("웨브 지배") : QStringLiteral("판 지배")}}));
    p3.push_back(kit.H2(QStringLiteral("5. 검토 (Check)")));
    p3.push_back(kit.table(checkRows(r)));
    pages.push_back(std::move(p3));
    return pages;
}

// Holds formula text with the result's values. Each group opens with a heading entry flagged true,
// and Ag and Anv show a formula without a value.
std::vector<kit::AppendixBlock> appendixOf(const Json& r) {
    if (!r.contains("checks")) return {};
    auto F = [](const Json& v, int d) { return v.is_number() ? fmt(v.get<double>(), d) : std::string("-"); };
    return {{{true, "1. 볼트", "", ""},
             {false, "Tb", "0.70·Fnt·Ab", F(r["bolt"]["Tb"], 1) + " kN"},
             {false, "dh", "d + 2 (d ≤ 22) · d + 3, 구멍 종류 가산", F(r["bolt"]["dh"], 0) + " mm"},
             {false, "Rmax", "√((Rv + Rmy)² + (Rp + Rmx)²)", F(r["boltForce"]["Rmax"], 2) + " kN"}},
            {{true, "2. 플레이트", "", ""},
             {false, "Ag", "H·t·ns", ""},
             {false, "Anv", "(H − nr·dh)·t·ns", ""},
             {false, "블록전단", "min(0.6·Fu·Anv + Ubs·Fu·Ant, 0.6·Fy·Agv + Ubs·Fu·Ant)", F(r["block"]["phi"], 1) + " kN"}},
            {{true, "3. 상세", "", ""},
             {false, "간격", "s ≥ 2⅔·d, 연단 ≥ 최소 연단거리", F(r["spacingRatio"], 3)},
             {false, "자동설계", "열 1 → 2 · 행 2 → 12 · 판 두께 목록 (웨브 이상)", std::to_string(r["auto"]["trials"].get<int>()) + "회"}}};
}

}  // namespace

kit::ReportEntry boltReport() {
    return {"bolt", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                // The state is reloaded from the raw record, so the thickness snapping matches the
                // one the calculation applied.
                const Json S = loadBoltState(flat);
                const Json& r = c.result;
                kit::ReportParts parts;
                parts.title.title = QStringLiteral("볼트 접합");
                parts.title.titleEn = QStringLiteral("BOLTED SHEAR CONNECTION");
                parts.title.standard = QStringLiteral("KDS 14 31 25");
                QString member;
                // QString::arg fills the lowest remaining placeholders. The first call fills %1–%5
                // with the section and beam grade, the int fills %6 with the bolt count, and the
                // last call fills %7–%10. Example: "H-400x200x8x13 SS275 · 5-M20 F10T ·
                // PL-10x120x300 SS275".
                if (r.contains("in"))
                    member = QStringLiteral("H-%1x%2x%3x%4 %5 · %6-%7 %8 · %9 %10")
                                 .arg(f(r["in"]["d"], 0), f(r["in"]["bf"], 0), f(r["in"]["tw"], 1), f(r["in"]["tf"], 0),
                                      q(S.value("beamGrade", std::string())))
                                 .arg(r["in"]["nr"].get<int>() * r["in"]["nc"].get<int>())
                                 .arg(q(r["in"]["size"]), q(r["in"]["boltGrade"]), plateName(r), q(S.value("plateGrade", std::string())));
                // The member name falls back to "BC01", and the member text stays empty when the
                // result has no "in".
                parts.title.scope.push_back({QStringLiteral("부재"), q(S.value("name", std::string("BC01"))), member});
                parts.keyFigures = boltKeyFigures(r);
                parts.notes = kit::noteLines(c.notes);
                parts.pages = pagesOf(kit, S, r);
                parts.appendix = appendixOf(r);
                parts.closingName = QStringLiteral("Bolted Shear Connection");
                return parts;
            }};
}

}  // namespace kesto::bolt
