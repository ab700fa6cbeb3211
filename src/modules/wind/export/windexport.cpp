/*
 * Builds the wind module's export window body. The constructor reads the module state's `mgt`
 * options, lays out the widgets once, then rebuilds the export record and every view of it. Each
 * option edit goes through setOpt, which hands the whole option record to the saveMgt hook and
 * calls rebuild, so the text, steps, member loads and footer are always made again from one
 * WindMgt record. Buildings also get model buttons wired to WindGenActions, whose asynchronous
 * callbacks check that the body still exists. openWindExport checks refusals first, then builds
 * the body, and deletes it again if its export record is not ok.
 */
#include "modules/wind/export/windexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "base/numfmt.h"
#include "core/appidentity.h"
#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/mgtdelivery/mgtdelivery.h"
#include "core/module.h"
#include "core/moduleidentity.h"
#include "core/state/statedoc.h"
#include "core/state/stateservice.h"
#include "modules/wind/gen/windgenload.h"
#include "modules/wind/genlink/windgenlink.h"
#include "modules/wind/mgt/windmgt.h"

namespace kesto::wind {

namespace {

// The module's id; the screen's own constant lives in the application library above this one.
constexpr const char* kModule = "wind";

// Shorthand for the std::string to QString conversion used throughout; fromStdString reads the
// bytes as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The button is created with a parent and an object name; the tests find each button by that name
// through findChild.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// m_mgt holds the latest export record and is replaced whole on each rebuild; m_opt holds the
// option record as last stored. Which widgets exist depends on m_structure: the options row for
// all but "open", cpiSep only for "building", zoneSep for the other non-open kind, and the model
// row only for "building". Members that are absent for a structure stay null, and the code tests
// them before use.
class ExportBody : public QWidget {
public:
    // m_opt starts from the state's `mgt` object, or from an empty object when that is missing or
    // not an object. build must run before rebuild, because rebuild fills m_text, m_steps and the
    // other widgets that build creates. The rebuild here also computes the m_mgt that
    // openWindExport checks right after construction.
    ExportBody(const WindRun& run, ExportHooks hooks, std::string structure)
        : m_run(run), m_hooks(std::move(hooks)), m_structure(std::move(structure)) {
        setObjectName("wind-export");
        const Json S = currentState();
        m_opt = S.contains("mgt") && S["mgt"].is_object() ? S["mgt"] : Json::object();
        build();
        rebuild();
    }

    const WindMgt& mgt() const { return m_mgt; }

protected:
    // The locked option is disabled, so its click reaches only this filter: it explains the lock.
    bool eventFilter(QObject* obj, QEvent* ev) override {
        // Only m_cpiSep is watched, and only while the lock is on. Returning the base class result
        // lets normal event handling go on, so the disabled box itself still ignores the click.
        if (obj == m_cpiSep && ev->type() == QEvent::MouseButtonRelease && m_mgt.cpiSepForced) explainLock();
        return QWidget::eventFilter(obj, ev);
    }

private:
    // The hook is called on every use rather than cached, so rebuild always sees the module's
    // latest inputs. A missing hook and a non-object result both become an empty object, which
    // keeps the later `S["mgt"]` write valid.
    Json currentState() const {
        Json S = m_hooks.state ? m_hooks.state() : Json::object();
        return S.is_object() ? S : Json::object();
    }

    // Does nothing when the host gave no toast hook.
    void toast(const QString& text, bool error) const {
        if (m_hooks.toast) m_hooks.toast(text, error);
    }

    // The gable angle is formatted with one decimal and sent as a non-error toast. For the test's
    // default gable the message reads θ 11.3°.
    void explainLock() {
        toast(QStringLiteral("박공 지붕 θ %1° ≥ 10°에서는 4케이스를 선택할 수 없습니다. 풍상·풍하면 값이 달라 8케이스로 "
                             "고정됩니다.")
                  .arg(q(fmt(m_run.result.theta, 1))),
              false);
    }

