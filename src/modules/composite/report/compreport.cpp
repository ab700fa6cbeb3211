/*
 * Turns a composite beam calculation result into report parts: a title, key figures, pages of
 * tables and drawings, notes, and a formula appendix. compReport reloads the flat record for the
 * member name and the drawings. It then chooses a layout from the result's form: two pages for the
 * encased section, or four for the open and fixed forms. Each row builder returns its header row
 * first and adds data rows only when its part of the result exists, so a partial result still
 * gives well-formed tables. Absent numbers print as a dash rather than failing.
 */
#include "modules/composite/report/compreport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/composite/figures/compfigures.h"
#include "modules/composite/prep/compcalc.h"

namespace kesto::comp {

namespace {

// qj gives an empty string for any non-string value.
QString q(const std::string& s) { return QString::fromStdString(s); }
QString qj(const Json& v) { return v.is_string() ? q(v.get<std::string>()) : QString(); }
// The Json overloads f and F print a dash for any non-number, so a missing result key shows as -
// instead of throwing.
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("-"); }
QString f(double v, int d) { return q(fmt(v, d)); }
std::string F(const Json& v, int d) { return v.is_number() ? fmt(v.get<double>(), d) : std::string("-"); }
// Gives NaN unless j is an object holding a number under k. Callers use it where a value is scaled
// before printing.
double num(const Json& j, const char* k) { return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : NAN; }
// Linear search of the checks array by id. The pointer refers into res and is null when there is
// no checks key or no match.
const Json* checkOf(const Json& res, const char* id) {
    if (!res.contains("checks")) return nullptr;
    for (const auto& c : res["checks"])
        if (c["id"] == id) return &c;
    return nullptr;
}
// A check with no ok field reads as N.G.
QString okText(const Json& c) { return c.value("ok", false) ? QStringLiteral("O.K") : QStringLiteral("N.G"); }
// Any form other than fix or enc is named as the open form.
const char* formName(const std::string& f) { return f == "fix" ? "양단고정" : f == "enc" ? "매립형" : "노출형"; }

}  // namespace

// The first row becomes header cells. In later rows, a cell whose text is exactly N.G gets the ng
// class and every other cell gets an empty class.
xport::ResultTable resultTable(const std::vector<QStringList>& rows) {
    xport::ResultTable t;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<xport::TableCell> cells;
        for (const QString& c : rows[i])
            cells.push_back(i == 0 ? xport::th(c.toStdString()) : xport::td(c.toStdString(), c == QStringLiteral("N.G") ? "ng" : ""));
        if (i == 0) t.header(cells);
        else t.row(cells);
    }
    return t;
}

// One row per check, in result order. The unit – prints with no suffix. Both – and % g use 3
// decimals, and all other units use 2, so a demand of 123.456 in kN shows 123.46 kN. The ratio
// column uses 3 decimals in every row.
std::vector<QStringList> checkRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("검토"), QStringLiteral("소요"), QStringLiteral("한계 · 설계강도"),
                                   QStringLiteral("검토비"), QStringLiteral("판정")}};
    if (!res.contains("checks")) return rows;
    for (const auto& c : res["checks"]) {
        const std::string u = c.value("unit", std::string());
        const int d = u == "–" ? 3 : u == "% g" ? 3 : 2;
        const QString unit = u == "–" ? QString() : QStringLiteral(" ") + q(u);
        rows.push_back({qj(c["grp"]), qj(c["name"]) + QStringLiteral(" · ") + qj(c["sub"]), f(c["demand"], d) + unit, f(c["cap"], d) + unit,
                        f(c["ratio"], 3), okText(c)});
    }
    return rows;
}

