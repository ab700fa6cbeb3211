/*
 * Turns SVG figure text and finished page images into PNG bytes on an opaque white background.
 * Both paths end in encode, which saves into the Png's own byte array and reports failure through
 * its error text. svgToPng works out a pixel size from the drawing's size and the requested scale,
 * held within kMaxSide per side and kMaxPixels in total.
 */
#include "core/export/png.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

#include "core/report/model/svgsymbols.h"

namespace kesto::xport {

namespace {

constexpr double kMaxSide = 16384;       // pixels on either side
constexpr double kMaxPixels = 32.0e6;    // 128 MB of pixels at most

Png encode(const QImage& img) {
    Png out;
    QBuffer buf(&out.bytes);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "PNG")) {
        out.bytes.clear();
        out.error = QStringLiteral("PNG 인코딩 실패");
        return out;
    }
    out.size = img.size();
    out.ok = true;
    return out;
}

}  // namespace

Png svgToPng(const QString& svg, double scale) {
    Png out;
    // A non-finite, zero or negative scale falls back to 3.
    if (!std::isfinite(scale) || scale <= 0) scale = 3;
    QSvgRenderer renderer(QByteArray::fromStdString(report::symSvg(svg.toStdString())));
    if (!renderer.isValid()) {
        out.error = QStringLiteral("그림을 읽을 수 없습니다");
        return out;
    }
    // Qt gives the viewBox, or one made from width and height when there is none.
    QSizeF size = renderer.viewBoxF().size();
    if (!(size.width() > 0 && size.height() > 0) || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        size = renderer.defaultSize();
    if (!(size.width() > 0 && size.height() > 0)) size = QSizeF(600, 400);
    // The smallest of the four limits wins. An 8000 × 6000 viewBox at scale 3 is held by the pixel
    // cap to about 0.816, which gives 6532 × 4899 pixels.
    scale = std::min({scale, kMaxSide / size.width(), kMaxSide / size.height(),
                      std::sqrt(kMaxPixels / (size.width() * size.height()))});
    QSize px(std::max(1, int(std::lround(size.width() * scale))), std::max(1, int(std::lround(size.height() * scale))));
    QImage img(px, QImage::Format_RGB32);
    if (img.isNull()) {
        out.error = QStringLiteral("그림 이미지를 만들 수 없습니다");
        return out;
    }
    // RGB32 has no alpha, so this white fill is what shows through the transparent parts of the
    // drawing.
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&p, QRectF(0, 0, px.width(), px.height()));
    }
    return encode(img);
}

Png imageToPng(const QImage& image) {
    if (image.isNull()) {
        Png out;
        out.error = QStringLiteral("쪽 이미지화 실패");
        return out;
    }
    QImage flat(image.size(), QImage::Format_RGB32);
    // The source's dots per metre are copied, so the flattened image keeps the page's resolution.
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    return encode(flat);
}

}  // namespace kesto::xport
