/*
 * Builds the buoyancy report and its tables from a calculation result. Every value goes through f
 * or F, so a missing or null number prints as "∞" rather than failing. The row, key-figure and
 * appendix builders read only the result JSON. buoyReport also reloads the state from the flat
 * record for the name, Df mode, cases and gen. When the result has no "checks" key, only the
 * title, key figures and notes are filled and no pages are made.
 */
#include "modules/buoyancy/report/buoyreport.h"

#include "base/numfmt.h"
#include "modules/buoyancy/figures/buoyfigures.h"
#include "modules/buoyancy/prep/buoycalc.h"

namespace kesto::buoy {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// Non-string values give an empty string.
QString q(const Json& v) { return v.is_string() ? q(v.get<std::string>()) : QString(); }
// Anything but a number (null, missing, text) is shown as "∞". F below does the same for the
// appendix's std::string text.
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("∞"); }
std::string F(const Json& v, int d) { return v.is_number() ? fmt(v.get<double>(), d) : std::string("∞"); }
}  // namespace

// The header row is always returned; the body rows appear only when the result has "U". They
// follow the chain hw → u = γw·hw → A → U = u·A, then the resistance and F.S.
std::vector<QStringList> summaryRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("항목"), QStringLiteral("식"), QStringLiteral("값"), QStringLiteral("단위")}};
    if (!r.contains("U")) return rows;
    rows.push_back({QStringLiteral("부력"), QStringLiteral("수두 hw"), QStringLiteral("max(0, Df − 지하수위)"), f(r["hw"], 3), QStringLiteral("m")});
    rows.push_back({QStringLiteral("부력"), QStringLiteral("양압 u"), QStringLiteral("γw·hw"), f(r["u"], 2), QStringLiteral("kN/m²")});
    rows.push_back({QStringLiteral("부력"), QStringLiteral("기초 면적 A"), QStringLiteral("외곽 다각형"), f(r["A"], 2), QStringLiteral("m²")});
    rows.push_back({QStringLiteral("부력"), QStringLiteral("전체 부력 U"), QStringLiteral("u·A"), f(r["U"], 1), QStringLiteral("kN")});
    rows.push_back({QStringLiteral("저항"), QStringLiteral("자중 반력 ΣWr"), QStringLiteral("자중 케이스 FZ 합"), f(r["Wr"], 1), QStringLiteral("kN")});
    // The mat weight is worked out here as wMat·A; with wMat 4.8 kN/m² and A 100 m² the row shows
    // 480.0 kN. Unlike the other rows this uses get<double> directly, so both keys must hold
    // numbers.
    rows.push_back({QStringLiteral("저항"), QStringLiteral("매트 자중"), QStringLiteral("t·γc·A"), f(Json(r["wMat"].get<double>() * r["A"].get<double>()), 1), QStringLiteral("kN")});
    rows.push_back({QStringLiteral("저항"), QStringLiteral("ΣW"), QStringLiteral("ΣWr + 매트"), f(r["W"], 1), QStringLiteral("kN")});
    rows.push_back({QStringLiteral("판정"), QStringLiteral("F.S"), QStringLiteral("ΣW / U ≥ %1").arg(f(r["target"], 2)), f(r["FS"], 3), QString()});
    return rows;
}

