/*
 * A Qt screen for purlins and girts built on KitModule. buildPanel lays out cards from the purlin
 * schema, showing rows according to the chosen shape and whether the member is a girt. compute
 * stores each Calculation in m_calc, and calculated, drawResult, summary and drawings all read
 * from it. Changing the shape or the LC size rebuilds the panel through a zero-delay timer, so the
 * rebuild never runs inside a handler of a combo box that the rebuild replaces.
 */
#include "modules/purlin/app/purlinmodule.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "base/numfmt.h"
#include "core/kit/screenkit.h"
#include "modules/purlin/figures/purlinfigures.h"
#include "modules/purlin/prep/purlincalc.h"
#include "modules/purlin/report/purlinreport.h"

namespace kesto::purlin {

namespace {

class PurlinModule : public kit::KitModule {
public:
    PurlinModule(ModuleRoot& root, const ModuleRecord& rec)
        : KitModule(root, rec, purlinSchema(), QString::fromLatin1(kSettingsKey)) {}

protected:
    // A girt hides the roof slope, snow and load-area rows in the panel.
    bool girth() const { return S().value("type", std::string("purlin")) == "girth"; }
    std::string shape() const { return S().value("shape", std::string("LC")); }

    void buildPanel() override {
        card(QStringLiteral("부재"));
        textRow("name", QStringLiteral("부재 이름"));
        segmentedRow("type", QStringLiteral("유형"), true);
        choiceRow("mat", QStringLiteral("강재"));

        card(QStringLiteral("단면"));
        choiceRow("shape", QStringLiteral("형상"));
        if (auto* c = qobject_cast<QComboBox*>(input("shape")))
            QObject::connect(c, &QComboBox::currentIndexChanged, c, [this, c] { QTimer::singleShot(0, c, [this] { rebuildPanel(); }); });
        const std::string sh = shape();
        if (sh == "LC") {
            choiceRow("lcSize", QStringLiteral("규격"));
            if (auto* c = qobject_cast<QComboBox*>(input("lcSize")))
                QObject::connect(c, &QComboBox::currentIndexChanged, c, [this, c](int i) {
                    if (i < 0 || i >= static_cast<int>(LC_LIST().size())) return;
                    const LcSize& l = LC_LIST()[static_cast<std::size_t>(i)];
                    store("lcD", l.D);
                    store("lcB", l.B);
                    store("lcd", l.d);
                    store("lct", l.t);
                    // The corner radius is stored as the size's thickness t.
                    store("lcR", l.t);
                    QTimer::singleShot(0, c, [this] { rebuildPanel(); });
                });
            pairs(compactRow("lcD", QStringLiteral("D"), QStringLiteral("mm"), {5, 0}), compactRow("lcB", QStringLiteral("B"), QStringLiteral("mm"), {5, 0}));
            pairs(compactRow("lcd", QStringLiteral("d"), QStringLiteral("mm"), {1, 0}), compactRow("lct", QStringLiteral("t"), QStringLiteral("mm"), {0.1, 0}));
            numberRow("lcR", QStringLiteral("모서리 R"), QStringLiteral("mm"), {0.5, 0});
        } else if (sh == "C") {
            choiceRow("secC", QStringLiteral("규격"));
        } else if (sh == "TUBE") {
            choiceRow("secTube", QStringLiteral("규격"));
        } else if (sh == "H") {
            choiceRow("secH", QStringLiteral("규격"));
        } else {
            textRow("uName", QStringLiteral("단면 이름"));
            pairs(compactRow("uA", QStringLiteral("A"), QStringLiteral("cm²"), {1, 0}), compactRow("uAw", QStringLiteral("Aw"), QStringLiteral("cm²"), {1, 0}));
            pairs(compactRow("uIx", QStringLiteral("Ix"), QStringLiteral("cm⁴"), {10, 0}), compactRow("uIy", QStringLiteral("Iy"), QStringLiteral("cm⁴"), {10, 0}));
            pairs(compactRow("uSx", QStringLiteral("Sx"), QStringLiteral("cm³"), {1, 0}), compactRow("uSy", QStringLiteral("Sy"), QStringLiteral("cm³"), {1, 0}));
            pairs(compactRow("uD", QStringLiteral("D"), QStringLiteral("mm"), {5, 0}), compactRow("uB", QStringLiteral("B"), QStringLiteral("mm"), {5, 0}));
        }

        card(QStringLiteral("경간 · 지지"));
        pairs(numberRow("L", QStringLiteral("경간 L"), QStringLiteral("m"), {0.1, 0}), numberRow("s", QStringLiteral("분담폭"), QStringLiteral("m"), {0.1, 0}));
        pairs(numberRow("n", QStringLiteral("연속"), QStringLiteral("경간"), {1, 1, 3}), choiceRow("end", QStringLiteral("단부조건")));
        if (!girth()) numberRow("theta", QStringLiteral("지붕 경사 θ"), QStringLiteral("°"), {1, 0, 60});
        segmentedRow("sag", QStringLiteral("새그로드"));
        pairs(numberRow("LbP", QStringLiteral("Lb 경간부"), QStringLiteral("m"), {0.1, 0}), numberRow("LbN", QStringLiteral("Lb 지점부"), QStringLiteral("m"), {0.1, 0}));
        numberRow("defLim", QStringLiteral("처짐 제한"), QStringLiteral("L/"), {10, 0});

        card(QStringLiteral("설계 하중"));
        pairs(numberRow("DL", QStringLiteral("고정 D"), QStringLiteral("kN/m²"), {0.05}), numberRow("LL", QStringLiteral("활하중 L"), QStringLiteral("kN/m²"), {0.05}));
        if (!girth()) numberRow("SL", QStringLiteral("적설 S"), QStringLiteral("kN/m²"), {0.05});
        pairs(numberRow("Wp", QStringLiteral("정압 W+"), QStringLiteral("kN/m²"), {0.05}), numberRow("Wn", QStringLiteral("부압 W−"), QStringLiteral("kN/m²"), {0.05}));
        segmentedRow("selfWt", QStringLiteral("부재 자중"));
        if (!girth()) segmentedRow("area", QStringLiteral("하중 면적"));

        card(QStringLiteral("강도 기준"));
        choiceRow("basis", QStringLiteral("휨강도"));
        outTextPanel();
    }

