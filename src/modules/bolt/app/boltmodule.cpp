/*
 * Provides the bolted-connection screen module on top of the shared kit module. setState passes
 * incoming state through loadBoltState. buildPanel then lays out the input cards, and the current
 * mode values (section, joint, layout, plate thickness, web edge, forces, eccentricity, φ) decide
 * which rows appear. compute runs the bolt calculation and keeps it in m_calc. summary, drawResult
 * and drawings all read from m_calc, so they reflect the latest compute. boltRecord registers the
 * bolt report when the module is mounted.
 */
#include "modules/bolt/app/boltmodule.h"

#include <QVBoxLayout>

#include "base/numfmt.h"
#include "core/kit/screenkit.h"
#include "modules/bolt/figures/boltfigures.h"
#include "modules/bolt/prep/boltcalc.h"
#include "modules/bolt/report/boltreport.h"

namespace kesto::bolt {

namespace {

class BoltModule : public kit::KitModule {
public:
    BoltModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, boltSchema(), QString::fromLatin1(kSettingsKey)) {}

    // Normalises the incoming state before the base class stores it, so the panel and compute see
    // the loaded form.
    void setState(const Json& flat) override { KitModule::setState(loadBoltState(flat)); }

protected:
    // Reads a string option from the current state with a fallback. The panel uses it to pick
    // which rows to build.
    std::string str(const char* key, const char* def) const { return S().value(key, std::string(def)); }

    void buildPanel() override {
        card(QStringLiteral("부재"));
        textRow("name", QStringLiteral("부재 이름"));
        segmentedRow("secMode", QStringLiteral("보 단면"), true);
        // In "db" mode the section is picked by name; any other mode asks for d, bf, tw and tf
        // directly.
        if (str("secMode", "db") == "db") {
            choiceRow("secName", QStringLiteral("규격"));
        } else {
            pairs(compactRow("d", QStringLiteral("d"), QStringLiteral("mm"), {10, 0}), compactRow("bf", QStringLiteral("bf"), QStringLiteral("mm"), {10, 0}));
            pairs(compactRow("tw", QStringLiteral("tw"), QStringLiteral("mm"), {0.5, 0}), compactRow("tf", QStringLiteral("tf"), QStringLiteral("mm"), {0.5, 0}));
        }
        pairs(choiceRow("beamGrade", QStringLiteral("보 강재")), choiceRow("plateGrade", QStringLiteral("플레이트 강재")));

        card(QStringLiteral("접합"));
        segmentedRow("plies", QStringLiteral("판 배치"));
        segmentedRow("joint", QStringLiteral("접합 유형"), true);
        pairs(choiceRow("boltGrade", QStringLiteral("볼트 등급")), choiceRow("size", QStringLiteral("볼트 지름")));
        choiceRow("hole", QStringLiteral("구멍"));
        // Slip joints take friction, filler and bolt-tension inputs. Any other joint type instead
        // asks about the threads.
        if (str("joint", "slip") == "slip") {
            pairs(numberRow("mu", QStringLiteral("마찰계수 μ"), {}, {0.05, 0}), numberRow("hf", QStringLiteral("끼움재 hf"), {}, {0.05, 0}));
            segmentedRow("tbMode", QStringLiteral("설계볼트장력"), true);
            if (str("tbMode", "auto") == "user") numberRow("tb", QStringLiteral("Tb"), QStringLiteral("kN"), {5, 0});
        } else {
            segmentedRow("threads", QStringLiteral("나사부"));
        }
        segmentedRow("holeDef", QStringLiteral("구멍 변형"));

        card(QStringLiteral("볼트 배치"));
        segmentedRow("layout", QStringLiteral("배치"), true);
        if (str("layout", "auto") == "user")
            pairs(compactRow("nr", QStringLiteral("행 수"), QStringLiteral("행"), {1, 2, 12}), compactRow("nc", QStringLiteral("열 수"), QStringLiteral("열"), {1, 1, 2}));
        pairs(numberRow("s", QStringLiteral("행 간격 s"), QStringLiteral("mm"), {5, 0}), numberRow("sy", QStringLiteral("열 간격 sy"), QStringLiteral("mm"), {5, 0}));
        pairs(numberRow("ev", QStringLiteral("연단 ev"), QStringLiteral("mm"), {5, 0}), numberRow("eh", QStringLiteral("연단 eh"), QStringLiteral("mm"), {5, 0}));
        numberRow("gap", QStringLiteral("부재 간격"), QStringLiteral("mm"), {5, 0});
        segmentedRow("tMode", QStringLiteral("판 두께"), true);
        if (str("tMode", "auto") == "user") choiceRow("t", QStringLiteral("두께 t (mm)"));
        segmentedRow("webEdge", QStringLiteral("보 웨브 연단"), true);
        if (str("webEdge", "auto") == "user")
            pairs(numberRow("ewv", QStringLiteral("아래 연단"), QStringLiteral("mm"), {5, 0}), numberRow("ewb", QStringLiteral("단부 연단"), QStringLiteral("mm"), {5, 0}));

        card(QStringLiteral("설계 부재력"));
        segmentedRow("forceMode", QStringLiteral("방식"), true);
        // In "pct" mode the forces come from a percentage plus an axial choice; any other mode
        // takes Vu and Pu directly.
        if (str("forceMode", "pct") == "pct") {
            numberRow("pct", QStringLiteral("비율"), QStringLiteral("%"), {5, 0, 100});
            segmentedRow("axial", QStringLiteral("축력"));
        } else {
            pairs(numberRow("Vu", QStringLiteral("전단력 Vu"), QStringLiteral("kN"), {10}), numberRow("Pu", QStringLiteral("축력 Pu"), QStringLiteral("kN"), {10}));
        }

        card(QStringLiteral("편심"));
        segmentedRow("ecc", QStringLiteral("편심 모멘트"));
        segmentedRow("daMode", QStringLiteral("편심 거리"), true);
        if (str("daMode", "auto") == "user") numberRow("da", QStringLiteral("da"), QStringLiteral("mm"), {5, 0});

        card(QStringLiteral("계수"));
        segmentedRow("phiMode", QStringLiteral("강도감소계수"), true);
        if (str("phiMode", "kds") == "user") numberRow("phiSlip", QStringLiteral("φ 미끄럼"), {}, {0.05, 0, 1});
    }

