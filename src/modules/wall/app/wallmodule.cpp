/*
 * Builds the input panel and result views for a wall analysed under static and, optionally,
 * seismic earth pressure, on top of the shared KitModule screen kit. Most inputs are schema rows
 * bound to state keys. The storey and soil-layer lists are edited in two hand-built tables that
 * validate each cell and write the whole list back with setValue. Every incoming state passes
 * through loadWallState. Once the calculation leaves an ok result in R().result, the summary,
 * output cards, appendix and drawings are all read from that JSON. wallRecord registers the
 * calculation and report, mounts the module, then calls start and settle in that order.
 */
#include "modules/wall/app/wallmodule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "base/concrete.h"
#include "base/numfmt.h"
#include "core/dialogs.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "modules/wall/figures/wallfigures.h"
#include "modules/wall/prep/wallcalc.h"
#include "modules/wall/report/wallreport.h"

namespace kesto::wall {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Order matters: the soil table's new-row function moves to the kind after the last row's kind,
// and a typed kind must match one of these exactly, including some the error message does not
// name.
const char* const kKinds[] = {"매립토", "매립층", "퇴적토", "퇴적층", "풍화토", "풍화암", "연암", "경암"};

// One column of a list table: key is the field in each row's JSON object, and text decides whether
// a cell is stored as a string or parsed as a number.
struct Column {
    const char* key;
    QString label;
    bool text = false;  // a text column (names, bars, soil kinds)
    bool blank = false; // a number that may be left blank
};

class WallModule : public kit::KitModule {
public:
    WallModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, wallSchema(), QString::fromLatin1(kSettingsKey)) {}

    // Runs the current state back through loadWallState; mount calls this after start, so whatever
    // state start leaves is normalised too.
    void settle() { KitModule::setState(loadWallState(getState())); }
    // Every state handed in is normalised by loadWallState before the base class stores it.
    void setState(const Json& flat) override { KitModule::setState(loadWallState(flat)); }

    // Keeps the last message even when no Toast widget exists, so the text can be read without a
    // window.
    QString lastToast() const { return m_lastToast; }

protected:
    // Two-way (plate) mode only when mode is exactly "two"; a missing key counts as "one". It adds
    // the width B, the left and right edge conditions and the mesh rows.
    bool plate() const { return S().value("mode", std::string("one")) == "two"; }

    // The message is recorded before the widget lookup, so it is kept even when no window or Toast
    // child is found.
    void toast(const QString& m, bool error) {
        m_lastToast = m;
        if (QWidget* w = root().window())
            if (auto* t = w->findChild<Toast*>()) t->show(m, error);
    }

    // Adds the stories and soil arrays as JSON text, so an edit in either table also changes the
    // signature.
    std::vector<std::string> extraSignature() const override {
        return {S().value("stories", Json::array()).dump(), S().value("soil", Json::array()).dump()};
    }

