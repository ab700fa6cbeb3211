/*
 * Builds the punching-shear report pieces and the screen tables from a calculation's result JSON.
 * Numbers come from c.result: the "checks" array (id, grp, name, demand, cap, ratio, ok, ref), the
 * "cs" section values, the echoed "in", and "SR" and "out" when shear reinforcement is present.
 * The title and the pages also reload the flat record through loadPunchState and inputOf for
 * values the result does not carry. punchReport calls the title, key figures, notes, pages and
 * appendix in that order to fill one ReportParts. When a value is absent or not a number, the cell
 * shows "-".
 */
#include "modules/punch/report/punchreport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/punch/figures/punchfigures.h"
#include "modules/punch/prep/punchcalc.h"

namespace kesto::punch {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
// A non-number, including a missing key, prints "-" instead of throwing.
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("-"); }
QString f(double v, int d) { return q(fmt(v, d)); }
// A missing or non-numeric value becomes NaN, which carries through any arithmetic that uses it.
double num(const Json& j, const char* k) { return j.contains(k) && j[k].is_number() ? j[k].get<double>() : NAN; }

// Linear search by id. The returned pointer points into res and stays valid only while res lives.
// It is null when there is no "checks" array or no match.
const Json* checkOf(const Json& res, const char* id) {
    if (!res.contains("checks")) return nullptr;
    for (const auto& c : res["checks"])
        if (c["id"] == id) return &c;
    return nullptr;
}

}  // namespace

// A header row, then one row per check in result order. A reference check shows 참고 whatever its ok
// flag.
std::vector<QStringList> checkRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("항목"), QStringLiteral("소요"), QStringLiteral("설계"),
                                   QStringLiteral("단위"), QStringLiteral("검토비"), QStringLiteral("판정"), QStringLiteral("비고")}};
    if (!res.contains("checks")) return rows;
    for (const auto& c : res["checks"])
        rows.push_back({q(c["grp"]), q(c["name"]), f(c["demand"], 3), f(c["cap"], 3), q(c["unit"]), f(c["ratio"], 3),
                        c["ref"].get<bool>() ? QStringLiteral("참고") : c["ok"].get<bool>() ? QStringLiteral("O.K") : QStringLiteral("N.G"),
                        q(c["sub"])});
    return rows;
}

std::vector<QStringList> summaryRows(const Json& res) {
    // Reinforcement is taken as present exactly when "SR" is an object. That decides the second
    // column's heading and whether the outer section's column is filled.
    const bool sr = res.value("SR", Json()).is_object();
    const Json& cs = res["cs"];
    const double d = num(res["in"], "d");
    std::vector<QStringList> rows{{QString(), QStringLiteral("보강 전"), sr ? QStringLiteral("보강근") : QStringLiteral("위험단면"),
                                   QStringLiteral("보강범위")}};
    const Json* pre = checkOf(res, "V2P");
    // The middle column reads this check through its pointer without a null test, so res is
    // expected to hold a check with id "V2".
    const Json* v2 = checkOf(res, "V2");
    const Json* out = checkOf(res, "V2O");
    const Json* leg = checkOf(res, "LEG");
    const QString none = QStringLiteral("-");
    const Json& o = res.value("out", Json());
    rows.push_back({QStringLiteral("단면 위치"), sr ? QStringLiteral("기둥면 d/2") : none, QStringLiteral("기둥면 d/2"),
                    sr ? QStringLiteral("보강 끝 d/2 (%1 mm)").arg(f(o["r"], 0)) : none});
    rows.push_back({QStringLiteral("bo (mm)"), sr ? f(cs["bo"], 0) : none, f(cs["bo"], 0), sr ? f(o["bo"], 0) : none});
    rows.push_back({QStringLiteral("vu (N/mm²)"), pre ? f((*pre)["demand"], 3) : none, f((*v2)["demand"], 3), out ? f((*out)["demand"], 3) : none});
    rows.push_back({QStringLiteral("φvn (N/mm²)"), pre ? f((*pre)["cap"], 3) : none, f((*v2)["cap"], 3), out ? f((*out)["cap"], 3) : none});
    // Converts a stress to a force: cap in N/mm² × bo in mm × d in mm gives N, and dividing by
    // 1000 gives kN. For example, 1.2 × 2000 × 320 / 1000 = 768.0 kN.
    auto kn = [&](const Json* c, double bo) { return c ? f(num(*c, "cap") * bo * d / 1000, 1) : none; };
    rows.push_back({QStringLiteral("φVn (kN)"), sr ? kn(pre, num(cs, "bo")) : none, kn(v2, num(cs, "bo")), sr ? kn(out, num(o, "bo")) : none});
    rows.push_back({QStringLiteral("검토비"), pre ? f((*pre)["ratio"], 3) : none, f((*v2)["ratio"], 3), out ? f((*out)["ratio"], 3) : none});
    rows.push_back({QStringLiteral("LEG 입력 / 최대"), none, leg ? QStringLiteral("%1 / %2").arg(f((*leg)["demand"], 0), f((*leg)["cap"], 0)) : none, none});
    auto verdict = [&](const Json* c) { return c ? ((*c)["ok"].get<bool>() ? QStringLiteral("O.K") : QStringLiteral("N.G")) : none; };
    QString mid = verdict(v2);
    // A failing LEG check overrides the V2 verdict in the middle column, even when V2 itself
    // passes.
    if (leg && !(*leg)["ok"].get<bool>()) mid = QStringLiteral("N.G (LEG)");
    rows.push_back({QStringLiteral("판정"), pre ? ((*pre)["ok"].get<bool>() ? QStringLiteral("보강 없이 통과") : QStringLiteral("보강 필요")) : none, mid,
                    verdict(out)});
    return rows;
}

