/*
 * Builds the crane girder's calculation report from the loaded state and the calculation's result
 * JSON. Small helpers turn parts of the result (checks, web, frc, sec, slen, in, st) into tables
 * of a header row plus data rows. craneBasis assembles the appendix of formulas and values, and
 * craneReport lays out the title, key figures, notes and five pages from those tables and the two
 * SVG figures. Each table builder returns at least its header row, and f and F print "-" for
 * non-numbers, so a result missing an optional part still renders. Both craneReport and craneBasis
 * stop early unless the result has both checks and sec.
 */
#include "modules/crane/report/cranereport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/crane/figures/cranefigures.h"
#include "modules/crane/prep/cranecalc.h"

namespace kesto::crane {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString qj(const Json& v) { return v.is_string() ? q(v.get<std::string>()) : QString(); }
// f gives a QString for table cells and F a std::string for appendix text; both print "-" for a
// non-number.
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("-"); }
std::string F(const Json& v, int d) { return v.is_number() ? fmt(v.get<double>(), d) : std::string("-"); }
// NaN when j is not an object or k is missing or not a number; callers use it where a value must
// be divided before printing.
double num(const Json& j, const char* k) { return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : NAN; }

// Linear search of the checks array by id; null when there are no checks or no match.
const Json* checkOf(const Json& res, const char* id) {
    if (!res.contains("checks")) return nullptr;
    for (const auto& c : res["checks"])
        if (c["id"] == id) return &c;
    return nullptr;
}

QString okText(const Json& c) { return c.value("ok", false) ? QStringLiteral("O.K") : QStringLiteral("N.G"); }
// Areas and second moments print whole, dimensionless values (unit "–") with three decimals, and
// everything else with two.
int decimalsOf(const Json& c) {
    const std::string u = c.value("unit", std::string());
    return u == "mm⁴" || u == "mm²" ? 0 : u == "–" ? 3 : 2;
}

}  // namespace

// With withWeb false the concentrated-load web group is dropped, since webRows reports it in its
// own table.
std::vector<QStringList> checkRows(const Json& res, bool withWeb) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("검토"), QStringLiteral("소요"), QStringLiteral("설계강도"),
                                   QStringLiteral("검토비"), QStringLiteral("판정")}};
    if (!res.contains("checks")) return rows;
    for (const auto& c : res["checks"]) {
        if (!withWeb && c["grp"] == "집중하중 웨브") continue;
        const int d = decimalsOf(c);
        // A dimensionless unit "–" is not appended to the values.
        const QString unit = c["unit"] == "–" ? QString() : QStringLiteral(" ") + qj(c["unit"]);
        rows.push_back({qj(c["grp"]), qj(c["name"]) + QStringLiteral(" · ") + qj(c["sub"]), f(c["demand"], d) + unit,
                        f(c["cap"], d) + unit, f(c["ratio"], 3), okText(c)});
    }
    return rows;
}

std::vector<QStringList> webRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("검토"), QStringLiteral("Rn (kN)"), QStringLiteral("φ"), QStringLiteral("φRn (kN)"),
                                   QStringLiteral("Pu/φRn"), QStringLiteral("판정"), QStringLiteral("산정")}};
    const Json& web = res.value("web", Json());
    if (!web.is_object()) return rows;
    for (const auto& w : web["rows"]) {
        // A row that does not apply keeps its φ and note but shows "-" for strength, ratio and
        // verdict.
        const bool ap = w.value("applies", false);
        rows.push_back({qj(w["name"]), ap ? f(w["Rn"], 1) : QStringLiteral("-"), f(w["phi"], 2), ap ? f(w["phiRn"], 1) : QStringLiteral("-"),
                        ap ? f(w["ratio"], 3) : QStringLiteral("-"), ap ? okText(w) : QStringLiteral("-"), qj(w["note"])});
    }
    return rows;
}