    // An editable list of rows (storeys, soil layers) with add and delete.
    QWidget* listTable(const std::string& key, const QString& what, const std::vector<Column>& cols,
                       const std::function<Json(const Json& list)>& newRow) {
        auto* box = new QWidget;
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        // The table is filled from the state at build time only. The cell handler re-reads the
        // state on each edit rather than trusting this copy.
        const Json list = S().value(key, Json::array());
        auto* t = new QTableWidget(static_cast<int>(list.size()), static_cast<int>(cols.size()), box);
        t->setObjectName(qs("wall-" + key));
        QStringList heads;
        for (const auto& c : cols) heads << c.label;
        t->setHorizontalHeaderLabels(heads);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        t->verticalHeader()->setVisible(false);
        // 60 px plus 30 per row, capped at 200: 3 rows give 150, 5 rows would give 210 and get
        // 200.
        t->setMinimumHeight(std::min(60 + 30 * static_cast<int>(list.size()), 200));
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            for (int j = 0; j < static_cast<int>(cols.size()); ++j) {
                // A missing key gives a null Json, which shows as an empty cell; numbers are shown
                // to 3 decimals.
                const Json& cell = list[static_cast<std::size_t>(i)].value(cols[static_cast<std::size_t>(j)].key, Json());
                const QString text = cell.is_string() ? qs(cell.get<std::string>()) : cell.is_number() ? qs(fmt(cell.get<double>(), 3)) : QString();
                t->setItem(i, j, new QTableWidgetItem(text));
            }
        // Connected only after every item is set, so filling the table does not fire this handler.
        QObject::connect(t, &QTableWidget::cellChanged, t, [this, t, key, what, cols](int row, int col) {
            Json list = S().value(key, Json::array());
            // Rows beyond the stored list are ignored.
            if (row >= static_cast<int>(list.size())) return;
            const Column& c = cols[static_cast<std::size_t>(col)];
            const QString text = t->item(row, col)->text().trimmed();
            Json value;
            if (c.text) {
                // On a rejected value the handler returns before storing anything, so the cell
                // keeps the typed text while the state keeps the old value.
                if (std::string(c.key) == "bar" && !concrete::bar(text.toStdString())) {
                    toast(QStringLiteral("%1 %2번 주근은 D10 ~ D35 로 입력하십시오").arg(what).arg(row + 1), true);
                    return;
                }
                if (std::string(c.key) == "kind") {
                    bool known = false;
                    for (const char* k : kKinds) known = known || text == QString::fromUtf8(k);
                    if (!known) {
                        toast(QStringLiteral("%1 %2번 구분은 매립토 · 퇴적토 · 풍화토 · 풍화암 · 연암 · 경암 등으로 입력하십시오").arg(what).arg(row + 1), true);
                        return;
                    }
                }
                value = text.toStdString();
            } else {
                bool ok = false;
                const double d = text.toDouble(&ok);
                // Only a column marked blank (the soil Vs) may be emptied, and it is then stored
                // as null instead of a number.
                if (text.isEmpty() && c.blank) {
                    value = nullptr;
                } else if (!ok || !std::isfinite(d) || d < 0 || d > 1e5) {
                    toast(QStringLiteral("%1 %2번 %3 은(는) 0 이상의 숫자로 입력하십시오").arg(what).arg(row + 1).arg(c.label), true);
                    return;
                } else {
                    value = d;
                }
            }
            // Only this one field of this row is replaced; the whole list is then stored with
            // setValue.
            list[static_cast<std::size_t>(row)][c.key] = value;
            setValue(key, list);
        });
        auto* row = new QWidget(box);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // Captures row and h by reference; the lambda is only called within this function, while
        // they are alive.
        auto button = [&](const QString& text, const std::string& name, std::function<void()> fn) {
            auto* b = new QPushButton(text, row);
            b->setObjectName(qs(name));
            QObject::connect(b, &QPushButton::clicked, b, fn);
            h->addWidget(b);
        };
        // The table's row count is fixed when it is built, so add and delete rebuild the whole
        // panel after storing the list.
        button(QStringLiteral("추가"), "wall-" + key + "-add", [this, key, newRow] {
            Json list = S().value(key, Json::array());
            list.push_back(newRow(list));
            setValue(key, list);
            rebuildPanel();
        });
        button(QStringLiteral("삭제"), "wall-" + key + "-del", [this, key, t, what] {
            Json list = S().value(key, Json::array());
            // At least one row must always remain.
            if (list.size() <= 1) {
                toast(QStringLiteral("마지막 %1 행은 지울 수 없습니다").arg(what), true);
                return;
            }
            // currentRow is -1 when nothing is selected, and the last row is deleted instead.
            const int r = t->currentRow() >= 0 ? t->currentRow() : static_cast<int>(list.size()) - 1;
            if (r < 0 || r >= static_cast<int>(list.size())) return;
            list.erase(static_cast<std::size_t>(r));
            setValue(key, list);
            rebuildPanel();
        });
        v->addWidget(t);
        v->addWidget(row);
        return box;
    }

