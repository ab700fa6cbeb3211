/*
 * Builds the beam report and its result tables from the saved inputs and the calculation result
 * JSON alone. The small readers dnum and snum fall back to 0 or an empty string, so a missing
 * field shows as a default. They never throw. Each Rows function returns a header row followed by
 * one row per group, beam, depth entry or standardisation entry. pagesOf lays out the pages in
 * order: conditions, plans, schedule, results, then deflection, which appears only when beams were
 * checked. appendixOf writes out the flexure and shear working for each zone. beamReport bundles
 * all of these into one report entry.
 */
#include "modules/beam/report/beamreport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/beam/figures/beamfigures.h"
#include "modules/beam/prep/beamcalc.h"

namespace kesto::beam {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
QString sec(const QString& ko, const QString& en) { return QStringLiteral("%1 (%2)").arg(ko, en); }
QString fq(double v, int d) { return q(fmt(v, d)); }
// Returns def unless j is an object holding a number under k. A null or a string therefore reads
// as the default.
double dnum(const Json& j, const char* k, double def = 0) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}
std::string snum(const Json& j, const char* k) {
    return j.is_object() && j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : std::string();
}
// A missing key shows "-". A null ratio shows "∞", because the calculation stores an unbounded
// ratio as null. Anything else is printed to three decimals.
QString ratioText(const Json& j, const char* k = "ratio") {
    if (!j.contains(k)) return QStringLiteral("-");
    if (j[k].is_null()) return QStringLiteral("∞");
    return fq(j[k].get<double>(), 3);
}
// Any state other than the three known ones falls through to the error label.
QString stateText(const std::string& s) {
    if (s == "ok") return QStringLiteral("통과");
    if (s == "ng") return QStringLiteral("미달");
    if (s == "noforce") return QStringLiteral("부재력 없음");
    return QStringLiteral("오류");
}
QString elemsText(const Json& j) {
    QStringList els;
    for (const auto& e : j.value("elems", Json::array())) els << QString::number(e.get<long long>());
    return els.join(QStringLiteral("·"));
}
// Looks the support condition up in HDIV by key and prints the raw key when nothing matches.
QString condName(const std::string& c) {
    for (const auto& h : HDIV)
        if (h.key == c) return q(std::string(h.name));
    return q(c);
}
// A static empty object lets callers take a reference even when the result is not an object, for
// example after a blocked run.
const Json& resultOf(const kit::Calculation& c) {
    static const Json none = Json::object();
    return c.result.is_object() ? c.result : none;
}
QString sizeText(const Json& b) { return fq(dnum(b, "b"), 0) + QStringLiteral("×") + fq(dnum(b, "h"), 0); }
}  // namespace

// One row per group. The group's shortfall count is appended to its name, and the I, M and J face
// texts come from the group's faces object.
std::vector<QStringList> scheduleRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("이름"), QStringLiteral("층"), QStringLiteral("b×h (mm)"), QStringLiteral("주근"),
                                   QStringLiteral("I 단 (상/하)"), QStringLiteral("중앙 (상/하)"), QStringLiteral("J 단 (상/하)"),
                                   QStringLiteral("스터럽"), QStringLiteral("보 수"), QStringLiteral("최대 검토비"), QStringLiteral("요소")}};
    for (const auto& g : r.value("groups", Json::array())) {
        QString name = q(snum(g, "name"));
        if (g.value("ng", 0) > 0) name += QStringLiteral(" (미달 %1)").arg(g.value("ng", 0));
        const Json f = g.value("faces", Json::object());
        QStringList els;
        for (const auto& e : g["elems"]) els << QString::number(e.get<long long>());
        rows.push_back({name, q(snum(g, "story")), sizeText(g), q(snum(g, "dia")), q(snum(f, "I")), q(snum(f, "M")), q(snum(f, "J")),
                        q(snum(g, "stirrup")), QString::number(g.value("count", 0)), ratioText(g), els.join(QStringLiteral(", "))});
    }
    return rows;
}

