/*
 * Runs the wind-load module on top of the kit. It draws the input cards from the flat state record
 * and calculates through compute(), which keeps the whole run in m_run; the result cards, summary,
 * drawings and appendix are all drawn from that run. Inputs are written with setValue. Where a
 * change decides which rows exist, the panel is rebuilt through a posted single-shot so that the
 * firing widget outlives its own handler. A stored or loaded record is corrected before the kit
 * reads it, and unknown choices are put back after the kit has reset them. A successful run sends
 * the site keys to the suite's common settings, and setCommon takes them back in.
 */
#include "modules/wind/app/windmodule.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/jsonlimits.h"
#include "base/numfmt.h"
#include "core/dialogs.h"
#include "core/moduleroot.h"
#include "core/settingsstore.h"
#include "core/theme.h"
#include "core/suite.h"
#include "data/windregions.h"
#include "modules/wind/figures/freefigures.h"
#include "modules/wind/figures/windfigures.h"
#include "modules/wind/prep/windcalc.h"
#include "modules/wind/report/windreport.h"

namespace kesto::wind {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The nine common keys the module takes and gives back.
const char* const kCommonKeys[] = {"projName", "sido", "sigun", "R", "IwGrade", "B", "D", "zEave", "GL"};

// Scans every case with the given internal-pressure index across the roof zones and the windward
// and leeward faces, and returns the smallest P, or the largest when wantMax is set. The ±1e300
// start is replaced by the first match. With no matching case the result is NaN. Example: cases at
// P −800 and −500 give −800, or −500 with wantMax.
double roofMinOf(const Roof& roof, int cpiIdx, bool wantMax) {
    double v = wantMax ? -1e300 : 1e300;
    bool any = false;
    auto take = [&](const std::vector<RoofCase>& cs) {
        for (const auto& c : cs)
            if (c.cpiIdx == cpiIdx) {
                v = wantMax ? std::max(v, c.P) : std::min(v, c.P);
                any = true;
            }
    };
    for (const auto& z : roof.zones) take(z.cases);
    if (roof.windward) take(roof.windward->cases);
    if (roof.leeward) take(roof.leeward->cases);
    return any ? v : std::nan("");
}

// Converts N/m² to kN/m² before formatting to three digits, e.g. 1234.5 N/m² is formatted as
// 1.2345 kN/m².
QString kN3(double nPerM2) { return q(fmt(nPerM2 / 1000, 3)); }

}  // namespace

// ---------------------------------------------------------------------------------------------

WindModule::WindModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, windSchema(), kSettingsKey) {}

// The text is kept in m_lastToast even when no window or Toast widget is there to show it.
void WindModule::toast(const QString& text, bool error) {
    m_lastToast = text;
    if (QWidget* w = root().window())
        if (auto* t = w->findChild<Toast*>()) t->show(text, error);
}

// Example: for the B axis without swap this is "Y", and with swap it is "X"; the D axis gives the
// other one.
QString WindModule::axisOf(bool bAxis) const {
    const bool swap = S().value("axisSwap", false);
    // B runs along Y unless swapped.
    return (bAxis != swap) ? QStringLiteral("Y") : QStringLiteral("X");
}

// Shows the raw direction key until the engine has run, because only a result can map it to an
// axis label.
QString WindModule::dirLabel(const std::string& key) const {
    if (m_run.engineRan) return q(dirAxisLabel(m_run.result, key));
    return q(key);
}

// ---------------------------------------------------------------------------------------------
// Module api

void WindModule::calc() {
    // Times the kit's calculation and reports the outcome as one toast. A good run shows VH and
    // qH. A run stopped by a precondition shows its reason, and otherwise the toast shows the
    // number of warnings to fix.
    QElapsedTimer t;
    t.start();
    KitModule::calc();
    const qint64 ms = t.elapsed();
    if (m_run.ok()) {
        toast(QStringLiteral("해석 완료 · %1 ms · VH %2 m/s · qH %3 N/m²")
                  .arg(ms)
                  .arg(q(fmt(m_run.result.VH, 2)), q(fmt(m_run.result.qH, 1))),
              false);
        // The site inputs become the project's common settings.
        Json common = Json::object();
        // Only keys present in the state are sent, so an absent input never clears a common
        // setting.
        for (const char* k : kCommonKeys)
            if (S().contains(k)) common[k] = S()[k];
        SUITE().syncCommon(common);
    } else if (!m_run.prep.pre.empty()) {
        toast(QStringLiteral("해석 실패 · ") + q(m_run.prep.preReason), true);
    } else {
        toast(QStringLiteral("해석 실패 · 수정할 항목 %1건").arg(m_run.checked.warnings.size()), true);
    }
}

// Returns the kit state without "prereq". After an engine run with special-case codes, it adds
// "_judgment" with s rounded to four decimals, e.g. 1.234567 becomes 1.2346.
Json WindModule::getState() const {
    Json s = KitModule::getState();
    s.erase("prereq");
    if (m_run.engineRan && !m_run.result.special.codes.empty())
        s["_judgment"] = Json{{"s", std::round(m_run.result.special.s * 10000) / 10000}, {"codes", m_run.result.special.codes}};
    return s;
}

// A non-object record is treated as empty. correctOpened edits this copy before the kit sees it,
// and m_run is reset so that no result of the previous record is drawn. keepChoices must follow
// the kit's setState, which resets unknown choices. The correction toast comes last.
void WindModule::setState(const Json& flat) {
    Json S = flat.is_object() ? flat : Json::object();
    const auto items = correctOpened(S);
    m_run = WindRun{};
    KitModule::setState(S);
    keepChoices(S);
    if (!items.empty()) toast(q(correctionToast(items)), false);
}

void WindModule::keepChoices(const Json& given) {
    // The kit puts an unknown choice back to its default; the record keeps it instead, so the run
    // names it and the rest of the inputs stand.
    const auto unknown = unknownChoices(given);
    // Only keys that were reset are written back, and the panel is rebuilt only when at least one
    // was.
    for (const auto& w : unknown) setValue(w.key, given[w.key]);
    if (!unknown.empty()) rebuildPanel();
}

// Takes the common site keys into the state. Null values are skipped, and so are empty strings
// except for projName, which may be cleared. A state that changed is set in one step and
// recomputed only if a calculation had been done. The kit's own setCommon runs in every case.
void WindModule::setCommon(const Json& common) {
    if (common.is_object()) {
        Json S = getState();
        bool changed = false;
        for (const char* k : kCommonKeys) {
            auto it = common.find(k);
            if (it == common.end() || it->is_null()) continue;
            if (std::string(k) != "projName" && it->is_string() && it->get<std::string>().empty()) continue;
            S[k] = *it;
            changed = true;
        }
        if (changed) {
            const bool had = calcStatus().done;
            KitModule::setState(S);
            if (had) calc();
        }
    }
    KitModule::setCommon(common);
}

// A result counts only while it is not marked invalid by a changed input.
bool WindModule::hasResult() const { return KitModule::hasResult() && !calcStatus().invalid; }

// The checks run in order: a current calculation, then an engine run, then a run without open
// warnings. The first one that fails supplies the message.
ReportCheck WindModule::canReport() const {
    if (!calcStatus().done || calcStatus().invalid) return {false, QStringLiteral("해석(F5)을 먼저 실행하세요")};
    if (!m_run.engineRan) return {false, QStringLiteral("입력을 완성한 뒤 계산서를 만들 수 있습니다")};
    if (!m_run.ok()) return {false, QStringLiteral("확인 사항을 먼저 해결하세요. 계산서를 만들 수 없습니다")};
    return {true, {}};
}

namespace {
// The input points into run, so run must outlive the returned value; callers pass m_run and use
// the input within the same call.
WindReportInput reportInputOf(const Json& S, const WindRun& run, const QString& projName) {
    WindReportInput in;
    in.state = S;
    in.prep = &run.prep;
    in.result = &run.result;
    in.cases = &run.cases;
    in.checked = &run.checked;
    in.projName = projName;
    return in;
}
}  // namespace