// Each node row needs "ok" and "id", as the rows made by buoyCalculation always have. With
// failingOnly, passing nodes are skipped but the header stays, even if no rows remain. The row's W
// is not shown.
std::vector<QStringList> nodeRows(const Json& r, bool failingOnly) {
    std::vector<QStringList> rows{{QStringLiteral("절점"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("유효면적"), QStringLiteral("부력"),
                                   QStringLiteral("반력"), QStringLiteral("매트"), QStringLiteral("여유"), QStringLiteral("판정")}};
    for (const auto& n : r.value("nodes", Json::array())) {
        const bool ok = n["ok"].get<bool>();
        if (failingOnly && ok) continue;
        rows.push_back({q(std::to_string(n["id"].get<long long>())), f(n["x"], 2), f(n["y"], 2), f(n["A"], 2), f(n["U"], 1), f(n["Wr"], 1),
                        f(n["Wm"], 1), f(n["margin"], 1), ok ? QStringLiteral("O.K") : QStringLiteral("N.G")});
    }
    return rows;
}

// Without "shortfall" only the header is returned.
std::vector<QStringList> counterRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("항목"), QStringLiteral("식"), QStringLiteral("값")}};
    if (!r.contains("shortfall")) return rows;
    rows.push_back({QStringLiteral("부족분"), QStringLiteral("F.S·U − ΣW"), f(r["shortfall"], 1) + QStringLiteral(" kN")});
    rows.push_back({QStringLiteral("매트 증두"), QStringLiteral("부족분 / (γc·A)"), f(r["extraT"], 3) + QStringLiteral(" m")});
    rows.push_back({QStringLiteral("앵커 총 인장력"), QStringLiteral("부족분과 같음"), f(r["anchorForce"], 1) + QStringLiteral(" kN")});
    // A node count needs a numeric "anchors"; otherwise the row tells the user to enter the
    // allowable tension of one anchor.
    if (r["anchors"].is_number())
        rows.push_back({QStringLiteral("앵커 본수"), QStringLiteral("총 인장력 / %1 kN").arg(f(r["anchorCap"], 0)), f(r["anchors"], 0) + QStringLiteral(" 본")});
    else
        rows.push_back({QStringLiteral("앵커 본수"), QStringLiteral("1본 허용 인장력을 넣으면 산정함"), QStringLiteral("-")});
    return rows;
}

// Returns nothing without "checks". The fourth member is true when that figure shows a problem:
// overall failure, a governing check that is not ok, or more than zero nodes losing margin. The
// last figure gives no flag. Its detail shows the anchor count when one was computed, otherwise
// the extra mat thickness.
std::vector<kit::KeyFigure> buoyKeyFigures(const Json& r) {
    if (!r.contains("checks")) return {};
    const bool ok = r.value("ok", false);
    return {{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), QStringLiteral("목표 F.S %1").arg(f(r["target"], 2)), !ok},
            {QStringLiteral("F.S"), f(r["FS"], 3), QStringLiteral("ΣW %1 / U %2 kN").arg(f(r["W"], 0), f(r["U"], 0)), !ok},
            {QStringLiteral("검토비"), f(r["gov"]["ratio"], 3), q(r["gov"]["name"]), !r["gov"]["ok"].get<bool>()},
            {QStringLiteral("절점"), f(r["n"], 0), QStringLiteral("여유 잃음 %1").arg(f(r["losing"], 0)), r["losing"].get<int>() > 0},
            {QStringLiteral("부족분"), f(r["shortfall"], 1) + QStringLiteral(" kN"),
             r["anchors"].is_number() ? QStringLiteral("앵커 %1본").arg(f(r["anchors"], 0)) : QStringLiteral("매트 +%1 m").arg(f(r["extraT"], 3))}};
}

// Two blocks. Each opens with a heading entry whose first member is true. The hw line shows the Df
// and water level values used.
std::vector<kit::AppendixBlock> buoyAppendix(const Json& r) {
    if (!r.contains("checks")) return {};
    return {{{true, "1. 부력", "", ""},
             {false, "hw", "max(0, Df − 지하수위) = " + F(r["Df"], 3) + " − " + F(r["lvWater"], 3), F(r["hw"], 3) + " m"},
             {false, "u", "γw·hw = " + F(r["gw"], 2) + "·hw", F(r["u"], 2) + " kN/m²"},
             {false, "A", "외곽 (내밀기 " + F(r["ov"], 2) + " m)", F(r["A"], 2) + " m²"},
             {false, "U", "u·A", F(r["U"], 1) + " kN"}},
            {{true, "2. 저항과 판정", "", ""},
             {false, "매트", "t·γc = " + F(r["matT"], 3) + "·" + F(r["gc"], 1), F(r["wMat"], 2) + " kN/m²"},
             {false, "ΣW", "ΣWr + 매트·A", F(r["W"], 1) + " kN"},
             {false, "F.S", "ΣW / U", F(r["FS"], 3)},
             {false, "부족분", "max(0, F.S·U − ΣW)", F(r["shortfall"], 1) + " kN"}}};
}

