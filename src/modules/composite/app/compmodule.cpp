/*
 * Screen module for the composite beam check. Its input panel changes by form (enc, fix or the
 * open default) and by toggles. compute runs the registered composite calculation on the flat
 * record and keeps it in m_calc, and every result view reads that kept result. summary, drawResult
 * and tables give nothing until the result holds both checks and in. State set on the module
 * passes through loadCompState first, and compRecord builds, starts and settles the module when it
 * is mounted.
 */
#include "modules/composite/app/compmodule.h"

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "base/numfmt.h"
#include "core/export/tablewidget.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/theme.h"
#include "modules/composite/figures/compfigures.h"
#include "modules/composite/prep/compcalc.h"
#include "modules/composite/report/compreport.h"

namespace kesto::comp {

namespace {

QString fq(double v, int d) { return QString::fromStdString(fmt(v, d)); }

// KitModule supplies the panel rows and the state; TableSource lets export read the result tables,
// which this class owns.
class CompModule : public kit::KitModule, public TableSource {
public:
    // Hands the composite schema and the settings key to KitModule.
    CompModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, compSchema(), QString::fromLatin1(kSettingsKey)) {}

    // Re-applies the current state through loadCompState, so the state present after start is
    // loaded the same way as any later setState.
    void settle() { KitModule::setState(loadCompState(getState())); }
    void setState(const Json& flat) override { KitModule::setState(loadCompState(flat)); }

    // Builds one QTableWidget per table and keeps ownership in m_tables, clearing the previous set
    // first. The returned pointers therefore last only until the next call. An enc result gives
    // the check and plastic tables. Other forms give the check, section and load tables, plus
    // vibration when the result has it.
    std::vector<NamedTable> tables() override {
        const Json& r = m_calc.result;
        if (!r.contains("checks") || !r.contains("in")) return {};
        std::vector<std::pair<QString, std::vector<QStringList>>> list{{QStringLiteral("검토"), checkRows(r)}};
        if (r["in"]["form"] == "enc") {
            list.push_back({QStringLiteral("소성응력분포"), plasticRows(r)});
        } else {
            list.push_back({QStringLiteral("합성단면"), sectionRows(r)});
            list.push_back({QStringLiteral("하중"), loadRows(r)});
            if (r.contains("vib")) list.push_back({QStringLiteral("바닥 진동"), vibRows(r)});
        }
        m_tables.clear();
        std::vector<NamedTable> out;
        for (auto& [name, rows] : list) {
            m_tables.push_back(std::make_unique<QTableWidget>());
            xport::fillTable(m_tables.back().get(), resultTable(rows));
            out.push_back({name, m_tables.back().get()});
        }
        return out;
    }

protected:
    std::string str(const char* k, const char* def) const { return S().value(k, std::string(def)); }
    // A missing key counts as off; value() falls back to false before the comparison.
    bool on(const char* k) const { return S().value(k, false) == true; }

    // Shared by the main beam and the girder. The mode key chooses between picking a named
    // H-section (db, also the default) and typing H, B, tw, tf and r. The other arguments name the
    // record fields used for each.
    void sectionCard(const char* mode, const char* name, const char* H, const char* B, const char* tw, const char* tf, const char* r) {
        segmentedRow(mode, QStringLiteral("입력"), true);
        if (str(mode, "db") == "db") {
            choiceRow(name, QStringLiteral("H형강"));
        } else {
            pairs(numberRow(H, QStringLiteral("H"), QStringLiteral("mm"), {1, 0}), numberRow(B, QStringLiteral("B"), QStringLiteral("mm"), {1, 0}));
            pairs(numberRow(tw, QStringLiteral("tw"), QStringLiteral("mm"), {1, 0}), numberRow(tf, QStringLiteral("tf"), QStringLiteral("mm"), {1, 0}));
            numberRow(r, QStringLiteral("r"), QStringLiteral("mm"), {1, 0});
        }
    }

