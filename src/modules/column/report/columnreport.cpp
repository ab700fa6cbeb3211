/*
 * Turns a column calculation's JSON result, plus the saved record, into report content. That
 * content is a title block, key figures, four pages and one appendix block per column with an
 * arrangement. The pages are design conditions, a plan figure per storey, a group schedule, and a
 * per-column result table with an optional type-count table. Most fields are read through dnum and
 * snum, which fall back to 0 or an empty string, so a partial result still formats. columnReport
 * gathers the pieces into the entry that report generation calls.
 */
#include "modules/column/report/columnreport.h"

#include <cmath>
#include <map>

#include "base/numfmt.h"
#include "modules/column/figures/columnfigures.h"
#include "modules/column/prep/columncalc.h"

namespace kesto::column {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// "1. 설계 조건 (Design Conditions)"
QString sec(const QString& ko, const QString& en) { return QStringLiteral("%1 (%2)").arg(ko, en); }
QString fq(double v, int d) { return q(fmt(v, d)); }
// Returns def when j is not an object, lacks the key, or holds a non-number such as a string.
double dnum(const Json& j, const char* k, double def = 0) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}
// Same rule as dnum for strings: anything missing or of another type gives an empty string.
std::string snum(const Json& j, const char* k) {
    return j.is_object() && j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : std::string();
}
// A missing ratio prints "-". A null ratio prints ∞, since the result stores the unbounded case as
// null. Otherwise the ratio prints with three decimals.
QString ratioText(const Json& j) {
    if (!j.contains("ratio")) return QStringLiteral("-");
    if (j["ratio"].is_null()) return QStringLiteral("∞");
    return fq(j["ratio"].get<double>(), 3);
}
// A failing column whose governing check is 철근비 shows that label instead of 미달; any state other
// than the three known ones falls to 오류.
QString stateText(const std::string& s, const Json& c) {
    if (s == "ok") return QStringLiteral("통과");
    if (s == "ng") return c.value("governing", std::string()) == "철근비" ? QStringLiteral("철근비") : QStringLiteral("미달");
    if (s == "noforce") return QStringLiteral("부재력 없음");
    return QStringLiteral("오류");
}
// Merges both directions: the larger klu/r, and the largest magnifier δ, starting at 1 with a
// non-numeric delta counting as infinite. If every present direction is short, only the
// short-column mark shows. For example, slenderX {klur 22.4, short} with slenderY {klur 35.1,
// short false, delta 1.12} gives "35.1 · 1.12".
QString slenderText(const Json& c) {
    double klur = 0, delta = 1;
    bool allShort = true;
    for (const char* k : {"slenderX", "slenderY"}) {
        if (!c.contains(k)) continue;
        klur = std::max(klur, dnum(c[k], "klur"));
        if (!c[k].value("short", true)) allShort = false;
        const Json& d = c[k]["delta"];
        delta = std::max(delta, d.is_number() ? d.get<double>() : INFINITY);
    }
    // This is checked after the loop; a column with neither direction gets "-".
    if (!c.contains("slenderX") && !c.contains("slenderY")) return QStringLiteral("-");
    return fq(klur, 1) + (allShort ? QStringLiteral(" · 단주") : QStringLiteral(" · ") + (std::isfinite(delta) ? fq(delta, 2) : QStringLiteral("∞")));
}
// When result is not an object, a static empty object stands in, so every reader's contains()
// checks simply fail.
const Json& resultOf(const kit::Calculation& c) {
    static const Json none = Json::object();
    return c.result.is_object() ? c.result : none;
}
}  // namespace

