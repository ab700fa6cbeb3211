/*
 * Builds the opening report and the tables the screen shows, all from the calculation's result
 * JSON. The result's kind picks beam, out-of-plane wall or in-plane wall layouts, and any kind
 * other than beam or wallOut takes the pier forms. Small helpers format JSON values and print "-"
 * for any non-number, so a missing entry leaves a dash instead of stopping a table. openingReport
 * reloads the state from the flat record, then fills the title, key figures and notes. When the
 * result has checks, it adds a page of conditions and the elevation, a page of detail, check and
 * reinforcement tables, and the appendix.
 */
#include "modules/opening/report/openingreport.h"

#include "base/numfmt.h"
#include "modules/opening/figures/openingfigures.h"
#include "modules/opening/prep/openingcalc.h"

namespace kesto::opening {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// Anything that is not a string becomes an empty QString.
QString q(const Json& v) { return v.is_string() ? q(v.get<std::string>()) : QString(); }
// A number is printed to d decimals; anything else, including null or missing, prints as "-".
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("-"); }
// A required area that is not a number is shown as a shortage message instead of "-": thickness
// for walls, section for beams.
QString req(const Json& v, bool wall) {
    return v.is_number() ? f(v, 0) : wall ? QStringLiteral("두께 부족") : QStringLiteral("단면 부족");
}
// std::string version of f, used for the appendix blocks.
std::string F(const Json& v, int d) { return v.is_number() ? fmt(v.get<double>(), d) : std::string("-"); }
}  // namespace

// The header row always comes first; a result without checks yields the header alone.
std::vector<QStringList> checkRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("항목"), QStringLiteral("소요"), QStringLiteral("설계"),
                                   QStringLiteral("단위"), QStringLiteral("검토비"), QStringLiteral("판정")}};
    if (!res.contains("checks")) return rows;
    for (const auto& c : res["checks"]) {
        // Checks with an empty unit get four decimals, others one; a value of 0.0025 would
        // otherwise print as 0.0.
        const int dec = c["u"] == "" ? 4 : 1;
        // A demand that is not a number is printed as a section shortage. The ok flag picks O.K or
        // N.G.
        rows.push_back({q(c["grp"]), q(c["name"]), c["dem"].is_number() ? f(c["dem"], dec) : QStringLiteral("단면 부족"), f(c["cap"], dec),
                        q(c["u"]), f(c["ratio"], 3), c["ok"].get<bool>() ? QStringLiteral("O.K") : QStringLiteral("N.G")});
    }
    return rows;
}

// Reads kind from the result record, with beam as the default when it is absent.
std::vector<QStringList> detailRows(const Json& r) {
    const std::string kind = r.value("kind", std::string("beam"));
    if (kind == "beam") {
        std::vector<QStringList> rows{{QStringLiteral("현"), QStringLiteral("높이"), QStringLiteral("d"), QStringLiteral("V (kN)"),
                                       QStringLiteral("M (kN·m)"), QStringLiteral("소요 As"), QStringLiteral("배근 As"), QStringLiteral("φVc"),
                                       QStringLiteral("φVs"), QStringLiteral("φVn")}};
        // A missing chords, strips or piers array gives a table with only its header.
        for (const auto& c : r.value("chords", Json::array()))
            rows.push_back({q(c["place"]), f(c["h"], 0), f(c["d"], 1), f(c["V"], 1), f(c["M"], 2), req(c["AsReq"], false), f(c["AsProv"], 0),
                            f(c["phiVc"], 1), f(c["phiVs"], 1), f(c["phiVn"], 1)});
        return rows;
    }
    if (kind == "wallOut") {
        std::vector<QStringList> rows{{QStringLiteral("띠"), QStringLiteral("방향"), QStringLiteral("폭"), QStringLiteral("d"),
                                       QStringLiteral("M (kN·m)"), QStringLiteral("V (kN)"), QStringLiteral("휨 As"), QStringLiteral("끊긴 몫"),
                                       QStringLiteral("소요 계"), QStringLiteral("배근 As")}};
        for (const auto& s : r.value("strips", Json::array()))
            rows.push_back({q(s["grp"]), q(s["dir"]), f(s["bs"], 0), f(s["d"], 1), f(s["M"], 2), f(s["V"], 1), req(s["AsFlex"], true),
                            f(s["cutShare"], 0), req(s["AsReq"], true), f(s["AsProv"], 0)});
        return rows;
    }
    std::vector<QStringList> rows{{QStringLiteral("벽기둥"), QStringLiteral("길이"), QStringLiteral("강성비"), QStringLiteral("Vu (kN)"),
                                   QStringLiteral("d"), QStringLiteral("φVc"), QStringLiteral("φVs"), QStringLiteral("φVn"),
                                   QStringLiteral("응력 (MPa)"), QStringLiteral("검토비")}};
    for (const auto& p : r.value("piers", Json::array()))
        rows.push_back({q(p["name"]), f(p["L"], 0), f(p["share"], 3), f(p["V"], 1), f(p["d"], 0), f(p["phiVc"], 1), f(p["phiVs"], 1),
                        f(p["phiVn"], 1), f(p["stress"], 3), f(p["ratio"], 3)});
    return rows;
}

