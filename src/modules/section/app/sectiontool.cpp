/*
 * Runs the section lookup window over a SectionEngine table: family cards, a search box, a
 * favourites switch and four numeric filters choose which records the tree lists, and a click
 * shows one record's detail with its sketch, copyable values and self weight. Every change to the
 * query state ends in refreshList, which rebuilds the tree and then refreshDetail, so the two
 * never disagree. The cart of chosen names is kept in the settings store under CART_KEY and every
 * cart change runs storeCart, refreshCart and refreshList in that order. MGT export and comparison
 * are built as one sub page at a time on a QStackedWidget whose index 0 is the main page.
 */
#include "modules/section/app/sectiontool.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>

#include "base/jsonlimits.h"
#include "base/numfmt.h"
#include "core/dialogs.h"
#include "core/files.h"
#include "core/settingsstore.h"

namespace kesto::section {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// One property's key in the record, its display label and its unit; an empty unit means the value
// is printed bare.
struct FieldInfo {
    const char* field;
    const char* label;
    const char* unit;
};
// Labels and units of the properties; the order is the order of the details.
constexpr FieldInfo PROPS[] = {
    {"A", "A", "cm²"},          {"W", "W", "kg/m"},          {"Ix", "Ix", "cm⁴"},        {"rx", "rx", "cm"},
    {"Zx", "Zx", "cm³"},        {"Cx", "Cx", "cm"},          {"Iy", "Iy", "cm⁴"},        {"ry", "ry", "cm"},
    {"Zy", "Zy", "cm³"},        {"Cy", "Cy", "cm"},          {"Iu_max", "Iu(max)", "cm⁴"}, {"iu_max", "iu(max)", "cm"},
    {"Iv_min", "Iv(min)", "cm⁴"}, {"iv_min", "iv(min)", "cm"}, {"tan_alpha", "tanα", ""},
};
// Linear search over PROPS; returns null for any key not listed there, such as the dimensions H or
// B, so callers must check it, except where the key comes from a list whose keys are all in PROPS.
const FieldInfo* prop(std::string_view f) {
    for (const auto& p : PROPS)
        if (f == p.field) return &p;
    return nullptr;
}

// Pipes are round: one I, one i and one Z serve both axes.
QString labelOf(const Record& r, std::string_view field) {
    // Only the 원형강관 type renames its strong-axis fields; every other field and type falls through
    // to the table below.
    if (r.type == "원형강관") {
        if (field == "Ix") return "I";
        if (field == "rx") return "i";
        if (field == "Zx") return "Z";
    }
    if (const FieldInfo* p = prop(field)) return p->label;
    // A key not in PROPS is shown as its own name.
    return q(std::string(field));
}

// Dimension labels by family, over the fields the family has.
std::vector<std::pair<std::string, QString>> dimsOf(const Record& r) {
    // Pipes show H as D and tw as t, tubes H, B and t, and angles a fixed list of five; any other
    // family shows only those of H, B, tw, tf, r1 and r2 its family has a column for, each under
    // its own key, and nothing when the record has no family.
    if (r.type == "원형강관") return {{"H", "D"}, {"tw", "t"}};
    if (r.type == "각형강관") return {{"H", "H"}, {"B", "B"}, {"tw", "t"}};
    if (r.family && r.family->prefix == "L") return {{"H", "H"}, {"B", "B"}, {"tw", "t"}, {"r1", "r1"}, {"r2", "r2"}};
    std::vector<std::pair<std::string, QString>> out;
    for (const char* f : {"H", "B", "tw", "tf", "r1", "r2"})
        if (r.family && r.family->index(f) >= 0) out.push_back({f, f});
    return out;
}

// The printed precision of a value: as many decimals as its shortest form has, at most four.
QString num(double v) {
    // A non-finite value prints as "-", so a missing number never shows as nan or inf.
    if (!std::isfinite(v)) return "-";
    const std::string s = shortNum(v);
    const auto dot = s.find('.');
    // If the shortest form is "12.5" one decimal is printed, "300" gives none, and a form with six
    // decimals is cut to four.
    const int dec = dot == std::string::npos ? 0 : std::min<int>(4, static_cast<int>(s.size() - dot - 1));
    return q(kesto::fmt(v, dec));
}

QString valueText(const Record& r, std::string_view field, bool withUnit = true) {
    const double v = r.get(field);
    QString t = num(v);
    const FieldInfo* p = prop(field);
    // The unit is added only when asked for, when the property has one (tanα has none) and when
    // the value is finite, so "-" never carries a unit.
    if (withUnit && p && *p->unit && std::isfinite(v)) t += QStringLiteral(" ") + p->unit;
    return t;
}

// A word-wrapping label; the optional object name is what style sheets and lookups such as
// "subline" or "rowlabel" select on.
QLabel* label(const QString& text, const char* objectName = nullptr) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    if (objectName) l->setObjectName(objectName);
    return l;
}

// A value that copies itself when clicked.
class CopyLabel : public QLabel {
public:
    // Only a left-button press runs the callback; other buttons and an empty callback do nothing.
    CopyLabel(const QString& text, std::function<void()> onClick) : QLabel(text), m_click(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && m_click) m_click();
    }

private:
    std::function<void()> m_click;
};

