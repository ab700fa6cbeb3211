/*
 * Puts the frost-depth calculation on screen: the input cards, a map-picking dialog, the result
 * cards, the summary figures, the report checks and the registration that mounts the module.
 * FrostModule follows the kit's input-and-calculate cycle. compute() runs the shared FrostEngine
 * and stores its FrostResult in m_res, and calc(), drawResult(), summary(), canReport() and
 * drawings() then read that stored result. Loaded records and stored settings both pass through
 * normaliseRecord before use. Importing a table replaces the engine whole, drops the cached map
 * drawings and reruns a finished calculation. Clicks in the map dialog come back through pick().
 */
#include "modules/frost/app/frostmodule.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

#include "base/numfmt.h"
#include "core/dialogs.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/theme.h"
#include "modules/frost/figures/frostfigures.h"
#include "modules/frost/app/frosttablestore.h"
#include "modules/frost/engine/frostcalc.h"
#include "modules/frost/report/frostreport.h"

namespace kesto::frost {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string u(const QString& s) { return s.toStdString(); }

// The screen speaks of plain things; the report keeps the guideline's table numbers.
QString plain(std::string m) {
    // Each pair replaces every occurrence, in the order listed. Only the screen uses this;
    // basisRows(false) keeps the guideline wording.
    const std::pair<const char*, const char*> subs[] = {
        {"표 1-1 / ", "측후소 · "},
        {"표 1-2 좌표", "좌표 격자"},
        {"표 1-3 적용범위", "보정상수 적용범위"},
        {"표 1-1 적용을 권장합니다", "측후소 지점 적용을 권장합니다"},
        {"표 1-1에 없는 지점", "목록에 없는 지점"},
    };
    for (const auto& [a, b] : subs)
        for (std::size_t p; (p = m.find(a)) != std::string::npos;) m.replace(p, std::string(a).size(), b);
    return q(m);
}

// Only a finite JSON number counts. Strings, null and non-finite values give nothing, and the
// derived labels then show a dash or 없음.
std::optional<double> numberOf(const Json& v) {
    if (v.is_number() && std::isfinite(v.get<double>())) return v.get<double>();
    return std::nullopt;
}

// The corrections of a loaded record, with what changed as the toast lists it.
Json normalise(const Json& in, const FrostEngine& e, QStringList& fixes) {
    std::vector<std::string> items;
    Json s = normaliseRecord(in, e, &items);
    for (const auto& i : items) fixes << q(i);
    return s;
}

// Each entry is a region name followed by its stations, separated by spaces. regionGroups uses
// these only if, taken together, they name each listed station exactly once.
const char* kRegions[][2] = {{"서울·인천·경기", "서울 인천 수원 이천 양평 강화"},
                             {"강원", "속초 대관령 춘천 강릉 원주 동해 태백 홍천 인제 철원"},
                             {"충북", "충주 청주 추풍령 보은 제천"},
                             {"대전·충남", "서산 대전 금산 부여 보령 아산"},
                             {"전북", "군산 전주 정읍 임실 부안 남원 장수"},
                             {"광주·전남", "광주 목포 여수 완도 고흥 해남 장흥 순천"},
                             {"대구·경북", "영천 구미 의성 영덕 문경 영주 울진 포항 대구 안동 봉화 울릉도"},
                             {"부산·울산·경남", "합천 거창 울산 부산 통영 남해 거제 산청 밀양 진주"},
                             {"제주", "제주 성산 서귀포"}};

class FrostModule;

// The map of South Korea: a click picks a point.
class MapPicker : public QDialog {
public:
    // The map is drawn once, without an inset, from the input at the moment of opening, and later
    // picks do not redraw it. m_pick receives every click.
    MapPicker(QWidget* parent, const FrostEngine& e, const LocationInput& in, std::function<void(double, double)> pick)
        : QDialog(parent), m_pick(std::move(pick)) {
        setWindowTitle(QStringLiteral("지도에서 선택"));
        setObjectName("frostmap");
        auto* v = new QVBoxLayout(this);
        m_view = new View(this, q(locationSvg(e, in, false)));
        v->addWidget(m_view);
        m_warn = new QLabel(this);
        m_warn->setObjectName("frostmapwarn");
        m_warn->setStyleSheet(QStringLiteral("font-weight:bold"));
        setTone(m_warn, Tone::Danger);
        v->addWidget(m_warn);
    }
    // Rounds to four decimals and shows a warning when the point lies outside the grid extent. It
    // still passes the point to m_pick, and pick() decides what to do with it.
    void clickAt(double lat, double lon) {
        lat = FrostEngine::pyRound(lat, 4);
        lon = FrostEngine::pyRound(lon, 4);
        const bool inside = lat >= kLatMin && lat <= kLatMax && lon >= kLonMin && lon <= kLonMax;
        m_warn->setText(inside ? QString() : QStringLiteral("좌표 격자 범위 밖. 산정할 수 없습니다"));
        m_pick(lat, lon);
    }

private:
    // Fixes the widget to the SVG's natural size, so one widget pixel equals one SVG unit. That is
    // what lets a click be inverted with mapView().
    struct View : QWidget {
        MapPicker* owner;
        QSvgRenderer r;
        View(MapPicker* o, const QString& svg) : QWidget(o), owner(o), r(svg.toUtf8()) {
            setFixedSize(r.defaultSize());
            setCursor(Qt::CrossCursor);
        }
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            r.render(&p, QRectF(rect()));
        }
        void mousePressEvent(QMouseEvent* ev) override {
            const MapView v = mapView();
            // Uses the same projection locationSvg drew with. The picker's map has no inset, so
            // its coordinates start at the widget's origin.
            owner->clickAt(v.lat(ev->position().y()), v.lon(ev->position().x()));
        }
    };
    View* m_view;
    QLabel* m_warn;
    std::function<void(double, double)> m_pick;
};

