/*
 * Turns a corbel calculation into report content: the check and steel tables, key figures, an
 * appendix of formula blocks, and the ReportEntry that assembles two pages from them. Each builder
 * returns only a header, or nothing, when the result lacks "checks" (or "As" for steel). An input
 * failure therefore still gets a title and notes but no body. The helpers q, f and F print
 * non-strings as empty text and non-numbers as "-", so absent result fields show as placeholders.
 * Inputs are read from the result's "in" echo; the flat record is reloaded only for the name, mode
 * and elevation figure.
 */
#include "modules/corbel/report/corbelreport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/corbel/figures/corbelfigures.h"
#include "modules/corbel/prep/corbelcalc.h"

namespace kesto::corbel {

namespace {
// A string JSON value becomes its text; any other type becomes empty text.
QString q(const std::string& s) { return QString::fromStdString(s); }
QString q(const Json& v) { return v.is_string() ? q(v.get<std::string>()) : QString(); }
// Numbers are formatted to d decimals; anything else shows as "-". F does the same but returns
// std::string for the appendix.
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("-"); }
std::string F(const Json& v, int d) { return v.is_number() ? fmt(v.get<double>(), d) : std::string("-"); }
}  // namespace

// Each check supplies one row: demand and capacity to 2 decimals, ratio to 3, and O.K or N.G. Each
// check is expected to hold a boolean ok.
std::vector<QStringList> checkRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("항목"), QStringLiteral("소요"), QStringLiteral("설계"),
                                   QStringLiteral("단위"), QStringLiteral("검토비"), QStringLiteral("판정")}};
    if (!res.contains("checks")) return rows;
    for (const auto& c : res["checks"])
        rows.push_back({q(c["grp"]), q(c["name"]), f(c["dem"], 2), f(c["cap"], 2), q(c["unit"]), f(c["ratio"], 3),
                        c["ok"].get<bool>() ? QStringLiteral("O.K") : QStringLiteral("N.G")});
    return rows;
}

std::vector<QStringList> steelRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("항목"), QStringLiteral("식"), QStringLiteral("값 (mm²)")}};
    if (!r.contains("As")) return rows;
    // The formula column is fixed text; each value comes from the result to one decimal.
    rows.push_back({QStringLiteral("전단마찰 Avf"), QStringLiteral("Vu / (φv·fy·μ)"), f(r["Avf"], 1)});
    rows.push_back({QStringLiteral("휨 Af"), QStringLiteral("Mu / (φf·fy·0.9d)"), f(r["Af"], 1)});
    rows.push_back({QStringLiteral("직접인장 An"), QStringLiteral("Nuc / (φf·fy)"), f(r["An"], 1)});
    rows.push_back({QStringLiteral("휨 Af + An"), QString(), f(r["As1"], 1)});
    rows.push_back({QStringLiteral("전단마찰 2Avf/3 + An"), QString(), f(r["As2"], 1)});
    rows.push_back({QStringLiteral("최소철근 0.04(fck/fy)bw·d"), QString(), f(r["AsMin"], 1)});
    // The formula cell names the governing case, read from asGov.
    rows.push_back({QStringLiteral("주인장철근 As"), q(r["asGov"]), f(r["As"], 1)});
    rows.push_back({QStringLiteral("폐쇄 스터럽 Ah"), QStringLiteral("0.5·(As − An)"), f(r["Ah"], 1)});
    const Json& I = r["in"];
    // %1–%3 are filled in order. For example, nMainUse 3, barMain D22 and nMainReq 2 read "3-D22
    // (소요 2본)".
    rows.push_back({QStringLiteral("주인장철근 배근"), QStringLiteral("%1-%2 (소요 %3본)").arg(f(r["nMainUse"], 0), q(I["barMain"]), f(r["nMainReq"], 0)),
                    f(r["AsProv"], 1)});
    rows.push_back({QStringLiteral("폐쇄 스터럽 배근"),
                    QStringLiteral("%1개 %2 @%3 (소요 %4개)").arg(f(r["nHUse"], 0), q(I["barH"]), f(r["sH"], 0), f(r["nHReq"], 0)),
                    f(r["AhProv"], 1)});
    return rows;
}

