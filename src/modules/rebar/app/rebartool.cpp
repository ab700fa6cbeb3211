/*
 * Provides the rebar-table tool window. A single JSON state m_S, read from the settings store at
 * start and written back after every change, drives both the input widgets and the computed sheet.
 * Edits go through setValue, setRowValue and the list helpers, which update m_S and call
 * changed(); changed() stores the state, then redraws by running rebarSheet and rendering its
 * blocks as rich text. Edits that change which widgets exist also call rebuildInputs, which
 * discards and recreates every input from m_S. copyTables and print both work from the sheet last
 * drawn.
 */
#include "modules/rebar/app/rebartool.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QPageSize>
#include <QVBoxLayout>
#include <cmath>

#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/moduleidentity.h"
#include "core/report/model/symbols.h"
#include "core/report/reportkit.h"
#include "core/settingsstore.h"
#include "core/theme.h"

namespace kesto::rebar {

namespace {

// UTF-8 conversions between std::string and QString, one function for each direction.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string u8(const QString& s) { return s.toStdString(); }

// Shows a stored value in a field: strings as stored, numbers through plainNumber, and anything
// else, null included, as empty.
QString valueText(const Json& v) {
    if (v.is_string()) return q(v.get<std::string>());
    if (v.is_number()) return q(plainNumber(v.get<double>()));
    return {};
}

// A number typed into a field: stored as a number when it reads as one, otherwise as typed so the
// field keeps what the user sees (a blank counts as missing).
Json typed(const QString& text) {
    bool ok = false;
    QString t = text.trimmed();
    // Commas are removed before parsing, so "1,200" is stored as the number 1200. Text that still
    // fails, such as "12a", is kept as the original, untrimmed text.
    t.remove(QLatin1Char(','));
    const double v = t.toDouble(&ok);
    if (ok && std::isfinite(v)) return v;
    return u8(text);
}

// A flat "?" button whose tooltip shows the title in bold above the text. Both are HTML-escaped,
// so any markup characters in them show as typed.
QToolButton* help(const QString& title, const QString& text) {
    auto* b = new QToolButton;
    b->setText(QStringLiteral("?"));
    b->setAutoRaise(true);
    b->setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
    return b;
}

// Help of each input group, as short noun-ending sentences.
QString helpText(const QString& key) {
    // The keys match the group labels and help titles passed in rebuildInputs; an unknown key
    // gives empty text.
    if (key == QStringLiteral("배근표"))
        return QStringLiteral("슬래브·매트는 두께별 직경 조합 × 간격의 φMn 격자. 보는 단면·주철근별 개수마다 φMn, 단면 아래 띠철근 간격별 φVn.");
    if (key == QStringLiteral("재료"))
        return QStringLiteral("fck·fy 는 휨, fys 는 띠철근(500 MPa 까지). 건조 환경은 κcr 280, 기타 210 으로 균열 간격 제한 산정.");
    if (key == QStringLiteral("최소철근비"))
        return QStringLiteral("0.0020: 전체 단면의 수축·온도 철근비를 한 면에 둘 때(fy 400). 0.0010: 같은 양을 두 면에 나눌 때. fy 500 이면 0.0020 × 400/fy, 하한 0.0014.");
    if (key == QStringLiteral("직경 조합"))
        return QStringLiteral("고른 직경마다 단독과 다음 직경과의 교대 배근. 조합 직접으로 임의의 쌍 추가. d 는 큰 직경 기준.");
    if (key == QStringLiteral("간격"))
        return QStringLiteral("쉼표나 빈칸으로 구분. 양수만, 중복은 한 번, 적은 순서대로 행.");
    if (key == QStringLiteral("방향"))
        return QStringLiteral("주축은 아래 단, 약축은 그 위에 교차하는 단(d 가 직경 하나만큼 작음).");
    if (key == QStringLiteral("Mu"))
        return QStringLiteral("φMn ≥ Mu 이고 표시가 없는 칸 색칠. 슬래브는 열마다 가장 넓은 간격, 보는 가장 적은 개수에 테두리.");
    if (key == QStringLiteral("주철근 이음"))
        return QStringLiteral("반수: 한 곳에서 반을 이을 때 1.5n 개, 전수: 2n 개가 한 단에 들어가야 함.");
    if (key == QStringLiteral("굵은골재"))
        return QStringLiteral("최소 순간격 = max(25, db, 4/3 × 골재 최대치수). 비우면 20.");
    if (key == QStringLiteral("띠철근"))
        return QStringLiteral("다리 수 × 단면적이 Av. 열마다 그 단수의 주철근 d 로 φVn 산정.");
    if (key == QStringLiteral("Vu"))
        return QStringLiteral("φVn ≥ Vu 이고 표시가 없는 칸 색칠, 열마다 가장 넓은 간격에 테두리.");
    return {};
}

// One labelled input row: a bold label with a minimum width, a help button only when helpKey is
// non-empty, and the body layout stretching over the rest of the width. The new widget takes over
// the body layout.
QWidget* group(const QString& label, const QString& helpKey, QLayout* body) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 2, 0, 2);
    auto* l = new QLabel(label);
    l->setMinimumWidth(52);
    l->setStyleSheet(QStringLiteral("font-weight:600"));
    h->addWidget(l, 0, Qt::AlignTop);
    if (!helpKey.isEmpty()) h->addWidget(help(helpKey, helpText(helpKey)), 0, Qt::AlignTop);
    h->addLayout(body, 1);
    return w;
}

