/*
 * Defines the demo beam module for the screen kit. DemoModule lays out its inputs in buildPanel
 * and runs the engine in compute, keeping the run in m_res. summary, drawResult, appendix,
 * keyFigures and reportPages then read m_res instead of calculating again, so they show the most
 * recent compute, or a default result with zeros and NG before any compute has run. Every figure
 * is drawn by beamSvg. demoRecord supplies the module's entry, whose mount builds a DemoModule.
 */
#include "core/kit/demo/demomodule.h"

#include <QLabel>
#include <QVBoxLayout>

#include "base/numfmt.h"
#include "core/kit/demo/demoengine.h"
#include "core/kit/screenkit.h"

namespace kesto::kitdemo {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The drawing has a fixed geometry whatever the values; L and h appear only in its labels, L with
// 2 decimals and h with none.
QString beamSvg(double L, double h, const QString& label) {
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"580\" height=\"170\" viewBox=\"0 0 580 170\">"
               "<rect x=\"40\" y=\"60\" width=\"440\" height=\"34\" fill=\"#e4e4e7\" stroke=\"#111\"/>"
               "<polygon points=\"40,94 30,114 50,114\" fill=\"none\" stroke=\"#111\"/>"
               "<polygon points=\"480,94 470,114 490,114\" fill=\"none\" stroke=\"#111\"/>"
               "<g stroke=\"#dc2626\">%1</g>"
               "<text x=\"260\" y=\"140\" font-size=\"13\" text-anchor=\"middle\">L = %2 m</text>"
               "<text x=\"500\" y=\"82\" font-size=\"12\">h = %3</text>"
               "<text x=\"260\" y=\"22\" font-size=\"13\" text-anchor=\"middle\">%4</text></svg>")
        .arg([] {
            // Draws the load arrows: 15 vertical ticks from x = 50 to x = 470, spaced 30 apart.
            QString a;
            for (int x = 50; x <= 470; x += 30) a += QStringLiteral("<line x1=\"%1\" y1=\"32\" x2=\"%1\" y2=\"58\"/>").arg(x);
            return a;
        }())
        .arg(q(fmt(L, 2)), q(fmt(h, 0)), label);
}

class DemoModule : public kit::KitModule {
public:
    DemoModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, demoSchema(), kSettingsKey) {}

