/*
 * Screen for the building rating module. A KitModule panel of inputs sits beside a per-storey
 * survey grid placed under the output area, and results come from rateCalculation. The record's
 * "floors" array holds the sample storeys and "cur" picks the one the grid edits. Panel and grid
 * edits write back through store and then calc. Storey-level changes defer rebuildPanel, buildGrid
 * and calc to a zero-delay timer, so they run after the clicked widget's handler returns.
 * m_filling mutes the grid's change handlers while code fills cells. compute keeps the RateRun
 * that summary, drawResult and copyTable read, and calculated refreshes the scores shown in the
 * grid.
 */
#include "modules/rating/app/ratemodule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/numfmt.h"
#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/theme.h"
#include "modules/rating/prep/ratecalc.h"
#include "modules/rating/prep/ratetable.h"
#include "modules/rating/report/ratereport.h"

namespace kesto::rate {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string u8(const QString& s) { return s.toStdString(); }

// Grid items tagged "text" get the multi-line editor. Items tagged "count" are digit-filtered on
// edit and paste. Untagged items use the default editor.
constexpr int kRoleKind = Qt::UserRole + 1;  // "text", "count" or empty (read-only)

// What a grid row holds.
struct GridRow {
    // Title and Result rows are read-only. Safety and Text rows hold strings, and Count, Area and
    // Env rows hold one slot of a number array.
    enum Kind { Title, Safety, Text, Count, Area, Env, Result } kind;
    std::vector<std::string> items;  // Result: the items it sums up; others: its one item
    // Count uses grades 0–4, Area 0 for below the area share and 1 for at or above it, Env 0–3.
    int index = 0;                   // Count, Area, Env
    QString label;
};

// Text cells edit in a box that takes several lines; Enter in a count cell moves down (Shift+Enter up).
class GridDelegate : public QStyledItemDelegate {
public:
    // Called with +1 or −1 after Enter commits a single-line editor; the screen wires it to
    // moveCell.
    std::function<void(int dir)> move;
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // Tab moves focus out of the multi-line box instead of typing a tab into it.
        if (i.data(kRoleKind).toString() == QStringLiteral("text")) {
            auto* e = new QPlainTextEdit(parent);
            e->setTabChangesFocus(true);
            return e;
        }
        return QStyledItemDelegate::createEditor(parent, o, i);
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        // Multi-line editors load and save plain text themselves; every other editor falls through
        // to the base class.
        if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) return e->setPlainText(i.data(Qt::EditRole).toString());
        QStyledItemDelegate::setEditorData(editor, i);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
            m->setData(i, e->toPlainText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, m, i);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QRect r = o.rect;
        // A multi-line editor is at least 72 pixels tall even when the row is shorter, so several
        // lines stay visible.
        if (qobject_cast<QPlainTextEdit*>(editor)) r.setHeight(std::max(r.height(), 72));
        editor->setGeometry(r);
        (void)i;
    }

protected:
    // Only single-line editors are caught here. Enter commits, closes the editor and moves, and
    // returning true swallows the key, while Enter in a multi-line editor still inserts a line
    // break.
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            auto* line = qobject_cast<QLineEdit*>(obj);
            if (line && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
                emit const_cast<GridDelegate*>(this)->commitData(line);
                emit const_cast<GridDelegate*>(this)->closeEditor(line, QAbstractItemDelegate::NoHint);
                if (move) move(k->modifiers() & Qt::ShiftModifier ? -1 : 1);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(obj, ev);
    }
};

