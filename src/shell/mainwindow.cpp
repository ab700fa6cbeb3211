/*
 * Builds the main window around one HostView and wires the host's callbacks: a tool opened in its
 * own window, table export, binding the project book from the brief panel, and PNG export from the
 * report view. The callbacks read m_host and the suite only when they fire. The suite is captured
 * by reference, so it must outlive the window.
 */
#include "shell/mainwindow.h"

#include <QVBoxLayout>

#include "core/appidentity.h"
#include "core/book/bookdialog.h"
#include "core/fields/briefpanel.h"
#include "core/export/exporter.h"
#include "core/gen/genbar.h"
#include "core/homescreen.h"
#include "core/hostview.h"
#include "core/reportview.h"
#include "core/state/stateservice.h"
#include "shell/windowops.h"

namespace kesto::shell {

MainWindow::MainWindow(Suite& suite) {
    setObjectName("main");
    setWindowTitle(app::kName);
    resize(1500, 950);
    setMinimumSize(1100, 700);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_host = new HostView(suite, this);
    v->addWidget(m_host);
    m_host->homeScreen()->setGenBar(gen::makeHomeGenBar());
    // Returns false when this window has no WindowOps or openTool refuses the record.
    m_host->setToolWindowOpener([this](const ModuleRecord& rec) {
        auto ops = WindowOps::forWindow(this);
        return ops && ops->openTool(rec);
    });
    m_host->setTableExporter(xport::tableExporter(suite, *m_host));
    connect(m_host->brief(), &BriefPanel::bookClicked, this, [this, &suite] {
        HostView* h = m_host;
        book::openBookBinder(h->modal(), suite, [h](const QString& msg, bool error) { h->toast(msg, error); });
    });
    // "PNG" in the report view: the pages or the figures as one ZIP bundle.
    m_host->reportView()->setPngHandler([this, &suite] {
        HostView* h = m_host;
        xport::openPngChooser(
            h->modal(),
            [h, &suite] {
                xport::exportPagesLong(h->modal(), h->reportView()->pageImages(), fileBaseOf(suite.active()),
                                       [h](const xport::Outcome& o) { h->toast(o.message, !o.ok); });
            },
            [h, &suite] {
                // Figures come only from a module api that is a FigureSource; for any other api,
                // an empty list is exported.
                std::vector<NamedSvg> figs;
                if (auto* f = dynamic_cast<FigureSource*>(suite.api())) figs = f->figs();
                xport::exportFiguresLong(h->modal(), std::move(figs), fileBaseOf(suite.active()),
                                         [h](const xport::Outcome& o) { h->toast(o.message, !o.ok); });
            });
    });
}

}  // namespace kesto::shell
