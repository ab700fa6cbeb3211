/*
 * Builds the main window body. A page stack holds the main screen and the report view; the main
 * screen is the header above a body that switches between the scrollable home screen and the
 * module area. A modal host, a toast, a state service and the brief panel sit on top. The suite
 * drives the view after setUi: viewChanged switches pages, createRoot and showRoot host module
 * roots, ask, toast and notice show messages, and openToolWindow goes through an opener set from
 * outside. Header signals go either to the suite or to menus built on demand from the active
 * module's api. Shortcuts, theme switching, the preview setting and refusing dropped files are
 * handled here too.
 */
#include "core/hostview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "core/appidentity.h"
#include "core/cardicon.h"
#include "core/dialogs.h"
#include "core/fields/briefpanel.h"
#include "core/fields/common.h"
#include "core/state/stateservice.h"
#include "core/header.h"
#include "core/homescreen.h"
#include "core/moduleroot.h"
#include "core/reportview.h"
#include "core/settingsstore.h"
#include "core/theme.h"

namespace kesto {

namespace {
// The settings key for the preview setting: stored as "on" when enabled, and absent otherwise.
const char* kPreviewKey = "kesto.preview";
}

HostView::HostView(Suite& suite, QWidget* parent) : QWidget(parent), m_suite(suite) {
    setObjectName("host");
    setAttribute(Qt::WA_StyledBackground, true);
    setAcceptDrops(true);
    // The theme before the children: styling them as they are made is far cheaper than restyling
    // a finished tree (every combo box rebuilds its popup on a style change).
    applyTheme(this, storedTheme());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    m_mainScreen = new QWidget(m_pages);
    auto* mv = new QVBoxLayout(m_mainScreen);
    mv->setContentsMargins(0, 0, 0, 0);
    mv->setSpacing(0);
    m_header = new HeaderBar(suite, m_mainScreen);
    mv->addWidget(m_header);
    m_body = new QStackedWidget(m_mainScreen);
    auto* homeScroll = new QScrollArea(m_body);
    homeScroll->setObjectName("homescroll");
    homeScroll->setWidgetResizable(true);
    homeScroll->setFrameShape(QFrame::NoFrame);
    // No horizontal scroll bar, because the home screen fits its width by changing its column
    // count.
    homeScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget then gives the scroll area ownership of it.
    m_home = new HomeScreen(suite);
    homeScroll->setWidget(m_home);
    m_body->addWidget(homeScroll);
    m_moduleArea = new QStackedWidget(m_body);
    m_moduleArea->setObjectName("modulearea");
    m_body->addWidget(m_moduleArea);
    mv->addWidget(m_body, 1);
    m_pages->addWidget(m_mainScreen);
    m_report = new ReportView(suite, m_pages);
    m_pages->addWidget(m_report);

    // The modal host and the toast are children of this view, so they cover the whole window. The
    // report shows its dialogs through the same modal host.
    m_modal = new ModalHost(this);
    m_report->setDialogs(m_modal);
    m_toast = new Toast(this);
    connect(m_report, &ReportView::message, this, [this](const QString& text, bool error) { m_toast->show(text, error); });
    // The state service is created before the brief panel, which needs it.
    m_state = new StateService(suite, *this, this);
    // Created without a parent; setBrief reparents it into the home screen's brief slot.
    m_brief = new BriefPanel(suite, *m_state, *m_modal);
    m_home->setBrief(m_brief);
    // When the brief changes the project name, the header redraws so both show the same name.
    connect(m_brief, &BriefPanel::projNameChanged, this, [this] { m_header->refresh(); });

    connect(m_header, &HeaderBar::homeClicked, this, [this] { m_suite.home(); });
    connect(m_header, &HeaderBar::themeClicked, this, &HostView::toggleTheme);
    connect(m_header, &HeaderBar::aboutClicked, this, &HostView::showAbout);
    connect(m_header, &HeaderBar::openClicked, this, &HostView::chooseStateFile);
    connect(m_header, &HeaderBar::calcClicked, this, [this] {
        if (ModuleApi* a = m_suite.api()) a->calc();
    });
    connect(m_header, &HeaderBar::toolsClicked, this, [this] {
        QMenu* menu = buildToolsMenu();
        if (!menu) return;
        QPushButton* b = m_header->button("btn-tools");
        // The menu opens below the button's bottom-left corner and deletes itself when closed.
        menu->popup(b->mapToGlobal(QPoint(0, b->height())));
    });
    connect(m_header, &HeaderBar::exportClicked, this, [this] {
        QMenu* menu = buildExportMenu();
        if (!menu) return;
        QPushButton* b = m_header->button("btn-export");
        menu->popup(b->mapToGlobal(QPoint(0, b->height())));
    });
    connect(m_header, &HeaderBar::projectNameEdited, this, [this](const QString& name) {
        // The trimmed name is saved into the common values, only projName is passed to the active
        // module, and the brief is redrawn.
        COMMON().set("projName", name.toStdString());
        COMMON().save();
        if (ModuleApi* a = m_suite.api()) a->setCommon(Json{{"projName", name.toStdString()}});
        m_brief->scheduleRender();
    });
    connect(m_home, &HomeScreen::noticeClicked, this, [this] { openExternal(*m_modal, app::kAnnouncementUrl); });

    // Runs after every child exists. viewChanged(View::Home) at the end builds the first home
    // cards and sets the header.
    setupShortcuts();
    m_suite.setUi(this);
    viewChanged(View::Home);
}

HostView::~HostView() {
    // Undoes the setUi call made in the constructor.
    m_suite.dropUi(this);
}

void HostView::setupShortcuts() {
    auto add = [this](const QKeySequence& seq, std::function<void()> fn) {
        auto* sc = new QShortcut(seq, this);
        // A window shortcut fires only while this window is active.
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, fn);
    };
    // The module keys act only outside the home screen.
    add(QKeySequence(Qt::Key_F5), [this] {
        if (m_suite.view() == View::Home) return;
        if (ModuleApi* a = m_suite.api()) a->calc();
    });
    add(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (m_suite.view() != View::Home) m_state->saveFile();
    });
    add(QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        if (m_suite.view() != View::Home) chooseStateFile();
    });
    // Ctrl+P opens the report from a module and the print choice from the report; on the home
    // screen it does nothing.
    add(QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        if (m_suite.view() == View::Module)
            m_suite.setView(View::Report);
        else if (m_suite.view() == View::Report)
            m_report->choosePrint();
    });
    add(QKeySequence(Qt::Key_Escape), [this] { m_modal->dismiss(); });
}

