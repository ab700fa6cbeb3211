/*
 * Builds the steel module's report and its two result tables from a saved input record and a
 * calculation result, both read as JSON. swapTable and memberTable turn the result's "swaps" and
 * "members" arrays into ResultTables, and the report pages flatten those tables to text grids for
 * the kit. steelReport gathers the title, key figures, notes, pages and appendix into one entry.
 * Inputs are read through inputsOf, so blanks and zeros show as the defaults the batch used.
 * Missing or mistyped result fields fall back to 0, "" or "-" through the num and str helpers.
 */
#include "modules/steel/report/steelreport.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "modules/steel/engine/steelengine.h"
#include "modules/steel/figures/steelfigures.h"
#include "modules/steel/prep/steelstate.h"

namespace kesto::steel {

namespace {

using xport::td;
using xport::th;

QString q(const std::string& s) { return QString::fromStdString(s); }
// Returns the value only when j is an object holding a number at k. A missing key, a string or
// null gives def, so an absent result field prints as 0 instead of throwing.
double num(const Json& j, const char* k, double def = 0) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}
// Same guard as num: anything that is not a string at k gives an empty string.
std::string str(const Json& j, const char* k) {
    return j.is_object() && j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : std::string();
}

// The check a member's rows show: the chosen section's, else the current one's.
const Json* shownCheck(const Json& m) {
    // pickCheck wins over curCheck. When neither is present the result is nullptr, and callers
    // then print "-" or, in the appendix, skip the member.
    if (m.contains("pickCheck")) return &m["pickCheck"];
    if (m.contains("curCheck")) return &m["curCheck"];
    return nullptr;
}

// Joins the member's element numbers with commas and no spaces, e.g. [31, 32] gives "31,32". Each
// entry must be an integer.
std::string elemText(const Json& m) {
    std::string s;
    for (const auto& e : m["elems"]) s += (s.empty() ? "" : ",") + std::to_string(e.get<long long>());
    return s;
}

// Turns kg into tonnes with two decimals, e.g. 12340 kg gives "12.34".
std::string tons(double kg) { return fmt(kg / 1000, 2); }

// "1. 설계 조건 (Design Conditions)", as the kit numbers the sections.
QString sectionTitle(const QString& ko, const QString& en) { return QStringLiteral("%1 (%2)").arg(ko, en); }

}  // namespace

// Any status not listed, including "error", falls through to "오류".
std::string statusWord(const std::string& s) {
    if (s == "down") return "경량화";
    if (s == "up") return "증량";
    if (s == "keep") return "유지";
    if (s == "lock") return "잠금";
    if (s == "ng") return "미달";
    if (s == "noforce") return "부재력 없음";
    return "오류";
}

// report=true gives separate old and new weight columns (9 columns). The screen form merges them
// into one "old → new" cell (8 columns). The row pushes below must match the header chosen under
// the same flag.
xport::ResultTable swapTable(const Json& r, bool report) {
    xport::ResultTable t;
    if (report)
        t.header({th("기존 단면"), th("새 단면"), th("종류"), th("부재"), th("길이 (m)"), th("기존 중량 (kg)"), th("새 중량 (kg)"),
                  th("절감 (kg)"), th("최대 검토비")});
    else
        t.header({th("기존 단면"), th("새 단면"), th("종류"), th("부재"), th("길이 (m)"), th("중량 (kg)"), th("절감 (kg)"), th("최대 검토비")});
    // With no result object or no "swaps", the table holds only its header.
    if (!r.is_object() || !r.contains("swaps")) return t;
    for (const auto& s : r["swaps"]) {
        const double ko = num(s, "kgOld"), kn = num(s, "kgNew");
        std::vector<xport::TableCell> row{td(str(s, "from"), "nm"), td(str(s, "to")), td(kindWord(str(s, "kind"))),
                                          td(std::to_string(s.value("count", 0))), td(fmt(num(s, "length"), 1))};
        if (report) {
            row.push_back(td(fmt(ko, 0)));
            row.push_back(td(fmt(kn, 0)));
        } else {
            row.push_back(td(fmt(ko, 0) + " → " + fmt(kn, 0)));
        }
        // Saving is old minus new. A negative saving, where the section got heavier, is tagged
        // "ng": 420 → 480 kg shows -60 marked.
        row.push_back(td(fmt(ko - kn, 0), ko - kn < 0 ? "ng" : ""));
        row.push_back(td(fmt(num(s, "maxRatio"), 3)));
        t.row(row);
    }
    return t;
}