// The frost input screen, built on the kit module. The engine is shared with the calculations that
// ran on it, and the last FrostResult is kept for drawing and reporting.
class FrostModule : public kit::KitModule, public FrostScreen {
public:
    // Tables are loaded once here. Any problems found are collected into m_tableProblems and shown
    // on the table card.
    FrostModule(ModuleRoot& root, const ModuleRecord& rec)
        : KitModule(root, rec, frostSchema(), QString::fromLatin1(kSettingsKey)), m_engine(std::make_shared<const FrostEngine>(loadTables(&m_tableProblems))) {}

    // The stored settings get the same corrections as an opened file.
    void settle() {
        // Writes the state back only when a correction was made, so clean settings stay untouched.
        QStringList fixes;
        const Json fixed = normalise(getState(), *m_engine, fixes);
        if (!fixes.isEmpty()) KitModule::setState(fixed);
    }

    void setState(const Json& flat) override {
        QStringList fixes;
        const Json fixed = normalise(flat, *m_engine, fixes);
        KitModule::setState(fixed);
        // A location way that is neither offered value stays, for the run to name.
        const Json kept = keepUnknownChoices(fixed, getState());
        if (kept.value("noStation", Json(false)) != S().value("noStation", Json(false))) {
            setValue("noStation", kept["noStation"]);
            rebuildPanel();
        }
        // The toast lists every correction, separated by commas.
        if (!fixes.isEmpty()) toast(QStringLiteral("불러온 파일의 값을 보정했습니다. %1").arg(fixes.join(QStringLiteral(", "))), false);
    }

