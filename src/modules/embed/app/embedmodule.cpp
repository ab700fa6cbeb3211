/*
 * Screen module for the embedded plate: a kit module whose input panel is rebuilt from the
 * normalised state, and whose compute runs the embed calculation and keeps it in m_calc. The
 * result cards, summary, appendix and drawings are made from that kept calculation together with
 * the state stripped of UI keys. State goes through loadEmbedState on every setState and once more
 * after start through settle. The panel shows or hides rows by the state's switches: section from
 * a list or by dimensions, auto or user sizes, shear plate, ribs, anchor type and φ source.
 * embedRecord registers the report and mounts the module.
 */
#include "modules/embed/app/embedmodule.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "base/numfmt.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "modules/baseplate/report/basereport.h"
#include "modules/embed/figures/embedfigures.h"
#include "modules/embed/prep/embedcalc.h"
#include "modules/embed/report/embedreport.h"

namespace kesto::embed {

namespace {

// Defined only in this file; the mount lambda in embedRecord is the one place it is created.
class EmbedModule : public kit::KitModule {
public:
    EmbedModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, embedSchema(), QString::fromLatin1(kSettingsKey)) {}

    // Runs the state start left through loadEmbedState again; mount calls it right after start.
    void settle() { KitModule::setState(loadEmbedState(getState())); }
    // Each state set from outside is normalised before the kit stores it.
    void setState(const Json& flat) override { KitModule::setState(loadEmbedState(flat)); }

protected:
    // Reads a string field of the state, falling back to def when the key is absent.
    std::string str(const char* k, const char* def) const { return S().value(k, std::string(def)); }
    // A line of text in the card being built.
    void panelText(const QString& text) {
        // Adds the label to the card opened last, so it must follow a card() call.
        auto* l = new QLabel(text);
        l->setWordWrap(true);
        cards().back()->layout()->addWidget(l);
    }
    // Segmented switches hold "on" or "off"; an absent key counts as off.
    bool on(const char* k) const { return str(k, "off") == "on"; }

