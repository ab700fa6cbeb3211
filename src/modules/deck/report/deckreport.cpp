/*
 * Builds the deck-slab report and its tables from the calculation's result JSON. Each row builder
 * starts with a header row and returns only that when its section is missing. deckReport lays them
 * out with the two figures over three pages, and the key figures and appendix summarise the checks
 * and the construction and service formulas. When the result has no checks, as after an input
 * failure, the report holds only the title, the key figures (then empty) and the notes. Flags read
 * with get<bool> (ref, ok, shored, servInner) must be booleans in the result.
 */
#include "modules/deck/report/deckreport.h"

#include "base/numfmt.h"
#include "modules/deck/figures/deckfigures.h"
#include "modules/deck/prep/deckcalc.h"

namespace kesto::deck {

namespace {
// q turns text, or a JSON string, into a QString; any other JSON gives an empty string. f and F
// format a JSON number to d decimals, for Qt and std strings respectively, and show - for anything
// else.
QString q(const std::string& s) { return QString::fromStdString(s); }
QString q(const Json& v) { return v.is_string() ? q(v.get<std::string>()) : QString(); }
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("-"); }
std::string F(const Json& v, int d) { return v.is_number() ? fmt(v.get<double>(), d) : std::string("-"); }
}  // namespace

std::vector<QStringList> checkRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("항목"), QStringLiteral("소요"), QStringLiteral("설계"),
                                   QStringLiteral("단위"), QStringLiteral("검토비"), QStringLiteral("판정")}};
    // Without checks only the header row is returned. deckReport also uses this header to start
    // its stage tables.
    if (!res.contains("checks")) return rows;
    // A reference check shows 참고 whatever its ok flag; every other check shows O.K or N.G.
    for (const auto& c : res["checks"])
        rows.push_back({q(c["grp"]), q(c["name"]), f(c["dem"], 2), f(c["cap"], 2), q(c["unit"]), f(c["ratio"], 3),
                        c["ref"].get<bool>() ? QStringLiteral("참고") : c["ok"].get<bool>() ? QStringLiteral("O.K") : QStringLiteral("N.G")});
    return rows;
}

std::vector<QStringList> loadRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("항목"), QStringLiteral("하중 (kN/m²)")}};
    if (!r.contains("loads")) return rows;
    const Json& l = r["loads"];
    // There are eight fixed rows; a missing value shows as -.
    rows.push_back({QStringLiteral("공통"), QStringLiteral("슬래브 자중 γ·%1 mm").arg(f(l["hc"], 1)), f(l["wSlab"], 3)});
    rows.push_back({QStringLiteral("공통"), QStringLiteral("데크 자중"), f(l["wDeck"], 3)});
    rows.push_back({QStringLiteral("시공시"), QStringLiteral("충격"), f(l["wImp"], 3)});
    rows.push_back({QStringLiteral("시공시"), QStringLiteral("W1 응력용 (작업하중 %1)").arg(f(l["wConsS"], 2)), f(l["W1"], 3)});
    rows.push_back({QStringLiteral("시공시"), QStringLiteral("W2 처짐용 (작업하중 %1)").arg(f(l["wConsD"], 2)), f(l["W2"], 3)});
    rows.push_back({QStringLiteral("사용시"), QStringLiteral("고정하중 WD"), f(l["WD"], 3)});
    rows.push_back({QStringLiteral("사용시"), QStringLiteral("활하중 WL"), f(l["WL"], 3)});
    rows.push_back({QStringLiteral("사용시"), QStringLiteral("계수하중 1.2WD + 1.6WL"), f(l["Wu"], 3)});
    return rows;
}