// Gives five figures: verdict, governing ratio, main bars, stirrups and φVn,max. Only the first
// two pass !ok as their fourth field.
std::vector<kit::KeyFigure> corbelKeyFigures(const Json& r) {
    if (!r.contains("checks")) return {};
    // An absent ok counts as failing.
    const bool ok = r.value("ok", false);
    QStringList failing;
    for (const auto& c : r["checks"])
        if (!c["ok"].get<bool>()) failing << q(c["name"]);
    const Json& I = r["in"];
    return {{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
            {QStringLiteral("검토비"), f(r["gov"]["ratio"], 3), q(r["gov"]["name"]), !ok},
            {QStringLiteral("주인장철근"), QStringLiteral("%1-%2").arg(f(r["nMainUse"], 0), q(I["barMain"])),
             QStringLiteral("As %1 mm² · %2").arg(f(r["As"], 0), q(r["asGov"]))},
            {QStringLiteral("폐쇄 스터럽"), QStringLiteral("%1개 %2").arg(f(r["nHUse"], 0), q(I["barH"])),
             QStringLiteral("Ah %1 mm² · 2d/3 = %2 mm").arg(f(r["Ah"], 0), f(r["zoneH"], 0))},
            {QStringLiteral("φVn,max"), f(r["phiVnMax"], 1) + QStringLiteral(" kN"), QStringLiteral("%1 상한 %2 MPa").arg(q(r["caps"]["family"]), f(r["caps"]["gov"], 2))}};
}

// Each block opens with a heading line (first field true), followed by rows of symbol, expression
// and value. The expressions are built from the echoed inputs, so the reader sees the numbers that
// were used.
std::vector<kit::AppendixBlock> corbelAppendix(const Json& r) {
    if (!r.contains("checks")) return {};
    const Json& I = r["in"];
    std::vector<kit::AppendixBlock> out;
    out.push_back({{true, "1. 단면", "", ""},
                   {false, "d", "h − 피복 = " + F(I["h"], 0) + " − " + F(I["cover"], 0), F(r["d"], 1) + " mm"},
                   {false, "Ac", "bw·d", F(r["Ac"], 0) + " mm²"},
                   {false, "av/d", F(I["av"], 0) + " / " + F(r["d"], 1), F(r["avd"], 3)},
                   {false, "μ", I["muUser"].get<bool>() ? "직접 입력" : "면 μ × λ", F(r["mu"], 3)}});
    out.push_back({{true, "2. 소요 철근량", "", ""},
                   {false, "Nuc", "max(Nuc, 0.2Vu) (자동) 또는 입력값", F(r["Nuc"], 1) + " kN"},
                   {false, "Mu", "Vu·av + Nuc·(h − d)", F(r["Mu"], 2) + " kN·m"},
                   {false, "Avf", "Vu/(φv·fy,vf·μ), fy,vf = " + F(r["fyvf"], 0) + " MPa", F(r["Avf"], 1) + " mm²"},
                   {false, "Af", "Mu/(φf·fy·0.9d)", F(r["Af"], 1) + " mm²"},
                   {false, "An", "Nuc/(φf·fy)", F(r["An"], 1) + " mm²"},
                   {false, "As", "max(Af + An, 2Avf/3 + An, 0.04(fck/fy)bw·d)", F(r["As"], 1) + " mm²"},
                   {false, "Ah", "0.5·(As − An)", F(r["Ah"], 1) + " mm²"}});
    out.push_back({{true, "3. 전단강도 상한", "", ""},
                   {false, "브래킷", r["caps"]["brExpr"].get<std::string>(), F(r["caps"]["br"], 3) + " MPa"},
                   {false, "전단마찰", r["caps"]["vfExpr"].get<std::string>(), F(r["caps"]["vf"], 3) + " MPa"},
                   {false, "φVn,max", "φv·(최솟값)·Ac", F(r["phiVnMax"], 1) + " kN"}});
    out.push_back({{true, "4. 지압", "", ""},
                   {false, "A1,req", "Vu/(φb·0.85·fck)", F(r["A1req"], 0) + " mm²"},
                   {false, "A1,prov", "bpB·bpL", F(r["A1prov"], 0) + " mm²"}});
    return out;
}

// Registered under "bracket", the same id as corbelCalculation.
kit::ReportEntry corbelReport() {
    return {"bracket", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                // The record is reloaded from the flat input, as the calculation does, so the
                // name, mode and figure match what was calculated.
                const Json S = kit::withoutUi(loadCorbelState(flat));
                const Json& r = c.result;
                kit::ReportParts parts;
                parts.title.title = QStringLiteral("브라켓 검토");
                parts.title.titleEn = QStringLiteral("CORBEL DESIGN");
                parts.title.standard = QStringLiteral("KDS 14 20 22");
                parts.title.scope.push_back({QStringLiteral("부재"), q(S.value("name", std::string("BR1"))),
                                             S.value("mode", std::string("req")) == "check" ? QStringLiteral("실제 배근 검토") : QStringLiteral("소요량 산정")});
                // Key figures and notes are set before the "checks" gate, so they appear even when
                // the run stopped on input.
                parts.keyFigures = corbelKeyFigures(r);
                parts.notes = kit::noteLines(c.notes);
                if (!r.contains("checks")) return parts;
                const Json& I = r["in"];
                std::vector<ReportKit::Block> p1;
                p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
                // λ is taken from the engine's echo as a number; a non-numeric value prints "-".
                p1.push_back(kit.kv({{QStringLiteral("재료"), QStringLiteral("fck %1 · fy %2 MPa").arg(f(I["fck"], 0), f(I["fy"], 0)),
                                      QStringLiteral("λ %1").arg(f(I["lambda"], 2))},
                                     {QStringLiteral("접촉면"), q(I["surface"]), QStringLiteral("μ %1").arg(f(r["mu"], 3))},
                                     {QStringLiteral("강도감소계수"), QStringLiteral("전단 %1 · 휨·인장 %2 · 지압 %3").arg(f(I["phiV"], 2), f(I["phiF"], 2), f(I["phiB"], 2)), {}},
                                     {QStringLiteral("수평인장력"), I["nucUser"].get<bool>() ? QStringLiteral("입력값 그대로") : QStringLiteral("0.2Vu 이상"), {}}}));
                p1.push_back(kit.H2(QStringLiteral("2. 단면 · 하중")));
                p1.push_back(kit.kv({{QStringLiteral("단면"), QStringLiteral("h %1 · bw %2 · d %3 mm").arg(f(I["h"], 0), f(I["bw"], 0), f(r["d"], 1)),
                                      QStringLiteral("피복 %1 mm (철근 중심)").arg(f(I["cover"], 0))},
                                     {QStringLiteral("돌출 · 외단"), QStringLiteral("Lp %1 · h2 %2 mm").arg(f(I["Lp"], 0), f(I["h2"], 0)), {}},
                                     {QStringLiteral("하중"), QStringLiteral("Vu %1 kN · Nuc %2 kN").arg(f(I["Vu"], 1), f(r["Nuc"], 1)),
                                      QStringLiteral("입력 Nuc %1 kN").arg(f(I["NucIn"], 1))},
                                     {QStringLiteral("재하 위치"), QStringLiteral("av %1 mm · av/d %2").arg(f(I["av"], 0), f(r["avd"], 3)), {}},
                                     {QStringLiteral("지압판"), QStringLiteral("%1 × %2 mm").arg(f(I["bpB"], 0), f(I["bpL"], 0)), {}}}));
                // Passing r lets the figure draw the stirrup count actually used (nHUse).
                p1.push_back(kit.figure(q(elevationSvg(S, r)), QStringLiteral("브라켓 입면")));
                parts.pages.push_back(std::move(p1));
                std::vector<ReportKit::Block> p2;
                p2.push_back(kit.H2(QStringLiteral("3. 소요 철근량")));
                p2.push_back(kit.table(steelRows(r)));
                p2.push_back(kit.H2(QStringLiteral("4. 전단강도 상한")));
                // Lists both shear-stress caps and the governing family's stress. The last row
                // shows that stress and the resulting φVn,max side by side.
                p2.push_back(kit.table({{QStringLiteral("구분"), QStringLiteral("식"), QStringLiteral("응력 (MPa)")},
                                        {QStringLiteral("브래킷"), q(r["caps"]["brExpr"]), f(r["caps"]["br"], 3)},
                                        {QStringLiteral("전단마찰"), q(r["caps"]["vfExpr"]), f(r["caps"]["vf"], 3)},
                                        {QStringLiteral("지배 (%1)").arg(q(r["caps"]["family"])), QStringLiteral("φVn,max = φv·v·Ac"),
                                         QStringLiteral("%1 → %2 kN").arg(f(r["caps"]["gov"], 3), f(r["phiVnMax"], 1))}}));
                p2.push_back(kit.H2(QStringLiteral("5. 검토 (Check)")));
                p2.push_back(kit.table(checkRows(r)));
                parts.pages.push_back(std::move(p2));
                parts.appendix = corbelAppendix(r);
                return parts;
            }};
}

}  // namespace kesto::corbel
