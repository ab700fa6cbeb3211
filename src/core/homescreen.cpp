/*
 * Builds the home screen: an optional brief column beside a middle column that holds the Gen bar
 * slot, the group rows of module cards and a notice button. rebuild() removes the old rows and
 * makes one row per homeRows entry, each a fixed label block beside a grid of ModuleCard widgets.
 * The grid's column count comes from cardColumns applied to the window width. resizeEvent
 * schedules a rebuild only when that count changes, and relayout switches the outer layout between
 * side by side and stacked at 1120 px. ModuleCard shows a module's icon, names and status marks;
 * on a click it either hands a tool to the suite or opens a module after a short delay.
 */
#include "core/homescreen.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

#include "core/cardicon.h"
#include "core/homegroups.h"
#include "core/suite.h"

namespace kesto {

// For example, a width of 760 gives 4 columns and 759 gives 3.
int cardColumns(int w) {
    if (w < 560) return 2;
    if (w < 760) return 3;
    if (w < 980) return 4;
    return 5;
}

ModuleCard::ModuleCard(Suite& suite, const std::string& id, QWidget* parent) : QFrame(parent), m_suite(suite), m_id(id) {
    // The id must already be registered: the record's fields are read directly from r.
    const ModuleRecord* r = suite.record(id);
    setObjectName("modcard");
    setProperty("moduleId", QString::fromStdString(id));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 8, 9, 8);
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setObjectName("cardicon");
    // Uses the record's own icon, or a default one built from its letter. It is rendered at 32 px
    // times the device pixel ratio so it stays sharp on high-density screens.
    icon->setPixmap(QPixmap::fromImage(renderCardIcon(r->icon.value_or(defaultCardIcon(r->letter)), 32, devicePixelRatioF())));
    row->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    // Stretches above and below the names centre them vertically beside the icon.
    names->addStretch(1);
    auto* name = new QLabel(QString::fromStdString(r->name), this);
    name->setObjectName("cardname");
    // Names give way before the grid does: every card of a row keeps the same width.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setMinimumWidth(0);
    names->addWidget(name);
    if (!r->nameEn.empty()) {
        auto* en = new QLabel(QString::fromStdString(r->nameEn), this);
        en->setObjectName("cardsub");
        QFont f = en->font();
        f.setPixelSize(11);
        en->setFont(f);
        en->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        names->addWidget(en);
    }
    names->addStretch(1);
    row->addLayout(names, 1);
    // Shows the pill while the suite's seen map reports the module as updated.
    if (suite.seen().isUpdated(*r)) {
        auto* pill = new QLabel(QStringLiteral("UPDATE"), this);
        pill->setObjectName("pill");
        row->addWidget(pill, 0, Qt::AlignVCenter);
    }
    if (suite.preview()) {
        // Engineers looking at unreleased modules see each card's version; held-back ones stand out.
        auto* badge = new QLabel(QStringLiteral("v") + QString::fromStdString(r->version), this);
        badge->setObjectName("verbadge");
        // The "preview" property follows gated, so the style sheet can mark held-back badges
        // differently.
        badge->setProperty("preview", r->gated);
        if (r->gated) badge->setToolTip(QStringLiteral("개발 중 모듈: 릴리스 판에는 아직 없습니다"));
        row->addWidget(badge, 0, Qt::AlignVCenter);
    }
    // Shows the check mark when the current project holds input for this module.
    if (suite.hasInput(id)) {
        auto* check = new QLabel(QStringLiteral("✓"), this);
        check->setObjectName("check");
        check->setToolTip(QStringLiteral("이 프로젝트에서 값을 입력한 모듈"));
        row->addWidget(check, 0, Qt::AlignVCenter);
    }
    setToolTip(QString::fromStdString(r->subtitle) + "\n" + QString::fromStdString(r->code) + "\nVer " +
               QString::fromStdString(r->version));
}

void ModuleCard::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    // The base handler runs first. The card then acts only on a left-button release inside its own
    // rect, so dragging off the card cancels the click.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    const ModuleRecord* r = m_suite.record(m_id);
    // Looks the record up again at click time and does nothing if the suite no longer has it.
    if (!r) return;
    // Tools open at once, with no delay. Those in Modeling, Tools or no group get their own
    // window; the rest go through openModule.
    if (r->isTool()) {
        if (opensInToolWindow(m_id))
            m_suite.openToolWindow(m_id);
        else
            m_suite.openModule(m_id);
        return;
    }
    // While the delayed open is pending, further clicks on this card are ignored.
    if (m_opening) return;
    // A short opening beat before the module replaces the home screen; clicks meanwhile are ignored.
    m_opening = true;
    setProperty("opening", true);
    // The suite pointer and id are copied so the lambda needs the card only to reset its flag.
    // Because this is the timer's context object, Qt drops the call if the card is destroyed
    // before the timer fires.
    Suite* s = &m_suite;
    std::string id = m_id;
    QPointer<ModuleCard> self(this);
    QTimer::singleShot(290, this, [s, id, self] {
        if (self) self->m_opening = false;
        s->openModule(id);
    });
}

