/*
 * Builds the crane runway-girder screen as a KitModule. buildPanel lays out input cards from the
 * current state, showing or hiding rows by mode and on/off fields. compute runs the crane
 * calculation and keeps it in m_calc, which feeds the summary, result tables, appendix and
 * drawings. State always passes through loadCraneState, both in setState and in settle after
 * start, so the panel reads a loaded record. The direct-mode wheel table edits the "wheels" array
 * via setValue, and adding or removing a row also rebuilds the panel. craneRecord registers the
 * crane report and mounts the module.
 */
#include "modules/crane/app/cranemodule.h"

#include <QGridLayout>
#include <algorithm>
#include <cmath>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/numfmt.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/theme.h"
#include "modules/crane/figures/cranefigures.h"
#include "modules/crane/prep/cranecalc.h"
#include "modules/crane/report/cranereport.h"

namespace kesto::crane {

namespace {

QString fq(double v, int d) { return QString::fromStdString(fmt(v, d)); }

class CraneModule : public kit::KitModule {
public:
    CraneModule(ModuleRoot& root, const ModuleRecord& rec)
        : KitModule(root, rec, craneSchema(), QString::fromLatin1(kSettingsKey)) {}

    // Reloads the current state through loadCraneState. mount calls this right after start.
    void settle() { KitModule::setState(loadCraneState(getState())); }

    // Every record set from outside is loaded over the schema defaults first.
    void setState(const Json& flat) override { KitModule::setState(loadCraneState(flat)); }

protected:
    std::string str(const char* k, const char* def) const { return S().value(k, std::string(def)); }
    // True only when the stored value equals true; a missing key gives false.
    bool on(const char* k) const { return S().value(k, false) == true; }