    // The rows shown depend on the state read at build time. enc gets its own section, bar,
    // stirrup and force cards and returns early. The other forms get the slab, stud, span, load,
    // vibration and criteria cards.
    void buildPanel() override {
        const bool enc = str("form", "open") == "enc";
        card(QStringLiteral("부재"));
        textRow("name", QStringLiteral("부재명"));
        segmentedRow("form", QStringLiteral("형식"), true);
        card(QStringLiteral("재료"));
        pairs(numberRow("fck", QStringLiteral("fck"), QStringLiteral("MPa"), {1, 18}), choiceRow("grade", QStringLiteral("강재")));
        // For enc the second material field is stirrup fy; the other forms ask for unit weight
        // instead.
        if (enc) pairs(numberRow("fyr", QStringLiteral("철근 fy"), QStringLiteral("MPa"), {10, 0}), numberRow("fys", QStringLiteral("스터럽 fy"), QStringLiteral("MPa"), {10, 0}));
        else pairs(numberRow("fyr", QStringLiteral("철근 fy"), QStringLiteral("MPa"), {10, 0}), numberRow("gam", QStringLiteral("단위중량"), QStringLiteral("kN/m³"), {0.5, 0}));
        if (enc) {
            card(QStringLiteral("강재 · 콘크리트 단면"));
            sectionCard("secMode", "secName", "H", "B", "tw", "tf", "r");
            pairs(numberRow("Bc", QStringLiteral("B"), QStringLiteral("mm"), {10, 0}), numberRow("Hc", QStringLiteral("H"), QStringLiteral("mm"), {10, 0}));
            pairs(numberRow("cc", QStringLiteral("피복"), QStringLiteral("mm"), {5, 0}), numberRow("dSteel", QStringLiteral("강재 상단 깊이"), QStringLiteral("mm"), {10, 0}));
            pairs(compactRow("nT", QStringLiteral("상부"), QStringLiteral("개"), {1, 0}), choiceRow("dT", QStringLiteral("지름")));
            pairs(compactRow("nB", QStringLiteral("하부"), QStringLiteral("개"), {1, 0}), choiceRow("dB", QStringLiteral("지름")));
            pairs(choiceRow("stirD", QStringLiteral("스터럽")), compactRow("stirS", QStringLiteral("간격"), QStringLiteral("mm"), {10, 0}));
            compactRow("legs", QStringLiteral("다리 수"), QStringLiteral("개"), {1, 2});
            card(QStringLiteral("부재력"));
            pairs(numberRow("Mu", QStringLiteral("Mu"), QStringLiteral("kN·m"), {10}), numberRow("Vu", QStringLiteral("Vu"), QStringLiteral("kN"), {10}));
            // The hint goes into the layout of the card added last, so it must come right after
            // the force card.
            auto* hint = new QLabel(QStringLiteral("해석에서 나온 계수 부재력을 그대로 넣으십시오."));
            setTone(hint, Tone::Note);
            cards().back()->layout()->addWidget(hint);
            return;
        }
        card(QStringLiteral("강재 단면"));
        sectionCard("secMode", "secName", "H", "B", "tw", "tf", "r");
        card(QStringLiteral("슬래브 · 데크"));
        pairs(numberRow("Ds", QStringLiteral("슬래브 두께"), QStringLiteral("mm"), {5, 0}), numberRow("deckW", QStringLiteral("데크 자중"), QStringLiteral("N/m²"), {10, 0}));
        checkRow("deck", QStringLiteral("데크 사용"));
        // Deck rib rows appear only while deck is on.
        if (on("deck")) {
            segmentedRow("deckDir", QStringLiteral("골 방향"));
            pairs(compactRow("hr", QStringLiteral("골 높이"), QStringLiteral("mm"), {5, 0}), compactRow("sr", QStringLiteral("피치"), QStringLiteral("mm"), {10, 0}));
            pairs(compactRow("br0", QStringLiteral("상부 폭"), QStringLiteral("mm"), {1, 0}), compactRow("br1", QStringLiteral("하부 폭"), QStringLiteral("mm"), {1, 0}));
        }
        card(QStringLiteral("스터드"));
        pairs(choiceRow("studD", QStringLiteral("지름")), compactRow("rows", QStringLiteral("열"), QStringLiteral("열"), {1, 1}));
        pairs(compactRow("studS", QStringLiteral("간격"), QStringLiteral("mm"), {10, 0}), compactRow("studL", QStringLiteral("길이"), QStringLiteral("mm"), {5, 0}));
        pairs(compactRow("studFu", QStringLiteral("Fu"), QStringLiteral("MPa"), {10, 0}), compactRow("studT", QStringLiteral("횡간격"), QStringLiteral("mm"), {5, 0}));
        card(QStringLiteral("경간 · 지지"));
        pairs(numberRow("L", QStringLiteral("경간 L"), QStringLiteral("m"), {0.5, 0}), numberRow("Bay", QStringLiteral("보 간격"), QStringLiteral("m"), {0.5, 0}));
        pairs(numberRow("Lb", QStringLiteral("비지지길이 Lb"), QStringLiteral("m"), {0.5, 0}), numberRow("Cb", QStringLiteral("Cb"), QString(), {0.05, 1, 3}));
        segmentedRow("shape", QStringLiteral("슬래브 형상"), true);
        // over appears only for the halfT shape; per its hint, 0 means half the spacing.
        if (str("shape", "T") == "halfT") numberRow("over", QStringLiteral("내민 길이"), QStringLiteral("mm"), {50, 0, {}, QStringLiteral("0 = 간격의 절반")});
        checkRow("shored", QStringLiteral("동바리 사용"));
        card(QStringLiteral("하중"));
        pairs(compactRow("Wc", QStringLiteral("시공"), QStringLiteral("N/m²"), {100, 0}), compactRow("Wf", QStringLiteral("마감"), QStringLiteral("N/m²"), {100, 0}));
        compactRow("Wl", QStringLiteral("활하중"), QStringLiteral("N/m²"), {100, 0});
        auto* comb = new QLabel(QStringLiteral("1.4D · 1.2D + 1.6L"));
        setTone(comb, Tone::Note);
        cards().back()->layout()->addWidget(comb);
        // Only the fix form asks for end top bars and their depth; they land in the load card
        // opened above.
        if (str("form", "open") == "fix") {
            pairs(compactRow("nTop", QStringLiteral("단부 상부철근"), QStringLiteral("개"), {1, 0}), choiceRow("dTop", QStringLiteral("지름")));
            compactRow("drc", QStringLiteral("철근 깊이"), QStringLiteral("mm"), {5, 0});
        }
        card(QStringLiteral("진동"));
        checkRow("vibOn", QStringLiteral("바닥 진동 검토"));
        if (on("vibOn")) {
            choiceRow("vibUse", QStringLiteral("용도"));
            pairs(compactRow("Kb", QStringLiteral("활하중 비율"), QStringLiteral("%"), {1, 0}), compactRow("beta", QStringLiteral("β"), QString(), {0.005, 0, {}, QStringLiteral("0 = 기본값")}));
            compactRow("floorW", QStringLiteral("바닥 폭"), QStringLiteral("m"), {1, 0, {}, QStringLiteral("0 = 제한 없음")});
            checkRow("girdOn", QStringLiteral("큰보 모드"));
            // Girder rows, including a second section card on the g-prefixed keys, appear only
            // while both vibration and girder mode are on.
            if (on("girdOn")) {
                numberRow("Lg", QStringLiteral("큰보 경간"), QStringLiteral("m"), {0.5, 0});
                sectionCard("gMode", "gName", "gH", "gB", "gtw", "gtf", "gr");
                segmentedRow("gConn", QStringLiteral("접합"));
                checkRow("gFix", QStringLiteral("큰보 단부 연속"));
            }
        }
        card(QStringLiteral("검토 기준"));
        pairs(compactRow("dConFix", QStringLiteral("시공 처짐"), QStringLiteral("mm"), {1, 0}), compactRow("dConN", QStringLiteral("L/"), QString(), {10, 60}));
        pairs(compactRow("dDLN", QStringLiteral("전체 L/"), QString(), {10, 60}), compactRow("dLLN", QStringLiteral("활하중 L/"), QString(), {10, 60}));
    }

