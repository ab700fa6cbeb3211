#pragma once
// Figures (SVG text) and report pages (images) as PNG, always on white.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace kesto::xport {

struct Png {
    bool ok = false;
    QByteArray bytes;
    QSize size;     // pixels
    QString error;  // in Korean
};

// The drawing at its viewBox size (else its width and height, else 600 × 400) times the scale,
// rounded. A drawing too big for one image is drawn at the largest scale that fits.
Png svgToPng(const QString& svg, double scale = 3);

// A rendered page, transparent parts made white.
Png imageToPng(const QImage& image);

}  // namespace kesto::xport
