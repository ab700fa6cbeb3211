/*
 * Renders a wall calculation as the report: title, key figures, four pages of tables and figures,
 * and an appendix of formulas. Each table builder returns a header row, then adds rows from the
 * result's arrays only when the result's status is "ok". forceRows and spacingRows instead return
 * nothing in that case. wallReport reloads the sanitised record from the same flat record to show
 * the inputs. It fills the pages only for an ok result, and numbers its sections one higher when
 * the result carries a "seis" block. Missing or non-finite numbers print as "-".
 */
#include "modules/wall/report/wallreport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/wall/figures/wallfigures.h"
#include "modules/wall/prep/wallcalc.h"

namespace kesto::wall {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
// Non-number JSON values and non-finite doubles both print as "-", so a field missing from the
// result never breaks a row.
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("-"); }
QString f(double v, int d) { return std::isfinite(v) ? q(fmt(v, d)) : QStringLiteral("-"); }
// Returns NaN for a missing or non-numeric key, which f then prints as "-".
double num(const Json& j, const char* k) { return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : NAN; }
bool ok(const Json& r) { return r.is_object() && r.value("status", std::string()) == "ok"; }
// Any value other than pin or fix is shown as Free.
QString bcName(const std::string& b) { return b == "pin" ? QStringLiteral("Pin") : b == "fix" ? QStringLiteral("Fix") : QStringLiteral("Free"); }

}  // namespace

// One row per entry of the result's "prs" array, with its formula text shown verbatim.
std::vector<QStringList> pressureRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("위치"), QStringLiteral("깊이 (m)"), QStringLiteral("레벨 GL (m)"), QStringLiteral("Ko"),
                                   QStringLiteral("σ′v (kN/m²)"), QStringLiteral("u (kN/m²)"), QStringLiteral("fL·Ko·q + fE·Ko·σ′v + fW·u"),
                                   QStringLiteral("p (kN/m²)")}};
    if (!ok(res)) return rows;
    for (const auto& r : res["prs"])
        rows.push_back({q(r["tag"]), f(r["z"], 2), f(r["lv"], 2), f(r["ko"], 3), f(r["sv"], 2), f(r["u"], 2), q(r["formula"]), f(r["p"], 2)});
    return rows;
}

std::vector<QStringList> spectrumRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("항목"), QStringLiteral("값"), QStringLiteral("항목"), QStringLiteral("값")}};
    // Laid out as two label/value pairs per row. The table stays header-only without a "seis"
    // block.
    if (!ok(res) || !res.contains("seis")) return rows;
    const Json& s = res["seis"];
    rows.push_back({QStringLiteral("지반 종류"), q(s["class"]), QStringLiteral("S"), f(s["S"], 3)});
    rows.push_back({QStringLiteral("Fa"), f(s["Fa"], 3), QStringLiteral("Fv"), f(s["Fv"], 3)});
    rows.push_back({QStringLiteral("SDS"), f(s["SDS"], 4), QStringLiteral("SD1"), f(s["SD1"], 4)});
    rows.push_back({QStringLiteral("T0 (s)"), f(s["T0"], 3), QStringLiteral("TS (s)"), f(s["TS"], 3)});
    rows.push_back({QStringLiteral("TL (s)"), f(s["TL"], 1), QStringLiteral("Sa (g)"), f(s["Sa"], 4)});
    rows.push_back({QStringLiteral("Vs1 · γ1"), QStringLiteral("%1 m/s · %2").arg(f(s["vs1"], 1), f(s["g1"], 2)), QStringLiteral("Vs2 · γ2"),
                    QStringLiteral("%1 m/s · %2").arg(f(s["vs2"], 1), f(s["g2"], 2))});
    rows.push_back({QStringLiteral("α"), f(s["alpha"], 4), QStringLiteral("ω0 (rad/s)"), f(s["w0"], 4)});
    rows.push_back({QStringLiteral("TG (s)"), f(s["TG"], 4), QStringLiteral("Sv (m/s)"), f(s["Sv"], 4)});
    // U0 is multiplied by 1000 for the millimetre column. If U0 is absent, num gives NaN and the
    // cell shows "-".
    rows.push_back({QStringLiteral("U0 (mm)"), f(num(s, "U0") * 1000, 2), QStringLiteral("zB (m)"), f(s["zB"], 2)});
    return rows;
}

