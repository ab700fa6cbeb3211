#include "shell/desktop.h"

#include <QApplication>
#include <iostream>

#include "core/appidentity.h"
#include "core/fields/common.h"
#include "core/fonts.h"
#include "core/suite.h"
#include "modules/modules.h"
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
    COMMON().restore();
    registerModules(suite);
    suite.seedSeenMap();
}

int runDesktop(int argc, char** argv, const Invocation& inv) {
    QApplication app(argc, argv);
    setApplicationIdentity();
    Suite& suite = SUITE();
    startCore(suite);

    if (inv.kind == Invocation::Kind::Tool) {
        const ModuleRecord* r = suite.record(inv.toolId);
        if (!r || !r->ready() || !r->isTool()) {
            std::cerr << "열 수 없는 도구입니다: " << inv.toolId << "\n";
            return 1;
        }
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
