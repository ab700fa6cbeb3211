/*
 * Builds the slab design screen: a kit module whose state holds the inputs, the classes (sets),
 * per-panel overrides and added panels, with the storey model kept beside it from the analysis
 * program or a model file. calc goes through the kit into compute, which designs the chosen storey
 * into a shared StoreyRun, drops the design cache only when design inputs change, words the
 * screen's notes and keeps the calculation for the report. Plan keys and dialogs (class by number,
 * skip, detail, optimise, thickness and cover) edit a copy of the state, write it back through
 * applyState and recalculate. The template export loads and checks the stored template again on
 * each use.
 */
#include "modules/slab/app/slabmodule.h"

#include "core/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "base/numfmt.h"
#include "core/dialogs.h"
#include "core/export/tablewidget.h"
#include "core/gen/genconn.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/files.h"
#include "designplus/container.h"
#include "mgt/writer.h"
#include "modules/slab/app/dpbtemplatestore.h"
#include "modules/slab/app/slabgen.h"
#include "modules/slab/dpb/dpbpanels.h"
#include "modules/slab/app/slabplanwidget.h"
#include "modules/slab/figures/slabfigures.h"
#include "modules/slab/prep/slabmodelfile.h"
#include "modules/slab/report/slabreport.h"

namespace kesto::slab {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string u(const QString& s) { return s.toStdString(); }

constexpr int kRecalcMs = 180;    // class edits recalculate this long after the last keystroke
constexpr int kDigitsMs = 800;    // typed class numbers are taken this long after the last digit

// Overrides without the class assignment: what decides the panels' designs.
Json designOverrides(const Json& ov) {
    // Each override is copied with its class letter "set" and suffix "v" removed; non-object
    // values are copied as they are. E.g. {p1:{set:"B",t:200}} becomes {p1:{t:200}}, so
    // reassigning a class leaves the design signature unchanged.
    Json out = Json::object();
    if (!ov.is_object()) return out;
    for (const auto& [k, v] : ov.items()) {
        Json o = v;
        if (o.is_object()) {
            o.erase("set");
            o.erase("v");
        }
        out[k] = o;
    }
    return out;
}

QString fmtQ(double v, int d) { return q(fmt(v, d)); }

// One object serves as the kit module, the screen interface, the table source and the export menu,
// over one state; m_run stays null until a calc produces a run, and actions that index panels
// check it first.
class SlabModule : public kit::KitModule, public SlabScreen, public TableSource, public ExportSource {
public:
    SlabModule(ModuleRoot& root, const ModuleRecord& rec)
        : KitModule(root, rec, slabSchema(), QString::fromLatin1(kSettingsKey)) {
        // Single-shot timers parented to the root, so they go with the screen; starting one again
        // pushes its timeout back.
        m_recalc = new QTimer(&root);
        m_recalc->setSingleShot(true);
        m_recalc->setInterval(kRecalcMs);
        QObject::connect(m_recalc, &QTimer::timeout, &root, [this] {
            // A delayed edit recalculates only when a result is already shown; before the first
            // calc, edits wait for F5.
            if (calcStatus().done) calc();
        });
        m_digits = new QTimer(&root);
        m_digits->setSingleShot(true);
        m_digits->setInterval(kDigitsMs);
        QObject::connect(m_digits, &QTimer::timeout, &root, [this] { commitDigits(); });
        // Alt+1 to Alt+5 pick the five plan views; the shortcut context keeps them to this
        // screen's widgets.
        for (int i = 0; i < 5; ++i) {
            auto* sc = new QShortcut(QKeySequence(Qt::ALT | (Qt::Key_1 + i)), &root);
            sc->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(sc, &QShortcut::activated, &root, [this, i] { setView(static_cast<PlanView>(i)); });
        }
    }

    // ---------------------------------------------------------------- module api

    void setState(const Json& flat) override {
        std::vector<kit::Warning> errors;
        // loadSlabState reports each value it cannot map as a warning, and any one warning refuses
        // the whole state.
        const Json loaded = loadSlabState(flat, &errors);
        if (!errors.empty()) {
            // A value no list offers is not guessed: the file is refused and nothing changes.
            QStringList lines;
            for (const auto& e : errors) lines << q(e.message);
            toast(QStringLiteral("불러올 수 없는 값이 있습니다. ") + lines.join(QStringLiteral(" · ")), true);
            return;
        }
        // The old run and selection index panels of the previous state, so both are cleared before
        // the new state goes in.
        m_run.reset();
        m_selection.clear();
        KitModule::setState(kit::withoutUi(loaded));
        // A batch run names the model file beside the state file.
        if (flat.contains("_model") && flat["_model"].is_string()) {
            openModelFile(q(flat["_model"].get<std::string>()));
        } else if (!m_model.loaded()) {
            // Without a loaded model the user is told that the file held only inputs and panel
            // choices.
            toast(QStringLiteral("불러온 파일은 입력과 판 지정만 담습니다. 젠 모델을 다시 읽으십시오"), false);
        }
    }

    Json getState() const override { return KitModule::getState(); }

    void calc() override {
        // Stops a pending delayed recalculation so it does not run again straight after this one.
        m_recalc->stop();
        QElapsedTimer t;
        t.start();
        KitModule::calc();
        const qint64 ms = t.elapsed();
        // Input errors leave no result; the toast gives the number of warnings to fix.
        if (R().status == kit::Status::Input) {
            toast(QStringLiteral("해석 실패 · 수정할 항목 %1건").arg(R().warnings.size()), true);
            return;
        }
        // compute leaves m_run null when the storey could not be run; then there is no summary
        // toast.
        if (!m_run) return;
        QString m = QStringLiteral("해석 완료 · %1 ms · 판 %2 · 설계 %3").arg(ms).arg(m_run->floor.panels.size()).arg(m_run->designed);
        if (m_run->failed) m += QStringLiteral(" · 미달 %1").arg(m_run->failed);
        if (m_run->needInput) m += QStringLiteral(" · 지정 필요 %1").arg(m_run->needInput);
        toast(m, false);
    }

    // Needs a run as well as the kit's result, since compute can finish without producing one.
    bool hasResult() const override { return KitModule::hasResult() && m_run != nullptr; }

    ReportCheck canReport() const override {
        ReportCheck c = KitModule::canReport();
        if (c.ok && !m_run) return {false, QStringLiteral("해석(F5)을 먼저 실행하세요")};
        return c;
    }

    std::vector<NamedTable> tables() override {
        if (!m_run) return {};
        // The three widgets are made once and refilled on each call, so pointers handed out
        // earlier stay valid.
        if (!m_tSets) {
            m_tSets = std::make_unique<QTableWidget>();
            m_tPanels = std::make_unique<QTableWidget>();
            m_tStoreys = std::make_unique<QTableWidget>();
        }
        const SlabReportInput in = reportInput();
        xport::fillTable(m_tSets.get(), setTable(in));
        xport::fillTable(m_tPanels.get(), panelTable(in));
        // The storey table comes through storeyTable(), cached by inputs and model generation.
        xport::fillTable(m_tStoreys.get(), storeyStatusTable(storeyTable()));
        return {{QStringLiteral("슬래브 분류"), m_tSets.get()},
                {QStringLiteral("판별 결과"), m_tPanels.get()},
                {QStringLiteral("층별 현황"), m_tStoreys.get()}};
    }

    // ---------------------------------------------------------------- SlabScreen

    void setModel(SlabModel m) override {
        // sectionsChanged is true only when a model was already loaded and its SECT or THIK
        // differ, so a first load gives no toast.
        const bool had = m_model.loaded();
        const bool sectionsChanged = had && (m_model.db.value("SECT", Json()) != m.db.value("SECT", Json()) ||
                                             m_model.db.value("THIK", Json()) != m.db.value("THIK", Json()));
        m_model = std::move(m);
        // m_modelGen enters every signature and cache key, so anything built on the old model no
        // longer matches.
        ++m_modelGen;
        m_cache.clear();
        m_storeyCache.clear();
        m_run.reset();
        // The storey the inputs name may not be in this model: the first offered instead.
        const auto list = storeysOf(m_model);
        const std::string want = S().value("story", std::string());
        // Keeps the named storey when the new model has it; otherwise, or when none is named,
        // takes the first one. A model without storeys leaves the value as it was.
        if (!list.empty() && (want.empty() || std::none_of(list.begin(), list.end(), [&](const StoreyLevel& l) { return l.name == want; })))
            KitModule::setValue("story", list.front().name);
        // The panel is rebuilt so the storey list and model line show the new model.
        rebuildPanel();
        if (sectionsChanged) toast(QStringLiteral("보·벽 단면 바뀜 · 해석 (F5) 다시 실행"), false);
        // A shown result is recomputed against the new model; otherwise only the drawing is
        // redone.
        if (calcStatus().done) calc();
        else redraw();
    }

    const SlabModel& model() const override { return m_model; }

    bool openModelFile(const QString& path) override {
        std::string error;
        // readModelFile fills error on failure; an empty error still gets a general message.
        SlabModel m = readModelFile(u(path), &error);
        if (!m.loaded()) {
            toast(q(error.empty() ? std::string("모델 파일을 읽지 못했습니다") : error), true);
            return false;
        }
        // Only the file name is kept as the source shown on screen and in the report.
        m.source = u(QFileInfo(path).fileName());
        setModel(std::move(m));
        toast(QStringLiteral("모델 파일 %1 · 층 %2").arg(QFileInfo(path).fileName()).arg(storeysOf(m_model).size()), false);
        return true;
    }

