/*
 * The floor load window: it reads the model and selection through FloorGen, offers its storeys and
 * each storey's bays, keeps a table of load types (name, DL, LL) and a map from bay key to type
 * name, and hands a Plan to FloorGen::write. Refreshes cascade: refreshStoreys calls refreshBays,
 * which calls refreshBand, and refreshTypes rebuilds the type rows and then calls refreshBand too.
 * refreshBand pushes the assignments to the plan and enables writing only when something is
 * assigned and FloorGen is idle. A new reading, a change of the "only selected" box and a change
 * of storey each clear all assignments. Callbacks from FloorGen check a QPointer first, because
 * the window may be gone when they arrive.
 */
#include "modules/floor/app/floortool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPointer>
#include <cmath>
#include <set>
#include <tuple>

#include "base/numfmt.h"
#include "core/dialogs.h"
#include "core/theme.h"

namespace kesto::floor {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string u8(const QString& s) { return s.toStdString(); }

QString plainNumber(double v) {
    QString t = q(fmt(v, 3));
    t.remove(',');
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    return t;
}
}  // namespace

FloorTool::FloorTool(gen::GenConn& conn, QWidget* parent) : QWidget(parent), m_gen(conn) {
    // The starting row FL1 with zero loads; importTypes recognises exactly this row and replaces
    // it.
    m_types.push_back({"FL1", 0, 0});
    build();
    connect(&m_gen, &FloorGen::log, this, &FloorTool::say);
    connect(&m_gen, &FloorGen::toast, this, &FloorTool::toast);
    // The undo button follows FloorGen's own undo state rather than anything kept here.
    connect(&m_gen, &FloorGen::undoChanged, this, [this](bool can) { m_undo->setEnabled(can); });
    refreshTypes();
    refreshBand();
}