// One row per group after the header. A group with failing members adds their count to its name,
// and its element ids are joined with commas.
std::vector<QStringList> scheduleRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("이름"), QStringLiteral("층"), QStringLiteral("B×H (mm)"), QStringLiteral("주근"),
                                   QStringLiteral("띠철근"), QStringLiteral("기둥 수"), QStringLiteral("최대 검토비"), QStringLiteral("요소")}};
    if (!r.contains("groups")) return rows;
    for (const auto& g : r["groups"]) {
        QStringList els;
        for (const auto& e : g["elems"]) els << QString::number(e.get<long long>());
        QString name = q(snum(g, "name"));
        if (g.value("ng", 0) > 0) name += QStringLiteral(" (미달 %1)").arg(g.value("ng", 0));
        rows.push_back({name, q(snum(g, "story")), fq(dnum(g, "B"), 0) + QStringLiteral("×") + fq(dnum(g, "H"), 0), q(snum(g, "lay")),
                        q(snum(g, "ties")), QString::number(g.value("count", 0)), ratioText(g), els.join(QStringLiteral(", "))});
    }
    return rows;
}

// withPhiMn inserts a φMn column between the moments and the ratio, in the header and in every row
// alike, so widths stay equal; the report pages pass true.
std::vector<QStringList> resultRows(const Json& r, bool withPhiMn) {
    QStringList head{QStringLiteral("요소"), QStringLiteral("층"), QStringLiteral("이름"), QStringLiteral("단면"), QStringLiteral("주근"),
                     QStringLiteral("띠철근"), QStringLiteral("지배 조합"), QStringLiteral("Pu (kN)"), QStringLiteral("My · Mz (kN·m)")};
    if (withPhiMn) head << QStringLiteral("φMn (kN·m)");
    head << QStringLiteral("검토비") << QStringLiteral("klu/r") << QStringLiteral("지배요인") << QStringLiteral("판정");
    std::vector<QStringList> rows{head};
    if (!r.contains("columns")) return rows;
    for (const auto& c : r["columns"]) {
        // Without a lay entry the column got no arrangement, and both bar cells print "-".
        const bool has = c.contains("lay");
        QStringList row{QString::number(c.value("elem", 0LL)), q(snum(c, "story")), q(snum(c, "name")),
                        fq(dnum(c, "B"), 0) + QStringLiteral("×") + fq(dnum(c, "H"), 0), has ? q(snum(c, "lay")) : QStringLiteral("-"),
                        has ? q(snum(c, "ties")) : QStringLiteral("-"), c.contains("combo") ? q(snum(c, "combo")) : QStringLiteral("-"),
                        c.contains("Pu_kN") ? fq(dnum(c, "Pu_kN"), 1) : QStringLiteral("-"),
                        c.contains("My_kNm") ? fq(dnum(c, "My_kNm"), 1) + QStringLiteral(" · ") + fq(dnum(c, "Mz_kNm"), 1) : QStringLiteral("-")};
        if (withPhiMn) row << (c.contains("phiMn_kNm") ? fq(dnum(c, "phiMn_kNm"), 1) : QStringLiteral("-"));
        QString gov = q(snum(c, "governing"));
        // A column re-checked with a unified arrangement gets 통일 appended to its governing cell.
        if (c.value("unified", false)) gov += QStringLiteral(" · 통일");
        row << ratioText(c) << slenderText(c) << (gov.isEmpty() ? QStringLiteral("-") : gov) << stateText(snum(c, "state"), c);
        rows.push_back(row);
    }
    return rows;
}

// Walks the std list from its last entry backwards. Each row's increase is measured against the
// last entry's weight. For example, 12.0 t against a row of 12.6 t gives "+5.0 %". A zero base
// weight gives 0 instead of dividing. The row flagged base shows "-" and the unlimited label.
std::vector<QStringList> typeRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("타입 수"), QStringLiteral("주근 중량"), QStringLiteral("증가"), QString()}};
    if (!r.contains("std")) return rows;
    const auto& s = r["std"];
    if (s.empty()) return rows;
    const double base = dnum(s.back(), "weight_t");
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        const Json& row = *it;
        const bool isBase = row.value("base", false);
        const double inc = base > 0 ? (dnum(row, "weight_t") - base) / base * 100 : 0;
        rows.push_back({QString::number(row.value("types", 0)) + (isBase ? QStringLiteral(" (제한 없음)") : QString()),
                        fq(dnum(row, "weight_t"), 1) + QStringLiteral(" t"), isBase ? QStringLiteral("-") : QStringLiteral("+") + fq(inc, 1) + QStringLiteral(" %"),
                        row.value("recommended", false) ? QStringLiteral("추천") : QString()});
    }
    return rows;
}