    // Every option change takes this path: write the key into m_opt, hand the whole record to
    // saveMgt, then rebuild. rebuild reads the state hook again and puts m_opt in as its `mgt`, so
    // the new option reaches the text's embedded state even if the host's saveMgt stores nothing.
    void setOpt(const char* key, Json value) {
        m_opt[key] = std::move(value);
        if (m_hooks.saveMgt) m_hooks.saveMgt(m_opt);
        rebuild();
    }

    // Creates the widgets once; rebuild only refills them. From top to bottom: factor line,
    // options row (not for open structures), text, file buttons, the building-only model row and
    // log, steps grid, member loads, footer.
    void build() {
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);

        // The factor line is set only here; rebuild never changes it.
        auto* factor = new QLabel(q(windFactorLine()), this);
        factor->setObjectName("wind-factor");
        factor->setWordWrap(true);
        v->addWidget(factor);

        // Open structures get no options row, so m_blocks, m_prefix and both checkboxes stay null,
        // and save uses "both" for them.
        if (m_structure != "open") {
            auto* opts = new QHBoxLayout;
            opts->addWidget(new QLabel(QStringLiteral("내보낼 블록"), this));
            m_blocks = new QComboBox(this);
            m_blocks->setObjectName("mgt-blocks");
            // The stored `blocks` value is the item data, not the label, and rebuild looks it up
            // again with findData.
            m_blocks->addItem(QStringLiteral("하중케이스 + 바닥하중 유형"), "both");
            m_blocks->addItem(QStringLiteral("하중케이스만"), "case");
            m_blocks->addItem(QStringLiteral("바닥하중 유형만"), "ftype");
            opts->addWidget(m_blocks);
            opts->addSpacing(12);
            opts->addWidget(new QLabel(QStringLiteral("하중명 접두어"), this));
            m_prefix = new QLineEdit(this);
            m_prefix->setObjectName("mgt-prefix");
            m_prefix->setMaxLength(40);
            m_prefix->setFixedWidth(120);
            opts->addWidget(m_prefix);
            opts->addSpacing(12);
            if (m_structure == "building") {
                m_cpiSep = new QCheckBox(this);
                m_cpiSep->setObjectName("mgt-cpisep");
                // The filter lets a click on the box reach eventFilter even while the box is
                // disabled.
                m_cpiSep->installEventFilter(this);
                opts->addWidget(m_cpiSep);
            } else {
                m_zoneSep = new QCheckBox(QStringLiteral("β=90° 구간 분리"), this);
                m_zoneSep->setObjectName("mgt-zonesep");
                opts->addWidget(m_zoneSep);
            }
            opts->addStretch(1);
            v->addLayout(opts);

            // These handlers react only to user changes. rebuild sets the same widgets with
            // signals blocked, and textEdited is not emitted for setText, so a refresh never loops
            // back into setOpt.
            connect(m_blocks, &QComboBox::currentIndexChanged, this,
                    [this](int) { setOpt("blocks", m_blocks->currentData().toString().toStdString()); });
            connect(m_prefix, &QLineEdit::textEdited, this, [this](const QString& t) {
                // Only what the program accepts in a name is kept, so the field shows what is stored.
                const std::string clean = cleanPrefix(t.toStdString());
                // The field is rewritten only when cleaning changed the text. Typing "A B,1" ends
                // as "AB1" in both the field and the stored option.
                if (q(clean) != t) m_prefix->setText(q(clean));
                setOpt("prefix", clean);
            });
            if (m_cpiSep)
                connect(m_cpiSep, &QCheckBox::toggled, this, [this](bool on) {
                    // While the option is forced, a toggle is not stored, so the user's earlier
                    // cpiSep choice outlives the lock.
                    if (!m_mgt.cpiSepForced) setOpt("cpiSep", on);
                });
            if (m_zoneSep)
                connect(m_zoneSep, &QCheckBox::toggled, this, [this](bool on) { setOpt("freeZoneSep", on); });
        }

        m_text = new QPlainTextEdit(this);
        m_text->setObjectName("mgt-text");
        m_text->setReadOnly(true);
        m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // The text takes whatever height is left; a fixed 300 pushed the rows below it over the
        // buttons in a 700 px window.
        m_text->setMinimumHeight(160);
        v->addWidget(m_text, 1);

