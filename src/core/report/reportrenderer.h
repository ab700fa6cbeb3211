#pragma once
// Measures and paints report blocks. Each block becomes one rich-text document laid out at the A4
// body width, so the height the paginator works with is exactly the height that is painted.
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/report/model/reportmodel.h"

class QPainter;
class QTextDocument;

namespace kesto {

class FigurePainter;

class ReportRenderer {
public:
    ReportRenderer();
    ~ReportRenderer();

    // Sets the block's height, gap and chrome (and each step item's height) in layout pixels.
    void measure(report::Block& b);
    // Paints the block with its top-left at (x, y), black on white whatever the screen's theme.
    void paint(QPainter& p, const report::Block& b, double x, double y);
    void paintFooter(QPainter& p, double pageW, double pageH, const QString& code, const QString& right);

    static double bodyWidth();

    // How many texts and figures have been laid out so far. Painting a measured report lays out
    // nothing new: the preview, the PDF and the PNG pages reuse what measuring made.
    int layouts() const { return m_layouts; }

private:
    QTextDocument& doc(const QString& html, int defaultPx, double width = 0);
    QTextDocument& blockDoc(const report::Block& b);
    QTextDocument& itemDoc(const report::StepItem& it, bool dense);
    FigurePainter* svg(const report::Block& b);
    void drawDoc(QPainter& p, QTextDocument& d, double x, double y);

    // By content: the paginator may change a block's text after it was first measured (the summary
    // mark on the cover), and what is painted must be what is on the block now.
    std::unordered_map<QString, std::unique_ptr<QTextDocument>> m_docs;
    std::unordered_map<std::string, std::unique_ptr<FigurePainter>> m_svgs;
    QImage m_mark;
    int m_layouts = 0;
};

}  // namespace kesto
