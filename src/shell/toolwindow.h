#pragma once
// A tool module in its own top-level window. The tool's box is the window's whole content and the
// window follows the box's size.
#include <QSize>
#include <QWidget>

class QTimer;

namespace kesto {
class ModalHost;
class Toast;
struct ModuleRecord;
}

namespace kesto::shell {

class ToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ToolWindow(const kesto::ModuleRecord& rec);
    ModalHost& modal() { return *m_modal; }
    // Measures the box and sets the window to its natural size within the screen.
    void fit();
    QSize lastFit() const { return m_lastFit; }

private:
    ModalHost* m_modal;
    Toast* m_toast;
    QTimer* m_fitTimer;
    QSize m_lastFit;
};

}  // namespace kesto::shell