// The kit panel plus the RateScreen accessors. Most grid state lives in m_rows, m_members and
// m_S_floors, rebuilt by buildGrid for the current storey.
class RateModule : public kit::KitModule, public RateScreen {
public:
    RateModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, rateSchema(), QString::fromLatin1(kSettingsKey)) {}

    // m_gridBox is a QPointer, so if its parent already destroyed the frame this deletes null and
    // does nothing.
    ~RateModule() override { delete m_gridBox; }

    // Re-applies the current state through withBrief so empty storey counts pick up the project
    // brief, then builds the grid and computes.
    void settle() {
        KitModule::setState(withBrief(getState()));
        buildGrid();
        calc();
    }

    // Incoming state gets the same treatment as settle: brief fill-in, grid rebuild and an
    // immediate calc.
    void setState(const Json& flat) override {
        KitModule::setState(withBrief(flat));
        buildGrid();
        calc();
    }

    ReportCheck canReport() const override {
        // Without a result the report is refused with the no-result message, before the kit's own
        // checks run.
        if (!hasResult()) return {false, QString::fromUtf8(kNoResult)};
        return KitModule::canReport();
    }

    // ---- RateScreen
    QTableWidget* grid() const override { return m_table; }
    QTabBar* storeyTabs() const override { return m_tabs; }
    QString lastToast() const override { return m_lastToast; }
    QString copiedHtml() const override { return m_copiedHtml; }

    void selectStorey(int index) override {
        const int n = static_cast<int>(floors().size());
        // An index outside the storey list is ignored.
        if (index < 0 || index >= n) return;
        store("cur", index);
        // The panel is rebuilt so the outline and the "selected" button label move to the new
        // storey, then the grid switches to it.
        rebuildPanel();
        buildGrid();
    }

    void duplicateStorey(int index) override {
        Json fl = floors();
        if (index < 0 || index >= static_cast<int>(fl.size())) return;
        Json copy = fl[index];
        // newFloor is called only to get a fresh id for the copy. Its other contents are dropped,
        // and the copy keeps the original's data with its name cleared.
        copy["id"] = newFloor("", "rahmen", "RC", QRandomGenerator::global()->generate64())["id"];
        copy["name"] = "";
        // The copy goes right after its source and becomes the current storey.
        fl.insert(fl.begin() + index + 1, copy);
        store("floors", fl);
        store("cur", index + 1);
        toast(QStringLiteral("표본층을 복제했습니다"), false);
        changedStoreys();
    }

    void deleteStorey(int index) override {
        Json fl = floors();
        // The last remaining storey cannot be deleted; an error toast is shown instead.
        if (fl.size() <= 1) return toast(QStringLiteral("표본층은 하나 이상"), true);
        if (index < 0 || index >= static_cast<int>(fl.size())) return;
        fl.erase(fl.begin() + index);
        store("floors", fl);
        // The current index stays at the deleted slot, clamped to the new end: deleting index 2 of
        // three storeys leaves two, and cur becomes min(2, 1) = 1.
        store("cur", std::min(index, static_cast<int>(fl.size()) - 1));
        changedStoreys();
    }

    void addStorey() override {
        Json fl = floors();
        const Json& last = fl.back();
        // A new storey takes its form and material from the last storey, falling back to rahmen
        // and RC, and becomes current.
        fl.push_back(newFloor("", last.value("form", std::string("rahmen")), last.value("mat", std::string("RC")),
                              QRandomGenerator::global()->generate64()));
        store("floors", fl);
        store("cur", static_cast<int>(fl.size()) - 1);
        changedStoreys();
    }

    void pasteText(const QString& text) override {
        if (!m_table) return;
        // Pasting starts at the current cell; with no current cell, row or column −1 becomes 0.
        int r0 = std::max(0, m_table->currentRow()), c0 = std::max(0, m_table->currentColumn());
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // One trailing line break is dropped so a copied block does not paste an empty last row.
        if (t.endsWith(u'\n')) t.chop(1);
        const QStringList lines = t.split(u'\n');
        m_S_floors = floors();
        // With m_filling set, each setText below does not run its own store and calc. All writes
        // collect in m_S_floors and are stored once after the loop.
        m_filling = true;
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList cells = lines[i].split(u'\t');
            for (int j = 0; j < cells.size(); ++j) {
                // Cells past the grid's edge or read-only cells are skipped. For example,
                // "3\t4\r\n5\n" at (2,1) writes 3 to (2,1), 4 to (2,2) and 5 to (3,1).
                QTableWidgetItem* it = m_table->item(r0 + i, c0 + j);
                if (!it || !(it->flags() & Qt::ItemIsEditable)) continue;
                QString v = cells[j];
                // Count cells keep only their digits, so "12개" is written as "12".
                if (it->data(kRoleKind).toString() == QStringLiteral("count")) v.remove(QRegularExpression(QStringLiteral("[^0-9]")));
                it->setText(v);
                writeCell(r0 + i, c0 + j, v);
            }
        }
        m_filling = false;
        store("floors", m_S_floors);
        toast(QStringLiteral("붙여 넣었습니다"), false);
        calc();
    }

    void copyTable() override {
        // The same result rows give both the HTML and the tab-separated text. The HTML is kept in
        // m_copiedHtml even when no clipboard is available.
        const auto rows = resultTable(m_run.res);
        m_copiedHtml = q(tableHtml(rows));
        const QString text = q(tableTsv(rows));
        QClipboard* cb = QGuiApplication::clipboard();
        if (!cb) return toast(QStringLiteral("클립보드를 쓸 수 없습니다"), true);
        auto* mime = new QMimeData;
        mime->setHtml(m_copiedHtml);
        mime->setText(text);
        // The clipboard takes ownership of the mime data, which carries both forms so the target
        // picks the richer one.
        cb->setMimeData(mime);
        toast(QStringLiteral("표 복사 완료 · HWP·Excel 에 붙여 넣기"), false);
    }

