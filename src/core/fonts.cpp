#include "core/fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

static void initFontResources() { Q_INIT_RESOURCE(fonts); }

namespace kesto {

void installFonts() {
    initFontResources();
    for (const char* file : {":/fonts/NanumGothic.ttf", ":/fonts/NanumGothicBold.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(13);
    f.setStyleStrategy(QFont::PreferAntialias);
    QApplication::setFont(f);
}

}  // namespace kesto
