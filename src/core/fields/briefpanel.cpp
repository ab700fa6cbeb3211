/*
 * Draws the project brief panel from the shared common record and writes each edit straight back
 * to it. renderBrief rebuilds the whole body on every call: the saved-project row, a grid of the
 * fields fldState says are shown grouped under labels, a part table for axis fields, and the
 * report buttons. Edits go through storeValue, which sets and saves the record, forwards the
 * project name to the module API and header, and may queue a redraw. StateService changes also
 * queue one. Redraws wait for the event loop, so a widget's own handler never sees its body
 * destroyed under it.
 */
#include "core/fields/briefpanel.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/fields/common.h"
#include "core/fields/fields.h"
#include "core/fields/outlines.h"
#include "core/state/stateservice.h"
#include "core/suite.h"
#include "core/typeset.h"

namespace kesto {

using namespace fields;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Integers print without decimals, other numbers with up to 12 significant digits (0.1+0.2 gives
// "0.3"), and anything else as empty.
QString textOf(const Json& v) {
    if (v.is_string()) return q(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<long long>());
    if (v.is_number()) return QString::number(v.get<double>(), 'g', 12);
    return {};
}

// Numbers that are whole stay whole in the stored JSON ("3", not "3.0").
Json numberJson(double d) {
    // 3.0 is stored as 3 and 2.5 stays 2.5; the magnitude bound keeps the cast to long long in
    // range.
    if (std::fabs(d) < 1e15 && d == std::floor(d)) return static_cast<long long>(d);
    return d;
}

// A choice stores a number when its value reads as one, text otherwise.
Json choiceJson(const QString& v) {
    bool ok = false;
    double d = QLocale::c().toDouble(v, &ok);
    // "2" becomes 2 and "RC" stays text; "inf" parses but is not finite, so it is kept as text.
    if (ok && std::isfinite(d)) return numberJson(d);
    return v.toStdString();
}

std::string partsJoined() {
    std::string s;
    for (const auto& p : PARTS()) s += (s.empty() ? "" : "·") + p.label;
    return s;
}

}  // namespace

// Uses the C locale so a dot is always the decimal mark, whatever the system locale. "1e400"
// overflows and is rejected as not finite; values beyond 1e12 or below min are rejected too.
std::optional<double> parseBriefNumber(const QString& text, std::optional<double> min) {
    bool ok = false;
    double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 1e12) return std::nullopt;
    if (min && d < *min) return std::nullopt;
    return d;
}

// Any change to the project state queues a redraw; the first body is built at once, so the panel
// is never empty.
BriefPanel::BriefPanel(Suite& suite, StateService& state, ModalHost& modal, QWidget* parent)
    : QFrame(parent), m_suite(suite), m_state(state), m_modal(modal) {
    setObjectName("brief");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    connect(&m_state, &StateService::changed, this, &BriefPanel::scheduleRender);
    renderBrief();
}

void BriefPanel::scheduleRender() {
    // Redraws triggered from inside one of the panel's own widgets wait until that widget is done.
    if (m_renderQueued) return;
    // Several stores inside one event produce a single render.
    m_renderQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_renderQueued = false;
        renderBrief();
    });
}

// Every edit is saved at once; there is no separate apply step.
void BriefPanel::storeValue(const std::string& slot, const Json& value, bool redraw) {
    COMMON().set(slot, value);
    COMMON().save();  // saveCommon
    if (slot == "projName") {
        // The project name also reaches the open module, when one exists, and the header through
        // projNameChanged.
        if (ModuleApi* a = m_suite.api()) a->setCommon(Json{{"projName", value}});
        emit projNameChanged();
    }
    if (redraw) scheduleRender();
}

