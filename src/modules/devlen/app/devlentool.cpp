/*
 * A widget for the development-length tool: rows of input controls above a scrolling list of
 * result tables, with clear, print and copy buttons. Its whole state is the JSON object m_S, read
 * from the settings store on construction. Every user edit goes through setField, toggleBar or
 * toggleTable. Each normalises a changed copy with loadDevlenState, stores it, writes it back into
 * the controls with syncInputs and rebuilds the tables with redraw. redraw keeps the tables it
 * built in m_shown, which copying and printing reuse, so they carry what the screen shows.
 */
#include "modules/devlen/app/devlentool.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/numfmt.h"
#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/report/reportkit.h"
#include "core/kit/kitmodel.h"
#include "core/settingsstore.h"
#include "core/theme.h"
#include "modules/devlen/prep/devlenstate.h"

namespace kesto::devlen {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// A missing or unparsable stored text yields an empty object, which the constructor passes to
// loadDevlenState like any other record.
Json readStored() {
    const auto text = SettingsStore::instance().get(STATE_KEY);
    if (!text) return Json::object();
    try {
        return Json::parse(text->toStdString());
    } catch (...) {
        return Json::object();
    }
}

QLabel* small(const QString& text) {
    auto* l = new QLabel(text);
    setTone(l, Tone::Sub);
    return l;
}

// Matching uses exact JSON equality with the string; a list that is not an array contains nothing.
bool inList(const Json& list, const std::string& v) {
    if (!list.is_array()) return false;
    for (const auto& x : list)
        if (x == v) return true;
    return false;
}
}  // namespace

DevLenTool::DevLenTool(QWidget* parent) : QWidget(parent) {
    // The state comes first, then the widgets, then their values, because syncInputs reaches into
    // rows and edits that build creates.
    m_S = loadDevlenState(readStored());
    build();
    syncInputs();
    redraw();
}

