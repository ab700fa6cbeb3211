/*
 * Builds the footing report from the calculation result: the title, key figures, three pages of
 * blocks, and a formula appendix, which `footReport` puts into one `ReportParts`. Numbers come
 * from the result JSON. Settings shown beside them, such as factors, materials and the pile table,
 * are read again from the flat record through `loadFootState` and `inputOf`. The row builders
 * return a header row first, and the page and appendix builders return nothing when the result has
 * no `checks`.
 */
#include "modules/foot/report/footreport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/foot/figures/footfigures.h"
#include "modules/foot/prep/footcalc.h"

namespace kesto::foot {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
// Non-number values print as "-".
QString f(const Json& v, int d) { return v.is_number() ? q(fmt(v.get<double>(), d)) : QStringLiteral("-"); }
QString f(double v, int d) { return q(fmt(v, d)); }
// Joins a Korean heading and its English form as "ko (en)".
QString sec(const QString& ko, const QString& en) { return ko + QStringLiteral(" (") + en + QStringLiteral(")"); }

// Any kind other than the combined and isolated names gets the pile cap title.
const char* kEn(const std::string& kind) {
    if (kind == "복합기초") return "COMBINED FOOTING DESIGN";
    if (kind == "독립기초") return "ISOLATED FOOTING DESIGN";
    return "PILE CAP DESIGN";
}

// Returns a reference to one static null value when the key is missing or not an object, so
// callers can test `is_null()` and the reference stays valid.
const Json& faceOf(const Json& res, const char* k) {
    static const Json none;
    return res.contains(k) && res[k].is_object() ? res[k] : none;
}

}  // namespace

// The header row is always first, so calling this with an empty object gives the header alone.
std::vector<QStringList> checkRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("구분"), QStringLiteral("항목"), QStringLiteral("소요"), QStringLiteral("설계"),
                                   QStringLiteral("단위"), QStringLiteral("검토비"), QStringLiteral("판정"), QStringLiteral("비고")}};
    if (!res.contains("checks")) return rows;
    // Each check's `ok` must be a boolean.
    for (const auto& c : res["checks"])
        rows.push_back({q(c["grp"]), q(c["name"]), f(c["demand"], 2), f(c["cap"], 2), q(c["unit"]), f(c["ratio"], 3),
                        c["ok"].get<bool>() ? QStringLiteral("O.K") : QStringLiteral("N.G"), q(c["sub"])});
    return rows;
}

std::vector<QStringList> barRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("면"), QStringLiteral("Mu (kN·m)"), QStringLiteral("b (mm)"), QStringLiteral("d (mm)"),
                                   QStringLiteral("As,req"), QStringLiteral("As,min"), QStringLiteral("배근"), QStringLiteral("As (mm²)"),
                                   QStringLiteral("εt"), QStringLiteral("φ"), QStringLiteral("φMn (kN·m)")}};
    // The four faces appear in a fixed order, and faces missing from the result are skipped.
    for (const char* k : {"flexX", "flexY", "flexXT", "flexYT"}) {
        const Json& x = faceOf(res, k);
        if (x.is_null()) continue;
        // The layout cell reads "bar n EA @s", for example "D22 12 EA @250".
        rows.push_back({q(x["tag"]), f(x["Mu"], 2), f(x["b"], 0), f(x["d"], 1), f(x["AsReq"], 0), f(x["AsMin"], 0),
                        q(x["bar"].get<std::string>() + " " + std::to_string(x["n"].get<int>()) + " EA @" + fmt(x["s"].get<double>(), 0)),
                        f(x["AsProv"], 0), f(x["et"], 4), f(x["phi"], 3), f(x["phiMn"], 2)});
    }
    return rows;
}

std::vector<QStringList> spacingRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("면"), QStringLiteral("철근"), QStringLiteral("간격 (mm)"), QStringLiteral("개수"),
                                   QStringLiteral("As (mm²)")}};
    for (const char* k : {"flexX", "flexY", "flexXT", "flexYT"}) {
        const Json& x = faceOf(res, k);
        if (x.is_null()) continue;
        // Adds one row for each bar size in a face's spacing table.
        for (const auto& t : x["table"]) rows.push_back({q(x["tag"]), q(t["bar"]), f(t["s"], 0), f(t["n"], 0), f(t["As"], 0)});
    }
    return rows;
}