protected:
    // Returns an empty array when the record has no floors.
    Json floors() const { return S().value("floors", Json::array()); }
    // Clamped into the storey list; with no storeys it is 0.
    int cur() const { return std::clamp(S().value("cur", 0), 0, std::max(0, static_cast<int>(floors().size()) - 1)); }
    // Any kind other than "chk", including a missing one, counts as a diagnosis.
    bool diagnosis() const { return S().value("kind", std::string("dia")) != "chk"; }

    // Storey counts left empty take the project brief's.
    Json withBrief(const Json& flat) const {
        // A non-object record starts from an empty object.
        Json f = flat.is_object() ? flat : Json::object();
        const Json& common = COMMON().record();
        for (const char* k : {"flA", "flB"}) {
            const Json v = f.value(k, Json());
            // A storey count that is absent, null or an empty string is empty. Only then is it
            // filled, and only from a numeric value in the common record.
            const bool empty = v.is_null() || (v.is_string() && v.get<std::string>().empty());
            if (empty && common.contains(k) && common[k].is_number()) f[k] = common[k];
        }
        // loadRateState receives the record after the brief has been applied.
        return loadRateState(f);
    }

    std::vector<std::string> extraSignature() const override {
        // Serialized floors, tilt and settle are added to the kit's signature parts.
        return {S().value("floors", Json()).dump(), S().value("tilt", Json()).dump(), S().value("settle", Json()).dump()};
    }

    kit::EngineAnswer compute(const Json& flat) override {
        // The RateRun detail is kept when the calculation carries one. Otherwise m_run is reset,
        // so summary and drawResult see an empty result.
        kit::Calculation c = kit::calculate(rateCalculation().run, flat, {});
        if (auto r = kit::detailOf<RateRun>(c)) m_run = *r;
        else m_run = RateRun{};
        keepCalculation(c);
        return kit::answerOf(c);
    }

    // After each calculation the grid's column heads and result rows are refreshed.
    void calculated() override { refreshScores(); }

    // Every change recomputes at once.
    void recalcSoon() {
        // The guard skips the deferred calc when the root widget is gone before the timer fires.
        QPointer<QWidget> guard(m_root_widget);
        QTimer::singleShot(0, m_root_widget, [this, guard] {
            if (guard) calc();
        });
    }

    // Inputs that are not found are skipped. Each input's own widget and all its children are
    // hooked.
    void hookInputs(std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            QWidget* w = input(k);
            if (!w) continue;
            QList<QWidget*> all = w->findChildren<QWidget*>();
            all.push_back(w);
            for (QWidget* c : all) {
                // Only user-driven signals are used (textEdited, clicked, activated), so
                // programmatic changes during a rebuild do not queue a recalculation.
                if (auto* e = qobject_cast<QLineEdit*>(c)) QObject::connect(e, &QLineEdit::textEdited, e, [this] { recalcSoon(); });
                if (auto* b = qobject_cast<QAbstractButton*>(c)) QObject::connect(b, &QAbstractButton::clicked, b, [this] { recalcSoon(); });
                if (auto* cb = qobject_cast<QComboBox*>(c)) QObject::connect(cb, &QComboBox::activated, cb, [this] { recalcSoon(); });
            }
        }
    }

    void buildPanel() override {
        // Set first because every deferred action in this screen uses it as the timer's context
        // object.
        m_root_widget = &root();
        card(QStringLiteral("평가"));
        segmentedRow("kind", QStringLiteral("평가 종류"), true);
        // The safety-input mode row exists only in a diagnosis.
        if (diagnosis()) segmentedRow("sfMode", QStringLiteral("내력비 입력"), true);
        pairs(numberRow("flB", QStringLiteral("지하"), QStringLiteral("층"), {1, 0}), numberRow("flA", QStringLiteral("지상"), QStringLiteral("층"), {1, 0}));
        hookInputs({"kind", "sfMode", "flA", "flB"});

        QFrame* c2 = card(QStringLiteral("표본층"));
        const Json fl = floors();
        const Doc d = docOf(S());
        // One box per storey, each built from the storey's data and the document derived from the
        // whole state.
        for (int i = 0; i < static_cast<int>(fl.size()); ++i) c2->layout()->addWidget(storeyBox(i, fl[i], d));
        auto* add = new QPushButton(QStringLiteral("표본층 추가"));
        add->setObjectName("rate-add");
        QObject::connect(add, &QPushButton::clicked, add, [this] { addStorey(); });
        c2->layout()->addWidget(add);

        QFrame* c3 = card(QStringLiteral("변위 · 변형"));
        c3->layout()->addWidget(dispRow("tilt", QStringLiteral("건물 기울기")));
        c3->layout()->addWidget(dispRow("settle", QStringLiteral("부동침하")));

        QFrame* c4 = card(QStringLiteral("건물 개요"));
        auto* g = new QGridLayout;
        // Twelve building-info fields laid out in two columns.
        const std::pair<const char*, QString> infos[] = {
            {"year", QStringLiteral("준공 (년)")},   {"month", QStringLiteral("준공 (월)")},      {"struct", QStringLiteral("구조형식")},
            {"siteArea", QStringLiteral("대지면적")}, {"bldgArea", QStringLiteral("건축면적")},    {"owner", QStringLiteral("소유주")},
            {"ownerTel", QStringLiteral("연락처")},   {"mgr", QStringLiteral("관리주체")},         {"mgrTel", QStringLiteral("연락처")},
            {"org", QStringLiteral("평가기관")},      {"orgTel", QStringLiteral("연락처")},        {"date", QStringLiteral("평가일시")}};
        int row = 0;
        for (const auto& [key, label] : infos) {
            // Info edits write into the "info" object and store it without recalculating.
            auto* e = new QLineEdit(q(S()["info"].value(key, std::string())));
            e->setObjectName(QStringLiteral("rate-info-") + key);
            if (std::string(key) == "date") e->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
            const std::string k = key;
            QObject::connect(e, &QLineEdit::textEdited, e, [this, k](const QString& t) {
                Json info = S()["info"];
                info[k] = u8(t);
                store("info", info);
            });
            // Field k sits on grid row k/2, label column (k%2)*2 and editor column next to it. The
            // sixth field, "owner" (k = 5), goes to row 2 with its label in column 2 and its
            // editor in column 3.
            g->addWidget(new QLabel(label), row / 2, (row % 2) * 2);
            g->addWidget(e, row / 2, (row % 2) * 2 + 1);
            ++row;
        }
        auto* gw = new QWidget;
        gw->setLayout(g);
        c4->layout()->addWidget(gw);

        card(QStringLiteral("설정"));
        checkRow("crackNormal", QStringLiteral("균열을 비구조 균열로 결합"));
        hookInputs({"crackNormal"});
        auto* sub = new QLabel(QStringLiteral("기본은 구조 균열 (RsRM)"));
        setTone(sub, Tone::Sub);
        cards().back()->layout()->addWidget(sub);
    }

    QWidget* storeyBox(int i, const Json& f, const Doc& d) {
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("rate-storey-%1").arg(i));
        // Only the current storey's box gets the outline tone.
        if (i == cur()) setTone(box, Tone::Outline);
        auto* g = new QGridLayout(box);
        g->setContentsMargins(6, 6, 6, 6);
        // A string value is shown as it is, a number with two decimals, anything else as empty.
        // Each edit goes to setFloorField without a rebuild so typing keeps focus.
        auto edit = [&](const char* key, const QString& ph, int width) {
            auto* e = new QLineEdit(q(f.contains(key) && f[key].is_string() ? f[key].get<std::string>()
                                      : f.contains(key) && f[key].is_number() ? fmt(f[key].get<double>(), 2) : std::string()));
            e->setObjectName(QStringLiteral("rate-%1-%2").arg(QString::fromLatin1(key)).arg(i));
            e->setPlaceholderText(ph);
            if (width) e->setMaximumWidth(width);
            const std::string k = key;
            QObject::connect(e, &QLineEdit::textEdited, e, [this, i, k](const QString& t) { setFloorField(i, k, u8(t)); });
            return e;
        };
        g->addWidget(edit("name", QStringLiteral("2층 · -2층 · B2"), 0), 0, 0, 1, 3);
        // The derived n and g come from evaluating this storey against the whole document; an n
        // with no value shows as "-".
        const FloorOut fo = evalFloor(f, d);
        auto* derived = new QLabel(QStringLiteral("n %1 · g %2").arg(fo.n ? QString::number(*fo.n) : QStringLiteral("-"), q(fmt(fo.g, 1))));
        derived->setObjectName(QStringLiteral("rate-derived-%1").arg(i));
        setTone(derived, Tone::Sub);
        g->addWidget(derived, 0, 3);
        auto* range = new QHBoxLayout;
        range->addWidget(edit("from", QString(), 60));
        range->addWidget(new QLabel(QStringLiteral("~")));
        range->addWidget(edit("to", QString(), 60));
        range->addWidget(new QLabel(QStringLiteral("층")));
        range->addStretch();
        g->addLayout(range, 1, 0, 1, 4);
        auto combo = [&](const char* key, const std::vector<std::pair<const char*, QString>>& opts) {
            auto* c = new QComboBox;
            c->setObjectName(QStringLiteral("rate-%1-%2").arg(QString::fromLatin1(key)).arg(i));
            for (const auto& [v, label] : opts) c->addItem(label, QString::fromLatin1(v));
            // A stored value missing from the options leaves the first option selected.
            c->setCurrentIndex(std::max(0, c->findData(q(f.value(key, std::string())))));
            const std::string k = key;
            // Changing form or material changes which members and rows the grid has, so the combo
            // asks setFloorField for a full rebuild.
            QObject::connect(c, &QComboBox::activated, c, [this, i, k, c](int) { setFloorField(i, k, u8(c->currentData().toString()), true); });
            return c;
        };
        g->addWidget(new QLabel(QStringLiteral("구조형식")), 2, 0);
        g->addWidget(combo("form", {{"rahmen", QStringLiteral("라멘")}, {"wall", QStringLiteral("벽식")}, {"flat", QStringLiteral("무량판")}}), 2, 1);
        g->addWidget(new QLabel(QStringLiteral("재료")), 2, 2);
        g->addWidget(combo("mat", {{"RC", QStringLiteral("RC")}, {"SRC", QStringLiteral("SRC")}, {"S", QStringLiteral("철골조")},
                                   {"PC", QStringLiteral("PC")}, {"MAS", QStringLiteral("조적조")}}),
                     2, 3);
        g->addWidget(new QLabel(QStringLiteral("n")), 3, 0);
        g->addWidget(edit("n", QStringLiteral("자동"), 70), 3, 1);
        g->addWidget(new QLabel(QStringLiteral("g")), 3, 2);
        g->addWidget(edit("g", QStringLiteral("자동"), 70), 3, 3);
        auto* pick = new QPushButton(i == cur() ? QStringLiteral("선택됨") : QStringLiteral("선택"));
        pick->setObjectName(QStringLiteral("rate-pick-%1").arg(i));
        auto* dup = new QPushButton(QStringLiteral("복제"));
        dup->setObjectName(QStringLiteral("rate-dup-%1").arg(i));
        auto* del = new QPushButton(QStringLiteral("삭제"));
        del->setObjectName(QStringLiteral("rate-del-%1").arg(i));
        // The three buttons defer their action because it rebuilds the panel that owns the clicked
        // button.
        QObject::connect(pick, &QPushButton::clicked, pick, [this, i] { QTimer::singleShot(0, m_root_widget, [this, i] { selectStorey(i); }); });
        QObject::connect(dup, &QPushButton::clicked, dup, [this, i] { QTimer::singleShot(0, m_root_widget, [this, i] { duplicateStorey(i); }); });
        QObject::connect(del, &QPushButton::clicked, del, [this, i] { QTimer::singleShot(0, m_root_widget, [this, i] { deleteStorey(i); }); });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(pick);
        buttons->addStretch();
        buttons->addWidget(dup);
        buttons->addWidget(del);
        g->addLayout(buttons, 4, 0, 1, 4);
        return box;
    }

    // Five toggle buttons a–e for a grade, then a free value box. The value stored under key holds
    // "grade" and "value".
    QWidget* dispRow(const char* key, const QString& label) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(label));
        const Json v = S().value(key, Json::object());
        const std::string chosen = v.value("grade", std::string());
        const std::string k = key;
        for (char g : std::string("abcde")) {
            auto* b = new QPushButton(QString(QChar(g).toUpper()));
            b->setObjectName(QStringLiteral("rate-%1-%2").arg(QString::fromLatin1(key)).arg(QChar(g)));
            b->setCheckable(true);
            // A button is checked only when its letter equals the stored grade.
            b->setChecked(chosen == std::string(1, g));
            b->setMaximumWidth(30);
            setTone(b, Tone::Segment);
            QObject::connect(b, &QPushButton::clicked, b, [this, k, g] {
                Json d = S()[k];
                // Clicking the chosen grade again clears it; clicking another grade replaces it.
                d["grade"] = d.value("grade", std::string()) == std::string(1, g) ? std::string() : std::string(1, g);
                store(k, d);
                // The rebuild is deferred because it destroys the button whose click handler is
                // still running.
                QTimer::singleShot(0, m_root_widget, [this] {
                    rebuildPanel();
                    calc();
                });
            });
            h->addWidget(b);
        }
        auto* e = new QLineEdit(q(v.value("value", std::string())));
        e->setObjectName(QStringLiteral("rate-%1-value").arg(QString::fromLatin1(key)));
        e->setPlaceholderText(QStringLiteral("1/500"));
        e->setMaximumWidth(90);
        QObject::connect(e, &QLineEdit::textEdited, e, [this, k, w](const QString& t) {
            Json d = S()[k];
            d["value"] = u8(t);
            d["grade"] = "";  // a typed value replaces the chosen grade
            store(k, d);
            // The buttons are unchecked in place instead of rebuilding the panel, so the line edit
            // keeps focus while typing.
            for (auto* b : w->findChildren<QPushButton*>()) b->setChecked(false);
            calc();
        });
        h->addWidget(e);
        return w;
    }

    void setFloorField(int i, const std::string& key, const std::string& value, bool rebuild = false) {
        Json fl = floors();
        if (i < 0 || i >= static_cast<int>(fl.size())) return;
        // An empty n or g is removed from the storey instead of stored as "", so the value goes
        // back to the automatic one shown by the placeholder.
        if ((key == "n" || key == "g") && value.empty()) fl[i].erase(key);
        else fl[i][key] = value;
        store("floors", fl);
        // Editing a field of another storey makes that storey current.
        if (i != cur()) store("cur", i);
        if (rebuild) {
            // The rebuild, regrid and calc happen on a zero-delay timer so the combo whose signal
            // called this is not destroyed during its own handler.
            QTimer::singleShot(0, m_root_widget, [this] {
                rebuildPanel();
                buildGrid();
                calc();
            });
            return;
        }
        // Without a rebuild, only the tab title and the derived n and g label are updated in place
        // before the calc.
        if (m_tabs && i < m_tabs->count()) m_tabs->setTabText(i, tabName(fl[i]));
        if (auto* lbl = root().findChild<QLabel*>(QStringLiteral("rate-derived-%1").arg(i))) {
            const FloorOut fo = evalFloor(fl[i], docOf(S()));
            lbl->setText(QStringLiteral("n %1 · g %2").arg(fo.n ? QString::number(*fo.n) : QStringLiteral("-"), q(fmt(fo.g, 1))));
        }
        calc();
    }

    void changedStoreys() {
        // Shared by add, duplicate and delete: the panel, grid and result are rebuilt after the
        // current event finishes.
        QTimer::singleShot(0, m_root_widget, [this] {
            rebuildPanel();
            buildGrid();
            calc();
        });
    }

    // A storey with no name gets a placeholder tab title.
    static QString tabName(const Json& f) {
        const std::string n = f.value("name", std::string());
        return n.empty() ? QStringLiteral("(이름 없음)") : q(n);
    }

    // ---- the storey grid

    std::vector<GridRow> gridRows(const std::string& mat, const std::vector<MemberG>& members) const {
        // The groups shown depend on the storey's members. One member that takes concrete turns on
        // every concrete group, and likewise for steel.
        const bool dia = diagnosis();
        bool conc = false, steel = false;
        for (const auto& m : members) {
            conc = conc || takesConcrete(mat, m.key);
            steel = steel || takesSteel(mat, m.key);
        }
        std::vector<GridRow> rows;
        // Each group adds a Title row, the rows for each item, then one Result row covering all
        // the group's keys. Two keys such as ssize and sstr therefore share one Result row.
        auto group = [&](const QString& title, std::vector<std::string> keys, const std::vector<QString>& textLabels = {}) {
            rows.push_back({GridRow::Title, keys, 0, title});
            for (size_t k = 0; k < keys.size(); ++k) {
                const ItemDef* d = itemDef(keys[k]);
                // A text item takes one row. Its label comes from textLabels by position, with a
                // default when fewer labels are given.
                if (d->input == Input::Text) {
                    rows.push_back({GridRow::Text, {keys[k]}, 0, k < textLabels.size() ? textLabels[k] : QStringLiteral("평가부재별 한 줄")});
                    continue;
                }
                // A count item gets five rows, grades a to e, each labelled with its letter and
                // the item's label for that grade.
                for (int g = 0; g < 5; ++g)
                    rows.push_back({GridRow::Count, {keys[k]}, g, QStringLiteral("%1 · %2").arg(QChar('a' + g)).arg(q(d->labels[g]))});
                // Items with an area share also get two area rows. A share of 0.3 is shown as
                // "30%" in both labels.
                if (d->areaShare > 0) {
                    const QString share = q(fmt(d->areaShare * 100, 0)) + QStringLiteral("%");
                    rows.push_back({GridRow::Area, {keys[k]}, 0, QStringLiteral("면적율 ") + share + QStringLiteral(" 미만")});
                    rows.push_back({GridRow::Area, {keys[k]}, 1, QStringLiteral("면적율 ") + share + QStringLiteral(" 이상")});
                }
                // Items counted with environment classes get four more rows, one per class with
                // its β.
                if (d->input == Input::CountsEnv)
                    for (int e = 0; e < 4; ++e) rows.push_back({GridRow::Env, {keys[k]}, e, q(std::string(kEnvNames[e]) + " β " + fmt(kEnvBeta[e], 1))});
            }
            rows.push_back({GridRow::Result, keys, 0, QStringLiteral("대푯값 · 조사수량")});
        };
        // The safety rows come first and exist only in a diagnosis.
        if (dia) {
            rows.push_back({GridRow::Title, {"sf"}, 0, QStringLiteral("안전성 · 부재 내력비")});
            rows.push_back({GridRow::Safety, {"sf"}, 0, QStringLiteral("평가부재별 한 줄")});
            rows.push_back({GridRow::Result, {"sf"}, 0, QStringLiteral("대푯값 · 조사수량")});
        }
        if (conc) {
            group(QStringLiteral("콘크리트강도"), {"str"});
            group(QStringLiteral("콘크리트균열"), {"crack"});
            group(QStringLiteral("콘크리트탄산화"), {"carb"});
            // Chloride and rebar corrosion are surveyed only in a diagnosis, as are the two
            // connection-corrosion groups below.
            if (dia) {
                group(QStringLiteral("염화물함유량"), {"chl"});
                group(QStringLiteral("철근부식"), {"corr"});
            }
            group(QStringLiteral("표면노후 · 박리"), {"scale"});
            group(QStringLiteral("표면노후 · 박락 및 층분리"), {"spall"});
            group(QStringLiteral("표면노후 · 누수 및 백태"), {"leak"});
            group(QStringLiteral("표면노후 · 철근노출"), {"expo"});
        }
        if (steel) {
            group(QStringLiteral("강재규격 · 강도"), {"ssize", "sstr"}, {QStringLiteral("단면 규격"), QStringLiteral("강재 강도")});
            group(QStringLiteral("용접접합상태"), {"weld"});
            group(QStringLiteral("볼트접합상태"), {"bolt"});
            group(QStringLiteral("강재부식도"), {"scorr"});
            if (dia) {
                group(QStringLiteral("접합재 부식도 · 용접접합부"), {"weldc"});
                group(QStringLiteral("접합재 부식도 · 볼트접합부"), {"boltc"});
            }
            group(QStringLiteral("내화피복"), {"fire"});
        }
        return rows;
    }

    void ensureGridBox() {
        // The grid frame and its tables are built only once. Later calls just return, and
        // buildGrid refills the existing widgets.
        if (m_gridBox) return;
        m_gridBox = new QFrame;
        m_gridBox->setObjectName("rate-grid");
        auto* v = new QVBoxLayout(m_gridBox);
        v->setContentsMargins(0, 8, 0, 0);
        m_tabs = new QTabBar;
        m_tabs->setObjectName("rate-tabs");
        m_tabs->setExpanding(false);
        v->addWidget(m_tabs);
        m_tabInfo = new QLabel;
        setTone(m_tabInfo, Tone::Note);
        v->addWidget(m_tabInfo);
        m_table = new QTableWidget;
        m_table->setObjectName("rate-table");
        m_table->setWordWrap(true);
        m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
        auto* delegate = new GridDelegate(m_table);
        delegate->move = [this](int dir) { moveCell(dir); };
        m_table->setItemDelegate(delegate);
        // m_keys catches the paste shortcut on the table itself, before the view's own handling.
        m_table->installEventFilter(&m_keys);
        m_keys.onPaste = [this] {
            if (QClipboard* cb = QGuiApplication::clipboard()) {
                const QString t = cb->text();
                // Clipboard text holding a tab or a line break is pasted as a block. A single
                // value goes into the current editable cell, whose cellChanged then stores it.
                if (t.contains(u'\t') || t.contains(u'\n')) pasteText(t);
                else if (QTableWidgetItem* it = m_table->currentItem(); it && (it->flags() & Qt::ItemIsEditable)) {
                    it->setText(t);
                }
            }
        };
        v->addWidget(m_table);
        m_jlabel = new QLabel(QStringLiteral("접합부 내력비"));
        v->addWidget(m_jlabel);
        m_jtable = new QTableWidget;
        m_jtable->setObjectName("rate-joints");
        m_jtable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_jtable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        m_jtable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        m_jtable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        m_jtable->setItemDelegate(new GridDelegate(m_jtable));
        v->addWidget(m_jtable);
        QObject::connect(m_tabs, &QTabBar::currentChanged, m_tabs, [this](int i) {
            // Ignored while the code fills the tabs, such as buildGrid's setCurrentIndex, and when
            // the tab already shows the current storey.
            if (m_filling || i < 0 || i == cur()) return;
            QTimer::singleShot(0, m_root_widget, [this, i] { selectStorey(i); });
        });
        QObject::connect(m_table, &QTableWidget::cellChanged, m_table, [this](int r, int c) {
            if (m_filling) return;
            QTableWidgetItem* it = m_table->item(r, c);
            if (!it) return;
            QString v = it->text();
            // Count cells are cut to digits. The rewrite runs under m_filling so it does not fire
            // this handler again.
            if (it->data(kRoleKind).toString() == QStringLiteral("count")) {
                QString digits = v;
                digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
                if (digits != v) {
                    m_filling = true;
                    it->setText(digits);
                    m_filling = false;
                }
                v = digits;
            }
            // Starts from a fresh copy of the floors so writeCell edits the latest stored state
            // before it is stored back.
            m_S_floors = floors();
            writeCell(r, c, v);
            store("floors", m_S_floors);
            calc();
        });
        QObject::connect(m_jtable, &QTableWidget::cellChanged, m_jtable, [this](int r, int) {
            if (m_filling) return;
            Json fl = floors();
            const int i = cur();
            // Row r of the connection table stores its text under connections()[r].key in the
            // current storey's "jsf".
            fl[i]["jsf"][connections()[r].key] = u8(m_jtable->item(r, 0)->text());
            store("floors", fl);
            calc();
        });
        // The grid frame is appended when the output area has a box layout. Otherwise the frame is
        // only reparented to the output area.
        if (auto* box = qobject_cast<QBoxLayout*>(root().outputArea()->layout())) box->addWidget(m_gridBox);
        else m_gridBox->setParent(root().outputArea());
    }

    // Steps in the given direction down the current column to the next editable cell, skipping
    // titles, result rows and "-" cells. It stays put when none is found.
    void moveCell(int dir) {
        if (!m_table) return;
        int r = m_table->currentRow() + dir;
        const int c = m_table->currentColumn();
        while (r >= 0 && r < m_table->rowCount()) {
            QTableWidgetItem* it = m_table->item(r, c);
            if (it && (it->flags() & Qt::ItemIsEditable)) {
                m_table->setCurrentCell(r, c);
                return;
            }
            r += dir;
        }
    }

    // The grid cell's value into the record kept for the grid (stored by the caller).
    void writeCell(int r, int c, const QString& text) {
        // Rows or columns outside the current grid are ignored.
        if (r < 0 || r >= static_cast<int>(m_rows.size()) || c < 0 || c >= static_cast<int>(m_members.size())) return;
        const GridRow& row = m_rows[r];
        // Writes go into m_S_floors for the current storey; the caller must store "floors"
        // afterwards.
        Json& f = m_S_floors[cur()];
        const std::string member = m_members[c].key;
        if (row.kind == GridRow::Safety) {
            f["sf"][member] = u8(text);
            return;
        }
        const std::string item = row.items.front();
        if (row.kind == GridRow::Text) {
            f["items"][item][member] = u8(text);
            return;
        }
        // A count-type cell becomes an object holding arrays "cnt" (5 slots), "area" (2) or "env"
        // (4), padded with zeros to that length.
        Json& cell = f["items"][item][member];
        if (!cell.is_object()) cell = Json::object();
        const char* arr = row.kind == GridRow::Count ? "cnt" : row.kind == GridRow::Area ? "area" : "env";
        const size_t n = row.kind == GridRow::Count ? 5 : row.kind == GridRow::Area ? 2 : 4;
        Json a = cell.value(arr, Json::array());
        if (!a.is_array()) a = Json::array();
        while (a.size() < n) a.push_back(0);
        bool ok = false;
        const int v = text.toInt(&ok);
        // Text that is not a number, or is negative, is stored as 0. For example, "7" in the
        // grade-c count row of an empty cell gives cnt [0,0,7,0,0].
        a[row.index] = ok && v >= 0 ? v : 0;
        cell[arr] = a;
    }

    void buildGrid() {
        ensureGridBox();
        // m_filling stays set for the whole refill, so the tab and cell changes made here do not
        // store or recalculate.
        m_filling = true;
        const Json fl = floors();
        m_S_floors = fl;
        const int i = cur();
        while (m_tabs->count() > 0) m_tabs->removeTab(0);
        for (const auto& f : fl) m_tabs->addTab(tabName(f));
        // Selecting the tab here runs under m_filling, so the tab handler does not treat it as a
        // user switch.
        m_tabs->setCurrentIndex(i);
        const Json& f = fl[i];
        const std::string mat = f.value("mat", std::string("RC"));
        const std::string form = f.value("form", std::string("rahmen"));
        m_tabInfo->setText(q(formName(form) + " · " + matName(mat) + " · " + f.value("from", std::string()) + " ~ " +
                             f.value("to", std::string()) + "층"));
        m_members = membersOf(form, mat);
        m_rows = gridRows(mat, m_members);
        m_table->clear();
        m_table->setColumnCount(static_cast<int>(m_members.size()));
        m_table->setRowCount(static_cast<int>(m_rows.size()));
        QStringList vheads;
        for (const auto& r : m_rows) vheads << r.label;
        m_table->setVerticalHeaderLabels(vheads);
        const bool dia = diagnosis();
        const std::string mode = S().value("sfMode", std::string("ratio"));
        for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
            const GridRow& row = m_rows[r];
            if (row.kind == GridRow::Title) {
                auto* it = new QTableWidgetItem(row.label);
                it->setFlags(Qt::ItemIsEnabled);
                QFont bold = it->font();
                bold.setBold(true);
                it->setFont(bold);
                // A title row is one bold read-only cell spanning every member column.
                m_table->setItem(r, 0, it);
                if (m_members.size() > 1) m_table->setSpan(r, 0, 1, static_cast<int>(m_members.size()));
                continue;
            }
            for (int c = 0; c < static_cast<int>(m_members.size()); ++c) {
                const std::string member = m_members[c].key;
                auto* it = new QTableWidgetItem;
                // Safety rows and the safety result row apply to every member. Other rows apply
                // only when itemsFor lists one of the row's items for this member.
                bool applies = row.kind == GridRow::Safety || row.kind == GridRow::Result && row.items.front() == "sf";
                if (!applies)
                    for (const ItemDef* d : itemsFor(mat, member, dia))
                        for (const auto& k : row.items) applies = applies || k == d->key;
                if (!applies) {
                    // A cell that does not apply shows "-" and cannot be edited; refreshScores
                    // skips such cells.
                    it->setText(QStringLiteral("-"));
                    it->setFlags(Qt::ItemIsEnabled);
                    it->setTextAlignment(Qt::AlignCenter);
                } else if (row.kind == GridRow::Result) {
                    // Result cells start empty and read-only; refreshScores fills them.
                    it->setFlags(Qt::ItemIsEnabled);
                    it->setTextAlignment(Qt::AlignCenter);
                } else if (row.kind == GridRow::Safety || row.kind == GridRow::Text) {
                    const Json src = row.kind == GridRow::Safety ? f.value("sf", Json::object()) : f["items"].value(row.items.front(), Json::object());
                    it->setText(q(src.is_object() && src.contains(member) && src[member].is_string() ? src[member].get<std::string>() : std::string()));
                    it->setData(kRoleKind, QStringLiteral("text"));
                    // The tooltip shows an example input: for safety rows it depends on sfMode,
                    // and for a few text items it shows a sample line.
                    it->setToolTip(row.kind == GridRow::Safety ? (mode == "sf" ? QStringLiteral("105") : mode == "pair" ? QStringLiteral("소요 / 부재") : QStringLiteral("0.85"))
                                   : row.items.front() == "str"  ? QStringLiteral("27.2 27.2 27.2 / 24")
                                   : row.items.front() == "carb" ? QStringLiteral("0.11 0.11 0.11 / 3.6")
                                   : row.items.front() == "chl"  ? QStringLiteral("0.18")
                                                                 : QString());
                } else {
                    const Json cell = f["items"].value(row.items.front(), Json::object()).value(member, Json::object());
                    const char* arr = row.kind == GridRow::Count ? "cnt" : row.kind == GridRow::Area ? "area" : "env";
                    const Json a = cell.is_object() ? cell.value(arr, Json::array()) : Json::array();
                    const double v = a.is_array() && row.index < static_cast<int>(a.size()) && a[row.index].is_number() ? a[row.index].get<double>() : 0;
                    // A count of zero is shown as an empty cell, not as "0".
                    it->setText(v > 0 ? QString::number(static_cast<long long>(v)) : QString());
                    it->setData(kRoleKind, QStringLiteral("count"));
                    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                }
                m_table->setItem(r, c, it);
            }
        }
        // Connections of a steel storey in a diagnosis.
        const bool joints = dia && mat == "S";
        // The connection table shows only for steel storeys in a diagnosis; otherwise it is hidden
        // and cleared.
        m_jlabel->setVisible(joints);
        m_jtable->setVisible(joints);
        m_jtable->clear();
        if (joints) {
            m_jtable->setColumnCount(1);
            m_jtable->setRowCount(static_cast<int>(connections().size()));
            m_jtable->setHorizontalHeaderLabels({QStringLiteral("내력비")});
            QStringList heads;
            const Json jsf = f.value("jsf", Json::object());
            for (int r = 0; r < static_cast<int>(connections().size()); ++r) {
                const auto& cn = connections()[r];
                heads << q(std::string(cn.name) + " (" + fmt(cn.g, 1) + ")");
                auto* it = new QTableWidgetItem(q(jsf.is_object() && jsf.contains(cn.key) && jsf[cn.key].is_string() ? jsf[cn.key].get<std::string>() : std::string()));
                it->setData(kRoleKind, QStringLiteral("text"));
                m_jtable->setItem(r, 0, it);
            }
            m_jtable->setVerticalHeaderLabels(heads);
        }
        m_filling = false;
        // Scores are drawn right after the cells so a rebuilt grid does not wait for the next
        // calc.
        refreshScores();
    }

    // Scores in the column heads and the result rows; the cells being edited stay as they are.
    void refreshScores() {
        if (!m_table) return;
        m_filling = true;
        const Json fl = floors();
        const int i = cur();
        // A current index past the stored floors gives an empty FloorOut, and every column then
        // reads as having no input.
        const FloorOut fo = i < static_cast<int>(fl.size()) ? evalFloor(fl[i], docOf(S())) : FloorOut{};
        const bool dia = diagnosis();
        QStringList heads;
        for (const auto& m : m_members) {
            const MemberOut* mo = nullptr;
            for (const auto& x : fo.members)
                if (x.key == m.key) mo = &x;
            QString h = q(std::string(memberKind(m.key)->name) + " (" + fmt(m.g, 1) + ")");
            // A member with no result is marked as having no input. Otherwise a diagnosis shows
            // capacity, state and total scores, and a check shows the state score only.
            if (!mo) h += QStringLiteral("\n입력 없음");
            else if (dia) h += q("\n" + scoreText(mo->cap) + " · " + scoreText(mo->state) + " · " + scoreText(mo->total));
            else h += q("\n" + scoreText(mo->state));
            heads << h;
        }
        m_table->setHorizontalHeaderLabels(heads);
        for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
            if (m_rows[r].kind != GridRow::Result) continue;
            for (int c = 0; c < static_cast<int>(m_members.size()); ++c) {
                QTableWidgetItem* it = m_table->item(r, c);
                // Missing cells and cells marked "-" get no score.
                if (!it || it->text() == QStringLiteral("-")) continue;
                const MemberOut mo = evalMember(fl[i], m_members[c].key, m_members[c].g, docOf(S()));
                QString text;
                std::optional<double> score;
                int count = 0;
                // The safety row shows the safety score and its line count only when that
                // evaluation is ok.
                if (m_rows[r].items.front() == "sf") {
                    if (mo.safety.ok) {
                        score = mo.safety.score;
                        count = static_cast<int>(mo.safety.lines.size());
                    }
                } else {
                    // Other result rows take the highest ok score among the row's items, from both
                    // the concrete and the steel lists, with that item's count.
                    for (const auto& k : m_rows[r].items)
                        for (const auto* list : {&mo.conc, &mo.steel})
                            for (const auto& io : *list)
                                if (io.key == k && io.s.ok && (!score || io.s.score > *score)) {
                                    score = io.s.score;
                                    count = io.s.count;
                                }
                }
                // Shown as the score to two decimals, the grade letter from gradeOf in upper case
                // and the count; a cell with no score is blanked.
                it->setText(score ? q(fmt(*score, 2) + " (" + std::string(1, static_cast<char>(std::toupper(gradeOf(*score)))) + ") · " +
                                      std::to_string(count))
                                  : QString());
                QFont f = it->font();
                // A score of 6 or more is shown in bold.
                f.setBold(score && *score >= 6);
                it->setFont(f);
            }
        }
        m_filling = false;
    }

    // ---- output

    std::vector<kit::SummaryFigure> summary() const override {
        const RateResult& r = m_run.res;
        // Empty until the run has a total score.
        if (!r.total) return {};
        auto fig = [](const QString& t, const std::optional<double>& v) {
            // Each figure shows the upper-case grade letter and the score to two decimals, or "-"
            // with no score. Its flag is set at 6 or more.
            return kit::SummaryFigure{t, v ? q(std::string(1, static_cast<char>(std::toupper(gradeOf(*v))))) : QStringLiteral("-"),
                                      v ? q(fmt(*v, 2)) : QString(), v && *v >= 6};
        };
        std::vector<kit::SummaryFigure> out;
        // The safety figure appears only for a diagnosis.
        if (r.diagnosis) out.push_back(fig(QStringLiteral("안전성"), r.cap));
        out.push_back(fig(QStringLiteral("상태"), r.state));
        out.push_back(fig(QStringLiteral("변위 · 변형"), r.disp.score));
        out.push_back(fig(QStringLiteral("종합"), r.total));
        return out;
    }

    QString previewHint() const override { return q(kNoResult); }

    void drawResult() override {
        const RateResult& r = m_run.res;
        // Serious defects get their own warning card above the result table.
        if (!r.defects.empty()) {
            QVBoxLayout* box = outCard(QStringLiteral("중대한 결함 (6.1.4)"));
            for (const auto& d : r.defects) {
                QLabel* l = outText(q(d), box);
                setTone(l, Tone::Warn);
            }
        }
        QVBoxLayout* card = outCard(QStringLiteral("평가결과"));
        std::vector<QStringList> rows;
        const auto t = resultTable(r);
        const size_t w = t.empty() ? 0 : t[0].size();
        for (const auto& row : t) {
            QStringList l;
            for (const auto& c : row) l << q(c.text);
            while (static_cast<size_t>(l.size()) < w) l << QString();
            rows.push_back(l);
        }
        outTable(rows, card);
        auto* copy = new QPushButton(QStringLiteral("표 복사"));
        copy->setObjectName("rate-copy");
        QObject::connect(copy, &QPushButton::clicked, copy, [this] { copyTable(); });
        card->addWidget(copy);
    }

    void toast(const QString& m, bool error) {
        // The message is recorded for lastToast even when there is no window to show it in.
        m_lastToast = m;
        QWidget* w = root().window();
        Toast* t = w ? w->findChild<Toast*>() : nullptr;
        // An existing Toast under the window is reused; otherwise one is created there.
        if (!t && w) t = new Toast(w);
        if (t) t->show(m, error);
    }