std::vector<QStringList> forceRows(const Json& res) {
    const Json& fr = res.value("frc", Json());
    const Json& I = res.value("in", Json());
    std::vector<QStringList> rows{{QStringLiteral("방향"), QStringLiteral("Mu (kN·m)"), QStringLiteral("Vu (kN)"), QStringLiteral("Pu (kN)"),
                                   QStringLiteral("차륜하중 (kN)"), QStringLiteral("비고")}};
    if (!fr.is_object()) return rows;
    // One row per direction: vertical (strong axis), horizontal (weak axis) and longitudinal,
    // where the only force is the axial Fx; the notes show the self-weight moment and the impact
    // factors from the in block.
    rows.push_back({QStringLiteral("수직 (주축)"), f(fr["Mux"], 2), f(fr["Vux"], 2), QStringLiteral("-"), f(fr["Pu1"], 2),
                    QStringLiteral("자중 %1 kN·m 포함 · 충격 %2").arg(f(fr["Mself"], 2), f(I["Iv"], 2))});
    rows.push_back({QStringLiteral("수평 (약축)"), f(fr["Muy"], 2), f(fr["Vuy"], 2), QStringLiteral("-"), f(fr["Hu1"], 2),
                    QStringLiteral("횡방향 %1").arg(f(I["Ih"], 4))});
    rows.push_back({QStringLiteral("주행 (축력)"), QStringLiteral("-"), QStringLiteral("-"), f(fr["Fx"], 2), f(fr["sumPfac"], 2),
                    QStringLiteral("제동 %1 × ΣPu(충격 제외)").arg(f(I["Il"], 4))});
    return rows;
}

std::vector<QStringList> sectionRows(const Json& res) {
    const Json& s = res.value("sec", Json());
    const Json& sl = res.value("slen", Json());
    std::vector<QStringList> rows{{QStringLiteral("항목"), QStringLiteral("값"), QStringLiteral("비고")}};
    if (!s.is_object()) return rows;
    rows.push_back({QStringLiteral("A"), f(s["A"], 0) + QStringLiteral(" mm²"), s["cover"].get<bool>() ? QStringLiteral("커버 플레이트 포함") : QString()});
    // Second moments are converted from mm⁴ to cm⁴ (÷1e4) and section moduli from mm³ to cm³
    // (÷1e3); e.g. 1.8e8 mm⁴ shows as 18000 cm⁴.
    rows.push_back({QStringLiteral("Ix"), f(num(s, "Ix") / 1e4, 0) + QStringLiteral(" cm⁴"), QString()});
    rows.push_back({QStringLiteral("Iy"), f(num(s, "Iy") / 1e4, 0) + QStringLiteral(" cm⁴"), QString()});
    rows.push_back({QStringLiteral("Sxc / Sxt"), f(num(s, "Sxc") / 1e3, 0) + QStringLiteral(" / ") + f(num(s, "Sxt") / 1e3, 0) + QStringLiteral(" cm³"), QString()});
    rows.push_back({QStringLiteral("Zx"), f(num(s, "Zx") / 1e3, 0) + QStringLiteral(" cm³"), QString()});
    rows.push_back({QStringLiteral("ry"), f(s["ry"], 1) + QStringLiteral(" mm"), QString()});
    rows.push_back({QStringLiteral("J"), f(num(s, "J") / 1e4, 1) + QStringLiteral(" cm⁴"), QString()});
    rows.push_back({QStringLiteral("KL/r"), f(sl["KLr"], 1), QStringLiteral("한계 200")});
    rows.push_back({QStringLiteral("플랜지 b/t"), f(sl["bt"], 2), QStringLiteral("λp %1 · λr %2 · %3").arg(f(sl["fLp"], 2), f(sl["fLr"], 2), qj(sl["fCls"]))});
    rows.push_back({QStringLiteral("웨브 h/tw"), f(sl["htw"], 2), QStringLiteral("λp %1 · λr %2 · %3").arg(f(sl["wLp"], 2), f(sl["wLr"], 2), qj(sl["wCls"]))});
    // The slender-web limit row is added only when the results contain a WLM check.
    if (const Json* w = checkOf(res, "WLM"))
        rows.push_back({QStringLiteral("웨브 세장 한계"), f((*w)["cap"], 1), qj((*w)["sub"])});
    return rows;
}