// Writes one load option into a copy of the "mgt" record, then passes it to saveMgtOptions, which
// recomputes when a valid result is on screen.
void WindModule::setLoadOption(const std::string& key, bool on) {
    Json S = getState();
    S["mgt"][key] = on;
    saveMgtOptions(S["mgt"]);
}

// Runs the loaded calculation, copies its wind run into m_run for the result drawers, and hands
// the calculation to the kit before answering.
kit::EngineAnswer WindModule::compute(const Json& S) {
    kit::Calculation c = calculateLoaded(S);
    m_run = kit::detailOf<WindDetail>(c)->run;
    keepCalculation(c);
    return kit::answerOf(c);
}

// Each record is dumped to text, so a change anywhere inside one of them changes this list.
std::vector<std::string> WindModule::extraSignature() const {
    // Inputs kept as records beside the schema's fields.
    std::vector<std::string> sig{S().value("cw", Json()).dump(), S().value("mgt", Json()).dump()};
    for (const char* k : {"openM", "colN", "bmN", "brN", "members"}) sig.push_back(S().value(k, Json()).dump());
    return sig;
}

// ---------------------------------------------------------------------------------------------
// Panel

void WindModule::keepRiseAngle(const std::string& changed) {
    // Keeps rise and angle consistent for the current half span. An edited angle sets the rise,
    // rounded to 0.001 m; anything else sets the angle from the rise, rounded to 0.01°, e.g.
    // 26.5651 becomes 26.57. The other field's text is set directly, and setText does not emit
    // textEdited, so the two fields do not feed each other in a loop.
    const double hs = halfSpanOfState(getState());
    if (changed == "angle") {
        const double h = riseFromAngle(num("angle"), hs);
        setValue("rise", std::round(h * 1000) / 1000);
        if (auto* e = qobject_cast<QLineEdit*>(input("rise"))) e->setText(QString::number(S()["rise"].get<double>(), 'g', 12));
    } else {
        const double a = angleFromRise(num("rise"), hs);
        setValue("angle", std::round(a * 100) / 100);
        if (auto* e = qobject_cast<QLineEdit*>(input("angle"))) e->setText(QString::number(S()["angle"].get<double>(), 'g', 12));
    }
}

// Draws the place combo for the chosen group, each item labelled with its basic wind speed. A
// stored place that the group's table lacks is added as an extra entry, so the record keeps it and
// it stays selected.
void WindModule::drawPlaceRows() {
    auto* lay = static_cast<QVBoxLayout*>(cards().back()->layout());
    const std::string group = S().value("sido", std::string());
    const std::string place = S().value("sigun", std::string());
    auto* row = new QWidget;
    row->setObjectName("row-sigun");
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("지역")));
    auto* combo = new QComboBox(row);
    combo->setObjectName("in-sigun");
    if (const auto* g = data::windRegionGroup(group))
        for (const auto& p : g->places) {
            combo->addItem(QStringLiteral("%1 (%2 m/s)").arg(q(p.name), q(fmt(p.vo, 0))), q(p.name));
            // The selection is made while filling, before the change handler is connected, so
            // drawing writes nothing.
            if (p.name == place) combo->setCurrentIndex(combo->count() - 1);
        }
    if (combo->findData(q(place)) < 0) {
        combo->addItem(QStringLiteral("%1 (표에 없음 · 직접 입력 Vo)").arg(q(place)), q(place));
        combo->setCurrentIndex(combo->count() - 1);
    }
    h->addWidget(combo, 1);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this, combo](int i) {
        if (i >= 0) setValue("sigun", combo->itemData(i).toString().toStdString());
    });
    lay->addWidget(row);
    // A new group starts at its first place.
    if (auto* sido = qobject_cast<QComboBox*>(input("sido")))
        QObject::connect(sido, &QComboBox::currentIndexChanged, sido, [this](int) {
            const std::string g = S().value("sido", std::string());
            if (const auto* grp = data::windRegionGroup(g); grp && !grp->places.empty()) setValue("sigun", grp->places.front().name);
            QTimer::singleShot(0, &root(), [this] { rebuildPanel(); });
        });
}

// Draws the dynamic-properties card from the prepared state: the building frequency choice with
// its line, the shear-wall table in "asce_w" mode, and for non-open modes the roof-girder
// frequency with its deflection, direct value and damping rows. The choice rows rebuild the panel
// because they decide which rows exist.
void WindModule::drawDynamicCard() {
    const Prepared p = prepare(getState());
    auto* lay = static_cast<QVBoxLayout*>(cards().back()->layout());
    auto rebuildOn = [this](const char* key) {
        if (auto* c = qobject_cast<QComboBox*>(input(key)))
            QObject::connect(c, &QComboBox::currentIndexChanged, c, [this](int) {
                QTimer::singleShot(0, &root(), [this] { rebuildPanel(); });
            });
    };
    choiceRow("nDmode", QStringLiteral("건물 고유진동수 nD"));
    rebuildOn("nDmode");
    const std::string mode = p.nd.mode;
    if (mode == "input") numberRow("nD", QStringLiteral("nD (직접 입력, 두 방향 중 작은 값)"), QStringLiteral("Hz"));
    auto* line = new QLabel(q(p.nd.line));
    line->setObjectName("ndline");
    line->setWordWrap(true);
    setTone(line, Tone::Note);
    lay->addWidget(line);
    // A building judged rigid shows the verdict and a button that switches the frequency mode to
    // direct input. The switch is posted so that the button is not destroyed inside its own click.
    if (p.nd.folded) {
        auto* verdict = new QLabel(QStringLiteral("강체"));
        verdict->setStyleSheet(QStringLiteral("font-weight:bold"));
        lay->addWidget(verdict);
        auto* direct = new QPushButton(QStringLiteral("고유치해석 값 직접 입력"));
        direct->setObjectName("nddirect");
        QObject::connect(direct, &QPushButton::clicked, direct, [this] {
            QTimer::singleShot(0, &root(), [this] {
                setValue("nDmode", "input");
                rebuildPanel();
            });
        });
        lay->addWidget(direct);
    }
    if (mode == "asce_w") {
        Json cw = S().value("cw", Json::object());
        if (!cw.is_object()) cw = Json::object();
        // Seeds one blank wall when there is none, so the table always has a row to type into.
        // This writes the state while drawing.
        if (!cw.contains("walls") || !cw["walls"].is_array() || cw["walls"].empty()) {
            cw["walls"] = Json::array({Json{{"A", nullptr}, {"D", nullptr}, {"h", nullptr}}});
            setValue("cw", cw);
        }
        auto* grid = new QGridLayout;
        // Makes one number edit whose edits parse the text, let put place the value inside a fresh
        // copy of "cw", and store the record without a rebuild.
        auto edit = [this](const QString& name, const Json& v, std::function<void(Json&, const Json&)> put) {
            auto* e = new QLineEdit(v.is_number() ? QString::number(v.get<double>(), 'g', 12) : QString());
            e->setObjectName(name);
            e->setAlignment(Qt::AlignRight);
            QObject::connect(e, &QLineEdit::textEdited, e, [this, put](const QString& t) {
                Json cw = S().value("cw", Json::object());
                put(cw, kit::numberFromText(t.toStdString(), true));
                setValue("cw", cw);
            });
            return e;
        };
        grid->addWidget(new QLabel(QStringLiteral("건물 밑면적 AB (m²)")), 0, 0, 1, 2);
        grid->addWidget(edit("in-cwAB", cw.value("AB", Json()), [](Json& c, const Json& v) { c["AB"] = v; }), 0, 2, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("벽")), 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("Ai (m²)")), 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Di (m)")), 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("hi (m)")), 1, 3);
        // Read after the seeding above, so a new record shows its blank wall.
        const Json walls = S()["cw"]["walls"];
        for (std::size_t i = 0; i < walls.size(); ++i) {
            grid->addWidget(new QLabel(QString::number(i + 1)), static_cast<int>(i) + 2, 0);
            int col = 1;
            for (const char* k : {"A", "D", "h"}) {
                const std::string key = k;
                // Names run "in-cwA0", "in-cwD0", "in-cwh0" for the first wall, and so on; each
                // edit writes into walls[i][key].
                grid->addWidget(edit(QStringLiteral("in-cw%1%2").arg(k).arg(i), walls[i].value(k, Json()),
                                     [i, key](Json& c, const Json& v) { c["walls"][i][key] = v; }),
                                static_cast<int>(i) + 2, col++);
            }
        }
        lay->addLayout(grid);
        auto* add = new QPushButton(QStringLiteral("벽 추가"));
        QObject::connect(add, &QPushButton::clicked, add, [this] {
            Json cw = S().value("cw", Json::object());
            // Appends a blank wall and posts a rebuild so its row appears.
            cw["walls"].push_back(Json{{"A", nullptr}, {"D", nullptr}, {"h", nullptr}});
            setValue("cw", cw);
            QTimer::singleShot(0, &root(), [this] { rebuildPanel(); });
        });
        lay->addWidget(add);
    }
    // An open frame has no roof girder, so no roof-girder frequency.
    if (p.mode == "open") return;
    choiceRow("nR0mode", QStringLiteral("지붕보 고유진동수 nR0"));
    rebuildOn("nR0mode");
    if (p.nr0.mode == "delta")
        numberRow("delta", QStringLiteral("지붕보 처짐 Δ"), QStringLiteral("mm"),
                  {1, 0, std::nullopt, QStringLiteral("고정하중에 의한 지붕보 중앙 처짐")});
    if (p.nr0.mode == "input") numberRow("nR0", QStringLiteral("nR0 (직접 입력)"), QStringLiteral("Hz"));
    auto* r0 = new QLabel(q(p.nr0.line + (p.nr0.dLimLine.empty() ? std::string() : " · " + p.nr0.dLimLine)));
    r0->setObjectName("nr0line");
    r0->setWordWrap(true);
    setTone(r0, Tone::Note);
    lay->addWidget(r0);
    // Damping that is not greater than zero after editing, NaN included, is reset to 0.01 with a
    // warning toast and a posted rebuild that shows the new value.
    if (p.nr0.showZeta) {
        numberRow("zetaR", QStringLiteral("지붕 감쇠비 ζR"), {}, {0.001, std::nullopt, std::nullopt,
                                                              QStringLiteral("철골 0.010 ~ 0.018 · 콘크리트 0.012 ~ 0.020 · 혼합 0.015")});
        if (auto* e = qobject_cast<QLineEdit*>(input("zetaR")))
            QObject::connect(e, &QLineEdit::editingFinished, e, [this] {
                if (!(num("zetaR") > 0)) {
                    setValue("zetaR", 0.01);
                    toast(QStringLiteral("감쇠비 ζR은 0보다 커야 합니다. 기본값 0.01로 보정했습니다"), true);
                    QTimer::singleShot(0, &root(), [this] { rebuildPanel(); });
                }
            });
    }
}