ModuleRoot* HostView::createRoot(const ModuleRecord& rec) {
    // Each module gets its own root page in the module area, which owns it.
    auto* root = new ModuleRoot(QString::fromStdString(rec.id), *m_modal, m_moduleArea);
    m_moduleArea->addWidget(root);
    return root;
}

void HostView::showRoot(ModuleRoot* root) {
    // A null root leaves the current page unchanged.
    if (root) m_moduleArea->setCurrentWidget(root);
}

void HostView::ask(const QString& title, const QString& message, const QString& okText, const QString& cancelText,
                   bool danger, std::function<void(bool)> answer) {
    m_modal->askModal(title, message, std::move(answer), okText, cancelText, danger);
}

void HostView::toast(const QString& message, bool error) { m_toast->show(message, error); }

void HostView::notice(const QString& title, const QString& message) { m_modal->noticeModal(title, message); }

void HostView::viewChanged(View view) {
    // The "view" property gives the style sheet the current view as home, module or report.
    setProperty("view", view == View::Home ? "home" : view == View::Module ? "module" : "report");
    switch (view) {
    case View::Home:
        // The home screen is rebuilt every time it is shown, so its cards show the current update
        // pills, checks and preview badges.
        m_home->rebuild();
        m_pages->setCurrentWidget(m_mainScreen);
        // Index 0 is the home scroll area, the first page added to the body.
        m_body->setCurrentIndex(0);
        break;
    case View::Module:
        m_pages->setCurrentWidget(m_mainScreen);
        m_body->setCurrentWidget(m_moduleArea);
        break;
    case View::Report:
        // The report is rebuilt on each entry, from the active module's current state.
        m_report->rebuild();
        m_pages->setCurrentWidget(m_report);
        break;
    }
    refreshHeader();
}

