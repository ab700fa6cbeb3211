/*
 * A calculator window with three parts. A keypad feeds each key through stdKey into the state
 * m_st. A list of unit-expression lines is evaluated together by runLines. A material panel puts a
 * chosen unit weight into the keypad state. The mode, the angle unit and the lines are saved under
 * STATE_KEY and restored in the constructor before build. build makes the widgets once. buildKeys
 * rebuilds the pad whenever the mode or the 2nd set changes. paint copies m_st to the labels after
 * each change.
 */
#include "modules/calc/app/calctool.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/settingsstore.h"
#include "core/theme.h"

namespace kesto::calc {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string u8(const QString& s) { return s.toStdString(); }

// When 2nd is on, a key with a non-null key2 shows label2 and sends key2.
struct KeyDef {
    const char* label;
    const char* key;
    const char* label2 = nullptr;  // with 2ⁿᵈ
    const char* key2 = nullptr;
};

// Six rows of four keys, built once on first call.
const std::vector<std::vector<KeyDef>>& standardPad() {
    static const std::vector<std::vector<KeyDef>> p{
        {{"%", "%"}, {"CE", "CE"}, {"C", "C"}, {"⌫", "back"}},
        {{"1/x", "inv"}, {"x²", "sqr"}, {"²√x", "sqrt"}, {"÷", "/"}},
        {{"7", "7"}, {"8", "8"}, {"9", "9"}, {"×", "*"}},
        {{"4", "4"}, {"5", "5"}, {"6", "6"}, {"−", "-"}},
        {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"+", "+"}},
        {{"±", "neg"}, {"0", "0"}, {".", "."}, {"=", "="}},
    };
    return p;
}

// Eight rows of five keys; the first column carries the second-set functions.
const std::vector<std::vector<KeyDef>>& scientificPad() {
    static const std::vector<std::vector<KeyDef>> p{
        {{"2ⁿᵈ", "2nd"}, {"π", "pi"}, {"e", "eul"}, {"C", "C"}, {"⌫", "back"}},
        {{"sin", "sin", "sin⁻¹", "asin"}, {"cos", "cos", "cos⁻¹", "acos"}, {"tan", "tan", "tan⁻¹", "atan"}, {"CE", "CE"}, {"mod", "mod"}},
        {{"x²", "sqr", "x³", "cube"}, {"1/x", "inv"}, {"|x|", "abs"}, {"n!", "fact"}, {"%", "%"}},
        {{"²√x", "sqrt", "³√x", "cbrt"}, {"(", "("}, {")", ")"}, {"exp", "exp"}, {"÷", "/"}},
        {{"xʸ", "^", "ʸ√x", "yroot"}, {"7", "7"}, {"8", "8"}, {"9", "9"}, {"×", "*"}},
        {{"10ˣ", "tenx", "2ˣ", "twox"}, {"4", "4"}, {"5", "5"}, {"6", "6"}, {"−", "-"}},
        {{"log", "log", "logᵧx", "logy"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"+", "+"}},
        {{"ln", "ln", "eˣ", "ex"}, {"±", "neg"}, {"0", "0"}, {".", "."}, {"=", "="}},
    };
    return p;
}

// Any angle other than Rad or Grad is named deg.
QString angName(Angle a) { return a == Angle::Rad ? QStringLiteral("rad") : a == Angle::Grad ? QStringLiteral("grad") : QStringLiteral("deg"); }

// A range material shows "lo~hi"; a single value shows lo only.
QString densityText(const Material& m) {
    auto n = [](double v) { return q(stdStr(v)); };
    return m.range() ? n(m.lo) + QStringLiteral("~") + n(m.hi) : n(m.lo);
}

}  // namespace