// Schematic of the section, to scale, from its dimensions.
class Sketch : public QWidget {
public:
    // Fixed at 170×170 so every section is drawn into the same square.
    explicit Sketch(const Record& r) : m_r(r) { setFixedSize(170, 170); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A record without B is drawn square from H, and one without tf uses tw as the flange
        // thickness, which is what pipes, tubes and angles need.
        const double H = m_r.get("H"), B = m_r.has("B") ? m_r.get("B") : H, tw = m_r.get("tw");
        const double tf = m_r.has("tf") ? m_r.get("tf") : tw;
        // The larger of H and B is scaled to 140 px, leaving a 15 px margin in the 170 px square;
        // for H 400 and B 200 the scale is 0.35.
        const double s = 140.0 / std::max(H, B);
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(s, s);
        QPainterPath path;
        // Odd-even filling makes the inner ellipse or rectangle of a pipe or tube cut a hole
        // instead of filling over it.
        path.setFillRule(Qt::OddEvenFill);
        const std::string& pre = m_r.family ? m_r.family->prefix : std::string();
        if (pre == "Ø") {
            path.addEllipse(QPointF(0, 0), H / 2, H / 2);
            path.addEllipse(QPointF(0, 0), H / 2 - tw, H / 2 - tw);
        } else if (pre == "□") {
            path.addRoundedRect(QRectF(-B / 2, -H / 2, B, H), 2 * tw, 2 * tw);
            path.addRoundedRect(QRectF(-B / 2 + tw, -H / 2 + tw, B - 2 * tw, H - 2 * tw), tw, tw);
        } else if (pre == "L") {
            QPolygonF poly{{-B / 2, H / 2}, {B / 2, H / 2}, {B / 2, H / 2 - tw}, {-B / 2 + tw, H / 2 - tw},
                           {-B / 2 + tw, -H / 2}, {-B / 2, -H / 2}};
            path.addPolygon(poly);
            path.closeSubpath();
        } else if (pre == "C" || pre == "PFC") {
            QPolygonF poly{{-B / 2, -H / 2}, {B / 2, -H / 2}, {B / 2, -H / 2 + tf}, {-B / 2 + tw, -H / 2 + tf},
                           {-B / 2 + tw, H / 2 - tf}, {B / 2, H / 2 - tf}, {B / 2, H / 2}, {-B / 2, H / 2}};
            path.addPolygon(poly);
            path.closeSubpath();
        } else {
            QPolygonF poly{{-B / 2, -H / 2}, {B / 2, -H / 2}, {B / 2, -H / 2 + tf}, {tw / 2, -H / 2 + tf},
                           {tw / 2, H / 2 - tf}, {B / 2, H / 2 - tf}, {B / 2, H / 2}, {-B / 2, H / 2},
                           {-B / 2, H / 2 - tf}, {-tw / 2, H / 2 - tf}, {-tw / 2, -H / 2 + tf}, {-B / 2, -H / 2 + tf}};
            path.addPolygon(poly);
            path.closeSubpath();
        }
        // The pen width is divided by the scale so the stroke stays 1.2 px wide on screen whatever
        // the section size.
        p.setPen(QPen(QColor("#f97316"), 1.2 / s));
        p.setBrush(QColor(249, 115, 22, 60));
        p.drawPath(path);
    }

private:
    // A reference, not a copy: the record must outlive the sketch, which holds for records owned
    // by the engine since the sketch is rebuilt with each detail refresh.
    const Record& m_r;
};

// Empties a layout. The widgets are unparented at once (so no search finds them) and deleted later,
// because the button that asked for the rebuild may still be inside its click signal.
void clearLayout(QLayout* layout) {
    // A nested layout is emptied before its item is deleted, so widgets inside it also go through
    // the hide, unparent and deferred delete path.
    while (QLayoutItem* it = layout->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        if (it->layout()) clearLayout(it->layout());
        delete it;
    }
}

QString joinNames(const std::vector<std::string>& names, const QString& sep) {
    QStringList l;
    for (const auto& n : names) l << q(n);
    return l.join(sep);
}

}  // namespace

// When the engine fails to load, build shows only an error label and the cart and list are never
// touched; otherwise the stored cart is loaded before refreshList so the list's cart column starts
// with the right ✓ marks.
SectionTool::SectionTool(QWidget* parent) : QWidget(parent) {
    setObjectName("sectiontool");
    m_engine.load();
    build();
    if (!m_engine.loaded()) return;
    loadCart();
    refreshList();
    refreshCart();
}

// Keeps ASCII letters, digits and _ . -, turns every other character into '_' and adds ".mgt";
// "H-400×200" becomes "H-400_200.mgt".
QString SectionTool::cartFileName(const QString& name) {
    QString out;
    for (QChar c : name) out += (c.isLetterOrNumber() && c.unicode() < 128) || c == '_' || c == '.' || c == '-' ? c : QChar('_');
    return out + ".mgt";
}

// With no loaded engine only the message is built and every member widget stays null, which is why
// the refresh and page methods check their widgets before use.
void SectionTool::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    if (!m_engine.loaded()) {
        outer->addWidget(label(QStringLiteral("단면 데이터를 불러오지 못했습니다")));
        return;
    }
    m_stack = new QStackedWidget;
    outer->addWidget(m_stack);
    auto* main = new QWidget;
    auto* v = new QVBoxLayout(main);
    v->setContentsMargins(0, 0, 0, 0);

    // Family cards: the families present, then those no source had, which can only say so.
    m_cards = new QHBoxLayout;
    m_cards->setSpacing(4);
    // One checkable card per family with rows, showing its row count; the "family" property lets
    // refreshList check the card that matches m_family.
    for (const auto& f : m_engine.table().types) {
        auto* b = new QPushButton(q(f.name) + QStringLiteral("\n%1종").arg(f.rows.size()));
        b->setObjectName("tab");
        b->setCheckable(true);
        b->setProperty("family", q(f.name));
        connect(b, &QPushButton::clicked, this, [this, n = q(f.name)] { chooseFamily(n); });
        m_cards->addWidget(b);
    }
    // Families without data get a card too, not checkable; choosing one makes currentList empty,
    // so refreshList shows why the family is missing.
    for (const auto& a : m_engine.table().absent) {
        auto* b = new QPushButton(q(a.name) + QStringLiteral("\n미수록"));
        b->setProperty("family", q(a.name));
        b->setToolTip(QStringLiteral("%1 (%2종)은 공개된 원자료가 없어 수록하지 않았습니다").arg(q(a.std)).arg(a.rowsInStandard));
        connect(b, &QPushButton::clicked, this, [this, n = q(a.name)] { chooseFamily(n); });
        m_cards->addWidget(b);
    }
    auto* cardScroll = new QScrollArea;
    auto* cardHost = new QWidget;
    cardHost->setLayout(m_cards);
    cardScroll->setWidget(cardHost);
    cardScroll->setWidgetResizable(true);
    cardScroll->setFixedHeight(70);
    cardScroll->setFrameShape(QFrame::NoFrame);
    v->addWidget(cardScroll);

    auto* bar = new QHBoxLayout;
    m_search = new QLineEdit;
    m_search->setPlaceholderText(QStringLiteral("규격 검색 (예: 400x200, h400*200)"));
    // textEdited fires only on typing, not on setText, so setQuery writing the box back does not
    // call itself again.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& t) { setQuery(t); });
    bar->addWidget(m_search, 1);
    m_favButton = new QPushButton(QStringLiteral("자주 쓰는 단면"));
    m_favButton->setCheckable(true);
    connect(m_favButton, &QPushButton::clicked, this, [this](bool on) { setFavorites(on); });
    bar->addWidget(m_favButton);
    m_filterButton = new QPushButton(QStringLiteral("조건"));
    m_filterButton->setCheckable(true);
    bar->addWidget(m_filterButton);
    v->addLayout(bar);

    m_filterPanel = new QWidget;
    auto* fl = new QHBoxLayout(m_filterPanel);
    fl->setContentsMargins(0, 0, 0, 0);
    // The key order here matches m_filterEdits by index and the key list in setFilter.
    const char* fkeys[4] = {"minZx", "minIx", "maxH", "maxW"};
    const char* flabels[4] = {"Zx 이상 (cm³)", "Ix 이상 (cm⁴)", "H 이하 (mm)", "W 이하 (kg/m)"};
    for (int i = 0; i < 4; ++i) {
        fl->addWidget(new QLabel(QString::fromUtf8(flabels[i])));
        m_filterEdits[i] = new QLineEdit;
        m_filterEdits[i]->setMaximumWidth(80);
        connect(m_filterEdits[i], &QLineEdit::textEdited, this,
                [this, k = QString(fkeys[i])](const QString& t) { setFilter(k, t); });
        fl->addWidget(m_filterEdits[i]);
    }
    auto* clear = new QPushButton(QStringLiteral("지움"));
    connect(clear, &QPushButton::clicked, this, &SectionTool::clearFilters);
    fl->addWidget(clear);
    fl->addStretch();
    m_filterPanel->setVisible(false);
    // The filter panel starts hidden and follows the button's checked state directly, without a
    // refresh.
    connect(m_filterButton, &QPushButton::toggled, m_filterPanel, &QWidget::setVisible);
    v->addWidget(m_filterPanel);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_list = new QTreeWidget;
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({QStringLiteral("규격"), QStringLiteral("Zx cm³"), QStringLiteral("W kg/m"), QString()});
    m_list->setRootIsDecorated(false);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->setColumnWidth(1, 80);
    m_list->setColumnWidth(2, 70);
    m_list->setColumnWidth(3, 34);
    // Only the Zx and W columns sort; clicks on the name column and the cart column's header do
    // nothing.
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int col) {
        if (col == 1) clickSort("Zx");
        if (col == 2) clickSort("W");
    });
    // Group heads carry no name in UserRole, so clicks on them are ignored; column 3 toggles the
    // cart, with Shift held it works on a range, and any other column selects the row.
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int col) {
        const QString name = it->data(0, Qt::UserRole).toString();
        if (name.isEmpty()) return;
        if (col == 3)
            clickAdd(name, QApplication::keyboardModifiers() & Qt::ShiftModifier);
        else
            select(name);
    });
    left->addWidget(m_list, 1);
    m_empty = label(QString(), "subline");
    left->addWidget(m_empty);
    body->addLayout(left, 5);

    auto* detailScroll = new QScrollArea;
    detailScroll->setWidgetResizable(true);
    detailScroll->setFrameShape(QFrame::NoFrame);
    m_detail = new QWidget;
    m_detailLayout = new QVBoxLayout(m_detail);
    m_detailLayout->setAlignment(Qt::AlignTop);
    detailScroll->setWidget(m_detail);
    // The list and the detail share the width 5 to 6.
    body->addWidget(detailScroll, 6);
    v->addLayout(body, 1);

    // The cart bar is hidden by refreshCart while the cart is empty.
    m_cartBar = new QWidget;
    m_cartLayout = new QHBoxLayout(m_cartBar);
    m_cartLayout->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_cartBar);

    m_footer = label(QString(), "subline");
    v->addWidget(m_footer);
    // The main page must stay index 0: page and showMain rely on it, and each sub page is added
    // after it.
    m_stack->addWidget(main);
}