HomeScreen::HomeScreen(Suite& suite, QWidget* parent) : QWidget(parent), m_suite(suite) {
    setObjectName("home");
    setAttribute(Qt::WA_StyledBackground, true);
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_columns->setContentsMargins(20, 18, 20, 24);
    m_columns->setSpacing(20);
    m_brief = new QWidget(this);
    m_brief->setObjectName("briefslot");
    // The brief column starts at a fixed 256 px and stays hidden until setBrief puts a widget in
    // it.
    m_brief->setFixedWidth(256);
    // No pointer to this layout is kept; place() reaches it through slot->layout().
    new QVBoxLayout(m_brief);
    m_brief->layout()->setContentsMargins(0, 0, 0, 0);
    m_brief->hide();
    m_columns->addWidget(m_brief, 0, Qt::AlignTop);

    auto* middle = new QWidget(this);
    auto* mid = new QVBoxLayout(middle);
    mid->setContentsMargins(0, 0, 0, 0);
    mid->setSpacing(0);
    m_gen = new QWidget(middle);
    m_gen->setObjectName("genslot");
    new QVBoxLayout(m_gen);
    m_gen->layout()->setContentsMargins(0, 0, 0, 14);
    m_gen->hide();
    mid->addWidget(m_gen);
    m_groups = new QWidget(middle);
    m_groupsLayout = new QVBoxLayout(m_groups);
    m_groupsLayout->setContentsMargins(0, 0, 0, 0);
    m_groupsLayout->setSpacing(14);
    mid->addWidget(m_groups);
    auto* notice = new QPushButton(QStringLiteral("최신 버전 · 공지"), middle);
    notice->setObjectName("btn-notice");
    connect(notice, &QPushButton::clicked, this, &HomeScreen::noticeClicked);
    auto* nrow = new QHBoxLayout;
    nrow->setContentsMargins(0, 16, 0, 0);
    nrow->addWidget(notice);
    nrow->addStretch(1);
    mid->addLayout(nrow);
    mid->addStretch(1);
    // The middle column takes all remaining width (stretch 1).
    m_columns->addWidget(middle, 1);
}

void HomeScreen::rebuild() {
    // A card may be rebuilding its own home screen from its click: detach now, delete later.
    while (auto* item = m_groupsLayout->takeAt(0)) {
        if (auto* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    QWidget* win = window();
    // The column count comes from the top-level window's width rather than from this widget, which
    // sits inside a scroll area.
    m_cols = cardColumns(win ? win->width() : width());
    for (const HomeRow& row : homeRows(m_suite)) {
        auto* rw = new QWidget(m_groups);
        rw->setObjectName("grouprow");
        rw->setProperty("label", QString::fromStdString(row.label));
        auto* h = new QHBoxLayout(rw);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(14);
        auto* lab = new QWidget(rw);
        // A fixed 128 px label block keeps the card grids of all rows lined up on the left.
        lab->setFixedWidth(128);
        auto* lv = new QVBoxLayout(lab);
        lv->setContentsMargins(0, 6, 0, 0);
        auto* num = new QLabel(QString::fromStdString(row.number), lab);
        num->setObjectName("rownum");
        auto* text = new QLabel(QString::fromStdString(row.label), lab);
        text->setObjectName("rowlabel");
        text->setWordWrap(true);
        lv->addWidget(num);
        lv->addWidget(text);
        lv->addStretch(1);
        h->addWidget(lab, 0, Qt::AlignTop);
        auto* grid = new QGridLayout;
        grid->setSpacing(10);
        // Equal stretch on every column, so all cards get the same width.
        for (int c = 0; c < m_cols; ++c) grid->setColumnStretch(c, 1);
        // Cards are placed row by row. With 3 columns, card index 4 goes to grid row 1, column 1.
        for (size_t i = 0; i < row.ids.size(); ++i)
            grid->addWidget(new ModuleCard(m_suite, row.ids[i], rw), int(i) / m_cols, int(i) % m_cols);
        // Empty cells keep every row on the same column grid.
        for (int c = int(row.ids.size()); c < m_cols; ++c) {
            // Only grid row 0 is padded. For example, 2 cards in 4 columns get gaps at columns 2
            // and 3; a row with at least m_cols cards gets no gaps.
            auto* gap = new QWidget(rw);
            gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            grid->addWidget(gap, 0, c);
        }
        h->addLayout(grid, 1);
        m_groupsLayout->addWidget(rw);
    }
    // Applies the stacked or side-by-side layout that fits the current width to the new rows.
    relayout();
}

// Reparents w into the slot, adds it to the slot's layout and shows the slot. A second call adds
// another widget next to the first; it does not replace it.
void HomeScreen::place(QWidget* slot, QWidget* w) {
    w->setParent(slot);
    slot->layout()->addWidget(w);
    slot->show();
}

void HomeScreen::setBrief(QWidget* brief) { place(m_brief, brief); }

void HomeScreen::setGenBar(QWidget* bar) { place(m_gen, bar); }

void HomeScreen::relayout() {
    QWidget* win = window();
    int w = win ? win->width() : width();
    // Below 1120 px the brief sits above the middle column at full width.
    bool stacked = w < 1120;
    // The layout changes only when the state flips, so repeated resizes on the same side of 1120
    // px leave it untouched.
    if (stacked != m_stacked) {
        m_stacked = stacked;
        m_columns->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        // When stacked, the fixed width is lifted to the maximum and the minimum width set to 0 so
        // the brief can stretch. Side by side it returns to 256 px.
        m_brief->setFixedWidth(stacked ? QWIDGETSIZE_MAX : 256);
        if (stacked) m_brief->setMinimumWidth(0);
    }
}

void HomeScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    QWidget* win = window();
    int cols = cardColumns(win ? win->width() : width());
    relayout();
    // The rebuild is deferred to the event loop rather than run inside the resize, and happens
    // only when the column count changes. For example, going from 1000 px to 900 px changes 5
    // columns to 4.
    if (cols != m_cols) QTimer::singleShot(0, this, &HomeScreen::rebuild);
}

}  // namespace kesto
