/*
 * Gives one tool module its own top-level window: the constructor names it "tool-<id>", sizes it
 * from toolWindowSize, centres it on the primary screen and fills it with a ModalHost. Each
 * boxSizeChanged restarts a 60 ms single-shot timer, so a burst of changes ends in a single fit(),
 * which sets the window to the box's requested width and measured height.
 */
#include "shell/toolwindow.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>

#include "core/appidentity.h"
#include "core/dialogs.h"
#include "core/module.h"
#include "core/theme.h"

namespace kesto::shell {

ToolWindow::ToolWindow(const ModuleRecord& rec) : QWidget(nullptr) {
    setObjectName(QString::fromStdString("tool-" + rec.id));
    // Closing also deletes the window, so a closed tool leaves no hidden top-level behind.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground, true);
    setWindowTitle(QString::fromStdString(rec.name) + " - " + app::kName);
    setAcceptDrops(false);
    ToolSize s = toolWindowSize(rec.id);
    resize(s.width, s.height);
    if (QScreen* scr = QGuiApplication::primaryScreen()) {
        QRect avail = scr->availableGeometry();
        move(avail.center() - QPoint(s.width / 2, s.height / 2));
    }
    applyTheme(this, storedTheme());
    m_modal = new ModalHost(this, ModalHost::Mode::FillWindow);
    m_toast = new Toast(this);
    m_fitTimer = new QTimer(this);
    m_fitTimer->setSingleShot(true);
    m_fitTimer->setInterval(60);
    connect(m_fitTimer, &QTimer::timeout, this, &ToolWindow::fit);
    connect(m_modal, &ModalHost::boxSizeChanged, m_fitTimer, qOverload<>(&QTimer::start));
}

void ToolWindow::fit() {
    QWidget* box = m_modal->box();
    if (!box) return;
    // The box keeps the width it asked for; the window follows the box, not the box the window.
    int w = m_modal->requestedWidth();
    int h = box->layout() ? box->layout()->heightForWidth(w) : -1;
    if (h < 0) h = box->sizeHint().height();
    // With no screen, or a window already as large as the screen both ways, the caps stay 1800 by
    // 1100; otherwise they are the available size less 40 and 80, e.g. 1880 by 1000 on 1920 by
    // 1080.
    int maxW = 1800, maxH = 1100;
    if (QScreen* scr = screen()) {
        QSize avail = scr->availableSize();
        if (avail.width() > width() || avail.height() > height()) {
            maxW = avail.width() - 40;
            maxH = avail.height() - 80;
        }
    }
    QSize target(std::min(w, maxW), std::min(h, maxH));
    // A measure equal to the last fit sets off no resize.
    if (target == m_lastFit) return;
    m_lastFit = target;
    resize(target);
}

}  // namespace kesto::shell