    void readGen(std::function<void(bool)> done) override {
        // A model of many storeys takes a while; "취소" gives the screen back at once and the late
        // answer is dropped (a reading changes nothing in the model).
        auto dropped = std::make_shared<bool>(false);
        // A QPointer inside a shared_ptr, so the cancel handler, finish and progress all see the
        // same pointer, which goes null once the box is deleted.
        auto box = std::make_shared<QPointer<ProgressBox>>();
        // Checks the pointer first, so a box already deleted is not touched.
        auto finish = [box] {
            if (!*box) return;
            (*box)->close();
            (*box)->deleteLater();
        };
        *box = new ProgressBox(root().dialogs(), QStringLiteral("젠 모델 읽기"), [this, dropped, done, finish] {
            *dropped = true;
            finish();
            toast(QStringLiteral("젠 모델 읽기를 취소했습니다"), false);
            if (done) done(false);
        });
        // The model is replaced only when the reading is ok and was not cancelled; a failed
        // reading leaves the current model as it was.
        readSlabModel(gen::GENCONN(), [this, done, dropped, finish](SlabGenReading r) {
            finish();
            if (*dropped) return;
            if (!r.ok) {
                toast(r.message, true);
                if (done) done(false);
                return;
            }
            r.model.source = "젠";
            setModel(std::move(r.model));
            toast(QStringLiteral("젠 모델 · 층 %1").arg(storeysOf(m_model).size()), false);
            if (done) done(true);
        }, [box](int n, int total) {
            // The progress line reads answers received of all to come, e.g. "3 / 11".
            if (*box) (*box)->step(n, total, QStringLiteral("젠 모델 읽기 %1 / %2 …").arg(n).arg(total));
        });
    }

    void addFromGen(std::function<void(bool)> done) override {
        // Added panels belong to a storey of the loaded model, so a model must be read first.
        if (!m_model.loaded()) {
            toast(QStringLiteral("1 젠 연결: 젠 모델을 먼저 읽으십시오."), true);
            if (done) done(false);
            return;
        }
        readSelection(gen::GENCONN(), m_model, [this, done](SlabSelection sel) {
            if (!sel.ok) {
                toast(sel.message, true);
                if (done) done(false);
                return;
            }
            // The storey is looked up when the selection arrives, so a storey changed meanwhile is
            // the one that gets the panel.
            const auto lv = chosenStorey(S(), m_model);
            if (!lv) {
                toast(QStringLiteral("2 범위: 층을 선택하십시오."), true);
                if (done) done(false);
                return;
            }
            Json s = getState();
            auto extras = extrasOf(s, lv->name);
            // canAdd returns a reason when these nodes cannot be added beside the panels already
            // there; empty means go ahead.
            const std::string why = SlabBridge::canAdd(sel.ids, extras);
            if (!why.empty()) {
                toast(q(why), true);
                if (done) done(false);
                return;
            }
            // Each added panel keeps its node ids with their coordinates as read.
            extras.push_back({sel.ids, sel.xyz});
            putExtras(s, lv->name, extras);
            // Only "extra" is written back to the kit; putExtras changed it in the copy s.
            KitModule::setValue("extra", s["extra"]);
            // extras.size() after the push is this panel's number, e.g. a third added panel is X3.
            toast(QStringLiteral("추가 판 X%1 · 절점 %2개").arg(extras.size()).arg(sel.ids.size()), false);
            if (calcStatus().done) calc();
            if (done) done(true);
        });
    }

    const StoreyRun* storeyRun() const override { return m_run.get(); }
    PlanWidget* plan() const override { return m_plan; }

    // Replaces the selection and mirrors it to the plan; the plan's own clicks come in through
    // onSelection instead.
    void select(const std::set<int>& panels) override {
        m_selection = panels;
        if (m_plan) m_plan->setSelection(panels);
        updateSelectionLine();
    }

    // The text of the last toast or notice, kept even when no window shows it, so tests can read
    // it offscreen.
    QString lastToast() const override { return m_lastToast; }

    // ---------------------------------------------------------------- Design+ export

    std::vector<ExportItem> exports() override {
        std::vector<ExportItem> items;
        // The store is read from disk each time the menu is built, so an import or reset made
        // elsewhere shows at once.
        const bool have = loadDpbTemplate().has_value();
        if (!have) {
            // Visible without a template, saying what to do.
            items.push_back({QStringLiteral("Design+ 템플릿이 없습니다 · 불러오기"), QStringLiteral(".mdpb"), [this] { chooseDpbTemplate(); }});
            return items;
        }
        // The export entry needs a run; importing another template is offered whenever one is
        // stored.
        if (m_run) items.push_back({QStringLiteral("Design+"), QStringLiteral(".mdpb"), [this] { exportDpb(); }});
        items.push_back({QStringLiteral("Design+ 템플릿 불러오기"), QStringLiteral(".mdpb"), [this] { chooseDpbTemplate(); }});
        return items;
    }

    // The stored template is checked again at every start; a damaged one is named at once.
    void checkStoredTemplate() {
        QString problem;
        // A missing store gives no problem text and stays quiet; only a damaged one is toasted.
        if (!loadDpbTemplate(&problem) && !problem.isEmpty()) toast(problem, true);
    }

    void chooseDpbTemplate() {
        const QString f = QFileDialog::getOpenFileName(root().window(), QStringLiteral("Design+ 템플릿 불러오기"), QString(),
                                                       QStringLiteral("Design+ (*.mdpb *.gz);;모든 파일 (*)"));
        // A cancelled dialog gives an empty name and nothing happens.
        if (!f.isEmpty()) importDpbTemplateFile(f);
    }

    bool importDpbTemplateFile(const QString& path) override {
        const DpbImport r = importDpbTemplate(path);
        // The message is shown red when the import was refused; the bool lets callers and tests
        // act on the outcome.
        toast(r.message, !r.ok);
        return r.ok;
    }

    QString exportDpb() override {
        QString problem;
        // Loaded and checked again here, so a store damaged since start-up is refused with its
        // reason.
        const auto tpl = loadDpbTemplate(&problem);
        if (!tpl) {
            toast(problem.isEmpty() ? QStringLiteral("Design+ 템플릿이 없습니다 · 불러오기") : problem, true);
            return {};
        }
        if (!m_model.loaded() || !m_run) {
            toast(QStringLiteral("해석 (F5)을 먼저 실행하십시오"), true);
            return {};
        }
        try {
            const Json S = getState();
            // The panels come from the current state and model through the design cache.
            const std::vector<DpbPanel> panels = dpbPanels(S, m_model, m_cache);
            if (panels.empty()) {
                toast(QStringLiteral("설계된 판이 없습니다"), true);
                return {};
            }
            // The stored template's record bytes are the base the panels are written into.
            const DpbBuild b = SlabDpb::build(panels, tpl->payload);
            // Compressed only when the imported template was compressed.
            const std::string bytes = tpl->gzip ? designplus::gzip(b.bytes) : b.bytes;
            // The file name is built from the project name with "slab" and the extension; the test
            // expects it to end in "_slab.mdpb".
            const QString name = q(mgt::deliveryFileName(u(projName()), "slab", ".mdpb"));
            const SavedFile saved = saveBlob(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), name);
            if (!saved.ok) {
                toast(QStringLiteral(".mdpb 생성 실패 · ") + saved.error, true);
                return {};
            }
            // The notice's warning flag decides whether the toast is red.
            const DpbNotice n = dpbNotice(b, panels, setOptionsOf(S).scope);
            toast(q(n.text) + QStringLiteral(" · ") + QFileInfo(saved.path).fileName(), n.warning);
            return saved.path;
        } catch (const std::exception& e) {
            toast(QStringLiteral(".mdpb 생성 실패 · ") + q(e.what()), true);
            return {};
        }
    }

