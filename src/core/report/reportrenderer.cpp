/*
 * Turns report blocks into Qt rich-text documents and figure painters, measures their heights and
 * paints them. The paginator therefore places blocks by the same heights that are later painted.
 * blockHtml and itemHtml build HTML for each block kind. doc() lays each HTML string out once and
 * caches the QTextDocument under a key of font size, width and content, and svg() caches one
 * FigurePainter per SVG string. measure() fills a block's gap, chrome and height from these caches
 * and paint() draws from them too, so painting after measuring normally makes no new layouts;
 * paintFooter draws straight onto the painter.
 */
#include "core/report/reportrenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include "core/appidentity.h"
#include "core/cardicon.h"
#include "core/report/model/paginator.h"
#include "core/report/figurepainter.h"
#include "core/report/model/symbols.h"
#include "core/report/model/typeface.h"

namespace kesto {

using report::Block;
using report::Kind;
using report::mm;

namespace {

constexpr int kBodyPx = 12;
constexpr int kDensePx = 11;
constexpr double kH2Rule = 5;    // the rule under a section heading, with its spacing
constexpr double kStepPad = 4;   // above and below the rows of a step block
constexpr double kFigGap = 4;
constexpr double kStepInset = 6;  // rows stand clear of the block's left rule    // between a figure and its caption
const char* kInk = "#111111";
const char* kGrey = "#555555";
const char* kRule = "#9a9a9a";
const char* kFill = "#f1f1f1";

// Passes model text through report::symText before it is placed in HTML.
QString sym(const std::string& s) { return QString::fromStdString(report::symText(s)); }

// Builds a full-width one-row table with the bold title on the left and, when ref is non-empty, a
// small grey cell at the right bottom. With number "3.2" and title "Loads" the left cell reads a
// grey "3.2", two non-breaking spaces, then "Loads"; an empty number leaves the title alone.
QString headingHtml(const QString& number, const QString& title, const QString& ref) {
    QString left = number.isEmpty()
                       ? title
                       : QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp;&nbsp;%3").arg(kGrey, number, title);
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                                  "<td style=\"font-size:15px;font-weight:bold\">%1</td>")
                       .arg(left);
    if (!ref.isEmpty())
        html += QStringLiteral("<td align=\"right\" valign=\"bottom\" style=\"font-size:10px;color:%1\">%2</td>")
                    .arg(kGrey, ref);
    return html + QStringLiteral("</tr></table>");
}

// Returns the HTML for a block's text part. Steps returns empty because its rows are laid out one
// by one through itemHtml, and Figure returns only its caption, the drawing being painted
// separately.
QString blockHtml(const Block& b) {
    switch (b.kind) {
    case Kind::Title: {
        // The sub line is upper-cased and HTML-escaped, and is shown under the title only when
        // non-empty.
        QString en = QString::fromStdString(b.sub).toUpper().toHtmlEscaped();
        QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>"
                                      "<div style=\"font-size:24px;font-weight:bold\">%1</div>")
                           .arg(sym(b.title));
        if (!en.isEmpty())
            html += QStringLiteral("<div style=\"font-size:11px;color:%1;letter-spacing:1px\">%2</div>").arg(kGrey, en);
        if (!b.subtitle.empty())
            html += QStringLiteral("<div style=\"font-size:12px;margin-top:6px\">%1</div>").arg(sym(b.subtitle));
        html += QStringLiteral("</td>");
        // The reference sits in a shaded padded box in a right-aligned cell of the same row as the
        // title.
        if (!b.ref.empty())
            html += QStringLiteral("<td align=\"right\" valign=\"top\"><table cellpadding=\"4\" bgcolor=\"%1\"><tr>"
                                   "<td style=\"font-size:11px;font-weight:bold\">%2</td></tr></table></td>")
                        .arg(kFill, sym(b.ref));
        return html + QStringLiteral("</tr></table>");
    }
    case Kind::H2:
        return headingHtml(QString::fromStdString(b.number), sym(b.title), sym(b.ref));
    case Kind::Cont:
        // A continuation reuses the section heading layout with kContinued appended to the title
        // and no number or reference.
        return headingHtml({}, sym(b.title + report::kContinued), {});
    case Kind::H3: {
        QString html = QStringLiteral("<p style=\"font-size:13px;font-weight:bold\">%1").arg(sym(b.title));
        if (!b.ref.empty())
            html += QStringLiteral("&nbsp;&nbsp;<span style=\"font-size:10px;font-weight:normal;color:%1\">%2</span>")
                        .arg(kGrey, sym(b.ref));
        return html + QStringLiteral("</p>");
    }
    case Kind::Kv: {
        QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\" "
                                      "style=\"border-collapse:collapse;border-color:%1\">")
                           .arg(kRule);
        // Each row has three columns at 30, 42 and 28 percent: shaded key, value, and a small grey
        // note.
        for (const report::KvRow& r : b.rows)
            html += QStringLiteral("<tr><td width=\"30%\" bgcolor=\"%1\">%2</td><td width=\"42%\">%3</td>"
                                   "<td width=\"28%\" style=\"font-size:10px;color:%4\">%5</td></tr>")
                        .arg(kFill, sym(r.key), sym(r.value), kGrey, sym(r.note));
        return html + QStringLiteral("</table>");
    }
    case Kind::Table: {
        QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\" "
                                      "style=\"border-collapse:collapse;border-color:%1\">")
                           .arg(kRule);
        // Row 0 is the header, a shaded row of th cells; later rows use td cells. No rows gives an
        // empty table.
        for (std::size_t r = 0; r < b.cells.size(); ++r) {
            html += r == 0 ? QStringLiteral("<tr bgcolor=\"%1\">").arg(kFill) : QStringLiteral("<tr>");
            for (const std::string& c : b.cells[r])
                html += r == 0 ? QStringLiteral("<th align=\"center\">%1</th>").arg(sym(c))
                               : QStringLiteral("<td align=\"center\">%1</td>").arg(sym(c));
            html += QStringLiteral("</tr>");
        }
        return html + QStringLiteral("</table>");
    }
    case Kind::Note:
        return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" bgcolor=\"%1\"><tr>"
                              "<td style=\"font-size:11px\">%2</td></tr></table>")
            .arg(kFill, sym(b.text).replace(u'\n', QStringLiteral("<br/>")));
    case Kind::Html:
        // Raw HTML goes through symHtml rather than symText.
        return QString::fromStdString(report::symHtml(b.text));
    case Kind::Figure:
        return b.text.empty() ? QString()
                              : QStringLiteral("<p align=\"center\" style=\"font-size:11px;color:%1\">%2</p>")
                                    .arg(kGrey, sym(b.text));
    case Kind::Steps:
        return {};
    }
    return {};
}