// Linear search by exact name over all records; a null result is how each action rejects names the
// table does not have, and the pointer refers to the engine's own record.
const Record* SectionTool::rec(const QString& name) const {
    const std::string n = name.toStdString();
    for (const auto& r : m_engine.all())
        if (r.name == n) return &r;
    return nullptr;
}

// Choosing a family clears the search and turns favourites off so the family's list shows; filters
// and sort are kept.
void SectionTool::chooseFamily(const QString& family) {
    m_family = family;
    m_query.clear();
    if (m_search) m_search->clear();
    m_favorites = false;
    if (m_favButton) m_favButton->setChecked(false);
    refreshList();
}

// Writes the box only when its text differs, so a call from outside the box updates it, and any
// query turns favourites off.
void SectionTool::setQuery(const QString& text) {
    m_query = text;
    if (m_search && m_search->text() != text) m_search->setText(text);
    m_favorites = false;
    if (m_favButton) m_favButton->setChecked(false);
    refreshList();
}

void SectionTool::setFavorites(bool on) {
    m_favorites = on;
    if (m_favButton) m_favButton->setChecked(on);
    refreshList();
}

// The parsed value goes into the filter named by field, and the matching edit box is updated only
// if its text differs; an unknown field name changes no filter but still refreshes.
void SectionTool::setFilter(const QString& field, const QString& text) {
    const int before = SectionEngine::filterCount(m_filters);
    const auto v = SectionEngine::parseFilter(text.toStdString());
    if (field == "minZx") m_filters.minZx = v;
    if (field == "minIx") m_filters.minIx = v;
    if (field == "maxH") m_filters.maxH = v;
    if (field == "maxW") m_filters.maxW = v;
    const char* keys[4] = {"minZx", "minIx", "maxH", "maxW"};
    for (int i = 0; i < 4; ++i)
        if (field == keys[i] && m_filterEdits[i] && m_filterEdits[i]->text() != text) m_filterEdits[i]->setText(text);
    // The first filter with no sort orders by weight, so the lightest passing section comes first.
    if (before == 0 && SectionEngine::filterCount(m_filters) > 0 && !m_sort) m_sort = Sort{"W", false};
    refreshList();
}

// Clears all four filters and their boxes; the sort order stays as it was.
void SectionTool::clearFilters() {
    m_filters = {};
    for (auto* e : m_filterEdits)
        if (e) e->clear();
    refreshList();
}

int SectionTool::filterBadge() const { return SectionEngine::filterCount(m_filters); }

// Clicking the sorted column again flips its direction; clicking the other one starts a new sort
// on it.
void SectionTool::clickSort(const QString& key) {
    const std::string k = key.toStdString();
    if (m_sort && m_sort->key == k)
        m_sort->desc = !m_sort->desc;
    else
        m_sort = Sort{k, k == "Zx"};  // Zx opens largest first, W lightest first
    refreshList();
}

// Favourites win over the search text, and the search text over the chosen family; a search runs
// across all families since no type is set, and only favourites and the H형강 family ask for
// grouping.
std::vector<const Record*> SectionTool::currentList() const {
    QueryOptions o;
    o.filters = m_filters;
    o.sort = m_sort;
    const bool present = m_engine.table().family(m_family.toStdString()) != nullptr;
    if (m_favorites) {
        o.group = true;
        return m_engine.favorites(o);
    }
    if (!m_query.trimmed().isEmpty()) {
        o.q = m_query.toStdString();
        // A query with no key (only letters) lists nothing rather than everything.
        if (SectionEngine::normalize(o.q).empty()) return {};
        return m_engine.query(o);
    }
    // A family with no rows in the table, or none chosen, lists nothing.
    if (!present) return {};
    o.type = m_family.toStdString();
    o.group = m_family == QStringLiteral("H형강");
    return m_engine.query(o);
}

