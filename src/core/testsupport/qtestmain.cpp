// main() of every widget test: a real QApplication on the offscreen platform, with the settings store
// and the download folder in a fresh temporary folder, so no test sees the user's files or another
// test run's.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#include "core/fonts.h"

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) return 3;
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8().constData(), 1);
    ::setenv("XDG_DOWNLOAD_DIR", (home.path() + "/downloads").toUtf8().constData(), 1);
    ::setenv("HOME", home.path().toUtf8().constData(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    kesto::installFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
