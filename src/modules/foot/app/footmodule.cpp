/*
 * Runs a footing design screen on top of kit::KitModule. buildPanel lays out its input cards from
 * the current state, so the support type, column count, column shape and option choices decide
 * which rows exist, and pile coordinates are edited in a table or generated as a grid. compute
 * runs the footing calculation and keeps it in m_calc, which summary, drawResult and drawings all
 * read. sendToPunching stores a handoff package in the settings store and then opens the "punch"
 * module. footRecord registers the report and mounts the module, calling start and then settle so
 * the stored record passes through loadFootState.
 */
#include "modules/foot/app/footmodule.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/numfmt.h"
#include "core/dialogs.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/settingsstore.h"
#include "core/suite.h"
#include "core/theme.h"
#include "modules/foot/figures/footfigures.h"
#include "modules/foot/prep/footcalc.h"
#include "modules/foot/report/footreport.h"

namespace kesto::foot {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

class FootModule : public kit::KitModule, public FootScreen {
public:
    FootModule(ModuleRoot& root, const ModuleRecord& rec)
        : KitModule(root, rec, footSchema(), QString::fromLatin1(kSettingsKey)) {}

    // The stored record gets the same loading as an opened file (piles, top bars, numbers).
    void settle() { KitModule::setState(loadFootState(getState())); }

    // Every state set from outside goes through loadFootState before KitModule keeps it, the same
    // loading settle gives the stored record.
    void setState(const Json& flat) override { KitModule::setState(loadFootState(flat)); }

    // Allowed only when oneOnSoil holds. The package is built from the state without UI keys and
    // the current time in milliseconds, stored as JSON text under kHandoffKey, and the punch
    // module is opened only after that store succeeds; a failed store returns false and opens
    // nothing.
    bool sendToPunching() override {
        if (!oneOnSoil()) {
            toast(QStringLiteral("뚫림전단으로 보내기는 지반 위 독립기초(기둥 1개)만 됩니다"), true);
            return false;
        }
        const Json pkg = handoffPackage(kit::withoutUi(S()), QDateTime::currentMSecsSinceEpoch());
        if (!SettingsStore::instance().set(QString::fromLatin1(kHandoffKey), q(pkg.dump()))) {
            toast(QStringLiteral("인계 정보를 저장하지 못했습니다"), true);
            return false;
        }
        toast(QStringLiteral("뚫림전단 모듈로 보냈습니다"), false);
        SUITE().openModule("punch");
        return true;
    }

    // The counts are the numeric values truncated to int; anything below 1, or a product over 400,
    // is refused, so 20 × 20 passes and 21 × 20 does not. Writing !(sx > 0) also refuses NaN. A
    // valid grid replaces the whole pile list, and the panel is rebuilt so the table shows the new
    // rows.
    void makePileGrid() override {
        const int nx = static_cast<int>(num("gridNx")), ny = static_cast<int>(num("gridNy"));
        const double sx = num("gridSx"), sy = num("gridSy");
        if (nx < 1 || ny < 1 || nx * ny > 400) {
            toast(QStringLiteral("말뚝 격자 개수는 1 이상, 모두 400개 이하로 입력하십시오"), true);
            return;
        }
        if (!(sx > 0) || !(sy > 0)) {
            toast(QStringLiteral("말뚝 간격 Sx · Sy 를 입력하십시오"), true);
            return;
        }
        setValue("piles", pileGrid(nx, ny, sx, sy));
        rebuildPanel();
    }

    QString lastToast() const override { return m_lastToast; }

protected:
    // A missing support reads as "soil", so the send button and sendToPunching accept it; any ncol
    // other than 2 counts as one column.
    bool oneOnSoil() const { return S().value("support", std::string("soil")) != "pile" && num("ncol") != 2; }
    bool piles() const { return S().value("support", std::string("soil")) == "pile"; }

    // The message is kept for lastToast even when there is no window or no Toast child to show it.
    void toast(const QString& m, bool error) {
        m_lastToast = m;
        if (QWidget* w = root().window())
            if (auto* t = w->findChild<Toast*>()) t->show(m, error);
    }

