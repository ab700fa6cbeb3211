/*
 * Builds the embedded plate report and the tables the screen shows, from the loaded record and the
 * calculation's result JSON. embedReport reloads the record the same way the calculation does and
 * rebuilds EmbedInput for the condition texts. It then lays out two pages: conditions, loads and
 * the front and side figures; then bearing or anchor forces, thickness candidates, shear plate and
 * rib rows, and all checks. The key figures and appendix are read from the result JSON. When the
 * result has no checks, the report stops after the title, key figures and notes. Engine values in
 * N and N·mm are shown in kN and kN·m by dividing by 1e3 and 1e6.
 */
#include "modules/embed/report/embedreport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/baseplate/report/basereport.h"
#include "modules/embed/figures/embedfigures.h"
#include "modules/embed/prep/embedcalc.h"

namespace kesto::embed {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString qs(const Json& v) { return v.is_string() ? q(v.get<std::string>()) : QString(); }
// Gives NaN for a non-object, a missing key or a non-number value.
double num(const Json& j, const char* k) { return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : NAN; }
QString f(double v, int d) { return q(fmt(v, d)); }
std::string F(double v, int d) { return fmt(v, d); }

// Any mode other than the four listed, including a missing one, is labelled as no equilibrium.
const char* modeText(const std::string& m) {
    if (m == "axial") return "축력만 (등분포)";
    if (m == "small") return "작은 편심 (지압만)";
    if (m == "large") return "큰 편심 (앵커 인장)";
    if (m == "uplift") return "들림 (앵커 인장)";
    return "평형 불가";
}

// "db" mode prints the catalogue name. Otherwise an H-d×bf×tw×tf name is built from the typed
// values rounded to whole millimetres, for example H-400x200x8x13.
QString sectionName(const Json& S) {
    if (S.value("secMode", std::string("db")) == "db") return qs(S["sec"]);
    return QStringLiteral("H-%1x%2x%3x%4").arg(f(num(S, "d"), 0), f(num(S, "bf"), 0), f(num(S, "tw"), 0), f(num(S, "tf"), 0));
}

// Returns the largest ratio among checks of group grp and the name of that check. r starts at 0,
// so a group with no check or only non-positive ratios gives 0 and leaves name untouched. A NaN
// ratio never wins the comparison, and ties keep the first check.
double ratioOf(const Json& res, const std::string& grp, QString* name) {
    double r = 0;
    for (const auto& c : res["checks"])
        if (c["grp"] == grp && num(c, "ratio") > r) {
            r = num(c, "ratio");
            if (name) *name = qs(c["name"]);
        }
    return r;
}

}  // namespace

std::vector<QStringList> forceRows(const Json& res) {
    std::vector<QStringList> rows;
    // A result without "axes" gives no rows at all, not even a header.
    if (!res.contains("axes")) return rows;
    // A non-empty "axes" array is the bearing table, one row per axis. An empty one switches to
    // the per-anchor table built from "forces".
    if (!res["axes"].empty()) {
        rows.push_back({QStringLiteral("축"), QStringLiteral("상태"), QStringLiteral("e (mm)"), QStringLiteral("f (mm)"), QStringLiteral("Y (mm)"),
                        QStringLiteral("fp (MPa)"), QStringLiteral("T (kN)"), QStringLiteral("T2 (kN)")});
        for (const auto& a : res["axes"]) {
            // The eccentricity column is filled only for the small and large eccentricity modes;
            // other modes show "-".
            const bool hasE = a["mode"] == "small" || a["mode"] == "large";
            rows.push_back({qs(a["axis"]), q(modeText(a["mode"])), hasE ? f(num(a, "e"), 1) : QStringLiteral("-"), f(num(a, "f"), 1), f(num(a, "Y"), 1),
                            f(num(a, "fp"), 3), f(num(a, "T") / 1e3, 2), f(num(a, "T2") / 1e3, 2)});
        }
        return rows;
    }
    rows.push_back({QStringLiteral("앵커 (x · y)"), QStringLiteral("축력 분담"), QStringLiteral("면밖 휨 분담"), QStringLiteral("F (kN)"), QStringLiteral("상태")});
    for (const auto& a : res["forces"])
        rows.push_back({QStringLiteral("%1 · %2").arg(f(num(a, "x"), 0), f(num(a, "y"), 0)), f(num(a, "fromN") / 1e3, 2), f(num(a, "fromM") / 1e3, 2),
                        f(num(a, "F") / 1e3, 2), num(a, "F") > 0 ? QStringLiteral("인장") : QStringLiteral("압축")});
    return rows;
}

