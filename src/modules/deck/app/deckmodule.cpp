/*
 * The deck-slab screen: an input panel whose cards change with the deck kind (lattice truss or
 * form deck), a run of the deck calculation on the flat record, and the result as figures, tables,
 * summary figures, an appendix and workbook tables. compute() stores the whole calculation in
 * m_calc. summary(), drawResult(), appendix(), drawings() and tables() all read m_calc.result, so
 * they always show the latest run. The drawing and table members return early while that result
 * has no "checks", which is the case after a run refused for bad input. deckRecord() registers the
 * deck report and then mounts and starts a new module.
 */
#include "modules/deck/app/deckmodule.h"

#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>
#include <memory>

#include "core/export/tablewidget.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "modules/deck/figures/deckfigures.h"
#include "modules/deck/prep/deckcalc.h"
#include "modules/deck/report/deckreport.h"

namespace kesto::deck {

namespace {

// Converts the std::string SVG text from the figure functions into the QString the kit expects.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Also a TableSource, so workbook export can reach the result tables through a cast to that
// interface.
class DeckModule : public kit::KitModule, public TableSource {
public:
    DeckModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, deckSchema(), QString::fromLatin1(kSettingsKey)) {}

protected:
    // A missing "kind" counts as truss, and so does any value other than "form".
    bool truss() const { return S().value("kind", std::string("truss")) != "form"; }
    // Millimetre rows share the {10, 0} option set; rows with other steps call numberRow directly.
    QWidget* mm(const char* key, const QString& label) { return numberRow(key, label, QStringLiteral("mm"), {10, 0}); }