// report adds KL/r after Lb and My after Mx. The header and the row pushes below must keep the
// same order under the same flag, or cells slide under the wrong heading.
xport::ResultTable memberTable(const Json& r, bool report) {
    xport::ResultTable t;
    std::vector<xport::TableCell> head{th("요소"), th("종류"), th("층"), th("기존 단면"), th("새 단면"), th("Lb (m)")};
    if (report) head.push_back(th("KL/r"));
    for (const char* h : {"지배 조합", "Pu (kN)", "Mx (kN·m)"}) head.push_back(th(h));
    if (report) head.push_back(th("My (kN·m)"));
    head.push_back(th("검토비"));
    head.push_back(th("판정"));
    t.header(head);
    if (!r.is_object() || !r.contains("members")) return t;
    for (const auto& m : r["members"]) {
        const Json* c = shownCheck(m);
        // gov stays an empty Json when there is no check or no "gov", so every force column of
        // that row shows "-".
        const Json gov = c && c->contains("gov") ? (*c)["gov"] : Json();
        const std::string st = str(m, "status");
        // A new section shows only for "down" or "up" with a non-empty "new". Every other status
        // prints "-" even if "new" is set.
        const bool newOne = (st == "down" || st == "up") && !str(m, "new").empty();
        std::vector<xport::TableCell> row{td(elemText(m), "nm"), td(kindWord(str(m, "kind"))), td(str(m, "story")),
                                          td(str(m, "cur")), td(newOne ? str(m, "new") : "-"), td(fmt(num(m, "Lb") / 1000, 2))};
        if (report) row.push_back(td(c ? fmt(num(*c, "KLr"), 1) : "-"));
        row.push_back(td(gov.is_object() ? str(gov, "name") + " " + str(gov, "end") : "-"));
        // Pu is divided by 1000 and moments by 1e6 to print kN and kN·m. Worked: Pu 250000 gives
        // 250.0, Mx 1.2e8 gives 120.0.
        row.push_back(td(gov.is_object() ? fmt(num(gov, "Pu") / 1000, 1) : "-"));
        row.push_back(td(gov.is_object() ? fmt(num(gov, "Mx") / 1e6, 1) : "-"));
        if (report) row.push_back(td(gov.is_object() ? fmt(num(gov, "My") / 1e6, 1) : "-"));
        const double ratio = c ? num(*c, "ratio") : 0;
        // The ratio cell is marked against 1, not against the target ratio. The target is only
        // compared in the appendix.
        row.push_back(td(c ? fmt(ratio, 3) : "-", c && ratio > 1 ? "ng" : ""));
        // The status cell is tagged "ng" for both "ng" and "error".
        row.push_back(td(statusWord(st), st == "ng" || st == "error" ? "ng" : ""));
        t.row(row);
    }
    return t;
}

// An empty story prints "전 층". The member and swap counts come from the result summary's "n" and
// "changed", defaulting to 0.
kit::ReportTitle steelReportTitle(const Json& flat, const kit::Calculation& c) {
    kit::ReportTitle t;
    t.title = QStringLiteral("철골 부재 설계");
    t.titleEn = QStringLiteral("STEEL MEMBER DESIGN");
    t.subtitle = QStringLiteral("철골 기둥·보 일괄 설계 (MIDAS Gen 부재력 · 강도 검토 · 최경량 단면)");
    t.standard = QStringLiteral("KDS 14 31 10");
    const std::string story = str(flat, "story");
    const Json& s = c.result.is_object() ? c.result["summary"] : Json();
    t.scope.push_back({QStringLiteral("범위"), story.empty() ? QStringLiteral("전 층") : q(story),
                       QStringLiteral("부재 %1 · 교체 %2").arg(s.value("n", 0)).arg(s.value("changed", 0))});
    return t;
}

