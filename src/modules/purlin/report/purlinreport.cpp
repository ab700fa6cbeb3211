/*
 * Turns the flat purlin record and its calculation result into report content. Every builder reads
 * the result JSON by key. When the result has no "checks" array, the row builders return only
 * their header, and the key figures, pages and appendix come back empty. purlinReport loads the
 * state from the flat record for the title and for inputOf. It then fills ReportParts from
 * purlinKeyFigures, pagesOf (three pages of ReportKit blocks) and appendixOf, reusing the same row
 * builders the screen calls.
 */
#include "modules/purlin/report/purlinreport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/purlin/figures/purlinfigures.h"
#include "modules/purlin/prep/purlincalc.h"

namespace kesto::purlin {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
// A missing or non-numeric value prints as "-" instead of throwing from get<double>.
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("-"); }
QString f(double v, int d) { return q(fmt(v, d)); }
// A missing or non-numeric key yields NaN, so any comparison against it is false.
double num(const Json& j, const char* k) { return j.contains(k) && j[k].is_number() ? j[k].get<double>() : NAN; }
QString verdict(bool ok) { return ok ? QStringLiteral("O.K") : QStringLiteral("N.G"); }

// Any basis other than "plastic" or "effective", including an empty string, is labelled as the
// elastic full section.
QString basisName(const std::string& b) {
    if (b == "plastic") return QStringLiteral("전단면 소성 Z·Fy");
    if (b == "effective") return QStringLiteral("유효단면 Se·Fy");
    return QStringLiteral("전단면 탄성 S·Fy");
}

}  // namespace

// The header row comes first, then one row per entry of res["checks"] in its stored order.
std::vector<QStringList> checkRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("검토"), QStringLiteral("소요"), QStringLiteral("설계강도"),
                                   QStringLiteral("검토비"), QStringLiteral("판정")}};
    if (!res.contains("checks")) return rows;
    for (const auto& c : res["checks"]) {
        const std::string unit = c["unit"];
        // Dimensionless checks (unit "-") get three decimals and no unit suffix; the others get
        // two decimals followed by a space and the unit.
        const int d = unit == "-" ? 3 : 2;
        const QString u = unit == "-" ? QString() : QStringLiteral(" ") + q(unit);
        // The check name and its sub-label share one cell on two lines, and the ratio always uses
        // three decimals.
        rows.push_back({q(c["group"]), q(c["name"]) + QStringLiteral("\n") + q(c["sub"]), f(c["demand"], d) + u, f(c["cap"], d) + u,
                        f(c["ratio"], 3), verdict(c["ok"].get<bool>())});
    }
    return rows;
}

// The header comes first, then one row per entry of res["forces"]; a combination flagged "rev"
// gets an arrow after its name.
std::vector<QStringList> comboRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("조합"), QStringLiteral("wx (kN/m)"), QStringLiteral("wy (kN/m)"), QStringLiteral("Mx 경간 (kN·m)"),
                                   QStringLiteral("Mx 지점 (kN·m)"), QStringLiteral("My (kN·m)"), QStringLiteral("V (kN)"), QStringLiteral("Mx/φMn"),
                                   QStringLiteral("My/φMny"), QStringLiteral("조합 검토비")}};
    if (!res.contains("forces")) return rows;
    for (const auto& c : res["forces"])
        rows.push_back({q(c["id"]) + QStringLiteral(" ") + q(c["name"]) + (c["rev"].get<bool>() ? QStringLiteral(" ↑") : QString()),
                        f(c["wx"], 3), f(c["wy"], 3), f(c["MxP"], 2), f(c["MxN"], 2), f(c["My"], 2), f(c["V"], 2), f(c["rX"], 3),
                        f(c["rY"], 3), f(c["ratio"], 3)});
    return rows;
}