// Rebuilds the whole tree from currentList, then the empty message, filter badge, card checks and
// footer, and ends by rebuilding the detail.
void SectionTool::refreshList() {
    if (!m_list) return;
    const auto list = currentList();
    m_list->clear();
    const bool searching = !m_query.trimmed().isEmpty() && !m_favorites;
    // Groups are shown only when browsing favourites or H형강 without a search or a sort, since a
    // sort would split a series across the list.
    const bool grouped = !searching && !m_sort && (m_favorites || m_family == QStringLiteral("H형강"));
    QString lastGroup;
    QTreeWidgetItem* head = nullptr;
    int inGroup = 0;
    const QString computedMark = QStringLiteral(" *");
    auto closeGroup = [&] {
        // Rewrites a head with the text before its first space and the number of rows under it; a
        // series with 12 rows ends as "<series> 12종".
        if (head) head->setText(0, head->text(0).section(' ', 0, 0) + QStringLiteral(" %1종").arg(inGroup));
    };
    for (const Record* r : list) {
        if (grouped) {
            // The group key is the record's series when it has one, else its type.
            const QString g = r->series ? q(*r->series) : q(r->type);
            if (g != lastGroup) {
                closeGroup();
                head = new QTreeWidgetItem(m_list, {g});
                // Heads are enabled but not selectable, and carry no UserRole name, so listedNames
                // and clicks skip them.
                head->setFlags(Qt::ItemIsEnabled);
                QFont f = head->font(0);
                f.setBold(true);
                head->setFont(0, f);
                head->setFirstColumnSpanned(true);
                lastGroup = g;
                inGroup = 0;
            }
            ++inGroup;
        }
        QString name = q(r->name);
        // Search results mix families, so each row also shows its type.
        if (searching) name += QStringLiteral("  · ") + q(r->type);
        if (!r->inKS) name += QStringLiteral("  [KS 미수록]");
        if (r->check) name += QStringLiteral("  [확인]");
        auto* it = new QTreeWidgetItem(m_list);
        it->setText(0, name);
        // UserRole holds the bare name, since the shown text may carry suffixes.
        it->setData(0, Qt::UserRole, q(r->name));
        // " *" marks a computed value; for Zx only when the value is present.
        it->setText(1, valueText(*r, "Zx", false) + (r->computed("Zx") && r->has("Zx") ? computedMark : QString()));
        it->setText(2, valueText(*r, "W", false) + (r->computed("W") ? computedMark : QString()));
        // ✓ for names already in the cart, + for the rest.
        it->setText(3, m_cart.contains(q(r->name)) ? QStringLiteral("✓") : QStringLiteral("+"));
        it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        it->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        it->setTextAlignment(3, Qt::AlignCenter);
        // Keeps the selected record highlighted across rebuilds when it is still listed.
        if (q(r->name) == m_selected) m_list->setCurrentItem(it);
    }
    closeGroup();

    QString empty;
    // The first matching reason wins: active filters, then a search that equals a known non-KS
    // mill size after normalising, then any other search miss, then an absent family; an empty
    // favourites list or a present family with no match gets no text and the label is hidden.
    if (list.empty()) {
        const std::string key = SectionEngine::normalize(m_query.toStdString());
        const auto& nonKs = m_engine.table().nonKs;
        const auto mill = std::find_if(nonKs.begin(), nonKs.end(),
                                       [&](const std::string& n) { return !key.empty() && SectionEngine::normalize(n) == key; });
        const auto* absent = [&]() -> const data::AbsentFamily* {
            for (const auto& a : m_engine.table().absent)
                if (q(a.name) == m_family) return &a;
            return nullptr;
        }();
        if (filterBadge() > 0)
            empty = QStringLiteral("조건에 맞는 규격이 없습니다");
        else if (searching && mill != nonKs.end())
            empty = QStringLiteral("%1 은(는) KS 미수록 제강사 규격으로, 이 표에 들어 있지 않습니다").arg(q(*mill));
        else if (searching)
            empty = QStringLiteral("해당 규격이 없습니다");
        else if (absent)
            empty = QStringLiteral("%1 (%2, %3종)은 공개된 원자료가 없어 수록하지 않았습니다")
                        .arg(q(absent->name), q(absent->std))
                        .arg(absent->rowsInStandard);
    }
    m_empty->setText(empty);
    m_empty->setVisible(!empty.isEmpty());

    if (m_filterButton)
        m_filterButton->setText(filterBadge() ? QStringLiteral("조건 %1").arg(filterBadge()) : QStringLiteral("조건"));
    // A card is checked only while browsing a family, never during a search or in favourites.
    if (m_cards)
        for (int i = 0; i < m_cards->count(); ++i)
            if (auto* b = qobject_cast<QPushButton*>(m_cards->itemAt(i)->widget()))
                b->setChecked(!m_favorites && m_query.isEmpty() && b->property("family").toString() == m_family);
    const auto& meta = m_engine.meta();
    QStringList missing;
    for (const auto& a : m_engine.table().absent) missing << q(a.name);
    m_footer->setText(QStringLiteral("%1 · %2종 · 단위 %3\n* 계산값: 원자료에 없어 표의 값으로 계산한 값 · 미수록 규격군: %4")
                          .arg(q(meta.standard))
                          .arg(meta.count)
                          .arg(q(meta.units), missing.join(QStringLiteral(", "))));
    // Last, so the detail reflects the list just built.
    refreshDetail();
}

// Names of the listed rows in display order, group heads skipped; the Shift range in clickAdd is
// taken from this order.
QStringList SectionTool::listedNames() const {
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QString n = m_list->topLevelItem(i)->data(0, Qt::UserRole).toString();
        if (!n.isEmpty()) out << n;
    }
    return out;
}

// Group heads are the rows with no name in UserRole, returned with their counted text.
QStringList SectionTool::groupHeads() const {
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(0, Qt::UserRole).toString().isEmpty()) out << m_list->topLevelItem(i)->text(0);
    return out;
}

// Returns an empty string while the message label is hidden, even if it still holds old text.
QString SectionTool::emptyText() const { return m_empty && !m_empty->isHidden() ? m_empty->text() : QString(); }
QString SectionTool::footerText() const { return m_footer ? m_footer->text() : QString(); }

// Unknown names are ignored; selecting also sets the anchor for a following Shift-click, and only
// the detail is rebuilt.
void SectionTool::select(const QString& name) {
    if (!rec(name)) return;
    m_selected = name;
    m_lastClicked = name;
    refreshDetail();
}