    // Runs the composite calculation with an empty third argument. The result is kept both in
    // m_calc for the views and through keepCalculation, and the screen's answer is derived from
    // it.
    kit::EngineAnswer compute(const Json& flat) override {
        m_calc = kit::calculate(compCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }

    QString previewHint() const override { return QStringLiteral("입력을 채우고 해석 (F5)을 실행하면 검토 결과가 나옵니다"); }
    // The preview draws the section from the inputs alone, with UI keys stripped and an empty
    // result.
    QString previewSvg() const override { return q(sectionSvg(kit::withoutUi(S()), Json())); }

    // Finds a check by its id; gives nullptr when the result has no checks or none matches.
    const Json* check(const char* id) const {
        const Json& r = m_calc.result;
        if (!r.contains("checks")) return nullptr;
        for (const auto& c : r["checks"])
            if (c["id"] == id) return &c;
        return nullptr;
    }

    // An enc result shows bending, shear, φMn, the neutral axis and the verdict. Other forms show
    // the worst ratio in the construction and service groups, the composite ratio, vibration and
    // the verdict. A failing verdict lists the names of all failing checks.
    std::vector<kit::SummaryFigure> summary() const override {
        const Json& r = m_calc.result;
        if (!r.contains("checks") || !r.contains("in")) return {};
        const bool ok = r.value("ok", false);
        QStringList failing;
        for (const auto& c : r["checks"])
            if (!c["ok"].get<bool>()) failing << q(c["name"]);
        if (r["in"]["form"] == "enc") {
            const Json *em = check("EM"), *ev = check("EV");
            return {{QStringLiteral("휨"), fq((*em)["ratio"].get<double>(), 3), QStringLiteral("Mu %1 kN·m").arg(fq((*em)["demand"].get<double>(), 1)), !(*em)["ok"].get<bool>()},
                    {QStringLiteral("전단"), fq((*ev)["ratio"].get<double>(), 3), q(r["shear"]["name"]), !(*ev)["ok"].get<bool>()},
                    {QStringLiteral("φMn"), fq(r["phiMn"].get<double>(), 1) + QStringLiteral(" kN·m"), QString()},
                    {QStringLiteral("중립축"), QStringLiteral("c %1 mm").arg(fq(r["enc"]["c"].get<double>(), 1)), QString()},
                    {QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), ok ? QStringLiteral("휨 · 전단") : failing.join(QStringLiteral(", ")), !ok}};
        }
        // Keeps the largest ratio in the group and its check's name, and fails if any check in the
        // group fails. m starts at -1, so an empty group shows 0.000 with no name. For example,
        // ratios 0.62 and 0.88 give 0.880 under the second check's name.
        auto group = [&](const char* grp, const QString& title) {
            double m = -1;
            QString name;
            bool fail = false;
            for (const auto& c : r["checks"])
                if (c["grp"] == grp) {
                    if (c["ratio"].get<double>() > m) {
                        m = c["ratio"].get<double>();
                        name = q(c["name"]);
                    }
                    fail = fail || !c["ok"].get<bool>();
                }
            return kit::SummaryFigure{title, fq(std::max(m, 0.0), 3), name, fail};
        };
        const Json* sc = check("SC");
        const Json* vb = check("VB");
        return {group("시공시", QStringLiteral("시공단계")), group("사용시", QStringLiteral("사용단계")),
                {QStringLiteral("합성률"), fq(r["stud"]["ratio"].get<double>(), 3),
                 QStringLiteral("%1 · 스터드 %2개").arg(r["pos"]["full"].get<bool>() ? QStringLiteral("완전합성") : QStringLiteral("부분합성"), fq(r["stud"]["n"].get<double>(), 0)),
                 sc && !(*sc)["ok"].get<bool>()},
                vb ? kit::SummaryFigure{QStringLiteral("진동"), fq(r["vib"]["ap"].get<double>(), 3),
                                        QStringLiteral("% g · fn %1 Hz").arg(fq(r["vib"]["fn"].get<double>(), 2)), !(*vb)["ok"].get<bool>()}
                   : kit::SummaryFigure{QStringLiteral("진동"), QStringLiteral("-"), QStringLiteral("검토 안 함")},
                {QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), ok ? QStringLiteral("시공 · 사용 · 스터드") : failing.join(QStringLiteral(", ")), !ok}};
    }