// Columns for the construction and service stages. Slab, deck and steel self-weight repeat in
// both. The superimposed row puts Wc under construction and Wf · Wl under service, and the note
// gives the bay spacing from the input echo.
std::vector<QStringList> loadRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("항목"), QStringLiteral("시공 단계"), QStringLiteral("사용 단계"), QStringLiteral("비고")}};
    const Json& l = res.value("loads", Json());
    if (!l.is_object()) return rows;
    const double bay = num(res["in"], "Bay");
    rows.push_back({QStringLiteral("슬래브 (N/m²)"), f(l["wSlab"], 0), f(l["wSlab"], 0), QStringLiteral("단위중량 × 환산두께 %1 mm").arg(f(res["in"]["ht"], 1))});
    rows.push_back({QStringLiteral("데크 (N/m²)"), f(l["deckW"], 0), f(l["deckW"], 0), QString()});
    rows.push_back({QStringLiteral("강재 자중 (N/m)"), f(l["Ws"], 0), f(l["Ws"], 0), QString()});
    rows.push_back({QStringLiteral("Wc · Wf · Wl (N/m²)"), f(l["Wc"], 0), f(l["Wf"], 0) + QStringLiteral(" · ") + f(l["Wl"], 0), QStringLiteral("간격 %1 m").arg(f(bay, 2))});
    rows.push_back({QStringLiteral("D (N/m)"), f(l["conD"], 0), f(l["srvD"], 0), QString()});
    rows.push_back({QStringLiteral("L (N/m)"), f(l["conL"], 0), f(l["srvL"], 0), QString()});
    rows.push_back({QStringLiteral("1.4D (N/m)"), f(l["con14"], 0), f(l["srv14"], 0), QString()});
    rows.push_back({QStringLiteral("1.2D + 1.6L (N/m)"), f(l["con12"], 0), f(l["srv12"], 0), QString()});
    // The governing factored load, with the combination chosen for each stage in the note.
    rows.push_back({QStringLiteral("계수하중 w (N/m)"), f(l["wCon"], 0), f(l["wSrv"], 0), qj(l["combCon"]) + QStringLiteral(" / ") + qj(l["combSrv"])});
    return rows;
}

// Built only when the result has a stud part. Second moments are stored in mm⁴ and divided by 1e4
// for cm⁴, e.g. 2.5e8 mm⁴ prints 25000 cm⁴.
std::vector<QStringList> sectionRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("항목"), QStringLiteral("값"), QStringLiteral("비고")}};
    if (!res.contains("stud")) return rows;
    const Json &I = res["in"], &st = res["stud"], &p = res["pos"], &d = res["defl"];
    rows.push_back({QStringLiteral("유효폭 be"), f(I["be"], 0) + QStringLiteral(" mm"), QStringLiteral("be = MIN(L/8, 간격/2) × %1").arg(f(I["width"]["n"], 0))});
    rows.push_back({QStringLiteral("스터드 Qn"), f(st["Qn"], 1) + QStringLiteral(" kN"),
                    QStringLiteral("Rg %1 · Rp %2 · %3 · %4").arg(f(st["Rg"], 2), f(st["Rp"], 2), qj(st["reason"]), qj(st["gov"]))});
    rows.push_back({QStringLiteral("스터드 수"), f(st["n"], 0) + QStringLiteral(" 개"), QStringLiteral("정모멘트 구간 %1 m").arg(f(st["Lpos"], 3))});
    rows.push_back({QStringLiteral("ΣQn"), f(st["sumQn"], 1) + QStringLiteral(" kN"), QString()});
    rows.push_back({QStringLiteral("Ccon · As·Fy"), f(p["Ccon"], 1) + QStringLiteral(" · ") + f(p["Ts"], 1) + QStringLiteral(" kN"), QString()});
    rows.push_back({QStringLiteral("합성률"), f(st["ratio"], 3), p.value("full", false) ? QStringLiteral("완전합성") : QStringLiteral("부분합성")});
    rows.push_back({QStringLiteral("C"), f(p["C"], 1) + QStringLiteral(" kN"), QStringLiteral("폭 %1 mm · 깊이 %2 mm").arg(f(p["bRed"], 0), f(I["tc"], 0))});
    // When the plastic neutral axis lies in the slab, text replaces the depth, which is measured
    // from the slab top.
    rows.push_back({QStringLiteral("소성중립축"), p.value("inSlab", false) ? QStringLiteral("슬래브 안") : f(p["ypna"], 1) + QStringLiteral(" mm"),
                    QStringLiteral("슬래브 상단 기준")});
    rows.push_back({QStringLiteral("φMn+"), f(res["phiMnP"], 1) + QStringLiteral(" kN·m"), QStringLiteral("AISC 식(a/2)으로는 %1 kN·m").arg(f(p["phiMnAisc"], 1))});
    if (res.contains("phiMnN")) rows.push_back({QStringLiteral("φMn−"), f(res["phiMnN"], 1) + QStringLiteral(" kN·m"), QString()});
    rows.push_back({QStringLiteral("Itr · Ieq"), f(num(d, "Itr") / 1e4, 0) + QStringLiteral(" · ") + f(num(d, "Ieq") / 1e4, 0) + QStringLiteral(" cm⁴"), QStringLiteral("n %1").arg(f(d["n"], 2))});
    rows.push_back({QStringLiteral("Ilb · Ieff"), f(num(d, "Ilb") / 1e4, 0) + QStringLiteral(" · ") + f(num(d, "Ieff") / 1e4, 0) + QStringLiteral(" cm⁴"), QStringLiteral("Ieff = MAX(0.75·Ieq, Ilb)")});
    rows.push_back({QStringLiteral("처짐 (고정 · 마감 · 활)"), f(d["dead"], 2) + QStringLiteral(" · ") + f(d["finish"], 2) + QStringLiteral(" · ") + f(d["live"], 2) + QStringLiteral(" mm"),
                    QStringLiteral("합계 %1 mm").arg(f(d["total"], 2))});
    return rows;
}

