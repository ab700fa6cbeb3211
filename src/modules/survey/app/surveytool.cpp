/*
 * A Qt window that edits the survey inputs, saves them to the settings store and shows the
 * computed survey quantities. The state m_S is loaded from the store at construction, normalised
 * by loadSurveyState after every edit and written back at once. viewOf turns m_S into m_view,
 * which redraw renders as figure boxes, an optional composite table and the item table. build
 * creates the input widgets for the chosen kind, and it is rerun only for switches that change
 * which inputs exist, while typed numbers only redraw. copyTable and print reuse m_view for
 * clipboard rows and a one-page field sheet.
 */
#include "modules/survey/app/surveytool.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/numfmt.h"
#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/moduleidentity.h"
#include "core/report/reportkit.h"
#include "core/settingsstore.h"
#include "core/theme.h"

namespace kesto::survey {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A missing key or text that will not parse gives an empty object, which loadSurveyState then
// fills with defaults.
Json readStored() {
    const auto text = SettingsStore::instance().get(QString::fromLatin1(kSettingsKey));
    if (!text) return Json::object();
    try {
        return Json::parse(text->toStdString());
    } catch (...) {
        return Json::object();
    }
}

// Wrapping, subdued label used for units, figure titles and sub-lines.
QLabel* small(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    setTone(l, Tone::Sub);
    return l;
}

// Removes every item and recurses into nested layouts before deleting them. Widgets go through
// deleteLater, so one whose signal is still being handled survives until control returns to the
// event loop.
void clearLayout(QLayout* l) {
    while (QLayoutItem* it = l->takeAt(0)) {
        if (QWidget* w = it->widget()) w->deleteLater();
        if (QLayout* c = it->layout()) {
            clearLayout(c);
        }
        delete it;
    }
}

// Falls back to "0.1.0" when no identity is registered under "survey". The fallback string shows
// on the field sheet.
std::string version() {
    const ModuleIdentity* id = moduleIdentity("survey");
    return id ? id->version : std::string("0.1.0");
}

// The three figures of a result: title, value, sub-line.
struct Figure {
    QString title, value, sub;
    bool hot = false;
};

// A ready view gives three figures, a view that is not ready gives none. The total figure is
// marked hot, which redraw draws in the FigureFail tone.
std::vector<Figure> figuresOf(const SurveyView& v) {
    if (!v.ready) return {};
    const QString sep = QStringLiteral(" · ");
    if (v.seismic) {
        std::vector<std::string> names;
        return {{QStringLiteral("조사단위"), QString::number(v.n), QString(), false},
                {QStringLiteral("총 조사개소"), q(fmt(v.sums.total, 0)), QStringLiteral("별도 산정 %1건 제외").arg(v.sums.separate), true},
                {QStringLiteral("코어시험"), QString::number(std::max(v.n, 6)), QStringLiteral("max(조사단위, 6)"), false}};
    }
    // nf and na are the sample counts by floor count and by floor area for the current kind. The
    // third figure shows the other kind's count for the same building: chk shows su.dia.
    const bool chk = v.kind == "chk";
    const int nf = chk ? v.su.floors.chk : v.su.floors.dia, na = chk ? v.su.area.chk : v.su.area.dia;
    return {{QStringLiteral("표본 층(단위)"), QString::number(v.n),
             QStringLiteral("층수별 %1 · 연면적별 %2 · %3").arg(nf).arg(na).arg(q(v.su.governs)), false},
            {QStringLiteral("총 조사개소"), q(fmt(v.sums.total, 0)),
             QStringLiteral("기본 %1 · 선택 %2 · 별도 %3건").arg(v.sums.basic).arg(v.sums.optional).arg(v.sums.separate), true},
            {chk ? QStringLiteral("정밀안전진단 기준") : QStringLiteral("정밀안전점검 기준"), QString::number(chk ? v.su.dia : v.su.chk),
             QStringLiteral("같은 건물의 표본 층(단위)"), false}};
}

// The title line of the field sheet. The seismic form lists member names through MEM_NAME,
// drawings and grade. Other kinds show kind, structure, and area and floors read through
// countValue. The get<> calls expect the types that loading leaves.
QString summaryLine(const Json& S, const SurveyView& v) {
    if (v.seismic) {
        QStringList mem;
        for (const auto& m : S["members"]) mem << q(nameOf(MEM_NAME, m.get<std::string>()));
        return QStringLiteral("내진성능평가 · 조사단위 %1 · 부재 종별 %2 · 구조도면 %3 · 내진 %4등급")
            .arg(v.n)
            .arg(mem.isEmpty() ? QStringLiteral("-") : mem.join(QStringLiteral(", ")))
            .arg(S["drawings"].get<bool>() ? QStringLiteral("있음") : QStringLiteral("없음"))
            .arg(q(S["grade"].get<std::string>()));
    }
    return q(nameOf(KIND, v.kind) + " · " + nameOf(STRUCT, v.structure) + " · 연면적 " + fmt(countValue(S["area"].get<std::string>()), 0) +
             " ㎡ · " + fmt(countValue(S["floors"].get<std::string>()), 0) + "층");
}

}  // namespace