    void buildPanel() override {
        card(QStringLiteral("벽체"));
        textRow("name", QStringLiteral("부재"));
        segmentedRow("mode", QStringLiteral("해석 모델"), true);
        if (plate()) numberRow("Bw", QStringLiteral("벽 너비 B"), QStringLiteral("m"), {0.5, 0});
        segmentedRow("outer", QStringLiteral("바깥 철근"));
        cards().back()->layout()->addWidget(listTable(
            "stories", QStringLiteral("층"),
            {{"name", QStringLiteral("층"), true}, {"H", QStringLiteral("높이 m")}, {"t", QStringLiteral("두께 mm")}, {"bar", QStringLiteral("주근"), true}},
            [](const Json& list) {
                // Copies the last storey's height, thickness and bar and names the new row B plus
                // the new count: with two rows the new one is "B3". An empty list starts from 3.0
                // m, 300 mm and D16.
                Json last = list.empty() ? Json{{"H", 3.0}, {"t", 300.0}, {"bar", "D16"}} : list.back();
                return Json{{"name", "B" + std::to_string(list.size() + 1)}, {"H", last["H"]}, {"t", last["t"]}, {"bar", last["bar"]}};
            }));

        card(QStringLiteral("재료"));
        pairs(choiceRow("fck", QStringLiteral("fck (MPa)")), choiceRow("fy", QStringLiteral("fy (MPa)")));
        pairs(choiceRow("fys", QStringLiteral("fys (MPa)")), choiceRow("lambda", QStringLiteral("λ")));
        numberRow("cover", QStringLiteral("피복"), QStringLiteral("mm"), {5, 0});

        card(QStringLiteral("경계 조건"));
        pairs(segmentedRow("bcTop", QStringLiteral("상단")), segmentedRow("bcBot", QStringLiteral("하단")));
        if (plate()) pairs(segmentedRow("bcLeft", QStringLiteral("좌측")), segmentedRow("bcRight", QStringLiteral("우측")));

        card(QStringLiteral("토압"));
        pairs(numberRow("lvTop", QStringLiteral("벽체 상단"), QStringLiteral("GL m"), {0.1}), numberRow("lvWater", QStringLiteral("지하수위"), QStringLiteral("GL m"), {0.1}));
        numberRow("surQ", QStringLiteral("상재하중 q"), QStringLiteral("kN/m²"), {1, 0});
        pairs(compactRow("fL", QStringLiteral("fL"), QString(), {0.1, 0, 3}), compactRow("fE", QStringLiteral("fE"), QString(), {0.1, 0, 3}));
        compactRow("fW", QStringLiteral("fW"), QString(), {0.1, 0, 3});
        segmentedRow("koMode", QStringLiteral("Ko"), true);
        // The typed Ko row exists only when koMode is "typed"; a missing key means "auto".
        if (S().value("koMode", std::string("auto")) == "typed") numberRow("ko", QStringLiteral("Ko"), QString(), {0.05, 0.1, 1});
        cards().back()->layout()->addWidget(listTable(
            "soil", QStringLiteral("지층"),
            {{"H", QStringLiteral("두께 m")}, {"kind", QStringLiteral("구분"), true}, {"phi", QStringLiteral("φ °")}, {"gamma", QStringLiteral("γ")},
             {"vs", QStringLiteral("Vs m/s"), false, true}},
            [](const Json& list) {
                // With an empty list, the defaults φ 30, γ 18, Vs 100 and 매립토 stand in for the
                // last row.
                Json last = list.empty() ? Json{{"phi", 30.0}, {"gamma", 18.0}, {"vs", 100.0}, {"kind", "매립토"}} : list.back();
                std::size_t k = 0;
                while (k + 1 < std::size(kKinds) && last.value("kind", std::string()) != kKinds[k]) ++k;
                const std::string next = kKinds[std::min(k + 1, std::size(kKinds) - 1)];
                return Json{{"H", 10.0}, {"kind", next}, {"phi", last["phi"]}, {"gamma", last["gamma"]}, {"vs", last["vs"]}};
            }));

        card(QStringLiteral("지진토압"));
        checkRow("seisOn", QStringLiteral("지진토압 (응답변위법) 추가"));
        // The seismic inputs are built only while seisOn is true; the typed Vs and γ pairs also
        // need seisSoilMode to be "typed".
        if (S().value("seisOn", false) == true) {
            pairs(choiceRow("soilClass", QStringLiteral("지반 종류")), numberRow("S", QStringLiteral("S"), QStringLiteral("g"), {0.01, 0}));
            pairs(compactRow("Ie", QStringLiteral("Ie"), QString(), {0.1, 0}), compactRow("R", QStringLiteral("R"), QString(), {0.5, 0}));
            numberRow("seisFactor", QStringLiteral("하중계수"), QString(), {0.1, 0});
            pairs(compactRow("zRock", QStringLiteral("기반암 깊이"), QStringLiteral("m"), {1, 0}), compactRow("zLayer2", QStringLiteral("제2층 경계"), QStringLiteral("m"), {1, 0}));
            numberRow("tFoot", QStringLiteral("기초 두께"), QStringLiteral("m"), {0.1, 0});
            segmentedRow("seisSoilMode", QStringLiteral("Vs · γ"), true);
            if (S().value("seisSoilMode", std::string("auto")) == "typed") {
                pairs(compactRow("vs1", QStringLiteral("Vs1"), QStringLiteral("m/s"), {10, 0}), compactRow("g1", QStringLiteral("γ1"), QStringLiteral("kN/m³"), {0.5, 0}));
                pairs(compactRow("vs2", QStringLiteral("Vs2"), QStringLiteral("m/s"), {10, 0}), compactRow("g2", QStringLiteral("γ2"), QStringLiteral("kN/m³"), {0.5, 0}));
            }
            segmentedRow("seisDist", QStringLiteral("분포"));
        }

        card(QStringLiteral("배근 · 설계"));
        pairs(choiceRow("barMain", QStringLiteral("첫 후보")), compactRow("nCand", QStringLiteral("후보 수"), QStringLiteral("개"), {1, 1, 9}));
        pairs(choiceRow("barShear", QStringLiteral("전단철근")), numberRow("rhoMin", QStringLiteral("ρmin"), QString(), {0.0005, 0}));
        segmentedRow("crackEnv", QStringLiteral("균열 환경"));
        if (plate()) {
            checkRow("meshAuto", QStringLiteral("요소 크기 자동"));
            // The element size is asked for only in plate mode and only when meshAuto is not true;
            // a missing key counts as true.
            if (S().value("meshAuto", true) != true) numberRow("mesh", QStringLiteral("요소 크기"), QStringLiteral("mm"), {50, 30, 2000});
        }
        segmentedRow("phiMode", QStringLiteral("φ"), true);
        if (S().value("phiMode", std::string("kds")) == "typed")
            pairs(numberRow("phiF", QStringLiteral("φ 휨"), QString(), {0.05, 0.5, 1}), numberRow("phiV", QStringLiteral("φ 전단"), QString(), {0.05, 0.5, 1}));
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 토압(정적 · 지진)으로 벽체를 해석하고 층마다 휨 배근과 전단을 검토합니다.");
    }
    // The preview draws the section from the state without its UI keys and with an empty result.
    QString previewSvg() const override { return qs(sectionSvg(kit::withoutUi(S()), Json())); }

