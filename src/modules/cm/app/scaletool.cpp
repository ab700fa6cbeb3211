/*
 * A Qt panel for the Cm factor. read() parses a pasted reaction table into load cases that fill
 * four case selectors (static or dynamic, X or Y); run() passes the text, the picks, any typed
 * override values and k to calculate, then draws the result boxes, the table and the notes.
 * m_loading suppresses saving, messages and result dropping while state is restored or cleared
 * from code; m_read records whether the text has been parsed since its last edit, so run re-reads
 * stale text. Every edit to picks, overrides or k drops the shown result and saves the state as
 * JSON in SettingsStore; a unit change only redraws.
 */
#include "modules/cm/app/scaletool.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "base/numfmt.h"
#include "core/settingsstore.h"

namespace kesto::cm {

namespace {

// Settings key under which the whole panel state is stored as one compact JSON string.
const char* kKey = "scaletool.state";
// Also the JSON keys for both the pick and the manual objects in save and load, so renaming an
// entry loses those saved values.
const char* kPickNames[] = {"정적 X", "동적 X", "정적 Y", "동적 Y"};
const char* kManNames[] = {"V 정적 X", "V 동적 X", "V 정적 Y", "V 동적 Y"};

QString q(const std::string& s) { return QString::fromStdString(s); }
QString f(double v, int d) { return q(fmt(v, d)); }

// The pick slot i in selector order: static X, dynamic X, static Y, dynamic Y.
std::string& slot(Pick& p, int i) { return i == 0 ? p.sx : i == 1 ? p.dx : i == 2 ? p.sy : p.dy; }
// Both overloads map 0..3 to sx, dx, sy, dy; any other index falls through to dy, so callers must
// keep i within 0..3.
double& slot(Manual& m, int i) { return i == 0 ? m.sx : i == 1 ? m.dx : i == 2 ? m.sy : m.dy; }

// Any result from numOf that is not finite becomes 0, and 0 then counts as "no value" for the
// highlight check below.
double typed(const QLineEdit* e) {
    const double v = numOf(e->text().trimmed().toStdString());
    return std::isfinite(v) ? v : 0;
}

}  // namespace

// Emits only after the base class has inserted the data, so read() (connected in build) sees the
// pasted text; Qt routes both paste and drop through here.
void PasteEdit::insertFromMimeData(const QMimeData* source) {
    QPlainTextEdit::insertFromMimeData(source);
    emit pasted();
}

// build must come first because load writes into the widgets it creates.
ScaleTool::ScaleTool(QWidget* parent) : QWidget(parent) {
    setObjectName("scale-tool");
    build();
    load();
}

void ScaleTool::build() {
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("젠 반력 표")));
    m_text = new PasteEdit;
    m_text->setObjectName("scale-text");
    m_text->setPlaceholderText(QStringLiteral("절점번호  하중케이스  FX  FY  FZ  …  또는  SUMMATION  하중케이스  FX  FY  FZ"));
    m_text->setMinimumHeight(120);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    v->addWidget(m_text);
    // A paste is parsed at once, whereas typing only marks the text as stale.
    connect(m_text, &PasteEdit::pasted, this, [this] { read(); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        // Skipped during load and clear so that text set from code, which load then reads, is not
        // marked stale.
        if (m_loading) return;
        m_read = false;
    });
    auto* buttons = new QHBoxLayout;
    auto* bRead = new QPushButton(QStringLiteral("읽기"));
    auto* bClear = new QPushButton(QStringLiteral("지우기"));
    auto* bRun = new QPushButton(QStringLiteral("Cm 산정"));
    bRun->setObjectName("scale-run");
    buttons->addWidget(bRead);
    buttons->addWidget(bClear);
    buttons->addStretch();
    buttons->addWidget(bRun);
    v->addLayout(buttons);
    connect(bRead, &QPushButton::clicked, this, [this] { read(); });
    connect(bClear, &QPushButton::clicked, this, [this] { clear(); });
    connect(bRun, &QPushButton::clicked, this, [this] { run(); });
    m_reading = new QLabel(QStringLiteral("젠 Results › Result Tables › Reaction 표를 붙여 넣고 「읽기」"));
    m_reading->setObjectName("scale-reading");
    v->addWidget(m_reading);

    v->addWidget(new QLabel(QStringLiteral("하중케이스")));
    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kPickNames[i])), 0, i);
        m_picks[static_cast<std::size_t>(i)] = new QComboBox;
        m_picks[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("scale-pick%1").arg(i));
        grid->addWidget(m_picks[static_cast<std::size_t>(i)], 1, i);
        // activated fires only on a user choice, not on fillPicks' setCurrentIndex, so rebuilding
        // the lists never overwrites m_pick; the stored key is the item data, which is empty for
        // "지정 안 함".
        connect(m_picks[static_cast<std::size_t>(i)], &QComboBox::activated, this, [this, i] {
            slot(m_pick, i) = m_picks[static_cast<std::size_t>(i)]->currentData().toString().toStdString();
            dropResult();
            save();
        });
    }
    v->addLayout(grid);
    v->addWidget(new QLabel(QStringLiteral("직접 입력")));
    auto* mgrid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        mgrid->addWidget(new QLabel(QString::fromUtf8(kManNames[i])), 0, i);
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("scale-man%1").arg(i));
        e->setPlaceholderText(QStringLiteral("표 값"));
        m_man[static_cast<std::size_t>(i)] = e;
        mgrid->addWidget(e, 1, i);
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            // The highlight is updated before the m_loading check, so restored or cleared values
            // are coloured correctly too.
            e->setStyleSheet(typed(e) > 0 ? QStringLiteral("background:#fef9c3;") : QString());
            if (m_loading) return;
            dropResult();
            save();
        });
    }
    v->addLayout(mgrid);
    v->addWidget(new QLabel(QStringLiteral("값을 넣은 칸은 표 대신 그 값을 씁니다. 표가 없어도 산정합니다.")));
    auto* krow = new QHBoxLayout;
    krow->addWidget(new QLabel(QStringLiteral("하한 비율 k")));
    m_k = new QDoubleSpinBox;
    m_k->setObjectName("scale-k");
    m_k->setRange(0, 2);
    m_k->setDecimals(2);
    m_k->setSingleStep(0.05);
    m_k->setValue(K_DEF);
    krow->addWidget(m_k);
    krow->addWidget(new QLabel(QStringLiteral("· 단위 표기")));
    m_unit = new QComboBox;
    m_unit->addItems({QStringLiteral("kN"), QStringLiteral("tf"), QStringLiteral("N"), QStringLiteral("kgf")});
    krow->addWidget(m_unit);
    krow->addWidget(new QLabel(QStringLiteral("· Cm = k × V 정적 / V 동적")));
    krow->addStretch();
    v->addLayout(krow);
    connect(m_k, &QDoubleSpinBox::valueChanged, this, [this] {
        if (m_loading) return;
        dropResult();
        save();
    });
    // The computed result is kept; it is only redrawn so the table headers show the newly chosen
    // unit.
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading) return;
        save();
        if (m_out.shown) drawResult();
    });
    m_msg = new QLabel;
    m_msg->setObjectName("scale-msg");
    m_msg->setStyleSheet(QStringLiteral("color:#dc2626;"));
    m_msg->setWordWrap(true);
    m_msg->hide();
    v->addWidget(m_msg);
    m_block = new QLabel;
    m_block->setObjectName("scale-block");
    m_block->setWordWrap(true);
    m_block->hide();
    v->addWidget(m_block);
    m_result = new QWidget;
    m_resultLayout = new QVBoxLayout(m_result);
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_result);
    v->addStretch();
    // With m_out empty this draws the placeholder label into the result area.
    dropResult();
}