// Screen rendering of a block; the print pages call blockHtml with false instead.
QString blockRich(const SheetBlock& b) { return q(blockHtml(b, true)); }

}  // namespace

// Starts from the stored state when it parses; a missing or malformed entry becomes null, and
// normaliseState turns either case into the state used from then on. m_S must be set before
// build(), because build ends with rebuildInputs, which reads it.
RebarTool::RebarTool(QWidget* parent) : QWidget(parent) {
    Json stored;
    if (auto v = SettingsStore::instance().get(QString::fromLatin1(STATE_KEY))) {
        // Parsing with exceptions turned off yields a discarded value on bad text instead of
        // throwing.
        stored = Json::parse(u8(*v), nullptr, false);
        if (stored.is_discarded()) stored = Json();
    }
    m_S = normaliseState(stored);
    build();
    redraw();
}

void RebarTool::build() {
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* slab = new QPushButton(QStringLiteral("슬래브 · 매트"));
    auto* beam = new QPushButton(QStringLiteral("보"));
    for (auto* b : {slab, beam}) {
        b->setCheckable(true);
        setTone(b, kesto::Tone::Segment);
    }
    // The group makes the two tab buttons exclusive. rebuildInputs sets which one is checked from
    // the state's tab, through the pointers kept below.
    auto* tabs = new QButtonGroup(this);
    tabs->addButton(slab);
    tabs->addButton(beam);
    m_tabSlab = slab;
    m_tabBeam = beam;
    connect(slab, &QPushButton::clicked, this, [this] { setTab(QStringLiteral("slab")); });
    connect(beam, &QPushButton::clicked, this, [this] { setTab(QStringLiteral("beam")); });
    top->addWidget(slab);
    top->addWidget(beam);
    top->addWidget(help(QStringLiteral("배근표"), helpText(QStringLiteral("배근표"))));
    top->addStretch(1);
    auto* code = new QLabel(QString::fromUtf8(CODE));
    setTone(code, kesto::Tone::Note);
    top->addWidget(code);
    v->addLayout(top);

    // Container whose layout rebuildInputs empties and refills; the container itself stays in
    // place.
    m_inputs = new QWidget;
    m_inputsLayout = new QVBoxLayout(m_inputs);
    m_inputsLayout->setContentsMargins(0, 0, 0, 0);
    m_inputsLayout->setSpacing(0);
    v->addWidget(m_inputs);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // The result label shows the sheet as rich text that can be selected but not edited, inside a
    // scroll area that takes the remaining height.
    m_result = new QLabel;
    m_result->setTextFormat(Qt::RichText);
    m_result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_result->setMargin(6);
    m_result->setStyleSheet(QStringLiteral("background:#ffffff;color:#111827"));
    scroll->setWidget(m_result);
    scroll->setMinimumHeight(300);
    v->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("Mu·Vu 지우기"));
    auto* print = new QPushButton(QStringLiteral("인쇄"));
    auto* copy = new QPushButton(QStringLiteral("표 복사"));
    copy->setDefault(true);
    copy->setProperty("primary", true);
    connect(clear, &QPushButton::clicked, this, &RebarTool::clearLoads);
    connect(print, &QPushButton::clicked, this, &RebarTool::print);
    connect(copy, &QPushButton::clicked, this, &RebarTool::copyTables);
    for (auto* b : {clear, print, copy}) bottom->addWidget(b);
    v->addLayout(bottom);
    // Inputs are built last, so the tab buttons and the inputs layout already exist when
    // rebuildInputs uses them.
    rebuildInputs();
}

