/*
 * Defines the baseplate module's screen on top of the kit module base. buildPanel lays out input
 * cards whose rows depend on the stored shape, section mode, rib, support, installation, anchor
 * type and φ mode. compute runs the baseplate calculation on the flat input and keeps the result
 * in m_calc; the summary, result, appendix and drawing overrides all read that stored calculation.
 * State given through setState or settle passes through loadBaseState. baseRecord registers the
 * module so that mounting adds the report, creates the module, starts it and then settles it.
 */
#include "modules/baseplate/app/basemodule.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "base/numfmt.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "modules/baseplate/figures/basefigures.h"
#include "modules/baseplate/prep/basecalc.h"
#include "modules/baseplate/report/basereport.h"

namespace kesto::baseplate {

namespace {

// Maps the mode word of each result axis to its Korean label; any other word, an empty one
// included, gets the label for no equilibrium.
const char* modeText(const std::string& m) {
    if (m == "axial") return "축력만 (등분포)";
    if (m == "small") return "작은 편심 (지압만)";
    if (m == "large") return "큰 편심 (앵커 인장)";
    if (m == "uplift") return "들림 (앵커 인장)";
    return "평형 불가";
}

class BaseModule : public kit::KitModule {
public:
    BaseModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, baseSchema(), QString::fromLatin1(kSettingsKey)) {}

    // baseRecord calls this after start(), so whatever state the module holds then is run through
    // loadBaseState as well.
    void settle() { KitModule::setState(loadBaseState(getState())); }
    void setState(const Json& flat) override { KitModule::setState(loadBaseState(flat)); }

protected:
    // Reads a setting as text with a fallback; the fallbacks used below ("H", "db", "off", "ped",
    // "cast", "kds") decide which rows show when a key is missing.
    std::string str(const char* k, const char* def) const { return S().value(k, std::string(def)); }
    // A line of text in the card being built.
    void panelText(const QString& text) {
        // The label goes into the layout of the last card created, so it must follow a card()
        // call; the layout's widget takes ownership of it.
        auto* l = new QLabel(text);
        l->setWordWrap(true);
        cards().back()->layout()->addWidget(l);
    }