    // "적용" and "φ 휨 · φ 전단 · E" under the basis.
    void outTextPanel() {
        m_applied = new QLabel(QStringLiteral("적용  ") + appliedText());
        m_applied->setObjectName("purlin-basis");
        m_applied->setWordWrap(true);
        cards().back()->layout()->addWidget(m_applied);
        auto* b = new QLabel(QStringLiteral("φ 휨 · φ 전단 · E   0.90 · 0.90 · 205,000 MPa"));
        cards().back()->layout()->addWidget(b);
    }

    // Until a calculation has finished with a basis, the label reads 해석 후 결정. For auto basis on an
    // LC section, it adds the elastic modulus before and after reduction, divided by 1000 for cm³:
    // 52,000 → 52.0.
    QString appliedText() const {
        QString applied = QStringLiteral("해석 후 결정");
        const Json& r = m_calc.result;
        if (calcStatus().done && r.contains("basis")) {
            const std::string b = r["basis"];
            applied = b == "plastic" ? QStringLiteral("전단면 소성") : b == "effective" ? QStringLiteral("유효단면") : QStringLiteral("전단면 탄성");
            if (S().value("basis", std::string("auto")) == "auto" && r["sec"]["kind"] == "LC")
                applied += r.value("slender", false) ? QStringLiteral(" · Sx %1 → %2 cm³").arg(q(fmt(r["sec"]["Sx"].get<double>() / 1000, 1)),
                                                                                             q(fmt(r["Sxe"].get<double>() / 1000, 1)))
                                                     : QStringLiteral(" · 감소 없음");
        }
        return applied;
    }

    // The stored m_calc is what the label, summary and drawings read later, so it must be set
    // before the base class calls calculated.
    kit::EngineAnswer compute(const Json& flat) override {
        m_calc = kit::calculate(purlinCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }
    void calculated() override {
        // m_applied is a QPointer, so a label removed by a panel rebuild reads as null and is
        // skipped.
        if (m_applied) m_applied->setText(QStringLiteral("적용  ") + appliedText());
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 하중조합별 2축 휨 · 전단 · 처짐을 검토합니다.");
    }
    // A null result draws the span from the inputs alone.
    QString previewSvg() const override { return q(spanSvg(kit::withoutUi(S()), Json())); }

    std::vector<kit::SummaryFigure> summary() const override {
        std::vector<kit::SummaryFigure> out;
        for (const auto& k : purlinKeyFigures(m_calc.result)) out.push_back({k.label, k.value, k.sub, k.fail});
        return out;
    }

    // Without a "checks" array nothing is drawn. The figures use the state stripped by withoutUi,
    // as the drawings do.
    void drawResult() override {
        const Json& r = m_calc.result;
        if (!r.contains("checks")) return;
        const Json S0 = kit::withoutUi(S());
        QVBoxLayout* figs = outCard(QStringLiteral("단면 · 골조"));
        outFigure(q(sectionSvg(S0, r)), figs);
        outFigure(q(spanSvg(S0, r)), figs);
        outTable(checkRows(r), outCard(QStringLiteral("검토")));
        outTable(comboRows(r), outCard(QStringLiteral("하중조합")));
        outTable(deflectionRows(r), outCard(QStringLiteral("처짐")));
    }

    std::vector<NamedSvg> drawings() const override {
        const Json S0 = kit::withoutUi(S());
        return {{q(sectionSvg(S0, m_calc.result)), QStringLiteral("단면")}, {q(spanSvg(S0, m_calc.result)), QStringLiteral("골조 · 모멘트도")}};
    }

private:
    kit::Calculation m_calc;
    QPointer<QLabel> m_applied;
};

}  // namespace

// Each mount registers the purlin report before building the module. The mount uses a fresh
// purlinRecord() instead of capturing r.
ModuleRecord purlinRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("purlin");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(purlinReport());
        return kit::mount<PurlinModule>(root, purlinRecord());
    };
    return r;
}

}  // namespace kesto::purlin
