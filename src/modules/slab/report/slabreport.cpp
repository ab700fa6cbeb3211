/*
 * Builds the slab design report from one storey run: class, panel and storey tables, the title
 * block, key figures, four pages of blocks and a per-panel appendix. slabReport is the entry: it
 * takes the SlabDetail from a calculation, fills a SlabReportInput and calls the other builders.
 * Each builder returns nothing when there is no run. Tables are built as xport::ResultTable rows
 * with cell styles, then reduced to text rows for ReportKit.
 */
#include "modules/slab/report/slabreport.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "base/numfmt.h"
#include "modules/slab/figures/slabfigures.h"

namespace kesto::slab {

namespace {

using xport::td;
using xport::th;

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string f(double v, int d) { return fmt(v, d); }
QString fq(double v, int d) { return q(fmt(v, d)); }

constexpr double kFigW = 680, kFigH = 420;

// Three spacings joined by slashes, zero or negative ones as a dash: {200, 0, 300} gives
// "200/-/300".
std::string spacingText(const std::array<double, 3>& k) {
    auto one = [](double v) { return v > 0 ? fmt(v, 0) : std::string("-"); };
    return one(k[0]) + "/" + one(k[1]) + "/" + one(k[2]);
}

// A string fy names the cut and both strengths, e.g. "D13 이하 400 · 초과 500 MPa". A missing or
// numeric fy prints one value, 400 by default.
std::string fyText(const Json& S) {
    const Json& fy = S.contains("fy") ? S["fy"] : Json(400);
    if (fy.is_string())
        return S.value("fyCut", std::string("D13")) + " 이하 " + fmt(S.value("fySm", 400.0), 0) + " · 초과 " + fmt(S.value("fyLg", 500.0), 0) + " MPa";
    return fmt(fy.is_number() ? fy.get<double>() : 400, 0) + " MPa";
}

// The sections of a design: largest positive and negative moments and steel.
struct DesignLine {
    std::string way, wu, mPos, mNeg, asReq, hRatio, vRatio;
};
// Columns are filled only for a one-way result or an ok two-way result; otherwise every field
// stays empty and the tables print dashes.
DesignLine lineOf(const Panel& p) {
    DesignLine d;
    // Non-finite required steel maps to infinity, so it wins each std::max below and the cell
    // reads 불가.
    auto req = [](const Section& s) { return std::isfinite(s.AsReq) ? s.AsReq : std::numeric_limits<double>::infinity(); };
    auto reqText = [](double v) { return std::isfinite(v) ? fmt(v, 0) : std::string("불가"); };
    if (p.one) {
        const OneWayResult& o = *p.one;
        d.way = std::string("1방향 ") + (o.mom.method == "approx" ? "근사해법" : "wu·ℓn²/8");
        d.wu = f(o.wu, 2);
        d.mPos = f(o.pos.Mu, 2);
        d.mNeg = f(std::max(o.neg[0].Mu, o.neg[1].Mu), 2);
        d.asReq = reqText(std::max({req(o.pos), req(o.neg[0]), req(o.neg[1])}));
        d.hRatio = f(o.hRatio, 2);
        d.vRatio = f(o.vRatio, 2);
    } else if (p.two && p.two->status == TwoWayStatus::ok) {
        const TwoWayResult& t = *p.two;
        d.way = "2방향 Case " + std::to_string(t.caseNo);
        d.wu = f(t.wu, 2);
        // Two-way moments read direction A / direction B, each negative being the larger edge; the
        // shear ratio takes the larger direction.
        d.mPos = f(t.A.pos.Mu, 2) + " / " + f(t.B.pos.Mu, 2);
        d.mNeg = f(std::max(t.A.edge[0].Mu, t.A.edge[1].Mu), 2) + " / " + f(std::max(t.B.edge[0].Mu, t.B.edge[1].Mu), 2);
        d.asReq = reqText(std::max({req(t.A.pos), req(t.A.edge[0]), req(t.A.edge[1]), req(t.B.pos), req(t.B.edge[0]), req(t.B.edge[1])}));
        d.hRatio = f(t.hRatio, 2);
        d.vRatio = f(std::max(t.A.vRatio, t.B.vRatio), 2);
    }
    return d;
}

// Without continuity data, a panel is either irregular (its bounding rectangle, simply supported)
// or a dash. Otherwise the continuous edges are counted: L {1, 1} and S {0, 1} give "연속 장변 2 · 단변
// 1".
std::string supportText(const Panel& p) {
    if (!p.cont) return p.irregular ? "외접 사각형 · 단순지지" : "-";
    const int nL = p.cont->L[0] + p.cont->L[1], nS = p.cont->S[0] + p.cont->S[1];
    return "연속 장변 " + std::to_string(nL) + " · 단변 " + std::to_string(nS);
}

}  // namespace

xport::ResultTable setTable(const SlabReportInput& in) {
    xport::ResultTable t;
    if (!in.run) return t;
    const StoreyRun& r = *in.run;
    t.header({th("분류"), th("형식"), th("철근"), th("t (mm)"), th("피복 (mm)"), th("X 간격 (mm)"), th("Y 간격 (mm)"), th("판"),
              th("최대 검토비"), th("판 이름")});
    // Each class gathers the rows whose set index equals it. Display-only rows count as members
    // but not toward the worst ratio. One failing member marks the ratio cell ng, and a class with
    // no panels shows a dash.
    for (size_t i = 0; i < r.sets.size(); ++i) {
        const int idx = static_cast<int>(i);
        const SlabSet& s = r.sets[i];
        std::vector<std::string> names;
        double worst = 0;
        bool fail = false;
        for (const PanelRow& row : r.rows())
            if (row.state->set == idx) {
                names.push_back(row.panel->name);
                if (!row.state->setOnly) worst = std::max(worst, row.state->ratio);
                fail = fail || row.state->fail;
            }
        std::string type = std::string(typeLetter(s.type)) + " " + std::string(typeName(s.type));
        t.row({td(setName(idx, r.options.scope, r.level.name), "nm"), td(type), td(s.bar), td(f(s.t, 0)), td(f(s.cv, 0)),
               td(spacingText(s.x)), td(spacingText(s.y)), td(std::to_string(names.size())),
               td(names.empty() ? "-" : f(worst, 3), fail ? "ng" : ""), td(nameList(names))});
    }
    return t;
}

xport::ResultTable panelTable(const SlabReportInput& in) {
    xport::ResultTable t;
    if (!in.run) return t;
    const StoreyRun& r = *in.run;
    t.header({th("판"), th("하중 영역"), th("순경간 l1 × l2 (m)"), th("방향 · 지지"), th("wu (kN/m²)"), th("M+ (kN·m/m)"), th("M− (kN·m/m)"),
              th("As,req (mm²/m)"), th("최소두께비"), th("전단비"), th("분류 · 필요 철근"), th("검토비")});
    for (const PanelRow& row : r.rows()) {
        const Panel& p = *row.panel;
        const PanelSetState& st = *row.state;
        // Skipped panels get a fixed row of dashes and no design values.
        if (row.skipped) {
            t.row({td(p.name, "nm"), td(p.region.empty() ? "-" : p.region), td("-"), td("개구부 · 설계 제외"), td("-"), td("-"), td("-"),
                   td("-"), td("-"), td("-"), td("-"), td("-")});
            continue;
        }
        const DesignLine d = lineOf(p);
        std::string spans = "-";
        if (p.span) spans = f(p.span->l1, 2) + " × " + f(p.span->l2, 2);
        std::string cls;
        // The class cell shows the row label when a class is assigned, tagged when display-only.
        // Otherwise it shows 미지정 for a designed panel and 지정 필요 for one that is not, with the
        // required ladders appended when known.
        if (st.set >= 0) cls = row.label + (st.setOnly ? " (표시만)" : "");
        else if (st.design) cls = "미지정";
        else cls = "지정 필요";
        if (st.hasReq) cls += " · 하부 " + ladderText(st.reqBottom) + " · 상부 " + ladderText(st.reqTop);
        // The ratio shows only for designed panels. The 1/3 exception is noted when the class
        // check passed through it, and the check's reason is added on failure.
        std::string ratio = st.design ? f(st.ratio, 3) : std::string("-");
        if (st.setChk && st.setChk->exception && st.setChk->ok) ratio += " (1/3 예외)";
        if (st.fail && st.setChk && !st.setChk->reason.empty()) ratio += " " + st.setChk->reason;
        t.row({td(p.name, "nm"), td(p.region.empty() ? "-" : p.region), td(spans), td(d.way.empty() ? supportText(p) : d.way + " · " + supportText(p)),
               td(d.wu.empty() ? "-" : d.wu), td(d.mPos.empty() ? "-" : d.mPos), td(d.mNeg.empty() ? "-" : d.mNeg),
               td(d.asReq.empty() ? "-" : d.asReq), td(d.hRatio.empty() ? "-" : d.hRatio, st.failThick ? "ng" : ""),
               td(d.vRatio.empty() ? "-" : d.vRatio, st.failShear ? "ng" : ""), td(cls), td(ratio, st.fail ? "ng" : "")});
    }
    return t;
}

xport::ResultTable storeyStatusTable(const StoreyTable& table) {
    xport::ResultTable t;
    t.header({th("층"), th("판"), th("설계"), th("OK"), th("NG"), th("분류 미달"), th("두께 미달"), th("전단 미달"), th("지정 필요"),
              th("1/3 예외"), th("사용 분류"), th("최대 검토비"), th("상태")});
    // Running sums for the total row; worst is the largest ratio over all storeys.
    int p = 0, d = 0, ok = 0, ng = 0, fs = 0, ft = 0, fv = 0, ni = 0, ex = 0;
    double worst = 0;
    for (const StoreyRow& s : table.rows) {
        std::string sets;
        for (const auto& n : s.setsUsed) sets += (sets.empty() ? "" : ", ") + n;
        t.row({td(s.storey, "nm"), td(std::to_string(s.panels)), td(std::to_string(s.designed)), td(std::to_string(s.ok)),
               td(std::to_string(s.ng), s.ng ? "ng" : ""), td(std::to_string(s.failSet)), td(std::to_string(s.failThick)),
               td(std::to_string(s.failShear)), td(std::to_string(s.needInput)), td(std::to_string(s.exception)), td(sets.empty() ? "-" : sets),
               td(s.designed ? fmt(s.maxRatio, 3) : "-", s.maxRatio > 1 ? "ng" : ""), td(s.state, s.complete ? "" : "ng")});
        p += s.panels, d += s.designed, ok += s.ok, ng += s.ng, fs += s.failSet, ft += s.failThick, fv += s.failShear, ni += s.needInput,
            ex += s.exception;
        worst = std::max(worst, s.maxRatio);
    }
    // The total row appears only when the table carries a total state text, which fills its last
    // cell.
    if (table.total)
        t.row({td("합계", "nm"), td(std::to_string(p)), td(std::to_string(d)), td(std::to_string(ok)), td(std::to_string(ng), ng ? "ng" : ""),
               td(std::to_string(fs)), td(std::to_string(ft)), td(std::to_string(fv)), td(std::to_string(ni)), td(std::to_string(ex)), td("-"),
               td(fmt(worst, 3)), td(*table.total)});
    return t;
}

kit::ReportTitle slabReportTitle(const SlabReportInput& in) {
    kit::ReportTitle t;
    t.title = QStringLiteral("슬래브 설계");
    t.titleEn = QStringLiteral("SLAB DESIGN");
    t.subtitle = QStringLiteral("바닥판 층 단위 일괄 설계 (MIDAS Gen · 직접 입력)");
    t.standard = QStringLiteral("KDS 14 20 70 : 2021");
    // Scope lines need a run: the storey with its elevation, the model source when known, and
    // designed over all panels, such as 12 / 14.
    if (in.run) {
        const StoreyRun& r = *in.run;
        t.scope.push_back({QStringLiteral("층"), QStringLiteral("%1 (EL. %2 m)").arg(q(r.level.name), fq(r.level.z, 3)),
                           in.source.isEmpty() ? QString() : QStringLiteral("모델: %1").arg(in.source)});
        t.scope.push_back({QStringLiteral("설계한 판"), QStringLiteral("%1 / %2").arg(r.designed).arg(r.floor.panels.size()), {}});
    }
    return t;
}

std::vector<kit::KeyFigure> slabKeyFigures(const SlabReportInput& in) {
    if (!in.run) return {};
    const StoreyRun& r = *in.run;
    // Thickness and cover used by designed, non-skipped panels, rounded to whole mm. std::set
    // sorts and merges repeats, so 150, 150.4 and 180 list as "150, 180".
    std::set<double> ts, cvs;
    for (const PanelRow& row : r.rows())
        if (row.state->design && !row.skipped) {
            ts.insert(std::round(row.state->tUse));
            cvs.insert(std::round(row.state->cvUse));
        }
    auto join = [](const std::set<double>& v) {
        QStringList l;
        for (double x : v) l << fq(x, 0);
        return l.isEmpty() ? QStringLiteral("-") : l.join(QStringLiteral(", "));
    };
    return {{QStringLiteral("설계한 판"), QString::number(r.designed), QStringLiteral("2방향 %1 · 1방향 %2").arg(r.twoWay).arg(r.oneWay)},
            {QStringLiteral("미달"), QString::number(r.failed), r.failed ? QStringLiteral("세트·두께 확인") : QStringLiteral("전 판 만족"), r.failed > 0},
            {QStringLiteral("두께"), join(ts) + QStringLiteral(" mm"), {}},
            {QStringLiteral("fck"), fq(in.S.value("fck", 24.0), 0) + QStringLiteral(" MPa"), {}},
            {QStringLiteral("fy"), q(fyText(in.S)), {}},
            {QStringLiteral("분류"), QString::number(r.sets.size()), QStringLiteral("피복 %1 mm").arg(join(cvs))}};
}

std::vector<std::vector<ReportKit::Block>> slabReportPages(ReportKit& kit, const SlabReportInput& in) {
    std::vector<std::vector<ReportKit::Block>> pages;
    if (!in.run) return pages;
    const StoreyRun& r = *in.run;
    const Json& S = in.S;
    // The kit numbers "1. …" headings; its own form is "ko (en)".
    auto sec = [](const QString& ko, const QString& en) { return QStringLiteral("%1 (%2)").arg(ko, en); };

    std::vector<ReportKit::Block> p1;
    // Calculation notes open the first page as one warning block, one bulleted line each.
    if (!in.notes.isEmpty()) {
        QStringList lines;
        for (const QString& n : in.notes) lines << QStringLiteral("· ") + n;
        p1.push_back(kit.note(QStringLiteral("주의\n") + lines.join(u'\n')));
    }
    p1.push_back(kit.H2(sec(QStringLiteral("1. 설계 조건"), QStringLiteral("Design Conditions"))));
    const bool self = S.value("selfWeight", false);
    const bool wet = S.value("wet", false);
    const std::string phiMode = S.value("phiMode", std::string("new"));
    const PhiPair phi = phiOf(S);
    // The minimum steel line uses the first class's bar fy, as the floor design does; the run must
    // hold at least one class.
    const double fy0 = fyRuleOf(S).of(r.sets.front().bar);
    // Rows give label, the value chosen from the state, and the clause; κcr is 210 in a wet
    // environment and 280 otherwise.
    p1.push_back(kit.kv({
        {QStringLiteral("설계 방법"), QStringLiteral("2방향: 직사각형 슬래브 설계용 계수 (부록 표 4-1 ~ 4-4)"), QStringLiteral("KDS 14 20 70 1.2(2)")},
        {QStringLiteral(""), QStringLiteral("1방향: 근사해법 (조건 미달 시 wu·ℓn²/8, 내부 지점 /9)"), QStringLiteral("KDS 14 20 10 4.3.1")},
        {QStringLiteral("1방향 판정"), QStringLiteral("장변/단변 > 2 (m < 0.5)"), QStringLiteral("KDS 14 20 70 4.1.1.1(2)")},
        {QStringLiteral("경간"), S.value("spanMode", std::string()) == "center" ? QStringLiteral("2방향 중심간 · 1방향 순경간")
                                                                                 : QStringLiteral("순경간 (보 폭·벽 두께 절반씩 뺌)"),
         {}},
        {QStringLiteral("하중 조합"), QStringLiteral("wu = 1.2D + 1.6L"),
         self ? QStringLiteral("D 에 자중 t·24 kN/m³ 더함") : QStringLiteral("바닥하중에 자중 포함")},
        {QStringLiteral("강도감소계수"), QStringLiteral("φ휨 %1 · φ전단 %2").arg(fq(phi.f, 2), fq(phi.v, 2)),
         phiMode == "exist" ? QStringLiteral("KDS 14 20 90 4.2.4") : phiMode == "user" ? QStringLiteral("사용자 입력") : QStringLiteral("KDS 14 20 10 4.2.3")},
        {QStringLiteral("재료"), QStringLiteral("fck %1 MPa · fy %2").arg(fq(S.value("fck", 24.0), 0), q(fyText(S))), {}},
        {QStringLiteral("철근 간격 한도"), QStringLiteral("위험단면 min(2h, 300, 균열 간격) · κcr %1").arg(wet ? 210 : 280),
         QStringLiteral("KDS 14 20 70 · KDS 14 20 20 4.2.3")},
        {QStringLiteral("최소 철근비"), QStringLiteral("ρ = %1 (fy %2 MPa · 인장면 한 면)").arg(fq(SlabDesign::rhoSt(fy0), 4), fq(fy0, 0)),
         QStringLiteral("KDS 14 20 50 4.6")},
        {QStringLiteral("1/3 예외"), S.value("minExc", true) ? QStringLiteral("적용 · 전 단면 As,req/As,prov ≤ 0.75") : QStringLiteral("적용 안 함"),
         QStringLiteral("KDS 14 20 20 4.2.2(2)")},
        {QStringLiteral("가정"),
         QStringLiteral("지지 부재 처짐 없음 · 지점 부모멘트 재분배 없음 · 변 4개가 아닌 판은 외접 사각형 단순지지"), {}},
    }));
    pages.push_back(std::move(p1));

    std::vector<ReportKit::Block> p2;
    p2.push_back(kit.H2(sec(QStringLiteral("2. 판 배치"), QStringLiteral("Panel Layout"))));
    p2.push_back(kit.figure(q(planSvg(r, PlanView::rebar, kFigW, kFigH)),
                            QStringLiteral("%1 층 판 배치 · 분류 (빨간 테두리: 미달)").arg(q(r.level.name))));
    // The ratio plan is added only in the full report mode.
    if (kit.mode() == ReportMode::Full)
        p2.push_back(kit.figure(q(planSvg(r, PlanView::ratio, kFigW, kFigH)), QStringLiteral("%1 층 검토비").arg(q(r.level.name))));
    pages.push_back(std::move(p2));

    std::vector<ReportKit::Block> p3;
    p3.push_back(kit.H2(sec(QStringLiteral("3. 슬래브 분류"), QStringLiteral("Slab Types"))));
    // Keeps each cell's text only; styles such as ng do not reach ReportKit.
    auto rowsOf = [](const xport::ResultTable& t) {
        std::vector<QStringList> out;
        for (const auto& row : t.rows) {
            QStringList l;
            for (const auto& c : row) l << q(c.text);
            out.push_back(l);
        }
        return out;
    };
    for (auto& b : kit.tables(rowsOf(setTable(in)))) p3.push_back(std::move(b));
    // Full mode adds one rebar plan per class in r.used, at 80% height, captioned with the class
    // text relative to the first class.
    if (kit.mode() == ReportMode::Full)
        for (int i : r.used)
            p3.push_back(kit.figure(q(planSvg(r, PlanView::rebar, kFigW, kFigH * 0.8, i)),
                                    QStringLiteral("분류 %1 · %2").arg(q(setName(i, r.options.scope, r.level.name)), q(setText(r.sets[i], r.sets.front())))));
    pages.push_back(std::move(p3));

    std::vector<ReportKit::Block> p4;
    p4.push_back(kit.H2(sec(QStringLiteral("4. 판별 설계 결과"), QStringLiteral("Design Results"))));
    for (auto& b : kit.tables(rowsOf(panelTable(in)))) p4.push_back(std::move(b));
    // The storey status table appears only in full mode and only with more than one storey.
    if (in.storeys && in.storeys->rows.size() > 1 && kit.mode() == ReportMode::Full) {
        p4.push_back(kit.H3(QStringLiteral("층별 현황")));
        for (auto& b : kit.tables(rowsOf(storeyStatusTable(*in.storeys)))) p4.push_back(std::move(b));
    }
    pages.push_back(std::move(p4));
    return pages;
}

std::vector<kit::AppendixBlock> slabAppendix(const SlabReportInput& in) {
    std::vector<kit::AppendixBlock> out;
    if (!in.run) return out;
    for (const PanelRow& row : in.run->rows()) {
        const Panel& p = *row.panel;
        // Only designed, non-skipped panels get a block. Its flagged first entry is the heading,
        // with the row label in parentheses when it differs from the name.
        if (row.skipped || !row.state->design) continue;
        kit::AppendixBlock b{{true, row.label == p.name ? p.name : p.name + " (" + row.label + ")", "", ""}};
        if (p.one) {
            const OneWayResult& o = *p.one;
            // Self weight t/1000·24 kN/m² joins the dead load when selfWeight is on: t = 150 adds
            // 3.6.
            b.push_back({false, "wu", "1.2·" + f(p.DL + (in.S.value("selfWeight", false) ? p.t / 1000 * 24 : 0), 2) + " + 1.6·" + f(p.LL, 2), f(o.wu, 2) + " kN/m²"});
            b.push_back({false, "ℓn", "순경간", f(o.ln, 3) + " m"});
            b.push_back({false, "M+", o.mom.method == "approx" ? "근사해법 계수" : "wu·ℓn²/8", f(o.pos.Mu, 2) + " kN·m/m"});
            b.push_back({false, "M−", "좌 " + f(o.neg[0].Mu, 2) + " · 우 " + f(o.neg[1].Mu, 2), "kN·m/m"});
            b.push_back({false, "d", "t − 피복 − db/2", f(o.d, 1) + " mm"});
            b.push_back({false, "hmin", "ℓ/" + f(o.hDiv, 0), f(o.hMin, 1) + " mm (비 " + f(o.hRatio, 2) + ")"});
            b.push_back({false, "Vu/φVc", f(std::max(o.V[0], o.V[1]), 2) + " / " + f(o.phiVc, 2), f(o.vRatio, 3)});
        } else if (p.two) {
            const TwoWayResult& t = *p.two;
            b.push_back({false, "wu", "1.2·" + f(t.DL, 2) + " + 1.6·" + f(t.LL, 2), f(t.wu, 2) + " kN/m²"});
            // A missing span prints 0 for both l1 and l2.
            b.push_back({false, "m", "l1/l2 = " + f(p.span ? p.span->l1 : 0, 3) + "/" + f(p.span ? p.span->l2 : 0, 3), f(t.m, 3) + " · Case " + std::to_string(t.caseNo)});
            b.push_back({false, "Ma+", "(CA,DL·1.2D + CA,LL·1.6L)·l1²", f(t.A.pos.Mu, 2) + " kN·m/m"});
            b.push_back({false, "Mb+", "(CB,DL·1.2D + CB,LL·1.6L)·l2²", f(t.B.pos.Mu, 2) + " kN·m/m"});
            b.push_back({false, "Ma−", "CA,neg·wu·l1² (불연속 변 M+/3)", f(std::max(t.A.edge[0].Mu, t.A.edge[1].Mu), 2) + " kN·m/m"});
            b.push_back({false, "Mb−", "CB,neg·wu·l2² (불연속 변 M+/3)", f(std::max(t.B.edge[0].Mu, t.B.edge[1].Mu), 2) + " kN·m/m"});
            b.push_back({false, "dA, dB", "t − 피복 − db/2, − 1.5·db", f(t.dA, 1) + ", " + f(t.dB, 1) + " mm"});
            b.push_back({false, "hmin", "ln·(0.8 + fy/1400)/(36 + 9β)", f(t.hMin, 1) + " mm (비 " + f(t.hRatio, 2) + ")"});
            b.push_back({false, "Vu/φVc", "A " + f(t.A.vRatio, 3) + " · B " + f(t.B.vRatio, 3), f(std::max(t.A.vRatio, t.B.vRatio), 3)});
        }
        // The class check reads 만족 when passed, otherwise its reason, followed by its ratio and
        // any exception note.
        if (row.state->setChk)
            b.push_back({false, "분류 검토", row.state->setChk->ok ? "만족" : row.state->setChk->reason,
                         f(row.state->setChk->ratio, 3) + (row.state->setChk->exception ? " (1/3 예외)" : "")});
        out.push_back(std::move(b));
    }
    return out;
}

kit::ReportEntry slabReport() {
    // Registered under "slab"; throws when the calculation has no slab detail or no run.
    return {"slab", [](ReportKit& kit, const Json&, const kit::Calculation& c) {
                const std::shared_ptr<const SlabDetail> d = kit::detailOf<SlabDetail>(c);
                if (!d || !d->run) throw std::runtime_error("슬래브 계산 결과가 없습니다");
                SlabReportInput in;
                in.run = d->run.get();
                in.S = d->S;
                in.source = QString::fromStdString(d->source);
                for (const auto& n : c.notes) in.notes << QString::fromStdString(n.message);
                // The storey table is built on demand when the detail offers it, else empty.
                // in.storeys points at this local, which stays valid because every builder runs
                // before the lambda returns.
                const StoreyTable table = d->storeys ? d->storeys() : StoreyTable{};
                in.storeys = &table;
                kit::ReportParts parts;
                parts.title = slabReportTitle(in);
                parts.keyFigures = slabKeyFigures(in);
                parts.pages = slabReportPages(kit, in);
                parts.appendix = slabAppendix(in);
                return parts;
            }};
}

}  // namespace kesto::slab