std::vector<QStringList> seismicRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("위치"), QStringLiteral("깊이 (m)"), QStringLiteral("u (mm)"), QStringLiteral("u − uB (mm)"),
                                   QStringLiteral("KH (kN/m³)"), QStringLiteral("p"), QStringLiteral("p·I/R"), QStringLiteral("정적"),
                                   QStringLiteral("합")}};
    if (!ok(res) || !res.contains("seis")) return rows;
    for (const auto& r : res["seis"]["rows"])
        rows.push_back({q(r["tag"]), f(r["z"], 2), f(r["u"], 2), f(r["du"], 2), f(r["kh"], 0), f(r["p"], 2), f(r["pd"], 2), f(r["ps"], 2),
                        f(r["sum"], 2)});
    return rows;
}

// One row per segment, with each level and depth shown as a "from ~ to" range.
std::vector<QStringList> storeyRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("층"), QStringLiteral("레벨 GL (m)"), QStringLiteral("깊이 (m)"), QStringLiteral("t (mm)"),
                                   QStringLiteral("주근"), QStringLiteral("dv (mm)"), QStringLiteral("dh (mm)"), QStringLiteral("간격 한계 (mm)")}};
    if (!ok(res)) return rows;
    for (const auto& s : res["segs"])
        rows.push_back({q(s["name"]), QStringLiteral("%1 ~ %2").arg(f(s["lv1"], 2), f(s["lv2"], 2)), QStringLiteral("%1 ~ %2").arg(f(s["z1"], 2), f(s["z2"], 2)),
                        f(s["t"], 0), q(s["bar"]), f(s["dv"], 1), f(s["dh"], 1), f(s["smax"], 0)});
    return rows;
}

std::vector<QStringList> soilRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("지층"), QStringLiteral("구분"), QStringLiteral("깊이 (m)"), QStringLiteral("φ (°)"),
                                   QStringLiteral("γ (kN/m³)"), QStringLiteral("Vs (m/s)"), QStringLiteral("Ko")}};
    if (!ok(res)) return rows;
    int i = 1;
    // Layers are numbered from 1 in the order of the result's "soil" array.
    for (const auto& s : res["soil"])
        rows.push_back({QString::number(i++), q(s["kind"]), QStringLiteral("%1 ~ %2").arg(f(s["z1"], 2), f(s["z2"], 2)), f(s["phi"], 1), f(s["gamma"], 2),
                        f(s["vs"], 0), f(s["ko"], 3)});
    return rows;
}

// Column headings come from the first storey's flex and shear points. Values only line up if every
// storey lists its points in the same order and number.
std::vector<QStringList> forceRows(const Json& res) {
    std::vector<QStringList> rows;
    if (!ok(res) || res["stories"].empty()) return rows;
    QStringList head{QStringLiteral("층")};
    for (const auto& p : res["stories"][0]["flex"]) head << q(p["name"]) + QStringLiteral(" M");
    for (const auto& p : res["stories"][0]["shear"]) head << q(p["name"]) + QStringLiteral(" Vu");
    rows.push_back(head);
    for (const auto& s : res["stories"]) {
        QStringList r{q(s["name"])};
        for (const auto& p : s["flex"]) r << f(p["M"], 2);
        for (const auto& p : s["shear"]) r << f(p["V"], 2);
        rows.push_back(r);
    }
    return rows;
}