    kit::EngineAnswer compute(const Json& flat) override {
        // The calculation is stored before the answer is built, so the screen methods below read
        // this same run.
        m_calc = kit::calculate(boltCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 볼트 · 지압 · 플레이트 · 블록전단 · 간격을 검토하고, 자동이면 볼트 배치와 판 두께를 정합니다.");
    }

    // Before a run produces checks, the summary is empty. Otherwise it reorders boltKeyFigures so
    // that index 1 comes first and index 0 comes last, and it reads indices 0 to 5.
    std::vector<kit::SummaryFigure> summary() const override {
        const Json& r = m_calc.result;
        if (!r.contains("checks")) return {};
        const auto k = boltKeyFigures(r);
        // 최대 검토비 · 볼트 · 플레이트 · 부재력 · 판정.
        return {{k[1].label, k[1].value, k[1].sub, k[1].fail},
                {QStringLiteral("볼트"), k[2].value, k[2].sub, false},
                {QStringLiteral("플레이트"), k[3].value, q(S().value("plateGrade", std::string())) + QStringLiteral(" · ") + k[3].sub, false},
                {QStringLiteral("부재력"), QStringLiteral("%1 / %2").arg(k[4].value, k[5].value), k[5].sub, false},
                {k[0].label, k[0].value, k[0].sub, k[0].fail}};
    }

    void drawResult() override {
        const Json& r = m_calc.result;
        if (!r.contains("checks")) return;
        QVBoxLayout* figs = outCard(QStringLiteral("접합 입면 · 단면"));
        outFigure(q(elevationSvg(r)), figs);
        outFigure(q(sectionSvg(r)), figs);
        // The trial count is added to the text only when automatic design made at least one trial.
        const int trials = r["auto"]["trials"].get<int>();
        outText(QStringLiteral("Rmax %1 / φRn %2 kN").arg(q(fmt(r["boltForce"]["Rmax"].get<double>(), 2)), q(fmt(r["bolt"]["phiRn"].get<double>(), 2))) +
                    (trials > 0 ? QStringLiteral(" · 자동설계 %1회 시도").arg(trials) : QString()),
                figs);
        outTable(checkRows(r), outCard(QStringLiteral("접합 검토")));
        QVBoxLayout* brg = outCard(QStringLiteral("볼트 지압"));
        outTable(bearingRows(r, false), brg);
        // The second bearing table, with the axial case, appears only when Pu is positive.
        if (r["force"]["Pu"].get<double>() > 0) outTable(bearingRows(r, true), brg);
    }

    std::vector<NamedSvg> drawings() const override {
        return {{q(elevationSvg(m_calc.result)), QStringLiteral("접합 입면")}, {q(sectionSvg(m_calc.result)), QStringLiteral("접합 단면")}};
    }

private:
    kit::Calculation m_calc;
};

}  // namespace

// Each mount adds the bolt report to the kit and then mounts a module built from a fresh
// boltRecord().
ModuleRecord boltRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("bolt");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(boltReport());
        return kit::mount<BoltModule>(root, boltRecord());
    };
    return r;
}

}  // namespace kesto::bolt
