#pragma once
// The window operations of the desktop program: find a window by label, focus it, create a tool
// window, set a window's inner size, close it. Only the main window ("main") and tool windows
// ("tool-…") may use them.
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

namespace kesto {
struct ModuleRecord;
}

namespace kesto::shell {

class WindowOps {
public:
    // nullptr for a window that is neither the main window nor a tool window.
    static std::unique_ptr<WindowOps> forWindow(QWidget* caller);

    QWidget* findByLabel(const QString& label) const;
    void focus(QWidget* w) const;
    // Opens the tool's window, or focuses it when it is already open. False when it cannot be made.
    bool openTool(const kesto::ModuleRecord& rec) const;
    void setInnerSize(const QSize& logical) const;
    void close() const;

private:
    explicit WindowOps(QWidget* caller) : m_caller(caller) {}
    QWidget* m_caller;
};

bool mayUseWindowOps(const QString& label);

}  // namespace kesto::shell
