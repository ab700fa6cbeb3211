// The program's own start-up path up to the painted home screen, then out.
#include <QApplication>

#include "core/homescreen.h"
#include "core/hostview.h"
#include "core/suite.h"
#include "modules/modules.h"
#include "paintexit.h"
#include "shell/desktop.h"
#include "shell/mainwindow.h"

int main(int argc, char** argv) {
    kesto::Suite& suite = kesto::SUITE();
    kesto::registerModules(suite);
    QApplication app(argc, argv);
    kesto::shell::setApplicationIdentity();
    kesto::shell::startCore(suite);
    kesto::shell::MainWindow w(suite);
    QuitOnFirstPaint quit;
    w.host()->homeScreen()->installEventFilter(&quit);
    w.show();
    return app.exec();
}