    // Rows join the card opened by the latest card() call, so card order sets the layout. Rows
    // tied to an off switch or another mode are not built, and changing those fields relies on a
    // panel rebuild to show them.
    void buildPanel() override {
        card(QStringLiteral("부재"));
        textRow("name", QStringLiteral("부재명"));
        pairs(choiceRow("grade", QStringLiteral("강재")), choiceRow("stGrade", QStringLiteral("스티프너 강재")));

        card(QStringLiteral("단면"));
        segmentedRow("secMode", QStringLiteral("입력"), true);
        if (str("secMode", "db") == "db") {
            // With no section-table options, a warning label goes into the current card instead of
            // an empty choice row.
            if (schema().field("secName")->options.empty()) {
                auto* l = new QLabel(QStringLiteral("규격표를 읽지 못했습니다 · 직접 입력"));
                setTone(l, Tone::Warn);
                cards().back()->layout()->addWidget(l);
            } else {
                choiceRow("secName", QStringLiteral("H형강"));
            }
        } else {
            pairs(numberRow("H", QStringLiteral("H"), QStringLiteral("mm"), {1, 0}), numberRow("B", QStringLiteral("B"), QStringLiteral("mm"), {1, 0}));
            pairs(numberRow("tw", QStringLiteral("tw"), QStringLiteral("mm"), {1, 0}), numberRow("tf", QStringLiteral("tf"), QStringLiteral("mm"), {1, 0}));
        }
        checkRow("coverOn", QStringLiteral("커버 플레이트 적용"));
        // Cover-plate sizes are shown only while the plate is switched on.
        if (on("coverOn"))
            pairs(numberRow("coverT", QStringLiteral("두께"), QStringLiteral("mm"), {1, 0}), numberRow("coverB", QStringLiteral("폭"), QStringLiteral("mm"), {1, 0}));

        card(QStringLiteral("주행보"));
        pairs(numberRow("L", QStringLiteral("경간 L"), QStringLiteral("m"), {0.5, 0}), numberRow("railW", QStringLiteral("레일 폭"), QStringLiteral("mm"), {5, 0}));
        checkRow("selfOn", QStringLiteral("자중 포함"));
        checkRow("backOn", QStringLiteral("백 트러스 적용"));
        if (on("backOn")) {
            pairs(numberRow("backS", QStringLiteral("간격"), QStringLiteral("m"), {0.5, 0}), numberRow("backD", QStringLiteral("춤"), QStringLiteral("m"), {0.1, 0}));
            segmentedRow("backTens", QStringLiteral("인장측 플랜지"));
        }

        card(QStringLiteral("차륜하중"));
        segmentedRow("wheelMode", QStringLiteral("입력"), true);
        // Crane mode derives wheel loads from crane data. The direct mode takes the wheel table
        // and impact factors as typed.
        if (str("wheelMode", "crane") == "crane") {
            choiceRow("crType", QStringLiteral("크레인 종류"));
            pairs(numberRow("Wb", QStringLiteral("브리지 자중"), QStringLiteral("kN"), {1, 0}), numberRow("Wt", QStringLiteral("트롤리 자중"), QStringLiteral("kN"), {1, 0}));
            pairs(numberRow("Wl", QStringLiteral("정격하중"), QStringLiteral("kN"), {1, 0}), numberRow("Sc", QStringLiteral("크레인 스팬"), QStringLiteral("m"), {0.5, 0}));
            pairs(numberRow("e", QStringLiteral("트롤리 최소접근"), QStringLiteral("m"), {0.1, 0}), numberRow("n", QStringLiteral("차륜 수"), QStringLiteral("개"), {1, 1}));
            pairs(numberRow("a", QStringLiteral("차륜 간격"), QStringLiteral("m"), {0.1, 0}), numberRow("hsh", QStringLiteral("횡력 분담"), QString(), {0.1, 0, 1}));
            segmentedRow("deadAs", QStringLiteral("크레인 자중"));
            craneDataSummary();
        } else {
            wheelTable();
            pairs(numberRow("iv", QStringLiteral("수직 충격"), QString(), {0.05, 1}), numberRow("ih", QStringLiteral("횡방향"), QString(), {0.01, 0}));
            numberRow("il", QStringLiteral("주행 (제동)"), QString(), {0.01, 0});
        }
        // The impact and compression-model switches are shown in both wheel modes.
        segmentedRow("ivMode", QStringLiteral("충격 적용"));
        segmentedRow("axModel", QStringLiteral("압축 모델"));

        card(QStringLiteral("스티프너"));
        checkRow("stEndOn", QStringLiteral("단부 스티프너 사용"));
        if (on("stEndOn")) {
            pairs(compactRow("stEndB", QStringLiteral("너비"), QStringLiteral("mm"), {10, 0}), compactRow("stEndS", QStringLiteral("간격"), QStringLiteral("m"), {0.1, 0}));
            compactRow("stEndT", QStringLiteral("두께"), QStringLiteral("mm"), {1, 0});
        }
        checkRow("stMidOn", QStringLiteral("중간 스티프너 사용"));
        if (on("stMidOn")) {
            pairs(compactRow("stMidB", QStringLiteral("너비"), QStringLiteral("mm"), {10, 0}), compactRow("stMidS", QStringLiteral("간격"), QStringLiteral("m"), {0.1, 0}));
            compactRow("stMidT", QStringLiteral("두께"), QStringLiteral("mm"), {1, 0});
        }

        card(QStringLiteral("피로 · 처짐"));
        checkRow("fatOn", QStringLiteral("피로 검토"));
        if (on("fatOn")) pairs(choiceRow("fatCat", QStringLiteral("범주")), choiceRow("nCycle", QStringLiteral("반복 회수")));
        pairs(choiceRow("defV", QStringLiteral("수직 L/")), segmentedRow("defLoad", QStringLiteral("하중")));
        checkRow("defHOn", QStringLiteral("수평 처짐 검토"));
        if (on("defHOn")) choiceRow("defH", QStringLiteral("수평 L/"));

        card(QStringLiteral("하중계수 · 강도감소계수"));
        segmentedRow("facMode", QStringLiteral("계수"), true);
        // Load and resistance factors are editable only in user mode.
        if (str("facMode", "kds") == "user") {
            pairs(numberRow("fD", QStringLiteral("fD"), QString(), {0.05, 0.5, 2}), numberRow("fL", QStringLiteral("fL"), QString(), {0.05, 0.5, 2}));
            pairs(numberRow("phiB", QStringLiteral("φb"), QString(), {0.05, 0.5, 1}), numberRow("phiC", QStringLiteral("φc"), QString(), {0.05, 0.5, 1}));
            pairs(numberRow("phiV", QStringLiteral("φv"), QString(), {0.05, 0.5, 1}), numberRow("phiVs", QStringLiteral("φvs"), QString(), {0.05, 0.5, 1}));
            numberRow("Cb", QStringLiteral("Cb"), QString(), {0.05, 1, 3});
        }
    }