// Rebuilds the detail from nothing on each call; the widgets' callbacks capture r, the record's
// pointer in the engine.
void SectionTool::refreshDetail() {
    if (!m_detailLayout) return;
    clearLayout(m_detailLayout);
    const Record* r = rec(m_selected);
    if (!r) {
        m_detailLayout->addWidget(label(QStringLiteral("목록에서 규격을 고르십시오"), "subline"));
        return;
    }
    auto* title = label(q(r->name), "headname");
    title->setObjectName("detail-name");
    m_detailLayout->addWidget(title);
    m_detailLayout->addWidget(label(q(r->type) + (r->series ? QStringLiteral(" · ") + q(*r->series) : QString()), "subline"));
    m_detailLayout->addWidget(label(r->inKS ? q(r->std) : QStringLiteral("제강사 자체규격 · KS D 3502 미수록"), "subline"));

    QStringList notes;
    if (r->check)
        notes << QStringLiteral("확인이 필요한 값이 있습니다. 이 규격은 일부 값이 카탈로그와 다를 수 있습니다. 설계에 쓰기 전에 대조하십시오.");
    if (r->note) notes << q(*r->note);
    QStringList emptyLabels;
    // Lists properties whose column the family has but this record leaves empty, so a reader sees
    // which checks it cannot serve.
    for (const auto& p : PROPS)
        if (r->family->index(p.field) >= 0 && !r->has(p.field)) emptyLabels << labelOf(*r, p.field);
    if (!emptyLabels.isEmpty())
        notes << QStringLiteral("%1 값 없음. 이 값이 필요한 검토에는 쓸 수 없습니다.").arg(emptyLabels.join(", "));
    if (!notes.isEmpty()) {
        auto* box = label(notes.join("\n"));
        box->setObjectName("notebox");
        box->setStyleSheet("QLabel#notebox { background: #fff7ed; color: #9a3412; border: 1px solid #fdba74; border-radius: 6px; padding: 6px; }");
        m_detailLayout->addWidget(box);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(new Sketch(*r));
    auto* keys = new QGridLayout;
    std::vector<std::string> keyFields;
    // Pipes show A, W, Zx, Ix and rx; other families show A, W, Zx and Ix, then Iy when the family
    // has it, then iv_min for families with principal axes or ry otherwise.
    if (r->type == "원형강관")
        keyFields = {"A", "W", "Zx", "Ix", "rx"};
    else {
        keyFields = {"A", "W", "Zx", "Ix"};
        if (r->family->index("Iy") >= 0) keyFields.push_back("Iy");
        keyFields.push_back(r->family->index("iv_min") >= 0 ? "iv_min" : "ry");
    }
    // Each value row holds its label, a value that copies itself with a "<label> 복사" toast, and a
    // 계산값 tag when the value is computed and present.
    auto addValue = [this, r](QGridLayout* g, int row, const std::string& f) {
        const QString lab = labelOf(*r, f);
        g->addWidget(new QLabel(lab), row, 0);
        const QString val = valueText(*r, f);
        auto* v = new CopyLabel(val, [this, lab, val] { copy(val, lab + QStringLiteral(" 복사")); });
        g->addWidget(v, row, 1);
        if (r->computed(f) && r->has(f)) g->addWidget(label(QStringLiteral("계산값"), "subline"), row, 2);
    };
    int row = 0;
    for (const auto& f : keyFields) addValue(keys, row++, f);
    top->addLayout(keys, 1);
    m_detailLayout->addLayout(top);

    m_detailLayout->addWidget(label(QStringLiteral("단면치수 (mm)"), "rowlabel"));
    auto* dims = new QGridLayout;
    row = 0;
    for (const auto& [f, lab] : dimsOf(*r)) {
        // Three label and value pairs per grid row: the fifth dimension goes to row 1, columns 2
        // and 3.
        dims->addWidget(new QLabel(lab), row / 3, (row % 3) * 2);
        const QString val = num(r->get(f));
        dims->addWidget(new CopyLabel(val, [this, lab, val] { copy(val, lab + QStringLiteral(" 복사")); }), row / 3, (row % 3) * 2 + 1);
        ++row;
    }
    m_detailLayout->addLayout(dims);

    // Self weight by the standard's rounding.
    auto* wrow = new QHBoxLayout;
    // The length range is 0.1 to 100 m with one decimal, and it starts from m_lengthM so a length
    // set for one section carries over to the next.
    auto* len = new QDoubleSpinBox;
    len->setRange(0.1, 100);
    len->setDecimals(1);
    len->setValue(m_lengthM);
    len->setSuffix(" m");
    auto* wl = new QLabel;
    wl->setObjectName("selfweight");
    // Stores the length back into m_lengthM and shows the weight the engine gives for that length.
    auto update = [this, r, wl](double L) {
        m_lengthM = L;
        wl->setText(QStringLiteral("자중 %1 m = %2 kg").arg(num(L), num(SectionEngine::weight(*r, L))));
    };
    update(m_lengthM);
    // The label is the connection's context, so the connection ends when the label is deleted at
    // the next rebuild.
    connect(len, &QDoubleSpinBox::valueChanged, wl, update);
    wrow->addWidget(len);
    wrow->addWidget(wl, 1);
    m_detailLayout->addLayout(wrow);

    auto* details = new QToolButton;
    details->setText(QStringLiteral("상세 단면성능"));
    details->setCheckable(true);
    details->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    details->setArrowType(Qt::RightArrow);
    auto* detailBox = new QWidget;
    auto* dg = new QVBoxLayout(detailBox);
    dg->setContentsMargins(0, 0, 0, 0);
    // Pipes get area and one axis group; other types get area, strong axis, weak axis and
    // principal axes, each cut to the fields the family has and dropped when none remain.
    std::vector<std::pair<QString, std::vector<std::string>>> groups;
    if (r->type == "원형강관")
        groups = {{"단면적 · 단위무게", {"A", "W"}}, {"단면 성능", {"Ix", "rx", "Zx"}}};
    else
        groups = {{"단면적 · 단위무게", {"A", "W"}},
                  {"강축 (X)", {"Ix", "rx", "Zx", "Cx"}},
                  {"약축 (Y)", {"Iy", "ry", "Zy", "Cy"}},
                  {"주축 (u · v)", {"Iu_max", "iu_max", "Iv_min", "iv_min", "tan_alpha"}}};
    for (const auto& [name, fields] : groups) {
        std::vector<std::string> have;
        for (const auto& f : fields)
            if (r->family->index(f) >= 0) have.push_back(f);
        if (have.empty()) continue;
        dg->addWidget(label(name, "rowlabel"));
        auto* g = new QGridLayout;
        int i = 0;
        for (const auto& f : have) addValue(g, i++, f);
        dg->addLayout(g);
    }
    // The detailed properties start collapsed on every rebuild; the toggle shows them and turns
    // the arrow down.
    detailBox->setVisible(false);
    connect(details, &QToolButton::toggled, detailBox, [details, detailBox](bool on) {
        detailBox->setVisible(on);
        details->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });
    m_detailLayout->addWidget(details);
    m_detailLayout->addWidget(detailBox);

    auto* buttons = new QHBoxLayout;
    // The button's text tells whether the selected section is in the cart; clicking it toggles the
    // section like the list's cart column.
    const bool in = m_cart.contains(m_selected);
    auto* add = new QPushButton(in ? QStringLiteral("담음 ✓") : QStringLiteral("담기"));
    connect(add, &QPushButton::clicked, this, [this] { clickAdd(m_selected, false); });
    buttons->addWidget(add);
    auto* cv = new QPushButton(QStringLiteral("값 복사"));
    connect(cv, &QPushButton::clicked, this, [this] { copy(valuesText(), QStringLiteral("단면성능을 복사했습니다")); });
    buttons->addWidget(cv);
    auto* cn = new QPushButton(QStringLiteral("규격명 복사"));
    connect(cn, &QPushButton::clicked, this, [this] { copy(m_selected, QStringLiteral("규격명을 복사했습니다")); });
    buttons->addWidget(cn);
    // MGT export is offered only when the record is marked for it and the MGT writer knows a shape
    // for its type.
    if (r->mgt && !SectionMGT::shape(r->type).empty()) {
        auto* mgt = new QPushButton(QStringLiteral("MGT"));
        mgt->setObjectName("primary");
        connect(mgt, &QPushButton::clicked, this, &SectionTool::openMgtSingle);
        buttons->addWidget(mgt);
    }
    m_detailLayout->addLayout(buttons);
}

// Collects the text of every non-empty label, then of every button, in the detail pane, including
// those in the collapsed details.
QString SectionTool::detailText() const {
    QStringList out;
    for (QLabel* l : m_detail->findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l->text();
    for (QAbstractButton* b : m_detail->findChildren<QAbstractButton*>()) out << b->text();
    return out.join("\n");
}

// Tab-separated rows: name, family, dimensions in mm, then each property the family has with its
// unit and a 계산값 tag when computed; pipes skip Iy, ry and Zy since their I, i and Z serve both
// axes.
QString SectionTool::valuesText() const {
    const Record* r = rec(m_selected);
    if (!r) return {};
    QStringList rows;
    rows << QStringLiteral("규격\t") + q(r->name);
    rows << QStringLiteral("규격군\t") + q(r->type);
    for (const auto& [f, lab] : dimsOf(*r)) rows << lab + QStringLiteral(" (mm)\t") + num(r->get(f));
    for (const auto& p : PROPS) {
        if (r->family->index(p.field) < 0) continue;
        if (r->type == "원형강관" && (std::string_view(p.field) == "Iy" || std::string_view(p.field) == "ry" ||
                                      std::string_view(p.field) == "Zy"))
            continue;
        QString line = labelOf(*r, p.field) + QStringLiteral(" (") + p.unit + QStringLiteral(")\t") + num(r->get(p.field));
        if (r->computed(p.field) && r->has(p.field)) line += QStringLiteral("\t계산값");
        rows << line;
    }
    return rows.join("\n");
}

// Without Shift, or when the anchor is empty, the same name or either name is not listed, the name
// is toggled alone; with Shift the inclusive range between the anchor and the name is toggled as a
// whole.
void SectionTool::clickAdd(const QString& name, bool shift) {
    if (!rec(name)) return;
    if (shift && !m_lastClicked.isEmpty() && m_lastClicked != name) {
        const QStringList listed = listedNames();
        int a = listed.indexOf(m_lastClicked), b = listed.indexOf(name);
        if (a >= 0 && b >= 0) {
            if (a > b) std::swap(a, b);
            const QStringList range = listed.mid(a, b - a + 1);
            // If every name in the range is already in the cart, all are removed; otherwise only
            // the missing ones are added. With A B C D listed, anchor B, Shift-click on D and C
            // already in, B and D are added and the toast says 2.
            const bool allIn = std::all_of(range.begin(), range.end(), [this](const QString& n) { return m_cart.contains(n); });
            int n = 0;
            for (const QString& s : range) {
                if (allIn) {
                    m_cart.removeAll(s);
                    ++n;
                } else if (!m_cart.contains(s)) {
                    m_cart << s;
                    ++n;
                }
            }
            toast(allIn ? QStringLiteral("%1개를 뺐습니다").arg(n) : QStringLiteral("%1개를 담았습니다").arg(n));
            m_lastClicked = name;
            // The cart is stored before the refreshes, so the settings hold the new cart even if a
            // refresh is interrupted.
            storeCart();
            refreshCart();
            refreshList();
            return;
        }
    }
    if (m_cart.contains(name))
        m_cart.removeAll(name);
    else
        m_cart << name;
    m_lastClicked = name;
    storeCart();
    refreshCart();
    refreshList();
}

// Empties the cart and stores the empty list at once.
void SectionTool::clearCart() {
    m_cart.clear();
    storeCart();
    refreshCart();
    refreshList();
}

// Reads the cart as a JSON array of names; the depth check runs before parsing, and stored text
// that fails it or is not an array leaves the cart empty.
void SectionTool::loadCart() {
    m_cart.clear();
    const auto v = SettingsStore::instance().get(CART_KEY);
    if (!v) return;
    const QByteArray bytes = v->toUtf8();
    if (!jsonDepthOk(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) return;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isArray()) return;
    // A non-string entry turns into an empty name and is dropped like an unknown one; repeats are
    // dropped, and the stored order is kept.
    for (const auto& x : doc.array()) {
        const QString n = x.toString();
        // A name the table no longer has is dropped silently.
        if (rec(n) && !m_cart.contains(n)) m_cart << n;
    }
}

// Saves the names as a compact JSON array in cart order, replacing the stored value.
void SectionTool::storeCart() {
    QJsonArray a;
    for (const auto& n : m_cart) a.append(n);
    SettingsStore::instance().set(CART_KEY, QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)));
}