// An empty storey in the record prints as the all-storeys label; the counts come from the result's
// summary, defaulting to zero.
kit::ReportTitle columnReportTitle(const Json& flat, const kit::Calculation& c) {
    const Json& r = resultOf(c);
    kit::ReportTitle t;
    t.title = QStringLiteral("기둥 설계");
    t.titleEn = QStringLiteral("COLUMN DESIGN");
    t.subtitle = QStringLiteral("기둥 일괄 설계 (MIDAS Gen 부재력 · P-M 상관 · 자동 네이밍)");
    t.standard = QStringLiteral("KDS 14 20 20 : 2021");
    const std::string story = flat.value("story", std::string());
    const Json s = r.value("summary", Json::object());
    t.scope = {{QStringLiteral("범위"), story.empty() ? QStringLiteral("전 층") : q(story), {}},
               {QStringLiteral("기둥"), QStringLiteral("%1개 · 설계 %2개").arg(s.value("columns", 0)).arg(s.value("designed", 0)), {}}};
    return t;
}

// The last field flags a figure for attention; the failing count and the maximum ratio are flagged
// whenever any column fails. fck, fy and cover fall back to 24, 400 and 40 when the record lacks
// them.
std::vector<kit::KeyFigure> columnKeyFigures(const Json& flat, const kit::Calculation& c) {
    const Json s = resultOf(c).value("summary", Json::object());
    const int ng = s.value("ng", 0);
    const QString maxR = s.contains("maxRatio") ? (s["maxRatio"].is_null() ? QStringLiteral("∞") : fq(s["maxRatio"].get<double>(), 3)) : QStringLiteral("-");
    return {{QStringLiteral("설계 기둥"), QString::number(s.value("designed", 0)), QStringLiteral("타입 %1").arg(s.value("types", 0)), false},
            {QStringLiteral("미달"), QString::number(ng), ng ? QStringLiteral("배근·단면 확인") : QStringLiteral("전 기둥 통과"), ng > 0},
            {QStringLiteral("최대 검토비"), maxR, q(s.value("maxName", std::string())), ng > 0},
            {QStringLiteral("fck · fy"), fq(dnum(flat, "fck", 24), 0) + QStringLiteral(" · ") + fq(dnum(flat, "fy", 400), 0), QStringLiteral("MPa"), false},
            {QStringLiteral("조합"), QString::number(s.value("combos", 0)), q(s.value("comboKind", std::string())), false},
            {QStringLiteral("피복"), fq(dnum(flat, "cover", 40), 0), QStringLiteral("mm"), false}};
}