    // Crane data → wheel loads, read-only.
    void craneDataSummary() {
        // Computed from the current state at each panel build, independent of any calculation
        // result.
        const CraneLoads c = craneSpec(specOf(kit::withoutUi(S())));
        auto* box = new QLabel;
        box->setObjectName("crane-data");
        box->setWordWrap(true);
        setTone(box, Tone::Note);
        // Rmax is shown in total and per wheel (Rmax/n). The horizontal-force line shows values
        // only when c.elec is set.
        QStringList lines{QStringLiteral("최대차륜하중 · 차륜 1 개: %1 · %2 kN").arg(fq(c.Rmax, 3), fq(c.Rmax / c.n, 3)),
                          QStringLiteral("반대편 레일: %1 kN (참고)").arg(fq(c.Rmin, 3)),
                          QStringLiteral("수직 충격 · 수평 · 주행: %1 · %2 · %3").arg(fq(c.iv, 2), fq(c.ih, 4), fq(c.il, 4)),
                          c.elec ? QStringLiteral("횡방향 · 종방향 수평력: %1 · %2 kN").arg(fq(c.Hr, 3), fq(c.Ftot, 3))
                                 : QStringLiteral("횡방향 · 종방향 수평력: 대상 아님")};
        // One line per derived wheel row: spacing, dead and live load.
        for (size_t i = 0; i < c.rows.size(); ++i)
            lines << QStringLiteral("차륜 %1: 간격 %2 m · 고정 %3 · 적재 %4 kN").arg(i + 1).arg(fq(c.rows[i].d, 2), fq(c.rows[i].Pd, 3), fq(c.rows[i].Pl, 3));
        box->setText(lines.join(u'\n'));
        cards().back()->layout()->addWidget(box);
    }