// The girder column is all dashes when the vibration result has no girder object. gv checks for
// that once per cell before scaling.
std::vector<QStringList> vibRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("항목"), QStringLiteral("작은보"), QStringLiteral("큰보")}};
    const Json& v = res.value("vib", Json());
    if (!v.is_object()) return rows;
    const Json& j = v["joist"];
    const Json g = v.value("girder", Json());
    auto gv = [&](const char* k, int d, double scale = 1) { return g.is_object() ? f(num(g, k) / scale, d) : QStringLiteral("-"); };
    rows.push_back({QStringLiteral("유효폭 (mm)"), f(j["be"], 0), gv("be", 0)});
    rows.push_back({QStringLiteral("I (cm⁴)"), f(num(j, "I") / 1e4, 0), gv("I", 0, 1e4)});
    // The girder deflection shows its value and its reduced value side by side.
    rows.push_back({QStringLiteral("Δ (mm)"), f(j["delta"], 2), g.is_object() ? f(g["delta"], 2) + QStringLiteral(" → ") + f(g["deltaRed"], 2) : QStringLiteral("-")});
    rows.push_back({QStringLiteral("f (Hz)"), f(j["f"], 2), gv("f", 2)});
    rows.push_back({QStringLiteral("D (mm⁴/mm)"), f(j["D"], 0), gv("D", 0)});
    // The joist width B carries a note when the result marks it as limited to two thirds of the
    // floor width.
    rows.push_back({QStringLiteral("B (mm)"), f(j["B"], 0) + (j.value("limited", false) ? QStringLiteral(" (바닥 폭의 2/3)") : QString()), gv("B", 0)});
    rows.push_back({QStringLiteral("W (kN)"), f(j["W"], 1), gv("W", 1)});
    rows.push_back({QStringLiteral("조합"), QStringLiteral("fn %1 Hz · W %2 kN").arg(f(v["fn"], 2), f(v["W"], 1)), QString()});
    rows.push_back({QStringLiteral("최대 가속도"), QStringLiteral("%1 % g").arg(f(v["ap"], 3)),
                    QStringLiteral("허용 %1 % g · %2 · β %3").arg(f(v["allowed"], 1), qj(v["useName"]), f(v["beta"], 3))});
    return rows;
}

// Each force prints its magnitude and is labelled compression when F is zero or positive, tension
// when negative. For example, F −812.3 prints 812.3 · 인장. The strength row and three shear rows
// follow, and the last shear row names the governing case.
std::vector<QStringList> plasticRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("힘"), QStringLiteral("F (kN)"), QStringLiteral("깊이 (mm)"), QStringLiteral("구분")}};
    const Json& e = res.value("enc", Json());
    if (!e.is_object()) return rows;
    for (const auto& x : e["forces"])
        rows.push_back({qj(x["name"]), f(std::abs(num(x, "F")), 1), f(x["depth"], 1), num(x, "F") >= 0 ? QStringLiteral("압축") : QStringLiteral("인장")});
    rows.push_back({QStringLiteral("φMn"), f(res["phiMn"], 1) + QStringLiteral(" kN·m"), QStringLiteral("c %1").arg(f(e["c"], 1)), QString()});
    const Json& s = res["shear"];
    rows.push_back({QStringLiteral("강재 단독"), f(s["vs1"], 1), QString(), QString()});
    rows.push_back({QStringLiteral("RC 단독"), f(s["vs2"], 1), QString(), QString()});
    rows.push_back({QStringLiteral("강재 + 전단철근"), f(s["vs3"], 1), QString(), qj(s["name"]) + QStringLiteral(" 지배")});
    return rows;
}