// The text is parsed without exceptions, so bad text yields a non-object and the defaults stay. A
// saved angle other than rad or grad falls back to deg. The angle is applied by sending its name
// through stdKey, like a key press. Non-string lines are dropped. build must run before paint and
// refreshLines, which use its widgets.
CalcTool::CalcTool(QWidget* parent) : QWidget(parent) {
    if (auto v = SettingsStore::instance().get(QString::fromLatin1(STATE_KEY))) {
        const Json j = Json::parse(u8(*v), nullptr, false);
        if (j.is_object()) {
            m_sci = j.value("sci", false) == true;
            const Json a = j.value("ang", Json("deg"));
            const std::string ang = a.is_string() ? a.get<std::string>() : "deg";
            m_st = stdKey(m_st, ang == "rad" || ang == "grad" ? ang : "deg");
            if (j.contains("lines") && j["lines"].is_array())
                for (const auto& l : j["lines"])
                    if (l.is_string()) m_lines << q(l.get<std::string>());
        }
    }
    build();
    paint();
    refreshLines();
}

void CalcTool::build() {
    setFocusPolicy(Qt::StrongFocus);
    // The material panel opens under the keypad, so the window keeps the calculator's width.
    auto* outer = new QVBoxLayout(this);
    auto* left = new QWidget;
    // The 400 width matches the material panel, so opening the panel below keeps the window's
    // width.
    left->setFixedWidth(400);
    auto* v = new QVBoxLayout(left);
    v->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    m_modeStd = new QPushButton(QStringLiteral("표준"));
    m_modeSci = new QPushButton(QStringLiteral("공학"));
    // A QButtonGroup is exclusive by default, so only one mode button stays checked.
    auto* modes = new QButtonGroup(this);
    for (auto* b : {m_modeStd, m_modeSci}) {
        b->setCheckable(true);
        // Buttons take no focus, so keyboard focus stays on the tool and keyPressEvent keeps
        // getting keys.
        b->setFocusPolicy(Qt::NoFocus);
        setTone(b, Tone::Segment);
        modes->addButton(b);
        top->addWidget(b);
    }
    connect(m_modeStd, &QPushButton::clicked, this, [this] { setScientific(false); });
    connect(m_modeSci, &QPushButton::clicked, this, [this] { setScientific(true); });
    top->addStretch(1);
    auto* handle = new QPushButton(QStringLiteral("밀도"));
    handle->setCheckable(true);
    handle->setFocusPolicy(Qt::NoFocus);
    connect(handle, &QPushButton::toggled, this, [this](bool on) { openPanel(on); });
    top->addWidget(handle);
    v->addLayout(top);

    m_line = new QLabel;
    m_line->setAlignment(Qt::AlignRight);
    setTone(m_line, Tone::Note);
    m_line->setMinimumHeight(18);
    m_display = new QLabel;
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setStyleSheet(QStringLiteral("font-size:30px;font-weight:600"));
    m_display->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_unit = new QLabel;
    m_unit->setAlignment(Qt::AlignRight);
    m_unit->setStyleSheet(QStringLiteral("color:#f97316"));
    m_mem = new QLabel;
    setTone(m_mem, Tone::Note);
    v->addWidget(m_line);
    v->addWidget(m_display);
    auto* tags = new QHBoxLayout;
    tags->addWidget(m_mem);
    tags->addStretch(1);
    tags->addWidget(m_unit);
    v->addLayout(tags);

    auto* memRow = new QHBoxLayout;
    // The M− label uses a minus sign, while its key is the ASCII "-".
    for (const auto& [label, key] : std::vector<std::pair<QString, QString>>{
             {"MC", "MC"}, {"MR", "MR"}, {"M+", "M+"}, {"M−", "M-"}, {"MS", "MS"}}) {
        auto* b = new QPushButton(label);
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        // The binding is copied into k because a structured binding cannot be captured in a lambda
        // before C++20.
        const QString k = key;
        connect(b, &QPushButton::clicked, this, [this, k] { press(k); });
        memRow->addWidget(b);
    }
    v->addLayout(memRow);

    m_keys = new QWidget;
    m_keyGrid = new QGridLayout(m_keys);
    m_keyGrid->setSpacing(3);
    m_keyGrid->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_keys, 1);

    auto* unitTitle = new QLabel(QStringLiteral("단위 계산"));
    unitTitle->setStyleSheet(QStringLiteral("font-weight:600"));
    v->addWidget(unitTitle);
    m_expr = new QLineEdit;
    m_expr->setPlaceholderText(QStringLiteral("예: 2.4 t/m3 × 0.2 m"));
    m_expr->setToolTip(QStringLiteral("단위가 붙은 식. 이름 = 식, #줄번호, → 단위, 재료 이름(단위중량)을 쓸 수 있습니다."));
    // Enter adds the line and empties the field for the next one.
    connect(m_expr, &QLineEdit::returnPressed, this, [this] {
        enterLine(m_expr->text());
        m_expr->clear();
    });
    v->addWidget(m_expr);
    m_results = new QListWidget;
    m_results->setMaximumHeight(110);
    v->addWidget(m_results);
    auto* clear = new QPushButton(QStringLiteral("줄 지우기"));
    clear->setFocusPolicy(Qt::NoFocus);
    connect(clear, &QPushButton::clicked, this, &CalcTool::clearLines);
    auto* cl = new QHBoxLayout;
    cl->addStretch(1);
    cl->addWidget(clear);
    v->addLayout(cl);
    outer->addWidget(left);

    m_panel = new QWidget;
    m_panel->setFixedSize(400, 280);
    auto* pv = new QVBoxLayout(m_panel);
    pv->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit;
    m_search->setPlaceholderText(QStringLiteral("검색"));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString&) { refreshPanel(); });
    pv->addWidget(m_search);
    m_tree = new QTreeWidget;
    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels({QStringLiteral("재료"), QStringLiteral("t/m³"), QStringLiteral("kN/m³")});
    m_tree->setRootIsDecorated(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setStretchLastSection(false);
    // Only material rows carry a name in UserRole; category headings have none and are ignored.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) {
        if (it && !it->data(0, Qt::UserRole).toString().isEmpty()) pick(it->data(0, Qt::UserRole).toString());
    });
    pv->addWidget(m_tree, 1);
    m_empty = new QLabel(QStringLiteral("찾는 이름이 없습니다."));
    m_empty->setVisible(false);
    pv->addWidget(m_empty);
    m_panel->setVisible(false);
    outer->addWidget(m_panel);
    refreshPanel();
    // buildKeys runs last because it sets the mode buttons created above.
    buildKeys();
}