void HostView::refreshHeader() {
    m_header->refresh();
    updateTitle();
}

void HostView::updateTitle() {
    const ModuleRecord* a = m_suite.active();
    QString t = app::kName;
    // The title reads "name · module name" only outside the home screen and only while a module is
    // active.
    if (m_suite.view() != View::Home && a) t += " · " + QString::fromStdString(a->name);
    if (window()) window()->setWindowTitle(t);
    emit titleChanged(t);
}

// Returns false when no opener has been set, or when the opener itself returns false.
bool HostView::openToolWindow(const ModuleRecord& rec) { return m_toolOpener && m_toolOpener(rec); }

QMenu* HostView::buildToolsMenu() {
    auto tools = m_suite.readyTools();
    // Returns nullptr when no tool is ready, so the header shows no menu.
    if (tools.empty()) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName("toolsmenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ModuleRecord* r : tools) {
        // The text after the tab shows in the shortcut column: the subtitle, or the code when the
        // subtitle is empty.
        QString sub = QString::fromStdString(r->subtitle.empty() ? r->code : r->subtitle);
        QAction* act = menu->addAction(QString::fromStdString(r->name) + "\t" + sub);
        act->setData(QString::fromStdString(r->id));
        std::string id = r->id;
        connect(act, &QAction::triggered, this, [this, id] { m_suite.openToolWindow(id); });
    }
    return menu;
}

QMenu* HostView::buildExportMenu() {
    // api may be null. dynamic_cast of a null pointer yields null, so then only Print and JSON are
    // added.
    ModuleApi* api = m_suite.api();
    auto* menu = new QMenu(this);
    menu->setObjectName("exportmenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto item = [menu](const QString& label, const QString& sub, std::function<void()> fn) {
        QAction* a = menu->addAction(sub.isEmpty() ? label : label + "\t" + sub);
        // The action data holds the bare label, without the sub text.
        a->setData(label);
        QObject::connect(a, &QAction::triggered, menu, fn);
    };
    // The menu order is fixed: MGT, the module's own exports, Excel, Print, JSON.
    if (auto* m = dynamic_cast<MgtSource*>(api)) item("MGT · MGTX", "MIDAS Gen · Gen NX", [m] { m->mgt(); });
    if (auto* e = dynamic_cast<ExportSource*>(api))
        for (auto& x : e->exports()) item(x.label, x.sub, x.fn);
    if (auto* t = dynamic_cast<TableSource*>(api)) {
        auto tables = t->tables();
        // Excel appears only if at least one table exists and has a row; entries whose el is null
        // are skipped.
        bool any = std::any_of(tables.begin(), tables.end(), [](const NamedTable& nt) { return nt.el && nt.el->rowCount() > 0; });
        // The tables are captured by value. The item does nothing if no table exporter has been
        // set.
        if (any) item("Excel", "XLSX", [this, tables] {
                if (m_exportTables) m_exportTables(tables);
            });
    }
    item("Print", "Ctrl+P", [this] { m_suite.setView(View::Report); });
    item("JSON", "Ctrl+S", [this] { m_state->saveFile(); });
    return menu;
}