    void calc() override {
        // Times the kit's calculation, which calls compute(). A status of Input means the inputs
        // need fixing, so only the count of warnings is reported.
        QElapsedTimer t;
        t.start();
        KitModule::calc();
        const qint64 ms = t.elapsed();
        if (R().status == kit::Status::Input) {
            toast(QStringLiteral("해석 실패 · 수정할 항목 %1건").arg(R().warnings.size()), true);
            return;
        }
        const std::string st = m_res.status;
        // Ok with a correction constant reports Z and Fm. Ok without one is the zero-index case,
        // where no frost check is needed.
        if (st == kOk) {
            QString m = m_res.C ? QStringLiteral("해석 완료 · %1 ms · Z %2 mm · Fm %3 ℃·일")
                                      .arg(ms)
                                      .arg(q(FrostEngine::pyFixed(*m_res.Z, 1)), q(FrostEngine::pyFixed(*m_res.Fm, 2)))
                                : QStringLiteral("해석 완료 · %1 ms · 동결 검토 불필요").arg(ms);
            if (!R().notes.empty()) m += QStringLiteral(" · 주의 %1건").arg(R().notes.size());
            toast(m, false);
        } else if (st == kManual) {
            // Manual means Fm lies beyond the range where the correction constant is defined. Fm
            // is shown with 0 when it is absent.
            toast(QStringLiteral("수동검토 · Fm %1 ℃·일. 보정상수 적용범위를 벗어납니다").arg(q(FrostEngine::pyFixed(m_res.Fm.value_or(0), 1))), true);
        } else {
            // Any other engine status is shown with its message in the screen's wording.
            toast(QStringLiteral("%1 · %2").arg(q(st), plain(m_res.msg)), true);
        }
    }

    bool hasResult() const override {
        // Manual counts as a result here, so a case handed on for separate review can still be
        // reported.
        return calcStatus().done && R().status == kit::Status::Ok && (m_res.status == kOk || m_res.status == kManual);
    }

    ReportCheck canReport() const override {
        // Checks the same three conditions as hasResult, in order, so the message names the first
        // one that is not met.
        if (!calcStatus().done) return {false, QStringLiteral("해석(F5)을 먼저 실행하세요")};
        if (R().status != kit::Status::Ok) return {false, QStringLiteral("입력을 완성한 뒤 계산서를 만들 수 있습니다")};
        if (m_res.status != kOk && m_res.status != kManual)
            return {false, QStringLiteral("확인 사항을 먼저 해결하세요. 계산서를 만들 수 없습니다")};
        return {true, {}};
    }

    CalcOutcome outcome() const override { return KitModule::outcome(); }

    // For the screen's tests and the map.
    const FrostResult& result() const { return m_res; }
    QString lastToast() const override { return m_lastToast; }
    bool importTable(const QString& path) override {
        ImportResult r = importTableFile(path);
        if (r.ok) {
            // Cleared before the reload, so the card shows only the new load's problems.
            m_tableProblems.clear();
            m_engine = std::make_shared<const FrostEngine>(loadTables(&m_tableProblems));
            // The cached maps were drawn with the old engine's stations.
            m_maps.clear();
            rebuildPanel();
            // A result from the old table no longer stands.
            if (calcStatus().done) calc();
        }
        // The message is shown for success and failure alike, flagged as an error only on failure.
        toast(r.message, !r.ok);
        return r.ok;
    }
    // Both paths round to four decimals. On the station path the point only selects the nearest
    // station and the coordinates are not stored. If there is no nearest station, nothing changes.
    void pick(double lat, double lon) override {
        lat = FrostEngine::pyRound(lat, 4);
        lon = FrostEngine::pyRound(lon, 4);
        if (!S().value("noStation", false)) {
            auto n = m_engine->nearestStation(lat, lon);
            if (!n) return;
            setValue("station", n->name);
            rebuildPanel();
            toast(QStringLiteral("측후소 지점을 %1(으)로 바꿨습니다: 해석 (F5)").arg(q(n->name)), false);
        } else {
            setValue("lat", lat);
            setValue("lon", lon);
            rebuildPanel();
            toast(QStringLiteral("지도에서 좌표를 찍었습니다. 위도 %1 · 경도 %2 · 해석 (F5)")
                      .arg(q(FrostEngine::pyFixed(lat, 4)), q(FrostEngine::pyFixed(lon, 4))),
                  false);
        }
    }
    MapPicker* openMap() {
        // The dialog deletes itself when closed, and every click it receives runs pick() on this
        // module.
        auto* d = new MapPicker(root().window(), *m_engine, locationInput(), [this](double la, double lo) { pick(la, lo); });
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->show();
        return d;
    }

protected:
    void toast(const QString& m, bool error) {
        // The text is recorded even when no window or Toast widget exists, so lastToast() still
        // reports it.
        m_lastToast = m;
        if (QWidget* w = root().window())
            if (auto* t = w->findChild<Toast*>()) t->show(m, error);
    }