void DevLenTool::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(6);
    auto* top = new QLabel(QStringLiteral("재료 한 벌로 전 직경의 정착길이와 겹침이음길이를 보정계수 갈래별로 냄"));
    setTone(top, Tone::Note);
    root->addWidget(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    root->addLayout(grid);
    int line = 0;
    // Each call adds a bold heading and a horizontal box on the next grid line, and returns the
    // box to receive that row's controls.
    auto rowOf = [&](const QString& title) {
        auto* head = new QLabel(QStringLiteral("<b>%1</b>").arg(title));
        grid->addWidget(head, line, 0, Qt::AlignTop);
        auto* box = new QWidget;
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        grid->addWidget(box, line++, 1);
        return h;
    };
    auto number = [&](QHBoxLayout* h, const QString& key, const QString& label, const QString& unit, int w = 64) {
        if (!label.isEmpty()) h->addWidget(new QLabel(label));
        auto* e = new QLineEdit;
        e->setObjectName(key);
        e->setFixedWidth(w);
        h->addWidget(e);
        if (!unit.isEmpty()) h->addWidget(small(unit));
        m_edits[key] = e;
        // textEdited fires only on user typing, not on setText, so syncInputs can write the fields
        // without re-entering setField.
        connect(e, &QLineEdit::textEdited, this, [this, key](const QString& t) { setField(key, t); });
    };
    auto choice = [&](QHBoxLayout* h, const QString& key, const QString& label) {
        if (!label.isEmpty()) h->addWidget(new QLabel(label));
        auto* c = new QComboBox;
        c->setObjectName(key);
        // The schema is built once. The key must name one of its fields, because f is dereferenced
        // without a check.
        static const kit::Schema schema = devlenSchema();
        const auto* f = schema.field(key.toStdString());
        // Each item stores its option value as JSON text, so setField parses a value dumped as 10
        // back into the number 10.
        for (const auto& o : f->options) c->addItem(q(o.label), q(o.value.dump()));
        h->addWidget(c);
        m_combos[key] = c;
        // activated fires only on a user's choice, so setCurrentIndex in syncInputs does not
        // re-enter setField.
        connect(c, &QComboBox::activated, this, [this, key, c](int i) { setField(key, c->itemData(i).toString()); });
    };
    auto check = [&](QHBoxLayout* h, const QString& key, const QString& label) {
        auto* c = new QCheckBox(label);
        c->setObjectName(key);
        h->addWidget(c);
        m_checks[key] = c;
        // The state passes through setField as the text true or false, which the Check case
        // compares.
        connect(c, &QCheckBox::clicked, this, [this, key](bool on) { setField(key, on ? "true" : "false"); });
    };

    QHBoxLayout* mat = rowOf(QStringLiteral("재료"));
    number(mat, "fck", "fck", "MPa");
    number(mat, "fy", "fy", "MPa");
    choice(mat, "lam", QStringLiteral("λ"));
    choice(mat, "epoxy", QStringLiteral("도막"));
    mat->addStretch();

    QHBoxLayout* arr = rowOf(QStringLiteral("배근"));
    choice(arr, "cond", QStringLiteral("조건"));
    check(arr, "both", QStringLiteral("두 조건 다 보기"));
    number(arr, "rst", "Rst", "", 56);
    // The placeholder shows while Rst is blank.
    m_edits["rst"]->setPlaceholderText(QStringLiteral("미적용"));
    choice(arr, "bundle", QStringLiteral("다발"));
    arr->addStretch();

    QHBoxLayout* sizes = rowOf(QStringLiteral("직경"));
    for (const auto& b : BARS()) {
        auto* chip = new QPushButton(q(b.key));
        chip->setCheckable(true);
        chip->setObjectName("bar-" + q(b.key));
        setTone(chip, Tone::Segment);
        sizes->addWidget(chip);
        m_barChips[q(b.key)] = chip;
        // Each bar chip toggles its size in the bars list; syncInputs then resets its checked
        // state from m_S.
        connect(chip, &QPushButton::clicked, this, [this, k = q(b.key)] { toggleBar(k); });
    }
    sizes->addStretch();

    QHBoxLayout* how = rowOf(QStringLiteral("산정"));
    choice(how, "exact", QStringLiteral("산정식"));
    m_exactRow = new QWidget;
    auto* ex = new QHBoxLayout(m_exactRow);
    ex->setContentsMargins(0, 0, 0, 0);
    number(ex, "cover", QStringLiteral("순피복"), "mm", 52);
    number(ex, "dStir", QStringLiteral("띠철근 지름"), "mm", 52);
    number(ex, "width", QStringLiteral("폭"), "mm", 60);
    number(ex, "nBar", QStringLiteral("개수"), "", 44);
    number(ex, "spacing", QStringLiteral("또는 중심간격"), "mm", 60);
    check(ex, "ktrOn", QStringLiteral("Ktr 적용"));
    m_ktrRow = new QWidget;
    auto* kt = new QHBoxLayout(m_ktrRow);
    kt->setContentsMargins(0, 0, 0, 0);
    number(kt, "Atr", "Atr", QStringLiteral("mm²"), 60);
    number(kt, "sStir", QStringLiteral("간격"), "mm", 52);
    // The Ktr inputs sit inside the exact row, so they are hidden with it whatever ktrOn holds.
    ex->addWidget(m_ktrRow);
    how->addWidget(m_exactRow);
    how->addStretch();

    QHBoxLayout* tabs = rowOf(QStringLiteral("표"));
    const std::pair<const char*, const char*> names[] = {{"tens", "인장"},       {"lap", "인장 이음"}, {"comp", "압축"},
                                                         {"hook", "표준갈고리"}, {"head", "확대머리"}, {"sei", "내진"}};
    for (const auto& [k, label] : names) {
        auto* chip = new QPushButton(QString::fromUtf8(label));
        chip->setCheckable(true);
        chip->setObjectName(QStringLiteral("table-") + k);
        setTone(chip, Tone::Segment);
        tabs->addWidget(chip);
        m_tableChips[k] = chip;
        // Table chips toggle their key in the show list in the same way.
        connect(chip, &QPushButton::clicked, this, [this, key = QString(k)] { toggleTable(key); });
    }
    number(tabs, "la", QStringLiteral("가용 길이"), "mm", 64);
    check(tabs, "lapCap", QStringLiteral("압축 이음 자름"));
    tabs->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* area = new QWidget;
    m_result = new QVBoxLayout(area);
    m_result->setContentsMargins(0, 4, 0, 4);
    scroll->setWidget(area);
    root->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* clear = new QPushButton(QStringLiteral("가용 길이 지우기"));
    connect(clear, &QPushButton::clicked, this, &DevLenTool::clearAvailable);
    auto* copy = new QPushButton(QStringLiteral("표 복사"));
    copy->setDefault(true);
    connect(copy, &QPushButton::clicked, this, &DevLenTool::copyTables);
    auto* printButton = new QPushButton(QStringLiteral("인쇄"));
    connect(printButton, &QPushButton::clicked, this, &DevLenTool::print);
    bottom->addWidget(clear);
    bottom->addWidget(printButton);
    bottom->addWidget(copy);
    root->addLayout(bottom);
    setMinimumSize(980, 620);
}

