// The SVG painter ignores the usual ways of lowering text; this checks the one it honours, through
// the PNG export a user gets.
#include <gtest/gtest.h>

#include <QImage>

#include "core/export/png.h"

namespace {

// Lowest row holding a dark pixel between columns x0 and x1, or -1.
int lowestInk(const QImage& img, int x0, int x1) {
    for (int y = img.height() - 1; y >= 0; --y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            if (qGray(img.pixel(x, y)) < 128) return y;
    return -1;
}

}  // namespace

// "fck" in a figure: the ck ends visibly lower than the f; before, both sat on one baseline.
TEST(SvgSymbolsRender, SubscriptInkSitsBelowTheBaseline) {
    const QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"40\" viewBox=\"0 0 100 40\">"
        "<text x=\"10\" y=\"25\" font-size=\"20\" font-family=\"sans-serif\" fill=\"#000\">fck</text></svg>");
    kesto::xport::Png png = kesto::xport::svgToPng(svg, 2);
    ASSERT_TRUE(png.ok) << png.error.toStdString();
    QImage img = QImage::fromData(png.bytes, "PNG");
    ASSERT_FALSE(img.isNull());
    // At scale 2: the f is estimated 11 units wide from x 10, so it lies in [20, 42) and ck after it.
    int base = lowestInk(img, 20, 38);
    int sub = lowestInk(img, 44, 120);
    ASSERT_GE(base, 0);
    ASSERT_GE(sub, 0);
    // The drop is 0.3 × 20 = 6 units, 12 pixels; half of it proves the lowering took effect.
    EXPECT_GE(sub - base, 6) << "base bottom " << base << ", subscript bottom " << sub;
}