// A heading item is a bold paragraph of its label; any other item is a row of label, expression
// and right-aligned result at 30, 50 and 20 percent.
QString itemHtml(const report::StepItem& it) {
    if (it.heading)
        return QStringLiteral("<p style=\"font-weight:bold\">%1</p>").arg(sym(it.label));
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\"><tr>"
                          "<td width=\"30%\">%1</td><td width=\"50%\">%2</td><td width=\"20%\" align=\"right\">%3</td>"
                          "</tr></table>")
        .arg(sym(it.label), sym(it.expr), sym(it.result));
}

// Space kept above a block: report::kSectionGapPx for section headings, 8 for H3, 6 for every
// other kind.
double gapFor(Kind k) {
    switch (k) {
    case Kind::H2: return report::kSectionGapPx;
    case Kind::H3: return 8;
    default: return 6;
    }
}

// Figure size: the drawing's own width, never wider than the body.
QSizeF figureSize(FigurePainter* r) {
    // With no valid drawing the figure takes the body width and zero height, so only its caption
    // counts.
    if (!r || !r->isValid()) return {ReportRenderer::bodyWidth(), 0};
    QSizeF s = r->size();
    // A drawing reporting no usable size is treated as 600 by 400, which keeps the ratio below
    // from dividing by zero.
    if (s.width() <= 0 || s.height() <= 0) s = QSizeF(600, 400);
    // Width is capped at the body width and height scaled by the same ratio. With a 700-wide body,
    // a 1000 by 500 drawing becomes 700 by 350, and a 300 by 200 drawing stays 300 by 200.
    double w = std::min(ReportRenderer::bodyWidth(), s.width());
    return {w, w * s.height() / s.width()};
}

}  // namespace