    bool planKey(int key, Qt::KeyboardModifiers mods, const QString& text) override {
        // Without a run there is nothing to act on, so the key goes back to the plan.
        if (!m_run) return false;
        // Alt+1 to Alt+5 pick a view here as well, matching the shortcuts made in the constructor.
        if ((mods & Qt::AltModifier) && key >= Qt::Key_1 && key <= Qt::Key_5) {
            setView(static_cast<PlanView>(key - Qt::Key_1));
            return true;
        }
        // Other Ctrl or Alt combinations are left to the rest of the window.
        if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
        // Digits count only with panels selected; each one restarts the 800 ms timer, so "1" then
        // "2" within it gives class 12.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            if (m_selection.empty()) return false;
            m_typed += text;
            m_digits->start();
            return true;
        }
        // A letter after digits is a suffix and commits at once, only while under four characters
        // are typed, e.g. "2" then "a" commits "2A".
        if (!m_typed.isEmpty() && key >= Qt::Key_A && key <= Qt::Key_Z && m_typed.size() < 4) {
            m_typed += text.toUpper();
            commitDigits();
            return true;
        }
        // Enter commits the digits without waiting for the timer.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_typed.isEmpty()) {
            commitDigits();
            return true;
        }
        // With nothing typed, single keys act on the selection; each returns true so the plan does
        // not handle it as well.
        switch (key) {
        case Qt::Key_Space: openClassRow(); return true;
        case Qt::Key_X: toggleSkip(); return true;
        case Qt::Key_V:
            // V opens the lowest selected index, since std::set is ordered.
            if (!m_selection.empty()) openDetail(*m_selection.begin());
            return true;
        case Qt::Key_Z: optimiseSelected(); return true;
        case Qt::Key_C: openThickCover(); return true;
        case Qt::Key_Escape: select({}); return true;
        default: return false;
        }
    }

    void autoClassify() override {
        if (!hasResult()) {
            toast(QStringLiteral("해석 (F5)을 먼저 실행하십시오"), true);
            return;
        }
        if (m_run->designed == 0) {
            toast(QStringLiteral("설계된 판이 없습니다"), true);
            return;
        }
        AutoInput in;
        // The classifier works from the last run's panels and classes.
        in.panels = m_run->setPanels;
        in.sets = m_run->sets;
        in.hasResult = true;
        // Tells the classifier whether classes are already in use outside this storey.
        in.othersAssigned = othersAssigned();
        // The target is at least 1 whatever autoN holds, e.g. 0 gives 1.
        in.target = std::max(1, static_cast<int>(num("autoN")));
        SetOptions o = m_run->options;
        // The unified bar is screen state, not part of the run's options, so it is put in here.
        o.unifiedBar = m_unifiedBar;
        const AutoResult r = autoSets(in, o, m_cache);
        if (!r.ok) {
            toast(q(r.notice), true);
            return;
        }
        Json s = getState();
        putSets(s, r.sets);
        // Each assignment the classifier returns is written without a suffix.
        for (const SetAssign& a : r.assign) assignOv(s, a.key, a.set, std::nullopt);
        // applyState writes the sets and overrides to the kit before calc runs, so the calculation
        // sees the new classes.
        applyState(s);
        calc();
        // Shown as a modal notice rather than a toast, so the classification text has to be
        // acknowledged.
        notice(q(r.notice), r.warning);
    }

    void optimiseSelected() override {
        if (!m_run || m_selection.empty()) return;
        std::vector<SetPanel> sel;
        // Indices in m_selection point into this run's panels; compute drops any beyond its panel
        // count.
        for (int i : m_selection) sel.push_back(m_run->setPanels[i]);
        // A panel outside every load region has no design to optimise, and one such panel stops
        // the whole action.
        if (std::any_of(sel.begin(), sel.end(), [](const SetPanel& p) { return !p.designed; })) {
            toast(QStringLiteral("하중 영역 밖 · 판 상세에서 DL·LL 입력"), true);
            return;
        }
        SetOptions o = m_run->options;
        o.unifiedBar = m_unifiedBar;
        const OptimiseResult r = slab::optimiseSelected(sel, m_run->sets, o, m_cache, m_run->level.name);
        if (!r.ok) {
            toast(q(r.notice), true);
            return;
        }
        // Only a change is written back and recalculated; the notice is shown either way.
        if (r.changed) {
            Json s = getState();
            putSets(s, r.sets);
            for (int i : m_selection) assignOv(s, m_run->floor.panels[i].key, r.set, std::nullopt);
            applyState(s);
            calc();
        }
        toast(q(r.notice), false);
    }

    QWidget* openDetail(int index) override;

    StoreyTable storeyTable() override {
        if (!m_model.loaded()) return {};
        const Json S = getState();
        // The key joins the full input signature and the model generation, so the all-storeys
        // table is reused until either changes.
        return m_storeyCache.get(currentInputs() + "|" + std::to_string(m_modelGen), storeyNames(m_model),
                                 storeyRunner(S, m_model, m_cache), setsOf(S), setOptionsOf(S), m_cache);
    }

protected:
    // ---------------------------------------------------------------- kit hooks

    std::vector<std::string> extraSignature() const override {
        // Sets, overrides and added panels are added as whole JSON dumps with the model
        // generation, so any change in them gives a new signature.
        const Json s = KitModule::getState();
        return {s.value("sets", Json()).dump(), s.value("ov", Json()).dump(), s.value("extra", Json()).dump(),
                std::to_string(m_modelGen)};
    }

    kit::EngineAnswer compute(const Json& S) override {
        // Designs are redone when anything but the class assignment changed.
        const std::string designSig = designInputs(S);
        // The cache survives runs that only reassign classes: typing a class number changes only
        // "set" and "v" in the overrides, so designInputs stays the same and cached designs are
        // reused.
        if (designSig != m_designSig) {
            m_cache.clear();
            m_designSig = designSig;
        }
        // The run being replaced is summarised first, for the "changed" notes.
        const auto prev = previous();
        SlabOutcome out = calculateStorey(S, m_model, m_cache);
        // Shared, so the report's detail and the screen hold the same run; null when the storey
        // could not be run.
        m_run = out.run ? std::make_shared<const StoreyRun>(std::move(*out.run)) : nullptr;
        kit::EngineAnswer a = kit::answerOf(out.calc);
        // The screen words its notes itself (the chip list wraps; the kit's line does not).
        a.notes.clear();
        m_notes.clear();
        if (m_run) makeNotes(prev);
        // The report is made from this calculation, with the screen's notes (they also name what
        // changed since the last run) and its cached all-storeys table.
        kit::Calculation kept = std::move(out.calc);
        kept.notes.clear();
        // Each screen note goes to the report with an empty first field.
        for (const QString& n : m_notes) kept.notes.push_back({"", n.toStdString()});
        // The detail gets a callback, not the table, so the all-storeys table is worked out only
        // when the report asks for it.
        if (m_run) kit::setDetail(kept, SlabDetail{out.S, m_run, m_model.source, [this] { return storeyTable(); }});
        keepCalculation(std::move(kept));
        // Selected indices past the new run's panel count are dropped, and all of them when there
        // is no run.
        std::erase_if(m_selection, [&](int i) { return !m_run || i >= static_cast<int>(m_run->floor.panels.size()); });
        return a;
    }

    void buildPanel() override;
    void drawResult() override;

    QString previewHint() const override {
        return m_model.loaded() ? QStringLiteral("해석 (F5)을 실행하면 층의 판을 찾아 설계하고 분류별로 검토합니다.")
                                : QStringLiteral("젠 모델을 읽거나 모델 파일(MGT)을 연 뒤 해석 (F5)을 실행하십시오.");
    }

    std::vector<kit::SummaryFigure> summary() const override {
        if (!m_run) return {};
        const StoreyRun& r = *m_run;
        // Each figure is label, value, note and whether it is flagged: unmet panels when any fail,
        // and the largest ratio when it exceeds 1; needInput and unset are shown as one count.
        return {{QStringLiteral("판"), QString::number(r.floor.panels.size()), QStringLiteral("설계 %1 · 1방향 %2").arg(r.designed).arg(r.oneWay)},
                {QStringLiteral("미달"), QString::number(r.failed), r.failed ? QStringLiteral("세트·두께 확인") : QStringLiteral("전 판 만족"), r.failed > 0},
                {QStringLiteral("지정 필요"), QString::number(r.needInput + r.unset), QStringLiteral("하중 · 분류"), false},
                {QStringLiteral("최대 검토비"), fmtQ(r.maxRatio, 3), QStringLiteral("분류 %1").arg(r.sets.size()), r.maxRatio > 1}};
    }

    std::vector<NamedSvg> drawings() const override {
        if (!m_run) return {};
        // Two whole-storey plans, then one plan for each class in used, each drawn at 720 by 480.
        std::vector<NamedSvg> out{{q(planSvg(*m_run, PlanView::rebar, 720, 480)), QStringLiteral("판 배치 · 분류")},
                                  {q(planSvg(*m_run, PlanView::ratio, 720, 480)), QStringLiteral("판 배치 · 검토비")}};
        for (int i : m_run->used)
            out.push_back({q(planSvg(*m_run, PlanView::rebar, 720, 480, i)),
                           QStringLiteral("분류 %1").arg(q(setName(i, m_run->options.scope, m_run->level.name)))});
        return out;
    }

    std::vector<kit::AppendixBlock> appendix() const override { return slabAppendix(reportInput()); }