void RebarTool::rebuildInputs() {
    // Deleted later: a field's own signal may be what asked for the rebuild.
    while (QLayoutItem* it = m_inputsLayout->takeAt(0)) {
        if (it->widget()) {
            it->widget()->hide();
            it->widget()->deleteLater();
        }
        delete it;
    }
    // Only "beam" selects the beam inputs; any other tab value shows the slab inputs.
    const bool beam = m_S["tab"] == "beam";
    static_cast<QPushButton*>(m_tabSlab)->setChecked(!beam);
    static_cast<QPushButton*>(m_tabBeam)->setChecked(beam);

    // A line edit bound to a top-level key. textEdited fires only on user edits, so filling the
    // field does not write back. setValue does not rebuild the inputs, so the field keeps its
    // focus while the user types.
    auto field = [this](const char* key, int width = 60) {
        auto* e = new QLineEdit(valueText(m_S[key]));
        e->setFixedWidth(width);
        e->setObjectName(QString::fromLatin1(key));
        const QString k = QString::fromLatin1(key);
        connect(e, &QLineEdit::textEdited, this, [this, k](const QString& t) { setValue(k, typed(t)); });
        return e;
    };
    // Exclusive buttons for one key. The button whose value equals the stored value starts
    // checked, and a click stores that button's value.
    auto segmented = [this](const char* key, std::vector<std::pair<Json, QString>> options) {
        auto* h = new QHBoxLayout;
        h->setSpacing(0);
        auto* g = new QButtonGroup(m_inputs);
        const QString k = QString::fromLatin1(key);
        for (const auto& [value, label] : options) {
            auto* b = new QPushButton(label);
            b->setCheckable(true);
            setTone(b, kesto::Tone::Segment);
            b->setChecked(m_S[key] == value);
            g->addButton(b);
            const Json val = value;
            connect(b, &QPushButton::clicked, this, [this, k, val] { setValue(k, val); });
            h->addWidget(b);
        }
        return h;
    };
    auto unit = [](const QString& t) {
        auto* l = new QLabel(t);
        setTone(l, kesto::Tone::Note);
        return l;
    };
    // Checkable buttons for named bars, checked when the name is in the list. A click goes to
    // toggleBar, which keeps the list in table order.
    auto chips = [this](const char* list, const std::vector<std::string>& offered) {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        const QString l = QString::fromLatin1(list);
        for (const auto& name : offered) {
            auto* b = new QPushButton(q(name));
            b->setCheckable(true);
            bool on = false;
            for (const auto& x : m_S[list])
                if (x == name) on = true;
            b->setChecked(on);
            const QString n = q(name);
            connect(b, &QPushButton::clicked, this, [this, l, n] { toggleBar(l, n); });
            h->addWidget(b);
        }
        return h;
    };
    // One editable row per entry of the list, each with its own delete button, followed by an add
    // button. Index i is captured by value; it stays correct because every add and remove rebuilds
    // the inputs and renumbers the rows.
    auto rows = [this, unit](const char* list, std::vector<std::pair<const char*, QString>> cols) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        const QString l = QString::fromLatin1(list);
        const int n = static_cast<int>(m_S[list].size());
        for (int i = 0; i < n; ++i) {
            auto* h = new QHBoxLayout;
            for (const auto& [key, label] : cols) {
                if (!label.isEmpty()) h->addWidget(unit(label));
                auto* e = new QLineEdit(valueText(m_S[list][i].value(key, Json())));
                e->setFixedWidth(60);
                const QString k = QString::fromLatin1(key);
                connect(e, &QLineEdit::textEdited, this, [this, l, i, k](const QString& t) { setRowValue(l, i, k, t); });
                h->addWidget(e);
            }
            h->addWidget(unit(QStringLiteral("mm")));
            auto* del = new QToolButton;
            del->setText(QStringLiteral("×"));
            // The last remaining row cannot be deleted, matching the guard in removeRow.
            del->setEnabled(n > 1);
            connect(del, &QToolButton::clicked, this, [this, l, i] { removeRow(l, i); });
            h->addWidget(del);
            h->addStretch(1);
            box->addLayout(h);
        }
        auto* add = new QPushButton(QStringLiteral("+ 추가"));
        connect(add, &QPushButton::clicked, this, [this, l] { addRow(l); });
        auto* h = new QHBoxLayout;
        h->addWidget(add);
        h->addStretch(1);
        box->addLayout(h);
        return box;
    };
    // Lays out a mix of widgets and layouts in one row, in the given order, then a stretch; any
    // other object is ignored.
    auto line = [](std::initializer_list<QObject*> items) {
        auto* h = new QHBoxLayout;
        for (QObject* o : items) {
            if (auto* w = qobject_cast<QWidget*>(o)) h->addWidget(w);
            else if (auto* l = qobject_cast<QLayout*>(o)) h->addLayout(l);
        }
        h->addStretch(1);
        return h;
    };
    // wet false is the dry environment and true any other, matching the κcr split described in the
    // material help.
    const std::vector<std::pair<Json, QString>> env{{false, QStringLiteral("건조")}, {true, QStringLiteral("기타")}};

    if (!beam) {
        m_inputsLayout->addWidget(group(QStringLiteral("재료"), QStringLiteral("재료"),
                                        line({unit(QStringLiteral("fck")), field("fck"), unit(QStringLiteral("MPa")),
                                              unit(QStringLiteral("fy")), field("fy"), unit(QStringLiteral("MPa")),
                                              unit(QStringLiteral("환경")), segmented("wet", env), unit(QStringLiteral("ρmin")),
                                              field("rhoMin", 70), help(QStringLiteral("최소철근비"), helpText(QStringLiteral("최소철근비")))})));
        m_inputsLayout->addWidget(group(QStringLiteral("두께"), {}, rows("thick", {{"t", QStringLiteral("t")}, {"cc", QStringLiteral("피복")}})));
        std::vector<std::string> all = barNames();
        auto* dia = new QVBoxLayout;
        auto* custom = new QCheckBox(QStringLiteral("조합 직접"));
        custom->setChecked(m_S["customOn"].get<bool>());
        // Toggling custom pairs rebuilds the inputs, so the pair editor appears or disappears.
        connect(custom, &QCheckBox::toggled, this, [this](bool on) {
            setValue(QStringLiteral("customOn"), on);
            rebuildInputs();
        });
        dia->addLayout(line({chips("bars", all), custom}));
        // The pair editor has two bar combos bound to cbase and cadd, an add button that uses the
        // stored pair, and one removable chip per two-element entry in custom.
        if (m_S["customOn"].get<bool>()) {
            auto* base = new QComboBox;
            auto* add = new QComboBox;
            for (const auto& n : all) {
                base->addItem(q(n));
                add->addItem(q(n));
            }
            base->setCurrentText(valueText(m_S["cbase"]));
            add->setCurrentText(valueText(m_S["cadd"]));
            // Connected after filling and preselecting, so building the combos does not write to
            // the state.
            connect(base, &QComboBox::currentTextChanged, this, [this](const QString& t) { setValue(QStringLiteral("cbase"), u8(t)); });
            connect(add, &QComboBox::currentTextChanged, this, [this](const QString& t) { setValue(QStringLiteral("cadd"), u8(t)); });
            auto* go = new QPushButton(QStringLiteral("추가"));
            connect(go, &QPushButton::clicked, this, [this] { addPair(valueText(m_S["cbase"]), valueText(m_S["cadd"])); });
            auto* pairs = new QHBoxLayout;
            int i = 0;
            for (const auto& p : m_S["custom"]) {
                if (!p.is_array() || p.size() != 2) continue;
                const QString label = q(comboLabel({p[0].get<std::string>(), p[1].get<std::string>()}));
                auto* chip = new QToolButton;
                chip->setText(label + QStringLiteral(" ×"));
                const int idx = i++;
                connect(chip, &QToolButton::clicked, this, [this, idx] { removePair(idx); });
                pairs->addWidget(chip);
            }
            dia->addLayout(line({base, unit(QStringLiteral("+")), add, go, pairs}));
        }
        m_inputsLayout->addWidget(group(QStringLiteral("직경"), QStringLiteral("직경 조합"), dia));
        m_inputsLayout->addWidget(group(QStringLiteral("간격"), QStringLiteral("간격"),
                                        line({field("sp", 300), unit(QStringLiteral("mm")), unit(QStringLiteral("방향")),
                                              segmented("axis", {{"main", QStringLiteral("주축")}, {"weak", QStringLiteral("약축")},
                                                                 {"both", QStringLiteral("둘 다")}}),
                                              help(QStringLiteral("방향"), helpText(QStringLiteral("방향")))})));
        m_inputsLayout->addWidget(group(QStringLiteral("하중"), QStringLiteral("Mu"),
                                        line({unit(QStringLiteral("Mu")), field("mu", 80), unit(QStringLiteral("kN·m/m"))})));
    } else {
        m_inputsLayout->addWidget(group(QStringLiteral("재료"), QStringLiteral("재료"),
                                        line({unit(QStringLiteral("fck")), field("fck"), unit(QStringLiteral("fy")), field("fy"),
                                              unit(QStringLiteral("fys")), field("fys"), unit(QStringLiteral("MPa")),
                                              unit(QStringLiteral("환경")), segmented("wet", env)})));
        m_inputsLayout->addWidget(group(QStringLiteral("단면"), {},
                                        rows("secs", {{"b", QStringLiteral("b")}, {"h", QStringLiteral("×")}, {"cc", QStringLiteral("피복")}})));
        // The main bars offered are all bar names except the first.
        std::vector<std::string> mains(barNames().begin() + 1, barNames().end());
        m_inputsLayout->addWidget(group(QStringLiteral("주철근"), QStringLiteral("주철근 이음"),
                                        line({chips("mains", mains), unit(QStringLiteral("이음")),
                                              segmented("splice", {{"none", QStringLiteral("없음")}, {"half", QStringLiteral("반수")},
                                                                   {"full", QStringLiteral("전수")}}),
                                              unit(QStringLiteral("골재")), field("agg", 50), unit(QStringLiteral("mm")),
                                              help(QStringLiteral("굵은골재"), helpText(QStringLiteral("굵은골재")))})));
        auto* stir = new QComboBox;
        // Stirrups are chosen from a fixed list of three sizes rather than from barNames.
        for (const char* s : {"D10", "D13", "D16"}) stir->addItem(QString::fromLatin1(s));
        stir->setCurrentText(valueText(m_S["stir"]));
        connect(stir, &QComboBox::currentTextChanged, this, [this](const QString& t) { setValue(QStringLiteral("stir"), u8(t)); });
        m_inputsLayout->addWidget(group(QStringLiteral("띠철근"), QStringLiteral("띠철근"),
                                        line({stir, unit(QStringLiteral("다리")),
                                              segmented("legs", {{2, QStringLiteral("2")}, {3, QStringLiteral("3")}, {4, QStringLiteral("4")}}),
                                              unit(QStringLiteral("간격")), field("spB", 220), unit(QStringLiteral("mm"))})));
        m_inputsLayout->addWidget(group(QStringLiteral("하중"), QStringLiteral("Mu"),
                                        line({unit(QStringLiteral("Mu")), field("muB", 80), unit(QStringLiteral("kN·m")),
                                              unit(QStringLiteral("Vu")), field("vu", 80), unit(QStringLiteral("kN")),
                                              help(QStringLiteral("Vu"), helpText(QStringLiteral("Vu")))})));
    }
}

