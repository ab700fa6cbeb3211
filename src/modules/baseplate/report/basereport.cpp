/*
 * Builds the base plate report from a record and a finished calculation: a check table, a per-axis
 * bearing table, key figures, a formula appendix, and a two-page body with plan and elevation
 * drawings. baseReport reloads the record the same way the calculation does and then calls the
 * other builders. When the result has no checks, only the title, notes and an empty key-figure
 * list come out. Engine values arrive in N and N·mm and are divided by 1e3 or 1e6 for display in
 * kN and kN·m.
 */
#include "modules/baseplate/report/basereport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/baseplate/figures/basefigures.h"
#include "modules/baseplate/prep/basecalc.h"

namespace kesto::baseplate {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString qs(const Json& v) { return v.is_string() ? q(v.get<std::string>()) : QString(); }
// Gives NaN for a non-object, a missing key or a non-number value.
double num(const Json& j, const char* k) { return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : NAN; }
QString f(double v, int d) { return q(fmt(v, d)); }
std::string F(double v, int d) { return fmt(v, d); }

// Engine units to the report's: N → kN, N·mm → kN·m.
std::pair<double, QString> shown(double v, const std::string& unit) {
    // Only N and N·mm are rescaled (250000 N → 250 kN, 3.2e7 N·mm → 32 kN·m); any other unit, such
    // as mm or MPa, passes through unchanged.
    if (unit == "N") return {v / 1e3, QStringLiteral("kN")};
    if (unit == "N·mm") return {v / 1e6, QStringLiteral("kN·m")};
    return {v, q(unit)};
}

// Any unrecognised mode, including an empty one, falls through to the last label.
const char* modeText(const std::string& m) {
    if (m == "axial") return "축력만 (등분포)";
    if (m == "small") return "작은 편심 (지압만)";
    if (m == "large") return "큰 편심 (앵커 인장)";
    if (m == "uplift") return "들림 (앵커 인장)";
    return "평형 불가";
}

// The returned pointer points into res and lives only as long as res; it is null when there is no
// checks array or no matching id.
const Json* checkOf(const Json& res, const char* id) {
    if (!res.contains("checks")) return nullptr;
    for (const auto& c : res["checks"])
        if (c["id"] == id) return &c;
    return nullptr;
}

// A pipe shows D and tp, catalogue mode shows the chosen row's name, and otherwise the name is
// composed from the typed d, bf, tw and tf.
QString sectionName(const Json& S) {
    if (S.value("shape", std::string("H")) == "P")
        return QStringLiteral("원형강관 φ%1 × %2").arg(f(num(S, "D"), 0), f(num(S, "tp"), 1));
    if (S.value("secMode", std::string("db")) == "db") return qs(S["sec"]);
    return QStringLiteral("H-%1x%2x%3x%4").arg(f(num(S, "d"), 0), f(num(S, "bf"), 0), f(num(S, "tw"), 0), f(num(S, "tf"), 0));
}
// A pipe plate is round, so it is labelled by Dp and t instead of B × N × t.
QString plateName(const Json& S) {
    if (S.value("shape", std::string("H")) == "P")
        return QStringLiteral("PL φ%1 × %2").arg(f(num(S, "Dp"), 0), f(num(S, "t"), 0));
    return QStringLiteral("PL %1 × %2 × %3").arg(f(num(S, "B"), 0), f(num(S, "N"), 0), f(num(S, "t"), 0));
}

}  // namespace