private:
    SlabReportInput reportInput() const {
        // The tables, appendix and export all read this one input; run may be null.
        SlabReportInput in;
        in.run = m_run.get();
        in.S = getState();
        in.projName = projName();
        in.source = q(m_model.source);
        in.notes = m_notes;
        return in;
    }

    void toast(const QString& m, bool error) {
        // Kept even when there is no window or Toast, so lastToast works offscreen.
        m_lastToast = m;
        if (QWidget* w = root().window())
            if (auto* t = w->findChild<Toast*>()) t->show(m, error);
    }
    void notice(const QString& m, bool warning) {
        // Also recorded in m_lastToast, so lastToast reports notices too.
        m_lastToast = m;
        root().dialogs().noticeModal(warning ? QStringLiteral("자동 분류 · 확인") : QStringLiteral("자동 분류"), m);
    }

    std::string currentInputs() const {
        const Json s = getState();
        // Used as the storey cache key; extraSignature adds sets, overrides, added panels and the
        // model generation.
        return kit::signature(schema(), s, extraSignature());
    }
    std::string designInputs(const Json& S) const {
        // Class data is taken out so that reassigning classes does not change the signature; the
        // first class's bar is appended after sets is erased, so changing it still clears the
        // cache.
        Json s = S;
        s.erase("sets");
        s["ov"] = designOverrides(S.value("ov", Json()));
        return s.dump() + "|" + std::to_string(m_modelGen) + "|" + setsOf(S).front().bar;
    }

    // What the last run showed for each panel key, its two clear spans and class label, and which
    // storey it ran.
    struct Prev {
        std::map<std::string, std::pair<double, double>> spans;
        std::map<std::string, std::string> sets;
        std::string story;
    };
    Prev previous() const {
        Prev p;
        if (!m_run) return p;
        p.story = m_run->level.name;
        for (const PanelRow& row : m_run->rows()) {
            // Panels without a span are left out, so they never get a span-changed note.
            if (row.panel->span) p.spans[row.panel->key] = {row.panel->span->l1, row.panel->span->l2};
            // An unassigned panel is recorded with the same "미지정" text used below, so staying
            // unassigned is no change.
            p.sets[row.panel->key] = row.state->set >= 0 ? row.label : std::string("미지정");
        }
        return p;
    }
    // The notes, with "순경간 바뀜" and "세트 바뀜": what the last run of the same storey had otherwise.
    void makeNotes(const Prev& prev) {
        NoteFacts facts = m_run->facts;
        // Changes are noted only between runs of the same storey; after a storey switch the keys
        // would not match anyway.
        if (prev.story == m_run->level.name)
            for (const PanelRow& row : m_run->rows()) {
                const Panel& p = *row.panel;
                // A span counts as changed when either length moves by more than 0.001, e.g. 4.2
                // to 4.2005 is no change.
                if (auto it = prev.spans.find(p.key); it != prev.spans.end() && p.span &&
                                                      (std::abs(it->second.first - p.span->l1) > 1e-3 || std::abs(it->second.second - p.span->l2) > 1e-3))
                    facts.spansChanged.push_back(p.name);
                const std::string now = row.state->set >= 0 ? row.label : std::string("미지정");
                // Panels new to this run have no earlier entry and are not listed.
                if (auto it = prev.sets.find(p.key); it != prev.sets.end() && it->second != now)
                    facts.setChanged.push_back(p.name + " " + it->second + "→" + now);
            }
        m_notes.clear();
        for (const Note& n : notesOf(m_run->setPanels, m_run->states, facts)) m_notes << q(n.text);
        for (const auto& n : m_run->storeyNotes) m_notes << q(n);
    }

    // True when any override outside this storey carries a class, or, with building scope, when
    // any override carries one at all.
    bool othersAssigned() const {
        const Json s = getState();
        const bool building = s.value("setScope", std::string()) == "building";
        if (!s.contains("ov")) return false;
        for (const auto& [k, v] : s["ov"].items()) {
            if (!v.is_object() || v.value("set", std::string()).empty()) continue;
            if (building || v.value("story", std::string()) != m_run->level.name) return true;
        }
        return false;
    }

    // A panel's class (and suffix) into its override; the storey, name and position key with it.
    void assignOv(Json& s, const std::string& key, int set, std::optional<std::string> suffix) {
        Overrides all = overridesOf(s, m_run->level.name);
        // Starts from the panel's existing override, so its other fields survive the class change.
        PanelOverride o = all.count(key) ? all[key] : PanelOverride{};
        // A class index is stored as its letter; a negative index clears the class.
        o.set = set >= 0 ? std::string(1, setLetter(set)) : std::string();
        // nullopt keeps the old suffix; an empty string given clears it.
        if (suffix) o.v = *suffix;
        // The run's panel with this key supplies the storey, name and position key stored beside
        // the class; a key not in the run adds none.
        for (const Panel& p : m_run->floor.panels)
            if (p.key == key) {
                o.story = p.story;
                o.name = p.name;
                o.c = p.posKey;
            }
        putOverride(s, key, o);
    }

    void applyState(const Json& s) {
        // Only these five keys are written back; other values in s are not copied. rebuildPanel
        // follows so the class rows show the new list.
        for (const char* k : {"sets", "ov", "extra", "t", "cover"})
            if (s.contains(k)) KitModule::setValue(k, s[k]);
        rebuildPanel();
    }

    void setView(PlanView v) {
        // The view is part of the saved state, so it survives a reload.
        KitModule::setValue("view", std::string(planViewKey(v)));
        refreshPlan();
    }

    void refreshPlan() {
        // Both the plan and a run are needed; the plan exists only once a result is drawn.
        if (!m_plan || !m_run) return;
        const PlanView v = planViewOf(S().value("view", std::string("rebar")));
        m_plan->setItems(planItems(*m_run, v), planLegend(*m_run, v));
        m_plan->setSelection(m_selection);
        // Only the current view's button stays checked; buttons already deleted are skipped
        // through their QPointer.
        for (size_t i = 0; i < m_viewButtons.size(); ++i)
            if (m_viewButtons[i]) m_viewButtons[i]->setChecked(static_cast<int>(i) == static_cast<int>(v));
    }

    void updateSelectionLine() {
        if (!m_selLine || !m_run) return;
        if (m_selection.empty()) {
            m_selLine->setText(QStringLiteral("판을 클릭 · Ctrl/Shift+클릭 · 드래그로 선택 · Space 분류 · 숫자 키 분류 번호 · X 개구부 · V 상세 · Z 최적화 · C 두께·피복 · Esc 해제"));
            return;
        }
        QStringList names;
        for (int i : m_selection) names << q(m_run->floor.panels[i].name);
        // At most eight names are shown, e.g. ten selected panels list eight then " …".
        m_selLine->setText(QStringLiteral("선택 %1: %2").arg(m_selection.size()).arg(names.mid(0, 8).join(QStringLiteral(", ")) +
                                                                                 (names.size() > 8 ? QStringLiteral(" …") : QString())));
    }

    void commitDigits() {
        // The timer is stopped and the buffer cleared before parsing, so text that cannot be read
        // is still thrown away.
        m_digits->stop();
        const QString typed = m_typed;
        m_typed.clear();
        if (!m_run || m_selection.empty()) return;
        // Text parseTypedSet cannot read is dropped without a message.
        const auto t = parseTypedSet(u(typed));
        if (!t) return;
        // The result carries the sets to store with the class, so any change assignByNumber makes
        // to the list is written too.
        const KeyAssignResult r = assignByNumber(m_run->sets, t->n, t->suffix, static_cast<int>(m_selection.size()),
                                                 m_run->options.scope, m_run->level.name);
        if (!r.ok) {
            toast(q(r.notice), true);
            return;
        }
        assignSelected(r.set, r.sets, r.suffix, q(r.notice));
    }

    // Writes the sets and each selected panel's class, then clears the selection before calc, so
    // no indices are carried onto the new run.
    void assignSelected(int set, const std::vector<SlabSet>& sets, const std::string& suffix, const QString& message) {
        Json s = getState();
        putSets(s, sets);
        for (int i : m_selection) assignOv(s, m_run->floor.panels[i].key, set, suffix);
        m_selection.clear();
        applyState(s);
        calc();
        toast(message, false);
    }

    void openClassRow() {
        if (!m_run || m_selection.empty()) return;
        // The modal shows body; each button closes the modal before assigning.
        auto* body = new QWidget;
        auto* h = new QHBoxLayout(body);
        for (size_t i = 0; i < m_run->sets.size(); ++i) {
            const int idx = static_cast<int>(i);
            auto* b = new QPushButton(QStringLiteral("%1 %2").arg(idx + 1).arg(q(setName(idx, m_run->options.scope, m_run->level.name))), body);
            b->setObjectName(QStringLiteral("slab-classbtn-%1").arg(idx + 1));
            b->setStyleSheet(QStringLiteral("QPushButton{border-left:6px solid %1;padding:4px 10px}").arg(q(std::string(setColour(idx)))));
            // The button's index is the class index; the selection is read when clicked, not when
            // the row was built.
            QObject::connect(b, &QPushButton::clicked, b, [this, idx] {
                root().dialogs().closeModal();
                const int n = static_cast<int>(m_selection.size());
                assignSelected(idx, m_run->sets, {}, q(assignNotice(n, idx, m_run->options.scope, m_run->level.name)));
            });
            h->addWidget(b);
        }
        auto* none = new QPushButton(QStringLiteral("미지정"), body);
        QObject::connect(none, &QPushButton::clicked, none, [this] {
            root().dialogs().closeModal();
            assignSelected(-1, m_run->sets, {}, QStringLiteral("판 %1개 → 미지정").arg(m_selection.size()));
        });
        h->addWidget(none);
        root().dialogs().openModal(QStringLiteral("분류 지정 · 판 %1개").arg(m_selection.size()), body, 640);
    }

    void toggleSkip() {
        if (!m_run || m_selection.empty()) return;
        Json s = getState();
        Overrides all = overridesOf(s, m_run->level.name);
        // One toggle for the group: if every selected panel is already skipped all are unskipped,
        // otherwise all are skipped, e.g. one skipped and one not gives both skipped.
        const bool on = !std::all_of(m_selection.begin(), m_selection.end(), [&](int i) {
            auto it = all.find(m_run->floor.panels[i].key);
            return it != all.end() && it->second.skip;
        });
        for (int i : m_selection) {
            const Panel& p = m_run->floor.panels[i];
            PanelOverride o = all.count(p.key) ? all[p.key] : PanelOverride{};
            o.skip = on;
            o.story = p.story;
            o.name = p.name;
            o.c = p.posKey;
            putOverride(s, p.key, o);
        }
        applyState(s);
        calc();
        toast(QStringLiteral("판 %1개 → %2").arg(m_selection.size()).arg(on ? QStringLiteral("개구부") : QStringLiteral("개구부 해제")), false);
    }

    void openThickCover();
    void buildSetRows(QVBoxLayout* into);
    void scheduleRecalc() {
        // Edits before the first result are kept without calculating.
        if (calcStatus().done) m_recalc->start();
    }

    SlabModel m_model;
    // Raised on each setModel; part of every signature and cache key.
    unsigned m_modelGen = 0;
    // Design results reused across runs; cleared when the design inputs change.
    CheckCache m_cache;
    // designInputs of the run that last filled m_cache.
    std::string m_designSig;
    std::shared_ptr<const StoreyRun> m_run;  // shared with the calculation kept for the report
    QStringList m_notes;
    // Indices into m_run->floor.panels.
    std::set<int> m_selection;
    // Digits and suffix typed since the last commit.
    QString m_typed;
    QString m_lastToast;
    // Empty when unification is off; when set it also disables each class's bar box.
    std::string m_unifiedBar;
    StoreyTableCache m_storeyCache;
    QTimer* m_recalc = nullptr;
    QTimer* m_digits = nullptr;
    // QPointers, since these widgets are rebuilt with the output and may already be gone.
    QPointer<PlanWidget> m_plan;
    QPointer<QLabel> m_selLine;
    std::vector<QPointer<QPushButton>> m_viewButtons;
    // Made on the first tables() call and kept for the life of the module.
    std::unique_ptr<QTableWidget> m_tSets, m_tPanels, m_tStoreys;
};

