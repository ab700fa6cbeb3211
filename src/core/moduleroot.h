#pragma once
// The frame of a screen module: the output area on the left and the input panel on the right, with
// a 6 px handle on the panel's left edge to resize it. Below 900 px the panel sits above the output.
#include <QWidget>

class QScrollArea;
class QBoxLayout;

namespace kesto {

class ModalHost;

inline constexpr int kPanelDefault = 372;
inline constexpr int kPanelMin = 350;
inline constexpr int kPanelMax = 640;
inline constexpr int kPanelReserve = 480;  // the output keeps at least this much of the screen

// The panel width for a requested one on a screen of the given width.
int clampPanelWidth(int requested, int screenWidth);
// The stored width ("kesto.inw"), used only when between the limits.
int storedPanelWidth();

class ModuleRoot : public QWidget {
    Q_OBJECT
public:
    // A root inside a host: the module's boxes open in the host's dialog layer, over the whole window
    // and in its theme, one box at a time with the host's own.
    ModuleRoot(const QString& id, ModalHost& dialogs, QWidget* parent);
    // A root that is a window of its own (no host): its boxes open over it.
    explicit ModuleRoot(const QString& id);

    // The dialog layer the module opens its boxes in; modules never look for one themselves.
    ModalHost& dialogs() const { return *m_dialogs; }

    QWidget* inputPanel() const { return m_panel; }
    QWidget* outputArea() const { return m_output; }
    QWidget* handle() const { return m_handle; }
    int panelWidth() const;

    // Sets the width as a drag would: clamped, applied at once and stored.
    void dragPanelTo(int requested);
    void resetPanelWidth();

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void build(const QString& id);
    void applyLayout();
    ModalHost* m_dialogs;
    QWidget* m_panel;
    QWidget* m_output;
    QScrollArea* m_outputScroll;
    QScrollArea* m_panelScroll;
    QWidget* m_handle;
    QBoxLayout* m_layout;
    bool m_stacked = false;
};

}  // namespace kesto
