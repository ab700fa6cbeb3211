#include "shell/desktop.h"

#include <QApplication>
#include <QLabel>

#include "core/appidentity.h"
#include "core/fonts.h"

namespace kesto::shell {

int runDesktop(int argc, char** argv, const Invocation& inv) {
    QApplication app(argc, argv);
    installFonts();
    QLabel l(app::kName);
    l.show();
    return app.exec();
}

}  // namespace kesto::shell