// ---------------------------------------------------------------------------------------------
// Input panel

void SlabModule::buildPanel() {
    card(QStringLiteral("모델"));
    noteRow("slab-source", m_model.loaded() ? QStringLiteral("모델: %1 · 층 %2").arg(q(m_model.source)).arg(storeysOf(m_model).size())
                                            : QStringLiteral("모델 없음 · 젠에서 읽거나 모델 파일을 여십시오"));
    buttonRow({{QStringLiteral("젠 모델 읽기"), "slab-readgen", [this] { readGen({}); }},
               {QStringLiteral("모델 파일 열기"), "slab-openmodel", [this] {
                    const QString f = QFileDialog::getOpenFileName(root().window(), QStringLiteral("모델 파일 열기"), QString(),
                                                                   QStringLiteral("MIDAS 모델 (*.mgt *.mgtx)"));
                    if (!f.isEmpty()) openModelFile(f);
                }}});
    // "+ 선택 추가" sits on the storey line.
    auto* add = new QPushButton(QStringLiteral("+ 선택 추가"));
    add->setObjectName("slab-addsel");
    QObject::connect(add, &QPushButton::clicked, add, [this] { addFromGen({}); });
    // Storeys offered by the model.
    auto* storyLine = new QWidget;
    auto* sh = new QHBoxLayout(storyLine);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->addWidget(new QLabel(QStringLiteral("층"), storyLine));
    auto* story = new QComboBox(storyLine);
    story->setObjectName("slab-story");
    // Each storey is shown with its elevation, with the bare name as item data, which is what goes
    // into the state.
    const std::string cur = S().value("story", std::string());
    for (const StoreyLevel& l : storeysOf(m_model)) {
        story->addItem(QStringLiteral("%1 (EL. %2)").arg(q(l.name), fmtQ(l.z, 3)), q(l.name));
        if (l.name == cur) story->setCurrentIndex(story->count() - 1);
    }
    // Without a model the list is empty and disabled.
    story->setEnabled(story->count() > 0);
    QObject::connect(story, &QComboBox::currentIndexChanged, story, [this, story](int i) {
        if (i < 0) return;
        const std::string name = u(story->itemData(i).toString());
        // Choosing the storey already stored does nothing.
        if (name == S().value("story", std::string())) return;
        m_selection.clear();
        KitModule::setValue("story", name);
        // Deferred to the event loop so the recalculation does not run inside the combo's own
        // signal.
        if (calcStatus().done) QTimer::singleShot(0, &root(), [this] { calc(); });
    });
    sh->addWidget(story, 1);
    sh->addWidget(add);
    addToPanel(storyLine);

    card(QStringLiteral("재료 · 단면"));
    pairs(numberRow("t", QStringLiteral("두께 t"), QStringLiteral("mm"), {10, 50, 1000, {}}),
          numberRow("cover", QStringLiteral("피복"), QStringLiteral("mm"), {5, 5, 100, {}}));
    choiceRow("fck", QStringLiteral("fck"));
    segmentedRow("fy", QStringLiteral("fy"), true);
    // The three grade rows appear only when fy is stored as a string.
    if (S()["fy"].is_string()) {
        choiceRow("fyCut", QStringLiteral("가는 철근 (이하)"));
        pairs(choiceRow("fySm", QStringLiteral("fy 가는 철근")), choiceRow("fyLg", QStringLiteral("fy 굵은 철근")));
    }
    checkRow("wet", QStringLiteral("건조 환경 아님 (κcr 210)"));
    segmentedRow("spanMode", QStringLiteral("2방향 경간"));
    checkRow("selfWeight", QStringLiteral("바닥하중에 자중 미포함 (고정하중에 더함)"));
    checkRow("minExc", QStringLiteral("최소철근 미달은 1/3 예외로 검토"));
    segmentedRow("phiMode", QStringLiteral("강도감소계수"), true);
    // User strength reduction factors appear only with phiMode "user".
    if (S().value("phiMode", std::string()) == "user")
        pairs(numberRow("phiF", QStringLiteral("φ 휨"), {}, {0.05, 0.5, 1, {}}), numberRow("phiV", QStringLiteral("φ 전단"), {}, {0.05, 0.5, 1, {}}));

    card(QStringLiteral("슬래브 분류"));
    segmentedRow("setScope", QStringLiteral("분류 이름"));
    numberRow("autoN", QStringLiteral("자동 분류 목표"), QStringLiteral("개"), {1, 1, 8, {}});
    // The class rows go into the layout of the card just made.
    auto* v = qobject_cast<QVBoxLayout*>(cards().back()->layout());
    buildSetRows(v);
}