// An out-of-range k, or a non-ok result, gives an empty table. Columns are the storey's flex
// points plus a final minimum column. There is one spacing row per candidate bar in "cands",
// indexed by the same c into each point's "sp" array.
std::vector<QStringList> spacingRows(const Json& res, int k) {
    std::vector<QStringList> rows;
    if (!ok(res) || k < 0 || k >= static_cast<int>(res["stories"].size())) return rows;
    const Json& st = res["stories"][static_cast<std::size_t>(k)];
    QStringList head{QStringLiteral("배근")};
    for (const auto& p : st["flex"]) head << q(p["name"]);
    head << QStringLiteral("최소");
    rows.push_back(head);
    QStringList mu{QStringLiteral("Mu (kN·m/m)")};
    for (const auto& p : st["flex"]) mu << f(std::abs(num(p, "M")), 2);
    mu << QString();
    rows.push_back(mu);
    for (std::size_t c = 0; c < res["cands"].size(); ++c) {
        QStringList r{q(res["cands"][c]["name"])};
        for (const auto& p : st["flex"]) r << (p.contains("sp") ? f(p["sp"][c], 0) : QStringLiteral("-"));
        const double Amin = num(st, "Amin");
        const double smax = num(res["segs"][static_cast<std::size_t>(k)], "smax");
        // The minimum column is min(smax, ⌊area·1000/Amin/10⌋·10), followed by the crack-control
        // spacing in parentheses. For example, area 198.6 and Amin 1000 give 198.6 → 19.86 → 19 →
        // 190, and with smax 450 the cell shows 190.
        r << QStringLiteral("%1 (%2)").arg(f(std::min(smax, std::floor(num(res["cands"][c], "area") * 1000 / Amin / 10) * 10), 0), f(res["sCrack"], 0));
        rows.push_back(r);
    }
    QStringList vrow{QStringLiteral("Vu / φVc (kN/m)")};
    QStringList tie{QStringLiteral("전단철근 · 보강 길이")};
    for (const auto& p : st["flex"]) {
        (void)p;
    }
    // Each shear point adds one cell. The rows are then padded with blanks, and mid trims them to
    // the header width, so shear points beyond that width are not shown.
    for (const auto& v : st["shear"]) {
        vrow << QStringLiteral("%1 %2 / %3").arg(q(v["name"]), f(std::abs(num(v, "V")), 2), f(v["phiVc"], 2));
        // Shows "name @s" when a tie spacing exists and "name 불필요" otherwise, with the
        // strengthened length appended only when it is positive.
        tie << (v.contains("s") ? QStringLiteral("%1 @%2").arg(q(v["name"]), f(v["s"], 0)) : q(v["name"]) + QStringLiteral(" 불필요")) +
                   (v.contains("len") && num(v, "len") > 0 ? QStringLiteral(" · %1 m").arg(f(v["len"], 2)) : QString());
    }
    while (vrow.size() < head.size()) vrow << QString();
    while (tie.size() < head.size()) tie << QString();
    rows.push_back(vrow.mid(0, head.size()));
    rows.push_back(tie.mid(0, head.size()));
    return rows;
}

std::vector<QStringList> checkRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("층"), QStringLiteral("검토"), QStringLiteral("위치 · 상세"), QStringLiteral("소요"),
                                   QStringLiteral("설계"), QStringLiteral("단위"), QStringLiteral("검토비"), QStringLiteral("판정")}};
    if (!ok(res)) return rows;
    for (const auto& c : res["checks"])
        rows.push_back({q(c["storey"]), c["kind"] == "flex" ? QStringLiteral("휨") : QStringLiteral("전단"),
                        q(c["name"]) + QStringLiteral(" · ") + q(c["detail"]), f(c["demand"], 2), f(c["cap"], 2), q(c["unit"]), f(c["ratio"], 3),
                        c["ok"].get<bool>() ? QStringLiteral("O.K") : QStringLiteral("N.G")});
    return rows;
}

// Empty for a non-ok result. Otherwise five figures, with at most the first three failing checks
// named in the verdict's detail. The verdict and the largest ratio are both flagged when the wall
// does not pass. pass reads a missing "ok" as false.
std::vector<kit::KeyFigure> wallKeyFigures(const kit::Calculation& c) {
    const Json& r = c.result;
    if (!ok(r)) return {};
    const bool pass = r.value("ok", false);
    QStringList failing;
    for (const auto& x : r["checks"])
        if (!x["ok"].get<bool>() && failing.size() < 3) failing << q(x["storey"]) + QStringLiteral(" ") + q(x["name"]);
    const Json& in = r.value("in", Json());
    (void)in;
    return {{QStringLiteral("판정"), pass ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !pass},
            {QStringLiteral("최대 검토비"), f(r["gov"]["ratio"], 3), q(r["gov"].value("storey", std::string())) + QStringLiteral(" ") + q(r["gov"].value("name", std::string())), !pass},
            {QStringLiteral("저면 토압"), f(r["pBot"], 1) + QStringLiteral(" kN/m²"), r.contains("seis") ? QStringLiteral("정적 + 지진") : QStringLiteral("정적")},
            {QStringLiteral("최대 모멘트"), f(r["maxM"]["value"], 2) + QStringLiteral(" kN·m/m"),
             q(r["maxM"].value("storey", std::string())) + QStringLiteral(" ") + q(r["maxM"].value("pos", std::string()))},
            {QStringLiteral("최대 전단"), f(r["maxV"]["value"], 2) + QStringLiteral(" kN/m"),
             q(r["maxV"].value("storey", std::string())) + QStringLiteral(" ") + q(r["maxV"].value("pos", std::string()))}};
}

