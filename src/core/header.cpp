/*
 * Builds the header bar: product mark, brand and module names, a project-name box and a row of
 * buttons whose clicks are re-emitted as the bar's own signals. refresh() reads the suite's active
 * module and view to fill the name lines, shows the module-only controls and syncs the project box
 * with the common project name. fitProjectBox() sizes the box to its text.
 */
#include "core/header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appidentity.h"
#include "core/cardicon.h"
#include "core/fields/common.h"
#include "core/suite.h"

namespace kesto {

HeaderBar::HeaderBar(Suite& suite, QWidget* parent) : QWidget(parent), m_suite(suite) {
    setObjectName("header");
    // Lets a stylesheet background paint on this plain QWidget.
    setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(8);

    m_mark = new QLabel(this);
    m_mark->setObjectName("mark");
    // Rendered at the screen's device pixel ratio so the 34-pixel mark stays sharp on scaled
    // displays.
    m_mark->setPixmap(QPixmap::fromImage(renderCardIcon(productMarkIcon(), 34, devicePixelRatioF())));
    row->addWidget(m_mark);

    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    m_brand = new QLabel(app::kName, this);
    m_brand->setObjectName("brand");
    m_headName = new QLabel(this);
    m_headName->setObjectName("headname");
    top->addWidget(m_brand);
    top->addWidget(m_headName);
    top->addStretch(1);
    names->addLayout(top);
    m_sub = new QLabel(this);
    m_sub->setObjectName("subline");
    names->addWidget(m_sub);
    row->addLayout(names);

    // Buttons are appended to the row in call order, which fixes their left-to-right order.
    // NoFocus keeps a click from taking focus away, the project box included.
    auto mk = [this, row](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    m_home = mk(QStringLiteral("⌂ 홈"), "btn-home");
    m_proj = new QLineEdit(this);
    m_proj->setObjectName("projname");
    m_proj->setPlaceholderText(QStringLiteral("예: OO물류창고 신축"));
    m_proj->setMaxLength(60);
    m_proj->setToolTip(QStringLiteral("프로젝트명. 계산서 머리말·꼬리말과 파일명에 쓰인다"));
    row->addWidget(m_proj);
    row->addStretch(1);
    m_tools = mk(QStringLiteral("도구 ▾"), "btn-tools");
    m_theme = mk(QStringLiteral("◐"), "btn-theme");
    m_open = mk(QStringLiteral("불러오기"), "btn-open");
    m_export = mk(QStringLiteral("내보내기 ▾"), "btn-export");
    m_calc = mk(QStringLiteral("해석 (F5)"), "btn-calc");
    // The "primary" property is there for stylesheet selectors.
    m_calc->setProperty("primary", true);
    m_calc->setObjectName("btn-calc");
    m_about = mk(QStringLiteral("정보"), "btn-about");

    connect(m_home, &QPushButton::clicked, this, &HeaderBar::homeClicked);
    connect(m_tools, &QPushButton::clicked, this, &HeaderBar::toolsClicked);
    connect(m_theme, &QPushButton::clicked, this, &HeaderBar::themeClicked);
    connect(m_open, &QPushButton::clicked, this, &HeaderBar::openClicked);
    connect(m_export, &QPushButton::clicked, this, &HeaderBar::exportClicked);
    connect(m_calc, &QPushButton::clicked, this, &HeaderBar::calcClicked);
    connect(m_about, &QPushButton::clicked, this, &HeaderBar::aboutClicked);
    // textEdited fires only on user edits, not on refresh()'s setText, so syncing the box emits
    // nothing. The name is emitted trimmed.
    connect(m_proj, &QLineEdit::textEdited, this, [this](const QString& t) {
        fitProjectBox();
        emit projectNameEdited(t.trimmed());
    });
    // Sets the first texts and visibility before the bar is shown.
    refresh();
}

// Looks a button up by object name, e.g. "btn-calc"; an unknown name gives nullptr.
QPushButton* HeaderBar::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

void HeaderBar::fitProjectBox() {
    QString t = m_proj->text().isEmpty() ? m_proj->placeholderText() : m_proj->text();
    // Width is the text's advance, or the placeholder's when empty, plus 28, clamped to 150–520.
    // Example: 200 px of text gives 228, and 600 px gives 520.
    int w = m_proj->fontMetrics().horizontalAdvance(t) + 28;
    m_proj->setFixedWidth(std::clamp(w, 150, 520));
}

void HeaderBar::refresh() {
    const ModuleRecord* act = m_suite.active();
    // Module details show only outside the home view and while a module is active.
    bool inModule = m_suite.view() != View::Home && act;
    if (inModule) {
        // An empty nameHead or subtitle falls back to the module's name.
        m_headName->setText(QString::fromStdString(act->nameHead.empty() ? act->name : act->nameHead));
        QString sub = QString::fromStdString(act->subtitle.empty() ? act->name : act->subtitle);
        m_sub->setText(QString::fromStdString(act->code) + " · " + sub + " · Ver " + QString::fromStdString(act->version));
    } else {
        m_headName->clear();
        m_sub->setText(QString(app::kTagline) + " · Ver " + app::kVersion);
    }
    m_headName->setVisible(inModule);
    // The theme and about buttons stay visible in every view; these six show only inside a module.
    for (QWidget* w : std::initializer_list<QWidget*>{m_home, m_proj, m_tools, m_open, m_export, m_calc}) w->setVisible(inModule);
    QString name = COMMON().projName();
    // The box is not overwritten while it has focus, so a user's typing is kept.
    if (!m_proj->hasFocus() && m_proj->text() != name) m_proj->setText(name);
    fitProjectBox();
}

}  // namespace kesto