    void buildPanel() override {
        // Auto sizes and beam capacity are worked out from the current entries, so the B · H line
        // and the φVn / φMn line follow them.
        const AutoSizes a = autoSizes(kit::withoutUi(S()));
        const EmbedInput in = inputOf(kit::withoutUi(S()));
        const BeamCap cap = beamCap(in);
        card(QStringLiteral("부재"));
        textRow("name", QStringLiteral("부재 이름"));
        segmentedRow("conn", QStringLiteral("접합 유형"), true);
        segmentedRow("secMode", QStringLiteral("보 단면"), true);
        // "db" picks a listed section; any other mode shows the five dimensions instead.
        if (str("secMode", "db") == "db") {
            choiceRow("sec", QStringLiteral("규격"));
        } else {
            pairs(compactRow("d", QStringLiteral("d"), QStringLiteral("mm"), {10, 0}), compactRow("bf", QStringLiteral("bf"), QStringLiteral("mm"), {10, 0}));
            pairs(compactRow("tw", QStringLiteral("tw"), QStringLiteral("mm"), {1, 0}), compactRow("tf", QStringLiteral("tf"), QStringLiteral("mm"), {1, 0}));
            compactRow("rf", QStringLiteral("필렛 r"), QStringLiteral("mm"), {1, 0});
        }
        choiceRow("steel", QStringLiteral("강재 (플레이트)"));
        // Rib steel is asked for only when a rib is on, matching design, which requires FyRib only
        // in that case.
        if (on("hRib") || on("vRib")) choiceRow("ribSteel", QStringLiteral("강재 (리브)"));
        pairs(choiceRow("fck", QStringLiteral("콘크리트 fck")), choiceRow("lambda", QStringLiteral("경량콘크리트")));

        card(QStringLiteral("설계 부재력"));
        segmentedRow("pctMode", QStringLiteral("백분율 입력"), true);
        const bool pct = on("pctMode");
        // φVn is held in N and φMn in N·mm, hence the divisions by 1e3 and 1e6. φMn is shown only
        // for a moment connection, the only case in which design also scales Mx.
        if (pct) {
            numberRow("pct", QStringLiteral("백분율"), QStringLiteral("%"), {5, 0, 100});
            panelText(QStringLiteral("보 φVn %1 kN").arg(q(fmt(cap.phiVn / 1e3, 1))) +
                    (in.moment ? QStringLiteral(" · φMn %1 kN·m").arg(q(fmt(cap.phiMn / 1e6, 1))) : QString()));
        }
        numberRow("Nu", QStringLiteral("축력 Nu"), QStringLiteral("kN"), {5, {}, {}, QStringLiteral("인장 +")});
        pairs(compactRow("Mx", QStringLiteral("면밖 휨 Mx"), QStringLiteral("kN·m"), {1}), compactRow("My", QStringLiteral("면밖 휨 My"), QStringLiteral("kN·m"), {1}));
        pairs(compactRow("Vx", QStringLiteral("전단 Vx"), QStringLiteral("kN"), {5}), compactRow("Vy", QStringLiteral("전단 Vy"), QStringLiteral("kN"), {5}));
        // In percentage mode design replaces Vy by pct % of φVn, so the typed Vy is greyed out.
        if (pct && input("Vy")) input("Vy")->setEnabled(false);

        card(QStringLiteral("임베디드 플레이트"));
        pairs(segmentedRow("bMode", QStringLiteral("너비"), true), segmentedRow("hMode", QStringLiteral("높이"), true));
        // B and H entries appear only in user mode, while the line below shows the sizes autoSizes
        // derives in either mode.
        if (str("bMode", "auto") == "user") compactRow("B", QStringLiteral("너비 B"), QStringLiteral("mm"), {10, 0});
        if (str("hMode", "auto") == "user") compactRow("H", QStringLiteral("높이 H"), QStringLiteral("mm"), {10, 0});
        panelText(QStringLiteral("B %1 · H %2 mm").arg(q(fmt(a.B, 0)), q(fmt(a.H, 0))));
        numberRow("t", QStringLiteral("두께 t"), QStringLiteral("mm"), {1, 0});
        segmentedRow("bearM", QStringLiteral("압축 전달"), true);

        card(QStringLiteral("전단 플레이트"));
        segmentedRow("sp", QStringLiteral("상세"), true);
        if (str("sp", "yes") == "yes") {
            segmentedRow("spHMode", QStringLiteral("높이"), true);
            if (str("spHMode", "auto") == "user") compactRow("spH", QStringLiteral("높이"), QStringLiteral("mm"), {10, 0});
            pairs(compactRow("spT", QStringLiteral("두께"), QStringLiteral("mm"), {1, 0}), compactRow("spE", QStringLiteral("편심 e"), QStringLiteral("mm"), {5, 0}));
            compactRow("spGap", QStringLiteral("간격"), QStringLiteral("mm"), {1, 0});
        }

        card(QStringLiteral("리브 플레이트"));
        // One loop over both ribs: each tuple gives the switch key, its label and the keys of end
        // distance, height and thickness, which are shown only while that rib is on.
        for (auto [k, label, dr, h, t] : {std::tuple{"hRib", "수평 리브", "hDr", "hH", "hT"}, {"vRib", "수직 리브", "vDr", "vH", "vT"}}) {
            segmentedRow(k, q(label), true);
            if (on(k)) {
                pairs(compactRow(dr, QStringLiteral("단부거리"), QStringLiteral("mm"), {5, 0}), compactRow(h, QStringLiteral("높이"), QStringLiteral("mm"), {10, 0}));
                compactRow(t, QStringLiteral("두께"), QStringLiteral("mm"), {1, 0});
            }
        }

        card(QStringLiteral("지지 콘크리트"));
        numberRow("th", QStringLiteral("부재 두께"), QStringLiteral("mm"), {10, 0});
        // Each of the four concrete edges gets a check box paired with its edge distance.
        for (auto [k, key, label] : {std::tuple{"eLOn", "eL", "좌측"}, {"eROn", "eR", "우측"}, {"eTOn", "eT", "상부"}, {"eBOn", "eB", "하부"}})
            pairs(checkRow(k, q(label)), compactRow(key, QStringLiteral("연단"), QStringLiteral("mm"), {10, 0}));

        card(QStringLiteral("앵커볼트"));
        segmentedRow("install", QStringLiteral("설치"), true);
        {
            // Switching the installation takes the first anchor type of the new one.
            const auto types = anchors::typesOf(str("install", "cast"));
            // The stored type is replaced before choiceRow is built, so the list never opens on a
            // type the new installation lacks.
            if (std::find(types.begin(), types.end(), str("atype", "")) == types.end()) store("atype", types.front());
        }
        choiceRow("atype", QStringLiteral("앵커 유형"));
        pairs(choiceRow("bolt", QStringLiteral("지름")), choiceRow("bmat", QStringLiteral("재질")));
        numberRow("hef", QStringLiteral("묻힘깊이 hef"), QStringLiteral("mm"), {10, 0});
        // The anchor type decides the extra rows: hook length for J and L, bond stresses for
        // adhesive, head diameter for headed and stud, and Np for the expansion and undercut
        // types, which design requires for post-installed anchors that are not adhesive.
        const std::string t = str("atype", "headed");
        if (t == "J" || t == "L") numberRow("eh", QStringLiteral("갈고리 eh"), QStringLiteral("mm"), {5, 0});
        if (t == "adhesive")
            pairs(compactRow("tauCr", QStringLiteral("τcr"), QStringLiteral("MPa"), {0.1, 0}), compactRow("tauUncr", QStringLiteral("τuncr"), QStringLiteral("MPa"), {0.1, 0}));
        if (t == "headed" || t == "stud") numberRow("headDia", QStringLiteral("헤드 지름"), QStringLiteral("mm"), {1, 0, {}, QStringLiteral("0 = 너트 대변")});
        if (t == "expT" || t == "expD" || t == "undercut") numberRow("Np", QStringLiteral("인발 Np"), QStringLiteral("kN"), {1, 0});
        pairs(segmentedRow("concrete", QStringLiteral("콘크리트")), segmentedRow("supp", QStringLiteral("보조철근"), true));

        card(QStringLiteral("앵커 배치"));
        pairs(compactRow("ex", QStringLiteral("연단거리 X"), QStringLiteral("mm"), {5, 0}), compactRow("ey", QStringLiteral("연단거리 Y"), QStringLiteral("mm"), {5, 0}));
        pairs(choiceRow("ncol", QStringLiteral("열수 (수평)")), choiceRow("nrow", QStringLiteral("행수 (수직)")));

        card(QStringLiteral("강도감소계수"));
        segmentedRow("phiMode", QStringLiteral("φ"), true);
        // The nine user factors share one option set; design rejects any factor outside (0, 1]
        // with a single warning.
        if (str("phiMode", "kds") == "user") {
            const kit::NumberOpts o{0.05, 0.5, 1, {}};
            pairs(compactRow("phiPlate", QStringLiteral("플레이트 휨"), QString(), o), compactRow("phiBrg", QStringLiteral("지압"), QString(), o));
            pairs(compactRow("phiYield", QStringLiteral("판요소 항복"), QString(), o), compactRow("phiRupture", QStringLiteral("판요소 파단"), QString(), o));
            pairs(compactRow("phiST", QStringLiteral("앵커 인장"), QString(), o), compactRow("phiSV", QStringLiteral("앵커 전단"), QString(), o));
            pairs(compactRow("phiCT", QStringLiteral("콘크리트 인장"), QString(), o), compactRow("phiCV", QStringLiteral("콘크리트 전단"), QString(), o));
            compactRow("phiP", QStringLiteral("인발"), QString(), o);
        }
    }