// Each selector lists the cases of its own kind first, then the other kind with a kind label; the
// previous key is reselected, or index 0 ("지정 안 함") when that key is no longer among the cases.
void ScaleTool::fillPicks() {
    for (int i = 0; i < 4; ++i) {
        QComboBox* c = m_picks[static_cast<std::size_t>(i)];
        const CaseKind own = i % 2 == 0 ? CaseKind::Static : CaseKind::Dyn;
        c->clear();
        c->addItem(QStringLiteral("지정 안 함"), QString());
        for (const auto& cs : m_parsed.cases)
            if (cs.kind == own) c->addItem(q(cs.name), q(cs.key));
        for (const auto& cs : m_parsed.cases)
            if (cs.kind != own) c->addItem(q(cs.name + " " + kindLabel(cs.kind)), q(cs.key));
        const int at = c->findData(q(slot(m_pick, i)));
        c->setCurrentIndex(at < 0 ? 0 : at);
    }
}

// setPlainText marks the text stale through textChanged, and read then parses it and sets m_read
// again.
void ScaleTool::setText(const QString& text) {
    m_text->setPlainText(text);
    read();
}

void ScaleTool::read() {
    m_parsed = parseReaction(m_text->toPlainText().toStdString());
    m_read = true;
    // refreshPick must run before fillPicks so the selectors look up keys that still exist; for
    // example, 3 parsed cases give the message "하중케이스 3개를 읽었습니다".
    m_pick = refreshPick(m_pick, m_parsed.cases);
    fillPicks();
    m_reading->setText(q(readingLine(m_parsed)));
    // During load no message is shown and nothing is saved again; the message stays hidden while
    // the text is blank.
    if (!m_loading) {
        m_msg->setText(m_parsed.cases.empty() ? QStringLiteral("읽지 못했습니다. 반력 표 형식을 확인하십시오")
                                              : QStringLiteral("하중케이스 %1개를 읽었습니다").arg(m_parsed.cases.size()));
        m_msg->setStyleSheet(m_parsed.cases.empty() ? QStringLiteral("color:#dc2626;") : QStringLiteral("color:#16a34a;"));
        m_msg->setVisible(!m_text->toPlainText().trimmed().isEmpty());
        dropResult();
        save();
    }
}