SurveyTool::SurveyTool(QWidget* parent) : QWidget(parent) {
    // Loaded before build, because build reads m_S for every widget's first state.
    m_S = loadSurveyState(readStored());
    build();
    redraw();
}

// Returns nullptr for a key with no box in the current build, e.g. "area" while the seismic inputs
// show.
QLineEdit* SurveyTool::edit(const std::string& key) const {
    auto it = m_edits.find(key);
    return it == m_edits.end() ? nullptr : it->second;
}

void SurveyTool::store() { SettingsStore::instance().set(QString::fromLatin1(kSettingsKey), q(m_S.dump())); }

// Keys like "cArea.rc" write into the nested cArea object under "rc". Every change is normalised
// and stored at once, so each keystroke is saved.
void SurveyTool::setField(const std::string& key, const Json& value) {
    if (key.rfind("cArea.", 0) == 0) m_S["cArea"][key.substr(6)] = value;
    else m_S[key] = value;
    m_S = loadSurveyState(m_S);
    store();
    // A switch that shows other inputs builds them again; a typed number keeps its box (and cursor).
    if (key == "kind" || key == "comp" || key == "struct" || key == "members" || key == "drawings" || key == "grade" ||
        key == "masonry" || key == "steel") {
        // build is put off to the next event-loop turn because the clicked widget lives in
        // m_inputs, which build clears. QPointer skips the call if the tool was destroyed before
        // the timer fires.
        QPointer<SurveyTool> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->build();
        });
    }
    // Results redraw at once, even when the rebuild of the inputs waits.
    redraw();
}

// Blanks only the typed numbers: area, floors, units and the three composite areas. Choices and
// check boxes stay. build runs directly here because the clear button sits outside m_inputs.
void SurveyTool::clear() {
    for (const char* k : {"area", "floors", "units"}) m_S[k] = "";
    for (const char* k : {"rc", "st", "mas"}) m_S["cArea"][k] = "";
    store();
    build();
    redraw();
}

