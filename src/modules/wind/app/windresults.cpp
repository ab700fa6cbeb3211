// Results of free roofs and open frames on the screen: net pressures per wind direction and load
// state, the β = 90° zones, member loads, brace loads for truss models and the base shears.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "base/numfmt.h"
#include "core/theme.h"
#include "modules/wind/app/windmodule.h"
#include "modules/wind/figures/freefigures.h"

namespace kesto::wind {

namespace {

// Converts the engine's std::string text into a QString for the widgets.
QString qs(const std::string& s) { return QString::fromStdString(s); }
// Shows a pressure given in N/m² as kN/m² with three decimals: 551.25 N/m² reaches fmt as 0.55125.
QString kN(double nPerM2) { return qs(fmt(nPerM2 / 1000, 3)); }

// Only "gable" and "trough" get their own names; every other shape, "mono" among them, gets the
// mono-slope title.
QString freeTitle(const std::string& shape) {
    const QString name = shape == "gable" ? QStringLiteral("독립경사지붕") : shape == "trough" ? QStringLiteral("독립골지붕")
                                                                                             : QStringLiteral("독립편지붕");
    return name + QStringLiteral(" 순압력 PR = qH·Gpe·CN");
}

}  // namespace

// Builds the free-roof cards in this order: overview figure, then the net-pressure card (figures,
// β tables, β = 90° zones), then the supporting-member card when the result has members, then the
// base-shear card. r.free must hold a value, since it is dereferenced directly.
void WindModule::drawFreeResult() {
    const WindResult& r = m_run.result;
    const FreeRoof& f = *r.free;
    // The pointer is null when the preparation produced no layout; freeOverviewSvg receives it
    // either way, null included.
    const Layout* layout = m_run.prep.layout ? &*m_run.prep.layout : nullptr;
    {
        // The braces limit this card's layout to the block, so the name c is free again for the
        // pressure card below.
        QVBoxLayout* c = outCard(QStringLiteral("독립지붕 개요도"));
        // Naming the card's parent widget lets the card be found with findChild.
        c->parentWidget()->setObjectName("freeoverview");
        outFigure(qs(freeOverviewSvg(r, layout)), c);
    }
    QVBoxLayout* c = outCard(freeTitle(f.freeShape));
    c->parentWidget()->setObjectName("freepressure");
    setTone(outText(QStringLiteral("%1 · θ %2° · qH %3 N/m² · Gpe %4 (β=0°/180°) / %5 (β=90°) · + 하향(지붕을 누름) / − 상향")
                .arg(f.flow == "obs" ? QStringLiteral("장애흐름") : QStringLiteral("개방흐름"), qs(fmt(r.theta, 2)), qs(fmt(r.qH, 1)),
                     qs(fmt(f.GpeX.Gpe, 3)), qs(fmt(f.GpeY.Gpe, 3))),
            c),
            Tone::Note);
    // A mono roof differs between its low and high eave sides, so it gets 0°, 180° and 90°. Gable
    // and trough roofs get only 0° and 90°, and their 0° figure and table row also stand for 180°,
    // as the "0° · 180°" label below shows.
    std::vector<int> betas{0};
    if (f.freeShape == "mono") betas.push_back(180);
    betas.push_back(90);
    for (int beta : betas) {
        // Each direction gets one row with the two load-state figures side by side, state 0 then
        // state 1. Each figure is shrunk to 62 % of the size outFigure gave it, and the stretch
        // keeps the row packed to the left.
        auto* pair = new QHBoxLayout;
        c->addLayout(pair);
        for (int state = 0; state < 2; ++state) {
            QWidget* fig = outFigure(qs(freePressureSvg(r, beta, state)), pair);
            fig->setFixedSize(fig->size() * 0.62);
        }
        pair->addStretch(1);
    }
    std::vector<QStringList> rows{{QStringLiteral("풍향 β"), QStringLiteral("하중상태"), QStringLiteral("CNW"), QStringLiteral("CNL"),
                                   QStringLiteral("PR,W (kN/m²)"), QStringLiteral("PR,L (kN/m²)")}};
    // Adds two table rows for one direction: state 0 comes from ga and state 1 from na, each named
    // by stateNames at the same index. Index 0 of cn and P fills the W columns and index 1 the L
    // columns.
    auto add = [&](const QString& beta, const FreeBeta& b) {
        for (int s = 0; s < 2; ++s) {
            const FreeState& st = s == 0 ? b.ga : b.na;
            rows.push_back({beta, qs(f.stateNames[static_cast<std::size_t>(s)]), qs(fmt(st.cn[0], 3)), qs(fmt(st.cn[1], 3)), kN(st.P[0]),
                            kN(st.P[1])});
        }
    };
    if (f.freeShape == "mono") {
        add(QStringLiteral("0° (낮은 처마 쪽에서)"), f.beta0);
        add(QStringLiteral("180° (높은 처마 쪽에서)"), f.beta180);
    } else {
        add(QStringLiteral("0° · 180°"), f.beta0);
    }
    outTable(rows, c);
    // The code-table coefficients are shown only when the result carries them, at thetaCN, which
    // is printed apart from θ. Index 0 is the downward coefficient and index 1 the upward one.
    if (f.cnTable)
        outText(QStringLiteral("표 5.7-7 θ %1°: W 하향 %2 · 상향 %3 / L 하향 %4 · 상향 %5")
                    .arg(qs(fmt(f.thetaCN, 2)), qs(fmt(f.cnTable->W[0], 3)), qs(fmt(f.cnTable->W[1], 3)), qs(fmt(f.cnTable->L[0], 3)),
                         qs(fmt(f.cnTable->L[1], 3))),
                c);
    outText(QStringLiteral("β = 90° (바람이 폭 B 방향) 구역별 순압력"), c)->setStyleSheet(QStringLiteral("font-weight:bold"));
    // The column headings take the two state names, so the zone table follows whatever names the
    // result gives its states.
    std::vector<QStringList> zr{{QStringLiteral("구역"), QStringLiteral("범위 (m)"), QStringLiteral("길이 (m)"),
                                 QStringLiteral("CN ") + qs(f.stateNames[0]), QStringLiteral("CN ") + qs(f.stateNames[1]),
                                 QStringLiteral("PR ") + qs(f.stateNames[0]) + QStringLiteral(" (kN/m²)"),
                                 QStringLiteral("PR ") + qs(f.stateNames[1]) + QStringLiteral(" (kN/m²)")}};
    // One row per β = 90° zone: its from ~ to span, its length, the two CN values at two decimals
    // and their pressures in kN/m².
    for (const auto& z : f.beta90)
        zr.push_back({qs(z.key), qs(fmt(z.from, 2)) + QStringLiteral(" ~ ") + qs(fmt(z.to, 2)), qs(fmt(z.len, 2)), qs(fmt(z.ga, 2)),
                      qs(fmt(z.na, 2)), kN(z.Pga), kN(z.Pna)});
    outTable(zr, c)->setObjectName("beta90table");

    // The supporting members sit between the pressure card and the base-shear card, without the
    // frame-load figures an open frame gets.
    if (r.members) drawMemberResult(false);

    QVBoxLayout* s = outCard(QStringLiteral("밑면전단 대조표 (해석모델 반력 대조용)"));
    s->parentWidget()->setObjectName("freeshear");
    // The result of freeShearInput is dereferenced directly. sh.s and sh.p are axis letters placed
    // in the force headings, so the columns follow the axes the shear is taken along.
    const FreeShear sh = freeBaseShear(*freeShearInput(r));
    std::vector<QStringList> sr{{QStringLiteral("상태"), QStringLiteral("ΣF%1 (kN)").arg(QChar(sh.s)),
                                 QStringLiteral("ΣF%1 (kN)").arg(QChar(sh.p)), QStringLiteral("ΣFz 상향 (kN)")}};
    for (const auto& row : sh.rows) sr.push_back({qs(row.name), qs(fmt(row.Fs, 1)), qs(fmt(row.Fp, 1)), qs(fmt(row.Fz, 1))});
    outTable(sr, s);
    // The note tells whether the support members' totals were added to the roof's horizontal and
    // vertical components.
    setTone(outText(sh.withMembers ? QStringLiteral("지붕 순압력의 수평·연직 성분 + 지지 부재 합계(풍방향, β=180°는 음) · 계산서 미포함")
                           : QStringLiteral("지붕 순압력의 수평·연직 성분 · 계산서 미포함"),
            s),
            Tone::Note);
}

// Shared by free roofs and open frames. It draws a load card with the GD note, optional X/Y load
// figures, the member table, the brace-load conversion for a truss model, and the excluded
// members. r.members must hold a value.
void WindModule::drawMemberResult(bool figures) {
    const WindResult& r = m_run.result;
    const Members& m = *r.members;
    const Layout* layout = m_run.prep.layout ? &*m_run.prep.layout : nullptr;
    // The title follows prep.mode: "free" calls the members supports of a free roof, and any other
    // mode calls them members of an open structure.
    QVBoxLayout* c = outCard(m_run.prep.mode == "free" ? QStringLiteral("지지 부재 풍하중 WD = kz·qH·GD·CD·A")
                                                       : QStringLiteral("개방 구조물 부재 풍하중 WD = kz·qH·GD·CD·A"));
    c->parentWidget()->setObjectName("membercard");
    setTone(outText(QStringLiteral("GD X %1 (풍직각 폭 %2 m) · GD Y %3 (풍직각 폭 %4 m) · qH %5 N/m²")
                .arg(qs(fmt(m.GDX, 3)), qs(fmt(m.BwX, 2)), qs(fmt(m.GDY, 3)), qs(fmt(m.BwY, 2)), qs(fmt(r.qH, 1))),
            c),
            Tone::Note);
    // Figures need both the request and a layout, because frameLoadSvg draws on the layout.
    if (figures && layout) {
        auto* pair = new QHBoxLayout;
        c->addLayout(pair);
        for (char axis : {'X', 'Y'}) {
            QWidget* fig = outFigure(qs(frameLoadSvg(r, *layout, axis)), pair);
            fig->setFixedSize(fig->size() * 0.62);
        }
        pair->addStretch(1);
    }
    std::vector<QStringList> rows{{QStringLiteral("부재"), QStringLiteral("CD"), QStringLiteral("z (m)"), QStringLiteral("kz"),
                                   QStringLiteral("X 폭 (mm)"), QStringLiteral("Y 폭 (mm)"), QStringLiteral("pX (N/m²)"),
                                   QStringLiteral("pY (N/m²)"), QStringLiteral("wX (kN/m)"), QStringLiteral("wY (kN/m)")}};
    // The widths wx and wy print as whole mm; pX and pY stay in N/m², and wX and wY are line loads
    // in kN/m.
    for (const auto& row : m.rows)
        rows.push_back({qs(row.name), qs(fmt(row.CD, 2)), qs(fmt(row.z, 2)), qs(fmt(row.kz, 3)), qs(fmt(row.wx, 0)), qs(fmt(row.wy, 0)),
                        qs(fmt(row.pX, 1)), qs(fmt(row.pY, 1)), qs(fmt(row.wX, 3)), qs(fmt(row.wY, 3))});
    outTable(rows, c)->setObjectName("membertable");

    // Braces of a truss model take their wind as node loads or as an equivalent load on the columns.
    const MemberLoad* brace = nullptr;
    // When several rows are of kind "brace", the last one wins; its wX and wY are the line loads
    // handed to braceLoads.
    for (const auto& row : m.rows)
        if (row.kind == "brace") brace = &row;
    // The conversion needs a brace row, a layout and at least one brace in it. When no families
    // come back, neither the heading nor the table is shown.
    if (brace && layout && !layout->braces.empty()) {
        const BraceLoads bl = braceLoads(*layout, brace->wX, brace->wY);
        if (!bl.families.empty()) {
            outText(QStringLiteral("가새 하중 환산 (트러스 요소는 부재하중을 받지 못함)"), c)->setStyleSheet(QStringLiteral("font-weight:bold"));
            std::vector<QStringList> br{{QStringLiteral("벽"), QStringLiteral("풍향"), QStringLiteral("가새 수"), QStringLiteral("L (m)"),
                                         QStringLiteral("w (kN/m)"), QStringLiteral("w·L (kN)"), QStringLiteral("절점하중 w·L/2 (kN)"),
                                         QStringLiteral("합계 w·ΣL (kN)")}};
            for (const auto& f : bl.families) {
                // A family shows one number when min and max are exactly equal as doubles, and
                // "min ~ max" otherwise. wL and the node load follow the same rule on wLmin and
                // wLmax; for example, wL of 3.0 ~ 4.2 kN gives node loads of 1.5 ~ 2.1 kN.
                const QString L = f.Lmin == f.Lmax ? qs(fmt(f.Lmin, 2)) : qs(fmt(f.Lmin, 2)) + QStringLiteral(" ~ ") + qs(fmt(f.Lmax, 2));
                const QString wL = f.wLmin == f.wLmax ? qs(fmt(f.wLmin, 2)) : qs(fmt(f.wLmin, 2)) + QStringLiteral(" ~ ") + qs(fmt(f.wLmax, 2));
                const QString half = f.wLmin == f.wLmax ? qs(fmt(f.wLmin / 2, 2))
                                                        : qs(fmt(f.wLmin / 2, 2)) + QStringLiteral(" ~ ") + qs(fmt(f.wLmax / 2, 2));
                // A wall of "side" is a side wall and any other value an end wall; the axis is
                // shown as its single letter.
                br.push_back({f.wall == "side" ? QStringLiteral("측벽") : QStringLiteral("단부벽"), QString(QChar(f.axis)),
                              QString::number(f.count), L, qs(fmt(f.w, 3)), wL, half, qs(fmt(f.totalLine, 2))});
            }
            outTable(br, c)->setObjectName("bracetable");
        }
    }
    // Members left out of the calculation are listed on one line, joined by "·".
    if (!m.excluded.empty()) {
        QStringList names;
        for (const auto& n : m.excluded) names << qs(n);
        outText(QStringLiteral("제외: ") + names.join(QStringLiteral("·")), c);
    }
}

// Draws the overview with its column summary when a layout exists. Then, if the result has
// members, it adds the member card with its figures and a base-shear table per member.
void WindModule::drawOpenResult() {
    const WindResult& r = m_run.result;
    const Layout* layout = m_run.prep.layout ? &*m_run.prep.layout : nullptr;
    if (layout) {
        QVBoxLayout* c = outCard(QStringLiteral("개방 구조물 개요도"));
        c->parentWidget()->setObjectName("frameoverview");
        outFigure(qs(frameOverviewSvg(*layout)), c);
        setTone(outText(qs(layout->colSummary), c), Tone::Note);
    }
    // Without members, only the overview is shown.
    if (!r.members) return;
    drawMemberResult(true);
    const Members& m = *r.members;
    QVBoxLayout* s = outCard(QStringLiteral("부재별 밑면전단"));
    s->parentWidget()->setObjectName("membershear");
    std::vector<QStringList> rows{{QStringLiteral("부재"), QStringLiteral("수량"), QStringLiteral("Lx (m)"), QStringLiteral("Ly (m)"),
                                   QStringLiteral("Fx (kN)"), QStringLiteral("Fy (kN)")}};
    // Each row gives the count n, the lengths Lx and Ly, and the forces Fx and Fy.
    for (const auto& row : m.rows)
        rows.push_back({qs(row.name), QString::number(row.n), qs(fmt(row.Lx, 2)), qs(fmt(row.Ly, 2)), qs(fmt(row.Fx, 2)), qs(fmt(row.Fy, 2))});
    // The total row takes m.Fx and m.Fy from the result rather than summing the rows here.
    rows.push_back({QStringLiteral("합계"), QString(), QString(), QString(), qs(fmt(m.Fx, 2)), qs(fmt(m.Fy, 2))});
    outTable(rows, s);
    setTone(outText(QStringLiteral("해석모델 반력 합과 대조용 · 계산서 미포함"), s), Tone::Note);
}

}  // namespace kesto::wind