    // The wheel table of the direct mode: spacing, dead and live per row; the first spacing is 0.
    void wheelTable() {
        auto* w = new QWidget;
        w->setObjectName("crane-wheels");
        auto* g = new QGridLayout(w);
        g->setContentsMargins(0, 0, 0, 0);
        const QStringList heads{QStringLiteral("No"), QStringLiteral("간격 (m)"), QStringLiteral("고정 (kN)"), QStringLiteral("적재 (kN)"), QString()};
        for (int c = 0; c < heads.size(); ++c) g->addWidget(new QLabel(heads[c]), 0, c);
        // Rows are read from the state at build time; each gets a number label, three edit fields
        // and a delete button.
        const Json rows = S().value("wheels", Json::array());
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            g->addWidget(new QLabel(QString::number(i + 1)), i + 1, 0);
            int col = 1;
            for (const char* k : {"d", "Pd", "Pl"}) {
                auto* e = new QLineEdit(QString::fromStdString(fmt(rows[i].value(k, 0.0), 3)).remove(u','));
                e->setObjectName(QStringLiteral("crane-wheel-%1-%2").arg(i).arg(QString::fromLatin1(k)));
                // The first row's spacing field is disabled.
                if (i == 0 && std::string(k) == "d") e->setEnabled(false);
                // The handler re-reads "wheels" from the state when editing finishes, not the rows
                // captured at build time. k points to a string literal, so it outlives the widget.
                QObject::connect(e, &QLineEdit::editingFinished, e, [this, e, i, k] {
                    bool ok = false;
                    const double v = e->text().trimmed().toDouble(&ok);
                    Json rs = S().value("wheels", Json::array());
                    // The table may have shrunk since the field was built, so a stale index is
                    // ignored.
                    if (i >= static_cast<int>(rs.size())) return;
                    // Unparsable or non-finite text is stored as 0.
                    const Json value = ok && std::isfinite(v) ? Json(v) : Json(0);
                    // An unchanged value skips setValue, so leaving a field without editing does
                    // not change state.
                    if (rs[i][k] == value) return;
                    rs[i][k] = value;
                    setValue("wheels", rs);
                });
                g->addWidget(e, i + 1, col++);
            }
            auto* x = new QPushButton(QStringLiteral("×"));
            x->setObjectName(QStringLiteral("crane-wheel-del-%1").arg(i));
            // Deleting is disabled while only one row remains, matching removeWheel's rule.
            x->setEnabled(rows.size() > 1);
            QObject::connect(x, &QPushButton::clicked, x, [this, i] { removeWheel(i); });
            g->addWidget(x, i + 1, 4);
        }
        auto* btns = new QWidget;
        auto* h = new QHBoxLayout(btns);
        h->setContentsMargins(0, 0, 0, 0);
        auto* add = new QPushButton(QStringLiteral("추가"));
        add->setObjectName("crane-wheel-add");
        QObject::connect(add, &QPushButton::clicked, add, [this] { addWheel(); });
        auto* del = new QPushButton(QStringLiteral("삭제"));
        del->setObjectName("crane-wheel-del");
        del->setEnabled(rows.size() > 1);
        // -1 asks removeWheel to drop the last row.
        QObject::connect(del, &QPushButton::clicked, del, [this] { removeWheel(-1); });
        h->addWidget(add);
        h->addWidget(del);
        h->addStretch();
        cards().back()->layout()->addWidget(w);
        cards().back()->layout()->addWidget(btns);
    }

public:
    // Appends a copy of the last row, or a default row when empty, with a positive spacing. For
    // example, a single row {d:0, Pd:80, Pl:60} adds {d:1, Pd:80, Pl:60}. The panel is rebuilt so
    // the table shows it.
    void addWheel() {
        Json rs = S().value("wheels", Json::array());
        Json last = rs.empty() ? Json{{"d", 1}, {"Pd", 100}, {"Pl", 100}} : rs.back();
        if (!(last.value("d", 0.0) > 0)) last["d"] = 1;
        rs.push_back(last);
        setValue("wheels", rs);
        rebuildPanel();
    }
    // Removes row i (the last one when i < 0); the last remaining row stays.
    void removeWheel(int i) {
        Json rs = S().value("wheels", Json::array());
        if (rs.size() <= 1) return;
        // A negative i picks the last row; an index past the end does nothing.
        const size_t at = i < 0 ? rs.size() - 1 : static_cast<size_t>(i);
        if (at >= rs.size()) return;
        rs.erase(rs.begin() + static_cast<long>(at));
        // Spacing 0 is reapplied to whatever row is now first. For example, spacings [0, 2, 3]
        // with row 0 removed become [0, 3].
        rs[0]["d"] = 0;
        setValue("wheels", rs);
        rebuildPanel();
    }

protected:
    // The wheels' JSON text is added to the module's extra signature.
    std::vector<std::string> extraSignature() const override { return {S().value("wheels", Json::array()).dump()}; }