    // Only a JSON true selects the grid path. Any other value counts as the station path.
    bool gridPath() const { return S().value("noStation", false) == true; }

    LocationInput locationInput() const { return locationOf(*m_engine, S()); }

    // The map is thousands of formatted points and changes only with the site and the tables: a new
    // elevation redraws the screen without drawing the map again.
    QString locationFigure(bool withInset) const {
        const LocationInput in = locationInput();
        // The key holds everything the drawing depends on: the inset flag, the path, both
        // coordinates at 17 significant digits so that distinct doubles give distinct keys, and
        // the station.
        auto part = [](const std::optional<double>& v) { return v ? QString::number(*v, 'g', 17) : QStringLiteral("-"); };
        const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(withInset)
                                .arg(in.grid)
                                .arg(part(in.lat), part(in.lon), q(in.station));
        auto it = m_maps.find(key);
        if (it == m_maps.end()) {
            // With more than eight entries the whole cache is cleared rather than one entry
            // evicted, so it never holds more than nine maps.
            if (m_maps.size() > 8) m_maps.clear();
            it = m_maps.insert(key, q(locationSvg(*m_engine, in, withInset)));
        }
        return it.value();
    }

    void buildPanel() override {
        card(QStringLiteral("위치"));
        // The rest of this card depends on the chosen location way, and that is why changing it
        // rebuilds the panel.
        segmentedRow("noStation", QStringLiteral("위치 입력 방식"), true);
        QLayout* into = cards().back()->layout();
        if (!gridPath()) {
            // Falls back to 서울 when no station is stored.
            const std::string cur = S().value("station", std::string("서울"));
            // This is empty when the region lists do not match the engine's stations exactly. The
            // region box is then hidden and every station is listed.
            auto groups = regionGroups(m_engine->stationList());
            auto* line = new QWidget;
            auto* h = new QHBoxLayout(line);
            h->setContentsMargins(0, 0, 0, 0);
            auto* region = new QComboBox(line);
            region->setObjectName("in-region");
            auto* st = new QComboBox(line);
            st->setObjectName("in-station");
            std::vector<std::string> names = m_engine->stationList();
            // The region holding the current station becomes current, and only its members fill
            // the station box. If no region holds the station, the box lists all stations and the
            // region box shows its first entry. The signals are connected after filling, so
            // building the boxes sets no values.
            if (!groups.empty()) {
                for (const auto& [g, members] : groups) {
                    region->addItem(q(g));
                    if (std::find(members.begin(), members.end(), cur) != members.end()) {
                        region->setCurrentIndex(region->count() - 1);
                        names = members;
                    }
                }
                h->addWidget(new QLabel(QStringLiteral("광역권"), line));
                h->addWidget(region);
            } else {
                region->hide();
            }
            for (const auto& n : names) st->addItem(q(n));
            st->setCurrentText(q(cur));
            // A station not in the list shows none, so that any pick sets it.
            if (!m_engine->station(cur)) st->setCurrentIndex(-1);
            h->addWidget(new QLabel(QStringLiteral("측후소 지점"), line));
            h->addWidget(st, 1);
            into->addWidget(line);
            // Choosing a region selects that region's first station. The rebuild is queued on the
            // event loop instead of run inside the combo box's own signal.
            QObject::connect(region, &QComboBox::currentIndexChanged, line, [this, groups](int i) {
                if (i < 0 || i >= static_cast<int>(groups.size())) return;
                setValue("station", groups[static_cast<std::size_t>(i)].second.front());
                QTimer::singleShot(0, outputBody(), [this] { rebuildPanel(); });
            });
            QObject::connect(st, &QComboBox::currentTextChanged, line, [this](const QString& t) {
                // Ignores the empty text left by setCurrentIndex(-1) and ignores an unchanged
                // station, so a rebuild that restores the same text sets nothing.
                if (t.isEmpty() || u(t) == S().value("station", std::string())) return;
                setValue("station", u(t));
                QTimer::singleShot(0, outputBody(), [this] { rebuildPanel(); });
            });
            const Station* s = m_engine->station(cur);
            auto val = [](double v, int d) { return std::isfinite(v) ? q(FrostEngine::pyFixed(v, d)) : QStringLiteral("없음"); };
            // Shows the station's F0 and tf, with 없음 for a non-finite value. The line is blank
            // when the station is not found.
            auto* info = new QLabel(s ? QStringLiteral("F0 %1 ℃·일 · tf %2 일").arg(val(s->F0, 1), val(s->tf, 1)) : QString());
            info->setObjectName("frost-stationline");
            setTone(info, Tone::Note);
            into->addWidget(info);
        } else {
            pairs(numberRow("lat", QStringLiteral("위도"), QStringLiteral("°N"), {0.0001}),
                  numberRow("lon", QStringLiteral("경도"), QStringLiteral("°E"), {0.0001}));
            auto* near = new QLabel;
            near->setObjectName("frost-nearest");
            setTone(near, Tone::Note);
            into->addWidget(near);
            // Shows the station nearest to the typed coordinates and its distance. It refreshes on
            // user edits of either field, and stays blank until both fields hold finite numbers.
            auto refresh = [this, near] {
                auto la = numberOf(S().value("lat", Json())), lo = numberOf(S().value("lon", Json()));
                auto n = la && lo ? m_engine->nearestStation(*la, *lo) : std::nullopt;
                near->setText(n ? QStringLiteral("최근접 측후소 %1 · %2 km").arg(q(n->name), q(FrostEngine::pyFixed(n->km, 1)))
                                : QString());
            };
            refresh();
            for (const char* k : {"lat", "lon"})
                if (auto* e = qobject_cast<QLineEdit*>(input(k))) QObject::connect(e, &QLineEdit::textEdited, near, refresh);
        }
        auto* mapBtn = new QPushButton(QStringLiteral("지도에서 선택"));
        mapBtn->setObjectName("frost-map");
        QObject::connect(mapBtn, &QPushButton::clicked, mapBtn, [this] { openMap(); });
        into->addWidget(mapBtn);

        card(QStringLiteral("표고"));
        numberRow("elevMax", QStringLiteral("최고표고 (EL.)"), QStringLiteral("m"),
                  {1, {}, {}, QStringLiteral("계획 G.L. · 해발 절대표고 · 최고점")});
        auto* derived = new QLabel;
        derived->setObjectName("frost-elevline");
        setTone(derived, Tone::Note);
        cards().back()->layout()->addWidget(derived);
        // The grid path uses the fixed kGridElev as its reference level. The station path uses the
        // station's elevation, or NaN when the station is unknown, which is shown as 없음. For
        // example, a station at 35.0 m with a highest elevation of 120.5 gives dH 85.50 m.
        auto refreshElev = [this, derived] {
            double ref = kGridElev;
            if (!gridPath()) {
                const Station* s = m_engine->station(S().value("station", std::string()));
                ref = s ? s->elev : std::nan("");
            }
            auto e = numberOf(S().value("elevMax", Json()));
            derived->setText(QStringLiteral("기준지반고 EL. %1 m · 표고차 dH %2 m")
                                 .arg(std::isfinite(ref) ? q(fmt(ref, 2)) : QStringLiteral("없음"),
                                      e && std::isfinite(ref) ? q(FrostEngine::pyFixed(*e - ref, 2)) : QStringLiteral("-")));
        };
        refreshElev();
        if (auto* e = qobject_cast<QLineEdit*>(input("elevMax"))) QObject::connect(e, &QLineEdit::textEdited, derived, refreshElev);

        card(QStringLiteral("동결지수표"));
        // The table description followed by the load problems, one per line.
        auto* tables = new QLabel((describeTables(m_engine->tables()) + m_tableProblems).join(QStringLiteral("\n")));
        tables->setObjectName("frost-tables");
        tables->setWordWrap(true);
        tables->setStyleSheet(QStringLiteral("font-size:11px"));
        setTone(tables, Tone::Note);
        cards().back()->layout()->addWidget(tables);
        auto* imp = new QPushButton(QStringLiteral("동결지수표 불러오기"));
        imp->setObjectName("frost-import");
        QObject::connect(imp, &QPushButton::clicked, imp, [this] {
            const QString f = QFileDialog::getOpenFileName(root().window(), QStringLiteral("동결지수표 불러오기"), QString(),
                                                           QStringLiteral("CSV (*.csv)"));
            // A cancelled dialog returns an empty path, and then nothing is imported.
            if (!f.isEmpty()) importTable(f);
        });
        cards().back()->layout()->addWidget(imp);
    }

