/*
 * Builds the stair report and the screen's tables from the calculation's JSON result. Small
 * helpers format numbers (anything non-numeric prints as a dash) and test whether the result's
 * status is "ok". memberRows, optionRows and steelRows each return a header row, then one row per
 * member, bar option or steel check; when the result is not ok they return the header alone.
 * stairReport reloads the flat record for the inputs it shows. It then builds a first page of
 * design conditions with the elevation drawing, and a second page holding either the steel checks
 * or, for concrete, the plate contours, the member table and one option table per member face.
 */
#include "modules/stair/report/stairreport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/stair/figures/stairfigures.h"
#include "modules/stair/prep/staircalc.h"

namespace kesto::stair {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
// Any non-numeric value, including null, prints as "-". d is the number of decimals passed to fmt.
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("-"); }
// True only for an object whose "status" is exactly "ok"; a null result or an object without a
// status fails.
bool ok(const Json& r) { return r.is_object() && r.value("status", std::string()) == "ok"; }
// Any support other than "landing" or "wall", including an empty text, shows the plate label.
QString supportName(const std::string& s) {
    return s == "landing" ? QStringLiteral("계단참 지지") : s == "wall" ? QStringLiteral("벽·보 지지") : QStringLiteral("판");
}
// "proposal" is an index into "options". A missing value or -1 means no bar was proposed and shows
// the "none" label. Otherwise the chosen option's name and spacing are shown with no decimals; for
// example, name D13 with s 200 gives "D13 @200".
QString proposal(const Json& sec) {
    if (!sec.is_object()) return QStringLiteral("-");
    const int p = sec.value("proposal", -1);
    if (p < 0) return QStringLiteral("없음");
    const Json& o = sec["options"][static_cast<std::size_t>(p)];
    return q(o["name"]) + QStringLiteral(" @") + f(o["s"], 0);
}

}  // namespace

// Nine columns per member. The top-bar column and the minimum-thickness column print "-" when the
// member has no "top" or "hMin". The shear cell joins Vu, φVc and their ratio; for example, 12.3,
// 45.6 and 0.27 give "12.30 / 45.60 (0.270)".
std::vector<QStringList> memberRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("부재"), QStringLiteral("경간 (m)"), QStringLiteral("h (mm)"), QStringLiteral("M+ (kN·m/m)"),
                                   QStringLiteral("M− (kN·m/m)"), QStringLiteral("하부근"), QStringLiteral("상부근"), QStringLiteral("Vu / φVc"),
                                   QStringLiteral("최소 두께")}};
    if (!ok(res) || !res.contains("members")) return rows;
    for (const auto& m : res["members"])
        rows.push_back({q(m["name"]), f(m["span"], 2), f(m["h"], 0), f(m["Mpos"], 2), f(m["Mneg"], 2), proposal(m["bottom"]),
                        m.contains("top") ? proposal(m["top"]) : QStringLiteral("-"),
                        QStringLiteral("%1 / %2 (%3)").arg(f(m["Vu"], 2), f(m["phiVc"], 2), f(m["vRatio"], 3)),
                        m.contains("hMin") ? f(m["hMin"], 0) + QStringLiteral(" (") + q(m["hMinCase"]) + QStringLiteral(")") : QStringLiteral("-")});
    return rows;
}

// member is checked against the members array, and face is a key such as "bottom" or "top". A
// member without that face yields the header alone.
std::vector<QStringList> optionRows(const Json& res, int member, const char* face) {
    std::vector<QStringList> rows{{QStringLiteral("철근"), QStringLiteral("d (mm)"), QStringLiteral("As,req"), QStringLiteral("간격 (mm)"),
                                   QStringLiteral("지배"), QStringLiteral("φMn (kN·m/m)"), QStringLiteral("εt"), QStringLiteral("판정")}};
    if (!ok(res) || !res.contains("members") || member < 0 || member >= static_cast<int>(res["members"].size())) return rows;
    const Json& m = res["members"][static_cast<std::size_t>(member)];
    if (!m.contains(face)) return rows;
    // Options are numbered in order by i, so the passing option whose index equals "proposal" is
    // labelled as the proposal. Other passing options show "O.K". Failing options show their own
    // "fail" text, or "N.G" when they have none.
    const int prop = m[face].value("proposal", -1);
    int i = 0;
    for (const auto& o : m[face]["options"]) {
        const QString verdict = o.value("ok", false) ? (i == prop ? QStringLiteral("제안") : QStringLiteral("O.K"))
                                                     : q(o.value("fail", std::string("N.G")));
        rows.push_back({q(o["name"]), f(o["d"], 1), f(o.value("req", Json()), 0), f(o.value("s", Json()), 0), q(o.value("gov", std::string("-"))),
                        f(o.value("phiMn", Json()), 2), f(o.value("epsT", Json()), 4), verdict});
        ++i;
    }
    return rows;
}