// After the inputs are drawn, a combo whose stored choice no list offers is cleared. Signals are
// blocked while it is cleared, so the clearing writes no default back into the state.
void WindModule::buildPanel() {
    buildInputs();
    // A choice the record holds but no list offers shows no entry, so that any pick sets it.
    for (const auto& w : unknownChoices(S()))
        if (auto* c = qobject_cast<QComboBox*>(input(w.key))) {
            const QSignalBlocker quiet(c);
            c->setCurrentIndex(-1);
        }
}

// Draws the cards in a fixed order: structure type, design wind speed, correction factors,
// enclosure (buildings only), shape, members (free and open), roof girder (not open), options and
// dynamics. Each card() call opens the card that the following rows and cards().back() write into.
// The mode flags come from the prepared state.
void WindModule::buildInputs() {
    const Json st = S();
    const Prepared p = prepare(getState());
    const std::string mode = p.mode;
    const bool building = mode == "building", free = mode == "free", open = mode == "open";
    const std::string roof = p.in.roofType;

    card(QStringLiteral("구조물 형식"));
    segmentedRow("mode", QStringLiteral("구조물 형식"), true);
    // The mode buttons' ids index the schema's mode options, so a click passes the matching value
    // to switchMode.
    if (auto* box = input("mode"))
        if (auto* group = box->findChild<QButtonGroup*>())
            QObject::connect(group, &QButtonGroup::idClicked, box, [this](int id) {
                const kit::FieldSpec* f = schema().field("mode");
                if (f && id >= 0 && id < static_cast<int>(f->options.size()))
                    switchMode(f->options[static_cast<std::size_t>(id)].value.get<std::string>());
            });
    if (free) {
        // The free roof's shape and flow decide its coefficient tables; they lead the shape card.
        segmentedRow("freeShape", QStringLiteral("지붕 형상"), true);
        if (auto* box = input("freeShape"))
            if (auto* group = box->findChild<QButtonGroup*>())
                QObject::connect(group, &QButtonGroup::idClicked, box, [this](int) { keepRiseAngle("rise"); });
        segmentedRow("flow", QStringLiteral("지붕 아래 흐름"));
    }

    card(QStringLiteral("설계풍속"));
    segmentedRow("voMode", QStringLiteral("기본풍속 Vo"), true);
    // Region mode picks Vo from the group and place lists. Direct mode accepts Vo over the map
    // range widened by the margin on both sides.
    if (st.value("voMode", std::string("region")) == "region") {
        choiceRow("sido", QStringLiteral("시·도"));
        drawPlaceRows();
    } else {
        numberRow("Vo", QStringLiteral("기본풍속 Vo (직접 입력)"), QStringLiteral("m/s"),
                  {1, kVoMapMin - kVoMargin, kVoMapMax + kVoMargin,
                   QStringLiteral("그림 5.5-1 범위 %1 ~ %2 m/s · 벗어나면 ±%3 m/s까지")
                       .arg(kVoMapMin).arg(kVoMapMax).arg(kVoMargin)});
    }
    choiceRow("R", QStringLiteral("지표면조도구분"));
    // The roughness hint appears only for a category the engine knows.
    if (const Rough* rg = WindEngine::rough(p.in.R)) {
        auto* hint = new QLabel(q(rg->hint));
        hint->setObjectName("roughhint");
        hint->setStyleSheet(QStringLiteral("font-size:11px"));
        setTone(hint, Tone::Sub);
        cards().back()->layout()->addWidget(hint);
    }
    choiceRow("IwGrade", QStringLiteral("중요도"));
    {
        auto* iw = new QLabel(QStringLiteral("Iw %1").arg(q(fmt(p.in.Iw, 2))));
        iw->setObjectName("iwvalue");
        cards().back()->layout()->addWidget(iw);
        // Iw follows the grade at once: a missing grade reads as "1", and a grade the engine does
        // not know gives 1.0.
        if (auto* c = qobject_cast<QComboBox*>(input("IwGrade")))
            QObject::connect(c, &QComboBox::currentIndexChanged, c, [this, iw](int) {
                const double v = WindEngine::iw(S().value("IwGrade", std::string("1"))).value_or(1.0);
                setValue("Iw", v);
                iw->setText(QStringLiteral("Iw %1").arg(q(fmt(v, 2))));
            });
    }

    card(QStringLiteral("풍속 보정계수"));
    pairs(numberRow("Kzt", QStringLiteral("지형계수 Kzt"), {}, {0.01, 1, 1.70, {}}),
          numberRow("KD", QStringLiteral("풍향계수 KD"), {}, {0.01, kKdMin, kKdMax, {}}));
    if (auto* e = qobject_cast<QLineEdit*>(input("KD")))
        QObject::connect(e, &QLineEdit::editingFinished, e, [this, e] {
            const double v = num("KD");
            if (v > 0 && v < 0.85) {
                setValue("KD", 0.85);
                e->setText(QStringLiteral("0.85"));
                toast(QStringLiteral("풍향계수 KD의 최소값은 0.85 (KDS 41 12 00 5.5.3). 0.85로 보정했습니다"), true);
            }
        });
    {
        auto* kzt = new QLabel(q(p.kztCard));
        kzt->setObjectName("kztcard");
        kzt->setWordWrap(true);
        cards().back()->layout()->addWidget(kzt);
        auto* openKzt = new QPushButton(QStringLiteral("지형계수 산정 (Kzt)"));
        openKzt->setObjectName("kztopen");
        QObject::connect(openKzt, &QPushButton::clicked, openKzt, [this] { openKztWindow(); });
        cards().back()->layout()->addWidget(openKzt);
    }

    if (building) {
        card(QStringLiteral("밀폐 분류"));
        choiceRow("enclosure", QStringLiteral("밀폐의 분류"));
        {
            // Shows the pair of internal-pressure coefficients of the chosen enclosure class.
            const Enclosure& e = WindEngine::enclosure(p.in.enclosure);
            auto* cpi = new QLabel(QStringLiteral("내압계수 KDS 41 12 00 표 5.7-4 · Cpi %1 / %2")
                                       .arg(q(fmt(e.cpi[0], 2)), q(fmt(e.cpi[1], 2))));
            cpi->setObjectName("cpiline");
            cards().back()->layout()->addWidget(cpi);
        }
        checkRow("encFig", QStringLiteral("개요도에 밀폐 분류 표시"));
    }

    card(free ? QStringLiteral("지붕 형상") : open ? QStringLiteral("골조 형상") : QStringLiteral("건물 형상"));
    if (!free) {
        segmentedRow("roofType", open ? QStringLiteral("상부 형식") : QStringLiteral("지붕 형식"), true);
        // The free roof's own roof type has no button here.
        if (auto* box = input("roofType"))
            for (auto* b : box->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("독립지붕")) b->hide();
    }
    // Reading the shape from the model is offered only for buildings.
    if (building) {
        auto* gen = new QPushButton(QStringLiteral("From Gen"));
        gen->setObjectName("fromgen");
        gen->setToolTip(QStringLiteral("젠에서 건물 전체 절점을 드래그 선택한 뒤 누르십시오"));
        QObject::connect(gen, &QPushButton::clicked, gen, [this] { fromGen(); });
        cards().back()->layout()->addWidget(gen);
    }
    pairs(numberRow("B", QStringLiteral("폭 B (%1 방향)").arg(axisOf(true)), QStringLiteral("m"), {0.5, 0, std::nullopt, {}}),
          numberRow("D", QStringLiteral("깊이 D (%1 방향)").arg(axisOf(false)), QStringLiteral("m"), {0.5, 0, std::nullopt, {}}));
    pairs(numberRow("zEave", QStringLiteral("처마 높이 z (지반 → 처마)"), QStringLiteral("m"), {0.5, 0, std::nullopt, {}}),
          numberRow("GL", QStringLiteral("G.L 보정"), QStringLiteral("m"), {0.1, std::nullopt, std::nullopt,
                                                                          QStringLiteral("대지 높이 − 기준 지반면")}));
    // Rise and angle are tied together for sloped roofs. A change of D changes the half span, so
    // the rise is kept and the angle recomputed.
    if (roof != "flat") {
        // A free trough roof labels its rise as the trough depth.
        const bool trough = free && p.in.freeShape == "trough";
        pairs(numberRow("rise", trough ? QStringLiteral("골 깊이 h") : QStringLiteral("물매 높이 h"), QStringLiteral("m"),
                        {0.1, 0, std::nullopt, {}}),
              numberRow("angle", QStringLiteral("경사각 θ"), QStringLiteral("°"), {0.5, 0, 89, {}}));
        for (const char* k : {"rise", "angle"})
            if (auto* e = qobject_cast<QLineEdit*>(input(k))) {
                const std::string key = k;
                QObject::connect(e, &QLineEdit::textEdited, e, [this, key](const QString&) { keepRiseAngle(key); });
            }
        if (auto* e = qobject_cast<QLineEdit*>(input("D")))
            QObject::connect(e, &QLineEdit::textEdited, e, [this](const QString&) { keepRiseAngle("rise"); });
    }

    if (free) {
        card(QStringLiteral("지지 부재"));
        segmentedRow("freeScope", QStringLiteral("검토 범위"), true);
        if (p.withMembers) drawMemberCard(p);
    }
    if (open) {
        card(QStringLiteral("개방 구조물 부재"));
        auto* hint = new QLabel(QStringLiteral("WD = kz·qH·GD·CD·A (KDS 41 12 00 식 5.2-3). 부재별 선하중 kN/m → Beam Load."));
        hint->setObjectName("memberhint");
        hint->setWordWrap(true);
        setTone(hint, Tone::Note);
        cards().back()->layout()->addWidget(hint);
        drawMemberCard(p);
    }

    if (!open) {
        card(free ? QStringLiteral("지붕보 (Gpe)") : QStringLiteral("지붕보 (Gpe · ka)"));
        pairs(numberRow("l", QStringLiteral("지붕보 경간 ℓ"), QStringLiteral("m"), {0.5, 0, std::nullopt, {}}),
              numberRow("b", QStringLiteral("하중분담폭 b (골조 간격)"), QStringLiteral("m"), {0.5, 0, std::nullopt, {}}));
        // Until the user types b, the field is drawn faint as an automatic value. The first
        // keystroke clears the tone and stores bSet = 1 to mark b as typed.
        if (!(num("bSet") > 0))
            if (auto* e = qobject_cast<QLineEdit*>(input("b"))) {
                setTone(e, Tone::Faint);
                QObject::connect(e, &QLineEdit::textEdited, e, [this, e](const QString&) {
                    setTone(e, Tone::None);
                    setValue("bSet", 1);
                });
            }
        segmentedRow("girderDir", QStringLiteral("지붕보 방향"));
        // A free roof has no cladding area factor: its net coefficients are not reduced by ka.
        if (building)
            numberRow("Aeff", QStringLiteral("유효수압면적 Aeff"), QStringLiteral("m²"), {1, 0, std::nullopt, QStringLiteral("0 = 자동 (ℓ × b)")});
        // The table angle uses the stored angle when it is positive, and otherwise derives one
        // from the rise.
        const double theta = WindEngine::tableAngle(p.in.angle > 0 ? p.in.angle : angleFromRise(p.in.rise, halfSpanOfState(getState())));
        const auto lim = WindEngine::girderLimits(p.in.B, p.in.D, theta, p.in.girderDir);
        QStringList over;
        // The 0.005 m tolerance keeps a value at its limit after rounding from being flagged, e.g.
        // with ℓ max 12.00 m, ℓ = 12.004 m is not reported.
        if (p.in.l > lim.lMax + 0.005) over << QStringLiteral("ℓ ≤ %1 m (%2)").arg(q(fmt(lim.lMax, 2)), q(lim.lName));
        if (p.in.b > lim.bMax + 0.005) over << QStringLiteral("b ≤ %1 m (%2)").arg(q(fmt(lim.bMax, 2)), q(lim.bName));
        // The warning shows only while the span limit is finite.
        if (!over.isEmpty() && std::isfinite(lim.lMax)) {
            auto* l = new QLabel(QStringLiteral("상한 초과: ") + over.join(QStringLiteral(", ")));
            l->setObjectName("girderlimit");
            setTone(l, Tone::Danger);
            l->setWordWrap(true);
            cards().back()->layout()->addWidget(l);
        }
    }

    card(QStringLiteral("옵션"));
    segmentedRow("axisSwap", QStringLiteral("B 방향 축"), true);
    if (building) {
        const Json mgt = st.value("mgt", Json::object());
        auto* wlc = new QCheckBox(QStringLiteral("풍직각방향 하중 반영 (5.13.1)"));
        wlc->setObjectName("in-wlc");
        // The option defaults to on, and the checkbox is enabled only for the enclosed class.
        wlc->setChecked(mgt.is_object() ? mgt.value("wlc", true) : true);
        wlc->setEnabled(WindEngine::enclosure(p.in.enclosure).group == "밀폐형");
        QObject::connect(wlc, &QCheckBox::toggled, wlc, [this](bool on) { setLoadOption("wlc", on); });
        cards().back()->layout()->addWidget(wlc);
    }

    card(QStringLiteral("동적 특성"));
    drawDynamicCard();
}

