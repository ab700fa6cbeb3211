#include "core/report/figurepainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include "core/report/model/typeface.h"

namespace kesto {

namespace {
// Text is set at this pixel size and scaled, as the SVG painter does, so small sizes keep their
// proportions on every device.
constexpr int kSetPx = 100;
}  // namespace

FigurePainter::FigurePainter(const std::string& svg)
    : m_regular(QString::fromLatin1(report::kTypeface)), m_bold(m_regular) {
    report::SvgSplit split = report::splitSvgText(report::symSvg(svg));
    m_shapes.load(QByteArray::fromStdString(split.svg));
    m_texts = std::move(split.texts);
    m_regular.setPixelSize(kSetPx);
    m_bold.setPixelSize(kSetPx);
    m_bold.setBold(true);
}

QSizeF FigurePainter::size() const {
    QRectF vb = m_shapes.viewBoxF();
    return vb.isValid() && vb.width() > 0 ? vb.size() : QSizeF(m_shapes.defaultSize());
}

void FigurePainter::paint(QPainter& p, const QRectF& target) {
    if (!m_shapes.isValid()) return;
    m_shapes.render(&p, target);
    QRectF vb = m_shapes.viewBoxF();
    if (!vb.isValid() || vb.width() <= 0 || vb.height() <= 0) vb = QRectF(QPointF(0, 0), QSizeF(m_shapes.defaultSize()));
    if (m_texts.empty() || vb.width() <= 0 || vb.height() <= 0) return;
    const QFontMetricsF regular(m_regular), bold(m_bold);
    p.save();
    // The same mapping the renderer used: the viewBox stretched onto the target.
    p.translate(target.x(), target.y());
    p.scale(target.width() / vb.width(), target.height() / vb.height());
    p.translate(-vb.x(), -vb.y());
    for (const report::SvgText& t : m_texts) {
        const QString s = QString::fromStdString(t.text);
        const double k = t.size / kSetPx;
        const double w = (t.bold ? bold : regular).horizontalAdvance(s) * k;
        const double x = t.anchor == "middle" ? t.x - w / 2 : t.anchor == "end" ? t.x - w : t.x;
        p.save();
        p.translate(x, t.y);
        p.scale(k, k);
        p.setFont(t.bold ? m_bold : m_regular);
        p.setPen(QColor(QString::fromStdString(t.fill)));
        p.drawText(QPointF(0, 0), s);
        p.restore();
    }
    p.restore();
}

}  // namespace kesto