std::vector<QStringList> wheelRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("No"), QStringLiteral("간격 (m)"), QStringLiteral("고정 (kN)"), QStringLiteral("적재 (kN)"),
                                   QStringLiteral("Pu (kN)")}};
    const Json& w = res.value("in", Json()).value("wheels", Json());
    if (!w.is_array()) return rows;
    // The totals add each row's Pd, Pl and Pu through num, so a missing value carries NaN into its
    // sum.
    double sd = 0, sl = 0, su = 0;
    int i = 0;
    for (const auto& r : w) {
        rows.push_back({QString::number(++i), f(r["d"], 2), f(r["Pd"], 2), f(r["Pl"], 2), f(r["Pu"], 2)});
        sd += num(r, "Pd");
        sl += num(r, "Pl");
        su += num(r, "Pu");
    }
    rows.push_back({QStringLiteral("합계"), QString(), q(fmt(sd, 2)), q(fmt(sl, 2)), q(fmt(su, 2))});
    return rows;
}

std::vector<QStringList> stiffenerRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("위치"), QStringLiteral("b × t @ a"), QStringLiteral("Ist / 요구"), QStringLiteral("(b/t)st / 한계"),
                                   QStringLiteral("Ast / 요구"), QStringLiteral("Vu / φVn (kN)")}};
    const Json& st = res.value("st", Json());
    // End stiffeners come before intermediate ones, each only when the st block has that key.
    for (auto [key, name] : {std::pair{"end", "단부"}, {"mid", "중간"}}) {
        if (!st.is_object() || !st.contains(key)) continue;
        const Json& s = st[key];
        rows.push_back({QString::fromUtf8(name), QStringLiteral("%1 × %2 @%3 m").arg(f(s["b"], 0), f(s["t"], 0), f(s["a"], 2)),
                        f(num(s, "Ist") / 1e4, 0) + QStringLiteral(" / ") + f(num(s, "IstReq") / 1e4, 0) + QStringLiteral(" cm⁴"),
                        f(s["bt"], 2) + QStringLiteral(" / ") + f(s["btLim"], 2), f(s["Ast"], 0) + QStringLiteral(" / ") + f(s["AstReq"], 0),
                        f(s["Vu"], 1) + QStringLiteral(" / ") + f(s["phiVn"], 1)});
    }
    return rows;
}