// The record is normalised again and turned into Options, so the conditions page shows the values
// the calculation works from, defaults included; the stress block figures come from fck.
std::vector<std::vector<ReportKit::Block>> columnReportPages(ReportKit& kit, const Json& flat, const kit::Calculation& c) {
    const Json& r = resultOf(c);
    const Json S = normaliseState(flat);
    const Options o = optionsOf(S);
    const concrete::StressBlock con = concrete(o.fck);
    const Json s = r.value("summary", Json::object());
    std::vector<std::vector<ReportKit::Block>> pages;

    std::vector<ReportKit::Block> p1;
    p1.push_back(kit.H2(sec(QStringLiteral("1. 설계 조건"), QStringLiteral("Design Conditions"))));
    // The φ source follows phiMode: new and exist each cite a clause, and any other mode reads as
    // direct input.
    const QString phiSrc = S.value("phiMode", "new") == "new"     ? QStringLiteral("KDS 14 20 10 4.2.3")
                           : S.value("phiMode", "new") == "exist" ? QStringLiteral("KDS 14 20 90 4.2.4")
                                                                  : QStringLiteral("직접 입력");
    p1.push_back(kit.kv({
        {QStringLiteral("해석 방법"), QStringLiteral("P-M-M 상관 (변형률 적합, 중립축 10° 간격)"), QStringLiteral("KDS 14 20 20 4.1")},
        {QStringLiteral("검토비"), QStringLiteral("Mu / φMn (하중 방향), 축력 지배는 Pu / φPn,max"), {}},
        {QStringLiteral("부재력"), QStringLiteral("I·J 단 %1 조합 %2개 · My → H 방향, Mz → B 방향").arg(q(s.value("comboKind", std::string()))).arg(s.value("combos", 0)), {}},
        {QStringLiteral("φ"), QStringLiteral("압축지배 %1 · 인장지배 %2").arg(fq(o.phi.C, 2), fq(o.phi.T, 2)), phiSrc},
        {QStringLiteral("φPn,max"), QStringLiteral("0.80·φ·[η0.85fck(Ag − Ast) + fy·Ast]"), {}},
        {QStringLiteral("콘크리트"), QStringLiteral("fck %1 MPa · η %2 · β1 %3 · εcu %4").arg(fq(o.fck, 0), fq(con.eta, 3), fq(con.beta1, 3), fq(con.ecu, 5)),
         QStringLiteral("KDS 14 20 20 4.1.1")},
        {QStringLiteral("주근"), QStringLiteral("fy %1 MPa · %2 ~ %3 · 철근비 1 ~ %4 %").arg(fq(o.fy, 0), q(o.diaMin), q(o.diaMax), fq(o.rhoMax * 100, 1)),
         QStringLiteral("KDS 14 20 50")},
        {QStringLiteral("띠철근"), QStringLiteral("간격 min(16db, 48dt, 최소 치수), 50 mm 단위 내림"), QStringLiteral("KDS 14 20 50 4.4.2")},
        {QStringLiteral("세장"), o.slender ? QStringLiteral("비횡구속 모멘트 확대 · 최소 모멘트 · k %1 · βdns %2").arg(fq(o.k, 2), fq(o.bdns, 1))
                                         : QStringLiteral("고려하지 않음"),
         o.slender ? QStringLiteral("KDS 14 20 20 4.4") : QString()},
        {QStringLiteral("가정"), QStringLiteral("횡구속 골조, 둘레 배근, 이음·정착은 별도"), {}},
    }));
    pages.push_back(std::move(p1));

    std::vector<ReportKit::Block> p2;
    p2.push_back(kit.H2(sec(QStringLiteral("2. 기둥 배치"), QStringLiteral("Column Layout"))));
    // One plan figure of fixed size is drawn for each storey planStoreys finds in the result.
    for (const auto& st : planStoreys(r))
        p2.push_back(kit.figure(q(planSvg(planColumns(r, st), st, 680, 400)), q(st)));
    pages.push_back(std::move(p2));

    std::vector<ReportKit::Block> p3{kit.H2(sec(QStringLiteral("3. 기둥 일람"), QStringLiteral("Column Schedule")))};
    // kit.tables may return several blocks for one table, so each block is moved onto the page.
    for (auto& b : kit.tables(scheduleRows(r))) p3.push_back(std::move(b));
    pages.push_back(std::move(p3));
    std::vector<ReportKit::Block> p4{kit.H2(sec(QStringLiteral("4. 기둥별 검토 결과"), QStringLiteral("Design Results")))};
    for (auto& b : kit.tables(resultRows(r, true))) p4.push_back(std::move(b));
    // The type table is added only when the plan has at least two rows.
    if (r.contains("std") && r["std"].size() >= 2) {
        p4.push_back(kit.H3(QStringLiteral("타입 수")));
        for (auto& b : kit.tables(typeRows(r))) p4.push_back(std::move(b));
    }
    pages.push_back(std::move(p4));
    return pages;
}