std::vector<kit::AppendixBlock> wallAppendix(const Json& S, const Json& r) {
    if (!ok(r)) return {};
    // A local formatter returning std::string, used for the appendix's plain-text value column.
    auto F = [](const Json& v, int d) { return v.is_number() ? fmt(v.get<double>(), d) : std::string("-"); };
    std::vector<kit::AppendixBlock> out;
    kit::AppendixBlock a{{true, "1. 토압", "", ""}};
    a.push_back({false, "Ko", "1 − sin φ (0.1 ~ 1.0)", ""});
    a.push_back({false, "σ′v", "Σ γ·h (수위 아래 γ − γw)", ""});
    a.push_back({false, "p", "fL·Ko·q + fE·Ko·σ′v + fW·u", F(r["pBotStatic"], 2) + " kN/m² (저면)"});
    out.push_back(a);
    // The seismic block is only added for a result with "seis", which is why the design block is
    // numbered 3 with it and 2 without it.
    if (r.contains("seis")) {
        const Json& s = r["seis"];
        out.push_back({{true, "2. 지진토압 (응답변위법)", "", ""},
                       {false, "SDS", "S·2.5·Fa·2/3", F(s["SDS"], 4)},
                       {false, "SD1", "S·Fv·2/3", F(s["SD1"], 4)},
                       {false, "ω0", "(1 + α)cos ω(a + b) + (1 − α)cos ω(a − b) = 0", F(s["w0"], 4) + " rad/s"},
                       {false, "TG", "2π/ω0", F(s["TG"], 4) + " s"},
                       {false, "Sv", "Sa·g/ω0", F(s["Sv"], 4) + " m/s"},
                       {false, "U0", "(2/π²)·Sv·TG", fmt(s["U0"].get<double>() * 1000, 2) + " mm"},
                       {false, "p", "계수·KH·(u − uB)·I/R", ""}});
    }
    kit::AppendixBlock d{{true, r.contains("seis") ? "3. 단면 설계" : "2. 단면 설계", "", ""}};
    d.push_back({false, "As,req", "(fy·d − √((fy·d)² − 4·k1·Mu/φ))/(2·k1), k1 = fy²/(2·η·0.85·fck·b)", ""});
    d.push_back({false, "As,min", "ρmin·1000·t/2 (한 면)", ""});
    d.push_back({false, "s", "min(3t, 450, ⌊Ab·1000/As/10⌋·10)", ""});
    d.push_back({false, "φMn", "φ·As·fy·(d − a/2), a = As·fy/(η·0.85·fck·b)", ""});
    d.push_back({false, "φVc", "φv·λ·√fck/6·b·d", ""});
    d.push_back({false, "sCrack", "min(375·κcr/fs − 2.5·cc, 300·κcr/fs), fs = 2/3·fy", F(r["sCrack"], 0) + " mm"});
    out.push_back(d);
    (void)S;
    return out;
}