    // The calculation is kept in m_calc, which res, summary, drawResult, appendix and drawings
    // read until the next compute.
    kit::EngineAnswer compute(const Json& flat) override {
        m_calc = kit::calculate(embedCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 지압, 플레이트 두께, 전단 플레이트·리브와 앵커볼트(인장·전단·상호작용)를 검토합니다.");
    }
    // Drawn with an empty result, so the preview needs no calculation.
    QString previewSvg() const override { return q(frontSvg(kit::withoutUi(S()), Json())); }

    const Json& res() const { return m_calc.result; }

    // Every key figure except 최대 검토비 is passed on.
    std::vector<kit::SummaryFigure> summary() const override {
        std::vector<kit::SummaryFigure> out;
        for (const auto& k : embedKeyFigures(kit::withoutUi(S()), m_calc))
            if (k.label != QStringLiteral("최대 검토비")) out.push_back({k.label, k.value, k.sub, k.fail});
        return out;
    }

    void drawResult() override {
        const Json& r = res();
        // design returns early with warnings and an empty check list when an input or the bearing
        // equilibrium fails, so such a run draws no result cards here.
        if (!r.contains("checks") || r["checks"].empty()) return;
        const Json S0 = kit::withoutUi(S());
        QVBoxLayout* figs = outCard(QStringLiteral("입면 · 측면 단면"));
        outFigure(q(frontSvg(S0, r)), figs);
        outFigure(q(sideSvg(S0, r)), figs);
        QStringList hint;
        // axes is empty when compression transfer by bearing is off, because design fills it only
        // in bearing mode.
        if (r["axes"].empty()) hint << QStringLiteral("앵커 전담 (탄성 분배)");
        for (const auto& a : r["axes"]) hint << QStringLiteral("축 %1 %2").arg(q(a["axis"].get<std::string>()), q(a["mode"].get<std::string>()));
        outText(hint.join(QStringLiteral(" · ")), figs);
        // The check list shares the baseplate Check layout, so baseplate's row builder serves it.
        outTable(baseplate::checkRows(r), outCard(QStringLiteral("임베디드 플레이트 검토")));
        QVBoxLayout* plate = outCard(QStringLiteral("지압 및 플레이트"));
        outTable(forceRows(r), plate);
        outTable(candidateRows(r), plate);
    }

    std::vector<kit::AppendixBlock> appendix() const override { return embedAppendix(kit::withoutUi(S()), m_calc); }

    std::vector<NamedSvg> drawings() const override {
        const Json S0 = kit::withoutUi(S());
        return {{q(frontSvg(S0, res())), QStringLiteral("임베디드 플레이트 입면")}, {q(sideSvg(S0, res())), QStringLiteral("측면 단면 · 지압")}};
    }

private:
    kit::Calculation m_calc;
};

}  // namespace

// Each mount adds the embed report, builds a module from a fresh record and normalises its state
// right after start.
ModuleRecord embedRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("embed");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(embedReport());
        auto m = std::make_unique<EmbedModule>(root, embedRecord());
        m->start();
        m->settle();
        return m;
    };
    return r;
}

}  // namespace kesto::embed