protected:
    void buildPanel() override {
        card(QStringLiteral("단면"));
        pairs(numberRow("b", QStringLiteral("폭 b"), QStringLiteral("mm"), {10, 100, 3000}),
              numberRow("h", QStringLiteral("춤 h"), QStringLiteral("mm"), {10, 100, 3000}));
        compactRow("cover", QStringLiteral("피복두께"), QStringLiteral("mm"));
        card(QStringLiteral("재료"));
        choiceRow("fck", QStringLiteral("콘크리트 fck"));
        segmentedRow("fy", QStringLiteral("철근 fy"));
        card(QStringLiteral("하중"));
        numberRow("L", QStringLiteral("경간 L"), QStringLiteral("m"), {0.5, 0.5, 30, QStringLiteral("지점 중심 간 거리")});
        numberRow("w", QStringLiteral("계수하중 w"), QStringLiteral("kN/m"));
        checkRow("sw", QStringLiteral("자중 포함 (1.2D)"));
        card(QStringLiteral("배근"));
        choiceRow("bar", QStringLiteral("철근"));
        numberRow("n", QStringLiteral("개수"), QStringLiteral("개"));
        segmentedRow("mode", QStringLiteral("보기"), true);
        // Shown only in the detailed view; the cards after it keep their numbers without a gap.
        QFrame* detail = card(QStringLiteral("상세"));
        numberRow("st", QStringLiteral("모멘트 산정 위치 수"), QStringLiteral("개"));
        textRow("memo", QStringLiteral("메모"), QStringLiteral("계산서에 넣지 않습니다"));
        // Visibility is set from the state's mode while the panel is built; any value other than
        // "detail", including a missing one, hides the card.
        detail->setVisible(S().value("mode", std::string()) == "detail");
        card(QStringLiteral("참고"));
        auto* note = new QLabel(QStringLiteral("Mu 는 단순보 wL²/8, φMn 은 단철근 직사각형 단면으로 구합니다."));
        note->setWordWrap(true);
        // cards().back() is the reference card just created, so the note lands in it.
        cards().back()->layout()->addWidget(note);
    }

    kit::EngineAnswer compute(const Json& S) override {
        // The run is kept so the result-drawing overrides reuse it. The verdict passes through
        // demoVerdict and answerOf, the same mapping the command-line entry uses.
        m_res = runDemo(demoInput(S));
        return kit::answerOf(demoVerdict(m_res));
    }

    // The preview uses the current inputs and needs no run.
    QString previewSvg() const override { return beamSvg(num("L"), num("h"), QStringLiteral("wu, Mu")); }
    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 계수모멘트 Mu 와 설계휨강도 φMn, 검토비를 보여 줍니다.");
    }

    std::vector<kit::SummaryFigure> summary() const override {
        // Mu and φMn are stored in N·mm and divided by 1e6 for kN·m, so 158.328e6 shows as 158.3.
        return {{QStringLiteral("판정"), m_res.pass ? QStringLiteral("OK") : QStringLiteral("NG"),
                 QStringLiteral("검토비 %1").arg(q(fmt(m_res.ratio, 3))), !m_res.pass},
                {QStringLiteral("Mu"), q(fmt(m_res.Mu / 1e6, 1)) + QStringLiteral(" kN·m"), QStringLiteral("wL²/8")},
                {QStringLiteral("φMn"), q(fmt(m_res.phiMn / 1e6, 1)) + QStringLiteral(" kN·m"), QStringLiteral("φ = 0.85")}};
    }

    void drawResult() override {
        QVBoxLayout* c = outCard(QStringLiteral("단면 검토"));
        // wu is in N/mm, which is numerically equal to kN/m, so it is printed without conversion.
        outFigure(beamSvg(num("L"), num("h"), QStringLiteral("wu = %1 kN/m").arg(q(fmt(m_res.wu, 2)))), c);
        outTable(table(), c);
    }

    // drawResult and reportPages share these rows, so the screen and the report list the same
    // figures.
    std::vector<QStringList> table() const {
        return {{QStringLiteral("항목"), QStringLiteral("값"), QStringLiteral("단위")},
                {QStringLiteral("d"), q(fmt(m_res.d, 1)), QStringLiteral("mm")},
                {QStringLiteral("As"), q(fmt(m_res.As, 1)), QStringLiteral("mm²")},
                {QStringLiteral("a"), q(fmt(m_res.a, 1)), QStringLiteral("mm")},
                {QStringLiteral("Mu"), q(fmt(m_res.Mu / 1e6, 2)), QStringLiteral("kN·m")},
                {QStringLiteral("φMn"), q(fmt(m_res.phiMn / 1e6, 2)), QStringLiteral("kN·m")}};
    }

    std::vector<kit::AppendixBlock> appendix() const override {
        kit::AppendixBlock flex;
        flex.push_back({true, "1. 휨강도", "", ""});
        // These formula texts restate runDemo's steps and must be changed with the engine.
        flex.push_back({false, "d", "h − cover − 10 − db/2", fmt(m_res.d, 1) + " mm"});
        flex.push_back({false, "As", "n · Ab", fmt(m_res.As, 1) + " mm²"});
        flex.push_back({false, "a", "As·fy / (0.85·fck·b)", fmt(m_res.a, 1) + " mm"});
        flex.push_back({false, "φMn", "0.85·As·fy·(d − a/2)", fmt(m_res.phiMn / 1e6, 2) + " kN·m"});
        kit::AppendixBlock mom;
        mom.push_back({true, "2. 위치별 계수모멘트", "", ""});
        for (const auto& [x, M] : m_res.moments)
            mom.push_back({false, "Mu(x = " + fmt(x / 1000, 2) + " m)", "wu·x·(L − x)/2", fmt(M / 1e6, 2) + " kN·m"});
        return {flex, mom};
    }

    std::vector<NamedSvg> drawings() const override {
        return {{beamSvg(num("L"), num("h"), QStringLiteral("wu")), QStringLiteral("보 개요")}};
    }

    QString helpText(const QString& key) const override {
        if (key == "fck") return QStringLiteral("콘크리트 설계기준압축강도 fck.<br/><b>선택지</b>: 21 ~ 35 MPa");
        if (key == "sw") return QStringLiteral("켜면 자중 1.2 × 24 kN/m³ × b × h 를 더합니다.");
        // Any other key gets this generic text.
        return QStringLiteral("입력값 %1").arg(key);
    }
    // Only "memo" gets its own title; every other key gets an empty one.
    QString helpTitle(const QString& key) const override { return key == "memo" ? QStringLiteral("메모") : QString(); }

    kit::ReportTitle reportTitle() const override {
        // Starts from the base title so that fields not set here keep the kit's values.
        kit::ReportTitle t = KitModule::reportTitle();
        t.title = QStringLiteral("보 휨 검토");
        t.titleEn = QStringLiteral("Beam Flexure Check");
        t.subtitle = QStringLiteral("단순보 · 등분포하중");
        t.standard = QStringLiteral("KDS 14 20 20 : 2021");
        t.scope.push_back({QStringLiteral("검토 부재"), QStringLiteral("%1 × %2 mm, L = %3 m")
                                                         .arg(q(fmt(num("b"), 0)), q(fmt(num("h"), 0)), q(fmt(num("L"), 2))), {}});
        return t;
    }

    std::vector<kit::KeyFigure> keyFigures() const override {
        // The ratio is flagged together with the verdict whenever the check fails.
        return {{QStringLiteral("판정"), m_res.pass ? QStringLiteral("OK") : QStringLiteral("NG"), {}, !m_res.pass},
                {QStringLiteral("검토비 Mu/φMn"), q(fmt(m_res.ratio, 3)), QStringLiteral("≤ 1.0"), !m_res.pass},
                {QStringLiteral("Mu"), q(fmt(m_res.Mu / 1e6, 1)) + QStringLiteral(" kN·m")},
                {QStringLiteral("φMn"), q(fmt(m_res.phiMn / 1e6, 1)) + QStringLiteral(" kN·m")}};
    }

    // Returns a single page holding the design basis, the figure and the flexure table.
    std::vector<std::vector<ReportKit::Block>> reportPages(ReportKit& kit) override {
        std::vector<ReportKit::Block> p;
        p.push_back(kit.H2(sectionTitle(QStringLiteral("1. 설계 조건"), QStringLiteral("Design Basis"))));
        p.push_back(kit.kv({{QStringLiteral("단면 b × h"), QStringLiteral("%1 × %2 mm").arg(q(fmt(num("b"), 0)), q(fmt(num("h"), 0))), {}},
                            {QStringLiteral("fck / fy"), QStringLiteral("%1 / %2 MPa").arg(q(fmt(num("fck"), 0)), q(fmt(num("fy"), 0))), {}},
                            {QStringLiteral("경간 L"), q(fmt(num("L"), 2)) + QStringLiteral(" m"), {}},
                            {QStringLiteral("계수하중 wu"), q(fmt(m_res.wu, 2)) + QStringLiteral(" kN/m"),
                             S().value("sw", true) ? QStringLiteral("자중 포함") : QString()}}));
        p.push_back(kit.figure(beamSvg(num("L"), num("h"), QStringLiteral("wu")), QStringLiteral("그림 1. 보 개요")));
        p.push_back(kit.H2(sectionTitle(QStringLiteral("2. 휨 검토"), QStringLiteral("Flexure"))));
        p.push_back(kit.table(table()));
        return {p};
    }

private:
    DemoResult m_res;
};

}  // namespace

ModuleRecord demoRecord() {
    ModuleRecord r;
    r.id = kId;
    r.letter = 'B';
    r.name = "보 휨 시험";
    r.nameEn = "Kit Demo";
    r.nameHead = "Kit Demo";
    r.version = "1.0.0";
    r.code = "KDS 14 20 20 : 2021";
    r.subtitle = "화면 키트 시험용 모듈";
    // The lambda captures nothing and calls demoRecord again when mounting, so each mount receives
    // a fresh record.
    r.mount = [](ModuleRoot& root) { return kit::mount<DemoModule>(root, demoRecord()); };
    return r;
}

}  // namespace kesto::kitdemo