void FloorTool::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(6);
    auto* help = new QLabel(QStringLiteral(
        "젠에서 바닥을 요소까지 드래그 선택한 뒤 「젠에서 선택 읽기」. 칸을 클릭(Shift·Ctrl 로 더하기·빼기), 빈 곳을 끌어 "
        "무게중심이 든 칸 고르기, Ctrl+A 전체, 숫자 1–9 또는 「배정」으로 타입 배정, 「젠에 재하」. 값은 kN/㎡ 양수로 넣고, "
        "아래 방향은 음수로 씁니다(끌 수 있음). 타입 이름은 공백 없이, MGT 로 내보내려면 영문·숫자로."));
    help->setWordWrap(true);
    setTone(help, Tone::Note);
    root->addWidget(help);

    auto* top = new QHBoxLayout;
    auto* read = new QPushButton(QStringLiteral("젠에서 선택 읽기"));
    read->setObjectName("floor-read");
    connect(read, &QPushButton::clicked, this, &FloorTool::readFromGen);
    top->addWidget(read);
    m_status = new QLabel;
    m_status->setObjectName("floor-status");
    m_status->setWordWrap(true);
    top->addWidget(m_status, 1);
    m_only = new QCheckBox(QStringLiteral("고른 것만"));
    m_only->setChecked(true);
    // clicked fires only on user clicks, so the setChecked inside setOnlySelected does not call it
    // again.
    connect(m_only, &QCheckBox::clicked, this, &FloorTool::setOnlySelected);
    top->addWidget(m_only);
    m_storeyBox = new QComboBox;
    m_storeyBox->setMinimumWidth(160);
    // activated fires only when the user chooses an item, so the setCurrentIndex calls in
    // refreshStoreys do not reach chooseStorey and clear the assignments.
    connect(m_storeyBox, &QComboBox::activated, this, &FloorTool::chooseStorey);
    top->addWidget(m_storeyBox);
    root->addLayout(top);

    auto* cases = new QHBoxLayout;
    cases->addWidget(new QLabel(QStringLiteral("DL 하중케이스")));
    m_dlCase = new QComboBox;
    cases->addWidget(m_dlCase);
    cases->addWidget(new QLabel(QStringLiteral("LL 하중케이스")));
    m_llCase = new QComboBox;
    cases->addWidget(m_llCase);
    cases->addStretch();
    root->addLayout(cases);
    // Fills both boxes before any reading, so each holds at least its "new" entry from the start.
    refreshCases();

    auto* mid = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_plan = new FloorPlan;
    left->addWidget(m_plan, 1);
    m_band = new QLabel;
    m_band->setObjectName("floor-band");
    left->addWidget(m_band);
    m_noBays = new QLabel;
    m_noBays->setWordWrap(true);
    setTone(m_noBays, Tone::Warn);
    m_noBays->hide();
    left->addWidget(m_noBays);
    mid->addLayout(left, 3);
    connect(m_plan, &FloorPlan::selectionChanged, this, &FloorTool::refreshBand);
    // Digit n maps to row n−1; digits beyond the number of type rows are ignored.
    connect(m_plan, &FloorPlan::digit, this, [this](int n) {
        if (n >= 1 && n <= static_cast<int>(m_types.size())) assignRow(n - 1);
    });

    auto* right = new QVBoxLayout;
    m_typeRows = new QVBoxLayout;
    right->addLayout(m_typeRows);
    auto* typeButtons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("타입 추가"));
    connect(add, &QPushButton::clicked, this, &FloorTool::addType);
    auto* imp = new QPushButton(QStringLiteral("젠에서 가져오기"));
    connect(imp, &QPushButton::clicked, this, &FloorTool::importTypes);
    typeButtons->addWidget(add);
    typeButtons->addWidget(imp);
    typeButtons->addStretch();
    right->addLayout(typeButtons);
    m_down = new QCheckBox(QStringLiteral("아래 방향을 음수로"));
    m_down->setChecked(true);
    connect(m_down, &QCheckBox::clicked, this, &FloorTool::setDownNegative);
    right->addWidget(m_down);
    right->addStretch();
    mid->addLayout(right, 2);
    root->addLayout(mid, 1);

    // This row is the anchor that FloorGen's confirmation panel is placed before.
    m_writeRow = new QWidget;
    auto* w = new QHBoxLayout(m_writeRow);
    w->setContentsMargins(0, 0, 0, 0);
    w->addStretch();
    m_undo = new QPushButton(QStringLiteral("되돌리기"));
    m_undo->setObjectName("floor-undo");
    m_undo->setEnabled(false);
    connect(m_undo, &QPushButton::clicked, this, &FloorTool::undoLast);
    m_write = new QPushButton(QStringLiteral("젠에 재하"));
    m_write->setObjectName("floor-write");
    m_write->setDefault(true);
    connect(m_write, &QPushButton::clicked, this, &FloorTool::writeToGen);
    w->addWidget(m_undo);
    w->addWidget(m_write);
    root->addWidget(m_writeRow);
    m_log = new QPlainTextEdit;
    m_log->setObjectName("floor-log");
    m_log->setReadOnly(true);
    m_log->setMaximumHeight(110);
    root->addWidget(m_log);
    setMinimumSize(900, 600);
}

void FloorTool::say(const QString& line) { m_log->appendPlainText(line); }

// Reuses the Toast already under the top-level window, or creates one, so repeated messages share
// one widget; the text is also kept in m_lastToast.
void FloorTool::toast(const QString& msg, bool error) {
    m_lastToast = msg;
    QWidget* w = window();
    Toast* t = w ? w->findChild<Toast*>() : nullptr;
    if (!t && w) t = new Toast(w);
    if (t) t->show(msg, error);
}

void FloorTool::readFromGen() {
    QPointer<FloorTool> self(this);
    m_status->setText(QStringLiteral("읽는 중"));
    m_gen.read([self](const FloorReading& r) {
        // The window may have closed while the read was pending.
        if (!self) return;
        self->m_read = r;
        self->m_status->setText(r.message);
        setTone(self->m_status, r.ok ? Tone::None : Tone::Danger);
        // Assignments are dropped because the new reading can have different bays.
        self->m_assign.clear();
        self->refreshCases();
        self->refreshStoreys();
    });
}

void FloorTool::setOnlySelected(bool on) {
    m_onlySel = on;
    m_only->setChecked(on);
    m_assign.clear();
    refreshStoreys();
}

void FloorTool::refreshStoreys() {
    m_storeys.clear();
    m_storey = -1;
    // With the box off, an empty element list is passed instead of the selection.
    if (m_gen.hasModel()) m_storeys = offeredStoreys(m_gen.held(), m_onlySel ? m_read.selected : std::vector<NodeId>{});
    m_storeyBox->clear();
    for (const auto& s : m_storeys) m_storeyBox->addItem(q(s.name) + QStringLiteral(" · EL ") + q(fmt(s.z, 3)) + QStringLiteral(" m"));
    // When firstStorey finds none, m_storey stays −1, the box shows nothing, and refreshBays
    // leaves the plan empty.
    if (const auto first = firstStorey(m_storeys)) {
        m_storey = static_cast<int>(*first);
        m_storeyBox->setCurrentIndex(m_storey);
    }
    refreshBays();
}