// Persists the whole state as one JSON string under STATE_KEY, which the constructor reads back.
void RebarTool::store() {
    SettingsStore::instance().set(QString::fromLatin1(STATE_KEY), q(m_S.dump()));
}

// Every change is stored before redrawing, so the saved state matches what the screen shows.
void RebarTool::changed() {
    store();
    redraw();
}

// Recomputes the sheet from the state; copy and print use this m_sheet, not the widgets.
void RebarTool::redraw() {
    m_sheet = rebarSheet(m_S);
    m_result->setText(resultHtml());
}

// An empty sheet shows its empty message as escaped grey text. Otherwise the blocks come first,
// then one legend line coloured by tone: red, blue, or slate for any other tone.
QString RebarTool::resultHtml() const {
    if (m_sheet.blocks.empty()) return QStringLiteral("<p style=\"color:#64748b\">%1</p>").arg(q(m_sheet.empty).toHtmlEscaped());
    QString h;
    if (m_sheet.tab == "beam") {
        // The tables of one section side by side.
        size_t i = 0;
        // Consecutive blocks with the same group share one row of cells. A group sequence 0, 0, 1
        // gives a two-cell table followed by a one-cell table, and a group that reappears later
        // starts a new table.
        while (i < m_sheet.blocks.size()) {
            const int g = m_sheet.blocks[i].group;
            h += QStringLiteral("<table cellspacing=\"8\"><tr>");
            for (; i < m_sheet.blocks.size() && m_sheet.blocks[i].group == g; ++i)
                h += QStringLiteral("<td valign=\"top\">") + blockRich(m_sheet.blocks[i]) + QStringLiteral("</td>");
            h += QStringLiteral("</tr></table>");
        }
    } else {
        for (const auto& b : m_sheet.blocks) h += blockRich(b);
    }
    h += QStringLiteral("<p>");
    for (const auto& [text, tone] : m_sheet.legend) {
        const QString colour = tone == Tone::Red ? QStringLiteral("#dc2626") : tone == Tone::Blue ? QStringLiteral("#2563eb") : QStringLiteral("#334155");
        h += QStringLiteral("<span style=\"color:%1\">%2</span> &nbsp; ").arg(colour, q(text).toHtmlEscaped());
    }
    h += QStringLiteral("</p>");
    return h;
}