std::vector<kit::AppendixBlock> craneBasis(const Json& S, const Json& res) {
    std::vector<kit::AppendixBlock> out;
    // Without checks and sec the appendix is empty. Past this point every block reads in, sec,
    // frc, ax, fx, fy, comb, svY, svX, web and st from the same result.
    if (!res.contains("checks") || !res.contains("sec")) return out;
    const Json& I = res["in"];
    const Json& s = res["sec"];
    out.push_back({{true, "재료 · 단면", "", ""},
                   {false, "강재", I.value("grade", std::string()) + " · 판두께 " + F(I["tGov"], 1) + " mm", "Fy " + F(I["Fy"], 0) + " MPa · Fu " + F(I["Fu"], 0) + " MPa"},
                   {false, "스티프너", I.value("stGrade", std::string()), "Fyst " + F(I["Fyst"], 0) + " MPa"},
                   {false, "단면", I.value("secName", std::string()), "A " + F(s["A"], 0) + " mm² · Ix " + F(num(s, "Ix") / 1e4, 0) + " cm⁴"},
                   {false, "자중", "w = A·ρ·g", fmt(num(s, "w"), 3) + " N/mm"}});
    // The crane block appears only in crane-data mode, where verdictOf added the crane key.
    if (res.contains("crane")) {
        const Json& c = res["crane"];
        kit::AppendixBlock b{{true, "크레인 제원 (KDS 41 00 00 3.9)", "", ""},
                             {false, "크레인", c.value("name", std::string()), ""},
                             {false, "최대차륜하중", "Rmax = Wb/2 + (Wt + Wl)·(Sc − e)/Sc", F(c["Rmax"], 3) + " kN"},
                             {false, "반대편 레일", "Rmin = Wb/2 + (Wt + Wl)·e/Sc (참고)", F(c["Rmin"], 3) + " kN"},
                             {false, "수직 충격", "iv = 1 + " + F(c["ivPct"], 0) + " %", F(c["iv"], 2)}};
        // elec is read with a default of true; a false value replaces the two horizontal-force
        // formulas with zero-valued rows.
        if (c.value("elec", true)) {
            b.push_back({false, "횡방향 수평력", "Hr = 0.20·(Wl + Wt)·" + F(c["hsh"], 2), F(c["Hr"], 3) + " kN"});
            b.push_back({false, "종방향 수평력", "Ftot = 0.10·Rmax", F(c["Ftot"], 3) + " kN"});
        } else {
            b.push_back({false, "횡방향 수평력", "수동식: 조항 대상이 아니어서 0 으로 둠 (3.9.3)", "0"});
            b.push_back({false, "종방향 수평력", "수동식 브리지: 대상 아님 (3.9.4)", "0"});
        }
        b.push_back({false, "계수로 환산", "ih = fL·Hr/Dtot · il = fL·Ftot/Dtot", F(c["ih"], 4) + " · " + F(c["il"], 4)});
        out.push_back(b);
    }
    const Json& fr = res["frc"];
    out.push_back({{true, "차륜하중 · 부재력", "", ""},
                   {false, "Mux", "이동하중 최대 + fD·w·L²/8", F(fr["Mux"], 2) + " kN·m"},
                   {false, "Vux (Rmax)", "이동하중 최대 반력 + fD·w·L/2", F(fr["Vux"], 2) + " kN"},
                   {false, "Muy · Vuy", "횡방향 차륜력 이동", F(fr["Muy"], 2) + " kN·m · " + F(fr["Vuy"], 2) + " kN"},
                   {false, "Fx", "il·Σ(fD·Pd + fL·Pl)", F(fr["Fx"], 2) + " kN"}});
    const Json& ax = res["ax"];
    out.push_back({{true, "축강도: " + std::string(ax["model"] == "topT" ? "상부 T" : "전단면") + " · " + ax.value("mode", std::string()), "", ""},
                   {false, "KL/r", "Lb/r", F(ax["KLr"], 1)},
                   {false, "Qs · Qa", "", F(ax["Qs"], 3) + " · " + F(ax["Qa"], 3)},
                   {false, "Fcr", "", F(ax["Fcr"], 1) + " MPa"},
                   {false, "φPn", "φc·Fcr·Ag", F(ax["phiPn"], 1) + " kN"}});
    const Json& fx = res["fx"];
    out.push_back({{true, "주축 휨강도: " + fx.value("mode", std::string()), "", ""},
                   {false, "Mp", "Fy·Zx", F(fx["Mp"], 1) + " kN·m"},
                   {false, "Lp · Lr", "", F(fx["Lp"], 2) + " · " + F(fx["Lr"], 2) + " m"},
                   {false, "Lb · Cb", "", F(fx["Lb"], 2) + " m · " + F(fx["Cb"], 2)},
                   {false, "φMnx", "φb·Mn", F(fx["phiMn"], 1) + " kN·m"}});
    out.push_back({{true, "약축 휨강도", "", ""},
                   {false, "φMny", "φb·min(Fy·Zy, 1.6·Fy·Sy)", F(res["fy"]["phiMn"], 1) + " kN·m"}});
    out.push_back({{true, "조합 강도", "", ""},
                   {false, res["comb"].value("eq", std::string()), res["comb"].value("text", std::string()), F(res["comb"]["value"], 3)}});
    out.push_back({{true, "전단강도", "", ""},
                   {false, "주축", res["svY"].value("branch", std::string()), "φVn " + F(res["svY"]["phiVn"], 1) + " kN"},
                   {false, "약축", "kv 1.2 · Cv " + F(res["svX"]["Cv"], 3), "φVn " + F(res["svX"]["phiVn"], 1) + " kN"}});
    const Json& web = res["web"];
    kit::AppendixBlock wb{{true, "집중하중을 받는 웨브: Pu " + F(web["Pu"], 1) + " kN · lb " + F(web["lb"], 0) + " mm", "", ""}};
    for (const auto& w : web["rows"])
        wb.push_back({false, w.value("name", std::string()), w.value("note", std::string()),
                      w.value("applies", false) ? "φRn " + F(w["phiRn"], 1) + " kN" : std::string("적용 제외")});
    out.push_back(wb);
    // One block per stiffener position that the result's st part contains, end before
    // intermediate.
    for (auto [key, name] : {std::pair{"end", "단부"}, {"mid", "중간"}}) {
        const Json& st = res["st"];
        if (!st.contains(key)) continue;
        const Json& x = st[key];
        kit::AppendixBlock b{{true, std::string(name) + " 스티프너: " + F(x["b"], 0) + " × " + F(x["t"], 0) + " @" + F(x["a"], 2) + " m", "", ""},
                             {false, "요구 Ist", "a·tw³·j (j " + F(x["j"], 3) + ")", F(x["IstReq"], 0) + " mm⁴"},
                             {false, "요구 Ast", "(Fy/Fyst)·(0.15·Ds·h·tw·(1 − Cv)·Vu/φVn − 18·tw²)", F(x["AstReq"], 0) + " mm²"},
                             {false, "구간 φVn", "kv " + F(x["kv"], 3) + " · Cv " + F(x["Cv"], 3), F(x["phiVn"], 1) + " kN"}};
        // phiPn is present only for a stiffener checked in bearing, which adds the column and
        // bearing-strength rows.
        if (x.contains("phiPn")) {
            b.push_back({false, "지압 스티프너 φPn", "KL/r = 0.75·h/r = " + F(x["KLr"], 1), F(x["phiPn"], 1) + " kN"});
            b.push_back({false, "지압 φRn", "0.75·1.8·Fyst·Apb", F(x["phiRn"], 1) + " kN"});
        }
        out.push_back(b);
    }
    // The fatigue block is added only when the result marks fatigue as checked.
    if (res.contains("fat") && res["fat"].value("checked", false)) {
        const Json& ft = res["fat"];
        out.push_back({{true, "피로: 범주 " + ft.value("shown", std::string()) + " · " + F(ft["n"], 0) + " 회", "", ""},
                       {false, "FSR", "max((Cf·329/n)^(1/3), FTH)", F(ft["FSR"], 1) + " MPa"},
                       {false, "fmax", "M(적재)/Sxc + M(횡)/Sy", F(ft["fmax"], 1) + " MPa"}});
    }
    const Json& df = res["def"];
    kit::AppendixBlock db{{true, "처짐", "", ""},
                          {false, "수직", "이동하중 중앙 처짐 + 자중", F(df["dV"], 2) + " mm ≤ " + F(df["allowV"], 2) + " mm"}};
    // The horizontal deflection row appears only when the result carries dH.
    if (df.contains("dH")) db.push_back({false, "수평", "횡방향 사용하중", F(df["dH"], 2) + " mm ≤ " + F(df["allowH"], 2) + " mm"});
    out.push_back(db);
    (void)S;
    return out;
}