    kit::EngineAnswer compute(const Json& S) override {
        // The run and its record are the calculation's; the screen shows 검토필요 and 적용불가 on
        // its own card instead of the kit's failure box.
        kit::Calculation c = calculateLoaded(m_engine, S);
        // The frost detail is read from the calculation, and its result and alternative text are
        // kept for the display methods before the calculation is stored.
        const FrostRun& run = kit::detailOf<FrostDetail>(c)->run;
        m_res = run.res;
        m_alt = run.alt;
        keepCalculation(c);
        kit::EngineAnswer a;
        // Missing inputs are always passed on. When the run did not happen, ok stays false and no
        // result is set.
        a.warnings = run.missing;
        if (!run.ran) return a;
        a.ok = true;
        a.result = resultJson(run);
        // The run's note is added with an empty key.
        if (!run.note.empty()) a.notes.push_back({"", run.note});
        return a;
    }

    QString previewHint() const override {
        return QStringLiteral("해석 (F5)을 실행하면 최대동결깊이 Z, 도로설계동결깊이 Zd, 수정동결지수 Fm 을 보여 줍니다.");
    }
    QString previewSvg() const override { return locationFigure(false); }

    std::vector<kit::SummaryFigure> summary() const override {
        const auto& r = m_res;
        // Four figures for Ok with a constant. Ok without a constant gives the single zero-frost
        // figure. Any other status gives one flagged figure holding the verdict.
        if (r.status == kOk && r.C)
            return {{QStringLiteral("최대동결깊이 Z"), q(fmt(*r.Z, 1)) + QStringLiteral(" mm"), QStringLiteral("C·√Fm")},
                    {QStringLiteral("도로설계동결깊이 Zd"), q(fmt(*r.Zd, 1)) + QStringLiteral(" mm"), QStringLiteral("0.75·Z")},
                    {QStringLiteral("수정동결지수 Fm"), q(fmt(*r.Fm, 2)) + QStringLiteral(" ℃·일"), QStringLiteral("식 1.1")},
                    {QStringLiteral("보정상수 C"), r.C ? q(fmt(*r.C, 1)) : QStringLiteral("-"), QStringLiteral("표 1-3")}};
        if (r.status == kOk)
            return {{QStringLiteral("동결 검토 불필요"), QStringLiteral("Z = Zd = 0.0 mm"),
                     QStringLiteral("동결지수 0 지점(제주·성산·서귀포)입니다. Z = Zd = 0.0 mm 가 정상 결과입니다.")}};
        return {{QStringLiteral("판정"), q(r.status), {}, true}};
    }