// Returns nothing unless the result has both checks and in. Each block starts with an entry
// flagged true that holds the heading, followed by name, formula text and formatted value; the
// formulas are display text only. The encased form returns after two blocks. The other forms get
// four blocks, plus a vibration block when vib exists.
std::vector<kit::AppendixBlock> compBasis(const Json& res) {
    std::vector<kit::AppendixBlock> out;
    if (!res.contains("checks") || !res.contains("in")) return out;
    const Json& I = res["in"];
    if (I["form"] == "enc") {
        const Json &e = res["enc"], &s = res["shear"];
        out.push_back({{true, "1. 소성응력분포", "", ""},
                       {false, "중립축 c", "힘의 합 = 0 (120회 이분법)", F(e["c"], 1) + " mm"},
                       {false, "Mn", "|Σ F·깊이|", F(e["Mn"], 1) + " kN·m"},
                       {false, "φMn", "0.90·Mn", F(res["phiMn"], 1) + " kN·m"}});
        out.push_back({{true, "2. 전단", "", ""},
                       {false, "강재 단독", "0.90·0.6·Fy·Aw", F(s["vs1"], 1) + " kN"},
                       {false, "RC 단독", "0.75·(Av·fyt·d/s + √fck/6·B·d)", F(s["vs2"], 1) + " kN"},
                       {false, "강재 + 전단철근", "0.75·(0.6·Fy·Aw + Av·fyt·d/s)", F(s["vs3"], 1) + " kN"}});
        return out;
    }
    const Json &st = res["stud"], &p = res["pos"], &c = res["con"], &d = res["defl"];
    out.push_back({{true, "1. 재료 · 단면", "", ""},
                   {false, "Ec", "8500·∛(fck + Δf)", F(I["Ec"], 0) + " MPa"},
                   {false, "강재", I.value("grade", std::string()) + " · Fy", F(I["Fy"], 0) + " MPa"},
                   {false, "tc · ht", "압축 두께 · 환산 두께", F(I["tc"], 1) + " · " + F(I["ht"], 1) + " mm"}});
    out.push_back({{true, "2. 시공단계", "", ""},
                   {false, "Mp", "Fy·Zx", F(c["MpSteel"], 1) + " kN·m"},
                   {false, "Lp · Lr", "", F(c["Lp"], 2) + " · " + F(c["Lr"], 2) + " m"},
                   {false, "φMn", c.value("mode", std::string()), F(c["phiMn"], 1) + " kN·m"},
                   {false, "φVn", "φv·0.6·Fy·Aw·Cv", F(c["phiVn"], 1) + " kN"},
                   {false, "처짐", "k·D·L⁴/(E·Is)", F(c["defl"], 2) + " mm"}});
    out.push_back({{true, "3. 스터드 · 합성", "", ""},
                   {false, "Qn", "MIN(0.5·Asc·√(fck·Ec), Rg·Rp·Asc·Fu)", F(st["Qn"], 2) + " kN"},
                   {false, "ΣQn", "n·Qn", F(st["sumQn"], 1) + " kN"},
                   {false, "C", "MIN(ΣQn, 0.85·fck·be·tc, As·Fy)", F(p["C"], 1) + " kN"},
                   {false, "Mn+", "−Σ F·깊이", F(p["Mn"], 1) + " kN·m"}});
    out.push_back({{true, "4. 처짐", "", ""},
                   {false, "Ieq", "Is + √(ΣQn/Cf)·(Itr − Is)", F(d["Ieq"], 0) + " mm⁴"},
                   {false, "Ilb", "Is + As·(YENA − d3)² + (ΣQn/Fy)·(2d3 + d1 − YENA)²", F(d["Ilb"], 0) + " mm⁴"},
                   {false, "전체 처짐", "고정 + 마감 + 활", F(d["total"], 2) + " mm"}});
    if (res.contains("vib")) {
        const Json& v = res["vib"];
        out.push_back({{true, "5. 바닥 진동 (AISC DG11)", "", ""},
                       {false, "fn", "0.18·√(g/(Δj + Δg))", F(v["fn"], 2) + " Hz"},
                       {false, "ap/g", "Po·e^(−0.35·fn)/(β·W)", F(v["ap"], 3) + " %"}});
    }
    return out;
}

