/*
 * The corbel screen module: builds the input panel from the stored settings, runs the corbel
 * calculation on the flat record and shows what that run produced. compute keeps the whole
 * calculation in m_calc, and summary, drawResult, appendix and drawings all read m_calc.result, so
 * each shows the last run until the next one replaces it. buildPanel reads the current settings
 * through pick, so the μ row, the bar-count rows and the typed φ rows appear only when muMode,
 * mode or phiMode hold the matching choice. corbelRecord gives the record whose mount registers
 * the report and then creates and starts the module.
 */
#include "modules/corbel/app/corbelmodule.h"

#include <QVBoxLayout>

#include "base/numfmt.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "modules/corbel/figures/corbelfigures.h"
#include "modules/corbel/prep/corbelcalc.h"
#include "modules/corbel/report/corbelreport.h"

namespace kesto::corbel {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

class CorbelModule : public kit::KitModule {
public:
    CorbelModule(ModuleRoot& root, const ModuleRecord& rec)
        : KitModule(root, rec, corbelSchema(), QString::fromLatin1(kSettingsKey)) {}

protected:
    // Returns the stored setting under key, with def standing in when the settings give none.
    std::string pick(const char* key, const char* def) const { return S().value(key, std::string(def)); }

    void buildPanel() override {
        card(QStringLiteral("브라켓"));
        textRow("name", QStringLiteral("부호"));
        segmentedRow("mode", QStringLiteral("방식"), true);
        card(QStringLiteral("재료"));
        pairs(choiceRow("fck", QStringLiteral("fck (MPa)")), choiceRow("fy", QStringLiteral("fy (MPa)")));
        choiceRow("lambda", QStringLiteral("콘크리트"));
        choiceRow("ifc", QStringLiteral("접촉면"));
        segmentedRow("muMode", QStringLiteral("마찰계수"), true);
        // The μ row appears only for a user-given friction factor; with the default auto the row
        // stays hidden.
        if (pick("muMode", "auto") == "user") numberRow("mu", QStringLiteral("μ"), QString(), {0.1, 0});
        card(QStringLiteral("형상"));
        pairs(numberRow("h", QStringLiteral("높이 h"), QStringLiteral("mm"), {10, 0}), numberRow("cover", QStringLiteral("피복"), QStringLiteral("mm"), {5, 0, {}, QStringLiteral("철근 중심까지")}));
        pairs(numberRow("bw", QStringLiteral("폭 bw"), QStringLiteral("mm"), {10, 0}), numberRow("Lp", QStringLiteral("돌출 Lp"), QStringLiteral("mm"), {10, 0}));
        pairs(numberRow("h2", QStringLiteral("외단 높이 h2"), QStringLiteral("mm"), {10, 0}), numberRow("av", QStringLiteral("재하 위치 av"), QStringLiteral("mm"), {10, 0}));
        pairs(numberRow("bpB", QStringLiteral("지압판 폭"), QStringLiteral("mm"), {10, 0}), numberRow("bpL", QStringLiteral("지압판 길이"), QStringLiteral("mm"), {10, 0}));
        card(QStringLiteral("계수하중"));
        pairs(numberRow("Vu", QStringLiteral("Vu"), QStringLiteral("kN"), {10, 0}), numberRow("Nuc", QStringLiteral("Nuc"), QStringLiteral("kN"), {10, 0}));
        segmentedRow("nucMode", QStringLiteral("수평인장력"));
        card(QStringLiteral("철근"));
        // In check mode the user enters the bar counts beside the diameters; in the default req
        // mode only the diameters are chosen and the counts are worked out.
        if (pick("mode", "req") == "check") {
            pairs(choiceRow("barMain", QStringLiteral("주인장철근")), numberRow("nMain", QStringLiteral("본수"), QStringLiteral("EA"), {1, 1}));
            pairs(choiceRow("barH", QStringLiteral("폐쇄 스터럽")), numberRow("nH", QStringLiteral("개수"), QStringLiteral("EA"), {1, 1}));
        } else {
            pairs(choiceRow("barMain", QStringLiteral("주인장철근")), choiceRow("barH", QStringLiteral("폐쇄 스터럽")));
        }
        card(QStringLiteral("강도감소계수"));
        segmentedRow("phiMode", QStringLiteral("φ"), true);
        // The three φ rows appear only when φ is typed; the engine refuses any φ outside 0.5 to 1,
        // whatever the panel allows.
        if (pick("phiMode", "std") == "typed") {
            pairs(numberRow("phiV", QStringLiteral("전단"), QString(), {0.05, 0.5, 1}), numberRow("phiF", QStringLiteral("휨·인장"), QString(), {0.05, 0.5, 1}));
            numberRow("phiB", QStringLiteral("지압"), QString(), {0.05, 0.5, 1});
        }
    }

    kit::EngineAnswer compute(const Json& flat) override {
        // The calculation runs on the flat record alone and is kept in m_calc, which every later
        // view reads.
        m_calc = kit::calculate(corbelCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 전단마찰 · 휨 · 직접인장 철근과 폐쇄 스터럽, 전단강도 상한과 지압판을 검토합니다.");
    }
    // The preview draws the elevation from the settings with an empty result, so it works before
    // any run.
    QString previewSvg() const override { return q(elevationSvg(kit::withoutUi(S()), Json())); }

    std::vector<kit::SummaryFigure> summary() const override {
        std::vector<kit::SummaryFigure> out;
        // Copies each key figure of the last result field by field into a summary figure.
        for (const auto& k : corbelKeyFigures(m_calc.result)) out.push_back({k.label, k.value, k.sub, k.fail});
        return out;
    }

    void drawResult() override {
        const Json& r = m_calc.result;
        // A run refused for its input leaves no checks in the result, so nothing is drawn then.
        if (!r.contains("checks")) return;
        outFigure(q(elevationSvg(kit::withoutUi(S()), r)), outCard(QStringLiteral("브라켓 입면")));
        outTable(checkRows(r), outCard(QStringLiteral("검토")));
        outTable(steelRows(r), outCard(QStringLiteral("소요 철근량")));
    }

    std::vector<kit::AppendixBlock> appendix() const override { return corbelAppendix(m_calc.result); }

    std::vector<NamedSvg> drawings() const override {
        return {{q(elevationSvg(kit::withoutUi(S()), m_calc.result)), QStringLiteral("브라켓 입면")}};
    }

private:
    // The last calculation; it stays default-constructed until compute first runs.
    kit::Calculation m_calc;
};

}  // namespace

ModuleRecord corbelRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("bracket");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        // The report is added on every mount, before the module is built and started.
        kit::addReport(corbelReport());
        auto m = std::make_unique<CorbelModule>(root, corbelRecord());
        m->start();
        return m;
    };
    return r;
}

}  // namespace kesto::corbel