void BriefPanel::renderBrief() {
    // The old body is hidden and detached so the layout and findChild stop seeing it at once, and
    // deleted later because a handler of one of its widgets may still be running.
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QFrame(this);
    m_body->setObjectName("panelbox");
    layout()->addWidget(m_body);
    auto* v = new QVBoxLayout(m_body);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("프로젝트 개요"), m_body);
    title->setObjectName("brieftitle");
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPixelSize(15);
    title->setFont(tf);
    v->addWidget(title);
    buildProjectRow(v);

    const Json& common = COMMON().record();
    // The field state decides which fields are shown and which options each list offers.
    Json st = fldState(common);
    std::string group;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const Field& f : FIELDS()) {
        if (!shown(f, st)) continue;
        // A group label is added whenever the group changes from the previous shown field.
        if (f.g != group) {
            group = f.g;
            auto* gl = new QLabel(q(group), m_body);
            gl->setObjectName("briefgroup");
            QFont gf = gl->font();
            gf.setBold(true);
            gf.setPixelSize(11);
            gl->setFont(gf);
            gl->setContentsMargins(0, 6, 0, 0);
            grid->addWidget(gl, row++, 0, 1, 3);
        }
        if (f.axis) {
            grid->addWidget(axisTable(f), row++, 0, 1, 3);
            continue;
        }
        addPlainField(grid, row, f, st);
        // Wide fields take two grid rows: the label above and the input below.
        row += f.wide ? 2 : 1;
    }
    v->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* book = new QPushButton(QStringLiteral("구조계산서"), m_body);
    book->setObjectName("btn-book");
    book->setToolTip(QStringLiteral("프로젝트에 담긴 모듈 결과를 한 권으로 엮습니다"));
    auto* safe = new QPushButton(QStringLiteral("구조안전확인서"), m_body);
    safe->setObjectName("btn-safe");
    safe->setToolTip(QStringLiteral("건축물의 구조기준 등에 관한 규칙 별지 제2호서식을 채웁니다"));
    buttons->addWidget(book);
    buttons->addWidget(safe);
    v->addLayout(buttons);
    // Beside the outlines, the book itself: the reports as they are now, bound into one PDF.
    auto* bind = new QPushButton(QStringLiteral("계산서 합본"), m_body);
    bind->setObjectName("btn-bind");
    bind->setToolTip(QStringLiteral("입력된 모듈의 계산서를 표지 · 목차와 함께 PDF 한 권으로 묶습니다"));
    v->addWidget(bind);
    connect(bind, &QPushButton::clicked, this, &BriefPanel::bookClicked);
    connect(book, &QPushButton::clicked, this, [this] { openBook(m_modal, m_suite); });
    // Only labels are typeset; the inputs keep their own text.
    typesetTree(m_body);  // labels only; inputs are never typeset
    connect(safe, &QPushButton::clicked, this, [this] { openSafe(m_modal); });
}

void BriefPanel::buildProjectRow(QVBoxLayout* v) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* list = new QComboBox(m_body);
    list->setObjectName("projlist");
    QStringList names = m_state.projectNames();
    // The first entry carries empty data, so choosing it loads nothing.
    list->addItem(names.isEmpty() ? QStringLiteral("저장된 프로젝트 없음") : QStringLiteral("저장된 프로젝트"), QString());
    for (const QString& n : names) list->addItem(n, n);
    QString cur = m_state.current();
    // A current project missing from the list falls back to the first entry, since findData gives
    // -1.
    list->setCurrentIndex(cur.isEmpty() ? 0 : std::max(0, list->findData(cur)));
    list->setMinimumWidth(60);
    row->addWidget(list, 1);
    connect(list, &QComboBox::activated, this, [this, list](int i) {
        QString name = list->itemData(i).toString();
        // Choosing the project already loaded does nothing.
        if (name.isEmpty() || name == m_state.current()) return;
        m_state.projLoad(name);
    });
    v->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    auto mk = [&](QHBoxLayout* into, const QString& text, const char* name, const QString& tip) {
        auto* b = new QPushButton(text, m_body);
        b->setObjectName(name);
        b->setToolTip(tip);
        into->addWidget(b);
        return b;
    };
    // Four buttons do not fit the brief's width in one row: "지우기" stands beside the list it
    // deletes from.
    if (!cur.isEmpty()) {
        auto* del = mk(row, QStringLiteral("지우기"), "btn-proj-drop", QStringLiteral("저장된 프로젝트에서 지웁니다"));
        // The name is captured by value, so the button deletes the project that was current when
        // it was drawn.
        connect(del, &QPushButton::clicked, this, [this, cur] { m_state.projDrop(cur); });
    }
    auto* exp = mk(buttons, QStringLiteral("내보내기"), "btn-proj-export", QStringLiteral("개요와 입력된 모듈 값을 파일 하나(.kesto)로 내보냅니다"));
    auto* imp = mk(buttons, QStringLiteral("가져오기"), "btn-proj-import", QStringLiteral("다른 PC 에서 내보낸 프로젝트 파일(.kesto)을 가져옵니다"));
    buttons->addStretch(1);
    auto* save = mk(buttons, QStringLiteral("저장"), "btn-proj-save", QStringLiteral("사업명으로 개요와 입력된 모듈 값을 저장합니다"));
    connect(exp, &QPushButton::clicked, this, [this] { m_state.projExport(); });
    connect(imp, &QPushButton::clicked, this, [this] {
        QString path = QFileDialog::getOpenFileName(this, QStringLiteral("가져오기"), QString(),
                                                    QStringLiteral("프로젝트 파일 (*.kesto *.json)"));
        if (!path.isEmpty()) m_state.projImport(path);
    });
    connect(save, &QPushButton::clicked, this, [this] { m_state.projSave(); });
    v->addLayout(buttons);
}