    // The pile list is reduced to one JSON text; a missing list gives the text of an empty array.
    std::vector<std::string> extraSignature() const override { return {S().value("piles", Json::array()).dump()}; }

    // Rows are chosen from the state at build time: fe only without piles, one or two column
    // cards, D or Cx and Cy by shape, the pile card only with piles, ρ rows only under kds21,
    // factor rows only in direct mode, and the send button only when oneOnSoil. A change to those
    // keys shows a different set of rows only once the panel is built again.
    void buildPanel() override {
        card(QStringLiteral("기초 형식"));
        textRow("name", QStringLiteral("이름"));
        segmentedRow("support", QStringLiteral("지지"), true);
        segmentedRow("ncol", QStringLiteral("기둥 수"), true);

        card(QStringLiteral("재료"));
        pairs(numberRow("fck", QStringLiteral("fck"), QStringLiteral("MPa"), {1, 21, 40}), choiceRow("fy", QStringLiteral("fy (MPa)")));
        choiceRow("lambda", QStringLiteral("콘크리트 종류 λ"));

        card(QStringLiteral("기초판"));
        pairs(numberRow("Lx", QStringLiteral("Lx"), QStringLiteral("m"), {0.1, 0.3}), numberRow("Ly", QStringLiteral("Ly"), QStringLiteral("m"), {0.1, 0.3}));
        pairs(numberRow("h", QStringLiteral("두께 h"), QStringLiteral("mm"), {10, 150}),
              numberRow("cover", QStringLiteral("하부 피복"), QStringLiteral("mm"), {5, 20}));
        QWidget* top = numberRow("coverTop", QStringLiteral("상부 피복"), QStringLiteral("mm"), {5, 20});
        if (!piles()) pairs(top, numberRow("fe", QStringLiteral("허용지내력 fe"), QStringLiteral("kN/m²"), {10, 0}));

        // With ncol 2 the column keys end in "1" and "2"; any other value builds one card whose
        // keys end in "1".
        const int n = num("ncol") == 2 ? 2 : 1;
        for (int i = 1; i <= n; ++i) {
            const std::string k = std::to_string(i);
            card(n == 1 ? QStringLiteral("기둥") : QStringLiteral("기둥 %1").arg(i));
            segmentedRow("shape" + k, QStringLiteral("단면"), true);
            // A missing shape reads as "rect", so Cx and Cy are shown.
            if (S().value("shape" + k, std::string("rect")) == "circ")
                numberRow("D" + k, QStringLiteral("지름 D"), QStringLiteral("mm"), {10, 0, {}, QStringLiteral("같은 넓이의 정사각형으로 검토")});
            else
                pairs(numberRow("cx" + k, QStringLiteral("Cx"), QStringLiteral("mm"), {10, 0}), numberRow("cy" + k, QStringLiteral("Cy"), QStringLiteral("mm"), {10, 0}));
            pairs(numberRow("ex" + k, QStringLiteral("편심 ex"), QStringLiteral("mm"), {10}), numberRow("ey" + k, QStringLiteral("편심 ey"), QStringLiteral("mm"), {10}));
            pairs(numberRow("Ps" + k, QStringLiteral("사용 Ps"), QStringLiteral("kN"), {10}), numberRow("Pu" + k, QStringLiteral("계수 Pu"), QStringLiteral("kN"), {10}));
            pairs(numberRow("Msx" + k, QStringLiteral("사용 Msx"), QStringLiteral("kN·m"), {5}), numberRow("Mux" + k, QStringLiteral("계수 Mux"), QStringLiteral("kN·m"), {5}));
            pairs(numberRow("Msy" + k, QStringLiteral("사용 Msy"), QStringLiteral("kN·m"), {5}), numberRow("Muy" + k, QStringLiteral("계수 Muy"), QStringLiteral("kN·m"), {5}));
        }

        if (piles()) {
            card(QStringLiteral("말뚝"));
            numberRow("pileD", QStringLiteral("말뚝 지름"), QStringLiteral("mm"), {50, 0});
            pairs(numberRow("pileRa", QStringLiteral("허용 압축 Ra"), QStringLiteral("kN"), {10, 0}),
                  numberRow("pileRat", QStringLiteral("허용 인장 Rat"), QStringLiteral("kN"), {10, 0, {}, QStringLiteral("0 = 인장 불허")}));
            pairs(compactRow("gridNx", QStringLiteral("Nx"), QStringLiteral("개"), {1, 1, 20}), compactRow("gridNy", QStringLiteral("Ny"), QStringLiteral("개"), {1, 1, 20}));
            pairs(compactRow("gridSx", QStringLiteral("Sx"), QStringLiteral("m"), {0.1, 0}), compactRow("gridSy", QStringLiteral("Sy"), QStringLiteral("m"), {0.1, 0}));
            // The last card is the pile card just opened, so the grid button and the table go into
            // it.
            QLayout* into = cards().back()->layout();
            auto* gen = new QPushButton(QStringLiteral("격자 생성"));
            gen->setObjectName("foot-grid");
            // The button is the connection's context, so the connection ends when the panel's
            // widgets are deleted.
            QObject::connect(gen, &QPushButton::clicked, gen, [this] { makePileGrid(); });
            into->addWidget(gen);
            into->addWidget(pileTable());
        }

        card(QStringLiteral("자중 · 상재"));
        pairs(checkRow("selfOn", QStringLiteral("기초 자중")), numberRow("gammaC", QStringLiteral("γc"), QStringLiteral("kN/m³"), {0.5, 0}));
        checkRow("surOn", QStringLiteral("흙 · 상재하중"));
        pairs(numberRow("surQ", QStringLiteral("상재 q"), QStringLiteral("kN/m²"), {1, 0}), numberRow("Hs", QStringLiteral("흙 높이 Hs"), QStringLiteral("m"), {0.1, 0}));
        numberRow("gammaS", QStringLiteral("흙 γs"), QStringLiteral("kN/m³"), {0.5, 0});

        card(QStringLiteral("배근"));
        pairs(choiceRow("barX", QStringLiteral("X 하부")), choiceRow("barY", QStringLiteral("Y 하부")));
        pairs(choiceRow("barXT", QStringLiteral("X 상부")), choiceRow("barYT", QStringLiteral("Y 상부")));
        segmentedRow("bottom", QStringLiteral("최하단 철근"));

        card(QStringLiteral("설계 옵션"));
        segmentedRow("pressureMode", QStringLiteral("휨·전단 반력"));
        segmentedRow("twoWayEq", QStringLiteral("이방향 전단식"), true);
        if (S().value("twoWayEq", std::string("kds21")) == "kds21") {
            segmentedRow("rhoMode", QStringLiteral("ρ"), true);
            if (S().value("rhoMode", std::string("min")) == "min") numberRow("rhoMin", QStringLiteral("ρ 값"), QString(), {0.0005, 0});
        }
        segmentedRow("factorMode", QStringLiteral("하중계수 · φ"), true);
        if (S().value("factorMode", std::string("kds")) == "direct") {
            pairs(numberRow("fSelf", QStringLiteral("자중·흙"), QString(), {0.1, 0}), numberRow("fSur", QStringLiteral("상재"), QString(), {0.1, 0}));
            numberRow("fsOT", QStringLiteral("전도 안전율"), QString(), {0.1, 0});
            pairs(numberRow("phiF", QStringLiteral("φ 휨"), QString(), {0.05, 0.5, 1}), numberRow("phiV", QStringLiteral("φ 전단"), QString(), {0.05, 0.5, 1}));
        }
        // The button joins the last card, the design options card.
        if (oneOnSoil()) {
            auto* send = new QPushButton(QStringLiteral("뚫림전단으로 보내기"));
            send->setObjectName("foot-send");
            send->setToolTip(QStringLiteral("치수 · 기둥 · 재료 · 계수하중을 뚫림전단 모듈로 넘깁니다"));
            QObject::connect(send, &QPushButton::clicked, send, [this] { sendToPunching(); });
            cards().back()->layout()->addWidget(send);
        }
    }