// Returns no figures without a result object. Worked: kgOld 52300 and kgNew 48100 give "52.30 →
// 48.10 t". pct is a fraction and is multiplied by 100 for display.
std::vector<kit::KeyFigure> steelKeyFigures(const Json& flat, const kit::Calculation& c) {
    if (!c.result.is_object()) return {};
    const Json& s = c.result["summary"];
    // The 미달 figure is flagged, and its sub-line switches to a prompt, only when ng is above zero.
    const int ng = s["status"].value("ng", 0);
    // The target ratio and grade are read through inputsOf, so they show the values the batch
    // actually ran with.
    const SteelInputs in = inputsOf(flat);
    return {{QStringLiteral("총 중량"), q(tons(num(s, "kgOld")) + " → " + tons(num(s, "kgNew")) + " t"),
             q("절감 " + fmt(num(s, "kgSave"), 0) + " kg (" + fmt(num(s, "pct") * 100, 1) + " %)")},
            {QStringLiteral("미달"), QString::number(ng), ng ? QStringLiteral("후보 범위 확인") : QStringLiteral("전 부재 통과"), ng > 0},
            {QStringLiteral("경량화"), QString::number(s["status"].value("down", 0)), {}},
            {QStringLiteral("최대 검토비"), q(fmt(num(s, "maxRatio"), 3)), q(str(s, "maxAt"))},
            {QStringLiteral("목표"), q(fmt(in.ratio, 2)), {}},
            {QStringLiteral("강종"), q(in.grade), {}},
            {QStringLiteral("조합"), QString::number(c.result["combos"].value("n", 0)), q(str(c.result["combos"], "source"))}};
}