// One block per column that has an arrangement. The heading row has its first field true. Label,
// working and value rows follow: section, bars, axial cap, each slender direction present, the
// governing check when a combination exists, and ties.
std::vector<kit::AppendixBlock> columnAppendix(const Json& flat, const kit::Calculation& c) {
    const Json& r = resultOf(c);
    std::vector<kit::AppendixBlock> out;
    if (!r.contains("columns")) return out;
    for (const auto& col : r["columns"]) {
        if (!col.contains("lay")) continue;
        kit::AppendixBlock b;
        const std::string name = col.value("name", std::string());
        b.push_back({true, "요소 " + std::to_string(col.value("elem", 0LL)) + (name.empty() ? "" : " · " + name), "", ""});
        b.push_back({false, "단면", "Ag = " + fmt(dnum(col, "Ag"), 0) + " mm², " + snum(col, "lay") + ", d′ = " + fmt(dnum(col, "dp"), 1) + " mm",
                     "ρ = " + fmt(dnum(col, "rho") * 100, 2) + " %"});
        // By default this tells how many candidates were tried out of how many. forced replaces it
        // with 지정 and takes precedence over unified.
        std::string how = "후보 " + std::to_string(col.value("tried", 0)) + " / " + std::to_string(col.value("nCand", 0));
        if (col.value("forced", false)) how = "지정";
        else if (col.value("unified", false)) how = "통일 배근으로 다시 검토";
        b.push_back({false, "배근", how,
                     "As = " + fmt(dnum(col, "Ast"), 1) + " mm²"});
        b.push_back({false, "φPn,max", "0.80·φ·Po", fmt(dnum(col, "capP_kN"), 1) + " kN"});
        for (const char* k : {"slenderX", "slenderY"}) {
            if (!col.contains(k)) continue;
            const Json& sl = col[k];
            const Json& d = sl["delta"];
            b.push_back({false, std::string(k) == "slenderX" ? "세장 (H 방향)" : "세장 (B 방향)",
                         "klu/r = " + fmt(dnum(sl, "klur"), 1) + ", 한계 " + fmt(dnum(sl, "limit"), 1),
                         sl.value("short", true) ? std::string("단주") : "δ = " + (d.is_number() ? fmt(d.get<double>(), 3) : std::string("∞"))});
        }
        if (col.contains("combo")) {
            b.push_back({false, "지배 조합", snum(col, "combo"),
                         "Pu " + fmt(dnum(col, "Pu_kN"), 1) + " kN · My " + fmt(dnum(col, "My_kNm"), 1) + " · Mz " + fmt(dnum(col, "Mz_kNm"), 1) + " kN·m"});
            const std::string mode = snum(col, "mode");
            // mode picks the expression shown. pm shows the resultant hypot(My, Mz) over φMn, so
            // My 30 and Mz 40 give 50.0. tension shows Pu / φPt, and any other mode shows Pu /
            // φPn,max.
            std::string expr = mode == "pm" ? "Mu / φMn(α) = " + fmt(std::hypot(dnum(col, "My_kNm"), dnum(col, "Mz_kNm")), 1) + " / " + fmt(dnum(col, "phiMn_kNm"), 1)
                               : mode == "tension" ? std::string("Pu / φPt") : std::string("Pu / φPn,max");
            std::string res = col["ratio"].is_null() ? std::string("∞") : fmt(dnum(col, "ratio"), 3);
            if (col.value("state", std::string()) == "ng") res += ". 미달";
            b.push_back({false, "검토", expr, res});
        }
        b.push_back({false, "띠철근", "min(16db, 48dt, 최소 치수)", snum(col, "ties")});
        out.push_back(std::move(b));
    }
    (void)flat;
    return out;
}

// Registered under the id column. The lambda builds every part from the same record and
// calculation, and the notes are taken straight from the calculation.
kit::ReportEntry columnReport() {
    return {"column", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                kit::ReportParts parts;
                parts.title = columnReportTitle(flat, c);
                parts.keyFigures = columnKeyFigures(flat, c);
                parts.notes = kit::noteLines(c.notes);
                parts.pages = columnReportPages(kit, flat, c);
                parts.appendix = columnAppendix(flat, c);
                return parts;
            }};
}

}  // namespace kesto::column