    // Picks the heading and advice in this order: status Manual, then status Check, then a missing
    // table value, and otherwise the out-of-range case. title must not be null.
    QString guidance(QString* title) const {
        const auto& r = m_res;
        if (r.status == kManual) {
            *title = QStringLiteral("보정상수 적용범위 초과");
            return QStringLiteral("보정상수는 수정동결지수 600 ℃·일 미만까지만 정의됩니다. 외삽하지 않습니다. 아래 근거까지를 가지고 별도 검토로 넘기십시오.");
        }
        if (r.status == kCheck) {
            *title = QStringLiteral("표고 입력값 확인");
            return QStringLiteral("최고표고가 기준지반고보다 크게 낮으면 수정동결지수가 음수가 됩니다. 표고 입력값을 확인하십시오.");
        }
        if (r.tableMissing) {
            *title = QStringLiteral("동결지수표 값 누락");
            return QStringLiteral("지침 인쇄본의 표를 CSV(측후소: name,lat,lon,F0,tf,elev · 격자: lat,lon,F0)로 만들어 "
                                  "'동결지수표 불러오기'로 불러오십시오. 전체를 검사한 뒤에만 씁니다.");
        }
        *title = QStringLiteral("지침 적용 범위 밖");
        return r.grid ? QStringLiteral("좌표 격자 범위 안으로 위치를 다시 잡거나, 측후소 지점 적용으로 바꾸십시오.")
                      : QStringLiteral("목록에 있는 측후소 지점을 다시 고르십시오.");
    }