void BriefPanel::addPlainField(QGridLayout* g, int row, const Field& f, const Json& st) {
    auto* label = new QLabel(q(f.label), m_body);
    if (!f.sub.empty()) label->setToolTip(q(f.sub));
    QWidget* input = nullptr;
    const std::string slot = f.key;
    Json value = fldValue(COMMON().record(), slot);
    auto opts = optionsOf(f, st);
    // These three choices change which fields or options are shown, so storing them redraws the
    // panel.
    bool redraws = f.key == "strKind" || f.key == "founKind" || f.key == "sido";
    // A choice field with no options is drawn as a plain text box.
    if (f.type == FieldType::Sel && !opts.empty()) {
        auto* cb = new QComboBox(m_body);
        int current = -1;
        for (size_t i = 0; i < opts.size(); ++i) {
            cb->addItem(q(opts[i].label), textOf(opts[i].value));
            // Compared as text, so a stored 2 matches an option whose value is "2".
            if (textOf(opts[i].value) == textOf(value)) current = int(i);
        }
        if (current < 0) {
            // A stored value outside the list (a district of another province) stays as it was.
            cb->insertItem(0, textOf(value), textOf(value));
            current = 0;
        }
        cb->setCurrentIndex(current);
        cb->setToolTip(cb->currentText());
        connect(cb, &QComboBox::activated, this, [this, cb, slot, redraws](int i) {
            cb->setToolTip(cb->itemText(i));
            storeValue(slot, choiceJson(cb->itemData(i).toString()), redraws);
        });
        input = cb;
    } else {
        auto* le = new QLineEdit(textOf(value), m_body);
        if (f.type == FieldType::Num) {
            le->setFixedWidth(66);
            auto min = f.min;
            // Empty text stores "" and clears the mark. Text that fails parseBriefNumber is marked
            // invalid and leaves the stored value as it was. No redraw is queued, so the box keeps
            // focus while the user types.
            connect(le, &QLineEdit::textEdited, this, [this, le, slot, min](const QString& t) {
                if (t.trimmed().isEmpty()) {
                    le->setProperty("invalid", false);
                    storeValue(slot, "", false);
                    return;
                }
                auto d = parseBriefNumber(t, min);
                le->setProperty("invalid", !d);
                if (d) storeValue(slot, numberJson(*d), false);
            });
        } else {
            if (f.max > 0) le->setMaxLength(f.max);
            // Text fields are stored exactly as typed.
            connect(le, &QLineEdit::textEdited, this, [this, slot](const QString& t) { storeValue(slot, t.toStdString(), false); });
        }
        input = le;
    }
    // The "fld-" name is how the fields are found by name, for example in the tests.
    input->setObjectName(q("fld-" + f.key));
    if (f.wide) {
        g->addWidget(label, row, 0, 1, 3);
        g->addWidget(input, row + 1, 0, 1, 3);
        return;
    }
    g->addWidget(label, row, 0);
    // Numbers stay narrow; a drop-down list takes the row so its labels are readable.
    if (f.type == FieldType::Num)
        g->addWidget(input, row, 1, Qt::AlignLeft);
    else
        g->addWidget(input, row, 1, 1, f.unit.empty() ? 2 : 1);
    // The unit label takes the third column; without a unit, a list spans it instead.
    if (!f.unit.empty()) g->addWidget(new QLabel(q(f.unit), m_body), row, 2);
}