// Opens the Kzt window over one shared KztInput that every field edits and that refresh
// recomputes. Apply stores the input record and the computed Kzt, or 1 when the inputs are not
// ready. The flat-ground button sets Kzt to 1 and leaves the stored inputs alone.
QDialog* WindModule::openKztWindow() {
    auto* dlg = new QDialog(root().window());
    dlg->setObjectName("kztwindow");
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(QStringLiteral("지형계수 Kzt 산정"));
    const Prepared p = prepare(getState());
    // Reference height for the building: eave plus half the rise, e.g. 6 m + 2 m / 2 = 7 m.
    const double zH = p.in.zEave + p.in.rise / 2;
    auto in = std::make_shared<KztInput>(KztInput::fromJson(S().value("kztIn", Json()), zH));
    // Without a stored record, the height starts at that reference height rounded to 0.001 m.
    if (!S().contains("kztIn")) in->z = std::round(zH * 1000) / 1000;
    const std::string R = p.in.R;
    auto* v = new QVBoxLayout(dlg);
    auto* grid = new QGridLayout;
    v->addLayout(grid);
    auto* kind = new QComboBox;
    kind->setObjectName("kzt-kind");
    kind->addItem(QStringLiteral("언덕·산"), "hill");
    kind->addItem(QStringLiteral("경사지"), "slope");
    kind->setCurrentIndex(in->kind == "slope" ? 1 : 0);
    auto* pos = new QComboBox;
    pos->setObjectName("kzt-pos");
    pos->addItem(QStringLiteral("풍상측"), "up");
    pos->addItem(QStringLiteral("풍하측"), "down");
    pos->setCurrentIndex(in->pos == "down" ? 1 : 0);
    grid->addWidget(new QLabel(QStringLiteral("지형")), 0, 0);
    grid->addWidget(kind, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("건물 위치")), 1, 0);
    grid->addWidget(pos, 1, 1);
    // The member pointer lets one loop build all five numeric edits and have each write its own
    // KztInput field.
    struct F {
        const char* name;
        const char* label;
        double KztInput::*m;
    };
    const F fields[] = {{"H", "언덕 높이 H (m)", &KztInput::H},
                        {"Lu", "Lu: 정상 → H/2 지점 수평거리 (m)", &KztInput::Lu},
                        {"x", "x: 정상 → 건물 수평거리 (m)", &KztInput::x},
                        {"z", "z: 지반 → 건물 기준높이 (m)", &KztInput::z},
                        {"phid", "φd: 풍하측 5H 평균경사 (언덕)", &KztInput::phid}};
    auto* out = new QLabel;
    out->setObjectName("kzt-out");
    out->setWordWrap(true);
    int row = 2;
    auto refresh = [in, out, R] {
        const KztResult r = kztCalc(*in, R);
        if (!r.ready) {
            out->setText(q(r.rangeText));
            return;
        }
        out->setText(QStringLiteral("φ′ %1 · kt %2 · L* %3 m · s %4 · Iz %5\n%6\n%7")
                         .arg(q(fmt(r.phiP, 3)), q(fmt(r.kt, 3)), q(fmt(r.Lstar, 2)), q(fmt(r.s, 3)), q(fmt(r.Iz, 3)),
                              q(r.formula), q(r.rangeText)));
    };
    for (const F& f : fields) {
        grid->addWidget(new QLabel(QString::fromUtf8(f.label)), row, 0);
        auto* e = new QLineEdit(QString::number(in.get()->*f.m, 'g', 10));
        e->setObjectName(QStringLiteral("kzt-") + f.name);
        auto m = f.m;
        QObject::connect(e, &QLineEdit::textEdited, e, [in, m, refresh](const QString& t) {
            const Json n = kit::numberFromText(t.toStdString(), true);
            // Text that does not parse as a number counts as 0.
            in.get()->*m = n.is_number() ? n.get<double>() : 0;
            refresh();
        });
        grid->addWidget(e, row++, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("지표면조도 %1 (모듈 값)").arg(q(R))), row, 0, 1, 2);
    QObject::connect(kind, &QComboBox::currentIndexChanged, kind, [in, kind, refresh](int) {
        in->kind = kind->currentData().toString().toStdString();
        refresh();
    });
    QObject::connect(pos, &QComboBox::currentIndexChanged, pos, [in, pos, refresh](int) {
        in->pos = pos->currentData().toString().toStdString();
        refresh();
    });
    v->addWidget(out);
    refresh();
    auto* buttons = new QHBoxLayout;
    auto* apply = new QPushButton(QStringLiteral("적용"));
    apply->setObjectName("kzt-apply");
    auto* flat = new QPushButton(QStringLiteral("평탄지 (1.0)"));
    flat->setObjectName("kzt-flat");
    buttons->addWidget(apply);
    buttons->addWidget(flat);
    v->addLayout(buttons);
    // R and zH are captured at opening, so the stored record uses the roughness and reference
    // height of that moment.
    QObject::connect(apply, &QPushButton::clicked, dlg, [this, dlg, in, R, zH] {
        const KztResult r = kztCalc(*in, R);
        const double value = r.ready ? r.applied : 1;
        setValue("kztIn", kztRecord(*in, R, zH));
        setValue("Kzt", value);
        rebuildPanel();
        toast(QStringLiteral("Kzt = %1 적용").arg(q(fmt(value, 3))), false);
        dlg->close();
    });
    QObject::connect(flat, &QPushButton::clicked, dlg, [this, dlg] {
        setValue("Kzt", 1);
        rebuildPanel();
        toast(QStringLiteral("Kzt = %1 적용").arg(q(fmt(1.0, 3))), false);
        dlg->close();
    });
    dlg->show();
    return dlg;
}