// Each chip removes its name through clickAdd, since a name in the cart toggles off; Compare
// appears only with two or more names, batch MGT always.
void SectionTool::refreshCart() {
    if (!m_cartLayout) return;
    clearLayout(m_cartLayout);
    m_cartBar->setVisible(!m_cart.isEmpty());
    if (m_cart.isEmpty()) return;
    m_cartLayout->addWidget(new QLabel(QStringLiteral("담은 단면 %1").arg(m_cart.size())));
    auto* chipsHost = new QWidget;
    auto* chips = new QHBoxLayout(chipsHost);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const QString& n : m_cart) {
        auto* chip = new QPushButton(n + QStringLiteral(" ✕"));
        chip->setFlat(true);
        connect(chip, &QPushButton::clicked, this, [this, n] { clickAdd(n, false); });
        chips->addWidget(chip);
    }
    chips->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidget(chipsHost);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(44);
    scroll->setFrameShape(QFrame::NoFrame);
    m_cartLayout->addWidget(scroll, 1);
    auto* clear = new QPushButton(QStringLiteral("비우기"));
    connect(clear, &QPushButton::clicked, this, &SectionTool::clearCart);
    m_cartLayout->addWidget(clear);
    if (m_cart.size() >= 2) {
        auto* cmp = new QPushButton(QStringLiteral("비교"));
        connect(cmp, &QPushButton::clicked, this, &SectionTool::openCompare);
        m_cartLayout->addWidget(cmp);
    }
    auto* mgt = new QPushButton(QStringLiteral("MGT"));
    connect(mgt, &QPushButton::clicked, this, &SectionTool::openMgtBatch);
    m_cartLayout->addWidget(mgt);
}

