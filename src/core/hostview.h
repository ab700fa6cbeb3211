#pragma once
// The whole of the main window's content: header, home screen, module screens and the report view,
// with the keyboard, the theme, dropped-file refusal and the shared boxes.
#include <QWidget>
#include <functional>

#include "core/suite.h"

class QStackedWidget;
class QMenu;

namespace kesto {

class HeaderBar;
class HomeScreen;
class ReportView;
class Toast;
class StateService;
class BriefPanel;

class HostView : public QWidget, public SuiteUi {
    Q_OBJECT
public:
    explicit HostView(Suite& suite, QWidget* parent = nullptr);
    ~HostView() override;

    // Window operations the shell provides: open or focus a tool's own window.
    void setToolWindowOpener(std::function<bool(const ModuleRecord&)> f) { m_toolOpener = std::move(f); }
    // Spreadsheet export of the active module's tables.
    void setTableExporter(std::function<void(const std::vector<NamedTable>&)> f) { m_exportTables = std::move(f); }

    Suite& suite() { return m_suite; }
    HeaderBar* header() const { return m_header; }
    HomeScreen* homeScreen() const { return m_home; }
    ReportView* reportView() const { return m_report; }
    ModalHost& modal() { return *m_modal; }
    StateService& state() { return *m_state; }
    BriefPanel* brief() const { return m_brief; }
    Toast& toaster() { return *m_toast; }

    // Menus as they open from the header; built afresh each time.
    QMenu* buildExportMenu();
    QMenu* buildToolsMenu();
    void showAbout();
    void toggleTheme();
    void chooseStateFile();

    // SuiteUi
    ModuleRoot* createRoot(const ModuleRecord& rec) override;
    void showRoot(ModuleRoot* root) override;
    void ask(const QString& title, const QString& message, const QString& okText, const QString& cancelText,
             bool danger, std::function<void(bool)> answer) override;
    void toast(const QString& message, bool error) override;
    void notice(const QString& title, const QString& message) override;
    void viewChanged(View view) override;
    void refreshHeader() override;
    bool openToolWindow(const ModuleRecord& rec) override;
    ModalHost& floatingHost() override { return *m_modal; }

signals:
    void titleChanged(const QString& title);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void setupShortcuts();
    void updateTitle();

    Suite& m_suite;
    HeaderBar* m_header;
    HomeScreen* m_home;
    QStackedWidget* m_pages;      // main screen | report
    QStackedWidget* m_body;       // home | module area
    QStackedWidget* m_moduleArea; // one root per mounted module
    QWidget* m_mainScreen;
    ReportView* m_report;
    ModalHost* m_modal;
    Toast* m_toast;
    std::function<bool(const ModuleRecord&)> m_toolOpener;
    StateService* m_state;
    BriefPanel* m_brief;
    std::function<void(const std::vector<NamedTable>&)> m_exportTables;
};

// The setting "개발 중 모듈 표시" (settings key "kesto.preview": "on", absent when off).
bool storedPreview();
void storePreview(bool on);

}  // namespace kesto
