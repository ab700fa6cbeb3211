/*
 * Builds the stair screen. StairModule lays out its input panel and then shows the engine's result
 * as figures and tables. The panel switches between a reinforced-concrete set of cards and a steel
 * set by the "material" value. Within either set, rows that depend on another choice (support,
 * flight sides, section kind, landing beam) appear only when that choice calls for them. Results
 * come from R().result, the JSON the calculation wrote, and are drawn only when present.
 * stairRecord registers the stair calculation and report before it creates the module, then calls
 * start and settle in that order.
 */
#include "modules/stair/app/stairmodule.h"

#include <QVBoxLayout>

#include "base/numfmt.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "modules/stair/figures/stairfigures.h"
#include "modules/stair/prep/staircalc.h"
#include "modules/stair/report/stairreport.h"

namespace kesto::stair {

namespace {

// Converts engine strings (SVG text, member names) for Qt widgets.
QString qs(const std::string& s) { return QString::fromStdString(s); }

class StairModule : public kit::KitModule {
public:
    // The kit base gets the stair schema and the settings key; every row key used in buildPanel is
    // given to the base by name.
    StairModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, stairSchema(), QString::fromLatin1(kSettingsKey)) {}

    // Runs the state already held through loadStairState. stairRecord calls this once after start,
    // so the starting state is normalised the same way as a state that arrives later through
    // setState.
    void settle() { KitModule::setState(loadStairState(getState())); }
    // Every incoming flat state passes through loadStairState before the base stores it.
    void setState(const Json& flat) override { KitModule::setState(loadStairState(flat)); }

protected:
    // Reads a string field of the current state, falling back to def when the key is absent. For
    // example, sv("support", "plate") yields "plate" for a state with no support key.
    std::string sv(const char* k, const char* def) const { return S().value(k, std::string(def)); }
    // Material defaults to "rc", so a state without it lays out the concrete cards.
    bool steel() const { return sv("material", "rc") == "steel"; }

    // Lays out one steel section under the key prefix p: a kind selector at p + "Kind", then the
    // rows for that kind. The kind defaults to "channel". Any kind other than channel or flat
    // falls to the typed rows Zp, Aw and unit weight.
    void steelSection(const std::string& p, const QString& title) {
        segmentedRow(p + "Kind", title, true);
        const std::string kind = sv((p + "Kind").c_str(), "channel");
        if (kind == "channel")
            choiceRow(p + "Name", QStringLiteral("ㄷ형강"));
        else if (kind == "flat")
            pairs(compactRow(p + "H", QStringLiteral("H"), QStringLiteral("mm"), {5, 0}), compactRow(p + "T", QStringLiteral("t"), QStringLiteral("mm"), {1, 0}));
        else {
            pairs(compactRow(p + "Zp", QStringLiteral("Zp"), QStringLiteral("cm³"), {1, 0}), compactRow(p + "Aw", QStringLiteral("Aw"), QStringLiteral("cm²"), {1, 0}));
            compactRow(p + "W", QStringLiteral("단위중량"), QStringLiteral("kg/m"), {1, 0});
        }
    }