std::vector<QStringList> resultRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("요소"), QStringLiteral("층"), QStringLiteral("이름"), QStringLiteral("단면"),
                                   QStringLiteral("L (m)"), QStringLiteral("I 단"), QStringLiteral("중앙"), QStringLiteral("J 단"),
                                   QStringLiteral("스터럽"), QStringLiteral("Mu− / Mu+ (kN·m)"), QStringLiteral("Vu (kN)"),
                                   QStringLiteral("검토비"), QStringLiteral("지배요인"), QStringLiteral("판정")}};
    for (const auto& b : r.value("beams", Json::array())) {
        QString size = sizeText(b);
        // The original b0×h0 size is shown in brackets when the width or the depth changed. The
        // doubles are compared exactly.
        if (dnum(b, "b0") != dnum(b, "b") || dnum(b, "h0") != dnum(b, "h"))
            size += QStringLiteral(" (원 ") + fq(dnum(b, "b0"), 0) + QStringLiteral("×") + fq(dnum(b, "h0"), 0) + QStringLiteral(")");
        // Shows "top / bottom" bar text for a zone, or "-" for beams that were not designed and so
        // have no zones.
        auto face = [&](const char* z) {
            if (!b.contains("zones")) return QStringLiteral("-");
            const Json& zz = b["zones"][z];
            return q(snum(zz["top"], "bars")) + QStringLiteral(" / ") + q(snum(zz["bot"], "bars"));
        };
        QString gov = q(snum(b, "governing"));
        if (b.value("unified", false)) gov += QStringLiteral(" · 통일");
        QString ratio = ratioText(b);
        if (b.contains("zone")) ratio += QStringLiteral(" (") + q(snum(b, "zone")) + QStringLiteral(")");
        // L is stored in mm and shown in m: 6250 becomes 6.25.
        rows.push_back({elemsText(b), q(snum(b, "story")), q(snum(b, "name")), size, fq(dnum(b, "L") / 1000, 2), face("I"), face("M"),
                        face("J"), b.contains("stirrup") ? q(snum(b, "stirrup")) : QStringLiteral("-"),
                        b.contains("Mneg_kNm") ? fq(dnum(b, "Mneg_kNm"), 1) + QStringLiteral(" / ") + fq(dnum(b, "Mpos_kNm"), 1) : QStringLiteral("-"),
                        b.contains("Vu_kN") ? fq(dnum(b, "Vu_kN"), 1) : QStringLiteral("-"), b.contains("zone") ? ratio : QStringLiteral("-"),
                        gov.isEmpty() ? QStringLiteral("-") : gov, stateText(snum(b, "state"))});
    }
    return rows;
}

// The last standardisation entry is the base. Rows are listed from last to first, and each row
// shows its weight increase over the base. For example, with a 10.0 t base, a 10.5 t entry shows
// +5.0 %. A zero base weight gives 0 to avoid dividing by zero.
std::vector<QStringList> typeRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("타입 수"), QStringLiteral("주근 중량"), QStringLiteral("증가"), QString()}};
    const Json s = r.value("std", Json::array());
    // With no entries, only the header row is returned.
    if (s.empty()) return rows;
    const double base = dnum(s.back(), "weight_t");
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        const bool isBase = it->value("base", false);
        const double inc = base > 0 ? (dnum(*it, "weight_t") - base) / base * 100 : 0;
        rows.push_back({QString::number(it->value("types", 0)) + (isBase ? QStringLiteral(" (제한 없음)") : QString()),
                        fq(dnum(*it, "weight_t"), 1) + QStringLiteral(" t"),
                        isBase ? QStringLiteral("-") : QStringLiteral("+") + fq(inc, 1) + QStringLiteral(" %"),
                        it->value("recommended", false) ? QStringLiteral("추천") : QString()});
    }
    return rows;
}