void DevLenTool::setField(const QString& key, const QString& text) {
    const std::string k = key.toStdString();
    static const kit::Schema schema = devlenSchema();
    // Keys without a schema field are ignored.
    const kit::FieldSpec* f = schema.field(k);
    if (!f) return;
    Json next = m_S;
    switch (f->kind) {
        // Number fields parse the text under the field's allowBlank rule. clearAvailable relies on
        // this by passing empty text for la.
        case kit::FieldKind::Number: next[k] = kit::numberFromText(text.toStdString(), f->allowBlank); break;
        case kit::FieldKind::Check: next[k] = text == "true"; break;
        // Choices and other fields try the text as JSON first, so combo data keeps its type; if
        // parsing fails, the raw text is stored.
        default: {
            try {
                next[k] = Json::parse(text.toStdString());
            } catch (...) {
                next[k] = text.toStdString();
            }
        }
    }
    // m_S is assigned only from loadDevlenState, so the stored state and the controls hold the
    // normalised form, not the raw edit.
    m_S = loadDevlenState(next);
    store();
    syncInputs();
    redraw();
}

void DevLenTool::toggleBar(const QString& bar) {
    // The list is rebuilt without the bar, and the bar is appended if it was absent, so a newly
    // picked size goes last. For example, [D10, D13] toggling D16 gives [D10, D13, D16], and
    // toggling D10 then gives [D13, D16]. spacingHint reads that last entry.
    Json list = Json::array();
    bool had = false;
    for (const auto& b : m_S["bars"]) {
        if (b == bar.toStdString())
            had = true;
        else
            list.push_back(b);
    }
    if (!had) list.push_back(bar.toStdString());
    Json next = m_S;
    next["bars"] = list;
    m_S = loadDevlenState(next);
    store();
    syncInputs();
    redraw();
}

// This is the same toggle as toggleBar, applied to the show list of table keys.
void DevLenTool::toggleTable(const QString& key) {
    Json list = Json::array();
    bool had = false;
    for (const auto& t : m_S["show"]) {
        if (t == key.toStdString())
            had = true;
        else
            list.push_back(t);
    }
    if (!had) list.push_back(key.toStdString());
    Json next = m_S;
    next["show"] = list;
    m_S = loadDevlenState(next);
    store();
    syncInputs();
    redraw();
}

void DevLenTool::clearAvailable() { setField("la", ""); }

void DevLenTool::toast(const QString& msg, bool error) {
    m_lastToast = msg;
    QWidget* w = window();
    // An existing Toast under the window is reused, or one is created there. With no window, only
    // m_lastToast is set.
    Toast* t = w ? w->findChild<Toast*>() : nullptr;
    if (!t && w) t = new Toast(w);
    if (t) t->show(msg, error);
}