void HostView::showAbout() {
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    auto* top = new QHBoxLayout;
    auto* mark = new QLabel(body);
    mark->setPixmap(QPixmap::fromImage(renderCardIcon(productMarkIcon(), 48, devicePixelRatioF())));
    top->addWidget(mark);
    auto* names = new QVBoxLayout;
    auto* title = new QLabel(QString(app::kName) + "  Ver " + app::kVersion, body);
    title->setObjectName("brand");
    names->addWidget(title);
    names->addWidget(new QLabel(app::kTagline, body));
    top->addLayout(names, 1);
    v->addLayout(top);
    for (const char* text : {
             "본 프로그램은 각 모듈이 명시한 설계기준(풍하중: KDS 41 12 00 : 2022)에 따른 구조 계산을 보조하는 도구입니다. "
             "산출된 결과의 적정성 검토, 설계에의 적용, 그에 따른 최종 판단과 책임은 사용자에게 있습니다.",
             "설계기준이 개정되더라도 제작자는 본 프로그램을 갱신할 의무를 지지 않습니다. 사용 전 적용 기준의 판과 프로그램 버전을 확인하십시오.",
             "본 프로그램의 사용 또는 사용 불능으로 발생한 손해에 대하여 제작자는 책임을 지지 않습니다(제작자의 고의 또는 중대한 과실로 인한 경우는 제외).",
         }) {
        auto* p = new QLabel(QString::fromUtf8(text), body);
        p->setWordWrap(true);
        p->setObjectName("about-notice");
        v->addWidget(p);
    }
    auto* btn = new QPushButton(QStringLiteral("최신 버전 · 공지 보기"), body);
    btn->setObjectName("btn-notice-about");
    connect(btn, &QPushButton::clicked, this, [this] { openExternal(*m_modal, app::kAnnouncementUrl); });
    auto* row = new QHBoxLayout;
    row->addWidget(btn);
    row->addStretch(1);
    v->addLayout(row);
    // For engineers: modules the release gate holds back, each card with its version.
    auto* preview = new QCheckBox(QStringLiteral("개발 중 모듈 표시"), body);
    preview->setObjectName("about-preview");
    preview->setToolTip(QStringLiteral("버전 1 에 이르지 않은 모듈도 홈 화면에 버전과 함께 보입니다. 결과는 따로 확인하십시오."));
    preview->setChecked(m_suite.preview());
    // Toggling saves the choice and applies it to the suite at once, while the box is still open.
    connect(preview, &QCheckBox::toggled, this, [this](bool on) {
        storePreview(on);
        m_suite.setPreview(on);
    });
    v->addWidget(preview);
    // Opens the about box 560 px wide.
    m_modal->openModal(QStringLiteral("프로그램 정보"), body, 560);
}

bool storedPreview() {
    auto v = SettingsStore::instance().get(kPreviewKey);
    // Any stored value other than "on", or no value at all, means off.
    return v && *v == QStringLiteral("on");
}

void storePreview(bool on) {
    // Turning preview off removes the key instead of storing a value for off.
    if (on)
        SettingsStore::instance().set(kPreviewKey, QStringLiteral("on"));
    else
        SettingsStore::instance().remove(kPreviewKey);
}

void HostView::toggleTheme() {
    // Any theme other than "dark", including an unset property, switches to dark.
    Theme next = property("theme").toString() == "dark" ? Theme::Light : Theme::Dark;
    storeTheme(next);
    applyTheme(this, next);
    // Open tool windows follow: the palette they share has already changed.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window() && top->property("theme").isValid()) applyTheme(top, next);
}

void HostView::chooseStateFile() {
    // With no active module, no file dialog opens.
    if (!m_suite.api()) return;
    QString path = QFileDialog::getOpenFileName(this, QStringLiteral("불러오기"), QString(),
                                                QStringLiteral("상태 파일 (*.json *.mgt *.mgtx *.txt)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) m_state->openFile(path);
}

// A file dropped anywhere but a module's drop zone is refused; zones take their files before this.
void HostView::dragEnterEvent(QDragEnterEvent* e) {
    // Any drag that carries URLs is accepted, so the drop arrives here and can be refused with a
    // message.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void HostView::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void HostView::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasUrls()) return;
    // IgnoreAction tells the drag source that nothing was taken; accepting the event keeps it from
    // being passed on.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    toast(QStringLiteral("파일은 받는 칸에 놓으십시오"), true);
}

}  // namespace kesto