    void buildPanel() override {
        // Every branch below reads the settings as stored when the panel is built; shape "P"
        // replaces the section rows with the diameter and wall thickness rows.
        const bool pipe = str("shape", "H") == "P";
        card(QStringLiteral("부재"));
        textRow("name", QStringLiteral("부재 이름"));
        segmentedRow("shape", QStringLiteral("기둥 형상"), true);
        if (pipe) {
            pairs(numberRow("D", QStringLiteral("바깥지름 D"), QStringLiteral("mm"), {10, 0}),
                  numberRow("tp", QStringLiteral("관 두께 t"), QStringLiteral("mm"), {1, 0}));
        } else {
            segmentedRow("secMode", QStringLiteral("기둥 단면"), true);
            if (str("secMode", "db") == "db") {
                choiceRow("sec", QStringLiteral("규격"));
            } else {
                pairs(compactRow("d", QStringLiteral("d"), QStringLiteral("mm"), {10, 0}), compactRow("bf", QStringLiteral("bf"), QStringLiteral("mm"), {10, 0}));
                pairs(compactRow("tw", QStringLiteral("tw"), QStringLiteral("mm"), {1, 0}), compactRow("tf", QStringLiteral("tf"), QStringLiteral("mm"), {1, 0}));
            }
        }
        choiceRow("steel", QStringLiteral("강재 (플레이트)"));
        // The rib steel row appears only for a non-pipe column with ribs on, the same condition as
        // the rib rows below.
        if (!pipe && str("rib", "off") == "on") choiceRow("ribSteel", QStringLiteral("강재 (리브)"));
        pairs(choiceRow("fck", QStringLiteral("콘크리트 fck")), choiceRow("lambda", QStringLiteral("경량콘크리트")));

        card(QStringLiteral("설계 부재력"));
        numberRow("Pu", QStringLiteral("축력 Pu"), QStringLiteral("kN"), {10, {}, {}, QStringLiteral("압축 +")});
        pairs(compactRow("Mx", QStringLiteral("휨 Mx"), QStringLiteral("kN·m"), {5}), compactRow("My", QStringLiteral("휨 My"), QStringLiteral("kN·m"), {5}));
        pairs(compactRow("Vx", QStringLiteral("전단 Vx"), QStringLiteral("kN"), {5}), compactRow("Vy", QStringLiteral("전단 Vy"), QStringLiteral("kN"), {5}));

        card(QStringLiteral("베이스플레이트"));
        if (pipe) {
            numberRow("Dp", QStringLiteral("지름"), QStringLiteral("mm"), {10, 0});
        } else {
            pairs(compactRow("B", QStringLiteral("너비 B"), QStringLiteral("mm"), {10, 0}), compactRow("N", QStringLiteral("길이 N"), QStringLiteral("mm"), {10, 0}));
        }
        pairs(compactRow("t", QStringLiteral("두께 t"), QStringLiteral("mm"), {1, 0}), compactRow("grout", QStringLiteral("그라우트"), QStringLiteral("mm"), {5, 0}));
        segmentedRow("support", QStringLiteral("지지 콘크리트"), true);
        // Pedestal width, length and height rows appear only while support is "ped", which is also
        // the fallback.
        if (str("support", "ped") == "ped") {
            pairs(compactRow("B2", QStringLiteral("페데스탈 너비"), QStringLiteral("mm"), {50, 0}),
                  compactRow("N2", QStringLiteral("페데스탈 길이"), QStringLiteral("mm"), {50, 0}));
            numberRow("ha", QStringLiteral("페데스탈 높이"), QStringLiteral("mm"), {50, 0});
        }

        card(QStringLiteral("리브 플레이트"));
        if (pipe) {
            // A pipe column gets a note instead of the rib switch, so "rib" cannot be changed here
            // for pipes.
            panelText(QStringLiteral("리브 미지원"));
        } else {
            segmentedRow("rib", QStringLiteral("리브"), true);
            if (str("rib", "off") == "on") {
                pairs(compactRow("tr", QStringLiteral("두께"), QStringLiteral("mm"), {1, 0}), compactRow("hr", QStringLiteral("높이"), QStringLiteral("mm"), {10, 0}));
                choiceRow("nr", QStringLiteral("개수 (플랜지 한쪽)"));
            }
        }

        card(QStringLiteral("앵커볼트"));
        segmentedRow("install", QStringLiteral("설치"), true);
        {
            // Switching the installation takes the first anchor type of the new one.
            const auto types = anchors::typesOf(str("install", "cast"));
            // When the stored anchor type is not among the chosen installation's types, the first
            // of them is stored before the choice row is built, so the row opens on a type of that
            // installation.
            if (std::find(types.begin(), types.end(), str("atype", "")) == types.end()) store("atype", types.front());
        }
        choiceRow("atype", QStringLiteral("앵커 유형"));
        pairs(choiceRow("bolt", QStringLiteral("지름")), choiceRow("bmat", QStringLiteral("재질")));
        numberRow("hef", QStringLiteral("묻힘깊이 hef"), QStringLiteral("mm"), {10, 0});
        // The rows that follow depend on the type: "J" and "L" add the hook length, "adhesive"
        // adds the two bond stresses, and "expT", "expD" and "undercut" add the pull-out strength.
        const std::string t = str("atype", "headed");
        if (t == "J" || t == "L") numberRow("eh", QStringLiteral("갈고리 eh"), QStringLiteral("mm"), {5, 0});
        if (t == "adhesive")
            pairs(compactRow("tauCr", QStringLiteral("τcr"), QStringLiteral("MPa"), {0.1, 0}), compactRow("tauUncr", QStringLiteral("τuncr"), QStringLiteral("MPa"), {0.1, 0}));
        if (t == "expT" || t == "expD" || t == "undercut") numberRow("Np", QStringLiteral("인발 Np"), QStringLiteral("kN"), {1, 0});
        pairs(segmentedRow("concrete", QStringLiteral("콘크리트")), segmentedRow("supp", QStringLiteral("보조철근"), true));

        card(QStringLiteral("앵커 배치"));
        if (pipe) {
            pairs(compactRow("dc", QStringLiteral("연단 dc"), QStringLiteral("mm"), {5, 0}), compactRow("nb", QStringLiteral("개수"), QStringLiteral("EA"), {1, 2}));
        } else {
            pairs(compactRow("ex", QStringLiteral("연단 x"), QStringLiteral("mm"), {5, 0}), compactRow("ey", QStringLiteral("연단 y"), QStringLiteral("mm"), {5, 0}));
            pairs(choiceRow("nx", QStringLiteral("개수 x")), choiceRow("ny", QStringLiteral("개수 y")));
        }
        segmentedRow("shearTr", QStringLiteral("전단 전달"));

        card(QStringLiteral("강도감소계수"));
        segmentedRow("phiMode", QStringLiteral("φ"), true);
        // The seven user φ rows appear only when phiMode is "user", and all of them share the
        // options o.
        if (str("phiMode", "kds") == "user") {
            const kit::NumberOpts o{0.05, 0.5, 1, {}};
            pairs(compactRow("phiPlate", QStringLiteral("플레이트 휨"), QString(), o), compactRow("phiBrg", QStringLiteral("지압"), QString(), o));
            pairs(compactRow("phiST", QStringLiteral("앵커 강재 인장"), QString(), o), compactRow("phiSV", QStringLiteral("앵커 강재 전단"), QString(), o));
            pairs(compactRow("phiCT", QStringLiteral("콘크리트 인장"), QString(), o), compactRow("phiP", QStringLiteral("인발"), QString(), o));
            compactRow("phiCV", QStringLiteral("콘크리트 전단"), QString(), o);
        }
    }