    kit::EngineAnswer compute(const Json& flat) override {
        // The whole Calculation is kept so the summary, tables, appendix and drawings read the
        // same result.
        m_calc = kit::calculate(craneCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }

    QString previewHint() const override {
        return QStringLiteral("입력을 채우고 해석 (F5)을 실행하면 부재력·강도·피로·처짐 검토가 나옵니다");
    }
    // The preview draws the elevation with a null result, before any run.
    QString previewSvg() const override { return q(elevationSvg(kit::withoutUi(S()), Json())); }

    const Json& res() const { return m_calc.result; }
    // Finds a check by id. The returned pointer points into m_calc.result and stays valid until
    // the next compute.
    const Json* check(const char* id) const {
        if (!res().contains("checks")) return nullptr;
        for (const auto& c : res()["checks"])
            if (c["id"] == id) return &c;
        return nullptr;
    }
    // A missing check shows "-"; fails treats a missing check as passing.
    QString ratio(const char* id) const {
        const Json* c = check(id);
        return c ? fq((*c)["ratio"].get<double>(), 3) : QStringLiteral("-");
    }
    bool fails(const char* id) const {
        const Json* c = check(id);
        return c && !(*c)["ok"].get<bool>();
    }

    std::vector<kit::SummaryFigure> summary() const override {
        const Json& r = res();
        // Needs both checks and section data from a run; otherwise there are no figures.
        if (!r.contains("checks") || !r.contains("sec")) return {};
        const Json& fr = r["frc"];
        const bool ok = r.value("ok", false);
        QStringList failing;
        for (const auto& c : r["checks"])
            if (!c["ok"].get<bool>()) failing << q(c["name"]);
        // Only the part of the combination's sub text before " (" is shown.
        const Json* cmb = check("CMB");
        // Fatigue appears only when an FTR check exists. Its ratio is the larger of FTM and FTR,
        // or 0 when neither exists.
        const bool hasFat = check("FTR") != nullptr;
        double fat = 0;
        for (const char* id : {"FTM", "FTR"})
            if (const Json* c = check(id)) fat = std::max(fat, (*c)["ratio"].get<double>());
        const Json& df = r["def"];
        return {{QStringLiteral("휨 주축 / 약축"), ratio("MX") + QStringLiteral(" / ") + ratio("MY"),
                 QStringLiteral("Mu %1 / %2 kN·m").arg(fq(fr["Mux"].get<double>(), 1), fq(fr["Muy"].get<double>(), 1)), fails("MX") || fails("MY")},
                {QStringLiteral("조합"), ratio("CMB"), cmb ? q((*cmb)["sub"]).section(QStringLiteral(" ("), 0, 0) : QString(), fails("CMB")},
                {QStringLiteral("전단"), ratio("VY") + QStringLiteral(" / ") + ratio("VX"),
                 QStringLiteral("Vu %1 / %2 kN").arg(fq(fr["Vux"].get<double>(), 1), fq(fr["Vuy"].get<double>(), 1)), fails("VY") || fails("VX")},
                {hasFat ? QStringLiteral("처짐 / 피로") : QStringLiteral("처짐"), ratio("DFV") + (hasFat ? QStringLiteral(" / ") + fq(fat, 3) : QString()),
                 QStringLiteral("δ %1 / %2 mm").arg(fq(df["dV"].get<double>(), 2), fq(df["allowV"].get<double>(), 2)),
                 fails("DFV") || fails("FTM") || fails("FTR")},
                {QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"),
                 ok ? QStringLiteral("강도 · 피로 · 처짐") : failing.join(QStringLiteral(", ")), !ok}};
    }

    void drawResult() override {
        const Json& r = res();
        // Draws nothing until a run has produced checks and section data, the same gate as
        // summary.
        if (!r.contains("checks") || !r.contains("sec")) return;
        const Json S0 = kit::withoutUi(S());
        QVBoxLayout* figs = outCard(QStringLiteral("주행보 입면 · 단면"));
        outFigure(q(elevationSvg(S0, r)), figs);
        outFigure(q(sectionSvg(S0, r)), figs);
        QVBoxLayout* frc = outCard(QStringLiteral("부재력 · 단면 성능"));
        outTable(forceRows(r), frc);
        outTable(sectionRows(r), frc);
        outTable(checkRows(r), outCard(QStringLiteral("크레인 주행보 검토")));
        outTable(webRows(r), outCard(QStringLiteral("집중하중을 받는 웨브")));
    }

    // The appendix is built from the current record and the last result.
    std::vector<kit::AppendixBlock> appendix() const override { return craneBasis(kit::withoutUi(S()), res()); }

    std::vector<NamedSvg> drawings() const override {
        const Json S0 = kit::withoutUi(S());
        return {{q(elevationSvg(S0, res())), QStringLiteral("주행보 입면")}, {q(sectionSvg(S0, res())), QStringLiteral("단면")}};
    }

private:
    kit::Calculation m_calc;
};

}  // namespace

ModuleRecord craneRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("crane");
    // Each mount adds the crane report, then creates the module with a fresh record, starts it and
    // settles its state.
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(craneReport());
        auto m = std::make_unique<CraneModule>(root, craneRecord());
        m->start();
        m->settle();
        return m;
    };
    return r;
}

}  // namespace kesto::crane