std::vector<QStringList> reinfRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("위치"), QStringLiteral("보강")}};
    // Shortfalls first, then the fixed rows.
    for (bool lack : {true, false})
        for (const auto& x : r.value("reinf", Json::array()))
            if (x["lack"].get<bool>() == lack) rows.push_back({q(x["place"]) + (lack ? QStringLiteral(" 부족") : QString()), q(x["text"])});
    return rows;
}

std::vector<kit::KeyFigure> openingKeyFigures(const Json& r) {
    // A result without checks gets no key figures.
    if (!r.contains("checks")) return {};
    const bool ok = r.value("ok", false);
    QStringList failing;
    for (const auto& c : r["checks"])
        if (!c["ok"].get<bool>()) failing << q(c["grp"]) + QStringLiteral(" ") + q(c["name"]);
    // The first two figures are common to every kind: the verdict with the failing checks listed,
    // and the governing ratio. Both are flagged when the result is not ok.
    std::vector<kit::KeyFigure> out{{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
                                    {QStringLiteral("검토비"), f(r["gov"]["ratio"], 3), q(r["gov"]["grp"]) + QStringLiteral(" ") + q(r["gov"]["name"]), !ok}};
    const std::string kind = r["kind"];
    if (kind == "beam") {
        // Beam figures read fixed positions: the first check's ratio is shown as the main moment,
        // next to Mu and the full section's φMn.
        out.push_back({QStringLiteral("주모멘트"), f(r["checks"][0]["ratio"], 3), QStringLiteral("Mu %1 / φMn %2 kN·m").arg(f(r["forces"]["Mu"], 1), f(r["full"]["phiMn"], 1))});
        out.push_back({QStringLiteral("c / 위 현"), QStringLiteral("%1 / %2 mm").arg(f(r["full"]["c"], 0), f(r["geo"]["HUP"], 0)), {}});
        out.push_back({QStringLiteral("전단 분배"), QStringLiteral("%1 / %2").arg(f(r["shares"]["up"], 3), f(r["shares"]["lo"], 3)), QStringLiteral("위 / 아래")});
    } else if (kind == "wallOut") {
        out.push_back({QStringLiteral("띠 폭"), f(r["geo"]["bs"], 0) + QStringLiteral(" mm"), {}});
        // Out-of-plane figures take the first and third checks' ratios as the left-right and
        // top-bottom flexure ratios.
        out.push_back({QStringLiteral("좌·우 / 상·하"), QStringLiteral("%1 / %2").arg(f(r["checks"][0]["ratio"], 3), f(r["checks"][2]["ratio"], 3)), QStringLiteral("휨 검토비")});
    } else {
        // piers[0] and piers[1] are read as the left and right piers.
        const Json& p = r["piers"];
        out.push_back({QStringLiteral("벽기둥"), QStringLiteral("%1 / %2 mm").arg(f(p[0]["L"], 0), f(p[1]["L"], 0)), QStringLiteral("좌 / 우")});
        out.push_back({QStringLiteral("전단 분배"), QStringLiteral("%1 / %2").arg(f(p[0]["share"], 3), f(p[1]["share"], 3)), {}});
    }
    return out;
}

std::vector<kit::AppendixBlock> openingAppendix(const Json& r) {
    // Each block starts with a heading row (true flag), followed by rows of label, formula and
    // value.
    if (!r.contains("checks")) return {};
    std::vector<kit::AppendixBlock> out;
    const std::string kind = r["kind"];
    if (kind == "beam") {
        const Json& g = r["geo"];
        out.push_back({{true, "1. 형상", "", ""},
                       {false, "개구부", "Wo × Ho", F(g["Wo"], 0) + " × " + F(g["Ho"], 0) + " mm"},
                       {false, "HUP · HLO", "H − (중심 + Ho/2) · 중심 − Ho/2", F(g["HUP"], 0) + " · " + F(g["HLO"], 0) + " mm"},
                       {false, "d · dt", "H − 하부근 도심 · H − 바깥 하부근", F(g["d"], 1) + " · " + F(g["dt"], 1) + " mm"}});
        out.push_back({{true, "2. 전단면 휨", "", ""},
                       {false, "c", "Cc + Cs − Ts = 0 (이분법)", F(r["full"]["c"], 1) + " mm"},
                       {false, "φ", "εt = " + F(r["full"]["epsT"], 5), F(r["full"]["phi"], 3)},
                       {false, "φMn", "Cc(d − a/2) + Cs(d − d′)", F(r["full"]["phiMn"], 1) + " kN·m"},
                       {false, "하부현 인장 As", r["tension"]["mode"] == "cap" ? "Ts/fy (내력 기준)" : "소요 As (소요 기준)",
                        F(r["tension"]["As"], 0) + " mm²"}});
        kit::AppendixBlock ch{{true, "3. 비렌딜", "", ""}};
        // One row per chord, showing its share of the maximum shear and the resulting V and M.
        for (const auto& c : r["chords"])
            ch.push_back({false, c["place"].get<std::string>(), "V = Vmax·" + F(c["share"], 3) + ", M = Vavg·share·Wo/2",
                          F(c["V"], 1) + " kN · " + F(c["M"], 2) + " kN·m"});
        out.push_back(ch);
    } else if (kind == "wallOut") {
        const Json& g = r["geo"];
        out.push_back({{true, "1. 띠", "", ""},
                       {false, "dv · dh", "바깥 철근 순서대로", F(g["dv"], 1) + " · " + F(g["dh"], 1) + " mm"},
                       {false, "bs", "입력 또는 max(2t, min(Wo, Ho)/2)", F(g["bs"], 0) + " mm"},
                       {false, "끊긴 철근", "(Wo/sv)·면 · (Ho/sh)·면", F(g["cutV"], 0) + " · " + F(g["cutH"], 0) + " mm²"}});
    } else {
        const Json& g = r["geo"];
        out.push_back({{true, "1. 벽기둥 강성", "", ""},
                       {false, "Ec · G", "8500·∛(fck + 4) · Ec/2.4", F(g["Ec"], 0) + " · " + F(g["G"], 0) + " MPa"},
                       {false, "k", "1/(Ho³/(12 or 3·Ec·I) + 1.2·Ho/(G·t·L))", F(r["piers"][0]["k"], 0) + " · " + F(r["piers"][1]["k"], 0) + " N/mm"},
                       {false, "ρv · ρh", "면·Ab/(t·s)", F(g["rhoV"], 5) + " · " + F(g["rhoH"], 5)},
                       {false, "간격 상한", "min(Lw/5, 3t, 450)", F(g["sLim"], 0) + " mm"}});
    }
    return out;
}

kit::ReportEntry openingReport() {
    return {"opening", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                // The state is reloaded exactly as the calculation does, so the figure and the
                // title use the same normalised values.
                const Json S = kit::withoutUi(loadOpeningState(flat));
                const Json& r = c.result;
                kit::ReportParts parts;
                parts.title.title = QStringLiteral("개구부 검토");
                parts.title.titleEn = QStringLiteral("OPENING DESIGN");
                parts.title.standard = QStringLiteral("KDS 14 20 20 · 14 20 22");
                // The title scope takes kind from the state; any kind other than wallOut or wallIn
                // is labelled as a beam web.
                const std::string kind = S.value("kind", std::string("beam"));
                parts.title.scope.push_back({QStringLiteral("부재"), q(S.value("name", std::string("B1"))),
                                             kind == "wallOut" ? QStringLiteral("벽 면외") : kind == "wallIn" ? QStringLiteral("벽 면내") : QStringLiteral("보 웨브")});
                parts.keyFigures = openingKeyFigures(r);
                parts.notes = kit::noteLines(c.notes);
                // Without checks, the report holds only the title, key figures and notes.
                if (!r.contains("checks")) return parts;
                const Json& I = r["in"];
                std::vector<ReportKit::Block> p1;
                p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
                std::vector<ReportKvRow> cond{{QStringLiteral("재료"), QStringLiteral("fck %1 · fy %2 · fys %3 MPa").arg(f(I["fck"], 0), f(I["fy"], 0), f(I["fys"], 0)),
                                               QStringLiteral("λ %1").arg(f(I["lambda"], 2))},
                                              {QStringLiteral("강도감소계수"), QStringLiteral("휨 %1 · 전단 %2").arg(f(I["phiF"], 2), f(I["phiV"], 2)), {}},
                                              {QStringLiteral("피복"), QStringLiteral("%1 mm").arg(f(I["cover"], 0)), {}}};
                // The beam's opening size comes from the result's geo, and the wall's size from
                // the echoed inputs; faces equal to 1 marks one-face reinforcement.
                if (kind == "beam")
                    cond.push_back({QStringLiteral("단면 · 개구부"), QStringLiteral("B %1 × H %2 · %3 × %4 mm").arg(f(I["B"], 0), f(I["H"], 0), f(r["geo"]["Wo"], 0), f(r["geo"]["Ho"], 0)), {}});
                else
                    cond.push_back({QStringLiteral("벽 · 개구부"), QStringLiteral("t %1 · %2 × %3 mm").arg(f(I["t"], 0), f(I["Wo"], 0), f(I["Ho"], 0)),
                                    I["faces"] == 1 ? QStringLiteral("단면 배근") : QStringLiteral("양면 배근")});
                p1.push_back(kit.kv(cond));
                p1.push_back(kit.H2(QStringLiteral("2. 개요도 (Layout)")));
                // The elevation is drawn from the reloaded state and this result, so its share
                // labels match the tables.
                p1.push_back(kit.figure(q(elevationSvg(S, r)), QStringLiteral("개구부 입면")));
                parts.pages.push_back(std::move(p1));
                std::vector<ReportKit::Block> p2;
                // The third section's heading follows kind, matching the table detailRows picks.
                p2.push_back(kit.H2(kind == "beam"      ? QStringLiteral("3. 단면력과 전단 분배 (Forces & Shear Distribution)")
                                    : kind == "wallOut" ? QStringLiteral("3. 둘레 띠 (Strips around the Opening)")
                                                        : QStringLiteral("3. 벽기둥 (Wall Piers)")));
                p2.push_back(kit.table(detailRows(r)));
                p2.push_back(kit.H2(QStringLiteral("4. 검토 (Check)")));
                p2.push_back(kit.table(checkRows(r)));
                p2.push_back(kit.H2(QStringLiteral("5. 보강 명세 (Reinforcement around the Opening)")));
                p2.push_back(kit.table(reinfRows(r)));
                parts.pages.push_back(std::move(p2));
                // The appendix stays empty when the result has no checks, and holds one beam block
                // set, one strip block or one pier block otherwise.
                parts.appendix = openingAppendix(r);
                return parts;
            }};
}

}  // namespace kesto::opening