// The header comes first, then one row per entry of res["serv"], with deflections to two decimals
// and ratios to three.
std::vector<QStringList> deflectionRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("조합"), QStringLiteral("wx (kN/m)"), QStringLiteral("wy (kN/m)"), QStringLiteral("δx (mm)"),
                                   QStringLiteral("δy (mm)"), QStringLiteral("δ (mm)"), QStringLiteral("허용 (mm)"), QStringLiteral("검토비")}};
    if (!res.contains("serv")) return rows;
    for (const auto& c : res["serv"])
        rows.push_back({q(c["id"]) + QStringLiteral(" ") + q(c["name"]), f(c["wx"], 3), f(c["wy"], 3), f(c["dx"], 2), f(c["dy"], 2),
                        f(c["d"], 2), f(c["allow"], 2), f(c["ratio"], 3)});
    return rows;
}

// Returns five figures in a fixed order: biaxial bending, shear, deflection, section and overall
// verdict. The last field of each is true when that item fails.
std::vector<kit::KeyFigure> purlinKeyFigures(const Json& r) {
    if (!r.contains("checks")) return {};
    // Returns a pointer to the first check whose id matches, or null. The cast gives both returns
    // the same pointer type for the lambda.
    auto ratioOf = [&](const char* id) {
        for (const auto& c : r["checks"])
            if (c["id"] == id) return &c;
        return static_cast<const Json*>(nullptr);
    };
    const Json* bi = ratioOf("BI");
    const Json* vx = ratioOf("VX");
    const Json* vy = ratioOf("VY");
    const Json* df = ratioOf("DEF");
    // The shear figure shows whichever of VY and VX has the larger ratio. When VY is absent or a
    // ratio is NaN, the comparison is false and VX is shown.
    const Json* v = vy && num(*vy, "ratio") > num(*vx, "ratio") ? vy : vx;
    QStringList failing;
    // The names of all failing checks, joined by commas, become the detail text of the verdict
    // figure.
    for (const auto& c : r["checks"])
        if (!c["ok"].get<bool>()) failing << q(c["name"]);
    const bool ok = r.value("ok", false);
    const std::string basis = r.value("basis", std::string());
    // The modulus shown follows the basis: Sxe from the result's top level when effective,
    // otherwise Sx from the section. It is divided by 1000 for the cm³ label.
    const double S = basis == "effective" ? num(r, "Sxe") : num(r["sec"], "Sx");
    return {{QStringLiteral("2축 휨"), f((*bi)["ratio"], 3), q((*bi)["sub"]), !(*bi)["ok"].get<bool>()},
            {QStringLiteral("전단"), f((*v)["ratio"], 3), q((*v)["name"]), !(*v)["ok"].get<bool>()},
            {QStringLiteral("처짐"), f((*df)["demand"], 2) + QStringLiteral(" mm"), QStringLiteral("허용 %1 mm · 검토비 %2").arg(f((*df)["cap"], 2), f((*df)["ratio"], 3)),
             !(*df)["ok"].get<bool>()},
            {QStringLiteral("단면"), q(r["sec"]["name"]), QStringLiteral("%1 %2 cm³ · %3").arg(basis == "effective" ? QStringLiteral("Sxe") : QStringLiteral("Sx"), f(S / 1000, 1), basisName(basis))},
            {QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok}};
}