        auto* row = new QHBoxLayout;
        auto* copy = button(QStringLiteral("클립보드 복사"), "mgt-copy", this);
        auto* saveMgt = button(QStringLiteral("MGT 저장"), "mgt-save", this);
        auto* saveMgtx = button(QStringLiteral("MGTX 저장"), "mgt-save-x", this);
        row->addWidget(copy);
        row->addWidget(saveMgt);
        row->addWidget(saveMgtx);
        row->addStretch(1);
        v->addLayout(row);
        // Copy and save read m_text and m_mgt at click time, so they always use the latest
        // rebuild.
        connect(copy, &QPushButton::clicked, this, [this] { mgt::copyShown(m_text, delivery()); });
        connect(saveMgt, &QPushButton::clicked, this, [this] { save(".mgt"); });
        connect(saveMgtx, &QPushButton::clicked, this, [this] { save(".mgtx"); });

        // Only buildings get the model buttons. The call comes after the file row, so the model
        // row and log sit below it.
        if (m_structure == "building") buildGen(v);

        // Column 1 stretches, so the step text wraps in the width that is left; rebuild adds the
        // rows.
        m_steps = new QWidget(this);
        m_steps->setObjectName("mgt-steps");
        auto* grid = new QGridLayout(m_steps);
        grid->setContentsMargins(0, 4, 0, 0);
        grid->setColumnStretch(1, 1);
        grid->setHorizontalSpacing(14);
        v->addWidget(m_steps);

        m_members = new QLabel(this);
        m_members->setObjectName("mgt-members");
        m_members->setWordWrap(true);
        m_members->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(m_members);

        m_footer = new QLabel(this);
        m_footer->setObjectName("mgt-footer");
        m_footer->setWordWrap(true);
        v->addWidget(m_footer);
    }