void FloorTool::chooseStorey(int i) {
    if (i < 0 || i >= static_cast<int>(m_storeys.size())) return;
    m_storey = i;
    m_storeyBox->setCurrentIndex(i);
    m_assign.clear();
    refreshBays();
}

void FloorTool::refreshBays() {
    m_bays = {};
    if (m_storey >= 0) {
        const gen::ModelReading& r = m_gen.held();
        // The storey's elevation, the chosen elements and the model's metres per length unit are
        // handed to baysAt.
        m_bays = baysAt(r.db, m_storeys[m_storey].z, m_onlySel ? m_read.selected : std::vector<NodeId>{}, r.units.mPerLen);
    }
    m_plan->setBays(m_bays.bays);
    // The warning appears only when a storey is chosen and still yields no bays; it shows the
    // engine's reason, or a default text, followed by the hint about closed beam loops.
    const bool none = m_storey >= 0 && m_bays.bays.empty();
    m_noBays->setVisible(none);
    m_noBays->setText(none ? q(m_bays.reason.empty() ? std::string("칸을 찾지 못했습니다") : m_bays.reason) +
                                 QStringLiteral(". 보가 닫힌 고리를 이루어야 칸이 섭니다")
                           : QString());
    refreshBand();
}

void FloorTool::refreshBand() {
    std::vector<std::string> order;
    for (const auto& t : m_types) order.push_back(t.name);
    m_plan->setAssign(m_assign, order);
    m_band->setText(q(bandText(m_bays.bays, m_plan->selection().size(), m_assign)));
    // Disabled while FloorGen is busy; the write callback calls refreshBand again to re-enable it.
    m_write->setEnabled(!m_assign.empty() && !m_gen.busy());
}

void FloorTool::refreshCases() {
    const Json& stld = m_gen.held().entries("STLD");
    // Each box lists first the cases whose TYPE matches ("D" for the DL box, "L" for the LL box),
    // then all the others, then a "new" entry whose data is the new name. Index 0 therefore picks
    // the first matching case, else the first other case, else the new one.
    for (auto [box, type, fresh] : {std::tuple{m_dlCase, "D", "DL"}, std::tuple{m_llCase, "L", "LL"}}) {
        box->clear();
        std::vector<std::pair<std::string, std::string>> first, rest;
        if (stld.is_object())
            for (const auto& e : stld) {
                const std::string n = e.value("NAME", std::string()), t = e.value("TYPE", std::string());
                // Cases without a NAME cannot be chosen and are left out.
                if (n.empty()) continue;
                (t == type ? first : rest).emplace_back(n, t);
            }
        for (const auto* list : {&first, &rest})
            for (const auto& [n, t] : *list) box->addItem(q(n) + " (" + q(t) + ")", q(n));
        box->addItem(QStringLiteral("새로 만들기: ") + fresh, QString(fresh));
        box->setCurrentIndex(0);
    }
}

// Reads the item data, not the shown text, so the "(type)" suffix and the "new" label never reach
// the plan.
Cases FloorTool::cases() const { return {u8(m_dlCase->currentData().toString()), u8(m_llCase->currentData().toString())}; }

// Returns the smallest unused FLn; with FL1 and FL3 in the table it returns FL2. The loop ends
// because the table is finite.
QString FloorTool::nextTypeName() const {
    for (int n = 1;; ++n) {
        const std::string name = "FL" + std::to_string(n);
        bool used = false;
        for (const auto& t : m_types) used = used || t.name == name;
        if (!used) return q(name);
    }
}