void CalcTool::buildKeys() {
    // Old keys are hidden at once and deleted later. buildKeys runs from a key's own click handler
    // (press, setSecond), so deleting the clicked button right away would destroy the sender
    // during its signal.
    while (QLayoutItem* it = m_keyGrid->takeAt(0)) {
        if (it->widget()) {
            it->widget()->hide();
            it->widget()->deleteLater();
        }
        delete it;
    }
    // Keeps the mode buttons in step with m_sci, including a mode restored from the settings.
    m_modeStd->setChecked(!m_sci);
    m_modeSci->setChecked(m_sci);
    int row = 0;
    // In scientific mode the angle buttons take row 0 across all five columns, moving the pad down
    // one row.
    if (m_sci) {
        auto* angles = new QWidget;
        auto* h = new QHBoxLayout(angles);
        h->setContentsMargins(0, 0, 0, 0);
        auto* g = new QButtonGroup(angles);
        for (const char* a : {"deg", "rad", "grad"}) {
            auto* b = new QPushButton(QString::fromLatin1(a).toUpper());
            b->setCheckable(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setChecked(angName(m_st.ang) == QString::fromLatin1(a));
            g->addButton(b);
            const QString k = QString::fromLatin1(a);
            connect(b, &QPushButton::clicked, this, [this, k] { press(k); });
            h->addWidget(b);
        }
        m_keyGrid->addWidget(angles, row++, 0, 1, 5);
    }
    for (const auto& r : m_sci ? scientificPad() : standardPad()) {
        int col = 0;
        for (const auto& k : r) {
            // The second label and key are used only while 2nd is on and the key has a second
            // function.
            const bool alt = m_second && k.key2;
            auto* b = new QPushButton(QString::fromUtf8(alt ? k.label2 : k.label));
            b->setMinimumHeight(40);
            b->setFocusPolicy(Qt::NoFocus);
            const QString key = QString::fromLatin1(alt ? k.key2 : k.key);
            if (key == QStringLiteral("=")) b->setProperty("primary", true);
            // The 2nd key toggles the set instead of sending a key to the state.
            if (key == QStringLiteral("2nd")) {
                b->setCheckable(true);
                b->setChecked(m_second);
                connect(b, &QPushButton::clicked, this, [this] { setSecond(!m_second); });
            } else {
                connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
            }
            m_keyGrid->addWidget(b, row, col++);
        }
        ++row;
    }
}

// The 2nd set lasts for one press: any key other than an angle key turns it off and rebuilds the
// pad. Angle keys leave it on and save the new angle.
void CalcTool::press(const QString& key) {
    m_st = stdKey(m_st, u8(key));
    if (m_second && key != QStringLiteral("deg") && key != QStringLiteral("rad") && key != QStringLiteral("grad")) {
        m_second = false;  // the second set holds for one press
        buildKeys();
    } else if (key == QStringLiteral("deg") || key == QStringLiteral("rad") || key == QStringLiteral("grad")) {
        store();
    }
    paint();
}

// Switching modes always drops the 2nd set and saves the mode.
void CalcTool::setScientific(bool on) {
    m_sci = on;
    m_second = false;
    buildKeys();
    store();
}

void CalcTool::setSecond(bool on) {
    // 2nd can turn on only in scientific mode.
    m_second = on && m_sci;
    buildKeys();
}

void CalcTool::openPanel(bool open) { m_panel->setVisible(open); }

void CalcTool::search(const QString& text) { m_search->setText(text); }

// An unknown name returns false and changes nothing. A match puts its keypad weight into the
// state, with "name weight kN/m³" as the line text and kN/m³ as the unit tag.
bool CalcTool::pick(const QString& materialName) {
    const Material* m = findMaterial(u8(materialName));
    if (!m) return false;
    const double w = keypadWeight(*m);
    m_st = stdPut(m_st, w, m->ko + " " + stdStr(w) + " kN/m³", "kN/m³");
    paint();
    return true;
}

// Blank input is ignored. Each kept line is saved, and all lines are evaluated again.
void CalcTool::enterLine(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    m_lines << text;
    store();
    refreshLines();
}

void CalcTool::clearLines() {
    m_lines.clear();
    store();
    refreshLines();
}

void CalcTool::refreshLines() {
    std::vector<std::string> lines;
    for (const auto& l : m_lines) lines.push_back(u8(l));
    // All lines go to runLines in order on every refresh, with RangePick::Max for range values.
    const auto res = runLines(lines, RangePick::Max);
    m_results->clear();
    for (size_t i = 0; i < res.size(); ++i) {
        const auto& r = res[i];
        // Lines are numbered from 1. A failed line shows its error text in red instead of a value.
        const QString head = QStringLiteral("#%1  %2  →  ").arg(i + 1).arg(q(r.input));
        auto* it = new QListWidgetItem(head + (r.ev.ok ? q(r.shown.text) : q(r.ev.err)));
        it->setToolTip(r.ev.ok ? q(r.shown.dimName + " · " + r.shown.line()) : q(r.ev.err));
        if (!r.ev.ok) it->setForeground(QColor("#dc2626"));
        m_results->addItem(it);
    }
    m_results->scrollToBottom();
}

QStringList CalcTool::results() const {
    QStringList out;
    for (int i = 0; i < m_results->count(); ++i) out << m_results->item(i)->text();
    return out;
}

// Only matching materials are listed, grouped under their category in table order. A heading is
// made only for a category with at least one match, so empty categories disappear. Headings are
// enabled but not selectable and carry no UserRole name.
void CalcTool::refreshPanel() {
    m_tree->clear();
    const auto hits = searchMaterials(u8(m_search->text()));
    const MaterialTable& t = materials();
    for (const auto& cat : t.cats) {
        QTreeWidgetItem* head = nullptr;
        for (const Material* m : hits) {
            if (m->cat != cat) continue;
            if (!head) {
                head = new QTreeWidgetItem(m_tree, {q(cat)});
                head->setFirstColumnSpanned(true);
                head->setFlags(Qt::ItemIsEnabled);
                QFont f = head->font(0);
                f.setBold(true);
                head->setFont(0, f);
            }
            // Material rows are top-level items, not children of the heading, so the list stays
            // flat. panelNames relies on this.
            auto* it = new QTreeWidgetItem(m_tree, {q(m->ko), densityText(*m), q(stdStr(keypadWeight(*m)))});
            it->setData(0, Qt::UserRole, q(m->ko));
            it->setTextAlignment(1, Qt::AlignRight);
            it->setTextAlignment(2, Qt::AlignRight);
            QString tip = q(m->ko);
            for (const auto& a : m->alias) tip += QStringLiteral(", ") + q(a);
            tip += QStringLiteral("\n%1 t/m³ → %2 kN/m³").arg(densityText(*m), q(stdStr(keypadWeight(*m))));
            if (m->range()) tip += QStringLiteral("\n범위값 (상한이 들어감)");
            if (!m->note.empty()) tip += QStringLiteral("\n") + q(m->note);
            // The tooltip ends with the citation for the material's source.
            tip += QStringLiteral("\n") + q(t.citation(m->src));
            for (int c = 0; c < 3; ++c) it->setToolTip(c, tip);
        }
    }
    m_empty->setVisible(hits.empty());
}

// Gives the listed material names in display order, skipping the category headings.
QStringList CalcTool::panelNames() const {
    QStringList out;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QString n = m_tree->topLevelItem(i)->data(0, Qt::UserRole).toString();
        if (!n.isEmpty()) out << n;
    }
    return out;
}