    kit::EngineAnswer compute(const Json& flat) override {
        // The calculation is both kept in m_calc and handed to keepCalculation; every later view
        // reads m_calc rather than computing again.
        m_calc = kit::calculate(baseCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 콘크리트 지압, 플레이트 두께, 리브와 앵커볼트(인장·전단·상호작용)를 검토합니다.");
    }
    // The preview draws the plan from the inputs with an empty result, so it needs no computation.
    QString previewSvg() const override { return q(planSvg(kit::withoutUi(S()), Json())); }

    const Json& res() const { return m_calc.result; }

    std::vector<kit::SummaryFigure> summary() const override {
        const Json& r = res();
        // Without a non-empty "checks" array there is no summary; drawResult opens with the same
        // guard.
        if (!r.contains("checks") || r["checks"].empty()) return {};
        const Json S0 = kit::withoutUi(S());
        std::vector<kit::SummaryFigure> out;
        const Json* brg = nullptr;
        // If several checks have id "BRG", the last one is used; when it is marked "na", the text
        // "fp,max" stands in place of the ratio.
        for (const auto& c : r["checks"])
            if (c["id"] == "BRG") brg = &c;
        if (brg)
            out.push_back({QStringLiteral("지압"), (*brg)["na"].get<bool>() ? QStringLiteral("fp,max") : q(fmt((*brg)["ratio"].get<double>(), 3)),
                           QStringLiteral("fp %1 / %2 MPa").arg(q(fmt((*brg)["demand"].get<double>(), 2)), q(fmt((*brg)["cap"].get<double>(), 2))),
                           !(*brg)["ok"].get<bool>()});
        // Four key figures are picked out by their exact label text; if baseKeyFigures renames
        // one, it drops out of the summary without any error.
        for (const auto& k : baseKeyFigures(S0, m_calc))
            if (k.label == QStringLiteral("플레이트 두께") || k.label == QStringLiteral("앵커 인장") || k.label == QStringLiteral("앵커 전단") ||
                k.label == QStringLiteral("판정"))
                out.push_back({k.label, k.value, k.sub, k.fail});
        return out;
    }

    void drawResult() override {
        const Json& r = res();
        if (!r.contains("checks") || r["checks"].empty()) return;
        const Json S0 = kit::withoutUi(S());
        QVBoxLayout* figs = outCard(QStringLiteral("평면 · 지압"));
        outFigure(q(planSvg(S0, r)), figs);
        outFigure(q(elevationSvg(S0, r)), figs);
        QStringList modes;
        // Each entry of "axes" gives one label of its axis and mode, and the labels are joined
        // into one line under the figures.
        for (const auto& a : r["axes"]) modes << QStringLiteral("축 %1 %2").arg(q(a["axis"].get<std::string>()), q(modeText(a["mode"])));
        outText(modes.join(QStringLiteral(" · ")), figs);
        outTable(checkRows(r), outCard(QStringLiteral("베이스플레이트 검토")));
        outTable(axisRows(r), outCard(QStringLiteral("지압 및 플레이트")));
    }

    std::vector<kit::AppendixBlock> appendix() const override { return baseAppendix(kit::withoutUi(S()), m_calc); }

    std::vector<NamedSvg> drawings() const override {
        const Json S0 = kit::withoutUi(S());
        // Both drawings take the stored result as it is, without the checks guard used by summary
        // and drawResult.
        return {{q(planSvg(S0, res())), QStringLiteral("베이스플레이트 평면")}, {q(elevationSvg(S0, res())), QStringLiteral("지압 · 앵커 인장")}};
    }

private:
    kit::Calculation m_calc;
};

}  // namespace

ModuleRecord baseRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("base");
    // Mounting adds the report, then builds the module from a fresh baseRecord(), starts it and
    // settles its state, in that order.
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(baseReport());
        auto m = std::make_unique<BaseModule>(root, baseRecord());
        m->start();
        m->settle();
        return m;
    };
    return r;
}

}  // namespace kesto::baseplate