// The rows depend on the code echoed in the result. "kds" shows the compression-zone terms from
// "KD"; any other code shows λs, √fck and the three ACI expressions. Reinforcement rows and the
// two limits follow for either code.
std::vector<QStringList> strengthRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("항목"), QStringLiteral("값"), QStringLiteral("Vc (kN)")}};
    const double bo = num(res["cs"], "bo"), d = num(res["in"], "d");
    // Each stress is converted with the same bo·d/1000 as the summary, e.g. vc 1.0 with bo 2000
    // and d 300 gives 600.0 kN. A non-finite stress prints "-".
    auto kn = [&](double v) { return std::isfinite(v) ? f(v * bo * d / 1000, 1) : QStringLiteral("-"); };
    const std::string code = res["in"]["code"];
    if (code == "kds") {
        const Json& k = res["KD"];
        rows.push_back({QStringLiteral("ks"), f(k["ks"], 3), {}});
        rows.push_back({QStringLiteral("kbo"), f(k["kbo"], 3), QStringLiteral("αs %1").arg(f(res["alphaS"], 2))});
        rows.push_back({QStringLiteral("fte · fcc"), QStringLiteral("%1 · %2 N/mm²").arg(f(k["fte"], 3), f(k["fcc"], 2)), QStringLiteral("cotψ %1").arg(f(k["cot"], 3))});
        rows.push_back({QStringLiteral("ρ · cu"), QStringLiteral("%1 · %2 mm").arg(f(k["rho"], 4), f(k["cu"], 1)), {}});
        rows.push_back({QStringLiteral("vc"), f(k["vc"], 3), kn(num(k, "vc"))});
    } else {
        // The reinforced λs is shown only when it differs from λs. A missing key defaults to 1.0
        // on both sides, so two absent values compare equal and show nothing.
        rows.push_back({QStringLiteral("λs"), f(res["lamS"], 3), res.value("lamSsr", 1.0) != res.value("lamS", 1.0)
                                                                    ? QStringLiteral("보강 시 %1").arg(f(res["lamSsr"], 3)) : QString()});
        rows.push_back({QStringLiteral("√fck"), f(res["sqf"], 3), res.value("sqfCap", false) ? QStringLiteral("상한 8.3") : QString()});
        const std::string gov = res.value("govAci", std::string());
        // The governing expression is found by comparing govAci with the row's own label text, so
        // the two strings must match exactly.
        for (auto [k, name] : {std::pair{"vc1", "βc 식"}, {"vc2", "αs 식"}, {"vc3", "0.33 식"}})
            rows.push_back({q(std::string(name) + (gov == name ? " (최솟값)" : "")), f(res[k], 3), kn(num(res, k))});
    }
    if (res.value("SR", Json()).is_object()) {
        rows.push_back({QStringLiteral("보강 시 콘크리트 분담"), f(res["vcUse"], 3), kn(num(res, "vcUse"))});
        rows.push_back({QStringLiteral("vs"), f(res["vs"], 3), kn(num(res, "vs"))});
    }
    rows.push_back({QStringLiteral("상한 vn,max"), f(res["vnMax"], 3), kn(num(res, "vnMax"))});
    rows.push_back({QStringLiteral("φvn"), f(res["phiVn"], 3), kn(num(res, "phiVn"))});
    return rows;
}