void SlabModule::buildSetRows(QVBoxLayout* into) {
    // Read from the current state on each build; the row handlers read it again, so none acts on a
    // stale list.
    const std::vector<SlabSet> sets = setsOf(S());
    const std::string storey = S().value("story", std::string());
    const SetScope scope = S().value("setScope", std::string()) == "building" ? SetScope::building : SetScope::story;
    auto* grid = new QWidget;
    grid->setObjectName("slab-sets");
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(3);
    // Two lines a class: type, bar, thickness and cover, then the X and Y spacings (1/2/3).
    const QStringList head{QStringLiteral("분류"), QStringLiteral("형식"), QStringLiteral("철근"), QStringLiteral("t"), QStringLiteral("피복"), {}};
    for (int c = 0; c < head.size(); ++c) {
        auto* l = new QLabel(head[c], grid);
        l->setStyleSheet(QStringLiteral("font-size:10px"));
        setTone(l, Tone::Sub);
        g->addWidget(l, 0, c);
    }
    // Every edit writes the whole list; a result is recomputed 180 ms after the last keystroke.
    auto write = [this](int i, const std::function<void(SlabSet&)>& change) {
        std::vector<SlabSet> now = setsOf(S());
        // An index past the list, such as a class deleted since the row was built, is ignored.
        if (i >= static_cast<int>(now.size())) return;
        change(now[i]);
        Json s = getState();
        putSets(s, now);
        KitModule::setValue("sets", s["sets"]);
        scheduleRecalc();
    };
    for (size_t i = 0; i < sets.size(); ++i) {
        // Each class takes two grid rows after the header, row 2i+1 for type, bar, t and cover and
        // 2i+2 for spacings; num is the 1-based number used in object names.
        const int idx = static_cast<int>(i), row = 2 * idx + 1, num = idx + 1;
        const SlabSet& st = sets[i];
        auto* name = new QLabel(q(setName(idx, scope, storey)), grid);
        name->setStyleSheet(QStringLiteral("font-weight:bold;color:%1").arg(q(std::string(setColour(idx)))));
        g->addWidget(name, row, 0);
        auto* type = new QComboBox(grid);
        type->setObjectName(QStringLiteral("slab-set%1-type").arg(num));
        for (const char* t : {"A", "B", "C"}) type->addItem(QString::fromLatin1(t));
        type->setCurrentText(q(std::string(typeLetter(st.type))));
        type->setToolTip(QStringLiteral("A 벤트근 · B 벤트근 + 온도철근 · C 직선근"));
        QObject::connect(type, &QComboBox::currentTextChanged, type, [write, idx, this](const QString& t) {
            write(idx, [&](SlabSet& s) {
                // An unknown letter falls back to C; type C has no third spacing, so x[2] and y[2]
                // are zeroed.
                s.type = typeOf(u(t)).value_or(SetType::C);
                if (s.type == SetType::C) s.x[2] = s.y[2] = 0;
            });
            // Rebuilt later so the third spacing fields are enabled or disabled, outside this
            // combo's signal.
            QTimer::singleShot(0, &root(), [this] { rebuildPanel(); });
        });
        g->addWidget(type, row, 1);
        auto* bar = new QComboBox(grid);
        bar->setObjectName(QStringLiteral("slab-set%1-bar").arg(num));
        for (const auto& b : barChoices()) bar->addItem(q(b));
        bar->setCurrentText(q(st.bar));
        // With a unified bar chosen, a class's bar cannot be picked on its own.
        bar->setEnabled(m_unifiedBar.empty());
        QObject::connect(bar, &QComboBox::currentTextChanged, bar, [write, idx](const QString& b) { write(idx, [&](SlabSet& s) { s.bar = u(b); }); });
        g->addWidget(bar, row, 2);
        auto field = [&](QGridLayout* into, int r, int col, double value, const QString& objName, bool third,
                         std::function<void(SlabSet&, double)> set) {
            // A zero value shows empty, or "-" for a third spacing.
            auto* e = new QLineEdit(value > 0 ? fmtQ(value, 0) : (third ? QStringLiteral("-") : QString()), grid);
            e->setObjectName(objName);
            e->setMaximumWidth(36);
            // The third spacing is disabled for type C.
            e->setEnabled(!(third && st.type == SetType::C));
            QObject::connect(e, &QLineEdit::textEdited, e, [write, idx, set](const QString& t) {
                bool ok = false;
                const double v = t.trimmed().toDouble(&ok);
                // Unreadable or non-positive text is passed on as 0.
                write(idx, [&](SlabSet& s) { set(s, ok && v > 0 ? v : 0); });
            });
            into->addWidget(e, r, col);
        };
        // t and cover ignore 0 and keep the old value; spacings take 0 as given.
        field(g, row, 3, st.t, QStringLiteral("slab-set%1-t").arg(num), false, [](SlabSet& s, double v) { if (v > 0) s.t = v; });
        field(g, row, 4, st.cv, QStringLiteral("slab-set%1-cv").arg(num), false, [](SlabSet& s, double v) { if (v > 0) s.cv = v; });
        auto* spacing = new QWidget(grid);
        auto* sg = new QGridLayout(spacing);
        sg->setContentsMargins(0, 0, 0, 4);
        sg->setHorizontalSpacing(3);
        sg->addWidget(new QLabel(QStringLiteral("X"), spacing), 0, 0);
        sg->addWidget(new QLabel(QStringLiteral("Y"), spacing), 0, 4);
        for (int k = 0; k < 3; ++k) {
            field(sg, 0, 1 + k, st.x[k], QStringLiteral("slab-set%1-x%2").arg(num).arg(k + 1), k == 2, [k](SlabSet& s, double v) { s.x[k] = v; });
            field(sg, 0, 5 + k, st.y[k], QStringLiteral("slab-set%1-y%2").arg(num).arg(k + 1), k == 2, [k](SlabSet& s, double v) { s.y[k] = v; });
        }
        sg->setColumnStretch(8, 1);
        g->addWidget(spacing, row + 1, 1, 1, 5);
        auto* del = new QPushButton(QStringLiteral("×"), grid);
        del->setObjectName(QStringLiteral("slab-set%1-del").arg(num));
        del->setMaximumWidth(22);
        // The last remaining class cannot be deleted.
        del->setEnabled(sets.size() > 1);
        QObject::connect(del, &QPushButton::clicked, del, [this, idx] {
            std::vector<SlabSet> now = setsOf(S());
            if (now.size() <= 1 || idx >= static_cast<int>(now.size())) return;
            now.erase(now.begin() + idx);
            // Panels on the removed class lose it; those on later classes follow their class down.
            Json s = getState();
            if (s.contains("ov"))
                for (auto& [k, v] : s["ov"].items()) {
                    const auto at = setIndexOf(v.value("set", std::string()));
                    if (!at) continue;
                    // Deleting class B (index 1): panels on B lose their class, those on C become
                    // B, those on A stay.
                    if (*at == idx) v.erase("set");
                    else if (*at > idx) v["set"] = std::string(1, setLetter(*at - 1));
                }
            putSets(s, now);
            applyState(s);
            scheduleRecalc();
        });
        g->addWidget(del, row, 5);
    }
    into->addWidget(grid);
    auto* line = new QWidget;
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    auto* add = new QPushButton(QStringLiteral("+ 분류"), line);
    add->setObjectName("slab-addset");
    // kMaxSets caps the list; the handler checks again since the panel may be stale.
    add->setEnabled(static_cast<int>(sets.size()) < kMaxSets);
    QObject::connect(add, &QPushButton::clicked, add, [this] {
        std::vector<SlabSet> now = setsOf(S());
        if (static_cast<int>(now.size()) >= kMaxSets) {
            toast(QStringLiteral("분류는 %1개까지입니다").arg(kMaxSets), true);
            return;
        }
        // A new class starts as a copy of the last one.
        now.push_back(now.back());
        Json s = getState();
        putSets(s, now);
        applyState(s);
        scheduleRecalc();
    });
    auto* autoBtn = new QPushButton(QStringLiteral("자동 분류"), line);
    autoBtn->setObjectName("slab-auto");
    QObject::connect(autoBtn, &QPushButton::clicked, autoBtn, [this] { autoClassify(); });
    auto* unify = new QComboBox(line);
    unify->setObjectName("slab-unify");
    unify->addItem(QStringLiteral("직경 통일 끔"), QString());
    for (const auto& b : barChoices()) unify->addItem(QStringLiteral("직경 통일 %1").arg(q(b)), q(b));
    // findData gives -1 for a bar not offered, which falls back to "off".
    unify->setCurrentIndex(std::max(0, unify->findData(q(m_unifiedBar))));
    QObject::connect(unify, &QComboBox::currentIndexChanged, unify, [this, unify](int i) {
        const std::string bar = u(unify->itemData(i).toString());
        // Set first, so the rebuilt panel disables the bar boxes.
        m_unifiedBar = bar;
        if (bar.empty()) {
            QTimer::singleShot(0, &root(), [this] { rebuildPanel(); });
            return;
        }
        std::vector<SetPanel> panels;
        // Only designed panels are passed, each carrying its current class as forced, or none when
        // unassigned.
        if (m_run)
            for (size_t k = 0; k < m_run->setPanels.size(); ++k) {
                SetPanel p = m_run->setPanels[k];
                if (!p.designed) continue;
                p.forced = m_run->states[k].set >= 0 ? std::optional<int>(m_run->states[k].set) : std::nullopt;
                panels.push_back(p);
            }
        const UnifyResult r = unifyBar(setsOf(S()), bar, panels, hasResult(), setOptionsOf(getState()), m_cache,
                                       S().value("story", std::string()));
        Json s = getState();
        putSets(s, r.sets);
        // s and r are captured by value, since the work runs after this combo's signal returns.
        QTimer::singleShot(0, &root(), [this, s, r] {
            applyState(s);
            if (calcStatus().done) calc();
            // The toast is red when some classes were kept as they were.
            toast(q(r.notice), !r.keptSets.empty());
        });
    });
    auto* tc = new QPushButton(QStringLiteral("두께 · 피복"), line);
    tc->setObjectName("slab-thickcover");
    QObject::connect(tc, &QPushButton::clicked, tc, [this] { openThickCover(); });
    h->addWidget(add);
    h->addWidget(autoBtn);
    h->addWidget(tc);
    into->addWidget(line);
    into->addWidget(unify);
}

// ---------------------------------------------------------------------------------------------
// Output

void SlabModule::drawResult() {
    if (!m_run) return;
    const StoreyRun& r = *m_run;
    auto* head = outText(QStringLiteral("모델 %1 · 층 %2 (EL. %3) · 판 %4 · 설계 %5 (2방향 %6 · 1방향 %7) · 분류 %8")
                             .arg(q(m_model.source), q(r.level.name), fmtQ(r.level.z, 3))
                             .arg(r.floor.panels.size())
                             .arg(r.designed)
                             .arg(r.twoWay)
                             .arg(r.oneWay)
                             .arg(r.sets.size()));
    head->setObjectName("slab-head");
    // Notes are drawn as wrapping chips, one a note, and only when there are any.
    if (!m_notes.isEmpty()) {
        auto* box = new QWidget(outputBody());
        box->setObjectName("slab-notes");
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(3);
        for (const QString& n : m_notes) {
            auto* chip = new QLabel(n, box);
            chip->setWordWrap(true);
            chip->setStyleSheet(QStringLiteral("border-radius:8px;padding:2px 8px"));
            setTone(chip, Tone::Chip);
            v->addWidget(chip);
        }
        outputBody()->layout()->addWidget(box);
    }

    QVBoxLayout* pc = outCard(QStringLiteral("판 배치"));
    auto* bar = new QWidget;
    auto* bh = new QHBoxLayout(bar);
    bh->setContentsMargins(0, 0, 0, 0);
    // The old buttons went with the previous output; the list holds this build's only.
    m_viewButtons.clear();
    const PlanView cur = planViewOf(S().value("view", std::string("rebar")));
    for (int i = 0; i < 5; ++i) {
        const PlanView v = static_cast<PlanView>(i);
        auto* b = new QPushButton(QStringLiteral("%1  Alt+%2").arg(q(std::string(planViewName(v)))).arg(i + 1), bar);
        b->setObjectName(QStringLiteral("slab-view-%1").arg(q(std::string(planViewKey(v)))));
        b->setCheckable(true);
        b->setChecked(v == cur);
        QObject::connect(b, &QPushButton::clicked, b, [this, v] { setView(v); });
        bh->addWidget(b);
        m_viewButtons.push_back(b);
    }
    bh->addStretch(1);
    pc->addWidget(bar);
    m_plan = new PlanWidget;
    // The plan keeps its selection and view, and this screen points at it: never swapped for an old one.
    markLive(m_plan);
    m_plan->setMinimumHeight(360);
    // Clicks on the plan replace the selection directly rather than going through select().
    m_plan->onSelection = [this](const std::set<int>& s) {
        m_selection = s;
        updateSelectionLine();
    };
    m_plan->onActivate = [this](int i) { openDetail(i); };
    // Keys the plan receives go to planKey; false lets the plan handle them.
    m_plan->onKey = [this](QKeyEvent* ev) { return planKey(ev->key(), ev->modifiers(), ev->text()); };
    pc->addWidget(m_plan);
    m_selLine = new QLabel;
    m_selLine->setObjectName("slab-selection");
    m_selLine->setWordWrap(true);
    m_selLine->setStyleSheet(QStringLiteral("font-size:11px"));
    setTone(m_selLine, Tone::Note);
    pc->addWidget(m_selLine);
    refreshPlan();
    updateSelectionLine();

    const SlabReportInput in = reportInput();
    // Tables are sized to their rows, up to 420 px, so short ones do not scroll and long ones do.
    auto table = [](const xport::ResultTable& t, QLayout* into) {
        auto* w = new QTableWidget;
        xport::fillTable(w, t);
        w->setEditTriggers(QAbstractItemView::NoEditTriggers);
        w->verticalHeader()->hide();
        w->horizontalHeader()->hide();
        w->resizeColumnsToContents();
        // E.g. 10 rows of 24 px give 244; 30 such rows are capped at 420.
        int h = 4;
        for (int i = 0; i < w->rowCount(); ++i) h += w->rowHeight(i);
        w->setMinimumHeight(std::min(h, 420));
        w->setMaximumHeight(std::min(h, 420));
        into->addWidget(w);
        return w;
    };
    QVBoxLayout* sc = outCard(QStringLiteral("슬래브 분류"));
    table(setTable(in), sc)->setObjectName("slab-settable");
    QVBoxLayout* rc = outCard(QStringLiteral("판별 결과"));
    QTableWidget* pt = table(panelTable(in), rc);
    pt->setObjectName("slab-paneltable");
    QObject::connect(pt, &QTableWidget::cellDoubleClicked, pt, [this](int row, int) {
        // The first two rows are the header.
        if (row >= 1 && m_run && row - 1 < static_cast<int>(m_run->floor.panels.size())) openDetail(row - 1);
    });
    collapsible("storeys", QStringLiteral("층별 현황"), false, [this, table](QVBoxLayout* l) {
        // Built from storeyTable(), which is cached by inputs and model generation.
        const StoreyTable rows = storeyTable();
        QTableWidget* t = table(storeyStatusTable(rows), l);
        t->setObjectName("slab-storeytable");
        // rows is captured by value, so a click maps to the storey it showed even after the cache
        // changes.
        QObject::connect(t, &QTableWidget::cellClicked, t, [this, rows](int row, int) {
            // Row 0 is the header, so table row r is storey r-1.
            if (row < 1 || row - 1 >= static_cast<int>(rows.rows.size())) return;
            const std::string name = rows.rows[row - 1].storey;
            // Deferred so the storey switch, rebuild and recalculation run after the click handler
            // returns.
            QTimer::singleShot(0, &root(), [this, name] {
                m_selection.clear();
                KitModule::setValue("story", name);
                rebuildPanel();
                calc();
            });
        });
        auto* copy = new QPushButton(QStringLiteral("전층 표 복사"));
        copy->setObjectName("slab-copystoreys");
        QObject::connect(copy, &QPushButton::clicked, copy, [this, rows] {
            QApplication::clipboard()->setText(q(storeyTableText(rows)));
            toast(QStringLiteral("층별 현황 %1층 복사").arg(rows.rows.size()), false);
        });
        l->addWidget(copy);
    });
}