// The first call creates the root layout with the input box, the button row and the result box.
// Later calls only refill m_inputs, so the buttons and the result area persist across rebuilds.
void SurveyTool::build() {
    if (!layout()) {
        auto* root = new QVBoxLayout(this);
        root->setContentsMargins(12, 10, 12, 10);
        root->setSpacing(6);
        m_inputBox = new QWidget;
        m_inputs = new QVBoxLayout(m_inputBox);
        m_inputs->setContentsMargins(0, 0, 0, 0);
        root->addWidget(m_inputBox);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        for (const auto& [name, label] : std::vector<std::pair<const char*, QString>>{
                 {"survey-clear", QStringLiteral("지우기")}, {"survey-print", QStringLiteral("인쇄")}, {"survey-copy", QStringLiteral("표 복사")}}) {
            auto* b = new QPushButton(label);
            b->setObjectName(name);
            buttons->addWidget(b);
            const std::string n = name;
            // The button row shares one handler that picks its action by object name. Any name
            // other than clear or print copies the table.
            connect(b, &QPushButton::clicked, this, [this, n] {
                if (n == "survey-clear") clear();
                else if (n == "survey-print") print();
                else copyTable();
            });
        }
        root->addLayout(buttons);
        m_resultBox = new QWidget;
        m_result = new QVBoxLayout(m_resultBox);
        m_result->setContentsMargins(0, 0, 0, 0);
        root->addWidget(m_resultBox, 1);
    }
    clearLayout(m_inputs);
    // m_edits is emptied along with the widgets, so edit() and redraw's outline see only this
    // build's boxes.
    m_edits.clear();
    const std::string kind = m_S["kind"];
    const bool seis = kind == "seis";

    // A row of checkable buttons, each checked when m_S[key] equals its value. Clicking goes
    // through setField, and every key built with segment is a rebuild key, so the checked marks
    // refresh with the new widgets.
    auto segment = [&](const std::string& key, const std::vector<std::pair<std::string, QString>>& opts) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        for (const auto& [v, label] : opts) {
            auto* b = new QPushButton(label);
            b->setObjectName(q("survey-" + key + "-" + v));
            b->setCheckable(true);
            b->setChecked(m_S[key] == v);
            setTone(b, Tone::Segment);
            const std::string value = v;
            connect(b, &QPushButton::clicked, this, [this, key, value] { setField(key, value); });
            h->addWidget(b);
        }
        h->addStretch();
        return w;
    };
    // A "cArea.x" key reads from the nested cArea object. textEdited fires only on user typing, so
    // putting in the first text does not write back.
    auto number = [&](const std::string& key, const QString& unit) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        const std::string path = key.rfind("cArea.", 0) == 0 ? key.substr(6) : key;
        const Json& src = key.rfind("cArea.", 0) == 0 ? m_S["cArea"] : m_S;
        auto* e = new QLineEdit(q(src.value(path, std::string())));
        e->setObjectName(q("survey-" + key));
        e->setMaximumWidth(140);
        m_edits[key] = e;
        connect(e, &QLineEdit::textEdited, this, [this, key](const QString& t) { setField(key, t.toStdString()); });
        h->addWidget(e);
        h->addWidget(small(unit));
        h->addStretch();
        return w;
    };
    // Reads m_S[key] as a bool, so loading must leave these keys as booleans.
    auto check = [&](const std::string& key, const QString& label) {
        auto* c = new QCheckBox(label);
        c->setObjectName(q("survey-" + key));
        c->setChecked(m_S[key].get<bool>());
        connect(c, &QCheckBox::toggled, this, [this, key](bool on) { setField(key, on); });
        return c;
    };

    auto* top = new QHBoxLayout;
    top->addWidget(segment("kind", {{"chk", QStringLiteral("정밀안전점검")}, {"dia", QStringLiteral("정밀안전진단")}, {"seis", QStringLiteral("내진성능평가")}}));
    top->addStretch();
    top->addWidget(small(q(sourceShort(seis))));
    m_inputs->addLayout(top);

    auto* g = new QGridLayout;
    int row = 0;
    auto line = [&](const QString& label, QWidget* w) {
        g->addWidget(new QLabel(label), row, 0);
        g->addWidget(w, row++, 1);
    };
    // Seismic evaluation asks for units, member types, drawings, grade and extras. The other kinds
    // ask for structure, area, floors and the composite option.
    if (!seis) {
        line(QStringLiteral("구조형식"), segment("struct", {{"rc", QStringLiteral("철근콘크리트")}, {"st", QStringLiteral("강구조")},
                                                           {"src", QStringLiteral("철골철근콘크리트")}, {"mas", QStringLiteral("조적조")}}));
        line(QStringLiteral("연면적"), number("area", QStringLiteral("㎡")));
        line(QStringLiteral("층수"), number("floors", QStringLiteral("층 (지하층 포함)")));
        line(QString(), check("comp", QStringLiteral("복합구조 (형식별 연면적으로 표본 배분)")));
        // The composite area rows appear only with comp on. comp is a rebuild key, so toggling it
        // adds or removes them.
        if (m_S["comp"].get<bool>()) {
            line(QStringLiteral("철근콘크리트"), number("cArea.rc", QStringLiteral("㎡")));
            line(QStringLiteral("강구조"), number("cArea.st", QStringLiteral("㎡")));
            line(QStringLiteral("조적조"), number("cArea.mas", QStringLiteral("㎡")));
        }
    } else {
        line(QStringLiteral("조사단위 수"), number("units", QStringLiteral("개 (각 층. 신축줄눈·증축부는 별개)")));
        auto* mem = new QWidget;
        auto* mh = new QHBoxLayout(mem);
        mh->setContentsMargins(0, 0, 0, 0);
        // One checkbox per MEM_NAME row, checked when its key is in members.
        for (const auto& r : MEM_NAME) {
            auto* c = new QCheckBox(QString::fromUtf8(r.name));
            c->setObjectName(QStringLiteral("survey-mem-") + QString::fromLatin1(r.key));
            bool on = false;
            for (const auto& m : m_S["members"]) on = on || m == r.key;
            c->setChecked(on);
            const std::string key = r.key;
            // The list is rebuilt without the key and the key is appended only when checked, so it
            // appears at most once. Its position is corrected by loading.
            connect(c, &QCheckBox::toggled, this, [this, key](bool checked) {
                Json list = Json::array();
                for (const auto& m : m_S["members"])
                    if (m != key) list.push_back(m);
                if (checked) list.push_back(key);
                setField("members", list);  // loading puts them back in table order
            });
            mh->addWidget(c);
        }
        mh->addStretch();
        line(QStringLiteral("부재 종별"), mem);
        auto* dw = new QWidget;
        auto* dh = new QHBoxLayout(dw);
        dh->setContentsMargins(0, 0, 0, 0);
        dh->setSpacing(0);
        // Drawings use two segment buttons bound to true and false instead of a checkbox.
        // "drawings" is a rebuild key, so both buttons' checked marks refresh after a click.
        for (const auto& [on, label] : std::vector<std::pair<bool, QString>>{{true, QStringLiteral("있음")}, {false, QStringLiteral("없음")}}) {
            auto* b = new QPushButton(label);
            b->setObjectName(on ? QStringLiteral("survey-drawings-yes") : QStringLiteral("survey-drawings-no"));
            b->setCheckable(true);
            b->setChecked(m_S["drawings"].get<bool>() == on);
            setTone(b, Tone::Segment);
            const bool v = on;
            connect(b, &QPushButton::clicked, this, [this, v] { setField("drawings", v); });
            dh->addWidget(b);
        }
        dh->addStretch();
        line(QStringLiteral("구조도면"), dw);
        line(QStringLiteral("내진등급"), segment("grade", {{"특", QStringLiteral("특")}, {"1", QStringLiteral("1")}, {"2", QStringLiteral("2")}}));
        auto* extra = new QWidget;
        auto* eh = new QHBoxLayout(extra);
        eh->setContentsMargins(0, 0, 0, 0);
        eh->addWidget(check("masonry", QStringLiteral("조적 채움벽·허리벽")));
        eh->addWidget(check("steel", QStringLiteral("강구조 부재")));
        eh->addStretch();
        line(QStringLiteral("추가 항목"), extra);
    }
    m_inputs->addLayout(g);
}