// Reuses the window's single Toast child, creating it on first use; without a window nothing is
// shown.
void SectionTool::toast(const QString& msg, bool error) {
    QWidget* w = window();
    Toast* t = w ? w->findChild<Toast*>() : nullptr;
    if (!t && w) t = new Toast(w);
    if (t) t->show(msg, error);
}

// The result callback holds a QPointer to the tool, so a result that arrives after the tool is
// gone shows no toast.
void SectionTool::copy(const QString& text, const QString& okMsg) {
    QPointer<SectionTool> self(this);
    copyText(text, [self, okMsg](bool ok) {
        if (self) self->toast(ok ? okMsg : QStringLiteral("복사 실패. 브라우저 권한을 확인하십시오"), !ok);
    });
}

// On success the toast names only the file, not its folder; on failure it shows the save error in
// red.
void SectionTool::saveMgt(const QString& text, const QString& fileName) {
    const SavedFile f = saveBlob(text.toUtf8(), fileName);
    if (f.ok)
        toast(QFileInfo(f.path).fileName() + QStringLiteral(". 내려받기 폴더에 저장했습니다"));
    else
        toast(f.error, true);
}

// Generates MGT for the selected record under the given iSEC, or returns a failed result with a
// message when nothing is selected.
MgtText SectionTool::singleMgt(int iSEC) const {
    const Record* r = rec(m_selected);
    if (!r) return {false, {}, "내보낼 단면이 없습니다"};
    return SectionMGT::generate({{r, iSEC}});
}

// Resolves the cart names to records, lets the batch assign iSEC numbers from start by gap, and
// reports the sizes it left out; with items numbered 100, 110 and 120 the summary reads "단면 3개 ·
// iSEC 100 ~ 120 [100, 110, 120]", and the list is left off beyond ten items.
MgtText SectionTool::batchMgt(int start, int gap, QString* summary, QString* skipped) const {
    std::vector<const Record*> recs;
    for (const QString& n : m_cart)
        if (const Record* r = rec(n)) recs.push_back(r);
    if (recs.empty()) return {false, {}, "담은 단면이 없습니다"};
    const MgtBatch b = SectionMGT::batch(recs, start, gap);
    if (skipped)
        *skipped = b.skipped.empty() ? QString()
                                     : QStringLiteral("담은 단면 %1종을 뺐습니다. Gen 단면 DB에 없는 규격입니다: %2")
                                           .arg(b.skipped.size())
                                           .arg(joinNames(b.skipped, QStringLiteral(" · ")));
    // The skipped text is filled before this return, so it is shown even when no item remains.
    if (b.items.empty()) return {false, {}, "담은 단면은 Gen 단면 DB에 없습니다"};
    if (summary) {
        *summary = QStringLiteral("단면 %1개 · iSEC %2 ~ %3").arg(b.items.size()).arg(b.items.front().iSEC).arg(b.items.back().iSEC);
        if (b.items.size() <= 10) {
            QStringList l;
            for (const auto& it : b.items) l << QString::number(it.iSEC);
            *summary += QStringLiteral(" [") + l.join(", ") + QStringLiteral("]");
        }
    }
    return SectionMGT::generate(b.items);
}

int SectionTool::page() const { return m_stack ? m_stack->currentIndex() : 0; }

// Returns to the main page and schedules the current sub page for deletion, so each opener starts
// from a single sub page.
void SectionTool::showMain() {
    if (!m_stack) return;
    m_stack->setCurrentIndex(0);
    if (m_subPage) {
        m_stack->removeWidget(m_subPage);
        m_subPage->deleteLater();
        m_subPage = nullptr;
    }
}

// Builds a page with a back button, the caller's controls, a summary, the read-only MGT text and
// copy and save buttons; on a failed result both buttons are disabled and the error is toasted.
QWidget* SectionTool::mgtPage(const MgtText& t, const QString& fileName, const QString& summary, QWidget* controls) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* back = new QPushButton(QStringLiteral("← 목록"));
    connect(back, &QPushButton::clicked, this, &SectionTool::showMain);
    v->addWidget(back, 0, Qt::AlignLeft);
    if (controls) v->addWidget(controls);
    if (!summary.isEmpty()) v->addWidget(label(summary));
    auto* text = new QPlainTextEdit(q(t.text));
    text->setObjectName("mgt-text");
    text->setReadOnly(true);
    v->addWidget(text, 1);
    v->addWidget(label(QStringLiteral("iSEC 번호는 모델에 이미 쓰인 번호와 겹치지 않게 지정하십시오. 겹치면 그 번호를 쓰는 부재의 단면이 바뀝니다.")));
    auto* row = new QHBoxLayout;
    auto* cp = new QPushButton(QStringLiteral("클립보드 복사"));
    auto* sv = new QPushButton(QStringLiteral("파일로 저장"));
    cp->setEnabled(t.ok);
    sv->setEnabled(t.ok);
    const QString content = q(t.text);
    connect(cp, &QPushButton::clicked, this, [this, content] { copy(content, QStringLiteral("MGT를 복사했습니다")); });
    connect(sv, &QPushButton::clicked, this, [this, content, fileName] { saveMgt(content, fileName); });
    row->addWidget(cp);
    row->addWidget(sv);
    row->addStretch();
    v->addLayout(row);
    v->addWidget(label(QStringLiteral("Gen 메뉴 「도구 → MGT 파일 가져오기」로 읽습니다. 단면만 들어가고 부재 지정은 바뀌지 않습니다."), "subline"));
    if (!t.ok) toast(q(t.error), true);
    return page;
}

namespace {
// File-scope values shared by every SectionTool for the life of the program, so a reopened export
// page starts from the last numbers used.
int g_iSEC = 1;  // kept while the program runs
int g_start = 1, g_gap = 1;
}  // namespace

