/*
 * Builds the punching-shear screen: a kit module that lays out input cards from its flat JSON
 * state, runs the punching calculation, and turns the last result into summary figures, tables and
 * SVG plan and section drawings. State arriving through setState or settle passes through
 * loadPunchState, and a hand-over passes through applyHandoff, before it reaches the kit base.
 * compute keeps the calculation in m_calc, and summary, drawResult and drawings all read that one
 * stored result. A footing screen can leave a JSON package in the settings store under a shared
 * key, and setCommon consumes it. punchRecord's mount runs start before settle.
 */
#include "modules/punch/app/punchmodule.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

#include "base/jsonlimits.h"
#include "base/numfmt.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/settingsstore.h"
#include "core/theme.h"
#include "modules/punch/figures/punchfigures.h"
#include "modules/punch/prep/punchcalc.h"
#include "modules/punch/report/punchreport.h"

namespace kesto::punch {

namespace {

// Shared with the footing screen, which writes the package under this key; the tests use the same
// literal.
const char* kHandoffKey = "kesto.foot.handoff";

// Joins the kit module (schema-driven panel, calculation and output) with the PunchScreen hooks
// that the tests call directly. The only state it adds is m_calc and m_band.
class PunchModule : public kit::KitModule, public PunchScreen {
public:
    PunchModule(ModuleRoot& root, const ModuleRecord& rec)
        : KitModule(root, rec, punchSchema(), QString::fromLatin1(kSettingsKey)) {}

    // Re-applies the current state through loadPunchState via the base setState, so m_band is not
    // cleared. mount calls it right after start.
    void settle() { KitModule::setState(loadPunchState(getState())); }

    // Fresh state replaces any handed-over state, so the band is cleared before the new state is
    // normalised and applied.
    void setState(const Json& flat) override {
        m_band.clear();
        KitModule::setState(loadPunchState(flat));
    }

    // Each arrival of common settings also tries to take a pending hand-over. In the tests,
    // mounting the punch module and calling setCommon is what consumes the package the footing
    // left.
    void setCommon(const Json& common) override {
        KitModule::setCommon(common);
        takeHandoff();
    }

    // Returns false, leaving state untouched, when no package is stored or when applyHandoff
    // rejects it. applyHandoff receives the current epoch time in ms, which lets it drop stale
    // packages: the tests store one that is 300001 ms old and expect false with h unchanged.
    bool takeHandoff() override {
        SettingsStore& st = SettingsStore::instance();
        const auto text = st.get(QString::fromLatin1(kHandoffKey));
        if (!text) return false;
        // Read once: whatever it holds, it is gone now.
        st.remove(QString::fromLatin1(kHandoffKey));
        // The key is already removed, so a package that fails to parse or is refused here is not
        // retried on the next call.
        const Json pkg = parseOutsideJson(text->toStdString());
        const Json taken = applyHandoff(getState(), pkg, QDateTime::currentMSecsSinceEpoch());
        if (!taken.is_object()) return false;
        // Whether a run had finished is read before the new state is applied. The band gets its
        // second clause only in that case.
        const bool hadRun = calcStatus().done;
        KitModule::setState(taken);
        m_band = QStringLiteral("기초 모듈에서 치수 · 기둥 · 재료 · 계수하중 인계");
        if (hadRun) m_band += QStringLiteral(" · 전단보강은 없음으로 초기화");
        // Rebuilds the panel so the band label appears in the first card.
        rebuildPanel();
        return true;
    }

    QString handoffBand() const override { return m_band; }

protected:
    // A missing type counts as slab.
    bool footing() const { return S().value("type", std::string("slab")) == "footing"; }