void DevLenTool::copyTables() {
    // With no tables shown, nothing is copied and an error toast appears.
    if (m_shown.empty()) return toast(QStringLiteral("복사할 표 없음"), true);
    const QString rows = QStringLiteral("표 복사 · %1행").arg(rowCount(m_shown));
    // Word processors take the HTML table, spreadsheets the tab-separated text; both go together.
    if (QClipboard* cb = QGuiApplication::clipboard()) {
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        auto* mime = new QMimeData;
        mime->setHtml(q(tablesHtml(m_shown)));
        mime->setText(copiedText());
        cb->setMimeData(mime);
        // Reading the text back confirms the copy. If it differs, or there is no clipboard,
        // copyText is tried instead.
        if (cb->text() == copiedText()) return toast(rows, false);
    }
    // The QPointer lets the callback skip the toast if this tool is gone by the time it runs.
    QPointer<DevLenTool> self(this);
    copyText(copiedText(), [self, rows](bool ok) {
        if (self) self->toast(ok ? rows : QStringLiteral("복사 실패 · 브라우저 권한"), !ok);
    });
}

// UI-only keys are dropped before saving.
void DevLenTool::store() { SettingsStore::instance().set(STATE_KEY, q(kit::withoutUi(m_S).dump())); }

void DevLenTool::syncInputs() {
    for (auto& [key, e] : m_edits) {
        const Json v = m_S.value(key.toStdString(), Json());
        // Values that are not numbers show as empty fields.
        QString text = v.is_number() ? q(fmt(v.get<double>(), 6)) : QString();
        // Plain numbers in the fields: no grouping, no trailing zeros.
        text.remove(',');
        // Trailing zeros are stripped only after a decimal point: 24.000000 becomes 24 and
        // 0.750000 becomes 0.75, while 200 stays 200.
        if (text.contains('.')) {
            while (text.endsWith('0')) text.chop(1);
            if (text.endsWith('.')) text.chop(1);
        }
        // A focused field is left alone, so the sync that each keystroke triggers does not rewrite
        // the value being typed.
        if (!e->hasFocus() && e->text() != text) e->setText(text);
    }
    for (auto& [key, c] : m_combos) {
        const Json v = m_S.value(key.toStdString(), Json());
        // The matching item is found by parsing each item's data and comparing it with the state
        // through kit::sameOption. With no match, the index stays as it was.
        for (int i = 0; i < c->count(); ++i)
            if (kit::sameOption(Json::parse(c->itemData(i).toString().toStdString()), v)) c->setCurrentIndex(i);
    }
    // Only a JSON true checks a box.
    for (auto& [key, c] : m_checks) c->setChecked(m_S.value(key.toStdString(), Json(false)) == Json(true));
    for (auto& [key, chip] : m_barChips) chip->setChecked(inList(m_S["bars"], key.toStdString()));
    for (auto& [key, chip] : m_tableChips) chip->setChecked(inList(m_S["show"], key.toStdString()));
    const bool exact = m_S.value("exact", Json(false)) == Json(true);
    m_exactRow->setVisible(exact);
    m_ktrRow->setVisible(m_S.value("ktrOn", Json(false)) == Json(true));
    // The spacing placeholder is refreshed on every sync, because it depends on the other inputs.
    m_edits["spacing"]->setPlaceholderText(spacingHint());
}

QString DevLenTool::spacingHint() const {
    // The spacing width and count give, for the last chosen size (D22 when none).
    std::string last = "D22";
    // The last entry is the most recently added size, since toggleBar appends.
    if (m_S["bars"].is_array() && !m_S["bars"].empty()) last = m_S["bars"].back().get<std::string>();
    Input o = inputOf(m_S);
    o.spacing = 0;
    // barOf must know the size, because its result is dereferenced. A non-positive spacing gives
    // an empty hint.
    const double s = spacingOf(o, *barOf(last));
    return s > 0 ? q(fmt(s, 0)) : QString();
}