kit::ReportEntry compReport() {
    // The title is filled before the early return, so a result without checks or in still gives
    // title-only parts.
    return {"comp", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                // Reloaded from the raw record because the member name and the drawings read the
                // sanitised inputs rather than the result.
                const Json S = loadCompState(flat);
                const Json& r = c.result;
                kit::ReportParts parts;
                parts.title.title = QStringLiteral("합성보 설계");
                parts.title.titleEn = QStringLiteral("COMPOSITE BEAM DESIGN");
                parts.title.subtitle = QStringLiteral("시공단계 · 합성단면 · 처짐 · 진동");
                parts.title.standard = QStringLiteral("KDS 14 31 10 : 2024");
                if (!r.contains("checks") || !r.contains("in")) return parts;
                const Json& I = r["in"];
                const std::string form = I.value("form", std::string("open"));
                parts.title.scope.push_back({QStringLiteral("부재"), qj(S["name"]),
                                             QStringLiteral("%1 · %2 · %3").arg(q(formName(form)), qj(I["secName"]), qj(I["grade"]))});
                const bool ok = r.value("ok", false);
                // Every check whose ok is false is listed by name in the verdict figure. get<bool>
                // has no fallback, so each check here needs a boolean ok.
                QStringList failing;
                for (const auto& x : r["checks"])
                    if (!x["ok"].get<bool>()) failing << qj(x["name"]);
                // The last field of each key figure is true when that figure reports a failure.
                parts.keyFigures = {{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
                                    {QStringLiteral("최대 검토비"), f(r["gov"]["ratio"], 3), qj(r["gov"]["name"]), !r["gov"]["ok"].get<bool>()}};
                parts.notes = kit::noteLines(c.notes);
                std::vector<std::vector<ReportKit::Block>> pages;
                if (form == "enc") {
                    // EM or EV may be absent. A missing check leaves its figure unflagged.
                    const Json* em = checkOf(r, "EM");
                    const Json* ev = checkOf(r, "EV");
                    parts.keyFigures.push_back({QStringLiteral("Mu / φMn"), f(I["Mu"], 1) + QStringLiteral(" / ") + f(r["phiMn"], 1),
                                                QStringLiteral("c %1 mm").arg(f(r["enc"]["c"], 1)), em && !(*em)["ok"].get<bool>()});
                    parts.keyFigures.push_back({QStringLiteral("Vu / φVn"), f(I["Vu"], 1) + QStringLiteral(" / ") + f(r["shear"]["phiVn"], 1),
                                                qj(r["shear"]["name"]), ev && !(*ev)["ok"].get<bool>()});
                    // steelRatio is multiplied by 100 and shown as a percentage with 2 decimals.
                    parts.keyFigures.push_back({QStringLiteral("강재비"), f(num(I, "steelRatio") * 100, 2) + QStringLiteral(" %"), QString()});
                    std::vector<ReportKit::Block> p1;
                    p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
                    p1.push_back(kit.kv({{QStringLiteral("형식"), QStringLiteral("매립형 (SRC)"), QStringLiteral("소성응력분포법")},
                                         {QStringLiteral("강재"), qj(I["secName"]) + QStringLiteral(" · ") + qj(I["grade"]), QStringLiteral("Fy %1 MPa").arg(f(I["Fy"], 0))},
                                         {QStringLiteral("콘크리트"), QStringLiteral("%1 × %2 mm · fck %3 MPa").arg(f(I["Bc"], 0), f(I["Hc"], 0), f(I["fck"], 0)),
                                          QStringLiteral("강재 상단 깊이 %1 mm").arg(f(I["dSteel"], 0))},
                                         {QStringLiteral("부재력"), QStringLiteral("Mu %1 kN·m · Vu %2 kN").arg(f(I["Mu"], 1), f(I["Vu"], 1)), QStringLiteral("해석 결과 계수 부재력")}}));
                    pages.push_back(std::move(p1));
                    std::vector<ReportKit::Block> p2;
                    p2.push_back(kit.H2(QStringLiteral("2. 소성응력분포 (Plastic Stress Distribution)")));
                    p2.push_back(kit.table(plasticRows(r)));
                    p2.push_back(kit.figure(q(sectionSvg(S, r)), QStringLiteral("단면")));
                    p2.push_back(kit.H2(QStringLiteral("3. 검토 (Check)")));
                    p2.push_back(kit.table(checkRows(r)));
                    pages.push_back(std::move(p2));
                } else {
                    // Largest ratio in one check group, starting from 0. The name is that of the
                    // first check to reach the largest ratio, because later equal ratios do not
                    // replace it. Ratios 0.6, 0.9, 0.9 give 0.900 with the second check's name. A
                    // group with no checks gives 0.000 and an empty name.
                    auto groupMax = [&](const char* grp) {
                        double m = 0;
                        QString name;
                        bool fail = false;
                        for (const auto& x : r["checks"])
                            if (x["grp"] == grp && x["ratio"].get<double>() >= m) {
                                if (x["ratio"].get<double>() > m || name.isEmpty()) name = qj(x["name"]);
                                m = std::max(m, x["ratio"].get<double>());
                                fail = fail || !x["ok"].get<bool>();
                            }
                        return kit::KeyFigure{QString::fromUtf8(grp), f(m, 3), name, fail};
                    };
                    parts.keyFigures.push_back(groupMax("시공시"));
                    parts.keyFigures.push_back(groupMax("사용시"));
                    parts.keyFigures.push_back({QStringLiteral("합성률"), f(r["stud"]["ratio"], 3),
                                                QStringLiteral("%1 · 스터드 %2개").arg(r["pos"].value("full", false) ? QStringLiteral("완전합성") : QStringLiteral("부분합성"),
                                                                                     f(r["stud"]["n"], 0))});
                    parts.keyFigures.push_back({QStringLiteral("처짐"), f(r["defl"]["total"], 2) + QStringLiteral(" mm"), QStringLiteral("L/%1 = %2 mm").arg(f(r["defl"]["dDLN"], 0), f(r["defl"]["limT"], 2))});
                    if (r.contains("vib"))
                        parts.keyFigures.push_back({QStringLiteral("진동"), f(r["vib"]["ap"], 3) + QStringLiteral(" % g"), QStringLiteral("fn %1 Hz").arg(f(r["vib"]["fn"], 2))});
                    std::vector<ReportKit::Block> p1;
                    p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
                    // The deck cell reads deck and perp from the result's input echo, so it shows
                    // what the design used.
                    p1.push_back(kit.kv({{QStringLiteral("형식"), q(formName(form)), I.value("shored", false) ? QStringLiteral("동바리 시공") : QStringLiteral("무지주")},
                                         {QStringLiteral("단면"), qj(I["secName"]), QStringLiteral("As %1 mm² · Is %2 cm⁴").arg(f(I["As"], 0), f(num(I, "Is") / 1e4, 0))},
                                         {QStringLiteral("재료"), QStringLiteral("%1 (Fy %2) · fck %3 MPa").arg(qj(I["grade"]), f(I["Fy"], 0), f(I["fck"], 0)),
                                          QStringLiteral("Ec %1 MPa").arg(f(I["Ec"], 0))},
                                         {QStringLiteral("슬래브"), QStringLiteral("Ds %1 mm · tc %2 mm").arg(f(I["Ds"], 0), f(I["tc"], 0)),
                                          I.value("deck", false) ? (I.value("perp", false) ? QStringLiteral("데크 보에 직각") : QStringLiteral("데크 보와 평행")) : QStringLiteral("데크 없음")},
                                         {QStringLiteral("유효폭"), QStringLiteral("be %1 mm").arg(f(I["be"], 0)),
                                          I.value("halfT", false) ? QStringLiteral("반T형: 내측 MIN(L/8, 간격/2) 만 (외측 %1 mm 미산입)").arg(f(I["width"]["be2"], 0))
                                                                  : QStringLiteral("be = MIN(L/8, 간격/2) × 2")},
                                         {QStringLiteral("스터드"), QStringLiteral("φ%1 · %2열 @%3 · L %4 mm").arg(f(r["stud"]["d"], 0), f(r["stud"]["rows"], 0), f(r["stud"]["s"], 0), f(r["stud"]["len"], 0)),
                                          qj(r["stud"]["reason"])},
                                         {QStringLiteral("경간 · 지지"), QStringLiteral("L %1 m · 간격 %2 m · Lb %3 m").arg(f(I["L"], 2), f(I["Bay"], 2), f(I["Lb"], 2)), QString()},
                                         {QStringLiteral("하중조합"), QStringLiteral("1.4D 와 1.2D + 1.6L 을 모두 검토하여 큰 값"), QString()},
                                         {QStringLiteral("처짐 기준"), QStringLiteral("전체 L/%1 · 활하중 L/%2").arg(f(r["defl"]["dDLN"], 0), f(r["defl"]["dLLN"], 0)), QString()},
                                         {QStringLiteral("강도감소계수"), QStringLiteral("φb 0.90 · φv 1.00 / 0.90"), QStringLiteral("KDS 14 31 10")}}));
                    pages.push_back(std::move(p1));
                    std::vector<ReportKit::Block> p2;
                    p2.push_back(kit.H2(QStringLiteral("2. 하중 (Loads)")));
                    p2.push_back(kit.table(loadRows(r)));
                    p2.push_back(kit.figure(q(sectionSvg(S, r)), QStringLiteral("단면")));
                    p2.push_back(kit.figure(q(elevationSvg(S, r)), QStringLiteral("입면 · 모멘트도")));
                    pages.push_back(std::move(p2));
                    // This page takes forces, strengths and construction deflection from con, and
                    // the slenderness classes from sln.
                    const Json &cn = r["con"], &sl = r["sln"];
                    std::vector<ReportKit::Block> p3;
                    p3.push_back(kit.H2(QStringLiteral("3. 시공단계 (Construction Stage)")));
                    p3.push_back(kit.kv({{QStringLiteral("계수하중"), QStringLiteral("w %1 N/m").arg(f(cn["w"], 0)), qj(cn["comb"])},
                                         {QStringLiteral("부재력"), QStringLiteral("M+ %1 · M− %2 kN·m · V %3 kN").arg(f(cn["Mp"], 1), f(cn["Mn"], 1), f(cn["V"], 1)), QString()},
                                         {QStringLiteral("판폭두께비"), QStringLiteral("b/t %1 (%2) · h/tw %3 (%4)").arg(f(sl["bt"], 2), qj(sl["fCls"]), f(sl["htw"], 2), qj(sl["wCls"])), QString()},
                                         {QStringLiteral("Mp"), QStringLiteral("%1 kN·m").arg(f(cn["MpSteel"], 1)), QStringLiteral("Lp %1 · Lr %2 m").arg(f(cn["Lp"], 2), f(cn["Lr"], 2))},
                                         {QStringLiteral("설계 휨강도"), QStringLiteral("φMn %1 kN·m").arg(f(cn["phiMn"], 1)), qj(cn["mode"])},
                                         {QStringLiteral("전단"), QStringLiteral("φVn %1 kN").arg(f(cn["phiVn"], 1)), QStringLiteral("Cv %1").arg(f(cn["Cv"], 3))},
                                         {QStringLiteral("시공 처짐"), I.value("shored", false) ? QStringLiteral("동바리 시공: 검토 안 함") : QStringLiteral("%1 mm ≤ %2 mm").arg(f(cn["defl"], 2), f(cn["deflLim"], 2)), QString()}}));
                    p3.push_back(kit.H2(QStringLiteral("4. 합성단면 (Composite Section)")));
                    p3.push_back(kit.table(sectionRows(r)));
                    p3.push_back(kit.note(QStringLiteral("부분합성에서 압축블록은 두께 tc 를 그대로 두고 폭을 줄인 것으로 보았습니다. a/2 식보다 팔길이가 짧아 강도가 작게 나옵니다.")));
                    pages.push_back(std::move(p3));
                    std::vector<ReportKit::Block> p4;
                    // Section numbers run on: the check section is 5, or 6 when a vibration
                    // section comes before it.
                    int n = 5;
                    if (r.contains("vib")) {
                        p4.push_back(kit.H2(QStringLiteral("5. 바닥 진동 (Floor Vibration)")));
                        p4.push_back(kit.table(vibRows(r)));
                        p4.push_back(kit.note(QStringLiteral("작은보와 큰보 모드를 조합하였고, 동적 탄성계수는 1.35·Ec 를 사용하였습니다.")));
                        n = 6;
                    }
                    p4.push_back(kit.H2(QStringLiteral("%1. 검토 (Check)").arg(n)));
                    // The check rows go through kit.tables with 30, and every block it returns is
                    // appended to the last page.
                    for (auto& b : kit.tables(checkRows(r), 30)) p4.push_back(std::move(b));
                    p4.push_back(kit.note(QStringLiteral("검토비는 소요/한계입니다. 스터드 항목은 구조 세칙입니다.")));
                    pages.push_back(std::move(p4));
                }
                parts.pages = std::move(pages);
                parts.appendix = compBasis(r);
                return parts;
            }};
}

}  // namespace kesto::comp