    const Json& res() const { return R().result; }

    // Gives nothing until the result is an object with status "ok". Failing checks are named as
    // "storey name", at most three of them.
    std::vector<kit::SummaryFigure> summary() const override {
        const Json& r = res();
        if (!r.is_object() || r.value("status", std::string()) != "ok") return {};
        const bool ok = r.value("ok", false);
        QStringList failing;
        for (const auto& c : r["checks"])
            if (!c["ok"].get<bool>() && failing.size() < 3) failing << qs(c["storey"]) + QStringLiteral(" ") + qs(c["name"]);
        // The governing storey's bar at its closest spacing.
        QString bars;
        // Bars shown are the first candidate's name at the smallest flexural spacing s found in
        // the governing storey, for example spacings 200 and 150 give "@150". The 1e9 sentinel
        // leaves the text empty when no entry has an s.
        const std::string govStorey = r["gov"].value("storey", std::string());
        for (const auto& s : r["stories"])
            if (s["name"] == govStorey) {
                double sMin = 1e9;
                for (const auto& p : s["flex"])
                    if (p.contains("s")) sMin = std::min(sMin, p["s"].get<double>());
                if (sMin < 1e9) bars = qs(r["cands"][0]["name"]) + QStringLiteral(" @") + qs(fmt(sMin, 0));
            }
        // The fourth value of the verdict entry is set only when the wall fails.
        return {{QStringLiteral("판정"), ok ? QStringLiteral("통과") : QStringLiteral("미달"), failing.join(QStringLiteral(", ")), !ok},
                {QStringLiteral("최대 모멘트"), qs(fmt(r["maxM"]["value"].get<double>(), 2)) + QStringLiteral(" kN·m/m"),
                 qs(r["maxM"].value("storey", std::string())) + QStringLiteral(" ") + qs(r["maxM"].value("pos", std::string()))},
                {QStringLiteral("최대 전단"), qs(fmt(r["maxV"]["value"].get<double>(), 2)) + QStringLiteral(" kN/m"),
                 qs(r["maxV"].value("storey", std::string())) + QStringLiteral(" ") + qs(r["maxV"].value("pos", std::string()))},
                {QStringLiteral("저면 토압"), qs(fmt(r["pBot"].get<double>(), 1)) + QStringLiteral(" kN/m²"),
                 (r.contains("seis") ? QStringLiteral("정적 + 지진 · ") : QStringLiteral("정적 · ")) +
                     (r.value("twoWay", false) ? QStringLiteral("2방향") : QStringLiteral("1방향"))},
                {QStringLiteral("배근"), bars, QStringLiteral("가장 촘촘한 간격")}};
    }