    // WindGenActions reports log lines, toasts, busy state and progress back to this body, and
    // polls m_stopAsked through the stop callback. LC cleanup has two phases: lcPlan fills and
    // shows the confirm/cancel pair, and confirm calls lcApply. After each apply or undo, the undo
    // button's visibility follows m_gen->canUndo.
    void buildGen(QVBoxLayout* v) {
        // The one-argument constructor is used when the hooks carry no connection.
        m_gen = m_hooks.conn ? new WindGenActions(*m_hooks.conn, this) : new WindGenActions(this);
        auto* row = new QHBoxLayout;
        auto* toGen = button(QStringLiteral("To Gen"), "gen-to", this);
        auto* lc = button(QStringLiteral("LC 정리"), "gen-lc", this);
        m_confirm = button(QString(), "gen-lc-confirm", this);
        m_cancel = button(QStringLiteral("취소"), "gen-lc-cancel", this);
        m_undo = button(QStringLiteral("되돌리기"), "gen-lc-undo", this);
        // Confirm, cancel and undo start hidden; each appears only when the LC flow reaches it.
        for (auto* b : {m_confirm, m_cancel, m_undo}) b->hide();
        for (auto* b : {toGen, lc, m_confirm, m_cancel, m_undo}) row->addWidget(b);
        row->addStretch(1);
        // The writes under way, in this window (a progress box would close it): which step, how far,
        // and "멈춤" between two writes.
        m_progress = new QProgressBar(this);
        m_progress->setObjectName("gen-progress");
        m_progress->setFixedWidth(160);
        m_progress->setFormat(QStringLiteral("%v / %m"));
        m_progressText = new QLabel(this);
        m_progressText->setObjectName("gen-progress-text");
        m_stopButton = button(QStringLiteral("멈춤"), "gen-stop", this);
        for (QWidget* w : std::initializer_list<QWidget*>{m_progressText, m_progress, m_stopButton}) {
            w->hide();
            row->addWidget(w);
        }
        v->addLayout(row);
        m_log = new QPlainTextEdit(this);
        m_log->setObjectName("gen-log");
        m_log->setReadOnly(true);
        m_log->setMaximumHeight(110);
        m_log->setPlaceholderText(QStringLiteral("젠 작업 기록"));
        v->addWidget(m_log);

        connect(m_gen, &WindGenActions::log, this, [this](const QString& line) { m_log->appendPlainText(line); });
        connect(m_gen, &WindGenActions::toast, this, [this](const QString& t, bool e) { toast(t, e); });
        // While busy, every model button is disabled. Each new busy period clears any earlier stop
        // request and re-enables the stop button, and the progress widgets are visible exactly
        // while busy.
        connect(m_gen, &WindGenActions::busyChanged, this, [this, toGen, lc](bool busy) {
            for (auto* b : {toGen, lc, m_confirm, m_cancel, m_undo}) b->setEnabled(!busy);
            if (busy) {
                m_stopAsked = false;
                m_stopButton->setEnabled(true);
            }
            for (QWidget* w : std::initializer_list<QWidget*>{m_progressText, m_progress, m_stopButton}) w->setVisible(busy);
        });
        m_gen->setProgress([this](int done, int total, const QString& step) {
            m_progressText->setText(step);
            // The floor of 1 keeps a total of 0 from giving the bar an equal minimum and maximum,
            // which Qt draws as a busy indicator; total 0, done 0 shows 0 / 1.
            m_progress->setRange(0, std::max(1, total));
            m_progress->setValue(done);
        });
        // The stop button sets the flag and disables itself, so each busy period has at most one
        // stop request; m_gen only reads the flag.
        m_gen->setStop([this] { return m_stopAsked; });
        connect(m_stopButton, &QPushButton::clicked, this, [this] {
            m_stopAsked = true;
            m_stopButton->setEnabled(false);
        });
        connect(toGen, &QPushButton::clicked, this, [this] {
            // The shape comes from the current run result. The completion result is ignored,
            // because the outcome shows through the log and toast signals.
            m_gen->toGen(m_mgt, GenShape::of(m_run.result), true, [](bool) {});
        });
        connect(lc, &QPushButton::clicked, this, [this] {
            // The old confirm pair is hidden before a new plan is asked for, so an old
            // confirmation text is never shown for the new plan.
            m_confirm->hide();
            m_cancel->hide();
            // The plan callback can run after the window has closed; the QPointer becomes null
            // once this body is destroyed. A failed plan leaves the pair hidden.
            QPointer<ExportBody> self(this);
            m_gen->lcPlan(m_mgt, true, [self](LcPlan p) {
                if (!self || !p.ok) return;
                self->m_confirm->setText(p.confirmText);
                self->m_confirm->show();
                self->m_cancel->show();
            });
        });
        connect(m_cancel, &QPushButton::clicked, this, [this] {
            m_confirm->hide();
            m_cancel->hide();
            m_gen->lcCancel();
        });
        // The success flag is ignored; m_gen is asked whether an undo exists. So after an undo has
        // run, the button hides again, as the test expects after one undo.
        const auto undoShown = [this](bool) {
            if (m_undo) m_undo->setVisible(m_gen->canUndo());
        };
        connect(m_confirm, &QPushButton::clicked, this, [this, undoShown] {
            m_confirm->hide();
            m_cancel->hide();
            QPointer<ExportBody> self(this);
            // Confirm and cancel hide before the apply starts, so one shown confirmation leads to
            // at most one apply.
            m_gen->lcApply([self, undoShown](bool ok) {
                if (self) undoShown(ok);
            });
        });
        connect(m_undo, &QPushButton::clicked, this, [this, undoShown] {
            QPointer<ExportBody> self(this);
            m_gen->lcUndo([self, undoShown](bool ok) {
                if (self) undoShown(ok);
            });
        });
    }

    // Made fresh on each call from the hooks' toast, copy and dir.
    mgt::Delivery delivery() const {
        mgt::Delivery d;
        d.toast = m_hooks.toast;
        d.copy = m_hooks.copy;
        d.dir = m_hooks.dir;
        return d;
    }