// Recomputes the view and rebuilds the whole result area on every call. m_table is reset first
// because clearLayout disposes of the old table.
void SurveyTool::redraw() {
    m_view = viewOf(m_S);
    // A filled number that does not count is outlined red.
    for (auto& [key, e] : m_edits) {
        bool bad = false;
        for (const auto& b : m_view.badInputs) bad = bad || b == key;
        e->setStyleSheet(bad ? QStringLiteral("QLineEdit { border: 1px solid #d9534f; }") : QString());
    }
    clearLayout(m_result);
    m_table = nullptr;
    // A view that is not ready shows only its empty text, and figures and tables are skipped.
    if (!m_view.ready) {
        auto* l = new QLabel(q(m_view.emptyText));
        l->setObjectName("survey-empty");
        setTone(l, Tone::Note);
        m_result->addWidget(l);
        m_result->addStretch();
        return;
    }
    auto* figs = new QHBoxLayout;
    for (const Figure& f : figuresOf(m_view)) {
        auto* box = new QFrame;
        setTone(box, f.hot ? Tone::FigureFail : Tone::Figure);
        auto* v = new QVBoxLayout(box);
        v->addWidget(small(f.title));
        auto* value = new QLabel(f.value);
        QFont big = value->font();
        // The value prints at 1.6 times the label font, in bold.
        big.setPointSizeF(big.pointSizeF() * 1.6);
        big.setBold(true);
        value->setFont(big);
        v->addWidget(value);
        v->addWidget(small(f.sub));
        figs->addWidget(box);
    }
    m_result->addLayout(figs);
    // In composite mode the table appears only when it has rows, but the composite note is shown
    // either way.
    if (m_view.comp) {
        if (!m_view.composite.empty()) {
            auto* t = new QTableWidget(static_cast<int>(m_view.composite.size()), 4);
            t->setObjectName("survey-composite");
            t->setHorizontalHeaderLabels({QStringLiteral("구조형식"), QStringLiteral("연면적 (㎡)"), QStringLiteral("비율"), QStringLiteral("표본 층(단위)")});
            for (int r = 0; r < static_cast<int>(m_view.composite.size()); ++r) {
                const auto& c = m_view.composite[r];
                const QStringList cells{q(c.name), q(fmt(c.area, 0)), q(fmt(c.share * 100, 1)) + QStringLiteral(" %"), QString::number(c.n)};
                for (int k = 0; k < 4; ++k) t->setItem(r, k, new QTableWidgetItem(cells[k]));
            }
            t->verticalHeader()->hide();
            t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
            t->setEditTriggers(QAbstractItemView::NoEditTriggers);
            // Height is capped at 40 px plus 28 per row, e.g. 3 rows give 124 px.
            t->setMaximumHeight(40 + 28 * static_cast<int>(m_view.composite.size()));
            m_result->addWidget(t);
        }
        m_result->addWidget(small(q(m_view.compositeNote)));
    }
    const bool seis = m_view.seismic;
    // The seismic table leads with the group column. The other kinds show groups as bold heading
    // rows instead, which is why the first two column widths swap below.
    QStringList head = seis ? QStringList{QStringLiteral("구분"), QStringLiteral("조사항목"), QStringLiteral("산식"), QStringLiteral("개소"), QStringLiteral("비고")}
                            : QStringList{QStringLiteral("조사항목"), QStringLiteral("과업"), QStringLiteral("산식"), QStringLiteral("개소"), QStringLiteral("비고")};
    m_table = new QTableWidget(0, 5);
    m_table->setObjectName("survey-items");
    m_table->setHorizontalHeaderLabels(head);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, seis ? 90 : 280);
    m_table->setColumnWidth(1, seis ? 280 : 56);
    m_table->setColumnWidth(2, 110);
    m_table->setColumnWidth(3, 56);
    std::string group;
    // Appends a row and right-aligns the quantity column. Heading rows are bold and span all five
    // columns.
    auto add = [&](const QStringList& cells, bool heading) {
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        for (int c = 0; c < cells.size(); ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            if (c == 3) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (heading) {
                QFont f = it->font();
                f.setBold(true);
                it->setFont(f);
            }
            m_table->setItem(r, c, it);
        }
        if (heading) m_table->setSpan(r, 0, 1, 5);
    };
    for (const Item& r : m_view.rows) {
        // A heading is inserted whenever the group changes, so rows are expected to arrive
        // grouped. A group that comes back later gets a second heading.
        if (!seis && r.group != group) {
            group = r.group;
            add({q(group)}, true);
        }
        // An item without a quantity prints "별도" in place of a number.
        const QString qty = r.qty ? q(fmt(*r.qty, 0)) : QStringLiteral("별도");
        if (seis) add({q(r.group), q(r.name + "\n" + r.basis), q(r.formula), qty, q(r.note)}, false);
        else add({q(r.name + "\n" + r.basis), q(r.task), q(r.formula), qty, q(r.note)}, false);
    }
    // Total row. The seismic form leaves the basic/optional split blank.
    add({QStringLiteral("합계"), QString(), seis ? QString() : QStringLiteral("기본 %1 · 선택 %2").arg(m_view.sums.basic).arg(m_view.sums.optional),
         q(fmt(m_view.sums.total, 0)), QStringLiteral("별도 산정 %1건 제외").arg(m_view.sums.separate)},
        false);
    m_table->resizeRowsToContents();
    m_result->addWidget(m_table, 1);
    m_result->addWidget(small(q(m_view.foot)));
}