// ---------------------------------------------------------------------------------------------
// Output

QString WindModule::previewSvg() const {
    // Draws the live preview from the prepared inputs, not from a run: a free roof, an open frame
    // when its layout exists, and otherwise the building overview, with the enclosure marked only
    // when encFig is on.
    const Prepared p = prepare(getState());
    if (p.mode == "free") return q(freeOverviewPreviewSvg(p.in, p.layout ? &*p.layout : nullptr));
    if (p.mode == "open" && p.layout) return q(frameOverviewSvg(*p.layout));
    const Enclosure& e = WindEngine::enclosure(p.in.enclosure);
    return q(overviewPreviewSvg(p.in, S().value("encFig", true) ? &e : nullptr));
}

QString WindModule::previewHint() const {
    return QStringLiteral("입력값에 따라 즉시 바뀝니다. 준비되면 해석(F5)을 누르세요.");
}

// Empty unless the last run is good and still valid. The common site figures come first, then per
// mode the gust factors (free roof Gpe by wind angle, open frame GD, building GD and Gpe per
// axis), and last the frequency, with !rigid as the final field.
std::vector<kit::SummaryFigure> WindModule::summary() const {
    if (!m_run.ok() || calcStatus().invalid) return {};
    const WindResult& r = m_run.result;
    std::vector<kit::SummaryFigure> f;
    f.push_back({QStringLiteral("기본풍속 Vo"), q(fmt(r.Vo, 0)) + QStringLiteral(" m/s"), q(m_run.prep.place)});
    f.push_back({QStringLiteral("기준높이 H"), q(fmt(r.H, 2)) + QStringLiteral(" m"), {}});
    f.push_back({QStringLiteral("Kzr(H)"), q(fmt(r.KzrH, 3)), QStringLiteral("지표면조도 ") + q(r.R)});
    f.push_back({QStringLiteral("설계풍속 VH"), q(fmt(r.VH, 2)) + QStringLiteral(" m/s"), {}});
    f.push_back({QStringLiteral("속도압 qH"), q(fmt(r.qH, 1)) + QStringLiteral(" N/m²"), {}});
    const Direction* x = r.dir("X");
    const Direction* y = r.dir("Y");
    if (r.free) {
        f.push_back({QStringLiteral("Gpe (β=0/180)"), q(fmt(r.free->GpeX.Gpe, 3)), q("식 " + r.free->GpeX.eq)});
        f.push_back({QStringLiteral("Gpe (β=90)"), q(fmt(r.free->GpeY.Gpe, 3)), q("식 " + r.free->GpeY.eq)});
    } else if (m_run.prep.mode == "open") {
        if (r.members) f.push_back({QStringLiteral("GD X / Y"), q(fmt(r.members->GDX, 3)) + " / " + q(fmt(r.members->GDY, 3)), {}});
    } else if (x && y) {
        f.push_back({QStringLiteral("GD X / Y"), q(fmt(x->GD.GD, 3)) + " / " + q(fmt(y->GD.GD, 3)), {}});
        f.push_back({QStringLiteral("Gpe X / Y"), q(fmt(x->Gpe.Gpe, 3)) + " / " + q(fmt(y->Gpe.Gpe, 3)), {}});
    }
    f.push_back({QStringLiteral("nD"), q(fmt(r.nD, 2)) + QStringLiteral(" Hz"), r.rigid ? QStringLiteral("강체") : QStringLiteral("유연"),
                 !r.rigid});
    return f;
}