// Switching tab stores the new tab, then rebuilds the inputs, since the two tabs have different
// fields.
void RebarTool::setTab(const QString& tab) {
    setValue(QStringLiteral("tab"), u8(tab));
    rebuildInputs();
}

// Every write passes through normaliseState before the sheet is recomputed; this path leaves the
// input widgets in place.
void RebarTool::setValue(const QString& key, const Json& value) {
    m_S[u8(key)] = value;
    m_S = normaliseState(m_S);
    changed();
}

// Writes one cell of a row list as typed() reads it, without normalising; an out-of-range row is
// ignored.
void RebarTool::setRowValue(const QString& list, int row, const QString& key, const QString& text) {
    Json& l = m_S[u8(list)];
    if (row < 0 || row >= static_cast<int>(l.size())) return;
    l[row][u8(key)] = typed(text);
    changed();
}

// Appends a row derived from the last one. For thickness, t is the last t plus 100 (300 on an
// empty list, 200 when positive() yields nothing for the last t), and the cover is copied or 20.
// For sections, b and cover are copied (defaults 400 and 40) and h rises by 100 (700 by default).
// Example: a last thickness row of t 250, cc 30 gives t 350, cc 30.
void RebarTool::addRow(const QString& list) {
    Json& l = m_S[u8(list)];
    const bool thick = list == QStringLiteral("thick");
    const Json last = l.empty() ? Json() : l.back();
    auto num = [&](const char* k, double def) { return positive(last.is_object() ? last.value(k, Json()) : Json()).value_or(def); };
    if (thick) {
        const double t = l.empty() ? 200 : num("t", 100);
        l.push_back({{"t", t + 100}, {"cc", num("cc", 20)}});
    } else {
        l.push_back({{"b", num("b", 400)}, {"h", num("h", 600) + 100}, {"cc", num("cc", 40)}});
    }
    changed();
    rebuildInputs();
}