std::vector<QStringList> pileRows(const Json& res) {
    std::vector<QStringList> rows{{QStringLiteral("말뚝"), QStringLiteral("x (m)"), QStringLiteral("y (m)"), QStringLiteral("사용 R (kN)"),
                                   QStringLiteral("R/Ra"), QStringLiteral("설계 R (kN)"), QStringLiteral("bo (mm)"), QStringLiteral("위치"),
                                   QStringLiteral("φVc (kN)"), QStringLiteral("검토비")}};
    // Only pile caps carry `punP`; otherwise only the header is returned.
    if (!res.contains("punP")) return rows;
    for (const auto& p : res["punP"])
        rows.push_back({f(p["i"], 0), f(p["x"], 3), f(p["y"], 3), f(p["Rs"], 1), f(p["RsRatio"], 3), f(p["Vu"], 1), f(p["bo"], 0),
                        q(p["pos"]), f(p["phiVc"], 1), f(p["ratio"], 3)});
    return rows;
}

kit::ReportTitle footReportTitle(const Json& flat, const kit::Calculation& c) {
    kit::ReportTitle t;
    // Uses the result's `kind` when it has one, and otherwise derives it from the loaded record.
    const std::string kind = c.result.value("kind", kindName(inputOf(loadFootState(flat))));
    t.title = q(kind) + QStringLiteral(" 설계");
    t.titleEn = QString::fromLatin1(kEn(kind));
    t.subtitle = QStringLiteral("독립 · 복합 · 파일 기초 (지내력 · 전도 · 일방향·이방향 전단 · 휨 배근)");
    t.standard = QStringLiteral("KDS 14 20 70 · KDS 14 20 22");
    t.scope.push_back({QStringLiteral("부재"), q(flat.value("name", std::string("F1"))), q(kind)});
    return t;
}