// The standard label is KDS only for code "kds"; every other loaded code prints ACI 318. The scope
// line adds the column position only when the result carries "pos".
kit::ReportTitle punchReportTitle(const Json& flat, const kit::Calculation& c) {
    const Json S = loadPunchState(flat);
    kit::ReportTitle t;
    const bool footing = S.value("type", std::string()) == "footing";
    t.title = footing ? QStringLiteral("기초판 뚫림전단") : QStringLiteral("슬래브 뚫림전단");
    t.titleEn = QStringLiteral("PUNCHING SHEAR CHECK");
    t.subtitle = QStringLiteral("2방향 전단 · 불균형모멘트 전달 · 전단보강");
    t.standard = S.value("code", std::string("kds")) == "kds" ? QStringLiteral("KDS 14 20 22") : QStringLiteral("ACI 318");
    t.scope.push_back({QStringLiteral("부재"), q(S.value("name", std::string("TYPE-A"))),
                       c.result.contains("pos") ? q(c.result["pos"].get<std::string>()) + QStringLiteral(" 기둥") : QString()});
    return t;
}

// No checks means no key figures. The failing list leaves out reference checks, and the vu figure
// reads the V2 check's capacity, so "V2" is expected to be present.
std::vector<kit::KeyFigure> punchKeyFigures(const kit::Calculation& c) {
    const Json& r = c.result;
    if (!r.contains("checks")) return {};
    const bool ok = r.value("ok", false);
    QStringList failing;
    for (const auto& x : r["checks"])
        if (!x["ref"].get<bool>() && !x["ok"].get<bool>()) failing << q(x["name"]);
    const Json* v2 = checkOf(r, "V2");
    return {{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
            {QStringLiteral("검토비"), f(r["ratio"], 3), q(r["gov"]["name"]), !ok},
            {QStringLiteral("vu"), f(r["vu"], 3) + QStringLiteral(" N/mm²"), QStringLiteral("φvn %1").arg(f((*v2)["cap"], 3)), !(*v2)["ok"].get<bool>()},
            {QStringLiteral("위치"), q(r["pos"]), QStringLiteral("bo %1 · d %2 mm").arg(f(r["cs"]["bo"], 0), f(r["in"]["d"], 1))},
            {QStringLiteral("γv"), QStringLiteral("%1 / %2").arg(f(r["gvx"], 3), f(r["gvy"], 3)), QStringLiteral("γf %1 / %2").arg(f(r["gfx"], 3), f(r["gfy"], 3))}};
}

// Page one holds the conditions, the section, the loads, the transfer factors and both drawings;
// page two holds the strength, summary and check tables. The flags and input values come from the
// reloaded record, while the computed values come from r. No checks gives no pages.
std::vector<std::vector<ReportKit::Block>> punchReportPages(ReportKit& kit, const Json& flat, const kit::Calculation& c) {
    const Json S = loadPunchState(flat);
    const Json& r = c.result;
    std::vector<std::vector<ReportKit::Block>> pages;
    if (!r.contains("checks")) return pages;
    const PunchInput in = inputOf(S);
    const Json& cs = r["cs"];
    const Json& I = r["in"];
    const bool footing = in.footing;

    std::vector<ReportKit::Block> p1;
    p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
    std::vector<ReportKvRow> cond{
        {QStringLiteral("위험단면"), QStringLiteral("기둥면에서 d/2 · %1").arg(q(r["pos"])), QStringLiteral("%1 면 열림").arg(cs["cuts"].get<int>())},
        {QStringLiteral("유효깊이"), QStringLiteral("d %1 mm").arg(f(I["d"], 1)), QStringLiteral("h − 피복 − 0.75·db바깥 − 0.25·db안쪽")},
        {QStringLiteral("축 규약"), QStringLiteral("Mux: X축 둘레 (응력 Y 방향 변화) · Muy: Y축 둘레"), {}},
        {QStringLiteral("불균형모멘트"), in.signedMoments ? QStringLiteral("부호 그대로") : QStringLiteral("상쇄 없음 (절댓값 합)"),
         QStringLiteral("γv·M 편심전단")},
        {QStringLiteral("콘크리트"), QStringLiteral("fck %1 · fy %2 MPa").arg(f(in.fck, 0), f(in.fy, 0)),
         in.code == Code::kds ? QStringLiteral("KDS 압축대 모델") : QStringLiteral("ACI 318-19 3식 최솟값")},
    };
    // For a footing, the deducted reaction is named only when the result has a "pr" object;
    // otherwise the row says no deduction.
    if (footing)
        cond.push_back({QStringLiteral("지반반력"), r["pr"].is_object() ? QStringLiteral("위험단면 안 %1 kN 공제").arg(f(r["ded"], 1)) : QStringLiteral("공제 안 함"),
                        QStringLiteral("기초 %1 × %2 m").arg(f(in.Lx, 2), f(in.Ly, 2))});
    // "기초" is the source value applyHandoff writes, so this row appears only for a record taken
    // from the footing module.
    if (S.value("src", std::string()) == "기초")
        cond.push_back({QStringLiteral("입력 출처"), QStringLiteral("기초 모듈에서 치수 · 기둥 · 재료 · 계수하중 인계"), {}});
    cond.push_back({QStringLiteral("강도감소계수"), QStringLiteral("φ 휨 %1 · 전단 %2").arg(f(in.phiF, 2), f(in.phiV, 2)), {}});
    p1.push_back(kit.kv(cond));
    QStringList infos;
    for (const auto& i : r["infos"]) infos << QStringLiteral("· ") + q(i.get<std::string>());
    if (!infos.isEmpty()) p1.push_back(kit.note(QStringLiteral("적용 사항\n") + infos.join(u'\n')));

    p1.push_back(kit.H2(QStringLiteral("2. 단면 · 하중 (Section and Loads)")));
    p1.push_back(kit.H3(QStringLiteral("2-1. 위험단면")));
    p1.push_back(kit.kv({{QStringLiteral("b1 × b2"), QStringLiteral("bx %1 · by %2 mm").arg(f(cs["bx"], 1), f(cs["by"], 1)), {}},
                         {QStringLiteral("bo · Ac"), QStringLiteral("%1 mm · %2 mm²").arg(f(cs["bo"], 1), f(cs["Ac"], 0)), {}},
                         {QStringLiteral("도심"), QStringLiteral("X %1 · Y %2 mm").arg(f(cs["xc"], 1), f(cs["yc"], 1)), QStringLiteral("기둥 중심 기준")}}));
    p1.push_back(kit.H3(QStringLiteral("2-2. 설계 전단력 · 불균형모멘트")));
    p1.push_back(kit.kv({{QStringLiteral("Vu"), QStringLiteral("%1 kN").arg(f(r["Ve"], 1)), QStringLiteral("Pu %1 − 공제 %2").arg(f(in.Pu, 1), f(r["ded"], 1))},
                         {QStringLiteral("Mux · Muy (단면)"), QStringLiteral("%1 · %2 kN·m").arg(f(r["MxC"], 2), f(r["MyC"], 2)),
                          QStringLiteral("입력 %1 · %2").arg(f(in.Mux, 1), f(in.Muy, 1))}}));
    p1.push_back(kit.H3(QStringLiteral("2-3. 전달 계수 · 단면 상수")));
    const double gvx = num(r, "gvx"), gvy = num(r, "gvy");
    // The Mux column pairs with cyMax and Jy, and the Muy column with cxMax and Jx. This follows
    // the axis convention stated above: Mux acts about X, so its stress varies along Y. A missing
    // value makes the ratio NaN.
    p1.push_back(kit.table({{QString(), QStringLiteral("Mux"), QStringLiteral("Muy")},
                            {QStringLiteral("γf"), f(r["gfx"], 3), f(r["gfy"], 3)},
                            {QStringLiteral("γv"), f(gvx, 3), f(gvy, 3)},
                            {QStringLiteral("γf·M (kN·m)"), f(num(r, "gfx") * num(r, "MxC"), 2), f(num(r, "gfy") * num(r, "MyC"), 2)},
                            {QStringLiteral("c (mm)"), f(cs["cyMax"], 1), f(cs["cxMax"], 1)},
                            {QStringLiteral("Jc (mm⁴)"), f(num(cs, "Jy"), 0), f(num(cs, "Jx"), 0)},
                            {QStringLiteral("Jc/c (mm³)"), f(num(cs, "Jy") / num(cs, "cyMax"), 0), f(num(cs, "Jx") / num(cs, "cxMax"), 0)},
                            {QStringLiteral("응력 (N/mm²)"), f(r["vMx"], 3), f(r["vMy"], 3)}}));
    p1.push_back(kit.kv({{QStringLiteral("축력 분담 Vu/Ac"), QStringLiteral("%1 N/mm²").arg(f(r["vP"], 3)), {}},
                         {QStringLiteral("vu"), QStringLiteral("%1 N/mm²").arg(f(r["vu"], 3)), QStringLiteral("세 분담의 합 (모두 더해지는 모서리)")}}));
    p1.push_back(kit.figure(q(planSvg(S, r)), QStringLiteral("위험단면 평면")));
    p1.push_back(kit.figure(q(sectionSvg(S, r)), QStringLiteral("단면 · 전단보강")));
    pages.push_back(std::move(p1));

    std::vector<ReportKit::Block> p2;
    p2.push_back(kit.H2(QStringLiteral("3. 전단강도 (Shear Strength)")));
    p2.push_back(kit.table(strengthRows(r)));
    p2.push_back(kit.table(summaryRows(r)));
    p2.push_back(kit.H2(QStringLiteral("4. 검토 (Check)")));
    p2.push_back(kit.table(checkRows(r)));
    pages.push_back(std::move(p2));
    return pages;
}

// Each block starts with a heading row flagged true, followed by rows of symbol, formula text and
// formatted value.
std::vector<kit::AppendixBlock> punchAppendix(const kit::Calculation& c) {
    const Json& r = c.result;
    if (!r.contains("checks")) return {};
    auto F = [](const Json& v, int d) { return v.is_number() ? fmt(v.get<double>(), d) : std::string("-"); };
    const Json& cs = r["cs"];
    std::vector<kit::AppendixBlock> out;
    out.push_back({{true, "1. 위험단면", "", ""},
                   {false, "d", "h − 피복 − 0.75·dbO − 0.25·dbI", F(r["in"]["d"], 1) + " mm"},
                   {false, "bo", "남은 변 길이의 합", F(cs["bo"], 1) + " mm"},
                   {false, "Jc (Mux)", "Σ 변별 d·L³/12 + L·d³/12 + L·d·e²", F(cs["Jy"], 0) + " mm⁴"},
                   {false, "Jc (Muy)", "Σ 변별", F(cs["Jx"], 0) + " mm⁴"}});
    out.push_back({{true, "2. 전단응력", "", ""},
                   {false, "γfx", "1/(1 + (2/3)·√(by/bx))", F(r["gfx"], 3)},
                   {false, "γfy", "1/(1 + (2/3)·√(bx/by))", F(r["gfy"], 3)},
                   {false, "vP", "Vu/Ac", F(r["vP"], 3) + " N/mm²"},
                   {false, "vMx", "γvx·Mux·c/Jc", F(r["vMx"], 3) + " N/mm²"},
                   {false, "vMy", "γvy·Muy·c/Jc", F(r["vMy"], 3) + " N/mm²"},
                   {false, "vu", "vP + vMx + vMy", F(r["vu"], 3) + " N/mm²"}});
    out.push_back({{true, "3. 강도", "", ""},
                   {false, "vc", r.value("govPlain", std::string()), F(r["vcPlain"], 3) + " N/mm²"},
                   {false, "vs", "fs·Av/(bo·s)", F(r["vs"], 3) + " N/mm²"},
                   {false, "φvn", "φv·min(vc + vs, vn,max)", F(r["phiVn"], 3) + " N/mm²"}});
    kit::AppendixBlock infos{{true, "4. 적용 사항", "", ""}};
    for (const auto& i : r["infos"]) infos.push_back({false, "·", i.get<std::string>(), ""});
    // The info block already holds its heading, so it is added only when at least one info line
    // follows.
    if (infos.size() > 1) out.push_back(infos);
    return out;
}

// The notes come straight from c.notes, so verdictOf's notes appear in the report unchanged.
kit::ReportEntry punchReport() {
    return {"punch", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                kit::ReportParts parts;
                parts.title = punchReportTitle(flat, c);
                parts.keyFigures = punchKeyFigures(c);
                parts.notes = kit::noteLines(c.notes);
                parts.pages = punchReportPages(kit, flat, c);
                parts.appendix = punchAppendix(c);
                return parts;
            }};
}

}  // namespace kesto::punch