    // An enc result draws the section with its plastic distribution, plus the check and plastic
    // tables. Other forms add a line giving effective width, shoring and stud layout, an elevation
    // figure, and the load and section tables, plus vibration when present.
    void drawResult() override {
        const Json& r = m_calc.result;
        if (!r.contains("checks") || !r.contains("in")) return;
        // UI-only keys are stripped so the figures draw from design inputs alone.
        const Json S0 = kit::withoutUi(S());
        if (r["in"]["form"] == "enc") {
            QVBoxLayout* c = outCard(QStringLiteral("단면 · 소성응력분포"));
            outFigure(q(sectionSvg(S0, r)), c);
            outTable(checkRows(r), outCard(QStringLiteral("검토")));
            outTable(plasticRows(r), outCard(QStringLiteral("소성응력분포")));
            return;
        }
        const Json& I = r["in"];
        QVBoxLayout* c = outCard(QStringLiteral("%1 개요도").arg(r["in"]["form"] == "fix" ? QStringLiteral("양단고정") : QStringLiteral("노출형")));
        outText(QStringLiteral("유효폭 %1 mm · %2 · 스터드 %3열 φ%4@%5")
                    .arg(fq(I["be"].get<double>(), 0), I["shored"].get<bool>() ? QStringLiteral("동바리 시공") : QStringLiteral("무지주"),
                         fq(r["stud"]["rows"].get<double>(), 0), fq(r["stud"]["d"].get<double>(), 0), fq(r["stud"]["s"].get<double>(), 0)),
                c);
        outFigure(q(sectionSvg(S0, r)), c);
        outFigure(q(elevationSvg(S0, r)), c);
        outTable(checkRows(r), outCard(QStringLiteral("검토")));
        outTable(loadRows(r), outCard(QStringLiteral("하중")));
        outTable(sectionRows(r), outCard(QStringLiteral("합성단면")));
        if (r.contains("vib")) outTable(vibRows(r), outCard(QStringLiteral("바닥 진동")));
    }

    std::vector<kit::AppendixBlock> appendix() const override { return compBasis(m_calc.result); }

    // The section and elevation drawings handed out for export, drawn from the stripped inputs and
    // the kept result.
    std::vector<NamedSvg> drawings() const override {
        const Json S0 = kit::withoutUi(S());
        return {{q(sectionSvg(S0, m_calc.result)), QStringLiteral("단면")}, {q(elevationSvg(S0, m_calc.result)), QStringLiteral("입면 · 모멘트도")}};
    }

private:
    // The last calculation run; every result view and export reads from it.
    kit::Calculation m_calc;
    // Owns the table widgets whose pointers tables() hands out.
    std::vector<std::unique_ptr<QTableWidget>> m_tables;
};

}  // namespace

// On mount the composite report is registered, then the module is built, started and settled, in
// that order.
ModuleRecord compRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("comp");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(compReport());
        auto m = std::make_unique<CompModule>(root, compRecord());
        m->start();
        m->settle();
        return m;
    };
    return r;
}

}  // namespace kesto::comp