    // Rows appear or disappear according to the current values of type, matMode, colShape,
    // edgeMode, srKind, code and phiMode, so the panel matches the state it was built from. Cards
    // appear on screen in the order they are opened here.
    void buildPanel() override {
        card(QStringLiteral("접합부"));
        // The band label goes into the layout of the card just opened, under its title and above
        // the name row.
        if (!m_band.isEmpty()) {
            auto* band = new QLabel(QStringLiteral("인계 · ") + m_band);
            band->setObjectName("punch-handoff");
            band->setWordWrap(true);
            setTone(band, Tone::Note);
            cards().back()->layout()->addWidget(band);
        }
        textRow("name", QStringLiteral("TYPE"));
        segmentedRow("type", QStringLiteral("부재"), true);
        segmentedRow("code", QStringLiteral("기준"), true);
        if (footing()) segmentedRow("matMode", QStringLiteral("기초 형식"), true);

        card(QStringLiteral("재료 · 두께"));
        pairs(numberRow("fck", QStringLiteral("fck"), QStringLiteral("MPa"), {1, 21}), choiceRow("fy", QStringLiteral("fy (MPa)")));
        pairs(numberRow("h", QStringLiteral("두께 h"), QStringLiteral("mm"), {10, 0}), numberRow("cover", QStringLiteral("피복"), QStringLiteral("mm"), {5, 0}));
        pairs(choiceRow("mainBar", QStringLiteral("X-DIR 주근")), numberRow("sMx", QStringLiteral("간격"), QStringLiteral("mm"), {10, 0}));
        pairs(choiceRow("barY", QStringLiteral("Y-DIR 주근")), numberRow("sMy", QStringLiteral("간격"), QStringLiteral("mm"), {10, 0}));

        card(QStringLiteral("기둥"));
        segmentedRow("colShape", QStringLiteral("단면"), true);
        // A circular column shows only D. The engine replaces it with the square of equal area,
        // whose side is √(π/4)·D.
        if (S().value("colShape", std::string("rect")) == "circ")
            numberRow("D", QStringLiteral("지름 D"), QStringLiteral("mm"), {10, 0, {}, QStringLiteral("같은 넓이의 정사각형")});
        else
            pairs(numberRow("cx", QStringLiteral("Cx"), QStringLiteral("mm"), {10, 0}), numberRow("cy", QStringLiteral("Cy"), QStringLiteral("mm"), {10, 0}));

        if (footing()) {
            card(QStringLiteral("기초판"));
            // Mat mode hides the plan size, column offset and soil-reaction deduction rows. A
            // missing matMode counts as single.
            if (S().value("matMode", std::string("single")) != "mat") {
                pairs(numberRow("Lx", QStringLiteral("Lx"), QStringLiteral("m"), {0.1, 0}), numberRow("Ly", QStringLiteral("Ly"), QStringLiteral("m"), {0.1, 0}));
                pairs(numberRow("ex", QStringLiteral("편심 ex"), QStringLiteral("mm"), {10}), numberRow("ey", QStringLiteral("편심 ey"), QStringLiteral("mm"), {10}));
                checkRow("deduct", QStringLiteral("위험단면 안 지반반력 공제"));
            }
        } else {
            card(QStringLiteral("슬래브 연단"));
            segmentedRow("edgeMode", QStringLiteral("위치"), true);
            // Edge distances are asked for only in edge mode; a missing edgeMode counts as inner.
            if (S().value("edgeMode", std::string("inner")) == "edge") {
                pairs(compactRow("aXm", QStringLiteral("-X"), QStringLiteral("mm"), {10, 0}), compactRow("aXp", QStringLiteral("+X"), QStringLiteral("mm"), {10, 0}));
                pairs(compactRow("aYm", QStringLiteral("-Y"), QStringLiteral("mm"), {10, 0}), compactRow("aYp", QStringLiteral("+Y"), QStringLiteral("mm"), {10, 0}));
            }
        }

        card(QStringLiteral("계수하중"));
        numberRow("Pu", QStringLiteral("축력 Pu"), QStringLiteral("kN"), {10});
        pairs(numberRow("Mux", QStringLiteral("Mux"), QStringLiteral("kN·m"), {5}), numberRow("Muy", QStringLiteral("Muy"), QStringLiteral("kN·m"), {5}));
        segmentedRow("momSign", QStringLiteral("모멘트 합산"));

        card(QStringLiteral("전단보강"));
        segmentedRow("srKind", QStringLiteral("종류"), true);
        // Bar, spacing and row inputs appear only when a reinforcement kind is chosen.
        const std::string kind = S().value("srKind", std::string("none"));
        if (kind != "none") {
            pairs(choiceRow("srBar", QStringLiteral("지름")), choiceRow("fyt", QStringLiteral("fyt (MPa)")));
            pairs(compactRow("nFx", QStringLiteral("Cy 면"), QStringLiteral("EA"), {1, 1}), compactRow("nFy", QStringLiteral("Cx 면"), QStringLiteral("EA"), {1, 1}));
            pairs(compactRow("srS", QStringLiteral("간격 s"), QStringLiteral("mm"), {10, 0}), compactRow("s0", QStringLiteral("첫 열 s0"), QStringLiteral("mm"), {10, 0}));
            compactRow("rows", QStringLiteral("열 수"), QStringLiteral("열"), {1, 1, 60});
            // The engine reads the shaft-length box only for studs under the newer ACI code, so
            // the box is shown only for that pair. A missing code counts as kds.
            if (kind == "stud" && S().value("code", std::string("kds")) == "aci") checkRow("shaft250", QStringLiteral("STUD 축 길이 ≤ 250 mm"));
            segmentedRow("outerShape", QStringLiteral("보강범위 단면"));
        }

        card(QStringLiteral("강도감소계수"));
        segmentedRow("phiMode", QStringLiteral("φ"), true);
        // Typed factors are entered only in typed mode. The engine warns when either factor lies
        // outside 0.5 to 1.
        if (S().value("phiMode", std::string("std")) == "typed")
            pairs(numberRow("phiF", QStringLiteral("φ 휨"), QString(), {0.05, 0.5, 1}), numberRow("phiV", QStringLiteral("φ 전단"), QString(), {0.05, 0.5, 1}));
    }

