/*
 * Arranges a screen module's output area, resize handle and input panel in one box layout, side by
 * side or stacked according to the root's width. The panel width is one process-wide value shared
 * by every ModuleRoot. It is read from the settings store on first need, then changed by drags and
 * resets, which also write or remove "kesto.inw". applyLayout runs after build, on every resize
 * and show, and after each width change, and it is the only place the shared width becomes the
 * panel's fixed width. Mouse events on the handle reach eventFilter.
 */
#include "core/moduleroot.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>

#include "core/dialogs.h"
#include "core/settingsstore.h"

namespace kesto {

namespace {
const char* kKey = "kesto.inw";
// One width for every module screen, restored once per run.
int g_panelWidth = -1;

// The stored value is read only on the first call; after that the cached width is used, so
// settings changed elsewhere later are not seen.
int currentWidth() {
    if (g_panelWidth < 0) g_panelWidth = storedPanelWidth();
    return g_panelWidth;
}
}  // namespace

int clampPanelWidth(int requested, int screenWidth) {
    // For 600 requested on a 1000 px screen: min(600, 640, 1000 - 480) = 520, which is above 350,
    // so 520. For 500 on 800: min gives 320, and kPanelMin lifts it to 350, so the minimum wins
    // over the reserve.
    int w = std::min({requested, kPanelMax, screenWidth - kPanelReserve});
    return std::max(w, kPanelMin);
}

int storedPanelWidth() {
    auto v = SettingsStore::instance().get(kKey);
    if (!v) return kPanelDefault;
    bool ok = false;
    // A value that is not a number, or lies outside 350 to 640, falls back to the default; "900"
    // gives 372.
    int w = v->trimmed().toInt(&ok);
    return ok && w >= kPanelMin && w <= kPanelMax ? w : kPanelDefault;
}

// The host's dialog layer is only referenced, not owned.
ModuleRoot::ModuleRoot(const QString& id, ModalHost& dialogs, QWidget* parent) : QWidget(parent), m_dialogs(&dialogs) {
    build(id);
}

// The root's own ModalHost is parented to it, so it is deleted together with the root.
ModuleRoot::ModuleRoot(const QString& id) : QWidget(nullptr), m_dialogs(new ModalHost(this)) { build(id); }

void ModuleRoot::build(const QString& id) {
    setObjectName("mroot-" + id);
    // Created without a parent; setWidget below reparents it into its scroll area.
    m_output = new QWidget;
    m_output->setObjectName("outputarea");
    m_outputScroll = new QScrollArea(this);
    m_outputScroll->setWidgetResizable(true);
    m_outputScroll->setFrameShape(QFrame::NoFrame);
    m_outputScroll->setWidget(m_output);
    m_panel = new QWidget;
    m_panel->setObjectName("inputpanel");
    m_panelScroll = new QScrollArea(this);
    m_panelScroll->setWidgetResizable(true);
    m_panelScroll->setFrameShape(QFrame::NoFrame);
    m_panelScroll->setWidget(m_panel);
    m_handle = new QWidget(this);
    m_handle->setObjectName("splitter-handle");
    m_handle->setAttribute(Qt::WA_StyledBackground, true);
    m_handle->setFixedWidth(6);
    m_handle->setCursor(Qt::SplitHCursor);
    m_handle->installEventFilter(this);
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Stretch 1 gives the output whatever width remains after the handle and the fixed-width
    // panel.
    m_layout->addWidget(m_outputScroll, 1);
    m_layout->addWidget(m_handle);
    m_layout->addWidget(m_panelScroll);
    applyLayout();
}

int ModuleRoot::panelWidth() const { return m_stacked ? width() : m_panelScroll->width(); }

void ModuleRoot::applyLayout() {
    // A width of 0, before the first layout, counts as side by side; any width under 900 stacks.
    m_stacked = width() > 0 && width() < 900;
    if (m_stacked) {
        // The widgets were added output, handle, panel, so bottom-to-top puts the panel above the
        // output.
        m_layout->setDirection(QBoxLayout::BottomToTop);
        m_handle->hide();
        // setFixedWidth set both limits in side-by-side mode; both are cleared so the panel can
        // span the full width.
        m_panelScroll->setMinimumWidth(0);
        m_panelScroll->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_layout->setDirection(QBoxLayout::LeftToRight);
        m_handle->show();
        // Before the root has a width, a 1500 px screen is assumed, which leaves 1020 px and lets
        // only the 640 px cap apply.
        int w = clampPanelWidth(currentWidth(), width() > 0 ? width() : 1500);
        m_panelScroll->setFixedWidth(w);
    }
}

void ModuleRoot::dragPanelTo(int requested) {
    int w = clampPanelWidth(requested, width());
    g_panelWidth = w;
    // The default width is never stored: the key is removed instead, so a later read falls back to
    // the same value.
    if (w == kPanelDefault)
        SettingsStore::instance().remove(kKey);
    else
        SettingsStore::instance().set(kKey, QString::number(w));
    applyLayout();
}

void ModuleRoot::resetPanelWidth() {
    // Resets the cache directly, without reading the settings store again.
    g_panelWidth = kPanelDefault;
    SettingsStore::instance().remove(kKey);
    applyLayout();
}

void ModuleRoot::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyLayout();
}

void ModuleRoot::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    applyLayout();
}

bool ModuleRoot::eventFilter(QObject* obj, QEvent* ev) {
    // Only the handle is filtered; events for other watched objects pass to the base class.
    if (obj != m_handle) return QWidget::eventFilter(obj, ev);
    if (ev->type() == QEvent::MouseButtonDblClick) {
        resetPanelWidth();
        return true;
    }
    if (ev->type() == QEvent::MouseMove) {
        auto* m = static_cast<QMouseEvent*>(ev);
        if (m->buttons() & Qt::LeftButton) {
            // The width is the distance from the pointer to the screen's right edge.
            int x = mapFromGlobal(m->globalPosition().toPoint()).x();
            // With the root 1000 px wide and the pointer at x = 10, 990 is requested and clamped
            // to 520.
            dragPanelTo(width() - x);
            // Returning true consumes the move, so the handle itself never sees the drag.
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

}  // namespace kesto