// Three pages: design conditions, one plan figure per story, then the swap and member tables
// together.
std::vector<std::vector<ReportKit::Block>> steelReportPages(ReportKit& kit, const Json& flat, const kit::Calculation& c) {
    const Json& r = c.result;
    const SteelInputs in = inputsOf(flat);
    std::vector<ReportKit::Block> p;
    QString redo = QStringLiteral(
        "재해석: 단면 선택은 교체 전의 부재력에 근거합니다. 단면을 바꾸면 구조물의 강성과 부재력이 바뀌므로, 젠에 반영한 뒤 "
        "해석을 다시 실행하고 이 모듈을 다시 돌려 검토비를 확인해야 합니다.");
    // The re-analysis note leads the first page, before the conditions.
    p.push_back(kit.note(redo));
    p.push_back(kit.H2(sectionTitle(QStringLiteral("1. 설계 조건"), QStringLiteral("Design Conditions"))));
    // A combination source of "GEN" switches the combination line to the general-combination
    // wording. Any other source, or none, reads as steel design combinations.
    const std::string src = r.is_object() ? str(r["combos"], "source") : "";
    p.push_back(kit.kv({
        {QStringLiteral("설계기준"), QStringLiteral("KDS 14 31 10 하중저항계수설계법"), QStringLiteral("2축 대칭 압연 H형강")},
        {QStringLiteral("검토 항목"), QStringLiteral("판폭두께비 · 압축 · 인장 · 강축/약축 휨 · 전단 · 휨-축력 상호작용 · 세장비"), {}},
        {QStringLiteral("부재력"), QStringLiteral("MIDAS Gen BeamForce · I, 1/4, 2/4, 3/4, J"),
         QStringLiteral("P = −Axial (압축 +), Mx = Moment-y, My = Moment-z")},
        {QStringLiteral("설계 조합"), QString::number(r.is_object() ? r["combos"].value("n", 0) : 0) + QStringLiteral("개"),
         src == "GEN" ? QStringLiteral("일반 조합 (강재 설계 조합 없음)") : QStringLiteral("강재 설계 조합")},
        {QStringLiteral("강종"), q(in.grade), QStringLiteral("Fy 는 플랜지 두께로")},
        {QStringLiteral("목표 검토비"), q(fmt(in.ratio, 2)), {}},
        {QStringLiteral("후보"), QStringLiteral("KS D 3502 H형강 %1종").arg(hRows().size()), q("춤 " + depthWord(in.depth))},
        {QStringLiteral("강성 유지"), q("기둥 " + fmt(in.keepCol * 100, 0) + " % · 보 " + fmt(in.keepBeam * 100, 0) + " %"),
         QStringLiteral("Ix, Iy 하한")},
        {QStringLiteral("비지지 길이"), q("기둥 " + lbWord(in.colLb) + " · 보 " + lbWord(in.beamLb) +
                                          (in.beamLb == "user" ? " " + fmt(in.beamLbU, 1) + " m" : "")),
         q("Cb " + fmt(in.Cb, 2))},
        {QStringLiteral("유효좌굴길이계수"), q("Kx " + fmt(in.Kx, 2) + " · Ky " + fmt(in.Ky, 2)), {}},
        {QStringLiteral("바꾸지 않는 것"), QStringLiteral("가새 · 잠금 요소 · 대상 밖 부재 (검토만)"), {}},
        {QStringLiteral("가정"), QStringLiteral("순단면 파단·블록전단·접합부는 검토하지 않음"), {}},
    }));
    // The page list starts with a copy of the conditions page.
    std::vector<std::vector<ReportKit::Block>> pages{p};
    std::vector<ReportKit::Block> lay{kit.H2(sectionTitle(QStringLiteral("2. 부재 배치"), QStringLiteral("Member Layout")))};
    // One plan per story that planStories yields. An empty story name is captioned "층 없음".
    for (const auto& s : planStories(r)) lay.push_back(kit.figure(q(planSvg(r, s, 680, 460)), q(s.empty() ? "층 없음" : s)));
    pages.push_back(lay);
    // Keeps only each cell's text. Tags such as "ng" are dropped, so the printed grid carries no
    // marks.
    auto grid = [&](const xport::ResultTable& t) {
        std::vector<QStringList> rows;
        for (const auto& row : t.rows) {
            QStringList l;
            for (const auto& cell : row) l << q(cell.text);
            rows.push_back(l);
        }
        return rows;
    };
    const auto sw = swapTable(r, true);
    std::vector<ReportKit::Block> swp{kit.H2(sectionTitle(QStringLiteral("3. 단면 교체"), QStringLiteral("Section Changes")))};
    // The note replaces the table only when the result holds an empty swaps array. In every other
    // case, including a missing result, the swap table is printed.
    if (r.is_object() && r["swaps"].empty()) swp.push_back(kit.note(QStringLiteral("바뀐 단면이 없습니다")));
    else
        for (auto& b : kit.tables(grid(sw))) swp.push_back(std::move(b));
    swp.push_back(kit.H2(sectionTitle(QStringLiteral("4. 부재별 검토 결과"), QStringLiteral("Design Results"))));
    // The member table always follows on the same page as the swaps.
    for (auto& b : kit.tables(grid(memberTable(r, true)))) swp.push_back(std::move(b));
    pages.push_back(swp);
    return pages;
}