namespace {

// Three pages: design conditions with the section and load tables, then combinations and forces,
// then strengths, deflections and the check table. User inputs come from inputOf(S); computed
// values come from the result r.
std::vector<std::vector<ReportKit::Block>> pagesOf(ReportKit& kit, const Json& S, const Json& r) {
    std::vector<std::vector<ReportKit::Block>> pages;
    if (!r.contains("checks")) return pages;
    const PurlinInput in = inputOf(S);
    const Json& sec = r["sec"];
    const Json& L = r["loads"];
    std::vector<ReportKit::Block> p1;
    p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
    std::vector<ReportKvRow> cond{
        {QStringLiteral("부재"), q(in.name) + (in.girth ? QStringLiteral(" · 띠장 (벽체)") : QStringLiteral(" · 중도리 (지붕)")), {}},
        {QStringLiteral("강재"), QStringLiteral("%1 · Fy %2 · Fu %3 MPa").arg(q(in.material), f(r["Fy"], 0), f(r["Fu"], 0)), QStringLiteral("E = 205,000 MPa")},
        {QStringLiteral("경간"), QStringLiteral("L %1 m × %2경간 · %3").arg(f(in.L, 2)).arg(in.spans).arg(q(FIX_NAME(in.end))),
         QStringLiteral("분담폭 %1 m").arg(f(in.s, 2))},
    };
    // The roof slope and the load-area basis are listed only for a purlin, not for a girt.
    if (!in.girth)
        cond.push_back({QStringLiteral("지붕 경사"), QStringLiteral("θ = %1°").arg(f(in.theta, 1)),
                        in.slopeArea ? QStringLiteral("하중 면적: 경사면") : QStringLiteral("하중 면적: 수평투영")});
    // The weak-axis span Lw is read from the result, whether or not sag rods are set.
    cond.push_back({QStringLiteral("약축 지지"), in.sag > 0 ? QStringLiteral("새그로드 %1개 · 지간 %2 m").arg(in.sag).arg(f(r["Lw"], 2))
                                                          : QStringLiteral("새그로드 없음 · 지간 %1 m").arg(f(r["Lw"], 2)), {}});
    // An unbraced length of zero or less is reported as the full span L, for both the span and the
    // support region.
    cond.push_back({QStringLiteral("비지지길이"), QStringLiteral("Lb 경간부 %1 m · 지점부 %2 m").arg(f(in.LbP > 0 ? in.LbP : in.L, 2), f(in.LbN > 0 ? in.LbN : in.L, 2)),
                    QStringLiteral("Cb = 1.0")});
    // The basis actually used comes from the result; an "auto" input only adds a note beside it.
    cond.push_back({QStringLiteral("휨강도"), basisName(r["basis"]), in.basis == "auto" ? QStringLiteral("자동") : QString()});
    cond.push_back({QStringLiteral("처짐 제한"), QStringLiteral("L/%1").arg(f(in.limit, 0)), QStringLiteral("사용하중 조합")});
    cond.push_back({QStringLiteral("저항계수"), QStringLiteral("φ 휨 0.90 · φ 전단 0.90"), {}});
    p1.push_back(kit.kv(cond));

    p1.push_back(kit.H2(QStringLiteral("2. 단면 및 하중 (Section & Loads)")));
    // The divisions turn the stored section values into the header's cm units: /100 for area, /1e4
    // for inertia, /1e3 for moduli. ry stays unscaled.
    p1.push_back(kit.table({{QStringLiteral("단면"), QStringLiteral("A (cm²)"), QStringLiteral("Ix (cm⁴)"), QStringLiteral("Iy (cm⁴)"),
                             QStringLiteral("Sx (cm³)"), QStringLiteral("Sy (cm³)"), QStringLiteral("Zx (cm³)"), QStringLiteral("Zy (cm³)"),
                             QStringLiteral("ry (mm)")},
                            {q(sec["name"]), f(num(sec, "A") / 100, 2), f(num(sec, "Ix") / 1e4, 1), f(num(sec, "Iy") / 1e4, 1),
                             f(num(sec, "Sx") / 1e3, 2), f(num(sec, "Sy") / 1e3, 2), f(num(sec, "Zx") / 1e3, 2), f(num(sec, "Zy") / 1e3, 2),
                             f(sec["ry"], 1)}}));
    // The effective-section row appears only for sections of kind "LC".
    if (sec["kind"] == "LC")
        p1.push_back(kit.kv({{QStringLiteral("유효단면"), QStringLiteral("Sxe %1 · Sye %2 cm³").arg(f(num(r, "Sxe") / 1e3, 2), f(num(r, "Sye") / 1e3, 2)),
                              r.value("slender", false) ? QStringLiteral("국부좌굴 감소") : QStringLiteral("감소 없음")}}));
    // Wind rows put the whole load on the strong axis x and write a literal 0 for y.
    p1.push_back(kit.table({{QStringLiteral("하중"), QStringLiteral("w (kN/m)"), QStringLiteral("강축 x"), QStringLiteral("약축 y")},
                            {QStringLiteral("고정 D") + (num(r, "sw") > 0 ? QStringLiteral(" (자중 %1 포함)").arg(f(r["sw"], 3)) : QString()),
                             f(L["wD"], 3), f(L["Dx"], 3), f(L["Dy"], 3)},
                            {QStringLiteral("활하중 L"), f(L["wL"], 3), f(L["Lx"], 3), f(L["Ly"], 3)},
                            {QStringLiteral("적설 S"), f(L["wS"], 3), f(L["Sx"], 3), f(L["Sy"], 3)},
                            {QStringLiteral("정압 W+"), f(L["wWp"], 3), f(L["wWp"], 3), QStringLiteral("0")},
                            {QStringLiteral("부압 W−"), f(L["wWn"], 3), f(L["wWn"], 3), QStringLiteral("0")}}));
    p1.push_back(kit.figure(q(sectionSvg(S, r)), QStringLiteral("단면")));
    pages.push_back(std::move(p1));

    std::vector<ReportKit::Block> p2;
    p2.push_back(kit.H2(QStringLiteral("3. 하중조합 및 부재력 (Combinations & Forces)")));
    const Json& k = r["coef"];
    // The continuous-beam coefficients are shown for unit load, span and stiffness, which the
    // appendix formulas then scale.
    p2.push_back(kit.kv({{QStringLiteral("연속보 계수"), QStringLiteral("경간 %1 · 지점 %2 · 전단 %3 · 처짐 %4").arg(f(k["mp"], 4), f(k["mn"], 4), f(k["v"], 3), f(k["d"], 5)),
                          QStringLiteral("w = 1 · L = 1 · EI = 1")}}));
    p2.push_back(kit.figure(q(spanSvg(S, r)), QStringLiteral("골조 · 모멘트도")));
    // The combination rows go through kit.tables with a limit of 14, and each block it returns is
    // appended to the page.
    for (auto& b : kit.tables(comboRows(r), 14)) p2.push_back(std::move(b));
    pages.push_back(std::move(p2));

    std::vector<ReportKit::Block> p3;
    p3.push_back(kit.H2(QStringLiteral("4. 강도 및 처짐 (Strength & Deflection)")));
    p3.push_back(kit.kv({{QStringLiteral("φMn 경간부"), QStringLiteral("%1 kN·m").arg(f(r["phiMnP"], 2)), QStringLiteral("Mn0 %1 kN·m · Lp %2 m · Lr %3 m").arg(f(r["Mn0"], 2), f(r["Lp"], 2), f(r["Lr"], 2))},
                         {QStringLiteral("φMn 지점부"), QStringLiteral("%1 kN·m").arg(f(r["phiMnN"], 2)), {}},
                         {QStringLiteral("φMny 약축"), QStringLiteral("%1 kN·m").arg(f(r["phiMny"], 2)), {}},
                         {QStringLiteral("φVn 강축"), QStringLiteral("%1 kN").arg(f(r["phiVn"], 2)), QStringLiteral("Cv %1 · h/t %2").arg(f(r["CvX"], 3), f(r["htX"], 1))},
                         {QStringLiteral("φVn 약축"), QStringLiteral("%1 kN").arg(f(r["phiVny"], 2)), QStringLiteral("Cv %1 · b/t %2").arg(f(r["CvY"], 3), f(r["htY"], 1))},
                         {QStringLiteral("최대 지점 반력"), QStringLiteral("%1 kN").arg(f(r["reaction"], 2)), QStringLiteral("참고")}}));
    for (auto& b : kit.tables(deflectionRows(r), 14)) p3.push_back(std::move(b));
    p3.push_back(kit.H2(QStringLiteral("5. 검토 (Check)")));
    p3.push_back(kit.table(checkRows(r)));
    pages.push_back(std::move(p3));
    return pages;
}

// Three blocks of formulas: loads, member forces and strength. A block's first entry, flagged
// true, is its heading, and the last field holds the value the result gives for that formula.
std::vector<kit::AppendixBlock> appendixOf(const Json& r) {
    if (!r.contains("checks")) return {};
    // Works like f but yields std::string, which is the form the appendix entries hold.
    auto F = [](const Json& v, int d) { return v.is_number() ? fmt(v.get<double>(), d) : std::string("-"); };
    std::vector<kit::AppendixBlock> out;
    out.push_back({{true, "1. 하중", "", ""},
                   {false, "w", "q·s·cosθ (수평투영) · q·s (경사면, 띠장)", ""},
                   {false, "자중", "A·7850·9.80665·10⁻⁹", F(r["sw"], 3) + " kN/m"},
                   {false, "성분", "x = w·cosθ · y = w·sinθ (풍하중은 x)", ""}});
    out.push_back({{true, "2. 부재력", "", ""},
                   {false, "Mx+", "mp·|wx|·L²", "mp " + F(r["coef"]["mp"], 4)},
                   {false, "Mx−", "mn·|wx|·L²", "mn " + F(r["coef"]["mn"], 4)},
                   {false, "My", "m·|wy|·Lw², Lw = L/(새그로드 + 1)", "Lw " + F(r["Lw"], 2) + " m"},
                   {false, "V", "v·|wx|·L", "v " + F(r["coef"]["v"], 3)}});
    out.push_back({{true, "3. 강도", "", ""},
                   {false, "Lp", "1.76·ry·√(E/Fy)", F(r["Lp"], 2) + " m"},
                   {false, "Lr", "π·ry·√(E/0.7Fy)", F(r["Lr"], 2) + " m"},
                   {false, "Vn", "0.6·Fy·Av·Cv", ""},
                   {false, "δ", "d·|w|·L⁴/EI", "d " + F(r["coef"]["d"], 5)}});
    return out;
}

}  // namespace