// Each change of the iSEC box rebuilds the whole page by calling this method again, which first
// drops the old page through showMain with deferred deletion while the box's signal is still
// running.
void SectionTool::openMgtSingle() {
    if (!rec(m_selected)) return;
    showMain();
    auto* controls = new QWidget;
    auto* h = new QHBoxLayout(controls);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("iSEC")));
    auto* spin = new QSpinBox;
    spin->setRange(1, 999999);
    spin->setValue(g_iSEC);
    h->addWidget(spin);
    h->addStretch();
    // The file is named after the selected section through cartFileName.
    m_subPage = mgtPage(singleMgt(g_iSEC), cartFileName(m_selected), QString(), controls);
    connect(spin, &QSpinBox::valueChanged, this, [this](int v) {
        g_iSEC = v;
        openMgtSingle();
    });
    m_stack->addWidget(m_subPage);
    m_stack->setCurrentWidget(m_subPage);
}

// Start and gap work like the single page's iSEC box: each change stores the value and rebuilds
// the page, and any skipped-sizes note follows the summary on its own line.
void SectionTool::openMgtBatch() {
    showMain();
    QString summary, skipped;
    const MgtText t = batchMgt(g_start, g_gap, &summary, &skipped);
    auto* controls = new QWidget;
    auto* h = new QHBoxLayout(controls);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("시작 iSEC")));
    auto* start = new QSpinBox;
    start->setRange(1, 999999);
    start->setValue(g_start);
    h->addWidget(start);
    h->addWidget(new QLabel(QStringLiteral("간격")));
    auto* gap = new QSpinBox;
    gap->setRange(1, 10000);
    gap->setValue(g_gap);
    h->addWidget(gap);
    h->addStretch();
    m_subPage = mgtPage(t, QStringLiteral("sections.mgt"), summary + (skipped.isEmpty() ? QString() : "\n" + skipped), controls);
    connect(start, &QSpinBox::valueChanged, this, [this](int v) {
        g_start = v;
        openMgtBatch();
    });
    connect(gap, &QSpinBox::valueChanged, this, [this](int v) {
        g_gap = v;
        openMgtBatch();
    });
    m_stack->addWidget(m_subPage);
    m_stack->setCurrentWidget(m_subPage);
}

// Builds a tab-separated table with a blank corner and one column per cart record that still
// exists: family and dimensions rows, then each listed property at least one family has; fewer
// than two records give an empty string.
QString SectionTool::compareText() const {
    std::vector<const Record*> recs;
    for (const QString& n : m_cart)
        if (const Record* r = rec(n)) recs.push_back(r);
    if (recs.size() < 2) return {};
    QStringList lines;
    QStringList head{QString()};
    for (const Record* r : recs) head << q(r->name);
    lines << head.join('\t');
    QStringList fam{QStringLiteral("규격군")};
    QStringList dims{QStringLiteral("치수 (mm)")};
    for (const Record* r : recs) {
        fam << q(r->type);
        QStringList d;
        for (const auto& [f, lab] : dimsOf(*r))
            if (f != "r1" && f != "r2") d << num(r->get(f));
        dims << d.join(QStringLiteral("×"));
    }
    lines << fam.join('\t') << dims.join('\t');
    for (const char* f : {"A", "W", "Ix", "Zx", "rx", "Iy", "Zy", "ry", "iv_min"}) {
        if (std::none_of(recs.begin(), recs.end(), [&](const Record* r) { return r->family->index(f) >= 0; })) continue;
        // Largest marked, W smallest, A none.
        double best = std::string_view(f) == "W" ? INFINITY : -INFINITY;
        // Only records with a value take part; every record equal to the best is starred, so ties
        // share the star.
        for (const Record* r : recs)
            if (r->has(f)) best = std::string_view(f) == "W" ? std::min(best, r->get(f)) : std::max(best, r->get(f));
        QStringList row{QString::fromUtf8(prop(f)->label) + QStringLiteral(" (") + prop(f)->unit + QStringLiteral(")")};
        for (const Record* r : recs) {
            // A record whose family has no column for the property shows "-".
            QString c = r->family->index(f) >= 0 ? num(r->get(f)) : QStringLiteral("-");
            if (std::string_view(f) != "A" && r->has(f) && r->get(f) == best) c += QStringLiteral(" ★");
            row << c;
        }
        lines << row.join('\t');
    }
    QStringList zw{QStringLiteral("Zx/W (cm³·m/kg)")};
    double best = -INFINITY;
    for (const Record* r : recs)
        if (r->has("Zx") && r->get("W") > 0) best = std::max(best, r->get("Zx") / r->get("W"));
    for (const Record* r : recs) {
        if (!(r->has("Zx") && r->get("W") > 0)) {
            zw << QStringLiteral("-");
            continue;
        }
        const double v = r->get("Zx") / r->get("W");
        zw << q(kesto::fmt(v, 2)) + (v == best ? QStringLiteral(" ★") : QString());
    }
    lines << zw.join('\t');
    return lines.join('\n');
}

// Reads compareText back into a table: the first line gives the column heads after the corner,
// each later line's first cell becomes its row head, and starred cells are bold.
void SectionTool::openCompare() {
    showMain();
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* back = new QPushButton(QStringLiteral("← 목록"));
    connect(back, &QPushButton::clicked, this, &SectionTool::showMain);
    v->addWidget(back, 0, Qt::AlignLeft);
    const QString text = compareText();
    if (text.isEmpty()) {
        v->addWidget(label(QStringLiteral("비교할 단면이 둘 이상이어야 합니다")));
    } else {
        const QStringList lines = text.split('\n');
        v->addWidget(label(QStringLiteral("단면 비교 · %1종").arg(lines.front().split('\t').size() - 1), "rowlabel"));
        // One column per compared section and one row per line after the head line.
        auto* table = new QTableWidget(lines.size() - 1, lines.front().split('\t').size() - 1);
        table->setObjectName("compare-table");
        QStringList heads = lines.front().split('\t');
        heads.removeFirst();
        table->setHorizontalHeaderLabels(heads);
        QStringList rowHeads;
        for (int i = 1; i < lines.size(); ++i) {
            QStringList cells = lines[i].split('\t');
            rowHeads << cells.takeFirst();
            for (int c = 0; c < cells.size(); ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                if (cells[c].endsWith(QStringLiteral("★"))) {
                    QFont f = item->font();
                    f.setBold(true);
                    item->setFont(f);
                }
                table->setItem(i - 1, c, item);
            }
        }
        table->setVerticalHeaderLabels(rowHeads);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->addWidget(table, 1);
        v->addWidget(label(QStringLiteral("행마다 가장 큰 값을 표시합니다. W 만 가장 작은 값입니다"), "subline"));
        auto* cp = new QPushButton(QStringLiteral("표 복사"));
        // Copies the same tab-separated text the table was built from.
        connect(cp, &QPushButton::clicked, this, [this, text] { copy(text, QStringLiteral("표를 복사했습니다")); });
        v->addWidget(cp, 0, Qt::AlignLeft);
    }
    m_subPage = page;
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

}  // namespace kesto::section