// Nine columns per steel check. "ok" is read with get<bool>, so each check has to carry a boolean
// there.
std::vector<QStringList> steelRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("부재"), QStringLiteral("Mu"), QStringLiteral("φMn"), QStringLiteral("Mu/φMn"), QStringLiteral("Vu"),
                                   QStringLiteral("φVn"), QStringLiteral("Vu/φVn"), QStringLiteral("판정"), QStringLiteral("단면")}};
    if (!ok(res) || !res.contains("checks")) return rows;
    for (const auto& c : res["checks"])
        rows.push_back({q(c["name"]), f(c["Mu"], 2), f(c["phiMn"], 2), f(c["rM"], 3), f(c["Vu"], 2), f(c["phiVn"], 2), f(c["rV"], 3),
                        c["ok"].get<bool>() ? QStringLiteral("O.K") : QStringLiteral("N.G"), q(c["detail"])});
    return rows;
}

// Returns no figures unless the result is ok; otherwise it returns four. Only the verdict figure
// gets a fourth value, set when the design does not pass. The second figure's title depends on the
// result's steel flag, but both titles read gov.ratio.
std::vector<kit::KeyFigure> stairKeyFigures(const kit::Calculation& c) {
    const Json& r = c.result;
    if (!ok(r)) return {};
    const bool pass = r.value("ok", false);
    const bool steel = r.value("steel", false);
    return {{QStringLiteral("판정"), pass ? QStringLiteral("통과") : QStringLiteral("미달"), q(r["gov"].value("name", std::string())), !pass},
            {steel ? QStringLiteral("최대 검토비") : QStringLiteral("전단 검토비"), f(r["gov"]["ratio"], 3), q(r["gov"].value("name", std::string()))},
            {QStringLiteral("계수하중"), QStringLiteral("%1 / %2 kN/m²").arg(f(r["loads"]["wuS"], 2), f(r["loads"]["wuL"], 2)),
             QStringLiteral("계단 %1 · 계단참 %2").arg(q(r["loads"]["comboS"]), q(r["loads"]["comboL"]))},
            {QStringLiteral("모델"), steel ? QStringLiteral("철골 계단") : supportName(r.value("support", std::string())),
             QStringLiteral("단부 %1").arg(r.value("ends", std::string()) == "fix" ? QStringLiteral("고정") : QStringLiteral("핀"))}};
}