// isVisibleTo checks against the panel, so the message is reported even while the panel is closed.
QString CalcTool::panelEmptyText() const { return m_empty->isVisibleTo(m_panel) ? m_empty->text() : QString(); }

QString CalcTool::displayText() const { return q(stdText(m_st)); }
QString CalcTool::lineText() const { return q(stdLine(m_st)); }
QString CalcTool::unitTag() const { return q(m_st.unit); }

void CalcTool::paint() {
    m_display->setText(displayText());
    m_line->setText(lineText());
    m_unit->setText(unitTag());
    // "M" shows only while memory holds a value.
    m_mem->setText(m_st.memOn ? QStringLiteral("M") : QString());
}

// Writes the same three keys the constructor reads back: sci, ang and lines.
void CalcTool::store() {
    Json lines = Json::array();
    for (const auto& l : m_lines) lines.push_back(u8(l));
    const Json j{{"sci", m_sci}, {"ang", u8(angName(m_st.ang))}, {"lines", lines}};
    SettingsStore::instance().set(QString::fromLatin1(STATE_KEY), q(j.dump()));
}

void CalcTool::keyPressEvent(QKeyEvent* e) {
    // Typing in a text field is not a key of the pad.
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        QWidget::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    QString k;
    // Return and Enter mean "=", Backspace deletes a digit, Escape clears all and Delete clears
    // the entry.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: k = QStringLiteral("="); break;
    case Qt::Key_Backspace: k = QStringLiteral("back"); break;
    case Qt::Key_Escape: k = QStringLiteral("C"); break;
    case Qt::Key_Delete: k = QStringLiteral("CE"); break;
    default:
        // Only single-character text is mapped. A comma also gives the decimal point, and (, ) and
        // ^ count only in scientific mode.
        if (t.size() == 1) {
            const QChar c = t[0];
            if (c.isDigit()) k = t;
            else if (c == QLatin1Char('.') || c == QLatin1Char(',')) k = QStringLiteral(".");
            else if (QStringLiteral("+-*/=%").contains(c)) k = t;
            else if (m_sci && QStringLiteral("()^").contains(c)) k = t;
        }
    }
    // Unmapped keys go to the base class, so the event can propagate.
    if (k.isEmpty()) {
        QWidget::keyPressEvent(e);
        return;
    }
    press(k);
    e->accept();
}

}  // namespace kesto::calc
