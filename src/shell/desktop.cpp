#include "shell/desktop.h"

#include <QApplication>
#include <iostream>

#include "core/appidentity.h"
#include "core/fields/common.h"
#include "core/fonts.h"
#include "core/hostview.h"
#include "core/suite.h"
#include "modules/calculations.h"
#include "modules/modules.h"
#include "modules/reports.h"
#include "shell/mainwindow.h"
#include "shell/toolwindow.h"

namespace kesto::shell {

void setApplicationIdentity() {
    QApplication::setApplicationName(app::kName);
    QApplication::setApplicationDisplayName(app::kName);
    QApplication::setApplicationVersion(app::kVersion);
    QApplication::setOrganizationName(app::kName);
    QApplication::setOrganizationDomain("kesto.kr");
    QGuiApplication::setDesktopFileName(app::kIdentifier);
}

void startCore(Suite& suite) {
    installFonts();
    // The book binds reports of modules whose screens were never opened in this run.
    registerCalculations();
    registerReports();
    COMMON().restore();
    suite.seedSeenMap();
}

int runDesktop(int argc, char** argv, const Invocation& inv, const Registrar& registrar) {
    Suite& suite = SUITE();
    registrar(suite);
    if (inv.preview) suite.setPreview(true);
    // An unknown, gated (without --preview) or non-tool id is refused before any window exists.
    const ModuleRecord* tool = inv.kind == Invocation::Kind::Tool ? suite.record(inv.toolId) : nullptr;
    if (inv.kind == Invocation::Kind::Tool && (!tool || !tool->ready() || !tool->isTool())) {
        std::cerr << "열 수 없는 도구입니다: " << inv.toolId << "\n";
        return 1;
    }

    QApplication app(argc, argv);
    setApplicationIdentity();
    // The setting in the about box ("개발 중 모듈 표시") lives in the store, which needs the application.
    if (storedPreview()) suite.setPreview(true);
    startCore(suite);

    if (tool) {
        const ModuleRecord* r = tool;
        suite.seen().stamp(*r);
        auto* win = new ToolWindow(*r);
        win->show();
        r->dialog(win->modal());
        return app.exec();
    }

    MainWindow w(suite);
    w.show();
    return app.exec();
}

}  // namespace kesto::shell
