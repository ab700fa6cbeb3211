/*
 * Hands window operations out by top-level objectName: forWindow gives them only to callers whose
 * window() is labelled "main" or "tool-…". openTool focuses the visible window with the tool's
 * label, or builds a ToolWindow, lets the module's dialog fill its ModalHost and fits it 60 ms
 * later.
 */
#include "shell/windowops.h"

#include <QApplication>
#include <QTimer>

#include "core/dialogs.h"
#include "core/module.h"
#include "shell/toolwindow.h"

namespace kesto::shell {

// Matches "main" exactly or any label starting "tool-", bare "tool-" included.
bool mayUseWindowOps(const QString& label) { return label == "main" || label.startsWith("tool-"); }

std::unique_ptr<WindowOps> WindowOps::forWindow(QWidget* caller) {
    if (!caller) return nullptr;
    QWidget* top = caller->window();
    if (!mayUseWindowOps(top->objectName())) return nullptr;
    return std::unique_ptr<WindowOps>(new WindowOps(top));
}

QWidget* WindowOps::findByLabel(const QString& label) const {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == label && w->isVisible()) return w;
    return nullptr;
}

void WindowOps::focus(QWidget* w) const {
    if (!w) return;
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
}

bool WindowOps::openTool(const ModuleRecord& rec) const {
    if (!rec.dialog) return false;
    QString label = QString::fromStdString("tool-" + rec.id);
    // Only a visible window counts, so a hidden one leads to a second window with the same label.
    if (QWidget* open = findByLabel(label)) {
        focus(open);
        return true;
    }
    auto* win = new ToolWindow(rec);
    win->show();
    rec.dialog(win->modal());
    if (!win->modal().box()) {
        // The tool drew nothing: there is no window to keep.
        win->close();
        return false;
    }
    QTimer::singleShot(60, win, &ToolWindow::fit);
    focus(win);
    return true;
}

void WindowOps::setInnerSize(const QSize& logical) const { m_caller->resize(logical); }

void WindowOps::close() const { m_caller->close(); }

}  // namespace kesto::shell