void ScaleTool::clear() {
    // m_loading keeps each cleared edit from dropping the result and saving on its own, so only
    // the single save at the end runs.
    m_loading = true;
    m_text->clear();
    for (auto* e : m_man) e->clear();
    m_loading = false;
    m_parsed = {};
    m_read = false;
    m_pick = {};
    fillPicks();
    m_reading->setText(QStringLiteral("젠 Results › Result Tables › Reaction 표를 붙여 넣고 「읽기」"));
    m_msg->hide();
    dropResult();
    save();
}

// Blank or unreadable override edits go in as 0 through typed.
ToolInput ScaleTool::inputNow() const {
    ToolInput in;
    in.text = m_text->toPlainText().toStdString();
    in.pick = m_pick;
    for (int i = 0; i < 4; ++i) slot(in.manual, i) = typed(m_man[static_cast<std::size_t>(i)]);
    in.k = m_k->value();
    return in;
}

void ScaleTool::run() {
    // Stale text is parsed first so calculate works on the cases currently shown in the text.
    if (!m_read) read();
    m_out = calculate(inputNow());
    // Takes back the pick that calculate returns, so the next save stores that pick.
    m_pick = m_out.pick;
    m_text->setStyleSheet(m_out.markText ? QStringLiteral("border:1px solid #dc2626;") : QString());
    m_msg->setStyleSheet(QStringLiteral("color:#dc2626;"));
    m_msg->setText(q(m_out.message));
    m_msg->setVisible(!m_out.message.empty());
    m_block->setText(q(m_out.block));
    m_block->setVisible(!m_out.block.empty());
    drawResult();
    // Only a shown result is saved; otherwise the state saved last remains.
    if (m_out.shown) save();
}