void FloorTool::refreshTypes() {
    // Rows are hidden and deleted later because commit calls refreshTypes from inside a row's own
    // editingFinished, while that line edit is still sending.
    while (QLayoutItem* it = m_typeRows->takeAt(0)) {
        if (it->widget()) {
            it->widget()->hide();
            it->widget()->deleteLater();
        }
        delete it;
    }
    auto* head = new QLabel(QStringLiteral("타입 · DL · LL (kN/㎡)"));
    setTone(head, Tone::Sub);
    m_typeRows->addWidget(head);
    for (int i = 0; i < static_cast<int>(m_types.size()); ++i) {
        const LoadType& t = m_types[i];
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QString::number(i + 1)));
        auto* name = new QLineEdit(q(t.name));
        name->setObjectName(QStringLiteral("type-name-%1").arg(i));
        auto* dl = new QLineEdit(plainNumber(t.DL));
        auto* ll = new QLineEdit(plainNumber(t.LL));
        for (auto* e : {dl, ll}) e->setFixedWidth(60);
        h->addWidget(name, 1);
        h->addWidget(dl);
        h->addWidget(ll);
        auto* assign = new QPushButton(QStringLiteral("배정"));
        auto* del = new QPushButton(QStringLiteral("삭제"));
        h->addWidget(assign);
        h->addWidget(del);
        m_typeRows->addWidget(row);
        // Applies the row's three fields together: a blank load counts as 0, while text that is
        // not a number or lies outside [0, 1e6) is refused with a toast. Example: "-2" parses but
        // fails D >= 0; "" fails to parse but is blank, so it becomes 0.
        auto commit = [this, i, name, dl, ll] {
            bool okD = false, okL = false;
            const double D = dl->text().trimmed().toDouble(&okD), L = ll->text().trimmed().toDouble(&okL);
            if ((!okD && !dl->text().trimmed().isEmpty()) || (!okL && !ll->text().trimmed().isEmpty()) ||
                (okD && !(std::isfinite(D) && D >= 0 && D < 1e6)) || (okL && !(std::isfinite(L) && L >= 0 && L < 1e6))) {
                toast(QStringLiteral("하중 값은 0 이상 1,000,000 미만의 수로 넣으십시오 (타입 %1)").arg(i + 1), true);
                // Rebuilding the rows puts the stored values back into the fields the user
                // mistyped.
                refreshTypes();
                return;
            }
            setType(i, name->text().trimmed(), okD ? D : 0, okL ? L : 0);
        };
        // Any of the three fields finishing an edit commits the whole row.
        connect(name, &QLineEdit::editingFinished, this, commit);
        connect(dl, &QLineEdit::editingFinished, this, commit);
        connect(ll, &QLineEdit::editingFinished, this, commit);
        // The row index is captured by value; this holds because each change to the table rebuilds
        // every row with fresh indices.
        connect(assign, &QPushButton::clicked, this, [this, i] { assignRow(i); });
        connect(del, &QPushButton::clicked, this, [this, i] { deleteType(i); });
    }
    refreshBand();
}

void FloorTool::addType() {
    m_types.push_back({u8(nextTypeName()), 0, 0});
    refreshTypes();
}

void FloorTool::setType(int row, const QString& name, double DL, double LL) {
    if (row < 0 || row >= static_cast<int>(m_types.size())) return;
    LoadType& t = m_types[row];
    const std::string old = t.name, now = u8(name);
    // Leaving focus without a change returns here, so no rebuild takes place.
    if (t.name == now && t.DL == DL && t.LL == LL) return;
    // A rename keeps the bays assigned to the type.
    if (old != now)
        for (auto& [k, v] : m_assign)
            if (v == old) v = now;
    t = {now, DL, LL};
    refreshTypes();
}

void FloorTool::deleteType(int row) {
    if (row < 0 || row >= static_cast<int>(m_types.size())) return;
    const std::string name = m_types[row].name;
    // Assignments to the deleted type go with it.
    for (auto it = m_assign.begin(); it != m_assign.end();)
        it = it->second == name ? m_assign.erase(it) : std::next(it);
    m_types.erase(m_types.begin() + row);
    // The table always keeps at least one row.
    if (m_types.empty()) m_types.push_back({u8(nextTypeName()), 0, 0});
    refreshTypes();
}

void FloorTool::assignRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_types.size())) return;
    // Selected bays take this row's type, replacing any type they had before.
    for (const auto& k : m_plan->selection()) m_assign[k] = m_types[row].name;
    refreshBand();
}