// The header row is always returned, even when "cands" is missing.
std::vector<QStringList> candidateRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("후보"), QStringLiteral("Mpl (N·mm/mm)"), QStringLiteral("t,req (mm)"), QString()}};
    if (!res.contains("cands")) return rows;
    // tGov defaults to -1, so no row is marked when it is absent. i++ compares before
    // incrementing, so tGov 0 marks the first candidate.
    const int g = res.value("tGov", -1);
    int i = 0;
    for (const auto& c : res["cands"])
        rows.push_back({qs(c["name"]), f(num(c, "Mpl"), 0), f(num(c, "t"), 2), i++ == g ? QStringLiteral("◀") : QString()});
    return rows;
}

// Returns nothing when there are no checks. Otherwise it builds six figures: verdict with the
// failing check names, maximum ratio with the governing check, anchor tension, anchor shear, plate
// thickness and shear plate. The last field of each figure raises a flag when the design or that
// item fails, or the ratio exceeds 1.
std::vector<kit::KeyFigure> embedKeyFigures(const Json& S, const kit::Calculation& c) {
    const Json& r = c.result;
    if (!r.contains("checks") || r["checks"].empty()) return {};
    const bool ok = r.value("ok", false);
    QStringList failing;
    for (const auto& x : r["checks"])
        if (!x["ok"].get<bool>()) failing << qs(x["name"]);
    QString nName, vName;
    // Tension and shear ratios also carry the name of their governing check; the shear plate ratio
    // needs no name.
    const double rN = ratioOf(r, "앵커 인장", &nName), rV = ratioOf(r, "앵커 전단", &vName), rS = ratioOf(r, "전단 플레이트", nullptr);
    const Json& dem = r["data"]["demand"];
    const Json* plt = nullptr;
    // Keeps the last check with id "PLT" for the thickness figure.
    for (const auto& x : r["checks"])
        if (x["id"] == "PLT") plt = &x;
    const bool sp = S.value("sp", std::string("yes")) == "yes";
    return {{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
            {QStringLiteral("최대 검토비"), f(num(r, "maxRatio"), 3), qs(r["gov"]["name"]), !ok},
            {QStringLiteral("앵커 인장"), num(dem, "Nua") > 0 ? f(rN, 3) : QStringLiteral("인장 없음"),
             num(dem, "Nua") > 0 ? QStringLiteral("%1 · %2 kN/개").arg(nName, f(num(dem, "Nua") / 1e3, 1)) : QString(), rN > 1},
            {QStringLiteral("앵커 전단"), num(dem, "V") > 0 ? f(rV, 3) : QStringLiteral("전단 없음"), num(dem, "V") > 0 ? vName : QString(), rV > 1},
            {QStringLiteral("플레이트 두께"), QStringLiteral("%1 / %2 mm").arg(f(num(*plt, "demand"), 1), f(num(*plt, "cap"), 0)), qs((*plt)["sub"]),
             !(*plt)["ok"].get<bool>()},
            {QStringLiteral("전단 플레이트"), sp ? f(rS, 3) : QStringLiteral("-"), sp ? QString() : QStringLiteral("직접 용접 (없음)"), rS > 1}};
}

// Builds up to four appendix blocks. They cover beam capacity and demand, plate thickness
// candidates with stiffening lines, each check that has a formula, and the concrete shear cases
// when the result lists any.
std::vector<kit::AppendixBlock> embedAppendix(const Json& S, const kit::Calculation& c) {
    const Json& r = c.result;
    if (!r.contains("checks") || r["checks"].empty()) return {};
    std::vector<kit::AppendixBlock> out;
    const Json& b = r["beam"];
    out.push_back({{true, "1. 부재력", "", ""},
                   {false, "보 φVn · φMn", "0.6·Fy·d·tw · 0.9·Fy·Zx", F(num(b, "phiVn") / 1e3, 1) + " kN · " + F(num(b, "phiMn") / 1e6, 1) + " kN·m"},
                   {false, "Mux", "|Mx| + |Vy|·e (e " + F(num(r, "e"), 0) + " mm)", F(num(r, "Mux") / 1e6, 3) + " kN·m"},
                   {false, "Muy", "|My| + |Vx|·e", F(num(r, "Muy") / 1e6, 3) + " kN·m"},
                   {false, "fp,max", "φc·0.85·fck·√(A2/A1), √(A2/A1) " + F(num(r, "r"), 3), F(num(r, "fpmax"), 3) + " MPa"}});
    kit::AppendixBlock t{{true, "2. 플레이트 두께", "", ""}};
    for (const auto& cd : r["cands"]) t.push_back({false, cd["name"].get<std::string>(), "√(4·Mpl/(φb·Fy)) · Mpl " + F(num(cd, "Mpl"), 0), F(num(cd, "t"), 2) + " mm"});
    std::string xs, ys;
    // Joins the vertical and horizontal stiffening line positions with ", ". The horizontal part
    // is appended only when there is at least one y line.
    for (const auto& x : r["lines"]["xs"]) xs += (xs.empty() ? "" : ", ") + F(x.get<double>(), 0);
    for (const auto& y : r["lines"]["ys"]) ys += (ys.empty() ? "" : ", ") + F(y.get<double>(), 0);
    t.push_back({false, "보강선", "수직 x = " + xs + (ys.empty() ? "" : " · 수평 y = " + ys), ""});
    out.push_back(t);
    kit::AppendixBlock s{{true, "3. 검토 산식", "", ""}};
    // Checks with an empty or missing formula are left out of the formula block.
    for (const auto& ck : r["checks"])
        if (!ck.value("formula", std::string()).empty())
            s.push_back({false, ck["name"].get<std::string>(), ck["formula"].get<std::string>(), "검토비 " + F(num(ck, "ratio"), 3)});
    out.push_back(s);
    if (r["data"].contains("shearCases") && !r["data"]["shearCases"].empty()) {
        kit::AppendixBlock sc{{true, "4. 콘크리트 전단 파괴 경우", "", ""}};
        for (const auto& x : r["data"]["shearCases"])
            sc.push_back({false, "연단 " + x["dir"].get<std::string>() + " · " + x["name"].get<std::string>() + " · ca1 " + F(num(x, "ca1"), 0),
                          x["s"]["formula"].get<std::string>(), "검토비 " + F(num(x, "ratio"), 3)});
        out.push_back(sc);
    }
    return out;
}

kit::ReportEntry embedReport() {
    return {"embed", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                const Json S = kit::withoutUi(loadEmbedState(flat));
                const Json& r = c.result;
                // The input is rebuilt from the same loaded record so the condition texts use the
                // same units and auto sizes as the calculation.
                const EmbedInput in = inputOf(S);
                kit::ReportParts parts;
                parts.title.title = QStringLiteral("임베디드 플레이트 설계");
                parts.title.titleEn = QStringLiteral("EMBEDDED PLATE DESIGN");
                parts.title.standard = QStringLiteral("KDS 14 31 10 · KDS 14 20 54");
                parts.title.scope.push_back({QStringLiteral("부재"), qs(S["name"]),
                                             QStringLiteral("%1 · %2 · PL %3×%4×%5")
                                                 .arg(in.moment ? QStringLiteral("모멘트 접합") : QStringLiteral("전단 접합"), sectionName(S), f(in.B, 0), f(in.H, 0),
                                                      f(in.t, 0))});
                parts.keyFigures = embedKeyFigures(S, c);
                parts.notes = kit::noteLines(c.notes);
                // Without checks only the title, key figures and notes are reported.
                if (!r.contains("checks") || r["checks"].empty()) return parts;
                const anchors::AnchorType* at = anchors::anchorType(in.anchor.type);
                // A non-finite edge distance, as produced by an unchecked side, is printed as
                // "충분".
                auto edge = [](double e) { return std::isfinite(e) ? QString::fromStdString(fmt(e, 0)) : QStringLiteral("충분"); };

                std::vector<ReportKit::Block> p1;
                p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
                p1.push_back(kit.kv({
                    {QStringLiteral("압축 전달"), in.bear ? QStringLiteral("지압 병용") : QStringLiteral("앵커 전담 (탄성 분배)"),
                     QStringLiteral("√(A2/A1) %1 · fp,max %2 MPa").arg(f(num(r, "r"), 3), f(num(r, "fpmax"), 2))},
                    {QStringLiteral("강재"), QStringLiteral("%1 (Fy %2 · Fu %3 MPa)").arg(qs(S["steel"]), f(in.Fy, 0), f(in.Fu, 0)), QString()},
                    {QStringLiteral("콘크리트"), QStringLiteral("fck %1 MPa · λ %2 · 부재 두께 %3 mm").arg(f(in.fck, 0), f(in.lambda, 2), f(in.th, 0)),
                     in.anchor.cracked ? QStringLiteral("균열") : QStringLiteral("비균열")},
                    {QStringLiteral("연단 (좌·우·상·하)"), QStringLiteral("%1 · %2 · %3 · %4 mm").arg(edge(in.eL), edge(in.eR), edge(in.eT), edge(in.eB)), QString()},
                    {QStringLiteral("앵커"),
                     QStringLiteral("%1 %2 · %3 · %4 · hef %5 mm")
                         .arg(q(at ? anchors::installLabel(at->install) : ""), q(at ? at->label : ""), qs(S["bolt"]), qs(S["bmat"]), f(in.anchor.hef, 0)),
                     QStringLiteral("%1 × %2 · 연단 X %3 · Y %4 mm").arg(in.ncol).arg(in.nrow).arg(f(in.ex, 0), f(in.ey, 0))},
                    {QStringLiteral("강도감소계수"),
                     QStringLiteral("휨 %1 · 지압 %2 · 항복 %3 · 파단 %4").arg(f(in.phi.plate, 2), f(in.phi.bearing, 2), f(in.phi.yield, 2), f(in.phi.rupture, 2)),
                     QStringLiteral("앵커 %1 · %2 · 콘크리트 %3 · %4 · 인발 %5")
                         .arg(f(in.phi.steelT, 2), f(in.phi.steelV, 2), f(in.phi.concT, 2), f(in.phi.concV, 2), f(in.phi.pullout, 2))},
                }));
                p1.push_back(kit.H2(QStringLiteral("2. 설계 부재력 및 단면 (Loads & Section)")));
                p1.push_back(kit.kv({
                    {QStringLiteral("부재력"), QStringLiteral("Nu %1 kN · Mx %2 · My %3 kN·m").arg(f(in.Nu / 1e3, 1), f(num(r, "Mx") / 1e6, 2), f(in.My / 1e6, 2)),
                     QStringLiteral("Vx %1 · Vy %2 kN").arg(f(in.Vx / 1e3, 1), f(num(r, "Vy") / 1e3, 1))},
                    {QStringLiteral("앵커군 면밖 휨"), QStringLiteral("Mux %1 · Muy %2 kN·m").arg(f(num(r, "Mux") / 1e6, 3), f(num(r, "Muy") / 1e6, 3)),
                     QStringLiteral("편심 e %1 mm").arg(f(num(r, "e"), 0))},
                    {QStringLiteral("보"), sectionName(S), QStringLiteral("φVn %1 kN").arg(f(num(r["beam"], "phiVn") / 1e3, 1))},
                    {QStringLiteral("전단 플레이트"),
                     in.sp ? QStringLiteral("PL %1 × %2 · e %3 mm").arg(f(in.spT, 0), f(in.spH, 0), f(in.spE, 0)) : QStringLiteral("없음 (직접 용접)"), QString()},
                }));
                p1.push_back(kit.figure(q(frontSvg(S, r)), QStringLiteral("임베디드 플레이트 입면")));
                p1.push_back(kit.figure(q(sideSvg(S, r)), QStringLiteral("측면 단면 · 지압")));
                parts.pages.push_back(std::move(p1));

                std::vector<ReportKit::Block> p2;
                p2.push_back(kit.H2(QStringLiteral("3. 지압 및 플레이트 (Bearing & Plate)")));
                p2.push_back(kit.table(forceRows(r)));
                p2.push_back(kit.table(candidateRows(r)));
                // Section 4 is taken by the shear plate and rib table when there is a shear plate
                // or any rib, which pushes the check table to 5.
                int sec = 4;
                const bool ribs = in.hRib.on || in.vRib.on;
                if (in.sp || ribs) {
                    p2.push_back(kit.H2(in.sp ? QStringLiteral("4. 전단 플레이트 및 리브 (Shear Plate & Ribs)") : QStringLiteral("4. 리브 (Ribs)")));
                    // The header row comes from checkRows on an empty check list. Only result rows
                    // whose first column is the shear plate or contains "리브" are added.
                    std::vector<QStringList> rows = baseplate::checkRows(Json{{"checks", Json::array()}});
                    for (const auto& row : baseplate::checkRows(r))
                        if (row[0] == QStringLiteral("전단 플레이트") || row[0].contains(QStringLiteral("리브"))) rows.push_back(row);
                    p2.push_back(kit.table(rows));
                    sec = 5;
                }
                p2.push_back(kit.H2(QStringLiteral("%1. 검토 (Check)").arg(sec)));
                // The full check table follows and repeats the shear plate and rib rows shown
                // above.
                p2.push_back(kit.table(baseplate::checkRows(r)));
                parts.pages.push_back(std::move(p2));
                parts.appendix = embedAppendix(S, c);
                return parts;
            }};
}

}  // namespace kesto::embed