// The text goes through the edit's textChanged handler, so it restyles, drops the result and saves
// exactly as typing does.
void ScaleTool::setManual(int i, const QString& text) { m_man[static_cast<std::size_t>(i)]->setText(text); }

void ScaleTool::setPick(int i, const QString& key) {
    QComboBox* c = m_picks[static_cast<std::size_t>(i)];
    const int at = c->findData(key);
    c->setCurrentIndex(at < 0 ? 0 : at);
    // An unknown key selects index 0, whose data is an empty string, so the slot is cleared.
    slot(m_pick, i) = c->currentData().toString().toStdString();
    dropResult();
    save();
}

// Goes through valueChanged, so the result is dropped and the state saved.
void ScaleTool::setK(double k) { m_k->setValue(k); }

QString ScaleTool::readingText() const { return m_reading->text(); }
// A hidden label reads as empty, so callers see only what the user sees.
QString ScaleTool::messageText() const { return m_msg->isHidden() ? QString() : m_msg->text(); }
QString ScaleTool::blockText() const { return m_block->isHidden() ? QString() : m_block->text(); }

void ScaleTool::dropResult() {
    // Resetting m_out clears shown, so drawResult draws the placeholder.
    m_out = {};
    drawResult();
}

void ScaleTool::drawResult() {
    // Every item is taken out and its widget deleted before rebuilding; spacer items have no
    // widget, and deleting a null pointer does nothing.
    while (QLayoutItem* it = m_resultLayout->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    if (!m_out.shown) {
        auto* l = new QLabel(QStringLiteral("붙여 넣고 「Cm 산정」 을 누르면 방향별 Cm 이 나옵니다."));
        l->setObjectName("scale-before");
        m_resultLayout->addWidget(l);
        return;
    }
    const StageResult& s = m_out.stage;
    const QString unit = m_unit->currentText();
    auto* boxes = new QWidget;
    auto* h = new QHBoxLayout(boxes);
    h->setContentsMargins(0, 0, 0, 0);
    for (const DirResult* d : {&s.X, &s.Y}) {
        auto* box = new QLabel;
        box->setObjectName(QStringLiteral("scale-box%1").arg(QString(QChar(d->dir))));
        box->setTextFormat(Qt::RichText);
        // When correction is needed the box shows the applied value in amber; otherwise the
        // applied factor is 1.000.
        const QString sub = d->need ? QStringLiteral("<span style='color:#b45309'><b>적용 %1 · 보정 필요</b></span>").arg(f(d->apply, 3))
                                    : QStringLiteral("적용 1.000 · 보정 불필요");
        box->setText(QStringLiteral("<div>Cm %1</div><div style='font-size:22pt'><b>%2</b></div><div>%3</div>").arg(QString(QChar(d->dir)), f(d->sf, 3), sub));
        box->setStyleSheet(QStringLiteral("border:1px solid #d4d4d8; border-radius:6px; padding:8px;"));
        h->addWidget(box);
    }
    m_resultLayout->addWidget(boxes);
    auto* t = new QTableWidget(2, 9);
    t->setObjectName("scale-table");
    t->setHorizontalHeaderLabels({QStringLiteral("방향"), QStringLiteral("정적 케이스"), QStringLiteral("V 정적 (%1)").arg(unit), QStringLiteral("동적 케이스"),
                                  QStringLiteral("V 동적 (%1)").arg(unit), QStringLiteral("k · V 정적"), QStringLiteral("Cm"), QStringLiteral("적용"),
                                  QStringLiteral("판정")});
    t->verticalHeader()->hide();
    int row = 0;
    for (const DirResult* d : {&s.X, &s.Y}) {
        const QStringList cells{QString(QChar(d->dir)), q(d->sName), f(d->Vs, 1), q(d->dName), f(d->Vd, 1), f(d->Vmin, 1), f(d->sf, 3), f(d->apply, 3),
                                d->need ? QStringLiteral("보정 필요") : QStringLiteral("보정 불필요")};
        for (int c = 0; c < cells.size(); ++c) t->setItem(row, c, new QTableWidgetItem(cells[c]));
        ++row;
    }
    t->resizeColumnsToContents();
    // Caps the height at the header plus two rows plus 6 px, so the table shows its two rows and
    // nothing more.
    t->setMaximumHeight(t->horizontalHeader()->height() + 2 * t->rowHeight(0) + 6);
    m_resultLayout->addWidget(t);
    for (const auto& n : m_out.notes) {
        auto* l = new QLabel(QStringLiteral("· ") + q(n));
        l->setWordWrap(true);
        l->setObjectName("scale-note");
        m_resultLayout->addWidget(l);
    }
    auto* line = new QLabel(QStringLiteral("Cm = %1 × V 정적 / V 동적 · V 동적이 k · V 정적보다 작으면 보정합니다 · 하중조합에서 응답스펙트럼 케이스에 곱합니다 (X 조합에 Cm X · Y 조합에 Cm Y)")
                                .arg(f(s.k, 2)));
    line->setWordWrap(true);
    m_resultLayout->addWidget(line);
}

QStringList ScaleTool::resultLines() const {
    QStringList out;
    // findChildren searches recursively, so this collects the before-text or the box labels, the
    // notes and the formula line, followed by one '|'-joined line for each table row.
    for (QLabel* l : m_result->findChildren<QLabel*>()) out << l->text();
    if (auto* t = m_result->findChild<QTableWidget*>())
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->columnCount(); ++c) cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
            out << cells.join('|');
        }
    return out;
}