void FloorTool::importTypes() {
    // The callers expect no result, so a failure returns the toast's void straight away.
    if (!m_gen.hasModel()) return toast(QStringLiteral("먼저 젠에서 읽으십시오"), true);
    const gen::ModelReading& r = m_gen.held();
    const Json& fbld = r.entries("FBLD");
    if (!fbld.is_object() || fbld.empty()) return toast(QStringLiteral("젠에 바닥하중 타입이 없습니다"), true);
    // Converts force per length² to kN/m². Example: kNPerForce 1 and mPerLen 0.001 give 1/1e-6 =
    // 1e6. When the units are not known, values are taken as already in kN/m².
    const double toKNm2 = r.units.known ? r.units.kNPerForce / (r.units.mPerLen * r.units.mPerLen) : 1;
    std::vector<LoadType> fresh;
    for (const auto& e : fbld) {
        const std::string name = e.value("NAME", std::string());
        if (name.empty()) continue;
        bool listed = false;
        for (const auto& t : m_types) listed = listed || t.name == name;
        for (const auto& t : fresh) listed = listed || t.name == name;
        // Names already in the table, or seen earlier in this import, are skipped.
        if (listed) continue;
        const gen::FloorLoad fl = gen::floorLoad(name, fbld, r.entries("STLD"));
        // Magnitudes only, since the tool applies direction itself through m_downNeg; rounded to
        // three decimals, so 2.4999 becomes 2.5.
        fresh.push_back({name, std::round(std::abs(fl.DL * toKNm2) * 1000) / 1000, std::round(std::abs(fl.LL * toKNm2) * 1000) / 1000});
    }
    if (fresh.empty()) return toast(QStringLiteral("새로 가져올 타입이 없습니다"), false);
    // The untouched starting row makes way.
    if (m_types.size() == 1 && m_types[0].name == "FL1" && m_types[0].DL == 0 && m_types[0].LL == 0) {
        bool used = false;
        for (const auto& [k, v] : m_assign) used = used || v == "FL1";
        if (!used) m_types.clear();
    }
    for (auto& t : fresh) m_types.push_back(std::move(t));
    refreshTypes();
    toast(QStringLiteral("젠 타입 %1개를 가져왔습니다").arg(fresh.size()), false);
}

void FloorTool::setDownNegative(bool on) {
    // Applied only at the next write, as the sign passed to plan.
    m_downNeg = on;
    m_down->setChecked(on);
}

void FloorTool::writeToGen() {
    // Nothing is written without assignments and a chosen storey.
    if (m_assign.empty() || m_storey < 0) return;
    // 1. Names of the types in use.
    std::set<std::string> used;
    for (const auto& [k, v] : m_assign) used.insert(v);
    QStringList problems;
    for (const auto& t : m_types)
        if (used.count(t.name))
            if (auto p = nameProblem(t.name)) problems << q(t.name) + " - " + q(*p);
    if (!problems.isEmpty()) {
        say(problems.join(QStringLiteral(" · ")));
        return toast(QStringLiteral("타입 이름을 고치십시오"), true);
    }
    // 2. The plan.
    const Plan p = floor::plan(m_bays.bays, m_types, m_assign, cases(), m_gen.held().units, m_downNeg ? -1 : 1);
    if (p.areas.empty() || p.types.empty()) {
        say(QStringLiteral("배정한 칸이 없거나 값이 전부 0 입니다"));
        return toast(QStringLiteral("배정한 칸이 없거나 값이 전부 0 입니다"), true);
    }
    // The write row anchors the confirmation panel and the write button is disabled while writing.
    WriteJob job{p, cases(), m_storeys[m_storey].z, q(m_storeys[m_storey].name), m_writeRow, m_write};
    QPointer<FloorTool> self(this);
    m_gen.write(job, [self](bool) {
        if (!self) return;
        // Cases are listed again because the write may have added new load cases to the model.
        self->refreshCases();
        self->refreshBand();
    });
}

void FloorTool::undoLast() {
    QPointer<FloorTool> self(this);
    // The undo button is handed over so FloorGen can disable it while undoing.
    m_gen.undo(m_writeRow, m_undo, [self](bool) {
        if (self) self->refreshBand();
    });
}

QString FloorTool::status() const { return m_status->text(); }
QString FloorTool::band() const { return m_band->text(); }
// Empty while the warning is hidden, even though its text may still be set.
QString FloorTool::noBays() const { return m_noBays->isHidden() ? QString() : m_noBays->text(); }
QString FloorTool::logText() const { return m_log->toPlainText(); }

}  // namespace kesto::floor