// The first two figures are always the overall verdict (with failing check names) and the
// governing ratio. After them comes one figure for each listed check id found in the result. Each
// figure's last field is set when it fails.
std::vector<kit::KeyFigure> footKeyFigures(const kit::Calculation& c) {
    const Json& r = c.result;
    if (!r.contains("checks")) return {};
    const bool ok = r.value("ok", false);
    QStringList failing;
    for (const auto& x : r["checks"])
        if (!x["ok"].get<bool>()) failing << q(x["name"]);
    const Json& g = r["gov"];
    std::vector<kit::KeyFigure> k{{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
                                  {QStringLiteral("최대 검토비"), f(g["ratio"], 3), q(g["name"]), !g["ok"].get<bool>()}};
    auto add = [&](const char* id, const QString& label) {
        for (const auto& x : r["checks"])
            if (x["id"] == id) {
                k.push_back({label, f(x["ratio"], 3), q(x["name"]), !x["ok"].get<bool>()});
                return;
            }
    };
    // The same BRG id is labelled as pile reaction or soil bearing, depending on whether pile rows
    // exist.
    add("BRG", r.contains("punP") ? QStringLiteral("말뚝 반력") : QStringLiteral("지내력"));
    add("V1X", QStringLiteral("일방향 전단 X"));
    add("V2", QStringLiteral("이방향 전단"));
    add("V2C1", QStringLiteral("이방향 전단 C1"));
    add("MX", QStringLiteral("휨 X"));
    add("MY", QStringLiteral("휨 Y"));
    return k;
}

std::vector<std::vector<ReportKit::Block>> footReportPages(ReportKit& kit, const Json& flat, const kit::Calculation& c) {
    const Json S = loadFootState(flat);
    const FootInput in = inputOf(S);
    const Json& r = c.result;
    std::vector<std::vector<ReportKit::Block>> pages;
    if (!r.contains("checks")) return pages;

    std::vector<ReportKit::Block> p1;
    p1.push_back(kit.H2(sec(QStringLiteral("1. 설계 조건"), QStringLiteral("Design Conditions"))));
    // `lambda` is shown as the number `inputOf` produced, not as the stored option.
    const double lam = in.lambda;
    p1.push_back(kit.kv({
        {QStringLiteral("기초 형식"), q(r.value("kind", std::string())), in.piles ? QStringLiteral("말뚝 지지") : QStringLiteral("지반 지지")},
        {QStringLiteral("재료"), QStringLiteral("fck %1 MPa · fy %2 MPa").arg(f(in.fck, 0), f(in.fy, 0)), QStringLiteral("λ %1").arg(f(lam, 2))},
        {QStringLiteral("기초 크기"), QStringLiteral("%1 × %2 m · h %3 mm").arg(f(in.Lx, 3), f(in.Ly, 3), f(in.h, 0)),
         QStringLiteral("피복 하부 %1 · 상부 %2 mm").arg(f(in.cover, 0), f(in.coverTop, 0))},
        {in.piles ? QStringLiteral("말뚝") : QStringLiteral("허용지내력"),
         in.piles ? QStringLiteral("D %1 mm · Ra %2 kN · Rat %3 kN · %4본").arg(f(in.pileD, 0), f(in.pileRa, 0), f(in.pileRat, 0)).arg(in.pileXY.size())
                  : QStringLiteral("fe %1 kN/m²").arg(f(in.fe, 1)),
         {}},
        {QStringLiteral("하중계수"), QStringLiteral("자중 %1 · 흙 %2 · 상재 %3 · 전도 안전율 %4").arg(f(in.fSelf, 2), f(in.fSoil, 2), f(in.fSur, 2), f(in.fsOT, 2)),
         QStringLiteral("φ 휨 %1 · 전단 %2").arg(f(in.phiF, 2), f(in.phiV, 2))},
        {QStringLiteral("설계 반력"), in.net ? QStringLiteral("순압력 (기둥 하중만)") : QStringLiteral("총압력 (자중·흙·상재 포함)"), {}},
        {QStringLiteral("이방향 전단식"), in.aci ? QStringLiteral("ACI 318") : QStringLiteral("KDS 14 20 22 : 2021 (압축대 모델)"),
         in.aci ? QString() : (in.rhoActual ? QStringLiteral("ρ 배근값") : QStringLiteral("ρ %1").arg(f(in.rhoMin > 0 ? in.rhoMin : 0.0035, 4)))},
        {QStringLiteral("응력 블록"), QStringLiteral("η %1 · β1 %2 · εcu %3").arg(f(faceOf(r, "flexX")["eta"], 2), f(faceOf(r, "flexX")["beta1"], 2), f(faceOf(r, "flexX")["ecu"], 4)),
         QStringLiteral("KDS 14 20 20 4.1.1")},
    }));

    p1.push_back(kit.H2(sec(QStringLiteral("2. 하중 · 기초"), QStringLiteral("Loads and Footing"))));
    std::vector<QStringList> loads{{QStringLiteral("기둥"), QStringLiteral("단면 (mm)"), QStringLiteral("ex, ey (mm)"), QStringLiteral("Ps (kN)"),
                                    QStringLiteral("Msx, Msy"), QStringLiteral("Pu (kN)"), QStringLiteral("Mux, Muy")}};
    for (std::size_t i = 0; i < in.cols.size(); ++i) {
        const Column& col = in.cols[i];
        // A circular column also shows its equivalent square side from `sideX()`.
        loads.push_back({QString::number(i + 1),
                         col.circ ? QStringLiteral("원형 D %1 (□ %2)").arg(f(col.D, 0), f(col.sideX(), 1)) : QStringLiteral("%1 × %2").arg(f(col.cx, 0), f(col.cy, 0)),
                         QStringLiteral("%1, %2").arg(f(col.ex, 0), f(col.ey, 0)), f(col.Ps, 1), QStringLiteral("%1, %2").arg(f(col.Msx, 1), f(col.Msy, 1)),
                         f(col.Pu, 1), QStringLiteral("%1, %2").arg(f(col.Mux, 1), f(col.Muy, 1))});
    }
    p1.push_back(kit.table(loads));
    p1.push_back(kit.kv({
        {QStringLiteral("자중 · 흙 · 상재"), QStringLiteral("Wc %1 · Ws %2 · Wq %3 kN").arg(f(r["Wc"], 1), f(r["Ws"], 1), f(r["Wq"], 1)), {}},
        {QStringLiteral("사용하중 합력"), QStringLiteral("P %1 kN · Mx %2 · My %3 kN·m").arg(f(r["serv"]["Pt"], 1), f(r["serv"]["Mx"], 1), f(r["serv"]["My"], 1)),
         QStringLiteral("ΣPs + Wc + Ws + Wq")},
        {QStringLiteral("계수하중 합력"), QStringLiteral("P %1 kN · Mx %2 · My %3 kN·m").arg(f(r["ult"]["Put"], 1), f(r["ult"]["Mx"], 1), f(r["ult"]["My"], 1)),
         QStringLiteral("ΣPu + 계수 자중·흙·상재")},
        {QStringLiteral("유효깊이"), QStringLiteral("dx %1 · dy %2 · 평균 %3 mm").arg(f(r["d"]["dx"], 1), f(r["d"]["dy"], 1), f(r["d"]["dAvg"], 1)),
         S.value("bottom", std::string("x")) == "y" ? QStringLiteral("Y 철근 최하단") : QStringLiteral("X 철근 최하단")},
    }));
    p1.push_back(kit.figure(q(planSvg(S, r)), QStringLiteral("평면 · 위험단면")));
    p1.push_back(kit.figure(q(sectionSvg(S, r)), QStringLiteral("단면 · 설계 반력")));
    pages.push_back(std::move(p1));

    std::vector<ReportKit::Block> p2;
    // For pile caps, a pile reaction section is inserted as section 3, so every later section
    // number shifts up by one.
    if (in.piles) {
        p2.push_back(kit.H2(sec(QStringLiteral("3. 말뚝 반력"), QStringLiteral("Pile Reactions"))));
        for (auto& b : kit.tables(pileRows(r))) p2.push_back(std::move(b));
    }
    p2.push_back(kit.H2(sec(in.piles ? QStringLiteral("4. 말뚝 지지력 · 전도") : QStringLiteral("3. 지내력 · 전도"), QStringLiteral("Bearing and Overturning"))));
    // Starts from the bare header, then keeps only rows whose group begins with the bearing, pile
    // or overturning label.
    std::vector<QStringList> brg{checkRows(Json::object()).front()};
    for (const auto& row : checkRows(r))
        if (row[0].startsWith(QStringLiteral("지내력")) || row[0].startsWith(QStringLiteral("말뚝")) || row[0].startsWith(QStringLiteral("전도")))
            brg.push_back(row);
    p2.push_back(kit.table(brg));
    if (!in.piles) {
        const Json& pr = r["serv"]["pressure"];
        // A non-linear distribution is shown as triangular, with its contact length `a`.
        p2.push_back(kit.kv({{QStringLiteral("사용하중 지압"), QStringLiteral("qmax %1 · qmin %2 kN/m²").arg(f(pr["qmax"], 2), f(pr["qmin"], 2)),
                              pr.value("linear", true) ? QStringLiteral("선형 분포") : QStringLiteral("삼각 분포 · 접지 길이 %1 m").arg(f(pr["a"], 3))}}));
    }
    p2.push_back(kit.H2(sec(in.piles ? QStringLiteral("5. 전단 · 휨") : QStringLiteral("4. 전단 · 휨"), QStringLiteral("Shear and Flexure"))));
    std::vector<ReportKvRow> forces;
    for (char d : {'x', 'y'}) {
        const Json& s = r[d == 'x' ? "sx" : "sy"];
        const QString D = d == 'x' ? QStringLiteral("X") : QStringLiteral("Y");
        forces.push_back({D + QStringLiteral(" 방향 단면력"),
                          QStringLiteral("Mu %1 · Mu,neg %2 kN·m · Vu %3 kN").arg(f(s["Mu"], 2), f(s.value("MuNeg", Json(0.0)), 2), f(s["Vu"], 2)),
                          s["model"] == "beam" ? QStringLiteral("전폭 보 모델 · 잔차 %1 kN·m").arg(f(s["residual"], 3)) : QStringLiteral("캔틸레버 스트립")});
    }
    p2.push_back(kit.kv(forces));
    // Only the X direction's model is tested; when it is a beam, both direction diagrams are
    // drawn.
    if (r["sx"]["model"] == "beam") {
        p2.push_back(kit.figure(q(diagramSvg(r, 'x')), QStringLiteral("X 방향 M · V")));
        p2.push_back(kit.figure(q(diagramSvg(r, 'y')), QStringLiteral("Y 방향 M · V")));
    }
    std::vector<QStringList> puns{{QStringLiteral("기둥"), QStringLiteral("위치"), QStringLiteral("bo (mm)"), QStringLiteral("d (mm)"),
                                   QStringLiteral("Vu (kN)"), QStringLiteral("vc (MPa)"), QStringLiteral("φVc (kN)")}};
    for (const auto& x : r["puns"])
        puns.push_back({f(x["col"], 0), q(x["pos"]), f(x["bo"], 0), f(x["d"], 1), f(x["Vu"], 1), f(x["vc"], 3), f(x["phiVc"], 1)});
    p2.push_back(kit.H3(QStringLiteral("이방향 전단")));
    p2.push_back(kit.table(puns));
    p2.push_back(kit.H3(QStringLiteral("휨 배근")));
    p2.push_back(kit.table(barRows(r)));
    if (r["band"].is_object()) {
        const Json& b = r["band"];
        // The bar counts are read as integers, so these band fields must be integers in the
        // result.
        p2.push_back(kit.note(QStringLiteral("밴드 배근: %1 방향 철근 %2 EA 중 %3 EA (비율 2/(β+1) = %4, β %5)를 중앙 폭 %6 m 안에, 나머지 %7 EA 는 양쪽에 고르게 배치")
                                  .arg(b["dir"] == "y" ? QStringLiteral("Y") : QStringLiteral("X"))
                                  .arg(b["n"].get<int>())
                                  .arg(b["nBand"].get<int>())
                                  .arg(f(b["frac"], 3), f(b["beta"], 3), f(b["width"], 3))
                                  .arg(b["nOut"].get<int>())));
    }
    p2.push_back(kit.H3(QStringLiteral("철근 지름별 간격")));
    p2.push_back(kit.table(spacingRows(r)));
    pages.push_back(std::move(p2));

    std::vector<ReportKit::Block> p3;
    p3.push_back(kit.H2(sec(in.piles ? QStringLiteral("6. 검토") : QStringLiteral("5. 검토"), QStringLiteral("Check"))));
    p3.push_back(kit.table(checkRows(r)));
    const Json& g = r["gov"];
    p3.push_back(kit.kv({{QStringLiteral("지배 검토"), q(g["name"]), QStringLiteral("검토비 %1").arg(f(g["ratio"], 3))},
                         {QStringLiteral("판정"), r.value("ok", false) ? QStringLiteral("통과") : QStringLiteral("미달"), {}}}));
    pages.push_back(std::move(p3));
    return pages;
}

// Each row pairs a label and formula text with the value from the result. The formulas are text
// only and are not evaluated here.
std::vector<kit::AppendixBlock> footAppendix(const Json& flat, const kit::Calculation& c) {
    const Json& r = c.result;
    if (!r.contains("checks")) return {};
    const FootInput in = inputOf(loadFootState(flat));
    auto F = [](const Json& v, int d) { return v.is_number() ? fmt(v.get<double>(), d) : std::string("-"); };
    std::vector<kit::AppendixBlock> out;
    kit::AppendixBlock a{{true, "1. 하중", "", ""}};
    // Converts h from mm to m for the formula, for example 500 → 0.500.
    a.push_back({false, "Wc", "γc·A·h = " + fmt(in.gammaC, 1) + "·" + F(r["A"], 3) + "·" + fmt(in.h / 1000, 3), F(r["Wc"], 2) + " kN"});
    a.push_back({false, "P (사용)", "ΣPs + Wc + Ws + Wq", F(r["serv"]["Pt"], 2) + " kN"});
    a.push_back({false, "Pu (계수)", "ΣPu + " + fmt(in.fSelf, 2) + "·Wc + " + fmt(in.fSoil, 2) + "·Ws + " + fmt(in.fSur, 2) + "·Wq",
                 F(r["ult"]["Put"], 2) + " kN"});
    out.push_back(a);
    // The soil pressure block is only written for soil support.
    if (!in.piles) {
        const Json& p = r["serv"]["pressure"];
        kit::AppendixBlock b{{true, "2. 지압", "", ""}};
        b.push_back({false, "ex, ey", "My/P, Mx/P", F(p["ex"], 3) + ", " + F(p["ey"], 3) + " m"});
        // A missing `linear` flag is treated as linear.
        if (p.value("linear", true)) {
            b.push_back({false, "qmax", "P/A·(1 + 6|ex|/Lx + 6|ey|/Ly)", F(p["qmax"], 2) + " kN/m²"});
            b.push_back({false, "qmin", "P/A·(1 − 6|ex|/Lx − 6|ey|/Ly)", F(p["qmin"], 2) + " kN/m²"});
        } else {
            b.push_back({false, "a", "3·(L/2 − |e|)", F(p["a"], 3) + " m"});
            b.push_back({false, "qmax", "2P/(B·a)", F(p["qmax"], 2) + " kN/m²"});
        }
        out.push_back(b);
    }
    kit::AppendixBlock s{{true, "3. 전단", "", ""}};
    const double sq = std::sqrt(in.fck);
    bool oneWay = false;
    // This loop's `c` is each check entry, not the function's `Calculation` parameter.
    for (const auto& c : r["checks"]) {
        const std::string id = c.value("id", std::string());
        if (id != "V1X" && id != "V1Y") continue;
        oneWay = true;
        s.push_back({false, (id == "V1X" ? "X" : "Y") + std::string(" 일방향"),
                     "φv·λ·(√fck/6)·B·d, √fck = " + fmt(sq, 3) + " · " + c.value("sub", std::string()),
                     "φVc " + F(c["cap"], 1) + (c.value("ok", false) ? " kN ≥ Vu " : " kN < Vu ") + F(c["demand"], 1)});
    }
    // Both critical sections outside the footing: no one-way check (the notes say so).
    if (!oneWay) s.push_back({false, "일방향", "위험단면이 기초 밖", "검토 생략"});
    // One two-way row is written per entry in `puns`.
    for (const auto& x : r["puns"])
        s.push_back({false, "C" + F(x["col"], 0) + " 이방향", "bo " + F(x["bo"], 0) + " · d " + F(x["d"], 1) + " · vc " + F(x["vc"], 3),
                     "φVc " + F(x["phiVc"], 1) + " kN ≥ Vu " + F(x["Vu"], 1)});
    out.push_back(s);
    kit::AppendixBlock m{{true, "4. 휨", "", ""}};
    // The flexure rows follow the same face order as `barRows`, skipping absent faces.
    for (const char* k : {"flexX", "flexY", "flexXT", "flexYT"}) {
        const Json& x = faceOf(r, k);
        if (x.is_null()) continue;
        const std::string tag = x["tag"];
        m.push_back({false, tag + " As,req", "φ(fy·d·As − fy²As²/(2·η·0.85·fck·b)) = Mu", F(x["AsReq"], 1) + " mm²"});
        m.push_back({false, tag + " As,min", "ρts·b·h = " + F(x["rhoTs"], 4) + "·b·h", F(x["AsMin"], 1) + " mm²"});
        m.push_back({false, tag + " a, c", "As·fy/(η·0.85·fck·b), a/β1", F(x["a"], 2) + ", " + F(x["c"], 2) + " mm"});
        m.push_back({false, tag + " φMn", "φ·As·fy·(d − a/2)", F(x["phiMn"], 2) + " kN·m"});
    }
    out.push_back(m);
    return out;
}

kit::ReportEntry footReport() {
    // The notes come from the calculation's notes, not the result JSON.
    return {"foot", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                kit::ReportParts parts;
                parts.title = footReportTitle(flat, c);
                parts.keyFigures = footKeyFigures(c);
                parts.notes = kit::noteLines(c.notes);
                parts.pages = footReportPages(kit, flat, c);
                parts.appendix = footAppendix(flat, c);
                return parts;
            }};
}

}  // namespace kesto::foot