// A result marked invalid replaces every drawn card with a notice and returns before m_run is
// read. A failed run draws nothing further.
void WindModule::drawResult() {
    if (calcStatus().invalid) {
        // A changed input drops the old result: nothing of it stays on screen.
        for (const char* name : {"kitstale", "kitnotes"}) dropDrawn(QString::fromLatin1(name));
        QVBoxLayout* c = outCard(QStringLiteral("입력이 변경되어 이전 해석 결과를 지웠습니다"));
        c->parentWidget()->setObjectName("winddiscard");
        outText(QStringLiteral("해석(F5)을 누르면 결과가 다시 표시됩니다."), c);
        return;
    }
    if (!m_run.ok()) return;
    const WindResult& r = m_run.result;
    const Prepared& p = m_run.prep;
    // A Kzt record made for other inputs gets a warning box before any result.
    if (!p.kztStale.empty()) {
        QVBoxLayout* c = outCard(QStringLiteral("지형계수 Kzt 재산정 필요"));
        c->parentWidget()->setObjectName("kztstale");
        c->parentWidget()->setStyleSheet(QStringLiteral("QFrame#kztstale{border-radius:8px}"));
        setTone(c->parentWidget(), Tone::StaleBox);
        outText(q(p.kztStale), c);
    }
    // Free roofs and open frames have their own drawers and skip the building cards below.
    if (r.free) {
        drawFreeResult();
        return;
    }
    if (p.mode == "open") {
        drawOpenResult();
        return;
    }
    if (!r.special.codes.empty()) {
        QVBoxLayout* c = outCard(QStringLiteral("이 형상은 본 모듈의 등가정적 산정 범위를 벗어납니다"));
        c->parentWidget()->setObjectName("specialbanner");
        for (const auto& l : r.special.lines) outText(q(l), c);
        setTone(outText(QStringLiteral("특별풍하중이란? 세장한 건축물은 바람 직각방향 진동과 비틀림 진동이 커서 등가정적 풍하중으로는 "
                               "안전측 산정을 보장할 수 없습니다. 풍동실험 또는 KDS 41 12 00 5.9~5.11로 별도 산정하십시오."),
                c),
                Tone::Note);
    }
    {
        QVBoxLayout* c = outCard(QStringLiteral("건물 개요도"));
        outFigure(q(overviewSvg(r, S().value("encFig", true))), c);
    }
    drawLoadCaseCard();
    drawDirectionTable();
    drawDetails();
}

// Draws the face-load figures, two per row, then a table with one row per face and one column per
// load case, followed by the base-shear check table.
void WindModule::drawLoadCaseCard() {
    const WindResult& r = m_run.result;
    const LoadMatrix& env = m_run.cases.env;
    QVBoxLayout* c = outCard(QStringLiteral("면별 풍하중"));
    c->parentWidget()->setObjectName("facecases");
    setTone(outText(QStringLiteral("각 면 = 두 내압 조건 중 불리값 · 측벽은 풍직각 하중(γ·WD) 포함 · 그림 클릭 시 확대"), c),
            Tone::Note);
    QHBoxLayout* pair = nullptr;
    for (std::size_t i = 0; i < env.cases.size(); ++i) {
        // A new row starts at every even index, e.g. five cases give rows of 2, 2 and 1. The
        // stretch keeps the last lone figure at the left.
        if (i % 2 == 0) {
            pair = new QHBoxLayout;
            c->addLayout(pair);
        }
        QWidget* fig = outFigure(q(faceCaseSvg(r, env.cases[i])), pair);
        // Two side by side: each at half the width it asks for.
        fig->setFixedSize(fig->size() * 0.62);
    }
    if (pair) pair->addStretch(1);
    std::vector<QStringList> rows;
    QStringList head{QStringLiteral("면")};
    for (const auto& lc : env.cases) head << q(lc.name);
    rows.push_back(head);
    const Face order[] = {FRONT, REAR, RIGHT, LEFT, ROOF};
    for (Face f : order) {
        QStringList row{q(std::string(FACE_LABEL[f]))};
        for (const auto& lc : env.cases) {
            // The downward roof case loads only the roof, so walls show a dash.
            const bool zcase = lc.name == "WZ-";
            if (zcase && f != ROOF) {
                row << QStringLiteral("-");
                continue;
            }
            const double v = lc.v[f];
            QString role;
            // An X case is one whose name starts with "WX", and the third character '+' marks the
            // positive sense. For example, in "WX+" the left wall is windward, and in "WY-" the
            // rear wall is.
            const bool xCase = lc.name.rfind("WX", 0) == 0;
            const bool plus = lc.name.size() > 2 && lc.name[2] == '+';
            if (f == ROOF)
                role = zcase ? QStringLiteral("지붕 하향") : QStringLiteral("지붕 상향");
            else if ((xCase && (f == LEFT || f == RIGHT)) || (!xCase && (f == FRONT || f == REAR))) {
                const bool windward = xCase ? ((f == LEFT) == plus) : ((f == FRONT) == plus);
                role = windward ? QStringLiteral("풍상벽") : QStringLiteral("풍하벽");
            } else {
                role = env.wlc ? QStringLiteral("측벽+풍직각") : QStringLiteral("측벽");
            }
            // The value is multiplied by the face's sign to decide the pressure or suction label,
            // while the table shows the value as it is.
            const double phys = v * PHYS_SIGN[f];
            row << QStringLiteral("%1 · %2 · %3").arg(q(fmt(v, 3)), role, phys >= 0 ? QStringLiteral("정압") : QStringLiteral("부압"));
        }
        rows.push_back(row);
    }
    outTable(rows, c);
    if (r.roofType == "mono" && r.dir("Xr")) outText(QStringLiteral("WX−는 높은쪽에서 부는 바람"), c);

    QVBoxLayout* s = outCard(QStringLiteral("밑면전단 대조표 (해석모델 반력 대조용)"));
    s->parentWidget()->setObjectName("baseshear");
    outText(QStringLiteral("케이스별 밑면전단 · Σ(면하중 × 실면적) · 계산서 미포함"), s)->setStyleSheet(QStringLiteral("font-weight:bold"));
    std::vector<QStringList> sr{{QStringLiteral("케이스"), QStringLiteral("ΣFx (kN)"), QStringLiteral("ΣFy (kN)"), QStringLiteral("ΣFz (kN)")}};
    for (const auto& b : m_run.cases.shear) sr.push_back({q(b.name), q(fmt(b.Fx, 1)), q(fmt(b.Fy, 1)), q(fmt(b.Fz, 1))});
    outTable(sr, s);
    setTone(outText(QStringLiteral("풍하중이 해석모델에 제대로 반영되었는지 확인용: 반력 합(Summation of Reaction Forces)과 대조. "
                           "최대값 기준이라 단일 상태 반력과는 차이가 날 수 있음."),
            s),
            Tone::Note);
}