// Gives one block per member that has a shown check. Members with neither check are skipped, and
// the list is empty without a result object.
std::vector<kit::AppendixBlock> steelAppendix(const Json& flat, const kit::Calculation& c) {
    std::vector<kit::AppendixBlock> out;
    if (!c.result.is_object()) return out;
    // The target ratio is used below to flag a ratio above it.
    const double target = inputsOf(flat).ratio;
    for (const auto& m : c.result["members"]) {
        const Json* ch = shownCheck(m);
        if (!ch) continue;
        const Json& k = *ch;
        const std::string st = str(m, "status");
        const bool changed = (st == "down" || st == "up") && !str(m, "new").empty();
        kit::AppendixBlock b;
        // Heading line, e.g. "보 31,32 · 2F · old → new · L 6.00 m". L is divided by 1000 to print
        // in m.
        b.push_back({true,
                     kindWord(str(m, "kind")) + " " + elemText(m) + " · " + str(m, "story") + " · " + str(m, "cur") +
                         (changed ? " → " + str(m, "new") : "") + " · L " + fmt(num(m, "L") / 1000, 2) + " m",
                     "", ""});
        // scan's tried/candidates counts are printed, except for locked members, which read "검토만".
        const Json& scan = m["scan"];
        // Divisors turn the section values into cm units: A /100 to cm², Ix /1e4 to cm⁴, Zx /1e3
        // to cm³. Worked: A 11980 gives 119.8 cm².
        b.push_back({false, "단면",
                     "A " + fmt(num(k, "A") / 100, 1) + " cm² · Ix " + fmt(num(k, "Ix") / 1e4, 0) + " cm⁴ · Zx " +
                         fmt(num(k, "Zx") / 1e3, 0) + " cm³",
                     (changed ? str(m, "new") : str(m, "cur")) + " · " +
                         (st == "lock" ? std::string("검토만")
                                       : "후보 " + std::to_string(scan.value("tried", 0)) + " / " +
                                             std::to_string(scan.value("candidates", 0)))});
        b.push_back({false, "판폭두께비",
                     "b/t " + fmt(num(k["flange"], "ratio"), 2) + " " + str(k["flange"], "class") + " · h/tw " +
                         fmt(num(k["web"], "ratio"), 2) + " " + str(k["web"], "class"),
                     "Fy " + fmt(num(k, "Fy"), 0) + " MPa"});
        // Fe that is not a number, such as null or absent, prints as ∞.
        std::string comp = "KL/r " + fmt(num(k, "KLr"), 1) + " · Fe " + (k["Fe"].is_number() ? fmt(num(k, "Fe"), 1) : "∞") +
                           " · Fcr " + fmt(num(k, "Fcr"), 1) + " MPa";
        // Q is shown only below 1. A missing Q reads as 1, so it is left out.
        if (num(k, "Q", 1) < 1) comp += " · Q " + fmt(num(k, "Q"), 3);
        b.push_back({false, "압축강도", comp, "φPn " + fmt(num(k, "phiPn") / 1000, 1) + " kN"});
        b.push_back({false, "휨강도",
                     "Lb " + fmt(num(k, "Lb") / 1000, 2) + " · Lp " + fmt(num(k, "Lp") / 1000, 2) + " · Lr " +
                         fmt(num(k, "Lr") / 1000, 2) + " m · " + str(k, "mode"),
                     "φMnx " + fmt(num(k, "phiMnx") / 1e6, 1) + " kN·m"});
        // The governing combination and the interaction line appear only when the check carries
        // "gov".
        if (k.contains("gov")) {
            const Json& g = k["gov"];
            b.push_back({false, "지배 조합",
                         str(g, "name") + " " + str(g, "end") + " · Pu " + fmt(num(g, "Pu") / 1000, 1) + " kN · Mx " +
                             fmt(num(g, "Mx") / 1e6, 1) + " · My " + fmt(num(g, "My") / 1e6, 1) + " kN·m",
                         str(g, "item")});
            const double ratio = num(k, "ratio");
            // h1a chooses the 8/9 form. "목표 초과" is added only when the ratio exceeds the target by
            // more than 1e-9, so 0.95 against a target of 0.95 is not flagged.
            b.push_back({false, "검토",
                         g.value("h1a", false) ? "Pr/Pc + 8/9(Mrx/Mcx + Mry/Mcy)" : "Pr/2Pc + (Mrx/Mcx + Mry/Mcy)",
                         fmt(ratio, 3) + (ratio > target + 1e-9 ? ". 목표 초과" : "")});
        }
        out.push_back(std::move(b));
    }
    return out;
}

// Registers under "steel" a builder that passes the same record and calculation to every part.
// Notes come from the calculation's own notes through kit::noteLines.
kit::ReportEntry steelReport() {
    return {"steel", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                kit::ReportParts parts;
                parts.title = steelReportTitle(flat, c);
                parts.keyFigures = steelKeyFigures(flat, c);
                parts.notes = kit::noteLines(c.notes);
                parts.pages = steelReportPages(kit, flat, c);
                parts.appendix = steelAppendix(flat, c);
                return parts;
            }};
}

}  // namespace kesto::steel