void RebarTool::removeRow(const QString& list, int row) {
    Json& l = m_S[u8(list)];
    // At least one row always stays, and out-of-range indices change nothing.
    if (l.size() <= 1 || row < 0 || row >= static_cast<int>(l.size())) return;
    l.erase(l.begin() + row);
    changed();
    rebuildInputs();
}

// Flips one bar in the list and rewrites the list in barNames order, dropping names that are not
// among barNames. Example: with D10 before D13 in barNames, the list [D13] and a click on D10 give
// [D10, D13]. The inputs are not rebuilt, since the checkable button already shows its new state.
void RebarTool::toggleBar(const QString& list, const QString& bar) {
    const std::string name = u8(bar);
    Json& l = m_S[u8(list)];
    Json next = Json::array();
    bool had = false;
    for (const auto& x : l)
        if (x == name) had = true;
    // Table order is kept whatever the order of the clicks.
    for (const auto& n : barNames()) {
        bool on = false;
        for (const auto& x : l)
            if (x == n) on = true;
        if (n == name) on = !had;
        if (on) next.push_back(n);
    }
    l = next;
    changed();
}

// The same diameter twice is rejected with a toast, while unknown bar names and an ordered pair
// already present are ignored silently. [D10, D13] and [D13, D10] count as different pairs.
void RebarTool::addPair(const QString& base, const QString& added) {
    if (base == added) {
        toast(QStringLiteral("같은 직경은 인접 조합에 있음"), true);
        return;
    }
    if (!barOf(u8(base)) || !barOf(u8(added))) return;
    const Json p = Json::array({u8(base), u8(added)});
    for (const auto& x : m_S["custom"])
        if (x == p) return;
    m_S["custom"].push_back(p);
    changed();
    rebuildInputs();
}