    void drawResult() override {
        const auto& r = m_res;
        // A non-Ok result gets a card with the status, the message and the guidance, placed above
        // the figures and the basis table.
        if (r.status != kOk) {
            QString title;
            const QString g = guidance(&title);
            QVBoxLayout* c = outCard(q(r.status) + QStringLiteral(" · ") + title);
            outText(plain(r.msg), c)->setObjectName("frost-msg");
            setTone(outText(g, c), Tone::Note);
        }
        if (r.advice) outText(plain(*r.advice))->setObjectName("frost-advice");
        QVBoxLayout* figs = outCard(QStringLiteral("표고 · 위치"));
        // Without both levels there is no profile to draw.
        if (r.dH) outFigure(q(profileSvg(r)), figs);
        outFigure(locationFigure(true), figs);
        QVBoxLayout* basis = outCard(QStringLiteral("산정 근거"));
        std::vector<QStringList> rows{{QStringLiteral("항목"), QStringLiteral("값"), QStringLiteral("비고")}};
        for (const auto& row : basisRows(true)) rows.push_back(row);
        outTable(rows, basis);
    }

    std::vector<QStringList> basisRows(bool screen) const {
        const auto& r = m_res;
        // With screen true, the text goes through plain(). Otherwise the engine's wording is kept
        // as it is.
        auto txt = [&](const std::string& s) { return screen ? plain(s) : q(s); };
        auto v = [](const std::optional<double>& x, int d, const char* unit) {
            return x ? q(fmt(*x, d)) + QString::fromUtf8(unit) : QStringLiteral("-");
        };
        std::vector<QStringList> rows;
        rows.push_back({QStringLiteral("적용경로"), txt(r.path), {}});
        // The interpolation row appears only on the grid path.
        if (r.grid) rows.push_back({QStringLiteral("보간"), q(r.interp), QStringLiteral("부록 17.1.1")});
        rows.push_back({QStringLiteral("동결지수 F0"), r.F0 ? q(FrostEngine::pyFixed(*r.F0, 1)) + QStringLiteral(" ℃·일") : QStringLiteral("-"),
                        r.grid ? QStringLiteral("표 1-2") : QStringLiteral("표 1-1")});
        rows.push_back({QStringLiteral("동결기간 tf"), v(r.tf, 1, " 일"), r.grid ? q(r.tfSource) : QStringLiteral("표 1-1")});
        // The row for the other way's outcome appears only when that text is not empty.
        if (!m_alt.empty()) rows.push_back({QStringLiteral("다른 방식"), q(m_alt), {}});
        rows.push_back({QStringLiteral("기준지반고"), v(r.ref, 2, " m"), r.grid ? QStringLiteral("격자점 EL. 100 m") : QStringLiteral("측후소")});
        rows.push_back({QStringLiteral("최고표고"), v(r.elevMax, 2, " m"), QStringLiteral("계획 G.L.")});
        rows.push_back({QStringLiteral("표고차 dH"), v(r.dH, 2, " m"), {}});
        rows.push_back({QStringLiteral("수정동결지수 Fm"), v(r.Fm, 2, " ℃·일"), QStringLiteral("식 1.1")});
        rows.push_back({QStringLiteral("보정상수 C"), v(r.C, 1, ""), QStringLiteral("표 1-3")});
        rows.push_back({QStringLiteral("최대동결깊이 Z"), v(r.Z, 1, " mm"), QStringLiteral("식 1.2")});
        rows.push_back({QStringLiteral("도로설계동결깊이 Zd"), v(r.Zd, 1, " mm"), QStringLiteral("0.75·Z")});
        // This second Zd row follows the appendix example: Z rounded to 100 mm, then multiplied by
        // 0.75. The note is shown only when the rounded Z exists.
        rows.push_back({QStringLiteral("도로설계동결깊이 (부록 예제 경로)"), v(r.Zdr, 1, " mm"),
                        r.Zr ? QStringLiteral("Z %1 mm(100 mm 반올림) × 0.75").arg(q(fmt(*r.Zr, 1))) : QString()});
        rows.push_back({QStringLiteral("동결지수표"), q(r.table), {}});
        return rows;
    }