// The header row is always first, so a result without checks still yields a one-row table.
std::vector<QStringList> checkRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("검토"), QStringLiteral("소요"), QStringLiteral("설계강도"),
                                   QStringLiteral("검토비"), QStringLiteral("판정")}};
    if (!res.contains("checks")) return rows;
    for (const auto& c : res["checks"]) {
        const std::string unit = c.value("unit", std::string());
        const auto [d, u] = shown(num(c, "demand"), unit);
        const auto [cap, u2] = shown(num(c, "cap"), unit);
        const QString sub = qs(c["sub"]);
        const bool na = c.value("na", false);
        // The interaction check has no unit, so its demand gets 3 decimals and its capacity 1 with
        // no unit text. Checks in mm or MPa get 2 decimals, all others 1: demand 123456 N → "123.5
        // kN".
        const bool isInt = c["id"] == "INT";
        rows.push_back({qs(c["grp"]), qs(c["name"]) + (sub.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(sub)),
                        isInt ? f(d, 3) : f(d, unit == "mm" || unit == "MPa" ? 2 : 1) + QStringLiteral(" ") + u,
                        isInt ? f(cap, 1) : f(cap, unit == "mm" || unit == "MPa" ? 2 : 1) + QStringLiteral(" ") + u2,
                        na ? QStringLiteral("fp,max") : f(num(c, "ratio"), 3),
                        c.value("ok", false) ? QStringLiteral("O.K") : QStringLiteral("N.G")});
    }
    return rows;
}

std::vector<QStringList> axisRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("축"), QStringLiteral("상태"), QStringLiteral("e (mm)"), QStringLiteral("f (mm)"),
                                   QStringLiteral("Y (mm)"), QStringLiteral("fp (MPa)"), QStringLiteral("T (kN)"), QStringLiteral("m (mm)"),
                                   QStringLiteral("n (mm)"), QStringLiteral("x (mm)"), QStringLiteral("지배"), QStringLiteral("t,req (mm)")}};
    if (!res.contains("axes")) return rows;
    for (const auto& a : res["axes"]) {
        // A gov of -1 (or missing) prints "-"; otherwise it indexes that axis's candidate list.
        const int g = a.value("gov", -1);
        const std::string gov = g >= 0 ? a["cands"][static_cast<std::size_t>(g)]["name"].get<std::string>() : "-";
        // e is shown only when it is a number and the mode is neither axial nor uplift.
        const bool hasE = a["e"].is_number() && a["mode"] != "axial" && a["mode"] != "uplift";
        rows.push_back({qs(a["axis"]), q(modeText(a["mode"])), hasE ? f(num(a, "e"), 1) : QStringLiteral("-"), f(num(a, "f"), 1),
                        f(num(a, "Y"), 1), f(num(a, "fp"), 3), f(num(a, "T") / 1e3, 2), f(num(a, "m"), 1), f(num(a, "n"), 1),
                        f(num(a, "x"), 1), q(gov), f(num(a, "treq"), 2)});
    }
    return rows;
}