std::vector<QStringList> depthRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("층"), QStringLiteral("종류"), QStringLiteral("보 수"), QStringLiteral("지배 보"),
                                   QStringLiteral("L (m)"), QStringLiteral("지지 조건"), QStringLiteral("필요 춤 (mm)"),
                                   QStringLiteral("적용 춤 (mm)"), QStringLiteral("모델 춤 (mm)")}};
    for (const auto& d : r.value("depth", Json::array())) {
        QString from = q(snum(d, "from"));
        // picked counts the beams chosen by hand for the governing entry. manual means the applied
        // depth overrides the automatic one, which is then shown in brackets.
        if (d.value("picked", 0) > 0) from += QStringLiteral(" (지정 %1개)").arg(d.value("picked", 0));
        QString h = fq(dnum(d, "h"), 0);
        if (d.value("manual", false)) h += QStringLiteral(" (자동 ") + fq(dnum(d, "auto"), 0) + QStringLiteral(")");
        QStringList hs;
        for (const auto& x : d.value("modelH", Json::array())) hs << fq(x.get<double>(), 0);
        rows.push_back({q(snum(d, "story")), snum(d, "kind") == "G" ? QStringLiteral("거더 G") : QStringLiteral("작은보 B"),
                        QString::number(d.value("count", 0)), from, fq(dnum(d, "L") / 1000, 2), condName(snum(d, "cond")),
                        fq(dnum(d, "need"), 1), h, hs.join(QStringLiteral(" · "))});
    }
    return rows;
}

std::vector<QStringList> deflRows(const Json& r) {
    std::vector<QStringList> rows{{QStringLiteral("이름"), QStringLiteral("층"), QStringLiteral("단면"), QStringLiteral("L (m)"),
                                   QStringLiteral("지지 조건"), QStringLiteral("Ie/Ig"), QStringLiteral("Mcr (kN·m)"),
                                   QStringLiteral("δ 고정"), QStringLiteral("δ 활"), QStringLiteral("λΔ"), QStringLiteral("δ 장기"),
                                   QStringLiteral("δ 부착 후"), QStringLiteral("검토 (mm)"), QStringLiteral("허용 (mm)"),
                                   QStringLiteral("비"), QStringLiteral("판정")}};
    // Only beams with a defl object get a row.
    for (const auto& b : r.value("beams", Json::array())) {
        if (!b.contains("defl")) continue;
        const Json& d = b["defl"];
        rows.push_back({q(snum(b, "name")), q(snum(b, "story")), sizeText(b), fq(dnum(b, "L") / 1000, 2), condName(snum(b, "cond")),
                        fq(dnum(d, "IeIg"), 3), fq(dnum(d, "Mcr_kNm"), 1), fq(dnum(d, "dD"), 2), fq(dnum(d, "dL"), 2),
                        fq(dnum(d, "lambda"), 2), fq(dnum(d, "dLong"), 2), fq(dnum(d, "dAfter"), 2), fq(dnum(d, "checked"), 2),
                        fq(dnum(d, "allowed"), 2), ratioText(d), d.value("ok", false) ? QStringLiteral("통과") : QStringLiteral("초과")});
    }
    return rows;
}