void RebarTool::removePair(int index) {
    Json& l = m_S["custom"];
    // index is the position in custom; an out-of-range index changes nothing.
    if (index < 0 || index >= static_cast<int>(l.size())) return;
    l.erase(l.begin() + index);
    changed();
    rebuildInputs();
}

// Blanks both moment loads and the shear load as empty strings, then rebuilds so that the fields
// show them empty.
void RebarTool::clearLoads() {
    m_S["mu"] = "";
    m_S["muB"] = "";
    m_S["vu"] = "";
    changed();
    rebuildInputs();
}

// Keeps the last message in m_lastToast, then shows it through the window's Toast, creating one as
// a child of the window the first time. With no window only m_lastToast changes.
void RebarTool::toast(const QString& msg, bool error) {
    m_lastToast = msg;
    QWidget* w = window();
    Toast* t = w ? w->findChild<Toast*>() : nullptr;
    if (!t && w) t = new Toast(w);
    if (t) t->show(msg, error);
}

// Puts both HTML and plain text on the clipboard and confirms success by reading the text back.
// When the read-back differs, or there is no clipboard, copyText tries again asynchronously. The
// QPointer stops the callback from touching a tool that was destroyed in the meantime.
void RebarTool::copyTables() {
    if (m_sheet.blocks.empty()) {
        toast(QStringLiteral("복사할 표 없음"), true);
        return;
    }
    const QString text = q(sheetText(m_sheet));
    // The toast reports the sheet's table row count.
    const QString done = QStringLiteral("표 복사 · %1행").arg(m_sheet.tableRows());
    if (QClipboard* cb = QGuiApplication::clipboard()) {
        auto* mime = new QMimeData;
        mime->setHtml(q(sheetHtml(m_sheet)));
        mime->setText(text);
        cb->setMimeData(mime);
        if (cb->text() == text) {
            toast(done);
            return;
        }
    }
    QPointer<RebarTool> self(this);
    copyText(text, [self, done](bool ok) {
        if (self) self->toast(ok ? done : QStringLiteral("복사 실패 · 브라우저 권한"), !ok);
    });
}