// Lists X then Y, reversed when the axes are swapped, with one column for each internal-pressure
// sign per direction. Values are converted to kN/m².
void WindModule::drawDirectionTable() {
    const WindResult& r = m_run.result;
    std::vector<const Direction*> dirs;
    for (const char* k : {"X", "Y"})
        if (const Direction* d = r.dir(k)) dirs.push_back(d);
    if (r.axisSwap) std::reverse(dirs.begin(), dirs.end());
    QVBoxLayout* c = outCard(QStringLiteral("해석 결과 (kN/m²)"));
    c->parentWidget()->setObjectName("dirtable");
    std::vector<QStringList> rows;
    QStringList head{QStringLiteral("항목")};
    for (const Direction* d : dirs) head << dirLabel(d->key) + QStringLiteral(" Cpi(+)") << dirLabel(d->key) + QStringLiteral(" Cpi(−)");
    rows.push_back(head);
    auto pairRow = [&](const QString& name, auto get) {
        QStringList row{name};
        for (const Direction* d : dirs) {
            const Pair v = get(*d);
            row << kN3(v[0]) << kN3(v[1]);
        }
        rows.push_back(row);
    };
    pairRow(QStringLiteral("풍상벽 PF (최상부)"), [](const Direction& d) { return d.wall.P.ww; });
    pairRow(QStringLiteral("풍하벽 PF"), [](const Direction& d) { return d.wall.P.lw; });
    pairRow(QStringLiteral("측벽 PF (구역 평균)"), [](const Direction& d) { return d.wall.sideAvgP; });
    pairRow(QStringLiteral("지붕 PR 부압 최대"), [](const Direction& d) {
        return Pair{roofMinOf(d.roof, 0, false), roofMinOf(d.roof, 1, false)};
    });
    pairRow(QStringLiteral("지붕 PR 정압 최대"), [](const Direction& d) {
        return Pair{roofMinOf(d.roof, 0, true), roofMinOf(d.roof, 1, true)};
    });
    // The combined windward and leeward total has no internal-pressure split, so it fills both
    // columns.
    pairRow(QStringLiteral("풍상+풍하 합산 (KDS 41 12 00 식 5.2-2)"), [](const Direction& d) { return Pair{d.wall.P.total, d.wall.P.total}; });
    {
        QStringList row{QStringLiteral("풍직각방향 조합 WLC 측벽 재하 풍상측/풍하측")};
        for (const Direction* d : dirs) {
            // The X label is the B-along-Y axis unless swapped, so the WLC factor is taken along X
            // for key X without swap or key Y with swap.
            const bool alongX = (d->key == "X") != r.axisSwap;
            const double aB = WindLoadCases::wlcAsc(m_run.cases.raw, alongX ? 'X' : 'Y');
            const QString t = QStringLiteral("%1 / %2 (γ=%3·aB=%4)")
                                  .arg(kN3(d->WLC.ww * aB), kN3(d->WLC.lw * aB), q(fmt(d->WLC.gamma, 3)), q(fmt(aB, 3)));
            row << t << t;
        }
        rows.push_back(row);
    }
    outTable(rows, c);
}

// Whether a section is open is read from ui.sec[key]; a missing record means closed. A closed
// section connects its toggle so that opening it posts a full redraw, which then fills it.
void WindModule::lazySection(const std::string& key, const QString& title, const std::function<void(QVBoxLayout*)>& fill) {
    // A closed section holds no drawings: building them on every redraw costs more than the rest of
    // the result. Opening one redraws with its contents.
    const Json ui = S().value("ui", Json::object());
    const Json sec = ui.is_object() ? ui.value("sec", Json::object()) : Json::object();
    const bool open = sec.is_object() && sec.value(key, false);
    QWidget* box = collapsible(key, title, false, [&](QVBoxLayout* l) {
        if (open) fill(l);
    });
    if (!open)
        if (auto* t = box->findChild<QToolButton*>("sectoggle"))
            QObject::connect(t, &QToolButton::toggled, box, [this](bool on) {
                if (on) QTimer::singleShot(0, &root(), [this] { redraw(); });
            });
}

void WindModule::drawDetails() {
    const WindResult& r = m_run.result;
    std::vector<const Direction*> dirs;
    for (const auto& d : r.dirs) dirs.push_back(&d);
    // With swapped axes, the first two directions change places so the details follow the same
    // order as the table.
    if (r.axisSwap && dirs.size() >= 2) std::swap(dirs[0], dirs[1]);

    lazySection("fig", QStringLiteral("단면 · 평면 상세 그림 (높이별 화살표, 구역)"), [&](QVBoxLayout* l) {
        for (const Direction* d : dirs) {
            outText(dirLabel(d->key), l)->setStyleSheet(QStringLiteral("font-weight:bold"));
            outFigure(q(sectionSvg(r, d->key)), l);
            outFigure(q(planSvg(r, d->key)), l);
        }
    });
    lazySection("wall", QStringLiteral("벽면 설계풍압 상세 (풍상·풍하·측벽·높이별)"), [&](QVBoxLayout* l) {
        for (const Direction* d : dirs) {
            // The "Xr" direction has no wall table of its own.
            if (d->key == "Xr") continue;
            const Wall& w = d->wall;
            outText(QStringLiteral("%1 · kz %2 (%3) · GD %4").arg(dirLabel(d->key), q(fmt(w.kz, 3)), q(w.kzNote), q(fmt(d->GD.GD, 3))), l)
                ->setStyleSheet(QStringLiteral("font-weight:bold"));
            std::vector<QStringList> rows{{QStringLiteral("면"), QStringLiteral("Cpe"), QStringLiteral("PF Cpi(+) (N/m²)"), QStringLiteral("PF Cpi(−) (N/m²)")}};
            rows.push_back({QStringLiteral("풍상벽 (%1)").arg(q(w.wwFormula)), q(fmt(w.ww, 3)), q(fmt(w.P.ww[0], 1)), q(fmt(w.P.ww[1], 1))});
            rows.push_back({QStringLiteral("풍하벽"), q(fmt(w.lw, 2)), q(fmt(w.P.lw[0], 1)), q(fmt(w.P.lw[1], 1))});
            for (const auto& z : w.sideZones)
                rows.push_back({QStringLiteral("측벽 %1 (%2 ~ %3 m)").arg(q(z.key), q(fmt(z.from, 2)), q(fmt(z.to, 2))), q(fmt(z.cpe, 2)),
                                q(fmt(z.P[0], 1)), q(fmt(z.P[1], 1))});
            rows.push_back({QStringLiteral("측벽 구역 평균"), q(fmt(w.sideAvg, 3)), q(fmt(w.sideAvgP[0], 1)), q(fmt(w.sideAvgP[1], 1))});
            outTable(rows, l);
            std::vector<QStringList> ht{{QStringLiteral("z (m)"), QStringLiteral("kz"), QStringLiteral("Cpe"), QStringLiteral("PF Cpi(+)"),
                                         QStringLiteral("PF Cpi(−)"), QStringLiteral("Pnet")}};
            for (const auto& h : w.heightTable)
                ht.push_back({q(fmt(h.z, 2)), q(fmt(h.kz, 3)), q(fmt(h.cpe, 3)), q(fmt(h.P[0], 1)), q(fmt(h.P[1], 1)), q(fmt(h.Pnet, 1))});
            outTable(ht, l);
            outFigure(q(heightProfileSvg(r, d->key)), l);
        }
    });
    lazySection("roof", QStringLiteral("지붕면 설계풍압 상세 (구역별 · 면별)"), [&](QVBoxLayout* l) {
        for (const Direction* d : dirs) {
            const Roof& rf = d->roof;
            outText(QStringLiteral("%1 · Gpe %2 (식 %3)").arg(dirLabel(d->key), q(fmt(d->Gpe.Gpe, 3)), q(d->Gpe.eq)), l)
                ->setStyleSheet(QStringLiteral("font-weight:bold"));
            if (!rf.monoNote.empty()) outText(q(rf.monoNote), l);
            std::vector<QStringList> rows{{QStringLiteral("구역 · 면"), QStringLiteral("Cpe"), QStringLiteral("최소 (N/m²)"), QStringLiteral("최대 (N/m²)")}};
            auto list = [](const std::vector<double>& v) {
                QStringList s;
                for (double x : v) s << q(fmt(x, 3));
                return s.join(QStringLiteral(", "));
            };
            for (const auto& z : rf.zones)
                rows.push_back({QStringLiteral("%1 (%2 ~ %3 m)").arg(q(z.key), q(fmt(z.from, 2)), q(fmt(z.to, 2))), list(z.cpe),
                                q(fmt(z.min, 1)), q(fmt(z.max, 1))});
            if (rf.windward) rows.push_back({QStringLiteral("풍상면"), list(rf.windward->cpe), q(fmt(rf.windward->min, 1)), q(fmt(rf.windward->max, 1))});
            if (rf.leeward) rows.push_back({QStringLiteral("풍하면"), list(rf.leeward->cpe), q(fmt(rf.leeward->min, 1)), q(fmt(rf.leeward->max, 1))});
            rows.push_back({QStringLiteral("지배값"), QString(), q(fmt(rf.govMin, 1)), q(fmt(rf.govMax, 1))});
            outTable(rows, l);
        }
    });
    lazySection("wlc", QStringLiteral("풍직각방향 조합하중 WLC (KDS 41 12 00 5.13.1)"), [&](QVBoxLayout* l) {
        std::vector<QStringList> rows{{QStringLiteral("방향"), QStringLiteral("0.35·D/B"), QStringLiteral("γ"), QStringLiteral("WD 풍상 (N/m²)"),
                                       QStringLiteral("WD 풍하 (N/m²)"), QStringLiteral("γ·WD 풍상/풍하 (N/m²)")}};
        for (const Direction* d : dirs) {
            if (d->key == "Xr") continue;
            rows.push_back({dirLabel(d->key), q(fmt(d->WLC.gamma0, 3)), q(fmt(d->WLC.gamma, 3)), q(fmt(d->WLC.WDww, 1)), q(fmt(d->WLC.WDlw, 1)),
                            q(fmt(d->WLC.ww, 1)) + " / " + q(fmt(d->WLC.lw, 1))});
        }
        outTable(rows, l);
        if (!m_run.cases.env.wlc)
            outText(m_run.cases.env.wlcUser ? QStringLiteral("밀폐형이 아니므로 풍직각방향 하중을 재하하지 않았습니다.")
                                            : QStringLiteral("풍직각방향 하중(KDS 41 12 00 : 2022 5.13.1)은 별도 검토."),
                    l);
    });
    lazySection("sum", QStringLiteral("해석모델 입력용 면별 하중 요약"), [&](QVBoxLayout* l) {
        const LoadMatrix& env = m_run.cases.env;
        setTone(outText(QStringLiteral("벽 = 전체좌표 · 지붕 = 지붕면 법선(상향 +) · %1케이스").arg(env.cases.size()), l),
                Tone::Note);
        std::vector<QStringList> rows;
        QStringList head{QStringLiteral("면")};
        for (const auto& lc : env.cases) head << q(lc.name);
        rows.push_back(head);
        for (Face f : {FRONT, REAR, RIGHT, LEFT, ROOF}) {
            QStringList row{q(std::string(FACE_LABEL[f]))};
            for (const auto& lc : env.cases) row << q(fmt(lc.v[f], 3));
            rows.push_back(row);
        }
        outTable(rows, l);
        // The per-face minimum and maximum is added only when the X direction's roof is sloped.
        if (const Direction* x = r.dir("X"); x && x->roof.mode == "slope") {
            QStringList parts;
            if (x->roof.windward)
                parts << QStringLiteral("풍상면 %1 / %2").arg(kN3(x->roof.windward->min), kN3(x->roof.windward->max));
            if (x->roof.leeward)
                parts << QStringLiteral("풍하면 %1 / %2").arg(kN3(x->roof.leeward->min), kN3(x->roof.leeward->max));
            outText(QStringLiteral("경사지붕 면별 최소 / 최대 (전 Cpi, kN/m²): ") + parts.join(QStringLiteral(" · ")), l);
        }
    });
}