void ScaleTool::save() {
    // Skipped while loading so a half-restored state is never written back over the stored one.
    if (m_loading) return;
    QJsonObject o;
    o["text"] = m_text->toPlainText();
    QJsonObject pick, man;
    for (int i = 0; i < 4; ++i) {
        pick[QString::fromUtf8(kPickNames[i])] = q(slot(m_pick, i));
        man[QString::fromUtf8(kPickNames[i])] = m_man[static_cast<std::size_t>(i)]->text();
    }
    o["pick"] = pick;
    o["manual"] = man;
    o["k"] = m_k->value();
    o["unit"] = m_unit->currentText();
    // Override values are saved as typed, not as parsed numbers, so load restores the exact text.
    SettingsStore::instance().setLater(QString::fromLatin1(kKey), QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void ScaleTool::load() {
    const auto text = SettingsStore::instance().get(QString::fromLatin1(kKey));
    if (!text) return;
    const QJsonObject o = QJsonDocument::fromJson(text->toUtf8()).object();
    // Missing or unreadable JSON yields an empty object and leaves every widget at its default.
    if (o.isEmpty()) return;
    m_loading = true;
    m_text->setPlainText(o.value("text").toString());
    const QJsonObject pick = o.value("pick").toObject(), man = o.value("manual").toObject();
    for (int i = 0; i < 4; ++i) {
        // Picks are restored into m_pick before read, so refreshPick and fillPicks can reselect
        // them once the text is parsed.
        slot(m_pick, i) = pick.value(QString::fromUtf8(kPickNames[i])).toString().toStdString();
        m_man[static_cast<std::size_t>(i)]->setText(man.value(QString::fromUtf8(kPickNames[i])).toString());
    }
    const double k = o.value("k").toDouble(K_DEF);
    // A non-finite, zero or negative stored k falls back to K_DEF; an unknown unit falls back to
    // index 0, kN.
    m_k->setValue(std::isfinite(k) && k > 0 ? k : K_DEF);
    const int u = m_unit->findText(o.value("unit").toString());
    m_unit->setCurrentIndex(u < 0 ? 0 : u);
    // read runs while m_loading is still set, so it refills the selectors without showing a
    // message or saving.
    if (!m_text->toPlainText().trimmed().isEmpty()) read();
    m_loading = false;
}

}  // namespace kesto::cm