// The flat record is loaded again here, so gaps are filled with the same schema defaults the
// calculation used. The title, key figures and notes are filled even for a failed result; the two
// pages are added only when the result is ok.
kit::ReportEntry stairReport() {
    return {"stair", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                const Json S = loadStairState(flat);
                const Json& r = c.result;
                kit::ReportParts parts;
                // The material comes from the loaded record, while the key figures read the
                // "steel" flag from the result.
                const bool steel = S["material"] == "steel";
                parts.title.scope.push_back({QStringLiteral("부재"), q(S.value("name", std::string("ST01"))),
                                             steel ? QStringLiteral("철골 계단") : QStringLiteral("철근콘크리트 · ") + supportName(S["support"])});
                parts.keyFigures = stairKeyFigures(c);
                parts.notes = kit::noteLines(c.notes);
                if (!ok(r)) return parts;
                std::vector<ReportKit::Block> p1;
                p1.push_back(kit.H2(QStringLiteral("1. 설계 조건 (Design Conditions)")));
                const Json& g = r["geom"];
                // Each row is a label, a main text and a secondary text. The slope-area flag picks
                // whether stair loads are described per sloped area or per plan area.
                std::vector<ReportKvRow> kv{
                    {QStringLiteral("형상"), QStringLiteral("L1 %1 · Lh %2 · L2 %3 · H %4 · B %5 m").arg(f(g["L1"], 2), f(g["Lh"], 2), f(g["L2"], 2), f(g["H"], 2), f(g["B"], 2)),
                     QStringLiteral("Ls %1 m · θ %2°").arg(f(g["Ls"], 3), f(g["theta"], 1))},
                    {QStringLiteral("하중"), QStringLiteral("계단 D %1 · 계단참 D %2 · L %3 kN/m²").arg(f(S["DLs"], 2), f(S["DLl"], 2), f(S["LL"], 2)),
                     S.value("slopeArea", false) ? QStringLiteral("계단 하중은 경사면적당") : QStringLiteral("계단 하중은 수평투영 면적당")},
                    {QStringLiteral("계수하중"), QStringLiteral("wuS %1 (%2) · wuL %3 (%4) kN/m²").arg(f(r["loads"]["wuS"], 2), q(r["loads"]["comboS"]), f(r["loads"]["wuL"], 2), q(r["loads"]["comboL"])),
                     QStringLiteral("경사 길이당 q %1 kN/m").arg(f(r["loads"]["q"], 2))},
                };
                // Concrete adds rows for materials, bar rules and the analysis model; the plate
                // support names the plate-element model, and the other supports name the plane
                // frame. Steel adds one row for member and plate grades with their yield
                // strengths.
                if (!steel) {
                    kv.push_back({QStringLiteral("재료"), QStringLiteral("fck %1 · fy %2 MPa").arg(f(S["fck"], 0), f(S["fy"], 0)),
                                  QStringLiteral("피복 %1 mm · ts %2 · tl %3 mm").arg(f(S["cover"], 0), f(S["ts"], 0), f(S["tl"], 0))});
                    kv.push_back({QStringLiteral("배근 규칙"), QStringLiteral("수축·온도 철근비 %1 · 간격 ≤ %2 mm").arg(f(r["sec"]["rhoSt"], 4), f(r["sec"]["smax"], 0)),
                                  QStringLiteral("간격은 5 mm 내림")});
                    kv.push_back({QStringLiteral("해석"), supportName(S["support"]),
                                  S["support"] == "plate" ? QStringLiteral("MITC4 평판 · ν 0.18 · 목표 요소 0.10 m") : QStringLiteral("평면 골조")});
                } else {
                    kv.push_back({QStringLiteral("강재"), QStringLiteral("부재 %1 (Fy %2) · 판 %3 (Fy %4 MPa)").arg(q(S["grade"]), f(r["sec"]["Fy"], 0), q(S["plateGrade"]), f(r["sec"]["Fyp"], 0)),
                                  QStringLiteral("φb 0.90 · φv 0.90")});
                }
                p1.push_back(kit.kv(kv));
                p1.push_back(kit.figure(q(elevationSvg(S, r)), QStringLiteral("계단 단면")));
                parts.pages.push_back(std::move(p1));

                std::vector<ReportKit::Block> p2;
                if (steel) {
                    p2.push_back(kit.H2(QStringLiteral("2. 부재 검토 (Member Checks)")));
                    for (auto& b : kit.tables(steelRows(r))) p2.push_back(std::move(b));
                } else {
                    p2.push_back(kit.H2(QStringLiteral("2. 해석 결과 (Analysis)")));
                    // The plate part appears only when the result has a "plate" entry. Its
                    // side-reaction row and its no-side-support row are each added only when their
                    // keys exist; the free-case bar shows "-" when it is not an object.
                    if (r.contains("plate")) {
                        const Json& pl = r["plate"];
                        p2.push_back(kit.figure(q(plateSvg(r, "mx")), QStringLiteral("길이 방향 모멘트")));
                        p2.push_back(kit.figure(q(plateSvg(r, "my")), QStringLiteral("폭 방향 모멘트")));
                        std::vector<ReportKvRow> pk{{QStringLiteral("요소"), QStringLiteral("%1 × %2").arg(f(pl["nx"], 0), f(pl["ny"], 0)),
                                                     QStringLiteral("길이 방향 포락 M+ %1 · M− %2").arg(f(pl["envPos"], 2), f(pl["envNeg"], 2))}};
                        if (pl.contains("V"))
                            pk.push_back({QStringLiteral("측면 선반력"), QStringLiteral("V %1 kN/m").arg(f(pl["V"], 2)),
                                          QStringLiteral("전단마찰 Avf %1 mm²/m (μ %2)").arg(f(pl["Avf"], 0), f(pl["mu"], 2))});
                        if (pl.contains("free"))
                            pk.push_back({QStringLiteral("측면 지지 없이"), QStringLiteral("M+ %1 · M− %2").arg(f(pl["free"]["Mpos"], 2), f(pl["free"]["Mneg"], 2)),
                                          pl["free"]["bar"].is_object() ? q(pl["free"]["bar"]["name"]) + QStringLiteral(" @") + f(pl["free"]["bar"]["s"], 0) : QStringLiteral("-")});
                        p2.push_back(kit.kv(pk));
                    }
                    p2.push_back(kit.H2(QStringLiteral("3. 부재 설계 (Member Design)")));
                    for (auto& b : kit.tables(memberRows(r))) p2.push_back(std::move(b));
                    // For each member, bottom then top, every face present gets a heading with its
                    // Mu (shown as an absolute value) and then its option table. Mu has to be
                    // numeric for get<double>.
                    for (std::size_t k = 0; k < r["members"].size(); ++k)
                        for (const char* face : {"bottom", "top"}) {
                            if (!r["members"][k].contains(face)) continue;
                            p2.push_back(kit.H3(q(r["members"][k]["name"]) + (std::string(face) == "bottom" ? QStringLiteral(" 하부") : QStringLiteral(" 상부")) +
                                                QStringLiteral(" (Mu %1 kN·m/m)").arg(f(std::abs(r["members"][k][face]["Mu"].get<double>()), 2))));
                            for (auto& b : kit.tables(optionRows(r, static_cast<int>(k), face))) p2.push_back(std::move(b));
                        }
                }
                parts.pages.push_back(std::move(p2));
                return parts;
            }};
}

}  // namespace kesto::stair