    // The truss and form-deck cards are exclusive and are chosen by truss() when the panel is
    // built. Both kinds store their deck yield strength under the same key "fyd".
    void buildPanel() override {
        card(QStringLiteral("데크 슬래브"));
        textRow("name", QStringLiteral("부호"));
        segmentedRow("kind", QStringLiteral("데크"), true);
        card(QStringLiteral("재료"));
        pairs(numberRow("fck", QStringLiteral("fck"), QStringLiteral("MPa"), {1, 18}), numberRow("fy1", QStringLiteral("현장철근 fy"), QStringLiteral("MPa"), {10, 0}));
        pairs(numberRow("gam", QStringLiteral("단위중량"), QStringLiteral("kN/m³"), {0.5, 0}), numberRow("mc", QStringLiteral("단위질량"), QStringLiteral("kg/m³"), {50, 0}));
        if (truss())
            pairs(numberRow("fyd", QStringLiteral("주근 fy"), QStringLiteral("MPa"), {10, 0}), numberRow("fyl", QStringLiteral("래티스 fy"), QStringLiteral("MPa"), {10, 0}));
        else
            numberRow("fyd", QStringLiteral("데크 fy"), QStringLiteral("MPa"), {5, 0});
        card(QStringLiteral("형상"));
        pairs(mm("H", QStringLiteral("두께 H")), numberRow("L", QStringLiteral("설계 경간 L"), QStringLiteral("m"), {0.1, 0}));
        pairs(mm("bw", QStringLiteral("보 폭")), numberRow("S", QStringLiteral("지지 이동 S"), QStringLiteral("mm"), {5}));
        pairs(mm("Ct", QStringLiteral("상부 피복")), mm("Cb", QStringLiteral("하부 피복")));
        // The hint "0 = 무지주" matches the engine, which treats aProp > 0 as shored and also
        // shortens the construction span by 2·aProp.
        numberRow("aProp", QStringLiteral("가설 지지틀 간격"), QStringLiteral("mm"), {100, 0, {}, QStringLiteral("0 = 무지주")});
        if (truss()) {
            card(QStringLiteral("트러스"));
            pairs(choiceRow("D1", QStringLiteral("상현재")), numberRow("n1", QStringLiteral("개수"), QStringLiteral("EA"), {1, 1}));
            pairs(choiceRow("D2", QStringLiteral("하현재")), numberRow("n2", QStringLiteral("개수"), QStringLiteral("EA"), {1, 1}));
            pairs(choiceRow("D4", QStringLiteral("래티스")), mm("PL", QStringLiteral("용접 피치")));
            pairs(mm("P", QStringLiteral("트러스 피치")), numberRow("wDeck", QStringLiteral("데크 자중"), QStringLiteral("kN/m²"), {0.05, 0}));
        } else {
            card(QStringLiteral("폼데크"));
            pairs(mm("Ds", QStringLiteral("골 위 두께")), mm("hr", QStringLiteral("골 높이")));
            pairs(numberRow("ht", QStringLiteral("골 환산 두께"), QStringLiteral("mm"), {0.5, 0}), mm("P", QStringLiteral("골 피치")));
            pairs(numberRow("I", QStringLiteral("I"), QStringLiteral("mm⁴/m"), {10000, 0}), numberRow("W", QStringLiteral("중량"), QStringLiteral("N/m²"), {1, 0}));
            // Left empty, Zn falls back to Zp in the engine, which only uses Zn when it is
            // positive.
            pairs(numberRow("Zp", QStringLiteral("Zp"), QStringLiteral("mm³/m"), {100, 0}), numberRow("Zn", QStringLiteral("Zn"), QStringLiteral("mm³/m"), {100, 0, {}, QStringLiteral("비우면 Zp")}));
            pairs(choiceRow("Db", QStringLiteral("골 철근")), numberRow("nb", QStringLiteral("골당"), QStringLiteral("EA"), {1, 1}));
        }
        card(QStringLiteral("현장 철근"));
        // A zero sTop means the truss or rib pitch, and a zero sDist means the spacing the engine
        // derives as required.
        pairs(choiceRow("D5", QStringLiteral("상부 연결근")), numberRow("sTop", QStringLiteral("간격"), QStringLiteral("mm"), {10, 0, {}, QStringLiteral("0 = 피치")}));
        pairs(choiceRow("D3", QStringLiteral("상부 배력근")), numberRow("sDist", QStringLiteral("간격"), QStringLiteral("mm"), {10, 0, {}, QStringLiteral("0 = 소요")}));
        pairs(choiceRow("Drt", QStringLiteral("상부 보강근")), mm("sRt", QStringLiteral("간격")));
        pairs(choiceRow("Drb", QStringLiteral("하부 보강근")), mm("sRb", QStringLiteral("간격")));
        pairs(choiceRow("Dlb", QStringLiteral("하부 연결근")), mm("sLb", QStringLiteral("간격")));
        pairs(choiceRow("Ddb", QStringLiteral("하부 배력근")), mm("sDb", QStringLiteral("간격")));
        card(QStringLiteral("하중"));
        pairs(numberRow("wAdd", QStringLiteral("추가 고정하중"), QStringLiteral("kN/m²"), {0.1, 0}), numberRow("wLive", QStringLiteral("활하중"), QStringLiteral("kN/m²"), {0.1, 0}));
        pairs(numberRow("wConsS", QStringLiteral("작업하중 (응력)"), QStringLiteral("kN/m²"), {0.1, 0}), numberRow("wConsD", QStringLiteral("작업하중 (처짐)"), QStringLiteral("kN/m²"), {0.1, 0}));
        numberRow("impRatio", QStringLiteral("충격 (자중비)"), QString(), {0.05, 0});
        card(QStringLiteral("경간"));
        pairs(choiceRow("consSpan", QStringLiteral("시공시")), choiceRow("servSpan", QStringLiteral("사용시")));
        segmentedRow("servPos", QStringLiteral("검토 경간"));
        card(QStringLiteral("기준"));
        pairs(numberRow("dConsLim", QStringLiteral("시공 처짐 한계"), QStringLiteral("mm"), {1, 0}), numberRow("camberN", QStringLiteral("캠버 Lx/"), QString(), {10, 0}));
        pairs(numberRow("dShortN", QStringLiteral("즉시처짐 L/"), QString(), {10, 0}), numberRow("dLongN", QStringLiteral("장기처짐 L/"), QString(), {10, 0}));
        pairs(numberRow("Kd", QStringLiteral("지속 활하중"), QStringLiteral("%"), {5, 0, 100}), numberRow("Kb", QStringLiteral("진동 활하중"), QStringLiteral("%"), {5, 0, 100}));
        // A zero fLim drops the frequency check from the results entirely.
        pairs(numberRow("fLim", QStringLiteral("목표 진동수"), QStringLiteral("Hz"), {1, 0, {}, QStringLiteral("0 = 검토 안 함")}), numberRow("xi", QStringLiteral("ξ"), QString(), {0.1, 0}));
    }

