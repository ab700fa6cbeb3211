// The yardstick: a bare Qt program that paints one window with one label.
#include <QApplication>
#include <QLabel>

#include "paintexit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("KESTO");
    label.resize(1500, 950);
    QuitOnFirstPaint quit;
    label.installEventFilter(&quit);
    label.show();
    return app.exec();
}