// The message is kept in m_lastToast even with no window. An existing Toast child of the window is
// reused, otherwise one is created.
void SurveyTool::toast(const QString& msg, bool error) {
    m_lastToast = msg;
    QWidget* w = window();
    Toast* t = w ? w->findChild<Toast*>() : nullptr;
    if (!t && w) t = new Toast(w);
    if (t) t->show(msg, error);
}

// A refusal from copyRefusal stops the copy with an error toast. Otherwise both HTML and
// tab-separated text go on the clipboard, and success is confirmed by reading the text back.
void SurveyTool::copyTable() {
    const std::string refusal = copyRefusal(m_view);
    if (!refusal.empty()) return toast(q(refusal), true);
    const auto rows = copyRows(m_view);
    m_copiedHtml = q(copyHtml(rows));
    m_copiedText = q(copyTsv(rows));
    // e.g. 12 rows give "표 복사 · 12행".
    const QString done = QStringLiteral("표 복사 · %1행").arg(rows.size());
    if (QClipboard* cb = QGuiApplication::clipboard()) {
        auto* mime = new QMimeData;
        mime->setHtml(m_copiedHtml);
        mime->setText(m_copiedText);
        cb->setMimeData(mime);
        if (cb->text() == m_copiedText) return toast(done, false);
    }
    QPointer<SurveyTool> self(this);
    // Fallback when there is no clipboard or the read-back differs. QPointer keeps the callback
    // from touching a tool that has closed.
    copyText(m_copiedText, [self, done](bool ok) {
        if (self) self->toast(ok ? done : QStringLiteral("복사 실패 · 브라우저 권한"), !ok);
    });
}