    // This must run before any of the display members, because they read only m_calc;
    // keepCalculation hands the same run to the kit.
    kit::EngineAnswer compute(const Json& flat) override {
        m_calc = kit::calculate(deckCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 시공단계 데크와 사용단계 일방향 슬래브(휨 · 배력근 · 전단 · 처짐 · 진동수)를 검토합니다.");
    }
    // The UI-only keys are stripped from the state before the section figure is drawn.
    QString previewSvg() const override { return q(sectionSvg(kit::withoutUi(S()))); }

    std::vector<kit::SummaryFigure> summary() const override {
        std::vector<kit::SummaryFigure> out;
        for (const auto& k : deckKeyFigures(m_calc.result)) out.push_back({k.label, k.value, k.sub, k.fail});
        return out;
    }

    void drawResult() override {
        const Json& r = m_calc.result;
        // With no "checks" the run was refused, so no output cards are added.
        if (!r.contains("checks")) return;
        const Json S0 = kit::withoutUi(S());
        QVBoxLayout* figs = outCard(QStringLiteral("단면 · 연속보"));
        outFigure(q(sectionSvg(S0)), figs);
        outFigure(q(beamSvg(S0, r)), figs);
        outTable(checkRows(r), outCard(QStringLiteral("검토")));
        outTable(loadRows(r), outCard(QStringLiteral("하중")));
        outTable(serviceRows(r), outCard(QStringLiteral("사용단계 배근")));
        outTable(scheduleRows(r), outCard(QStringLiteral("데크 슬래브 일람표")));
    }

    std::vector<kit::AppendixBlock> appendix() const override { return deckAppendix(m_calc.result); }

    // The same two figures as the result screen, drawn from the current state and the last result.
    std::vector<NamedSvg> drawings() const override {
        const Json S0 = kit::withoutUi(S());
        return {{q(sectionSvg(S0)), QStringLiteral("데크 단면")}, {q(beamSvg(S0, m_calc.result)), QStringLiteral("연속보 모멘트")}};
    }

public:
    // The tables offered for the workbook, as the screen shows them.
    std::vector<NamedTable> tables() override {
        const Json& r = m_calc.result;
        // The order of `sets` fixes the index into m_tables, so each named table keeps reusing the
        // same widget across calls.
        if (!r.contains("checks")) return {};
        const std::pair<QString, std::vector<QStringList>> sets[] = {{QStringLiteral("검토"), checkRows(r)},
                                                                     {QStringLiteral("사용단계 배근"), serviceRows(r)},
                                                                     {QStringLiteral("데크 슬래브 일람표"), scheduleRows(r)},
                                                                     {QStringLiteral("하중"), loadRows(r)}};
        std::vector<NamedTable> out;
        for (std::size_t i = 0; i < std::size(sets); ++i) {
            xport::ResultTable t;
            // The first row of each set is its header and becomes th cells; every later row
            // becomes td cells.
            bool head = true;
            for (const QStringList& row : sets[i].second) {
                std::vector<xport::TableCell> cells;
                for (const QString& c : row) cells.push_back(head ? xport::th(c.toStdString()) : xport::td(c.toStdString()));
                if (head) t.header(std::move(cells));
                else t.row(std::move(cells));
                head = false;
            }
            // Widgets are created on first use and are only refilled afterwards, so the pointers
            // handed out stay valid while the module lives.
            if (!m_tables[i]) m_tables[i] = std::make_unique<QTableWidget>();
            xport::fillTable(m_tables[i].get(), t);
            out.push_back({sets[i].first, m_tables[i].get()});
        }
        return out;
    }

private:
    kit::Calculation m_calc;
    // There is one slot for each entry of `sets` in tables(), and the two counts must stay equal.
    std::unique_ptr<QTableWidget> m_tables[4];
};

}  // namespace

ModuleRecord deckRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("deck");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        // Each mount registers the deck report before the module exists, so the report is
        // available when the screen starts.
        kit::addReport(deckReport());
        auto m = std::make_unique<DeckModule>(root, deckRecord());
        // start() is called only after construction, once the overrides are in place.
        m->start();
        return m;
    };
    return r;
}

}  // namespace kesto::deck