std::vector<QStringList> serviceRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("위치"), QStringLiteral("Mu (kN·m/m)"), QStringLiteral("d (mm)"), QStringLiteral("fy"),
                                   QStringLiteral("소요 As"), QStringLiteral("배근"), QStringLiteral("설계 As")}};
    if (!r.contains("serv")) return rows;
    const Json& s = r["serv"];
    const Json& g = r["geo"];
    // A required area that is not a number shows 단면 부족 in place of a value.
    rows.push_back({QStringLiteral("상부 (지점부)"), f(s["Mneg"], 2), f(g["dTop"], 1), f(s["fyTop"], 0),
                    s["AsTopReq"].is_number() ? f(s["AsTopReq"], 1) : QStringLiteral("단면 부족"), q(s["topName"]), f(s["AsTopProv"], 1)});
    // The top row pairs the negative moment with dTop; the bottom row pairs the positive moment
    // with dBot.
    rows.push_back({QStringLiteral("하부 (경간부)"), f(s["Mpos"], 2), f(g["dBot"], 1), f(s["fyBot"], 0),
                    s["AsBotReq"].is_number() ? f(s["AsBotReq"], 1) : QStringLiteral("단면 부족"), q(s["botName"]), f(s["AsBotProv"], 1)});
    rows.push_back({QStringLiteral("배력근"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), f(s["AsDistReq"], 1),
                    QStringLiteral("@%1 (소요 @%2)").arg(f(s["sDist"], 0), f(s["sDistReq"], 0)), f(s["AsDistProv"], 1)});
    // The anchorage row reuses the columns: ld goes under required As, the class B lap goes under
    // the bar column, and the unit mm goes in the last column.
    rows.push_back({QStringLiteral("상부근 정착"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                    QStringLiteral("ld %1").arg(f(s["dev"]["ld"], 0)), QStringLiteral("B급 이음 %1").arg(f(s["dev"]["lap"], 0)), QStringLiteral("mm")});
    return rows;
}

std::vector<QStringList> scheduleRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("SLAB"), QStringLiteral("fck"), QStringLiteral("철근 강도"), QStringLiteral("THK"),
                                   QStringLiteral("종류"), QStringLiteral("피복 상/하"), QStringLiteral("상현재"), QStringLiteral("상부 연결근"),
                                   QStringLiteral("상부 보강근"), QStringLiteral("상부 배력근"), QStringLiteral("하현재"), QStringLiteral("하부 연결근"),
                                   QStringLiteral("하부 보강근"), QStringLiteral("하부 배력근"), QStringLiteral("LATTICE"), QStringLiteral("CAMBER"),
                                   QStringLiteral("SUPPORT")}};
    if (!r.contains("schedule")) return rows;
    QStringList row;
    // Seventeen keys in the header's column order produce the single data row. Values that are not
    // strings appear as empty cells.
    for (const char* k : {"SLAB", "fck", "fy", "THK", "kind", "cover", "topChord", "topLink", "topAdd", "topDist", "botChord",
                          "botLink", "botAdd", "botDist", "LATTICE", "CAMBER", "SUPPORT"})
        row << q(r["schedule"][k]);
    rows.push_back(row);
    return rows;
}