// Shows one "전체" combo when all parts hold the same value and the table was not opened, otherwise
// one combo per part. m_openedAxis keeps a split table open even when its values happen to be
// equal.
QWidget* BriefPanel::axisTable(const Field& f) {
    auto* box = new QWidget(m_body);
    box->setObjectName(q("axis-" + f.key));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 2, 0, 2);
    v->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(q(f.label + " (" + f.unit + ")"), box), 1);
    const Json& common = COMMON().record();
    std::vector<Json> values;
    for (const auto& p : PARTS()) values.push_back(fldValue(common, f.key + "@" + p.code));
    // Parts count as equal when their values read the same as text, so 24 and "24" match.
    bool equal = std::all_of(values.begin(), values.end(), [&](const Json& x) { return textOf(x) == textOf(values[0]); });
    bool open = !equal || m_openedAxis.count(f.key);
    std::string parts = partsJoined();
    auto* toggle = new QPushButton(open ? QStringLiteral("묶기") : QStringLiteral("나누기"), box);
    toggle->setObjectName(q("axis-toggle-" + f.key));
    toggle->setToolTip(q(parts + objectParticle(parts) + (open ? " 첫 줄 값 하나로 묶습니다" : " 따로 넣습니다")));
    head->addWidget(toggle);
    v->addLayout(head);

    // A value missing from the options is inserted at the top, so the stored value is still shown.
    auto combo = [&](const Json& value, std::function<void(const Json&)> onPick) {
        auto* cb = new QComboBox(box);
        for (const auto& o : f.opts) cb->addItem(q(o.label), textOf(o.value));
        int i = cb->findData(textOf(value));
        if (i < 0) {
            cb->insertItem(0, textOf(value), textOf(value));
            i = 0;
        }
        cb->setCurrentIndex(i);
        connect(cb, &QComboBox::activated, this, [cb, onPick](int k) { onPick(choiceJson(cb->itemData(k).toString())); });
        return cb;
    };
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    const std::string key = f.key;
    if (!open) {
        g->addWidget(new QLabel(QStringLiteral("전체"), box), 0, 0);
        // Writes every part and saves directly, without storeValue, so no redraw follows the pick.
        auto* cb = combo(values[0], [this, key](const Json& val) {
            for (const auto& p : PARTS()) COMMON().set(key + "@" + p.code, val);
            COMMON().save();
        });
        cb->setObjectName(q("fld-" + key + "@all"));
        g->addWidget(cb, 0, 1);
        // Splitting changes nothing stored; it only remembers the open table and redraws.
        connect(toggle, &QPushButton::clicked, this, [this, key] {
            m_openedAxis.insert(key);
            scheduleRender();
        });
    } else {
        int r = 0;
        for (size_t i = 0; i < PARTS().size(); ++i) {
            const std::string slot = key + "@" + PARTS()[i].code;
            g->addWidget(new QLabel(q(PARTS()[i].label), box), r, 0);
            auto* cb = combo(values[i], [this, slot](const Json& val) { storeValue(slot, val, false); });
            cb->setObjectName(q("fld-" + slot));
            g->addWidget(cb, r++, 1);
        }
        // Joining copies the first part's value to every part before redrawing; for example, 24,
        // 30 and 24 all become 24.
        connect(toggle, &QPushButton::clicked, this, [this, key] {
            Json first = fldValue(COMMON().record(), key + "@" + PARTS()[0].code);
            for (const auto& p : PARTS()) COMMON().set(key + "@" + p.code, first);
            COMMON().save();
            m_openedAxis.erase(key);
            scheduleRender();
        });
    }
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    return box;
}

}  // namespace kesto