// The footer mark is rendered once at 44 pixels and later drawn into an 11-pixel square.
ReportRenderer::ReportRenderer() : m_mark(renderCardIcon(productMarkIcon(), 44)) {}
ReportRenderer::~ReportRenderer() = default;

double ReportRenderer::bodyWidth() { return mm(report::kBodyWidthMm); }

QTextDocument& ReportRenderer::doc(const QString& html, int defaultPx, double width) {
    if (width <= 0) width = bodyWidth();
    // The key joins pixel size, width printed with 17 significant digits, and the HTML. The same
    // text at another size or width gets its own document, and a changed block text gets a new one
    // instead of a stale layout.
    auto& slot = m_docs[QStringLiteral("%1|%2|").arg(defaultPx).arg(width, 0, 'g', 17) + html];
    // Only a cache miss builds and lays out a document and counts toward m_layouts.
    if (!slot) {
        ++m_layouts;
        slot = std::make_unique<QTextDocument>();
        QFont f(QString::fromLatin1(report::kTypeface));
        f.setPixelSize(defaultPx);
        slot->setDefaultFont(f);
        // Layout in design metrics, so a page laid out at 96 dpi paints the same on a 1200 dpi printer.
        slot->setUseDesignMetrics(true);
        // A zero document margin and zero paragraph margins keep padding out of the measured
        // height, so it matches where the next block is painted.
        slot->setDocumentMargin(0);
        slot->setDefaultStyleSheet(QStringLiteral("p { margin: 0; } body { color: %1; }").arg(kInk));
        slot->setHtml(html);
        // The wrapping width is fixed here, before measure reads the height.
        slot->setTextWidth(width);
    }
    return *slot;
}

QTextDocument& ReportRenderer::blockDoc(const Block& b) {
    return doc(blockHtml(b), kBodyPx);
}

QTextDocument& ReportRenderer::itemDoc(const report::StepItem& it, bool dense) {
    // Step rows are laid out narrower by kStepInset on each side, matching the shift paint gives
    // them.
    return doc(itemHtml(it), dense ? kDensePx : kBodyPx, bodyWidth() - 2 * kStepInset);
}

FigurePainter* ReportRenderer::svg(const Block& b) {
    // Keyed by SVG content, so blocks with identical drawings share one FigurePainter; the cache
    // keeps ownership of the returned pointer.
    auto& slot = m_svgs[b.svg];
    if (!slot) {
        ++m_layouts;
        slot = std::make_unique<FigurePainter>(b.svg);
    }
    return slot.get();
}

// Must run before the paginator reads heights and before paint, which relies on the item heights
// stored here.
void ReportRenderer::measure(Block& b) {
    b.gapAbove = gapFor(b.kind);
    switch (b.kind) {
    case Kind::Steps:
        // A step block gets kStepPad above and below; every item's height is taken from its own
        // document before sumItems is called on the block.
        b.chromeTop = b.chromeBottom = kStepPad;
        for (report::StepItem& it : b.items) it.height = itemDoc(it, b.dense).size().height();
        b.sumItems();
        return;
    case Kind::Figure: {
        // A caption adds kFigGap plus its text height; without one, the drawing's height alone
        // counts.
        double caption = b.text.empty() ? 0 : kFigGap + blockDoc(b).size().height();
        b.height = figureSize(svg(b)).height() + caption;
        return;
    }
    case Kind::H2:
    case Kind::Cont:
        // Section headings and continuations add kH2Rule to leave room for the rule painted under
        // them.
        b.height = blockDoc(b).size().height() + kH2Rule;
        return;
    default:
        b.height = blockDoc(b).size().height();
    }
}

// Draws through the document layout with a fixed palette of kInk on white, so the screen theme
// cannot recolour the report; the translation is undone by restore.
void ReportRenderer::drawDoc(QPainter& p, QTextDocument& d, double x, double y) {
    p.save();
    p.translate(x, y);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, QColor(kInk));
    ctx.palette.setColor(QPalette::WindowText, QColor(kInk));
    ctx.palette.setColor(QPalette::Base, Qt::white);
    d.documentLayout()->draw(&p, ctx);
    p.restore();
}