std::vector<kit::KeyFigure> deckKeyFigures(const Json& r) {
    // Returns five figures: the verdict, the governing ratio, the construction deflection, the
    // long-term deflection and the frequency. Without checks it returns none.
    if (!r.contains("checks")) return {};
    const bool ok = r.value("ok", false);
    QStringList failing;
    // Reference checks are left out of the failing list, in the same way checkRows never marks
    // them N.G.
    for (const auto& c : r["checks"])
        if (!c["ref"].get<bool>() && !c["ok"].get<bool>()) failing << q(c["name"]);
    const Json& s = r["serv"];
    // The last flag is set on the verdict and ratio figures whenever the result is not ok.
    return {{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
            {QStringLiteral("검토비"), f(r["gov"]["ratio"], 3), QStringLiteral("%1 %2").arg(q(r["gov"]["grp"]), q(r["gov"]["name"])), !ok},
            {QStringLiteral("시공 처짐"), f(r["cons"]["delta"], 2) + QStringLiteral(" mm"), QStringLiteral("Lx %1 mm").arg(f(r["cons"]["Lx"], 0))},
            {QStringLiteral("장기처짐"), f(s["dLong"], 2) + QStringLiteral(" mm"), QStringLiteral("즉시 %1 mm").arg(f(s["dLive"], 2))},
            {QStringLiteral("고유진동수"), f(s["freq"], 1) + QStringLiteral(" Hz"), QStringLiteral("참고값")}};
}

std::vector<kit::AppendixBlock> deckAppendix(const Json& r) {
    if (!r.contains("checks")) return {};
    const Json& c = r["cons"];
    const Json& s = r["serv"];
    std::vector<kit::AppendixBlock> out;
    // Each entry holds a heading flag, a symbol, the formula text and the value. The construction
    // coefficients come from cons.coef.
    kit::AppendixBlock a{{true, "1. 시공단계", "", ""},
                         {false, "Lx", "L − bw + S − 2·aProp", F(c["Lx"], 0) + " mm"},
                         {false, "w1", "W1·P/1000", F(c["w1"], 3) + " kN/m"},
                         {false, "Mp", F(c["coef"]["mPos"], 4) + "·w1·Lx²", F(c["Mp"], 4) + " kN·m"},
                         {false, "Mn", F(c["coef"]["mNeg"], 4) + "·w1·Lx²", F(c["Mn"], 4) + " kN·m"},
                         {false, "V", F(c["coef"]["v"], 3) + "·w1·Lx", F(c["V"], 3) + " kN"},
                         {false, "δ", F(c["coef"]["delta"], 5) + "·W2·Lx⁴/(Es·I)", F(c["delta"], 2) + " mm"}};
    // Truss decks add the truss section's inertia, the top chord's slenderness and the lattice
    // stress. A form deck's block ends with the deflection.
    if (r["in"]["kind"] == "truss") {
        const Json& d = r["deck"];
        a.push_back({false, "I", "트러스 단면 (콘크리트 무시)", F(d["I"], 0) + " mm⁴/m"});
        a.push_back({false, "λ/λp 상현재", F(d["top"]["lambda"], 1) + " / " + F(d["top"]["lambdaP"], 1), F(d["top"]["sfc"], 1) + " MPa"});
        a.push_back({false, "래티스", "Nc = V/sinθ, θ " + F(d["lat"]["theta"], 1) + "°", F(d["lat"]["stress"], 1) + " MPa"});
    }
    out.push_back(a);
    // The Mu+ formula text follows the shored flag. Without shoring, the slab and deck weight is
    // shown as a simple-span term and only the added and live loads carry the continuous
    // coefficient.
    out.push_back({{true, "2. 사용단계", "", ""},
                   {false, "Mu+", r["in"]["shored"].get<bool>() ? "M+·Wu·Lnx²" : "M+·(1.2wAdd + 1.6WL)·Lnx² + 0.125·1.2·(wSlab + wDeck)·Lnx²",
                    F(s["Mpos"], 3) + " kN·m/m"},
                   {false, "Mu−", "M−·Wu·Lnx²", F(s["Mneg"], 3) + " kN·m/m"},
                   {false, "As,req", "max(Rn 식, 0.002bH/2)", F(s["AsBotReq"], 1) + " / " + F(s["AsTopReq"], 1) + " mm²/m"},
                   {false, "φVc", "0.75·√fck/6·b·d", F(s["phiVc"], 1) + " kN/m"},
                   {false, "ld", "0.9·db·fy/√fck·γ/min((c + Ktr)/db, 2.5)", F(s["dev"]["ld"], 0) + " mm"},
                   {false, "Ec", "0.077·mc^1.5·∛(fck + Δf)", F(s["Ec"], 0) + " MPa"},
                   {false, "Icr · Ig", "피치 폭", F(s["Icr"], 0) + " · " + F(s["Ig"], 0) + " mm⁴"},
                   {false, "δ 즉시", "K·(5/48)·M·Lnx²/(Ec·Ie)", F(s["dLive"], 2) + " mm"},
                   {false, "δ 장기", "λΔ·δ지속 + δL, λΔ " + F(s["lamD"], 3), F(s["dLong"], 2) + " mm"},
                   {false, "f", "(1/2π)(π²/L²)√(Ec·I/m), m " + F(s["mass"], 1) + " kg/m²", F(s["freq"], 2) + " Hz"}});
    return out;
}

kit::ReportEntry deckReport() {
    return {"deck", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                // The figures read the normalised state, so they draw the same values the
                // calculation used.
                const Json S = kit::withoutUi(loadDeckState(flat));
                const Json& r = c.result;
                kit::ReportParts parts;
                parts.title.title = QStringLiteral("데크 슬래브 설계");
                parts.title.titleEn = QStringLiteral("DECK SLAB DESIGN");
                parts.title.standard = QStringLiteral("KDS 14 20 : 2022");
                // The name defaults to DS1, and any kind other than form reads as truss, as in
                // inputOf.
                parts.title.scope.push_back({QStringLiteral("부재"), q(S.value("name", std::string("DS1"))),
                                             S.value("kind", std::string("truss")) == "form" ? QStringLiteral("폼데크 (골데크)") : QStringLiteral("철근트러스")});
                parts.keyFigures = deckKeyFigures(r);
                parts.notes = kit::noteLines(c.notes);
                // With no checks there are no design tables, so the report ends after the title,
                // key figures and notes.
                if (!r.contains("checks")) return parts;
                const Json& I = r["in"];
                std::vector<ReportKit::Block> p1;
                p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
                p1.push_back(kit.kv({{QStringLiteral("재료"), QStringLiteral("fck %1 · 현장철근 %2 · 데크 %3 MPa").arg(f(I["fck"], 0), f(I["fy1"], 0), f(I["fyd"], 0)), {}},
                                     {QStringLiteral("슬래브"), QStringLiteral("H %1 mm · 경간 L %2 m · 보 폭 %3 mm").arg(f(I["H"], 0), f(I["L"], 2), f(I["bw"], 0)), {}},
                                     {QStringLiteral("경간 수"), QStringLiteral("시공 %1 · 사용 %2 (%3)").arg(f(I["consSpan"], 0), f(I["servSpan"], 0),
                                                                                                 I["servInner"].get<bool>() ? QStringLiteral("내부") : QStringLiteral("외부")), {}},
                                     {QStringLiteral("가설 지지"), I["shored"].get<bool>() ? QStringLiteral("지지틀 사용") : QStringLiteral("무지주"), {}}}));
                p1.push_back(kit.figure(q(sectionSvg(S)), QStringLiteral("데크 단면")));
                p1.push_back(kit.H2(QStringLiteral("2. 하중 (Loads)")));
                p1.push_back(kit.table(loadRows(r)));
                parts.pages.push_back(std::move(p1));
                std::vector<ReportKit::Block> p2;
                p2.push_back(kit.H2(QStringLiteral("3. 시공단계 검토 (Construction Stage)")));
                // Both stage tables take checkRows' header, then only the rows whose group is 시공시
                // or 사용시. Rows of any other group appear only in the full check table on page
                // three.
                std::vector<QStringList> cons{checkRows(r).front()};
                std::vector<QStringList> serv{checkRows(r).front()};
                for (const auto& row : checkRows(r))
                    if (row[0] == QStringLiteral("시공시")) cons.push_back(row);
                    else if (row[0] == QStringLiteral("사용시")) serv.push_back(row);
                p2.push_back(kit.table(cons));
                p2.push_back(kit.H2(QStringLiteral("4. 사용단계 검토 (Service Stage)")));
                p2.push_back(kit.figure(q(beamSvg(S, r)), QStringLiteral("연속보 모멘트")));
                p2.push_back(kit.table(serviceRows(r)));
                p2.push_back(kit.H3(QStringLiteral("데크 슬래브 일람표")));
                // Seventeen columns do not fit across a page: the top bars, then the bottom bars.
                std::vector<QStringList> top, bottom;
                // Columns 0–9, SLAB through the top distribution bars, form the first table. SLAB
                // plus columns 10–16 form the second, so each row still shows its slab name.
                for (const auto& row : scheduleRows(r)) {
                    top.push_back(row.mid(0, 10));
                    bottom.push_back(QStringList{row[0]} + row.mid(10));
                }
                p2.push_back(kit.table(top));
                p2.push_back(kit.table(bottom));
                parts.pages.push_back(std::move(p2));
                std::vector<ReportKit::Block> p3;
                p3.push_back(kit.H2(QStringLiteral("5. 검토 (Check)")));
                p3.push_back(kit.table(checkRows(r)));
                parts.pages.push_back(std::move(p3));
                // The appendix is the last part and is set only when the result has checks.
                parts.appendix = deckAppendix(r);
                return parts;
            }};
}

}  // namespace kesto::deck