// ---------------------------------------------------------------------------------------------
// Panel detail (V) and thickness · cover (C)

QWidget* SlabModule::openDetail(int index) {
    // Returns the dialog body, or null for a bad index or no run, so callers and tests can reach
    // its widgets.
    if (!m_run || index < 0 || index >= static_cast<int>(m_run->floor.panels.size())) return nullptr;
    // Copies, since the apply handler captures them and runs after this call, when m_run may have
    // changed.
    const Panel p = m_run->floor.panels[index];
    const PanelSetState st = m_run->states[index];
    const SetPanel sp = m_run->setPanels[index];
    Overrides all = overridesOf(getState(), m_run->level.name);
    const PanelOverride ov = all.count(p.key) ? all[p.key] : PanelOverride{};

    auto* body = new QWidget;
    body->setObjectName("slab-detail");
    auto* v = new QVBoxLayout(body);
    auto* info = new QLabel(QStringLiteral("%1 · %2 · 면적 %3 m² · 하중 영역 %4").arg(q(p.name), q(m_run->rows()[index].label), fmtQ(p.area, 2),
                                                                           p.region.empty() ? QStringLiteral("없음") : q(p.region)));
    v->addWidget(info);
    // Sides: length, support and continuity.
    std::vector<QComboBox*> sideBoxes;
    // Sides can be set only for a four-sided panel that is not an added one.
    if (p.sides.size() == 4 && !p.extra) {
        auto* sides = new QTableWidget(4, 4, body);
        sides->setObjectName("slab-detail-sides");
        sides->setHorizontalHeaderLabels({QStringLiteral("변"), QStringLiteral("길이 m"), QStringLiteral("지지"), QStringLiteral("연속")});
        sides->verticalHeader()->hide();
        for (int k = 0; k < 4; ++k) {
            const PanelSide& s = p.sides[k];
            sides->setItem(k, 0, new QTableWidgetItem(q(s.key)));
            sides->setItem(k, 1, new QTableWidgetItem(fmtQ(s.len, 3)));
            // Wall wins over beam; a known width is shown in mm, e.g. w 0.3 shows " 300 mm".
            QString sup = s.wall ? QStringLiteral("벽") : s.beam ? QStringLiteral("보") : QStringLiteral("없음");
            if (s.w > 0) sup += QStringLiteral(" %1 mm").arg(fmtQ(s.w * 1000, 0));
            sides->setItem(k, 2, new QTableWidgetItem(sup));
            auto* c = new QComboBox(sides);
            // Empty data means auto; "1" and "0" force continuous or not, and a stored override
            // picks item 1 or 2.
            c->addItem(QStringLiteral("자동 (%1)").arg(s.contAuto ? QStringLiteral("연속") : QStringLiteral("불연속")), QString());
            c->addItem(QStringLiteral("연속"), QStringLiteral("1"));
            c->addItem(QStringLiteral("불연속"), QStringLiteral("0"));
            if (auto it = ov.side.find(s.key); it != ov.side.end()) c->setCurrentIndex(it->second ? 1 : 2);
            sides->setCellWidget(k, 3, c);
            sideBoxes.push_back(c);
        }
        sides->resizeColumnsToContents();
        sides->setMaximumHeight(150);
        v->addWidget(sides);
    } else {
        auto* l = new QLabel(QStringLiteral("변이 4개가 아니라 지지조건을 지정할 수 없습니다. 젠에서 판을 나누십시오."));
        l->setObjectName("slab-detail-nosides");
        l->setWordWrap(true);
        setTone(l, Tone::Warn);
        v->addWidget(l);
    }
    auto* grid = new QGridLayout;
    auto edit = [&](int r, int c, const QString& label, std::optional<double> val, const QString& placeholder, const char* name) {
        grid->addWidget(new QLabel(label), r, c);
        auto* e = new QLineEdit(val ? fmtQ(*val, 2) : QString());
        e->setPlaceholderText(placeholder);
        e->setObjectName(QString::fromLatin1(name));
        grid->addWidget(e, r, c + 1);
        return e;
    };
    // Empty fields show the model's value as placeholder; only typed values become overrides.
    QLineEdit* eT = edit(0, 0, QStringLiteral("두께 mm"), ov.t, fmtQ(p.t, 0), "slab-detail-t");
    QLineEdit* eCv = edit(0, 2, QStringLiteral("피복 mm"), ov.cv, fmtQ(p.cover, 0), "slab-detail-cv");
    QLineEdit* eDL = edit(1, 0, QStringLiteral("DL kN/m²"), ov.DL, fmtQ(p.modelDL, 2), "slab-detail-dl");
    QLineEdit* eLL = edit(1, 2, QStringLiteral("LL kN/m²"), ov.LL, fmtQ(p.modelLL, 2), "slab-detail-ll");
    grid->addWidget(new QLabel(QStringLiteral("Case")), 2, 0);
    auto* cs = new QComboBox;
    cs->setObjectName("slab-detail-case");
    cs->addItem(QStringLiteral("자동"), 0);
    for (int k = 1; k <= 9; ++k) cs->addItem(QStringLiteral("Case %1").arg(k), k);
    // Item index equals case number, since "auto" is item 0.
    if (ov.caseNo) cs->setCurrentIndex(*ov.caseNo);
    grid->addWidget(cs, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("분류")), 2, 2);
    auto* cl = new QComboBox;
    cl->setObjectName("slab-detail-class");
    cl->addItem(QStringLiteral("미지정"), -1);
    for (size_t k = 0; k < m_run->sets.size(); ++k)
        cl->addItem(q(setName(static_cast<int>(k), m_run->options.scope, m_run->level.name)), static_cast<int>(k));
    // Item 0 is unassigned, so class k sits at item k+1.
    if (auto i = setIndexOf(ov.set)) cl->setCurrentIndex(*i + 1);
    grid->addWidget(cl, 2, 3);
    auto* skip = new QCheckBox(QStringLiteral("개구부 (설계 제외)"));
    skip->setObjectName("slab-detail-skip");
    skip->setChecked(ov.skip);
    grid->addWidget(skip, 3, 0, 1, 2);
    v->addLayout(grid);

    // The check of any class against the panel's current design.
    auto* checkLine = new QHBoxLayout;
    checkLine->addWidget(new QLabel(QStringLiteral("분류 검토")));
    auto* which = new QComboBox;
    which->setObjectName("slab-detail-check");
    for (size_t k = 0; k < m_run->sets.size(); ++k)
        which->addItem(q(setName(static_cast<int>(k), m_run->options.scope, m_run->level.name) + " · " + setText(m_run->sets[k], m_run->sets.front())),
                       static_cast<int>(k));
    // The panel's own class is checked first, or the first class when it has none.
    which->setCurrentIndex(std::max(0, st.set));
    checkLine->addWidget(which, 1);
    v->addLayout(checkLine);
    auto* checkTable = new QTableWidget(body);
    checkTable->setObjectName("slab-detail-checktable");
    checkTable->verticalHeader()->hide();
    auto* verdict = new QLabel(body);
    verdict->setObjectName("slab-detail-verdict");
    verdict->setWordWrap(true);
    // Captures by value, so it can run again whenever another class is picked.
    auto fillCheck = [this, sp, checkTable, verdict, which] {
        const int k = which->currentData().toInt();
        // An undesigned panel has nothing to check, whatever class is picked.
        if (!sp.designed || k < 0 || k >= static_cast<int>(m_run->sets.size())) {
            checkTable->setRowCount(0);
            verdict->setText(QStringLiteral("설계가 없는 판입니다 (하중 영역 밖 · DL·LL 입력)"));
            return;
        }
        const SlabSet& set = m_run->sets[k];
        const SetCheck c = setCheck(sp, set, m_run->options, m_cache);
        checkTable->setColumnCount(8);
        checkTable->setHorizontalHeaderLabels({QStringLiteral("단면"), QStringLiteral("Mu"), QStringLiteral("철근"), QStringLiteral("유효 간격"),
                                               QStringLiteral("As"), QStringLiteral("φMn"), QStringLiteral("검토비"), QStringLiteral("As,req/As")});
        checkTable->setRowCount(static_cast<int>(c.sections.size()));
        for (size_t i = 0; i < c.sections.size(); ++i) {
            const SectionCheck& s = c.sections[i];
            QString where = QStringLiteral("%1 %2").arg(s.dir == Dir::X ? QStringLiteral("X") : QStringLiteral("Y"),
                                                         s.face == SetFace::bottom ? QStringLiteral("하부") : QStringLiteral("상부 %1").arg(s.edge + 1));
            const QStringList cells{where,           fmtQ(s.Mu, 2),    q(set.bar),                 fmtQ(s.s, 1),
                                    fmtQ(s.As, 1),   fmtQ(s.phiMn, 2), s.over ? QStringLiteral("불가") : fmtQ(s.ratio, 3),
                                    std::isfinite(s.q) ? fmtQ(s.q, 3) : QStringLiteral("∞")};
            for (int col = 0; col < cells.size(); ++col) checkTable->setItem(static_cast<int>(i), col, new QTableWidgetItem(cells[col]));
        }
        checkTable->resizeColumnsToContents();
        QString t = c.ok ? QStringLiteral("만족 · 검토비 %1").arg(fmtQ(c.ratio, 3)) : QStringLiteral("미달 · %1").arg(q(c.reason));
        // The minimum steel part: short but met by the one-third exception, short, or met with
        // As,min shown.
        t += c.minShort ? (c.exception ? QStringLiteral(" · 최소철근 미달, 1/3 예외로 만족 (As,req/As %1 ≤ 0.75)").arg(fmtQ(c.q, 3))
                                       : QStringLiteral(" · 최소철근 미달"))
                        : QStringLiteral(" · 최소철근 만족 (As,min %1 mm²/m)").arg(fmtQ(c.AsMin, 1));
        verdict->setText(t);
        setTone(verdict, c.ok ? Tone::None : Tone::Danger);
    };
    fillCheck();
    QObject::connect(which, &QComboBox::currentIndexChanged, which, fillCheck);
    v->addWidget(checkTable);
    v->addWidget(verdict);

    auto* apply = new QPushButton(QStringLiteral("적용"));
    apply->setObjectName("slab-detail-apply");
    // Captures by value, so ov, p, sideBoxes and the edit pointers are the dialog's own.
    QObject::connect(apply, &QPushButton::clicked, apply, [=, this] {
        auto num = [](QLineEdit* e) -> std::optional<double> {
            bool ok = false;
            const double d = e->text().trimmed().toDouble(&ok);
            // Empty or unreadable text gives nullopt, which clears that override.
            if (!ok || !std::isfinite(d)) return std::nullopt;
            return d;
        };
        PanelOverride o = ov;
        const auto t = num(eT), cv = num(eCv), dl = num(eDL), ll = num(eLL);
        // A number that cannot be a thickness, cover or load is refused, and nothing is stored.
        if ((t && *t <= 0) || (cv && *cv <= 0) || (dl && *dl < 0) || (ll && *ll < 0)) {
            toast(QStringLiteral("두께·피복은 0 보다 크게, 하중은 0 이상으로 입력하십시오"), true);
            return;
        }
        // All four values are replaced, so clearing a field removes its earlier override.
        o.t = t;
        o.cv = cv;
        o.DL = dl;
        o.LL = ll;
        const int c = cs->currentData().toInt();
        // Case 0 is auto and stores none.
        o.caseNo = c > 0 ? std::optional<int>(c) : std::nullopt;
        const int k = cl->currentData().toInt();
        o.set = k >= 0 ? std::string(1, setLetter(k)) : std::string();
        o.skip = skip->isChecked();
        // Sides are rebuilt from the boxes, so a side left on auto loses any earlier forced value;
        // box i is side i since both follow p.sides.
        o.side.clear();
        for (size_t i = 0; i < sideBoxes.size(); ++i) {
            const QString d = sideBoxes[i]->currentData().toString();
            if (!d.isEmpty()) o.side[p.sides[i].key] = d == QStringLiteral("1");
        }
        o.story = p.story;
        o.name = p.name;
        o.c = p.posKey;
        Json s = getState();
        putOverride(s, p.key, o);
        // The modal closes before the state is applied and recalculated.
        root().dialogs().closeModal();
        applyState(s);
        calc();
    });
    v->addWidget(apply, 0, Qt::AlignRight);
    root().dialogs().openModal(QStringLiteral("판 상세 · %1").arg(q(p.name)), body, 720);
    return body;
}