kit::ReportEntry buoyReport() {
    return {"buoy", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                // Uses the same loader as the calculation, so cases is an array and gen an object
                // for the code below.
                const Json S = kit::withoutUi(loadBuoyState(flat));
                const Json& r = c.result;
                kit::ReportParts parts;
                parts.title.title = QStringLiteral("부력 검토");
                parts.title.titleEn = QStringLiteral("BUOYANCY CHECK");
                parts.title.standard = QStringLiteral("KDS 41 12 00");
                parts.title.scope.push_back({QStringLiteral("구조물"), q(S.value("name", std::string("B1"))), {}});
                parts.keyFigures = buoyKeyFigures(r);
                parts.notes = kit::noteLines(c.notes);
                // A blocked or failed calculation stops here, with the title, key figures and
                // notes only.
                if (!r.contains("checks")) return parts;
                QStringList cases;
                // Non-string case entries become empty strings.
                for (const auto& x : S["cases"]) cases << q(x);
                const Json& g = S["gen"];
                std::vector<ReportKit::Block> p1;
                p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
                p1.push_back(kit.kv({{QStringLiteral("기초 저면 심도"), QStringLiteral("Df %1 m").arg(f(r["Df"], 3)),
                                      S.value("DfMode", std::string("auto")) == "auto" ? QStringLiteral("최하단 절점") : QStringLiteral("직접 입력")},
                                     {QStringLiteral("설계 지하수위"), QStringLiteral("G.L −%1 m").arg(f(r["lvWater"], 3)), QStringLiteral("개요판 지반")},
                                     {QStringLiteral("단위중량"), QStringLiteral("물 %1 · 콘크리트 %2 kN/m³").arg(f(r["gw"], 2), f(r["gc"], 1)), {}},
                                     {QStringLiteral("자중 케이스"), cases.isEmpty() ? QStringLiteral("-") : cases.join(QStringLiteral(", ")),
                                      g.contains("unit") ? QStringLiteral("모델 단위 %1").arg(q(g["unit"])) : QString()},
                                     {QStringLiteral("목표 안전율"), f(r["target"], 2), QStringLiteral("관용값 (기본 1.2)")}}));
                p1.push_back(kit.H2(QStringLiteral("2. 부력과 저항 (Uplift and Resistance)")));
                p1.push_back(kit.table(summaryRows(r)));
                // Page one holds the conditions and the summary, page two the plan, and page three
                // the node tables and the countermeasure.
                parts.pages.push_back(std::move(p1));
                std::vector<ReportKit::Block> p2;
                p2.push_back(kit.H2(QStringLiteral("3. 기초 저면 (Base Plan)")));
                // The plan takes its nodes from the state and its cells and margins from the
                // result.
                p2.push_back(kit.figure(q(planSvg(S, r)), QStringLiteral("기초 저면 · 절점별 유효면적")));
                parts.pages.push_back(std::move(p2));
                std::vector<ReportKit::Block> p3;
                p3.push_back(kit.H2(QStringLiteral("4. 절점별 검토 (Node Check)")));
                // The node rows go through kit.tables with 40, and each table block it returns is
                // appended.
                for (auto& t : kit.tables(nodeRows(r), 40)) p3.push_back(std::move(t));
                p3.push_back(kit.H2(QStringLiteral("5. 부족분 대책 (Countermeasure)")));
                p3.push_back(kit.table(counterRows(r)));
                parts.pages.push_back(std::move(p3));
                parts.appendix = buoyAppendix(r);
                return parts;
            }};
}

}  // namespace kesto::buoy