// Empty unless the last run is good and still valid; the report input points into m_run only
// during this call.
std::vector<kit::AppendixBlock> WindModule::appendix() const {
    if (!m_run.ok() || calcStatus().invalid) return {};
    return windAppendix(reportInputOf(getState(), m_run, projName()));
}

// Builds the named drawings for the run. A free roof gives its overview plus net pressure at β 0,
// 180 (mono only) and 90 for both states, so 7 figures for mono and 5 otherwise. An open frame
// with a layout gives its overview and, with members, one load figure per axis. A building gives
// its overview, a section and plan per direction, and one figure per load case.
std::vector<NamedSvg> WindModule::drawings() const {
    if (!m_run.ok()) return {};
    const WindResult& r = m_run.result;
    const Layout* layout = m_run.prep.layout ? &*m_run.prep.layout : nullptr;
    if (r.free) {
        std::vector<NamedSvg> out{{q(freeOverviewSvg(r, layout)), QStringLiteral("독립지붕 개요도")}};
        std::vector<int> betas{0};
        if (r.free->freeShape == "mono") betas.push_back(180);
        betas.push_back(90);
        for (int beta : betas)
            for (int st = 0; st < 2; ++st)
                out.push_back({q(freePressureSvg(r, beta, st)),
                               QStringLiteral("순압력 β=%1° %2").arg(beta).arg(q(r.free->stateNames[static_cast<std::size_t>(st)]))});
        return out;
    }
    if (m_run.prep.mode == "open") {
        std::vector<NamedSvg> out;
        if (layout) {
            out.push_back({q(frameOverviewSvg(*layout)), QStringLiteral("개방 구조물 개요도")});
            if (r.members)
                for (char axis : {'X', 'Y'}) out.push_back({q(frameLoadSvg(r, *layout, axis)), QStringLiteral("부재 풍하중 %1").arg(QChar(axis))});
        }
        return out;
    }
    std::vector<NamedSvg> out{{q(overviewSvg(r, S().value("encFig", true))), QStringLiteral("건물 개요도")}};
    for (const auto& d : r.dirs) {
        out.push_back({q(sectionSvg(r, d.key)), QStringLiteral("단면 %1").arg(dirLabel(d.key))});
        out.push_back({q(planSvg(r, d.key)), QStringLiteral("평면 %1").arg(dirLabel(d.key))});
    }
    for (const auto& lc : m_run.cases.env.cases) out.push_back({q(faceCaseSvg(r, lc)), QStringLiteral("케이스 %1").arg(q(lc.name))});
    return out;
}

QString WindModule::helpText(const QString& key) const {
    if (key == "R") {
        QString t;
        // The roughness help lists the hint of every category, one per line.
        for (const auto& rg : WindEngine::ROUGH()) t += q(rg.hint) + QStringLiteral("<br/>");
        return t;
    }
    if (key == "zetaR") return QStringLiteral("철골 0.010 ~ 0.018, 콘크리트 0.012 ~ 0.020, 철골 + 콘크리트 0.015 (KDS 해설 해표 5.6-1)");
    if (key == "Kzt") return QStringLiteral("평탄지는 1.0. 언덕·경사지는 「지형계수 산정 (Kzt)」로 산정합니다 (KDS 41 12 00 5.5.5).");
    if (key == "KD") return QStringLiteral("0.85 ~ 1.0 (KDS 41 12 00 5.5.3).");
    if (key == "enclosure") return QStringLiteral("내압계수 KDS 41 12 00 표 5.7-4");
    return {};
}


// ---------------------------------------------------------------------------------------------

ModuleRecord windRecord() {
    // Mount registers the report and loads the stored record, falling back to the default record
    // on a first start. A record that parses as an object is corrected and written back to the
    // store before the kit mounts and reads it. The module then puts back the choices the kit
    // reset. A stored text that does not parse as an object is left in the store unchanged and
    // gets no keepChoices.
    ModuleRecord r = ModuleRecord::fromIdentity(kId);
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(windReport());
        // The stored record is corrected before the kit reads it.
        SettingsStore& store = SettingsStore::instance();
        // A first start begins from the full default record (load-case options, shear walls …).
        Json S = defaultState();
        if (auto text = store.get(QString::fromLatin1(kSettingsKey))) S = parseOutsideJson(text->toStdString());
        if (S.is_object()) {
            correctStored(S);
            store.set(QString::fromLatin1(kSettingsKey), QString::fromStdString(S.dump()));
        }
        auto m = kit::mount<WindModule>(root, ModuleRecord::fromIdentity(kId));
        if (S.is_object()) static_cast<WindModule*>(m.get())->keepChoices(S);
        return m;
    };
    return r;
}

}  // namespace kesto::wind
