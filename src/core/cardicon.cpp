/*
 * Renders card icons from an SVG path in a 64-unit box. The path is rendered alone as a white
 * coverage image and drawn over a near-black rounded square. When the icon has a band, an orange
 * strip is masked by that same coverage and drawn on top. The two pickers only choose a path and
 * band offsets, and renderCardIcon scales all of it by the pixel size over 64.
 */
#include "core/cardicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace kesto {

namespace {

// Outline artwork in a 64 × 64 box.
const char* kGenericOutline = "M14 50 L14 24 L32 13 L50 24 L50 50 Z M26 50 L26 36 L38 36 L38 50 Z";
const char* kWindOutline =
    "M10 22 C22 22 36 22 42 22 C50 22 52 12 45 10 C40 8.5 37 12 38 15 L34 16 C32 9 38 4 45 5.5 "
    "C56 8 55 27 42 27 L10 27 Z M10 33 L48 33 C58 33 60 47 51 50 C45 52 40 48 41 43 L45 42 "
    "C45 46 48 47 50 46 C54 44 53 38 48 38 L10 38 Z M10 44 L30 44 L30 49 L10 49 Z";
const char* kMarkOutline = "M12 52 L12 22 L24 14 L24 26 L36 18 L36 30 L52 20 L52 52 Z";

// Wraps the path in a minimal SVG with a 64×64 viewBox. The even-odd fill makes inner subpaths cut
// holes. The path is HTML-escaped because it goes inside an attribute value.
QImage renderPath(const QString& d, const QColor& fill, int px) {
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 64 64' width='64' height='64'>"
                                 "<path fill-rule='evenodd' fill='%1' d='%2'/></svg>")
                      .arg(fill.name(), d.toHtmlEscaped());
    QSvgRenderer r(svg.toUtf8());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p, QRectF(0, 0, px, px));
    return img;
}

}  // namespace

CardIcon defaultCardIcon(char letter) {
    // Both band numbers are 0 here, so renderCardIcon draws no band on this icon.
    if (letter == 'W' || letter == 'w') return {kWindOutline, 0, 0};
    return {kGenericOutline, 13, 11};
}

CardIcon productMarkIcon() { return {kMarkOutline, 14, 10}; }

QImage renderCardIcon(const CardIcon& icon, int sizePx, qreal dpr) {
    // Device pixels are rounded to the nearest whole pixel, with a minimum of 1. For example, 32
    // px at dpr 1.5 gives 48 px, so s = 0.75.
    int px = qMax(1, int(sizePx * dpr + 0.5));
    const qreal s = px / 64.0;
    QImage out(px, px, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QImage outline = renderPath(QString::fromStdString(icon.d), Qt::white, px);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, px, px), 13 * s, 13 * s);
    p.fillPath(square, QColor("#111111"));
    p.drawImage(0, 0, outline);
    if (icon.bandHeight > 0) {
        // The band takes the outline's own coverage as its mask, so it never leaves the outline.
        QImage band(px, px, QImage::Format_ARGB32_Premultiplied);
        band.fill(Qt::transparent);
        QPainter bp(&band);
        bp.fillRect(QRectF(0, icon.bandTop * s, px, icon.bandHeight * s), QColor("#f97316"));
        // DestinationIn keeps the band's pixels only where the outline image has alpha.
        bp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        bp.drawImage(0, 0, outline);
        bp.end();
        p.drawImage(0, 0, band);
    }
    p.end();
    // The ratio lets the image paint at sizePx logical pixels on a high-density screen.
    out.setDevicePixelRatio(dpr);
    return out;
}

}  // namespace kesto