    // The calculation is stored before the answer is returned, so res() and everything drawn from
    // it show this run.
    kit::EngineAnswer compute(const Json& flat) override {
        m_calc = kit::calculate(punchCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 위험단면의 전단응력 vu 와 설계강도 φvn, 보강범위와 불균형모멘트 휨 전달을 검토합니다.");
    }
    // The preview draws the plan from the input alone, with an empty result.
    QString previewSvg() const override { return q(planSvg(kit::withoutUi(S()), Json())); }

    const Json& res() const { return m_calc.result; }

    // Returns no figures when the result has no checks list, which happens before a run and when
    // the engine stopped on input warnings. The verdict figure lists failing checks other than
    // reference ones. The ratio figure joins the V2P, V2 and V2O ratios in that order and skips
    // absent ones. Without reinforcement only V2 exists; a reinforced result reads like 1.203 →
    // 0.874 → 0.912.
    std::vector<kit::SummaryFigure> summary() const override {
        const Json& r = res();
        if (!r.contains("checks")) return {};
        const bool ok = r.value("ok", false);
        QStringList failing;
        for (const auto& c : r["checks"])
            if (!c["ref"].get<bool>() && !c["ok"].get<bool>()) failing << q(c["name"]);
        QString ratio;
        for (const char* id : {"V2P", "V2", "V2O"})
            for (const auto& c : r["checks"])
                if (c["id"] == id) ratio += (ratio.isEmpty() ? QString() : QStringLiteral(" → ")) + q(fmt(c["ratio"].get<double>(), 3));
        // Both ACI editions count as aci here, so their λs and √fck factors are shown instead of
        // the KDS ks and kbo.
        const bool aci = r["in"]["code"] != "kds";
        return {{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
                {QStringLiteral("검토비"), ratio, QStringLiteral("지배 %1").arg(q(r["gov"]["name"])), !ok},
                {QStringLiteral("위치"), q(r["pos"]),
                 QStringLiteral("bo %1 · d %2 mm · αs %3").arg(q(fmt(r["cs"]["bo"].get<double>(), 0)), q(fmt(r["in"]["d"].get<double>(), 1)),
                                                              q(fmt(r["alphaS"].get<double>(), 2)))},
                {QStringLiteral("γvx / γvy"), q(fmt(r["gvx"].get<double>(), 3) + " / " + fmt(r["gvy"].get<double>(), 3)),
                 q("γf " + fmt(r["gfx"].get<double>(), 3) + " / " + fmt(r["gfy"].get<double>(), 3))},
                {r["SR"].is_object() ? QStringLiteral("보강 강도 φvn") : QStringLiteral("콘크리트 φvn"), q(fmt(r["phiVn"].get<double>(), 3)) + QStringLiteral(" N/mm²"),
                 aci ? q("λs " + fmt(r["lamS"].get<double>(), 3) + " · √fck " + fmt(r["sqf"].get<double>(), 2))
                     : q("ks " + fmt(r["KD"]["ks"].get<double>(), 3) + " · kbo " + fmt(r["KD"]["kbo"].get<double>(), 3))}};
    }

    // Uses the same guard as summary. The three tables come before the plan and section figures,
    // which share one card.
    void drawResult() override {
        const Json& r = res();
        if (!r.contains("checks")) return;
        const Json S0 = kit::withoutUi(S());
        outTable(summaryRows(r), outCard(QStringLiteral("요약")));
        outTable(checkRows(r), outCard(QStringLiteral("뚫림전단 검토")));
        outTable(strengthRows(r), outCard(QStringLiteral("전단강도")));
        QVBoxLayout* figs = outCard(QStringLiteral("위험단면 평면 · 단면"));
        outFigure(q(planSvg(S0, r)), figs);
        outFigure(q(sectionSvg(S0, r)), figs);
    }

    // Export drawings reuse the last stored result, as drawResult does.
    std::vector<NamedSvg> drawings() const override {
        const Json S0 = kit::withoutUi(S());
        return {{q(planSvg(S0, res())), QStringLiteral("위험단면 평면")}, {q(sectionSvg(S0, res())), QStringLiteral("단면 · 전단보강")}};
    }

private:
    // m_calc holds the last calculation. m_band holds the hand-over text; it is empty until a
    // package is taken and is cleared by setState.
    kit::Calculation m_calc;
    QString m_band;
};

}  // namespace

// Each mount registers the report and builds a module from a fresh copy of this record. It then
// calls start before settle, so the state that start establishes is normalised once.
ModuleRecord punchRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("punch");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(punchReport());
        auto m = std::make_unique<PunchModule>(root, punchRecord());
        m->start();
        m->settle();
        return m;
    };
    return r;
}

}  // namespace kesto::punch
