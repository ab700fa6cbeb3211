#include "shell/mainwindow.h"

#include <QVBoxLayout>

#include "core/appidentity.h"
#include "core/export/exporter.h"
#include "core/gen/genbar.h"
#include "core/homescreen.h"
#include "core/hostview.h"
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
    m_host->homeScreen()->genSlot()->layout()->addWidget(gen::makeHomeGenBar());
    m_host->setToolWindowOpener([this](const ModuleRecord& rec) {
        auto ops = WindowOps::forWindow(this);
        return ops && ops->openTool(rec);
    });
    m_host->setTableExporter(xport::tableExporter(suite, *m_host));
}

}  // namespace kesto::shell
