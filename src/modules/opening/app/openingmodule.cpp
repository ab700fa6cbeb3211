/*
 * Provides the opening module's screen on top of kit::KitModule. buildPanel lays out the input
 * rows from the current state S(): beam or wall rows by "kind", then the shape and φ sub-rows by
 * their own keys. compute runs openingCalculation through kit::calculate and keeps the result in
 * m_calc. The summary, result tables, appendix and drawings all read that one stored calculation,
 * so they show the last compute; m_calc stays default until then. openingRecord's mount registers
 * the opening report, then builds and starts the module.
 */
#include "modules/opening/app/openingmodule.h"

#include <QVBoxLayout>

#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "modules/opening/figures/openingfigures.h"
#include "modules/opening/prep/openingcalc.h"
#include "modules/opening/report/openingreport.h"

namespace kesto::opening {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

class OpeningModule : public kit::KitModule {
public:
    OpeningModule(ModuleRoot& root, const ModuleRecord& rec)
        : KitModule(root, rec, openingSchema(), QString::fromLatin1(kSettingsKey)) {}

    // Incoming flat state passes through loadOpeningState before the kit stores it, so every later
    // S() read sees the loaded form.
    void setState(const Json& flat) override { KitModule::setState(loadOpeningState(flat)); }

protected:
    // pick returns the state's string at key, or def when the key is absent.
    std::string pick(const char* key, const char* def) const { return S().value(key, std::string(def)); }
    // mm is a numberRow with the unit "mm" and {10} passed through as its options.
    QWidget* mm(const char* key, const QString& label) { return numberRow(key, label, QStringLiteral("mm"), {10}); }

    void buildPanel() override {
        // kind is read once, so only the rows of the current kind are built: "beam", or else the
        // wall rows, where "wallIn" adds wall length and position and "wallOut" adds out-of-plane
        // moments.
        const std::string kind = pick("kind", "beam");
        card(QStringLiteral("개구부"));
        textRow("name", QStringLiteral("부호"));
        segmentedRow("kind", QStringLiteral("종류"), true);
        card(QStringLiteral("재료"));
        pairs(numberRow("fck", QStringLiteral("fck"), QStringLiteral("MPa"), {1, 0}), numberRow("fy", QStringLiteral("fy"), QStringLiteral("MPa"), {10, 0}));
        pairs(numberRow("fys", QStringLiteral("fys"), QStringLiteral("MPa"), {10, 0}), choiceRow("lambda", QStringLiteral("콘크리트")));
        pairs(mm("cover", QStringLiteral("피복")), choiceRow("reinfDia", QStringLiteral("보강근")));
        choiceRow("cornDia", QStringLiteral("모서리 사재"));
        if (kind == "beam") {
            card(QStringLiteral("보 단면"));
            pairs(mm("B", QStringLiteral("B")), mm("H", QStringLiteral("H")));
            segmentedRow("shape", QStringLiteral("개구부"), true);
            // A circular opening is entered as diameter D and factor circFac instead of Wo and Ho;
            // the engine turns the circle into an equivalent square.
            if (pick("shape", "rect") == "circ")
                pairs(mm("D", QStringLiteral("지름 D")), numberRow("circFac", QStringLiteral("환산 계수"), QString(), {0.05, 0}));
            else
                pairs(mm("Wo", QStringLiteral("폭 Wo")), mm("Ho", QStringLiteral("높이 Ho")));
            // The eccentricity e carries the hint "위 +", so a positive e moves the opening up; the
            // engine adds it to H/2 to place the opening centre.
            pairs(numberRow("e", QStringLiteral("편심 e"), QStringLiteral("mm"), {5, {}, {}, QStringLiteral("위 +")}), mm("aSup", QStringLiteral("지점면 거리")));
            card(QStringLiteral("배근"));
            pairs(choiceRow("topDia", QStringLiteral("상부근")), pairs(compactRow("topN1", QStringLiteral("1단"), QStringLiteral("EA"), {1, 0}), compactRow("topN2", QStringLiteral("2단"), QStringLiteral("EA"), {1, 0})));
            pairs(choiceRow("botDia", QStringLiteral("하부근")), pairs(compactRow("botN1", QStringLiteral("1단"), QStringLiteral("EA"), {1, 0}), compactRow("botN2", QStringLiteral("2단"), QStringLiteral("EA"), {1, 0})));
            pairs(choiceRow("stirDia", QStringLiteral("스터럽")), pairs(compactRow("stirLegs", QStringLiteral("다리"), QStringLiteral("EA"), {1, 2}), compactRow("stirS", QStringLiteral("간격"), QStringLiteral("mm"), {5, 0})));
            card(QStringLiteral("계수 단면력"));
            pairs(numberRow("MuL", QStringLiteral("Mu 좌"), QStringLiteral("kN·m"), {5}), numberRow("MuR", QStringLiteral("Mu 우"), QStringLiteral("kN·m"), {5}));
            pairs(numberRow("VuL", QStringLiteral("Vu 좌"), QStringLiteral("kN"), {5}), numberRow("VuR", QStringLiteral("Vu 우"), QStringLiteral("kN"), {5}));
            segmentedRow("split", QStringLiteral("전단 분배"));
            segmentedRow("asrMode", QStringLiteral("하부현 인장"));
        } else {
            card(QStringLiteral("벽"));
            // Only the in-plane wall needs the wall length, storey height and opening position,
            // since the engine splits the wall into two piers from them.
            if (kind == "wallIn") {
                pairs(mm("Lw", QStringLiteral("벽 길이 Lw")), mm("hw", QStringLiteral("층고 hw")));
                pairs(mm("x0", QStringLiteral("위치 x0")), mm("y0", QStringLiteral("바닥에서 y0")));
            }
            pairs(mm("t", QStringLiteral("두께 t")), segmentedRow("faces", QStringLiteral("배근")));
            pairs(mm("Wo", QStringLiteral("폭 Wo")), mm("Ho", QStringLiteral("높이 Ho")));
            pairs(choiceRow("barVDia", QStringLiteral("수직근")), mm("barVs", QStringLiteral("간격")));
            pairs(choiceRow("barHDia", QStringLiteral("수평근")), mm("barHs", QStringLiteral("간격")));
            card(QStringLiteral("계수 단면력"));
            // The out-of-plane wall takes moments and shear per metre plus a strip width, where 0
            // lets the engine choose. The in-plane wall takes storey shear, lintel forces, pier
            // fixity, the shear cap and the minimum steel ratio.
            if (kind == "wallOut") {
                pairs(numberRow("Muv", QStringLiteral("연직 휨"), QStringLiteral("kN·m/m"), {1}), numberRow("Muh", QStringLiteral("수평 휨"), QStringLiteral("kN·m/m"), {1}));
                pairs(numberRow("Vu", QStringLiteral("전단"), QStringLiteral("kN/m"), {1}), numberRow("bs", QStringLiteral("띠 폭"), QStringLiteral("mm"), {10, 0, {}, QStringLiteral("0 = 자동")}));
                segmentedRow("outer", QStringLiteral("바깥 철근"));
            } else {
                numberRow("Vu", QStringLiteral("층 전단력"), QStringLiteral("kN"), {10, 0});
                pairs(numberRow("MuLin", QStringLiteral("인방보 Mu"), QStringLiteral("kN·m"), {1, 0}), numberRow("VuLin", QStringLiteral("인방보 Vu"), QStringLiteral("kN"), {1, 0}));
                segmentedRow("fixity", QStringLiteral("벽기둥 구속"));
                segmentedRow("vnCap", QStringLiteral("전단 상한"));
                numberRow("rhoMin", QStringLiteral("최소 철근비"), QString(), {0.0005, 0});
            }
        }
        card(QStringLiteral("강도감소계수"));
        segmentedRow("phiMode", QStringLiteral("φ"), true);
        // The two typed φ rows exist only when phiMode is "typed".
        if (pick("phiMode", "std") == "typed")
            pairs(numberRow("phiF", QStringLiteral("휨"), QString(), {0.05, 0.5, 1}), numberRow("phiV", QStringLiteral("전단"), QString(), {0.05, 0.5, 1}));
    }