    void drawResult() override {
        const Json& r = res();
        // Draws nothing unless the result is ok. The moment contours appear only for a two-way
        // result, one spacing table is made per storey, and the seismic card only when the result
        // has a seis entry.
        if (!r.is_object() || r.value("status", std::string()) != "ok") return;
        const Json S0 = kit::withoutUi(S());
        QVBoxLayout* figs = outCard(QStringLiteral("벽체 단면 · 단면력"));
        outFigure(qs(sectionSvg(S0, r)), figs);
        outFigure(qs(forcesSvg(r)), figs);
        if (r.value("twoWay", false)) {
            QVBoxLayout* c = outCard(QStringLiteral("모멘트 분포"));
            outFigure(qs(contourSvg(r, "mv")), c);
            outFigure(qs(contourSvg(r, "mh")), c);
        }
        outTable(checkRows(r), outCard(QStringLiteral("검토")));
        for (std::size_t k = 0; k < r["stories"].size(); ++k)
            outTable(spacingRows(r, static_cast<int>(k)), outCard(qs(r["stories"][k]["name"]) + QStringLiteral(" 배근 간격 (mm)")));
        outTable(pressureRows(r), outCard(QStringLiteral("정적 토압")));
        if (r.contains("seis")) {
            QVBoxLayout* c = outCard(QStringLiteral("지진토압"));
            outTable(spectrumRows(r), c);
            outTable(seismicRows(r), c);
        }
    }

    std::vector<kit::AppendixBlock> appendix() const override { return wallAppendix(kit::withoutUi(S()), res()); }

    // The section and force drawings are always listed, even before a result exists. The two
    // contour drawings are added only when the result is an object with twoWay set.
    std::vector<NamedSvg> drawings() const override {
        const Json S0 = kit::withoutUi(S());
        std::vector<NamedSvg> out{{qs(sectionSvg(S0, res())), QStringLiteral("벽체 단면 · 토압")}, {qs(forcesSvg(res())), QStringLiteral("단면력")}};
        if (res().is_object() && res().value("twoWay", false)) {
            out.push_back({qs(contourSvg(res(), "mv")), QStringLiteral("연직 모멘트")});
            out.push_back({qs(contourSvg(res(), "mh")), QStringLiteral("수평 모멘트")});
        }
        return out;
    }

private:
    QString m_lastToast;
};

}  // namespace

// Each mount registers the wall calculation and report, then builds the module with a fresh record
// from wallRecord. It calls start before settle, so settle normalises the state start produced.
ModuleRecord wallRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("wall");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addCalculation(wallCalculation());
        kit::addReport(wallReport());
        auto m = std::make_unique<WallModule>(root, wallRecord());
        m->start();
        m->settle();
        return m;
    };
    return r;
}

}  // namespace kesto::wall