kit::ReportEntry wallReport() {
    return {"wall", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                // Reloads the sanitised record from the same flat record the calculation loaded.
                // Every storey H is therefore numeric and the height sum cannot fail.
                const Json S = loadWallState(flat);
                const Json& r = c.result;
                kit::ReportParts parts;
                double Htot = 0;
                for (const auto& s : S["stories"]) Htot += s["H"].get<double>();
                const bool plate = S["mode"] == "two";
                parts.title.title = QStringLiteral("지하외벽 설계");
                parts.title.titleEn = QStringLiteral("BASEMENT EXTERIOR WALL DESIGN");
                parts.title.standard = QStringLiteral("KDS 41 20 00 · KDS 14 20 22");
                parts.title.scope.push_back({QStringLiteral("부재"), q(S.value("name", std::string("EW1"))),
                                             QStringLiteral("%1 · %2개 층 · 전체 높이 %3 m")
                                                 .arg(plate ? QStringLiteral("2방향 (판)") : QStringLiteral("1방향 (1 m 띠)"))
                                                 .arg(S["stories"].size())
                                                 .arg(f(Htot, 2))});
                parts.keyFigures = wallKeyFigures(c);
                // The materials figure needs the governing storey, so it is only added for an ok
                // result.
                if (ok(r))
                    parts.keyFigures.push_back({QStringLiteral("재료"), QStringLiteral("fck %1 · fy %2 MPa").arg(f(S["fck"], 0), f(S["fy"], 0)),
                                                QStringLiteral("지배 층 %1").arg(q(r["gov"].value("storey", std::string())))});
                parts.notes = kit::noteLines(c.notes);
                // A refused result still gets its title, key figures and notes, but no pages.
                if (!ok(r)) return parts;

                std::vector<ReportKit::Block> p1;
                p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
                const std::string seis = S.value("seisOn", false) ? "정적 토압 + 지진토압 (응답변위법)" : "정적 토압";
                p1.push_back(kit.kv({
                    {QStringLiteral("해석 모델"), plate ? QStringLiteral("2방향 판 (MITC4, 너비 %1 m)").arg(f(S["Bw"], 2)) : QStringLiteral("1방향 1 m 띠 (층 바닥 연속보)"),
                     plate ? QStringLiteral("요소 %1 mm · 2배 요소로 보정").arg(f(r["mesh"]["size"], 0)) : QStringLiteral("전단변형 보 240 요소")},
                    {QStringLiteral("경계 조건"),
                     QStringLiteral("상단 %1 · 하단 %2").arg(bcName(S["bcTop"]), bcName(S["bcBot"])) +
                         (plate ? QStringLiteral(" · 좌 %1 · 우 %2").arg(bcName(S["bcLeft"]), bcName(S["bcRight"])) : QString()),
                     QStringLiteral("층 바닥은 수평 지점")},
                    {QStringLiteral("토압"), QStringLiteral("p = fL·Ko·q + fE·Ko·σ′v + fW·u"),
                     QStringLiteral("fL %1 · fE %2 · fW %3").arg(f(S["fL"], 2), f(S["fE"], 2), f(S["fW"], 2))},
                    {QStringLiteral("하중"), q(seis), QStringLiteral("상재 q %1 kN/m²").arg(f(S["surQ"], 1))},
                    {QStringLiteral("레벨"), QStringLiteral("벽체 상단 GL%1 · 수위 GL%2 m").arg(f(S["lvTop"], 2), f(S["lvWater"], 2)), {}},
                    {QStringLiteral("휨"), QStringLiteral("단철근 · ρmin %1 (양면 합) · 간격 ≤ min(3t, 450)").arg(f(S["rhoMin"], 4)),
                     QStringLiteral("κcr %1 · 균열 간격 %2 mm").arg(S["crackEnv"] == "other" ? "210" : "280", f(r["sCrack"], 0))},
                    {QStringLiteral("전단"), QStringLiteral("φVc = φv·λ·√fck/6·b·d"), QStringLiteral("부족하면 %1 정방형 배치").arg(q(S["barShear"]))},
                    {QStringLiteral("강도감소계수"), QStringLiteral("φ 휨 %1 · 전단 %2").arg(f(S["phiF"], 2), f(S["phiV"], 2)),
                     QStringLiteral("η · β1 은 등가 응력블록 표")},
                }));
                p1.push_back(kit.H2(QStringLiteral("2. 단면 · 지반 (Section and Soil)")));
                for (auto& b : kit.tables(storeyRows(r))) p1.push_back(std::move(b));
                for (auto& b : kit.tables(soilRows(r))) p1.push_back(std::move(b));
                p1.push_back(kit.figure(q(sectionSvg(S, r)), QStringLiteral("벽체 단면 · 토압")));
                parts.pages.push_back(std::move(p1));

                std::vector<ReportKit::Block> p2;
                p2.push_back(kit.H2(QStringLiteral("3. 정적 토압 (Static Earth Pressure)")));
                for (auto& b : kit.tables(pressureRows(r))) p2.push_back(std::move(b));
                p2.push_back(kit.note(QStringLiteral("지표 위는 재하하지 않음. 수위 아래 흙은 γ − γw, 수압은 fW·γw·(z − zw).")));
                if (r.contains("seis")) {
                    p2.push_back(kit.H2(QStringLiteral("4. 지진토압 (Seismic Earth Pressure)")));
                    p2.push_back(kit.table(spectrumRows(r)));
                    for (auto& b : kit.tables(seismicRows(r))) p2.push_back(std::move(b));
                    if (r["seis"].value("linear", false))
                        p2.push_back(kit.note(QStringLiteral("지진토압은 벽체 상단 · 층 하단 · 벽체 저면 값을 직선으로 이음.")));
                }
                parts.pages.push_back(std::move(p2));

                // Section numbers after the pressure page: 5 when a seismic section was printed, 4
                // otherwise.
                const int base = r.contains("seis") ? 5 : 4;
                std::vector<ReportKit::Block> p3;
                p3.push_back(kit.H2(QStringLiteral("%1. 단면력 (Member Forces)").arg(base)));
                p3.push_back(kit.note(QStringLiteral("모멘트는 내측 인장이 정(+)")));
                for (auto& b : kit.tables(forceRows(r))) p3.push_back(std::move(b));
                // Only for the one-way model with both separate static and seismic analyses. For
                // each segment's top y1 and bottom y2, it finds the nearest station in "ana"'s y
                // array (the first one wins on a tie). It then reads the static and seismic
                // moments at that index, so all three arrays must share one station list.
                if (r.contains("seis") && r.contains("anaS") && r.contains("anaE") && !plate) {
                    std::vector<QStringList> rows{{QStringLiteral("층"), QStringLiteral("위치"), QStringLiteral("정적"), QStringLiteral("지진"),
                                                   QStringLiteral("합")}};
                    const Json& a = r["ana"];
                    for (const auto& s : r["segs"])
                        for (auto [name, yy] : {std::pair{"상부", s["y1"].get<double>()}, {"하부", s["y2"].get<double>()}}) {
                            std::size_t best = 0;
                            for (std::size_t i = 0; i < a["y"].size(); ++i)
                                if (std::abs(a["y"][i].get<double>() - yy) < std::abs(a["y"][best].get<double>() - yy)) best = i;
                            const double ms = r["anaS"]["M"][best].get<double>(), me = r["anaE"]["M"][best].get<double>();
                            rows.push_back({q(s["name"]), QString::fromUtf8(name), f(ms, 2), f(me, 2), f(ms + me, 2)});
                        }
                    p3.push_back(kit.H3(QStringLiteral("정적 · 지진 모멘트 (kN·m/m)")));
                    for (auto& b : kit.tables(rows)) p3.push_back(std::move(b));
                }
                p3.push_back(kit.figure(q(forcesSvg(r)), QStringLiteral("단면력")));
                // The two-way plate also gets the vertical and horizontal moment contours.
                if (plate) {
                    p3.push_back(kit.figure(q(contourSvg(r, "mv")), QStringLiteral("연직 모멘트")));
                    p3.push_back(kit.figure(q(contourSvg(r, "mh")), QStringLiteral("수평 모멘트")));
                }
                parts.pages.push_back(std::move(p3));

                std::vector<ReportKit::Block> p4;
                p4.push_back(kit.H2(QStringLiteral("%1. 배근 (Reinforcement)").arg(base + 1)));
                p4.push_back(kit.note(QStringLiteral("첫 행 배근이 설계값. 간격 mm, 최소 열은 최소철근 간격 (균열 제어 간격).")));
                // One spacing table per storey in the result, headed by the storey's name.
                for (std::size_t k = 0; k < r["stories"].size(); ++k) {
                    p4.push_back(kit.H3(q(r["stories"][k]["name"])));
                    for (auto& b : kit.tables(spacingRows(r, static_cast<int>(k)))) p4.push_back(std::move(b));
                }
                p4.push_back(kit.H2(QStringLiteral("%1. 검토 (Check)").arg(base + 2)));
                for (auto& b : kit.tables(checkRows(r))) p4.push_back(std::move(b));
                parts.pages.push_back(std::move(p4));
                parts.appendix = wallAppendix(S, r);
                return parts;
            }};
}

}  // namespace kesto::wall