// Returns nothing when there are no checks. Otherwise it expects a PLT check to exist, since plt
// is dereferenced without a test. The fourth field of each figure is set when that figure failed.
std::vector<kit::KeyFigure> baseKeyFigures(const Json& S, const kit::Calculation& c) {
    const Json& r = c.result;
    if (!r.contains("checks") || r["checks"].empty()) return {};
    const bool ok = r.value("ok", false);
    QStringList failing;
    for (const auto& x : r["checks"])
        if (!x["ok"].get<bool>()) failing << qs(x["name"]);
    const Json* plt = checkOf(r, "PLT");
    const Json& dem = r["data"]["demand"];
    double rN = 0, rV = 0;
    QString nName, vName;
    // The maxima start at 0, so when no ratio in a group exceeds 0 (a NaN never does), its ratio
    // stays 0 and its name stays empty.
    for (const auto& x : r["checks"]) {
        if (x["grp"] == "앵커 인장" && num(x, "ratio") > rN) rN = num(x, "ratio"), nName = qs(x["name"]);
        if (x["grp"] == "앵커 전단" && num(x, "ratio") > rV) rV = num(x, "ratio"), vName = qs(x["name"]);
    }
    // The tension and shear rows report a ratio only when the demand is positive, and otherwise
    // print a fixed no-tension or no-shear text.
    const bool tension = num(dem, "Nua") > 0, shear = num(dem, "V") > 0;
    const int n = static_cast<int>(num(r["data"]["anchors"], "n"));
    return {{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
            {QStringLiteral("최대 검토비"), f(num(r, "maxRatio"), 3), qs(r["gov"]["name"]), !ok},
            {QStringLiteral("플레이트 두께"), QStringLiteral("%1 / %2 mm").arg(f(num(*plt, "demand"), 1), f(num(*plt, "cap"), 0)), qs((*plt)["sub"]),
             !(*plt)["ok"].get<bool>()},
            {QStringLiteral("앵커"), QStringLiteral("%1-%2").arg(n).arg(qs(S["bolt"])), QStringLiteral("%1 · hef %2 mm").arg(qs(S["bmat"]), f(num(S, "hef"), 0))},
            {QStringLiteral("앵커 인장"), tension ? f(rN, 3) : QStringLiteral("인장 없음"),
             tension ? QStringLiteral("%1 · %2 kN/개").arg(nName, f(num(dem, "Nua") / 1e3, 1)) : QString(), rN > 1},
            {QStringLiteral("앵커 전단"), shear ? f(rV, 3) : QStringLiteral("전단 없음"), shear ? vName : QString(), rV > 1},
            {QStringLiteral("fck · Fy"), QStringLiteral("%1 · %2 MPa").arg(f(num(S, "fck"), 0), f(steelFy(S.value("steel", std::string())), 0)), qs(S["steel"])}};
}

// Blocks are numbered by k, which starts at 2 after the bearing block and rises with each block
// pushed. With two axes, the axes are 2 and 3, a rib block is 4, and the later blocks shift by one
// when the rib or shear-case block is absent.
std::vector<kit::AppendixBlock> baseAppendix(const Json& S, const kit::Calculation& c) {
    const Json& r = c.result;
    if (!r.contains("checks") || r["checks"].empty()) return {};
    std::vector<kit::AppendixBlock> out;
    out.push_back({{true, "1. 지압", "", ""},
                   {false, "A1", S.value("shape", std::string("H")) == "P" ? "π·Dp²/4" : "B·N", F(num(r, "A1"), 0) + " mm²"},
                   {false, "√(A2/A1)", S.value("support", std::string("ped")) == "ped" ? "min(B2/B, N2/N) ≤ 2" : "기초면 2", F(num(r, "r"), 3)},
                   {false, "φPp", "φc·0.85·fck·A1·√(A2/A1)", F(num(r, "phiPp") / 1e3, 1) + " kN"},
                   {false, "fp,max", "φc·0.85·fck·√(A2/A1)", F(num(r, "fpmax"), 3) + " MPa"}});
    int k = 2;
    for (const auto& a : r["axes"]) {
        kit::AppendixBlock b{{true, std::to_string(k++) + ". 축 " + a["axis"].get<std::string>() + " · " + modeText(a["mode"]), "", ""}};
        b.push_back({false, "f", "L/2 − 연단거리", F(num(a, "f"), 1) + " mm"});
        // Only the small and large eccentricity modes have an e row. The Y formula is chosen per
        // mode, and uplift has no Y row.
        if (a["mode"] == "small" || a["mode"] == "large") b.push_back({false, "e", "|M|/Pu", F(num(a, "e"), 1) + " mm"});
        if (a["mode"] == "large") b.push_back({false, "Y", "a − √(a² − 2·(M + Pu·f)/qmax)", F(num(a, "Y"), 1) + " mm"});
        else if (a["mode"] != "uplift") b.push_back({false, "Y", a["mode"] == "small" ? "L − 2e" : "L", F(num(a, "Y"), 1) + " mm"});
        b.push_back({false, "fp", a["mode"] == "large" ? "fp,max" : "Pu/(Y·W)", F(num(a, "fp"), 3) + " MPa"});
        // The tension row appears only when either T or T2 is positive, and its formula text
        // depends on whether the axis is in uplift.
        if (num(a, "T") > 0 || num(a, "T2") > 0)
            b.push_back({false, "T · T2", a["mode"] == "uplift" ? "−Pu/2 ± |M|/(2f)" : "qmax·Y − Pu", F(num(a, "T") / 1e3, 2) + " · " + F(num(a, "T2") / 1e3, 2) + " kN"});
        b.push_back({false, "m · n", "(L − 0.95·d)/2 · (W − 0.8·b)/2", F(num(a, "m"), 1) + " · " + F(num(a, "n"), 1) + " mm"});
        // One thickness row per candidate, each with its own Mpl.
        for (const auto& cd : a["cands"])
            b.push_back({false, "t (" + cd["name"].get<std::string>() + ")", "√(4·Mpl/(φb·Fy)) · Mpl " + F(num(cd, "Mpl"), 0) + " N·mm/mm",
                         F(num(cd, "t"), 2) + " mm"});
        out.push_back(b);
    }
    const Json& d = r["data"];
    // The rib block appears only when the engine's data carries a rib record.
    if (d.contains("rib")) {
        const Json& rb = d["rib"];
        out.push_back({{true, std::to_string(k++) + ". 리브", "", ""},
                       {false, "지압측", "q = fp·s · a = min(Lr, Y)", "V " + F(num(rb, "Vb") / 1e3, 2) + " kN · M " + F(num(rb, "Mb") / 1e6, 3) + " kN·m"},
                       {false, "인장측", "Ti = T/nr · 팔길이 " + F(num(rb, "lever"), 1) + " mm",
                        "V " + F(num(rb, "Vt") / 1e3, 2) + " kN · M " + F(num(rb, "Mt") / 1e6, 3) + " kN·m"},
                       {false, "φMn · φVn", "0.9·Fyr·tr·hr²/4 · 0.9·0.6·Fyr·tr·hr",
                        F(num(rb, "phiMn") / 1e6, 3) + " kN·m · " + F(num(rb, "phiVn") / 1e3, 1) + " kN"}});
    }
    const Json& dm = d["demand"];
    const Json& an = d["anchors"];
    out.push_back({{true, std::to_string(k++) + ". 앵커 배치 · 소요", "", ""},
                   {false, "연단거리 cax · cay", "페데스탈 면까지", an["cax"].is_number() ? F(num(an, "cax"), 0) + " · " + F(num(an, "cay"), 0) + " mm" : "충분"},
                   {false, "간격 sx · sy", "", an["sx"].is_number() ? F(num(an, "sx"), 0) + (an["sy"].is_number() ? " · " + F(num(an, "sy"), 0) : "") + " mm" : "-"},
                   {false, "Nua", "인장 지배 축 " + dm.value("axis", std::string()), F(num(dm, "Nua") / 1e3, 2) + " kN"},
                   {false, "인장군", "인장 앵커 " + std::to_string(static_cast<int>(num(dm, "nGroup"))) + "개", F(num(dm, "group") / 1e3, 2) + " kN"},
                   {false, "V · 마찰", "√(Vx² + Vy²)", F(num(dm, "V") / 1e3, 2) + " · " + F(num(dm, "friction") / 1e3, 2) + " kN"},
                   {false, "Vua", "(V − 마찰)/n", F(num(dm, "Vua") / 1e3, 2) + " kN"}});
    kit::AppendixBlock s{{true, std::to_string(k++) + ". 앵커 강도", "", ""}};
    // Every check with a formula, except bearing and plate, goes into the strength block; its
    // capacity is scaled by unit, and other units print unscaled.
    for (const auto& ck : r["checks"])
        if (!ck.value("formula", std::string()).empty() && ck["id"] != "BRG" && ck["id"] != "PLT")
            s.push_back({false, ck["name"].get<std::string>(), ck["formula"].get<std::string>(),
                         "φ" + F(num(ck, "cap") / (ck["unit"] == "N" ? 1e3 : ck["unit"] == "N·mm" ? 1e6 : 1), 2)});
    out.push_back(s);
    // The shear-case block is added only when the list is non-empty, and it takes the next number.
    if (!r["shearCases"].empty()) {
        kit::AppendixBlock sc{{true, std::to_string(k++) + ". 콘크리트 전단 파괴 경우", "", ""}};
        for (const auto& x : r["shearCases"])
            sc.push_back({false, "연단 " + x["dir"].get<std::string>() + " · " + x["name"].get<std::string>() + " · ca1 " + F(num(x, "ca1"), 0),
                          x["s"]["formula"].get<std::string>(), "V " + F(num(x, "V") / 1e3, 2) + " kN · 검토비 " + F(num(x, "ratio"), 3)});
        out.push_back(sc);
    }
    const Json& it = d["interaction"];
    out.push_back({{true, std::to_string(k++) + ". 상호작용", "", ""},
                   {false, "rN · rV", "인장 · 전단 최대 검토비", F(num(it, "rN"), 3) + " · " + F(num(it, "rV"), 3)},
                   {false, "검토", it.value("combined", false) ? "(rN + rV)/1.2" : "max(rN, rV)", F(num(*checkOf(r, "INT"), "ratio"), 3)}});
    return out;
}

kit::ReportEntry baseReport() {
    return {"base", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                // The record is reloaded as in the calculation, so the report shows the same
                // sanitised values the engine used.
                const Json S = kit::withoutUi(loadBaseState(flat));
                const Json& r = c.result;
                kit::ReportParts parts;
                parts.title.title = QStringLiteral("베이스플레이트 설계");
                parts.title.titleEn = QStringLiteral("BASE PLATE DESIGN");
                parts.title.standard = QStringLiteral("KDS 14 31 10 · KDS 14 20 54");
                parts.title.scope.push_back({QStringLiteral("부재"), qs(S["name"]), sectionName(S) + QStringLiteral(" · ") + plateName(S)});
                parts.keyFigures = baseKeyFigures(S, c);
                parts.notes = kit::noteLines(c.notes);
                // A blocked or empty result stops here, after the title, key figures and notes.
                if (!r.contains("checks") || r["checks"].empty()) return parts;
                // The input is rebuilt in engine units, so loads below are divided back by 1e3 and
                // 1e6 for display.
                const BaseInput in = inputOf(S);
                const bool pipe = in.pipe;

                std::vector<ReportKit::Block> p1;
                p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
                // An unknown type gives null, and the installation and type labels then print
                // empty.
                const anchors::AnchorType* at = anchors::anchorType(in.anchor.type);
                p1.push_back(kit.kv({
                    {QStringLiteral("설계법"), QStringLiteral("강도설계법 (지압 KDS 14 31 10 · 앵커 KDS 14 20 54)"), QString()},
                    {QStringLiteral("지압"), in.pedestal ? QStringLiteral("페데스탈 %1 × %2 · 높이 %3 mm").arg(f(in.B2, 0), f(in.N2, 0), f(in.ha, 0))
                                                       : QStringLiteral("기초면"),
                     QStringLiteral("√(A2/A1) %1 · fp,max %2 MPa").arg(f(num(r, "r"), 3), f(num(r, "fpmax"), 2))},
                    {QStringLiteral("축력 · 휨"), pipe ? QStringLiteral("합성 모멘트 √(Mx² + My²) 한 방향") : QStringLiteral("축 x (Mx, N 방향) · 축 y (My, B 방향) 각각"),
                     QStringLiteral("Pu 압축 +")},
                    {QStringLiteral("강재"), QStringLiteral("플레이트 %1 (Fy %2 MPa)").arg(qs(S["steel"]), f(in.Fy, 0)),
                     in.ribs && !pipe ? QStringLiteral("리브 %1").arg(qs(S["ribSteel"])) : QString()},
                    {QStringLiteral("콘크리트"), QStringLiteral("fck %1 MPa · λ %2").arg(f(in.fck, 0), f(in.lambda, 2)),
                     in.anchor.cracked ? QStringLiteral("균열") : QStringLiteral("비균열")},
                    {QStringLiteral("앵커"),
                     QStringLiteral("%1 %2 · %3 · %4 · hef %5 mm")
                         .arg(q(at ? anchors::installLabel(at->install) : ""), q(at ? at->label : ""), qs(S["bolt"]), qs(S["bmat"]), f(in.anchor.hef, 0)),
                     S.value("supp", std::string()) == "yes" ? QStringLiteral("보조철근 있음") : QStringLiteral("보조철근 없음")},
                    {QStringLiteral("강도감소계수"),
                     QStringLiteral("휨 %1 · 지압 %2 · 강재 인장 %3 · 전단 %4").arg(f(in.phi.plate, 2), f(in.phi.bearing, 2), f(in.phi.steelT, 2), f(in.phi.steelV, 2)),
                     QStringLiteral("콘크리트 인장 %1 · 인발 %2 · 콘크리트 전단 %3").arg(f(in.phi.concT, 2), f(in.phi.pullout, 2), f(in.phi.concV, 2))},
                    {QStringLiteral("전단 전달"), in.friction ? QStringLiteral("마찰 병용 (φ 0.75 · μ 0.4)") : QStringLiteral("앵커볼트"), QString()},
                }));
                p1.push_back(kit.H2(QStringLiteral("2. 설계 부재력 및 단면 (Loads & Section)")));
                p1.push_back(kit.kv({
                    {QStringLiteral("부재력"), QStringLiteral("Pu %1 kN · Mx %2 · My %3 kN·m").arg(f(in.Pu / 1e3, 1), f(in.Mx / 1e6, 1), f(in.My / 1e6, 1)),
                     QStringLiteral("Vx %1 · Vy %2 kN").arg(f(in.Vx / 1e3, 1), f(in.Vy / 1e3, 1))},
                    {QStringLiteral("기둥"), sectionName(S), QString()},
                    {QStringLiteral("플레이트"), plateName(S), QStringLiteral("그라우트 %1 mm").arg(f(in.grout, 0))},
                    {QStringLiteral("앵커 배치"),
                     pipe ? QStringLiteral("원주 %1개 · 연단 dc %2 mm").arg(in.nb).arg(f(in.dc, 0))
                          : QStringLiteral("%1 × %2 · 연단 x %3 · y %4 mm").arg(in.nx).arg(in.ny).arg(f(in.ex, 0), f(in.ey, 0)),
                     QString()},
                }));
                // Both drawings get the loaded record and the result, so they match the figures in
                // the tables.
                p1.push_back(kit.figure(q(planSvg(S, r)), QStringLiteral("베이스플레이트 평면")));
                p1.push_back(kit.figure(q(elevationSvg(S, r)), QStringLiteral("지압 · 앵커 인장")));
                parts.pages.push_back(std::move(p1));

                // The second page holds the per-axis bearing table followed by the check table.
                std::vector<ReportKit::Block> p2;
                p2.push_back(kit.H2(QStringLiteral("3. 지압 및 플레이트 (Bearing & Plate)")));
                p2.push_back(kit.table(axisRows(r)));
                p2.push_back(kit.H2(QStringLiteral("4. 검토 (Check)")));
                p2.push_back(kit.table(checkRows(r)));
                parts.pages.push_back(std::move(p2));
                // The appendix is built from the same record and calculation and is kept separate
                // from the two pages.
                parts.appendix = baseAppendix(S, c);
                return parts;
            }};
}

}  // namespace kesto::baseplate