private:
    // Key filter of the grid: paste.
    struct Keys : public QObject {
        std::function<void()> onPaste;
        bool eventFilter(QObject* o, QEvent* e) override {
            // Only the paste shortcut is caught, and only when a handler is set; other keys go on
            // to the default filter.
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste) && onPaste) {
                onPaste();
                return true;
            }
            return QObject::eventFilter(o, e);
        }
    } m_keys;

    RateRun m_run;
    // Context object for every deferred call; a deferred call is dropped when this widget is
    // destroyed.
    QWidget* m_root_widget = nullptr;
    // Guarded pointer so the destructor's delete does nothing if the frame is already gone.
    QPointer<QFrame> m_gridBox;
    QTabBar* m_tabs = nullptr;
    QLabel* m_tabInfo = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_jlabel = nullptr;
    QTableWidget* m_jtable = nullptr;
    std::vector<GridRow> m_rows;
    std::vector<MemberG> m_members;
    // The working copy of "floors" that writeCell edits, stored back by its callers.
    Json m_S_floors;
    // Set while code fills or rewrites cells and tabs, so the change handlers do nothing during
    // that time.
    bool m_filling = false;
    QString m_lastToast;
    QString m_copiedHtml;
};

}  // namespace

ModuleRecord rateRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("rate");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        // Mounting also registers the rating report with the kit.
        kit::addReport(rateReport());
        auto m = std::make_unique<RateModule>(root, rateRecord());
        // start runs before settle, which then applies the brief, builds the grid and computes the
        // first result.
        m->start();
        m->settle();
        return m;
    };
    return r;
}

}  // namespace kesto::rate