kit::ReportEntry craneReport() {
    return {"crane", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                // The state is reloaded from the record so that the member name, the factor mode
                // and the figures read the same sanitised values the calculation used.
                const Json S = loadCraneState(flat);
                const Json& r = c.result;
                kit::ReportParts parts;
                parts.title.title = QStringLiteral("크레인 주행보 설계");
                parts.title.titleEn = QStringLiteral("CRANE RUNWAY GIRDER DESIGN");
                parts.title.subtitle = QStringLiteral("크레인 주행보 (이동 차륜하중 부재력 · 강도 · 피로 · 처짐)");
                parts.title.standard = QStringLiteral("KDS 41 30 · KDS 14 31 10");
                // When the calculation produced no checks or section, as on an input error, only
                // the title is returned.
                if (!r.contains("checks") || !r.contains("sec")) return parts;
                const Json& I = r["in"];
                parts.title.scope.push_back({QStringLiteral("부재"), qj(S["name"]),
                                             QStringLiteral("%1 · %2 · L = %3 m").arg(qj(I["secName"]), qj(I["grade"]), f(I["L"], 2))});
                const bool ok = r.value("ok", false);
                QStringList failing;
                // Collects the name of every check whose ok is false; they are joined as the
                // verdict figure's detail.
                for (const auto& x : r["checks"])
                    if (!x["ok"].get<bool>()) failing << qj(x["name"]);
                // ratio shows "-" for an absent check, and fails treats an absent check as
                // passing.
                auto ratio = [&](const char* id) { const Json* x = checkOf(r, id); return x ? f((*x)["ratio"], 3) : QStringLiteral("-"); };
                auto fails = [&](const char* id) { const Json* x = checkOf(r, id); return x && !(*x)["ok"].get<bool>(); };
                // The last field of an entry is true when the checks behind that figure fail; the
                // final entry has none.
                parts.keyFigures = {
                    {QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
                    {QStringLiteral("최대 검토비"), f(r["gov"]["ratio"], 3), qj(r["gov"]["name"]), !r["gov"]["ok"].get<bool>()},
                    {QStringLiteral("휨 주축 / 약축"), ratio("MX") + QStringLiteral(" / ") + ratio("MY"),
                     QStringLiteral("Mu %1 / %2 kN·m").arg(f(r["frc"]["Mux"], 1), f(r["frc"]["Muy"], 1)), fails("MX") || fails("MY")},
                    {QStringLiteral("조합"), ratio("CMB"), qj((*checkOf(r, "CMB"))["sub"]), fails("CMB")},
                    {QStringLiteral("전단"), ratio("VY") + QStringLiteral(" / ") + ratio("VX"),
                     QStringLiteral("Vu %1 / %2 kN").arg(f(r["frc"]["Vux"], 1), f(r["frc"]["Vuy"], 1)), fails("VY") || fails("VX")},
                    {QStringLiteral("처짐"), ratio("DFV"), QStringLiteral("%1 / %2 mm").arg(f(r["def"]["dV"], 2), f(r["def"]["allowV"], 2)), fails("DFV")},
                    {QStringLiteral("Fy · Lb"), f(I["Fy"], 0) + QStringLiteral(" MPa"), QStringLiteral("Lb %1 m").arg(f(I["Lb"], 2))}};
                parts.notes = kit::noteLines(c.notes);

                // Chooses the label on the strength-reduction-factor row: typed factors versus the
                // KDS values.
                const bool user = S.value("facMode", std::string("kds")) == "user";
                const bool fat = r.contains("fat") && r["fat"].value("checked", false);
                std::vector<ReportKit::Block> p1;
                p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
                std::vector<ReportKvRow> cond{
                    {QStringLiteral("설계법"), QStringLiteral("하중저항계수설계법 (KDS 14 31 10)"), QStringLiteral("크레인 하중 KDS 41 00 00 3.9")},
                    {QStringLiteral("차륜하중"), r.contains("crane") ? QStringLiteral("크레인 제원 · ") + qj(r["crane"]["name"]) : QStringLiteral("차륜하중 직접 입력"),
                     QStringLiteral("Pu = (fD·Pd + fL·Pl)·%1 · fD %2 · fL %3").arg(I["ivMode"] == "live" ? QStringLiteral("(충격은 적재분만)") : QStringLiteral("Iv"),
                                                                               f(r["F"]["fD"], 2), f(r["F"]["fL"], 2))},
                    {QStringLiteral("충격 · 수평"), QStringLiteral("Iv %1 · Ih %2 · Il %3").arg(f(I["Iv"], 2), f(I["Ih"], 4), f(I["Il"], 4)), QString()},
                    {QStringLiteral("자중"), I.value("selfOn", true) ? QStringLiteral("포함") : QStringLiteral("제외"), QStringLiteral("충격 미적용")},
                    {QStringLiteral("비지지길이"), QStringLiteral("Lb %1 m").arg(f(I["Lb"], 2)),
                     I.value("backOn", false) ? QStringLiteral("백 트러스 %1 m").arg(f(I["backS"], 2)) : QStringLiteral("백 트러스 없음")},
                    {QStringLiteral("압축 모델"), I["axModel"] == "topT" ? QStringLiteral("상부 T") : QStringLiteral("전단면"),
                     QStringLiteral("Qs %1 · Qa %2").arg(f(r["ax"]["Qs"], 3), f(r["ax"]["Qa"], 3))},
                    {QStringLiteral("휨"), r["sec"]["cover"].get<bool>() ? QStringLiteral("F4 (커버 플레이트)") : QStringLiteral("F2"),
                     QStringLiteral("Cb %1").arg(f(r["fx"]["Cb"], 2))},
                    {QStringLiteral("전단"), QStringLiteral("인장장 미고려"), qj(r["svY"]["branch"])},
                    {QStringLiteral("피로"), r.contains("fat") ? QStringLiteral("범주 %1 · %2 회").arg(qj(r["fat"]["shown"]), f(r["fat"]["n"], 0)) : QStringLiteral("검토 안 함"),
                     QStringLiteral("AISC 360 부록 3")},
                    {QStringLiteral("처짐 한계"), QStringLiteral("수직 L/%1").arg(f(r["def"]["limV"], 0)),
                     r["def"].contains("limH") ? QStringLiteral("수평 L/%1").arg(f(r["def"]["limH"], 0)) : QStringLiteral("수평 검토 안 함")},
                    {QStringLiteral("강도감소계수"),
                     QStringLiteral("φb %1 · φc %2 · φv %3 · φvs %4").arg(f(r["phi"]["b"], 2), f(r["phi"]["c"], 2), f(r["phi"]["v"], 2), f(r["phi"]["vs"], 2)),
                     user ? QStringLiteral("직접 입력") : QStringLiteral("KDS 14 31 10")}};
                p1.push_back(kit.kv(cond));
                std::vector<std::vector<ReportKit::Block>> pages;
                pages.push_back(std::move(p1));

                std::vector<ReportKit::Block> p2;
                p2.push_back(kit.H2(QStringLiteral("2. 차륜하중 및 부재력 (Wheel Loads & Member Forces)")));
                if (r.contains("crane")) {
                    const Json& cr = r["crane"];
                    p2.push_back(kit.table({{QStringLiteral("Wb"), QStringLiteral("Wt"), QStringLiteral("Wl"), QStringLiteral("Sc · e"), QStringLiteral("Rmax"),
                                             QStringLiteral("Rmin (참고)"), QStringLiteral("Hr"), QStringLiteral("Ftot")},
                                            {f(cr["Wb"], 1), f(cr["Wt"], 1), f(cr["Wl"], 1), f(cr["Sc"], 2) + QStringLiteral(" · ") + f(cr["e"], 2),
                                             f(cr["Rmax"], 3), f(cr["Rmin"], 3), f(cr["Hr"], 3), f(cr["Ftot"], 3)}}));
                }
                p2.push_back(kit.table(wheelRows(r)));
                p2.push_back(kit.table(forceRows(r)));
                // Both figures receive the loaded state and the result, so the elevation places
                // the wheel train at the result's mX0.
                p2.push_back(kit.figure(q(elevationSvg(S, r)), QStringLiteral("주행보 입면")));
                p2.push_back(kit.figure(q(sectionSvg(S, r)), QStringLiteral("단면")));
                pages.push_back(std::move(p2));

                std::vector<ReportKit::Block> p3;
                p3.push_back(kit.H2(QStringLiteral("3. 단면 성능 및 판폭두께비 (Section Properties)")));
                p3.push_back(kit.table(sectionRows(r)));
                p3.push_back(kit.H2(QStringLiteral("4. 강도 검토 (Strength)")));
                // The strength table keeps the header and only the axial, flexure, shear and
                // combined groups; the full list follows on the last page.
                std::vector<QStringList> strength = checkRows(r, false);
                std::vector<QStringList> sRows{strength.front()};
                for (size_t i = 1; i < strength.size(); ++i)
                    if (strength[i][0] == QStringLiteral("축강도") || strength[i][0] == QStringLiteral("휨강도") ||
                        strength[i][0] == QStringLiteral("전단강도") || strength[i][0] == QStringLiteral("조합"))
                        sRows.push_back(strength[i]);
                p3.push_back(kit.table(sRows));
                p3.push_back(kit.note(QStringLiteral("KL/r %1 · Mp %2 kN·m · Lp %3 m · Lr %4 m · Cb %5")
                                          .arg(f(r["slen"]["KLr"], 1), f(r["fx"]["Mp"], 1), f(r["fx"]["Lp"], 2), f(r["fx"]["Lr"], 2), f(r["fx"]["Cb"], 2))));
                p3.push_back(kit.H2(QStringLiteral("5. 집중하중을 받는 웨브 (Concentrated Forces)")));
                p3.push_back(kit.note(QStringLiteral("지압길이 lb 는 레일 폭(웨브 두께 이상)이며, 최대 반력이 부재 단부에 작용하는 것으로 보았습니다.")));
                p3.push_back(kit.table(webRows(r)));
                pages.push_back(std::move(p3));

                std::vector<ReportKit::Block> p4;
                p4.push_back(kit.H2(QStringLiteral("6. 스티프너 (Stiffeners)")));
                p4.push_back(kit.table(stiffenerRows(r)));
                // The bearing-stiffener table appears only when the end stiffener was checked in
                // bearing.
                if (r["st"].contains("end") && r["st"]["end"].contains("phiPn")) {
                    const Json& e = r["st"]["end"];
                    p4.push_back(kit.table({{QStringLiteral("지압 스티프너"), QStringLiteral("Aeff (mm²)"), QStringLiteral("KL/r"), QStringLiteral("Fcr (MPa)"),
                                             QStringLiteral("φPn (kN)"), QStringLiteral("Apb (mm²)"), QStringLiteral("φRn (kN)")},
                                            {QStringLiteral("단부"), f(e["Aeff"], 0), f(e["KLr"], 1), f(e["Fcr"], 1), f(e["phiPn"], 1), f(e["Apb"], 0), f(e["phiRn"], 1)}}));
                }
                // Sections after 6 are counted: without fatigue, deflection is 7 and the final
                // check 8; with fatigue, fatigue is 7, deflection 8 and the check 9.
                int n = 7;
                if (fat) {
                    const Json& ft = r["fat"];
                    p4.push_back(kit.H2(QStringLiteral("%1. 피로 (Fatigue)").arg(n++)));
                    p4.push_back(kit.kv({{QStringLiteral("범주 · 회수"), QStringLiteral("%1 · %2 회").arg(qj(ft["shown"]), f(ft["n"], 0)), QString()},
                                         {QStringLiteral("허용 응력범위"), QStringLiteral("FSR %1 MPa").arg(f(ft["FSR"], 1)),
                                          QStringLiteral("max((Cf·329/n)^(1/3), FTH %1)").arg(f(ft["FTH"], 0))},
                                         {QStringLiteral("응력범위"), QStringLiteral("fmax %1 MPa").arg(f(ft["fmax"], 1)),
                                          QStringLiteral("fx %1 + fy %2 (적재하중, 충격 제외)").arg(f(ft["fx"], 1), f(ft["fy"], 1))}}));
                }
                p4.push_back(kit.H2(QStringLiteral("%1. 처짐 (Deflection)").arg(n++)));
                std::vector<ReportKvRow> dv{{QStringLiteral("수직"), QStringLiteral("%1 mm ≤ L/%2 = %3 mm").arg(f(r["def"]["dV"], 2), f(r["def"]["limV"], 0), f(r["def"]["allowV"], 2)),
                                             r["def"]["load"] == "live" ? QStringLiteral("적재하중 (충격 포함)") : QStringLiteral("전하중 (충격 포함) + 자중")}};
                if (r["def"].contains("dH"))
                    dv.push_back({QStringLiteral("수평"), QStringLiteral("%1 mm ≤ L/%2 = %3 mm").arg(f(r["def"]["dH"], 2), f(r["def"]["limH"], 0), f(r["def"]["allowH"], 2)), QString()});
                p4.push_back(kit.kv(dv));
                pages.push_back(std::move(p4));

                std::vector<ReportKit::Block> p5;
                p5.push_back(kit.H2(QStringLiteral("%1. 검토 (Check)").arg(n)));
                // The full check list, still without the web group, goes through kit.tables with
                // 30 as its row argument, and each returned block is appended in order.
                for (auto& b : kit.tables(checkRows(r, false), 30)) p5.push_back(std::move(b));
                pages.push_back(std::move(p5));
                parts.pages = std::move(pages);
                // The appendix is built from the same state and result as the pages.
                parts.appendix = craneBasis(S, r);
                return parts;
            }};
}

}  // namespace kesto::crane