    // keepCalculation hands the new calculation to the kit, and answerOf turns it into the answer
    // the screen shows.
    kit::EngineAnswer compute(const Json& flat) override {
        m_calc = kit::calculate(openingCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 개구부 둘레의 휨 · 전단을 검토하고 보강 명세를 만듭니다.");
    }
    // Before a run, the preview draws the elevation from the inputs alone, passing an empty
    // result.
    QString previewSvg() const override { return q(elevationSvg(kit::withoutUi(S()), Json())); }

    std::vector<kit::SummaryFigure> summary() const override {
        std::vector<kit::SummaryFigure> out;
        // The engine's key figures are copied field by field into the summary cards.
        for (const auto& k : openingKeyFigures(m_calc.result)) out.push_back({k.label, k.value, k.sub, k.fail});
        return out;
    }

    void drawResult() override {
        const Json& r = m_calc.result;
        // Nothing is drawn unless the result holds "checks"; below that, one figure and three
        // tables come from the same result.
        if (!r.contains("checks")) return;
        outFigure(q(elevationSvg(kit::withoutUi(S()), r)), outCard(QStringLiteral("개요도")));
        outTable(checkRows(r), outCard(QStringLiteral("검토")));
        outTable(detailRows(r), outCard(QStringLiteral("상세")));
        outTable(reinfRows(r), outCard(QStringLiteral("보강 명세")));
    }

    std::vector<kit::AppendixBlock> appendix() const override { return openingAppendix(m_calc.result); }

    std::vector<NamedSvg> drawings() const override {
        return {{q(elevationSvg(kit::withoutUi(S()), m_calc.result)), QStringLiteral("개구부 입면")}};
    }

private:
    kit::Calculation m_calc;
};

}  // namespace

// Each mount calls kit::addReport before building the module, and hands the module a fresh
// openingRecord() rather than r itself.
ModuleRecord openingRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("opening");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(openingReport());
        auto m = std::make_unique<OpeningModule>(root, openingRecord());
        m->start();
        return m;
    };
    return r;
}

}  // namespace kesto::opening