void ReportRenderer::paint(QPainter& p, const Block& b, double x, double y) {
    switch (b.kind) {
    case Kind::Steps: {
        // Items are stacked from y plus chromeTop using the heights measure stored. Heading items
        // get a shaded band across the full body width behind their text.
        double top = y;
        double yy = y + b.chromeTop;
        for (const report::StepItem& it : b.items) {
            QTextDocument& d = itemDoc(it, b.dense);
            if (it.heading) p.fillRect(QRectF(x, yy, bodyWidth(), it.height), QColor(kFill));
            drawDoc(p, d, x + kStepInset, yy);
            yy += it.height;
        }
        p.save();
        p.setPen(QPen(QColor(kRule), 0.8));
        // The left rule runs from the block's top to the last item's bottom plus chromeBottom, the
        // same extent measure allotted.
        p.drawLine(QPointF(x, top), QPointF(x, yy + b.chromeBottom));
        p.restore();
        return;
    }
    case Kind::Figure: {
        FigurePainter* r = svg(b);
        QSizeF s = figureSize(r);
        // The drawing is centred horizontally in the body, and the caption is placed kFigGap below
        // it as measure assumed.
        if (r && r->isValid()) r->paint(p, QRectF(x + (bodyWidth() - s.width()) / 2, y, s.width(), s.height()));
        if (!b.text.empty()) drawDoc(p, blockDoc(b), x, y + s.height() + kFigGap);
        return;
    }
    case Kind::H2:
    case Kind::Cont: {
        QTextDocument& d = blockDoc(b);
        drawDoc(p, d, x, y);
        // The rule lies 2 pixels below the heading text and spans the body width, inside the
        // kH2Rule allowance added by measure.
        double ry = y + d.size().height() + 2;
        p.save();
        p.setPen(QPen(QColor(kInk), 1.2));
        p.drawLine(QPointF(x, ry), QPointF(x + bodyWidth(), ry));
        p.restore();
        return;
    }
    default:
        drawDoc(p, blockDoc(b), x, y);
    }
}

void ReportRenderer::paintFooter(QPainter& p, double pageW, double pageH, const QString& code, const QString& right) {
    const double side = mm(report::kPadSideMm);
    const double bottom = pageH - mm(report::kFooterFromBottomMm);
    const double h = 14;
    const double top = bottom - h;
    p.save();
    p.setPen(QPen(QColor("#cccccc"), 0.6));
    p.drawLine(QPointF(side, top - 3), QPointF(pageW - side, top - 3));
    // The mark is an 11-pixel square centred vertically in the band, at top plus (14 - 11) / 2 =
    // 1.5.
    p.drawImage(QRectF(side, top + (h - 11) / 2, 11, 11), m_mark);
    QFont bold(QString::fromLatin1(report::kTypeface));
    bold.setPixelSize(10);
    bold.setBold(true);
    QFont small(QString::fromLatin1(report::kTypeface));
    small.setPixelSize(9);
    double x = side + 15;
    p.setFont(bold);
    p.setPen(QColor(kInk));
    const QString suite = QString::fromLatin1(app::kName);
    p.drawText(QRectF(x, top, 200, h), Qt::AlignLeft | Qt::AlignVCenter, suite);
    // The code starts 6 pixels after the measured width of the bold application name and is
    // clipped at the page middle. The optional right text fills the right half up to the side
    // margin, aligned right.
    x += QFontMetricsF(bold).horizontalAdvance(suite) + 6;
    p.setFont(small);
    p.setPen(QColor(kGrey));
    p.drawText(QRectF(x, top, pageW / 2 - x, h), Qt::AlignLeft | Qt::AlignVCenter, code);
    if (!right.isEmpty()) {
        p.setFont(bold);
        p.setPen(QColor(kInk));
        p.drawText(QRectF(pageW / 2, top, pageW / 2 - side, h), Qt::AlignRight | Qt::AlignVCenter, right);
    }
    p.restore();
}

}  // namespace kesto