namespace {
// The scope shows the selection when target is "sel", all storeys when no storey is set, and
// otherwise the storey name.
kit::ReportTitle titleOf(const Json& flat, const kit::Calculation& c) {
    const Json s = resultOf(c).value("summary", Json::object());
    kit::ReportTitle t;
    t.title = QStringLiteral("보 설계");
    t.titleEn = QStringLiteral("BEAM DESIGN");
    t.subtitle = QStringLiteral("보 일괄 설계 (MIDAS Gen 부재력 · 휨·전단 · 자동 네이밍)");
    t.standard = QStringLiteral("KDS 14 20 20 : 2021");
    const std::string story = flat.value("story", std::string());
    const bool sel = flat.value("target", std::string("all")) == "sel";
    t.scope = {{QStringLiteral("범위"), sel ? QStringLiteral("젠 선택") : story.empty() ? QStringLiteral("전 층") : q(story), {}},
               {QStringLiteral("보"), QStringLiteral("%1개 · 설계 %2개").arg(s.value("beams", 0)).arg(s.value("designed", 0)), {}}};
    return t;
}

// The shortfall figure is flagged only when ng > 0. The deflection figure is added only when the
// summary carries deflRatio.
std::vector<kit::KeyFigure> keyFiguresOf(const Json& flat, const kit::Calculation& c) {
    const Json s = resultOf(c).value("summary", Json::object());
    const int ng = s.value("ng", 0);
    std::vector<kit::KeyFigure> k{
        {QStringLiteral("설계 보"), QString::number(s.value("designed", 0)), QStringLiteral("타입 %1").arg(s.value("types", 0)), false},
        {QStringLiteral("미달"), QString::number(ng), ng ? QStringLiteral("배근·단면 확인") : QStringLiteral("전 보 통과"), ng > 0},
        {QStringLiteral("최대 검토비"), ratioText(s, "maxRatio"), q(s.value("maxName", std::string())) + (s.contains("maxZone") ? QStringLiteral(" · ") + q(snum(s, "maxZone")) : QString()), ng > 0},
        {QStringLiteral("fck · fy"), fq(dnum(flat, "fck", 24), 0) + QStringLiteral(" · ") + fq(dnum(flat, "fy", 400), 0), QStringLiteral("MPa"), false},
        {QStringLiteral("조합"), QString::number(s.value("combos", 0)), q(s.value("comboKind", std::string())), false}};
    if (s.contains("deflRatio"))
        k.push_back({QStringLiteral("처짐 최대"), ratioText(s, "deflRatio"),
                     q(snum(s, "deflName")) + QStringLiteral(" · ") + fq(dnum(s, "deflChecked"), 1) + QStringLiteral(" / ") +
                         fq(dnum(s, "deflAllowed"), 1) + QStringLiteral(" mm"),
                     s.value("deflNg", 0) > 0});
    return k;
}

std::vector<std::vector<ReportKit::Block>> pagesOf(ReportKit& kit, const Json& flat, const kit::Calculation& c) {
    const Json& r = resultOf(c);
    // The flat inputs are normalised again here, so the options and φ values in the report follow
    // the same defaults the calculation used.
    const Json S = normaliseState(flat);
    const Options o = optionsOf(S);
    const auto con = BeamEngine::concrete(o.fck);
    const Json s = r.value("summary", Json::object());
    std::vector<std::vector<ReportKit::Block>> pages;

    const std::string mode = S.value("phiMode", "new");
    const QString phiSrc = mode == "new" ? QStringLiteral("KDS 14 20 10 4.2.3") : mode == "exist" ? QStringLiteral("KDS 14 20 90 4.2.4") : QStringLiteral("직접 입력");
    std::vector<ReportKvRow> rows{
        {QStringLiteral("해석 방법"), QStringLiteral("등가 직사각형 응력블록, 단철근 (인장지배 한계를 넘으면 복철근)"), QStringLiteral("KDS 14 20 20 4.1")},
        {QStringLiteral("구간"), QStringLiteral("I 단 · 중앙 · J 단, 각 구간 상부(부모멘트)·하부(정모멘트) 휨과 전단"), {}},
        {QStringLiteral("부재력"), QStringLiteral("I, 1/4, 2/4, 3/4, J 위치 %1 조합 %2개 포락 · My 양 = 하부 인장").arg(q(snum(s, "comboKind"))).arg(s.value("combos", 0)), {}},
        {QStringLiteral("φ"), QStringLiteral("휨 %1 · 전단 %2").arg(fq(o.phi.F, 2), fq(o.phi.V, 2)), phiSrc},
        {QStringLiteral("콘크리트"), QStringLiteral("fck %1 MPa · η %2 · β1 %3 · εcu %4").arg(fq(o.fck, 0), fq(con.eta, 2), fq(con.beta1, 2), fq(con.ecu, 4)), QStringLiteral("KDS 14 20 20 4.1.1")},
        {QStringLiteral("철근"), QStringLiteral("fy %1 MPa · fyt %2 MPa · 주근 %3 ~ %4 · 최대 %5단").arg(fq(o.fy, 0), fq(o.fytOrFy(), 0), q(o.diaMin), q(o.diaMax)).arg(o.maxLayers), {}},
        {QStringLiteral("As,min"), QStringLiteral("max(0.25√fck/fy, 1.4/fy)·b·d"), QStringLiteral("KDS 14 20 20 4.2.2")},
        {QStringLiteral("전단"), QStringLiteral("Vc = λ√fck/6·b·d · Vs ≤ (2/3)√fck·b·d · 스터럽 %1 %2다리").arg(q(o.tie)).arg(o.legs), QStringLiteral("KDS 14 20 22")},
        {QStringLiteral("스터럽 간격"), QStringLiteral("s ≤ d/2, 600 mm (Vs > (1/3)√fck·b·d 이면 d/4, 300 mm) · 300, 250, 200, 150, 125, 100, 75 mm 중 선택"), {}},
    };
    if (s.value("autoH", false))
        rows.push_back({QStringLiteral("춤 자동"), QStringLiteral("h = L/div × (0.43 + fy/700), div 단순 16 · 1단 연속 18.5 · 양단 연속 21 · 캔틸레버 8, 층·종류별 최대값을 50 mm 올림"),
                        QStringLiteral("KDS 14 20 30 4.2.1 표 4.2-1")});
    if (s.value("autoW", false))
        rows.push_back({QStringLiteral("폭 자동"), QStringLiteral("춤 고정, 폭을 50 mm 씩 키워 강도를 만족하는 최소 폭 · 상한은 양단 기둥의 작은 치수 (기둥이 없으면 보 춤)"), {}});
    if (s.value("deflected", 0) > 0) {
        // DLIM[2] is used when no limit key matches o.limit. If several entries match, the last
        // one wins.
        const DeflectionLimit* lim = &DLIM[2];
        for (const auto& d : DLIM)
            if (d.key == o.limit) lim = &d;
        rows.push_back({QStringLiteral("처짐"), QStringLiteral("유효 단면2차모멘트 Ie (Branson), 장기 λΔ = ξ/(1 + 50ρ′) · 허용 L/%1 (%2)").arg(fq(lim->div, 0), q(std::string(lim->name))),
                        QStringLiteral("KDS 14 20 30")});
    }
    rows.push_back({QStringLiteral("가정"), QStringLiteral("사각 단면, 한 보에 주근 한 크기, 비틀림·측면철근·이음·정착은 별도"), {}});
    std::vector<ReportKit::Block> p1{kit.H2(sec(QStringLiteral("1. 설계 조건"), QStringLiteral("Design Conditions"))), kit.kv(rows)};
    pages.push_back(std::move(p1));

    std::vector<ReportKit::Block> p2{kit.H2(sec(QStringLiteral("2. 보 배치"), QStringLiteral("Beam Layout")))};
    // One plan figure per storey found in the result, drawn at 680×420.
    for (const auto& st : planStoreys(r)) p2.push_back(kit.figure(q(planSvg(planBeams(r, st), st, 680, 420)), q(st)));
    pages.push_back(std::move(p2));

    std::vector<ReportKit::Block> p3{kit.H2(sec(QStringLiteral("3. 보 일람"), QStringLiteral("Beam Schedule")))};
    for (auto& b : kit.tables(scheduleRows(r))) p3.push_back(std::move(b));
    if (s.value("autoH", false)) {
        p3.push_back(kit.H3(QStringLiteral("층별 춤 (Depth by Story)")));
        for (auto& b : kit.tables(depthRows(r))) p3.push_back(std::move(b));
    }
    // The type-count table appears only when there are at least two standardisation entries, since
    // a base alone has nothing to compare against.
    if (r.value("std", Json::array()).size() >= 2) {
        p3.push_back(kit.H3(QStringLiteral("타입 수")));
        for (auto& b : kit.tables(typeRows(r))) p3.push_back(std::move(b));
    }
    pages.push_back(std::move(p3));

    std::vector<ReportKit::Block> p4{kit.H2(sec(QStringLiteral("4. 보별 검토 결과"), QStringLiteral("Design Results")))};
    // Its cells wrap to three or four lines, so fewer rows go in one part than in the other tables.
    for (auto& b : kit.tables(resultRows(r), 10)) p4.push_back(std::move(b));
    pages.push_back(std::move(p4));

    if (s.value("deflected", 0) > 0) {
        std::vector<ReportKit::Block> p5{kit.H2(sec(QStringLiteral("5. 처짐 검토"), QStringLiteral("Deflection")))};
        for (auto& b : kit.tables(deflRows(r))) p5.push_back(std::move(b));
        pages.push_back(std::move(p5));
    }
    return pages;
}

// One appendix block per designed beam, starting with a header line for its elements, name, size
// and span. Each of the zones I, M and J then gives a top and a bottom flexure line and a shear
// line.
std::vector<kit::AppendixBlock> appendixOf(const kit::Calculation& c) {
    const Json& r = resultOf(c);
    std::vector<kit::AppendixBlock> out;
    for (const auto& b : r.value("beams", Json::array())) {
        if (!b.contains("zones")) continue;
        kit::AppendixBlock blk;
        const std::string name = snum(b, "name");
        blk.push_back({true, "요소 " + elemsText(b).toStdString() + (name.empty() ? "" : " · " + name) + " · " + fmt(dnum(b, "b"), 0) + "×" +
                                 fmt(dnum(b, "h"), 0) + " · L " + fmt(dnum(b, "L") / 1000, 2) + " m",
                       "", ""});
        for (const char* z : {"I", "M", "J"}) {
            const Json& zz = b["zones"][z];
            const std::string zn = std::string(z) == "M" ? "중앙" : std::string(z) + " 단";
            for (const char* f : {"top", "bot"}) {
                const Json& fc = zz[f];
                const bool top = std::string(f) == "top";
                std::string expr = "Mu " + fmt(dnum(fc, "Mu_kNm"), 1) + " kN·m";
                if (!snum(fc, "gov").empty()) expr += " (" + snum(fc, "gov") + ")";
                // A null AsReq means no reinforcement satisfies the moment, and it is shown as
                // "∞".
                expr += ", d " + fmt(dnum(fc, "d"), 1) + ", As,req " + (fc["AsReq"].is_null() ? std::string("∞") : fmt(dnum(fc, "AsReq"), 0)) + " mm²";
                if (fc.value("doubly", false)) expr += ", 복철근";
                expr += ", " + snum(fc, "bars") + ", φMn " + fmt(dnum(fc, "phiMn_kNm"), 1) + " kN·m";
                std::string res = fc["ratio"].is_null() ? std::string("∞") : fmt(dnum(fc, "ratio"), 3);
                // ok defaults to true, so a face that lacks the flag is not marked as a shortfall.
                if (!fc.value("ok", true)) res += ". 미달";
                blk.push_back({false, zn + (top ? " 상부" : " 하부"), expr, res});
            }
            const Json& sh = zz["shear"];
            std::string expr = "Vu " + fmt(dnum(sh, "Vu_kN"), 1) + " kN, φVc " + fmt(dnum(sh, "phiVc_kN"), 1) + " kN, Vs,req " + fmt(dnum(sh, "VsReq_kN"), 1) + " kN";
            const std::string mode = snum(sh, "mode");
            std::string res;
            // "section" means the section itself is too small. "none" means no stirrups are
            // needed: the spacing shown is the first SLAD entry not above sMax, or 300 when none
            // qualifies. Otherwise a stored s gives the spacing and φVn. Without s, the beam fails
            // the 75 mm minimum spacing.
            if (mode == "section") res = "단면 부족";
            else if (mode == "none") {
                double s = 300;
                for (double v : SLAD)
                    if (v <= dnum(sh, "sMax")) {
                        s = v;
                        break;
                    }
                res = "스터럽 불요 → @" + fmt(s, 0);
            }
            else if (sh.contains("s")) res = "@" + fmt(dnum(sh, "s"), 0) + ", φVn " + fmt(dnum(sh, "phiVn_kN"), 1) + " kN";
            else res = "간격 75 mm 미만. 미달";
            blk.push_back({false, zn + " 전단", expr, res});
        }
        out.push_back(std::move(blk));
    }
    return out;
}
}  // namespace

// Registers the report under the "beam" key. The lambda rebuilds every part from flat and c on
// each call.
kit::ReportEntry beamReport() {
    return {"beam", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                kit::ReportParts parts;
                parts.title = titleOf(flat, c);
                parts.keyFigures = keyFiguresOf(flat, c);
                parts.notes = kit::noteLines(c.notes);
                parts.pages = pagesOf(kit, flat, c);
                parts.appendix = appendixOf(c);
                return parts;
            }};
}

}  // namespace kesto::beam