    // Shows each pile's x and y to three decimals. Cell edits write straight into the state
    // without a rebuild, while add, delete and clear change the row count and so rebuild the
    // panel.
    QWidget* pileTable() {
        auto* box = new QWidget;
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        const Json list = S().value("piles", Json::array());
        auto* t = new QTableWidget(static_cast<int>(list.size()), 2, box);
        t->setObjectName("foot-piles");
        t->setHorizontalHeaderLabels({QStringLiteral("x (m)"), QStringLiteral("y (m)")});
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        t->setMinimumHeight(140);
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            for (int j = 0; j < 2; ++j)
                t->setItem(i, j, new QTableWidgetItem(q(fmt(list[static_cast<std::size_t>(i)][j == 0 ? "x" : "y"].get<double>(), 3))));
        // The handler is connected after the cells are filled, so filling them does not write the
        // state back.
        QObject::connect(t, &QTableWidget::cellChanged, t, [this, t](int row, int col) {
            Json list = S().value("piles", Json::array());
            // A row past the end of the stored list is ignored.
            if (row >= static_cast<int>(list.size())) return;
            bool ok = false;
            // Text that is not a finite number raises a toast and leaves the state as it was; the
            // cell keeps the typed text until the next rebuild.
            const double v = t->item(row, col)->text().trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v)) {
                toast(QStringLiteral("말뚝 %1번 %2 좌표는 숫자로 입력하십시오").arg(row + 1).arg(col == 0 ? "x" : "y"), true);
                return;
            }
            // Only the edited coordinate of that pile changes; the other stays.
            list[static_cast<std::size_t>(row)][col == 0 ? "x" : "y"] = v;
            setValue("piles", list);
        });
        auto* row = new QWidget(box);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto button = [&](const QString& text, const char* name, std::function<void()> fn) {
            auto* b = new QPushButton(text, row);
            b->setObjectName(name);
            QObject::connect(b, &QPushButton::clicked, b, fn);
            h->addWidget(b);
        };
        button(QStringLiteral("추가"), "foot-pile-add", [this] {
            Json list = S().value("piles", Json::array());
            // A new pile starts at the origin.
            list.push_back({{"x", 0.0}, {"y", 0.0}});
            setValue("piles", list);
            rebuildPanel();
        });
        button(QStringLiteral("삭제"), "foot-pile-del", [this, t] {
            Json list = S().value("piles", Json::array());
            // Removes the selected row, or the last pile when nothing is selected; with an empty
            // list r is -1 and nothing happens.
            const int r = t->currentRow() >= 0 ? t->currentRow() : static_cast<int>(list.size()) - 1;
            if (r < 0 || r >= static_cast<int>(list.size())) return;
            list.erase(static_cast<std::size_t>(r));
            setValue("piles", list);
            rebuildPanel();
        });
        button(QStringLiteral("비우기"), "foot-pile-clear", [this] {
            setValue("piles", Json::array());
            rebuildPanel();
        });
        v->addWidget(t);
        v->addWidget(row);
        return box;
    }

    // The calculation is kept in m_calc before its answer is returned, so summary, drawResult and
    // drawings read the result of the latest run.
    kit::EngineAnswer compute(const Json& flat) override {
        m_calc = kit::calculate(footCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 지압(말뚝 반력), 전도, 일방향·이방향 전단과 휨 배근을 검토합니다.");
    }
    QString previewSvg() const override { return q(planSvg(kit::withoutUi(S()), Json())); }

    const Json& res() const { return m_calc.result; }

    // Returns nothing until the result has checks. The first figure is the overall verdict with
    // the failing check names joined; then fig shows, for each group of check ids, the check with
    // the largest ratio, e.g. BRG at 0.8 and PTEN at 1.1 show PTEN, flagged when it fails. The
    // strict comparison keeps the first of equal ratios, and a group with no matching check adds
    // no figure.
    std::vector<kit::SummaryFigure> summary() const override {
        const Json& r = res();
        if (!r.contains("checks")) return {};
        std::vector<kit::SummaryFigure> out;
        QStringList failing;
        for (const auto& c : r["checks"])
            if (!c["ok"].get<bool>()) failing << q(c["name"]);
        const bool ok = r.value("ok", false);
        out.push_back({QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok});
        auto fig = [&](std::initializer_list<const char*> ids, const QString& title) {
            const Json* worst = nullptr;
            for (const auto& c : r["checks"])
                for (const char* id : ids)
                    if (c["id"] == id && (!worst || c["ratio"].get<double>() > (*worst)["ratio"].get<double>())) worst = &c;
            if (worst) out.push_back({title, q(fmt((*worst)["ratio"].get<double>(), 3)), q((*worst)["name"]), !(*worst)["ok"].get<bool>()});
        };
        fig({"BRG", "PTEN"}, piles() ? QStringLiteral("말뚝 반력") : QStringLiteral("지내력"));
        fig({"OTX", "OTY", "OUX", "OUY"}, QStringLiteral("전도"));
        fig({"V1X", "V1Y", "V2", "V2C1", "V2C2", "V2P", "V2PC"}, QStringLiteral("일방향 · 이방향 전단"));
        // Each flexure direction present adds its bar, count, spacing and provided area.
        for (const char* k : {"flexX", "flexY"})
            if (r.contains(k)) {
                const Json& x = r[k];
                out.push_back({q(x["tag"]), q(x["bar"].get<std::string>() + " " + std::to_string(x["n"].get<int>()) + " EA"),
                               QStringLiteral("@%1 mm · As %2 mm²").arg(q(fmt(x["s"].get<double>(), 0)), q(fmt(x["AsProv"].get<double>(), 0)))});
            }
        return out;
    }

    // Draws nothing until the result has checks. The M and V diagrams appear only for the "beam"
    // model in sx, the band text only when band is an object and the pile reactions only with
    // piles.
    void drawResult() override {
        const Json& r = res();
        if (!r.contains("checks")) return;
        const Json S0 = kit::withoutUi(S());
        QVBoxLayout* figs = outCard(QStringLiteral("평면 · 단면"));
        outFigure(q(planSvg(S0, r)), figs);
        outFigure(q(sectionSvg(S0, r)), figs);
        if (r["sx"].value("model", std::string()) == "beam") {
            QVBoxLayout* d = outCard(QStringLiteral("전폭 보 모델 M · V"));
            outFigure(q(diagramSvg(r, 'x')), d);
            outFigure(q(diagramSvg(r, 'y')), d);
        }
        outTable(checkRows(r), outCard(QStringLiteral("검토")));
        outTable(barRows(r), outCard(QStringLiteral("휨 배근")));
        if (r["band"].is_object()) {
            const Json& b = r["band"];
            outText(QStringLiteral("밴드 배근: %1 EA 중 %2 EA 를 중앙 폭 %3 m 안에")
                        .arg(b["n"].get<int>())
                        .arg(b["nBand"].get<int>())
                        .arg(q(fmt(b["width"].get<double>(), 3))))
                ->setObjectName("foot-band");
        }
        if (piles()) outTable(pileRows(r), outCard(QStringLiteral("말뚝 반력")));
        const auto rows = spacingRows(r);
        // The rows are captured by value, so the lambda does not depend on a local that ends with
        // this call.
        collapsible("spacing", QStringLiteral("철근 지름별 간격"), false, [this, rows](QVBoxLayout* l) { outTable(rows, l); });
    }

    // Plan and section are always returned; the two diagrams only when sx exists and its model is
    // "beam".
    std::vector<NamedSvg> drawings() const override {
        const Json S0 = kit::withoutUi(S());
        std::vector<NamedSvg> out{{q(planSvg(S0, res())), QStringLiteral("평면")}, {q(sectionSvg(S0, res())), QStringLiteral("단면")}};
        if (res().contains("sx") && res()["sx"].value("model", std::string()) == "beam") {
            out.push_back({q(diagramSvg(res(), 'x')), QStringLiteral("X 방향 M·V")});
            out.push_back({q(diagramSvg(res(), 'y')), QStringLiteral("Y 방향 M·V")});
        }
        return out;
    }

private:
    kit::Calculation m_calc;
    QString m_lastToast;
};

}  // namespace

// Each mount registers the report, builds the module from a fresh record and calls settle after
// start, passing the state as it stands then through loadFootState.
ModuleRecord footRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("foot");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(footReport());
        auto m = std::make_unique<FootModule>(root, footRecord());
        m->start();
        m->settle();
        return m;
    };
    return r;
}

}  // namespace kesto::foot