void SlabModule::openThickCover() {
    if (!m_run) return;
    auto* body = new QWidget;
    body->setObjectName("slab-thickcover-box");
    auto* g = new QGridLayout(body);
    const SlabSet first = m_run->sets.front();
    // Starts from the first selected panel's thickness in use, or the storey's t (150 if unset)
    // when nothing is selected.
    auto* t = new QLineEdit(fmtQ(m_selection.empty() ? S().value("t", 150.0) : m_run->states[*m_selection.begin()].tUse, 0));
    t->setObjectName("slab-tc-t");
    auto* cv = new QLineEdit;
    cv->setObjectName("slab-tc-cv");
    // Cover starts empty with the first class's cover as placeholder, so it changes only when
    // typed.
    cv->setPlaceholderText(fmtQ(first.cv, 0));
    auto* minus = new QPushButton(QStringLiteral("− 10"));
    auto* plus = new QPushButton(QStringLiteral("+ 10"));
    auto* best = new QPushButton(QStringLiteral("최적 두께"));
    best->setObjectName("slab-tc-best");
    auto* hint = new QLabel;
    hint->setObjectName("slab-tc-hint");
    hint->setWordWrap(true);
    g->addWidget(new QLabel(QStringLiteral("두께 mm")), 0, 0);
    g->addWidget(t, 0, 1);
    g->addWidget(minus, 0, 2);
    g->addWidget(plus, 0, 3);
    g->addWidget(best, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("피복 mm")), 1, 0);
    g->addWidget(cv, 1, 1);
    g->addWidget(hint, 2, 0, 1, 5);
    auto step = [t](double d) {
        bool ok = false;
        const double v = t->text().toDouble(&ok);
        // Each step is 10 mm and the thickness never goes below 10; unreadable text is left as it
        // is.
        if (ok) t->setText(fmtQ(std::max(10.0, v + d), 0));
    };
    QObject::connect(minus, &QPushButton::clicked, minus, [step] { step(-10); });
    QObject::connect(plus, &QPushButton::clicked, plus, [step] { step(10); });
    QObject::connect(best, &QPushButton::clicked, best, [this, t, cv, hint] {
        std::vector<SetPanel> ps;
        // Without a selection every designed panel is considered; otherwise only the designed
        // selected ones.
        if (m_selection.empty()) {
            for (const SetPanel& p : m_run->setPanels)
                if (p.designed) ps.push_back(p);
        } else {
            for (int i : m_selection)
                if (m_run->setPanels[i].designed) ps.push_back(m_run->setPanels[i]);
        }
        bool ok = false;
        const double cvv = cv->text().toDouble(&ok);
        // A typed cover is used only when positive; a hint with no thickness leaves the field as
        // it was.
        const ThickHint h = optThick(ps, S().value("t", 150.0), ok && cvv > 0 ? std::optional<double>(cvv) : std::nullopt, m_cache);
        hint->setText(q(h.text));
        if (h.t) t->setText(fmtQ(*h.t, 0));
    });
    auto* apply = new QPushButton(QStringLiteral("적용"));
    apply->setObjectName("slab-tc-apply");
    g->addWidget(apply, 3, 4);
    QObject::connect(apply, &QPushButton::clicked, apply, [this, t, cv] {
        auto read = [](QLineEdit* e) -> std::optional<double> {
            bool ok = false;
            const double v = e->text().trimmed().toDouble(&ok);
            // Only positive numbers count, and at least one of thickness and cover must be given.
            return ok && v > 0 ? std::optional<double>(v) : std::nullopt;
        };
        const auto tv = read(t), cvv = read(cv);
        if (!tv && !cvv) {
            toast(QStringLiteral("두께 또는 피복 입력"), true);
            return;
        }
        const int n = static_cast<int>(m_selection.size());
        // The first selected panel's class, or -1 with nothing selected, is passed to
        // applyThickCover with the selection count.
        const int firstSet = n ? m_run->states[*m_selection.begin()].set : -1;
        const ThickCoverResult r = applyThickCover(m_run->sets, tv, cvv, n, firstSet, m_run->options.scope, m_run->level.name);
        root().dialogs().closeModal();
        if (!r.ok) {
            toast(q(r.notice), true);
            return;
        }
        Json s = getState();
        putSets(s, r.sets);
        // With a selection the panels go to the class returned; without one the storey-wide t and
        // cover change where the result gives them.
        if (n) {
            for (int i : m_selection) assignOv(s, m_run->floor.panels[i].key, r.set, std::nullopt);
        } else {
            if (r.storeyT) s["t"] = *r.storeyT;
            if (r.storeyCv) s["cover"] = *r.storeyCv;
        }
        applyState(s);
        calc();
        toast(q(r.notice), false);
    });
    root().dialogs().openModal(QStringLiteral("두께 · 피복"), body, 560);
}

}  // namespace

// Each mount registers the report, makes and starts the module, then checks the stored template so
// a damaged one is named at start.
ModuleRecord slabRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("slab");
    r.summaryRe = "설계 조건|슬래브 분류";
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(slabReport());
        auto m = std::make_unique<SlabModule>(root, slabRecord());
        m->start();
        m->checkStoredTemplate();
        return m;
    };
    return r;
}

}  // namespace kesto::slab