    // exportFileName gets the file base, today's yyyyMMdd date, the block choice and the
    // extension. In the test, project "Plant 2" gives "Plant_2_wind.mgt" for "both" and
    // "Plant_2_wind_FLT.mgt" for "ftype", and a second save gets " (1)". A .mgtx file is
    // mgtxHead() followed by the same text.
    void save(const char* ext) {
        const ModuleRecord rec = ModuleRecord::fromIdentity(kModule);
        const std::string ymd = QDate::currentDate().toString("yyyyMMdd").toStdString();
        // An open structure's file has no block choice, so its name carries no block suffix.
        const std::string blocks = m_structure == "open" ? "both" : m_mgt.blocks;
        const std::string name = exportFileName(fileBaseOf(&rec).toStdString(), ymd, blocks, ext);
        const std::string text = std::string(ext) == ".mgtx" ? mgtxHead() + m_mgt.text : m_mgt.text;
        mgt::saveNamed(delivery(), text, q(name));
    }

    // Recomputes m_mgt from the run result, the options and an export context, then refreshes
    // every widget from it. The context's state document is built from the latest module state
    // with m_opt put in as `mgt`, so the text carries the options just chosen. Any structure other
    // than "free" or "open" goes to buildingExport.
    void rebuild() {
        Json S = currentState();
        S["mgt"] = m_opt;
        const ModuleIdentity* id = moduleIdentity(kModule);
        // When the module has no identity record, the version is empty.
        const std::string version = id ? id->version : std::string();
        ExportContext ctx;
        ctx.moduleVersion = version;
        ctx.date = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
        // The project name comes from the common fields, trimmed.
        ctx.project = state::trim(COMMON().projName().toStdString());
        ctx.stateDoc = state::buildDoc(kModule, version, S, StateService::nowUtc().toStdString(), app::kVersion);

        if (m_structure == "free") m_mgt = freeExport(m_run.result, m_opt, ctx);
        else if (m_structure == "open") m_mgt = openExport(m_run.result, ctx);
        else m_mgt = buildingExport(m_run.result, m_opt, ctx);

        m_text->setPlainText(q(m_mgt.text));
        // Widgets are set with signals blocked, so refreshing them does not call setOpt again. An
        // unknown blocks value makes findData return -1, which is clamped to the first item.
        if (m_blocks) {
            const QSignalBlocker b1(m_blocks);
            m_blocks->setCurrentIndex(std::max(0, m_blocks->findData(q(m_mgt.blocks))));
            const QSignalBlocker b2(m_prefix);
            if (m_prefix->text() != q(m_mgt.prefix)) m_prefix->setText(q(m_mgt.prefix));
        }
        if (m_cpiSep) {
            const QSignalBlocker b(m_cpiSep);
            const bool forced = m_mgt.cpiSepForced;
            m_cpiSep->setText(forced ? QStringLiteral("내압 조건 분리 (8케이스) 고정")
                                     : QStringLiteral("내압 조건 분리 (8케이스)"));
            const auto it = m_opt.find("cpiSep");
            // The box is checked when forced, when nothing is stored, or when a non-boolean is
            // stored; an explicit false unchecks it only while not forced. A stored false on a
            // steep gable still shows checked and disabled, while m_opt keeps false.
            m_cpiSep->setChecked(forced || it == m_opt.end() || !it->is_boolean() || it->get<bool>());
            m_cpiSep->setEnabled(!forced);
        }
        if (m_zoneSep) {
            const QSignalBlocker b(m_zoneSep);
            m_zoneSep->setChecked(m_mgt.zoneSep);
        }

        // The instructions are made from the same record as the text, so the two never disagree.
        auto* grid = static_cast<QGridLayout*>(m_steps->layout());
        // takeAt returns null once the grid is empty, which ends the loop. Deleting each widget
        // also removes it from m_steps' children, so findChildren sees only the current steps.
        while (QLayoutItem* it = grid->takeAt(0)) {
            delete it->widget();
            delete it;
        }
        int r = 0;
        for (const auto& s : exportSteps(m_mgt)) {
            auto* t = new QLabel(q(s.title), m_steps);
            t->setObjectName("step-title");
            t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            auto* x = new QLabel(q(s.text), m_steps);
            x->setObjectName("step-text");
            x->setWordWrap(true);
            grid->addWidget(t, r, 0);
            grid->addWidget(x, r, 1);
            ++r;
        }

        QStringList members;
        for (const auto& l : m_mgt.memberLoads) members << q(l);
        // The heading is added only when there are member loads; with none, the label is emptied
        // and hidden.
        if (!members.isEmpty())
            members.prepend(m_structure == "open"
                                ? QStringLiteral("부재별 선하중 (Beam Loads: WX±는 GX, WY±는 GY 방향)")
                                : QStringLiteral("기둥·가새 선하중 (Beam Loads, 케이스 이름과 같은 부호)"));
        m_members->setText(members.join('\n'));
        m_members->setVisible(!members.isEmpty());
        m_footer->setText(q(exportFooter(m_mgt)));
    }