// A one-page printable sheet. Figures become a two-row table of titles and of values with
// sub-lines. Items get empty 실시 and 위치 columns for filling in on site, and numbered blanks for the
// chosen floors or units.
std::unique_ptr<ReportKit> SurveyTool::fieldSheet() const {
    ReportInfo info;
    info.moduleName = QStringLiteral("현장조사 기준수량");
    info.nameHead = QStringLiteral("Survey Quantity");
    info.version = q(version());
    info.projName = COMMON().projName();
    auto kit = std::make_unique<ReportKit>(ReportMode::Full, info);
    const SurveyView& v = m_view;
    std::vector<ReportKit::Block> blocks{kit->titleBlock(QStringLiteral("현장조사 기준수량"), QStringLiteral("SURVEY QUANTITY"),
                                                         summaryLine(m_S, v), q(sourceFull(v.seismic)))};
    std::vector<QStringList> figs{{}, {}};
    for (const Figure& f : figuresOf(v)) {
        figs[0] << f.title;
        figs[1] << f.value + QStringLiteral("  ") + f.sub;
    }
    if (!figs[0].isEmpty()) blocks.push_back(kit->table(figs));
    if (!v.composite.empty()) {
        std::vector<QStringList> c{{QStringLiteral("구조형식"), QStringLiteral("연면적 (㎡)"), QStringLiteral("비율"), QStringLiteral("표본 층(단위)")}};
        for (const auto& r : v.composite) c.push_back({q(r.name), q(fmt(r.area, 0)), q(fmt(r.share * 100, 1)) + QStringLiteral(" %"), QString::number(r.n)});
        blocks.push_back(kit->table(c));
        blocks.push_back(kit->note(q(v.compositeNote)));
    }
    if (v.ready) {
        std::vector<QStringList> t;
        if (v.seismic) t.push_back({QStringLiteral("구분"), QStringLiteral("조사항목"), QStringLiteral("산식"), QStringLiteral("개소"), QStringLiteral("실시"), QStringLiteral("위치")});
        else t.push_back({QStringLiteral("조사항목"), QStringLiteral("과업"), QStringLiteral("산식"), QStringLiteral("개소"), QStringLiteral("실시"), QStringLiteral("위치")});
        for (const Item& r : v.rows) {
            const QString qty = r.qty ? q(fmt(*r.qty, 0)) : QStringLiteral("별도");
            if (v.seismic) t.push_back({q(r.group), q(r.name), q(r.formula), qty, QString(), QString()});
            else t.push_back({q(r.name), q(r.task), q(r.formula), qty, QString(), QString()});
        }
        t.push_back({QStringLiteral("합계"), QString(), QString(), q(fmt(v.sums.total, 0)), QString(), QString()});
        blocks.push_back(kit->table(t));
        QString blanks = v.seismic ? QStringLiteral("조사단위 (층): ") : QStringLiteral("표본 층(단위) 선정: ");
        // At most 12 blanks: n 15 gives 12 blanks and "…", n 0 gives only the heading, trimmed.
        const int shown = std::min(v.n, 12);
        for (int i = 1; i <= shown; ++i) blanks += QStringLiteral("%1) ______ ").arg(i);
        if (v.n > 12) blanks += QStringLiteral(" …");
        blocks.push_back(kit->note(blanks.trimmed()));
    } else {
        blocks.push_back(kit->note(q(v.emptyText)));
    }
    blocks.push_back(kit->note(v.seismic ? QStringLiteral("실측이 어려운 조사대상은 결정 근거를 보고서에 명기")
                                         : QStringLiteral("개소는 최소 수량 · 2종 부재는 서로 다른 종류로 · 수량 조정은 책임기술자 판단 (사유 명기)")));
    // Everything goes on a single page. The tail is set before finalize.
    kit->page(std::move(blocks));
    kit->setTail(QString(), q("Survey Quantity Ver " + version()));
    kit->finalize();
    return kit;
}

// The sheet is built before the dialog opens. Cancelling returns without printing, and a failed
// paint shows an error toast.
void SurveyTool::print() {
    auto kit = fieldSheet();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!kit->paintTo(printer)) toast(QStringLiteral("인쇄 창을 열 수 없습니다"), true);
}

}  // namespace kesto::survey