// Registered under "purlin". The lambda builds the whole report from the flat record and the
// finished calculation alone.
kit::ReportEntry purlinReport() {
    return {"purlin", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                const Json S = loadPurlinState(flat);
                // Only a "type" of exactly "girth" switches both titles to the girt wording.
                const bool girth = S.value("type", std::string()) == "girth";
                kit::ReportParts parts;
                parts.title.title = girth ? QStringLiteral("띠장 설계") : QStringLiteral("중도리 설계");
                parts.title.titleEn = girth ? QStringLiteral("GIRTH DESIGN") : QStringLiteral("PURLIN DESIGN");
                parts.title.standard = QStringLiteral("KDS 14 31 10 · KDS 41 10 15");
                const Json& r = c.result;
                // The member name defaults to "PG01". The section name and material are added only
                // when the result carries a "sec" object.
                parts.title.scope.push_back({QStringLiteral("부재"), q(S.value("name", std::string("PG01"))),
                                             r.contains("sec") ? q(r["sec"]["name"].get<std::string>()) + QStringLiteral(" · ") +
                                                                     q(S.value("mat", std::string())) : QString()});
                parts.keyFigures = purlinKeyFigures(r);
                parts.notes = kit::noteLines(c.notes);
                parts.pages = pagesOf(kit, S, r);
                parts.appendix = appendixOf(r);
                parts.closingName = QStringLiteral("Purlin & Girth");
                return parts;
            }};
}

}  // namespace kesto::purlin