    // Cards follow the state at build time. The concrete path shows support, thicknesses and
    // reinforcement, and for plate support the plate edge conditions. The steel path shows grades,
    // the stringer count and the stringer, sub-beam and optional landing-beam sections.
    void buildPanel() override {
        card(QStringLiteral("계단"));
        textRow("name", QStringLiteral("부재"));
        segmentedRow("material", QStringLiteral("재료"), true);
        // Support applies only to concrete; the steel path never shows it.
        if (!steel()) segmentedRow("support", QStringLiteral("지지"), true);
        segmentedRow("ends", QStringLiteral("단부"));

        card(QStringLiteral("형상"));
        pairs(numberRow("L1", QStringLiteral("좌측 계단참 L1"), QStringLiteral("m"), {0.1, 0}), numberRow("L2", QStringLiteral("우측 계단참 L2"), QStringLiteral("m"), {0.1, 0}));
        pairs(numberRow("Lh", QStringLiteral("수평 길이 Lh"), QStringLiteral("m"), {0.1, 0}), numberRow("H", QStringLiteral("높이 H"), QStringLiteral("m"), {0.1, 0}));
        numberRow("B", QStringLiteral("너비 B"), QStringLiteral("m"), {0.1, 0});
        if (!steel()) {
            pairs(numberRow("ts", QStringLiteral("계단 두께 ts"), QStringLiteral("mm"), {10, 0}), numberRow("tl", QStringLiteral("계단참 두께 tl"), QStringLiteral("mm"), {10, 0}));
            numberRow("cover", QStringLiteral("피복"), QStringLiteral("mm"), {5, 0});
        }

        card(QStringLiteral("하중"));
        pairs(numberRow("DLs", QStringLiteral("계단 고정"), QStringLiteral("kN/m²"), {0.5, 0}), numberRow("DLl", QStringLiteral("계단참 고정"), QStringLiteral("kN/m²"), {0.5, 0}));
        numberRow("LL", QStringLiteral("활하중"), QStringLiteral("kN/m²"), {0.5, 0});
        checkRow("slopeArea", QStringLiteral("계단 하중을 경사면적당으로"));

        if (!steel()) {
            card(QStringLiteral("재료 · 배근"));
            pairs(numberRow("fck", QStringLiteral("fck"), QStringLiteral("MPa"), {1, 0}), choiceRow("fy", QStringLiteral("fy (MPa)")));
            pairs(choiceRow("lambda", QStringLiteral("λ")), segmentedRow("env", QStringLiteral("환경")));
            pairs(choiceRow("bar0", QStringLiteral("첫 철근")), compactRow("nOpt", QStringLiteral("선택지"), QStringLiteral("개"), {1, 1, 9}));
            segmentedRow("mainPos", QStringLiteral("주근 위치"));
            segmentedRow("phiSet", QStringLiteral("φ"));
            // Plate edges matter only for plate support, which is also what an unset support reads
            // as.
            if (sv("support", "plate") == "plate") {
                card(QStringLiteral("판 경계"));
                pairs(choiceRow("landUpper", QStringLiteral("계단참 위변")), choiceRow("landLower", QStringLiteral("계단참 아래변")));
                segmentedRow("flightSides", QStringLiteral("계단부 측면"), true);
                // The joint row shows once either flight side is supported. The confirmation check
                // shows only for "both", matching the engine's bothConfirmed warning.
                if (sv("flightSides", "free") != "free") segmentedRow("joint", QStringLiteral("접합면"));
                if (sv("flightSides", "free") == "both") checkRow("bothConfirmed", QStringLiteral("벽체 정착 상세 확인"));
            }
        } else {
            card(QStringLiteral("강재"));
            pairs(choiceRow("grade", QStringLiteral("부재 강종")), choiceRow("plateGrade", QStringLiteral("판 강종")));
            segmentedRow("nStringers", QStringLiteral("스트링거 수"));
            steelSection("str", QStringLiteral("스트링거"));
            steelSection("sub", QStringLiteral("계단참 소보"));
            numberRow("subS", QStringLiteral("소보 간격"), QStringLiteral("m"), {0.1, 0});
            pairs(compactRow("treadT", QStringLiteral("디딤판 t"), QStringLiteral("mm"), {1, 0}), compactRow("treadB1", QStringLiteral("너비 B1"), QStringLiteral("mm"), {10, 0}));
            pairs(compactRow("treadH1", QStringLiteral("다리 H1"), QStringLiteral("mm"), {5, 0}), compactRow("treadH2", QStringLiteral("다리 H2"), QStringLiteral("mm"), {5, 0}));
            numberRow("landT", QStringLiteral("계단참 플레이트"), QStringLiteral("mm"), {1, 0});
            checkRow("selfWeight", QStringLiteral("형강 자중 포함"));
            checkRow("landingBeam", QStringLiteral("랜딩 빔"));
            // The landing-beam section rows appear only when the landingBeam value is exactly
            // true.
            if (S().value("landingBeam", false) == true) steelSection("beam", QStringLiteral("랜딩 빔"));
        }
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 계단을 해석하고 부재마다 휨 배근과 전단을 검토합니다.");
    }
    // The preview draws the elevation from the state with UI keys removed and an empty result, so
    // it can show before any analysis.
    QString previewSvg() const override { return qs(elevationSvg(kit::withoutUi(S()), Json())); }

    const Json& res() const { return R().result; }

    // Reuses the report's key figures on a Calculation that holds only the current result, copying
    // each figure field for field.
    std::vector<kit::SummaryFigure> summary() const override {
        kit::Calculation c;
        c.result = res();
        std::vector<kit::SummaryFigure> out;
        for (const auto& k : stairKeyFigures(c)) out.push_back({k.label, k.value, k.sub, k.fail});
        return out;
    }

    void drawResult() override {
        const Json& r = res();
        // Nothing is drawn unless the result is an object whose status is "ok"; the engine sets
        // that status only at the end of a successful design.
        if (!r.is_object() || r.value("status", std::string()) != "ok") return;
        const Json S0 = kit::withoutUi(S());
        QVBoxLayout* figs = outCard(QStringLiteral("계단 단면 · 단면력"));
        outFigure(qs(elevationSvg(S0, r)), figs);
        // The plate key exists only for plate-support results, which add the mx and my contour
        // figures.
        if (r.contains("plate")) {
            outFigure(qs(plateSvg(r, "mx")), figs);
            outFigure(qs(plateSvg(r, "my")), figs);
        }
        // Steel results show their check table and stop, because they carry no members array.
        if (r.value("steel", false)) {
            outTable(steelRows(r), outCard(QStringLiteral("부재 검토")));
            return;
        }
        outTable(memberRows(r), outCard(QStringLiteral("부재")));
        // Members without a bottom section are skipped. A top table is added only when the engine
        // designed a negative-moment face for that member.
        for (std::size_t k = 0; k < r["members"].size(); ++k) {
            if (!r["members"][k].contains("bottom")) continue;
            QVBoxLayout* c = outCard(qs(r["members"][k]["name"]) + QStringLiteral(" 배근 선택지"));
            outTable(optionRows(r, static_cast<int>(k), "bottom"), c);
            if (r["members"][k].contains("top")) outTable(optionRows(r, static_cast<int>(k), "top"), c);
        }
    }

    // The elevation is always exported. The two moment contours are added only when the result is
    // an object holding plate data; before analysis res() may not be an object at all.
    std::vector<NamedSvg> drawings() const override {
        const Json S0 = kit::withoutUi(S());
        std::vector<NamedSvg> out{{qs(elevationSvg(S0, res())), QStringLiteral("계단 단면")}};
        if (res().is_object() && res().contains("plate")) {
            out.push_back({qs(plateSvg(res(), "mx")), QStringLiteral("길이 방향 모멘트")});
            out.push_back({qs(plateSvg(res(), "my")), QStringLiteral("폭 방향 모멘트")});
        }
        return out;
    }
};

}  // namespace

// On each mount, adds the stair calculation and report to the kit, then creates the module, starts
// it and settles it. settle must follow start so that it works on the state start has set up.
ModuleRecord stairRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("stair");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addCalculation(stairCalculation());
        kit::addReport(stairReport());
        auto m = std::make_unique<StairModule>(root, stairRecord());
        m->start();
        m->settle();
        return m;
    };
    return r;
}

}  // namespace kesto::stair