// Builds a full report kit with the module name, the rebar module version when its identity is
// registered, and the common project name. It then lays out the pages from the current sheet and
// finalises the kit.
std::unique_ptr<ReportKit> RebarTool::printKit() const {
    ReportInfo info;
    info.moduleName = QStringLiteral("배근표");
    if (const ModuleIdentity* id = moduleIdentity("rebar")) info.version = q(id->version);
    info.projName = COMMON().projName();
    auto kit = std::make_unique<ReportKit>(ReportMode::Full, info);
    rebarPrintPages(*kit, m_sheet);
    kit->finalize();
    return kit;
}

// Refuses an empty sheet, an invalid printer and the offscreen platform, where no dialog can
// appear; a cancelled dialog prints nothing.
void RebarTool::print() {
    if (m_sheet.blocks.empty()) {
        toast(QStringLiteral("표가 없습니다"), true);
        return;
    }
    const auto kit = printKit();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!printer.isValid() || QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        toast(QStringLiteral("인쇄 창을 열 수 없습니다"), true);
        return;
    }
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    if (!kit->paintTo(printer)) toast(QStringLiteral("인쇄 창을 열 수 없습니다"), true);
}

// Lays out one page: a title block, a pill line with the first pill dark and the rest light, every
// sheet block in its print form, and the legend. The tail names the version, left blank when the
// identity is missing.
void rebarPrintPages(ReportKit& kit, const Sheet& sheet) {
    const ModuleIdentity* id = moduleIdentity("rebar");
    const QString version = id ? q(id->version) : QString();
    std::vector<ReportKit::Block> blocks;
    blocks.push_back(kit.titleBlock(QStringLiteral("배근표"), QStringLiteral("REBAR TABLE"),
                                    kit.projName().isEmpty() ? QString() : kit.projName(), QString::fromUtf8(CODE)));
    QString pills = QStringLiteral("<p>");
    for (size_t i = 0; i < sheet.pills.size(); ++i) {
        const QString style = i == 0 ? QStringLiteral("background:#111827;color:#ffffff") : QStringLiteral("background:#eef2f7;color:#334155");
        pills += QStringLiteral("<span style=\"%1\">&nbsp;%2&nbsp;</span> &nbsp;").arg(style, q(sheet.pills[i]).toHtmlEscaped());
    }
    pills += QStringLiteral("</p>");
    blocks.push_back(kit.html(pills));
    // One block per header line with its table, so a table never splits across pages.
    for (const auto& b : sheet.blocks) blocks.push_back(kit.html(q(blockHtml(b, false))));
    QString legend = QStringLiteral("<p>");
    for (const auto& [text, tone] : sheet.legend) {
        const QString colour = tone == Tone::Red ? QStringLiteral("#dc2626") : tone == Tone::Blue ? QStringLiteral("#2563eb") : QStringLiteral("#334155");
        legend += QStringLiteral("<span style=\"color:%1\">%2</span> &nbsp; ").arg(colour, q(text).toHtmlEscaped());
    }
    legend += QStringLiteral("</p>");
    blocks.push_back(kit.html(legend));
    kit.page(std::move(blocks));
    kit.setTail({}, QStringLiteral("Rebar Table Ver ") + version);
}

}  // namespace kesto::rebar