    WindRun m_run;
    ExportHooks m_hooks;
    std::string m_structure;
    Json m_opt;
    WindMgt m_mgt;

    QComboBox* m_blocks = nullptr;
    QLineEdit* m_prefix = nullptr;
    QCheckBox* m_cpiSep = nullptr;
    QCheckBox* m_zoneSep = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QWidget* m_steps = nullptr;
    QLabel* m_members = nullptr;
    QLabel* m_footer = nullptr;

    WindGenActions* m_gen = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QPushButton* m_stopButton = nullptr;
    bool m_stopAsked = false;
    QPlainTextEdit* m_log = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_undo = nullptr;
};

}  // namespace

// Open takes precedence over roof type, so an open result with a free roof is still "open".
std::string exportStructure(const WindResult& r) {
    if (r.open) return "open";
    if (r.roofType == "free") return "free";
    return "building";
}

// Any structure other than free or open gets the building title.
QString exportTitle(const std::string& structure) {
    if (structure == "free") return QStringLiteral("MGT 생성: MIDAS Gen (독립지붕)");
    if (structure == "open") return QStringLiteral("MGT 생성: 하중케이스 (개방 구조물)");
    return QStringLiteral("MGT 생성 (MIDAS Gen)");
}

// The order decides which message wins. No result gives the run message, then blocking checks come
// before the engine flag, then the result's own status. With B = -5 and a result, the check
// message is returned, as the test expects.
std::optional<QString> exportRefusal(const WindRun& run, bool hasResult) {
    if (!hasResult) return QStringLiteral("해석(F5)을 먼저 실행하세요");
    // Items found before the engine stop it from running, so they are looked at first.
    if (!run.checked.ok()) return QStringLiteral("확인 사항을 먼저 해결하세요");
    if (!run.engineRan) return QStringLiteral("해석(F5)을 먼저 실행하세요");
    if (!run.result.ok()) return QStringLiteral("확인 사항을 먼저 해결하세요");
    return std::nullopt;
}

// A refusal is toasted as an error and returns nullptr without touching the host. The body is
// built before anything opens, because its first rebuild decides whether the export can be used.
// An unusable body is deleted without ever being given to the host, and its first warning is
// toasted, or the run message when it has none.
QWidget* openWindExport(ModalHost& host, const WindRun& run, bool hasResult, ExportHooks hooks) {
    // The toast hook is copied first, because hooks is moved into the body below and refuse still
    // needs it.
    const auto toast = hooks.toast;
    const auto refuse = [&](const QString& why) -> QWidget* {
        if (toast) toast(why, true);
        return nullptr;
    };
    if (auto why = exportRefusal(run, hasResult)) return refuse(*why);
    const std::string structure = exportStructure(run.result);
    auto* body = new ExportBody(run, std::move(hooks), structure);
    if (!body->mgt().ok()) {
        const QString why = body->mgt().warnings.empty() ? QStringLiteral("해석(F5)을 먼저 실행하세요")
                                                         : q(body->mgt().warnings.front().message);
        delete body;
        return refuse(why);
    }
    host.openModal(exportTitle(structure), body);
    return body;
}

}  // namespace kesto::wind