void DevLenTool::redraw() {
    // Every item is taken out, stretches included. Widgets are hidden at once and left to the
    // event loop to delete, and then the layout item itself is freed.
    while (QLayoutItem* it = m_result->takeAt(0)) {
        if (it->widget()) {
            it->widget()->hide();
            it->widget()->deleteLater();
        }
        delete it;
    }
    // All references to the old widgets and tables are dropped before new ones are built.
    m_tables.clear();
    m_empty = nullptr;
    m_shown.clear();
    m_warn.clear();
    const kit::Calculation c = devlenCalculate(m_S);
    // Without an Ok verdict, a single note replaces the tables. It lists the blocking messages
    // except those for fck and fy, which its opening sentence already asks for.
    if (c.verdict != kit::Verdict::Ok) {
        QString text = QStringLiteral("재료와 직경을 채우면 표가 나옵니다.");
        for (const auto& w : c.blocking)
            if (w.key != "fck" && w.key != "fy") text += "\n" + q(w.message);
        m_empty = new QLabel(text);
        setTone(m_empty, Tone::Note);
        m_result->addWidget(m_empty);
        m_result->addStretch();
        return;
    }
    const Table t = table(inputOf(m_S));
    m_warn = t.warn;
    m_shown = shownTables(t, m_S);
    for (const auto& w : m_warn) {
        auto* l = new QLabel(q(w));
        l->setWordWrap(true);
        setTone(l, Tone::Warn);
        m_result->addWidget(l);
    }
    const QColor fitGround(34, 160, 90, 70);
    const QColor over = themeColour(storedTheme(), Role::Danger);
    for (const auto& st : m_shown) {
        QStringList pills;
        for (const auto& p : st.pills) pills << q(p);
        // The title and pills are HTML-escaped because the label renders rich text.
        auto* head = new QLabel(QStringLiteral("<b>%1</b>&nbsp;&nbsp;<span>%2</span>")
                                    .arg(q(st.title).toHtmlEscaped(), pills.join(QStringLiteral(" · ")).toHtmlEscaped()));
        m_result->addWidget(head);
        auto* tw = new QTableWidget(static_cast<int>(st.rows.size()), static_cast<int>(st.cols.size()));
        tw->setObjectName("table-" + q(st.key));
        tw->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tw->verticalHeader()->hide();
        QStringList heads;
        for (const auto& col : st.cols) heads << (col.sub.empty() ? q(col.head) : q(col.head) + "\n" + q(col.sub));
        tw->setHorizontalHeaderLabels(heads);
        tw->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        for (size_t r = 0; r < st.rows.size(); ++r)
            for (size_t col = 0; col < st.rows[r].size(); ++col) {
                const ShownCell& cell = st.rows[r][col];
                // The first column is centred and the values are right-aligned. Grey cells get the
                // faint colour. A cell with a fits value gets a green background when it is within
                // the available length and the danger colour when it is over it.
                auto* item = new QTableWidgetItem(q(cellText(cell)));
                item->setTextAlignment(col ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
                if (cell.grey) item->setForeground(themeColour(storedTheme(), Role::Faint));
                if (cell.fits) {
                    if (*cell.fits)
                        item->setBackground(fitGround);
                    else
                        item->setForeground(over);
                }
                tw->setItem(static_cast<int>(r), static_cast<int>(col), item);
            }
        tw->resizeRowsToContents();
        // Each table is fixed at its full height, header plus rows, so the outer scroll area moves
        // the whole list and the tables do not scroll on their own.
        int h = tw->horizontalHeader()->sizeHint().height() + 4;
        for (int r = 0; r < tw->rowCount(); ++r) h += tw->rowHeight(r);
        tw->setFixedHeight(h);
        m_tables[q(st.key)] = tw;
        m_result->addWidget(tw);
    }
    QString legend = QStringLiteral("길이 mm · 괄호 없는 작은 값은 db 배수 · 「하한」 최소 길이가 지배");
    const Json la = m_S.value("la", Json());
    // The colour legend is added only for a positive available length.
    if (la.is_number() && la.get<double>() > 0)
        legend += QStringLiteral(" · 칠한 칸 = 가용 길이 %1 mm 이내 · 붉은 값 = 가용 길이 초과").arg(q(fmt(la.get<double>(), 0)));
    auto* l = new QLabel(legend);
    setTone(l, Tone::Note);
    m_result->addWidget(l);
    m_result->addStretch();
}

// Builds a one-page sheet from m_shown: a title block with printPills, then, for each table, its
// title, a note of its pills and its rows.
std::unique_ptr<ReportKit> DevLenTool::printSheet() const {
    ReportInfo info;
    info.moduleName = QStringLiteral("정착길이");
    info.nameHead = QStringLiteral("Development Length");
    info.version = QStringLiteral("0.1.0");
    info.projName = COMMON().projName();
    auto kit = std::make_unique<ReportKit>(ReportMode::Full, info);
    QStringList pills;
    for (const auto& p : printPills(m_S)) pills << q(p);
    std::vector<ReportKit::Block> blocks{kit->titleBlock(QStringLiteral("정착길이"), QStringLiteral("DEVELOPMENT LENGTH"),
                                                         pills.join(QStringLiteral(" · ")), QStringLiteral("KDS 14 20 52 · 14 20 80"))};
    for (const auto& t : m_shown) {
        QStringList tp;
        for (const auto& p : t.pills) tp << q(p);
        blocks.push_back(kit->H3(q(t.title)));
        blocks.push_back(kit->note(tp.join(QStringLiteral(" · "))));
        std::vector<QStringList> rows;
        QStringList head;
        // Sub-headings go in parentheses here, rather than on a second line as on screen.
        for (const auto& c : t.cols) head << (c.sub.empty() ? q(c.head) : q(c.head) + " (" + q(c.sub) + ")");
        rows.push_back(head);
        for (const auto& r : t.rows) {
            QStringList line;
            // A cell over the available length gets a trailing ▲ where the screen shows the danger
            // colour.
            for (const auto& c : r) line << q(cellText(c)) + (c.fits && !*c.fits ? QStringLiteral(" ▲") : QString());
            rows.push_back(line);
        }
        blocks.push_back(kit->table(rows));
    }
    QString legend = QStringLiteral("길이 mm · 작은 값은 db 배수 · 「하한」 최소 길이가 지배");
    const Json la = m_S.value("la", Json());
    if (la.is_number() && la.get<double>() > 0) legend += QStringLiteral(" · 칠한 칸 = 가용 길이 이내 · ▲ = 가용 길이 초과");
    blocks.push_back(kit->note(legend));
    kit->page(std::move(blocks));
    kit->setTail(QString(), QStringLiteral("Development Length Ver 0.1.0"));
    kit->finalize();
    return kit;
}

void DevLenTool::print() {
    if (m_shown.empty()) return toast(QStringLiteral("표가 없습니다"), true);
    // The sheet is built before the dialog opens; cancelling the dialog returns without printing.
    auto kit = printSheet();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // If the sheet cannot paint onto the chosen printer, an error toast appears.
    if (!kit->paintTo(printer)) toast(QStringLiteral("인쇄 창을 열 수 없습니다"), true);
}

// This and the accessors below return null or empty text when the key or widget does not exist.
QTableWidget* DevLenTool::tableWidget(const QString& key) const {
    auto it = m_tables.find(key);
    return it == m_tables.end() ? nullptr : it->second;
}

QString DevLenTool::emptyText() const { return m_empty ? m_empty->text() : QString(); }

QStringList DevLenTool::warningLines() const {
    QStringList out;
    for (const auto& w : m_warn) out << q(w);
    return out;
}

// The same TSV text serves as the clipboard text and as the read-back check in copyTables.
QString DevLenTool::copiedText() const { return q(tablesTsv(m_shown)); }

QLineEdit* DevLenTool::edit(const QString& key) const {
    auto it = m_edits.find(key);
    return it == m_edits.end() ? nullptr : it->second;
}

}  // namespace kesto::devlen