    std::vector<kit::AppendixBlock> appendix() const override { return frostAppendix(m_res); }

    std::vector<NamedSvg> drawings() const override {
        // The profile is always included here, even without dH, whereas drawResult leaves it out
        // in that case.
        return {{q(profileSvg(m_res)), QStringLiteral("표고 조건")}, {locationFigure(true), QStringLiteral("위치")}};
    }

private:
    std::shared_ptr<const FrostEngine> m_engine;  // shared with the calculations that ran on it
    // Mutable so that the const locationFigure() can fill it.
    mutable QHash<QString, QString> m_maps;  // drawn maps by what they show (locationFigure)
    // Problems from the last table load, shown under the table description.
    QStringList m_tableProblems;
    // The last run's result, read by every display, summary and report method.
    FrostResult m_res;
    // The text of the other location way's outcome, shown as a basis row when not empty.
    std::string m_alt;
    QString m_lastToast;
};

}  // namespace

// Splits each region list into sorted members and compares the multiset of all members with the
// stations. A missing, extra or repeated name returns an empty list.
std::vector<std::pair<std::string, std::vector<std::string>>> regionGroups(const std::vector<std::string>& stations) {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::multiset<std::string> seen;
    for (const auto& [g, list] : kRegions) {
        std::vector<std::string> members;
        for (const QString& n : QString::fromUtf8(list).split(u' ')) members.push_back(u(n));
        std::sort(members.begin(), members.end());
        seen.insert(members.begin(), members.end());
        out.push_back({g, members});
    }
    // Every station exactly once, or no grouping at all.
    if (seen != std::multiset<std::string>(stations.begin(), stations.end())) return {};
    return out;
}

ModuleRecord frostRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("frost");
    r.noSummary = true;
    // Each mount registers the report, builds the module, starts it and then corrects its stored
    // settings with settle().
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(frostReport());
        auto m = std::make_unique<FrostModule>(root, frostRecord());
        m->start();
        m->settle();
        return m;
    };
    return r;
}

}  // namespace kesto::frost
