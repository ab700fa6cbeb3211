#pragma once
// Draws a figure of the report: the shapes through QSvgRenderer, the text with QPainter::drawText.
// QSvgRenderer hands every text to the painter as glyph outlines (its text format always carries an
// outline pen), so a PDF got curves instead of text: nothing to search or copy, and a page of figures
// grew to megabytes. Text the split cannot place exactly stays in the drawing as before.
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QSvgRenderer>
#include <string>
#include <vector>

#include "core/report/model/svgsymbols.h"

class QPainter;

namespace kesto {

class FigurePainter {
public:
    // svg as the module wrote it; symbols are typeset here.
    explicit FigurePainter(const std::string& svg);

    bool isValid() const { return m_shapes.isValid(); }
    // The drawing's own size: its viewBox, else its width and height.
    QSizeF size() const;
    void paint(QPainter& p, const QRectF& target);

private:
    QSvgRenderer m_shapes;
    std::vector<report::SvgText> m_texts;
    QFont m_regular, m_bold;
};

}  // namespace kesto
