#include "core/fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QResource>

#include "core/report/model/typeface.h"

static void initFontResources() { Q_INIT_RESOURCE(fonts); }

namespace kesto {

void installFonts() {
    initFontResources();
    // The faces are stored uncompressed and handed over in place: copying or inflating 9 MB of
    // font data was most of the start-up time.
    for (const char* file : {":/fonts/regular.ttf", ":/fonts/bold.ttf"}) {
        QResource res(QString::fromLatin1(file));
        if (!res.isValid() || res.compressionAlgorithm() != QResource::NoCompression) {
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            continue;
        }
        QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()), static_cast<qsizetype>(res.size())));
    }
    QFont f(QString::fromLatin1(report::kTypeface));
    f.setPixelSize(13);
    f.setStyleStrategy(QFont::PreferAntialias);
    // `kesto report` paints without widgets: a GUI application only.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setFont(f);
    else
        QGuiApplication::setFont(f);
}

}  // namespace kesto
