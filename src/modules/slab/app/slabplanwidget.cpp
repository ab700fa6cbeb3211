/*
 * Draws the plan items as filled polygons with centred labels above a legend strip, and turns
 * mouse and key input into a set of selected item indices. Painting, click hit tests and the
 * dragged-rectangle selection all go through frame(), which takes the fitted plan frame and
 * applies m_zoom about the picture centre and then m_pan, so they agree on where each item is. A
 * left press records the point and modifiers, and the release either finishes a dragged band or is
 * handled as a click. Selection changes reach the owner through emitSelection and onSelection, and
 * keys the widget does not use are offered to onKey before the base class.
 */
#include "modules/slab/app/slabplanwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace kesto::slab {

namespace {
// Height reserved at the bottom for the legend strip; the plan picture gets the rest.
constexpr double kLegendH = 22;
constexpr double kMargin = 14;
QColor col(const std::string& hex) { return QColor(QString::fromStdString(hex)); }
}  // namespace

PlanWidget::PlanWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("slabplan");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumHeight(300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PlanWidget::setItems(std::vector<PlanItem> items, std::vector<LegendEntry> legend) {
    m_items = std::move(items);
    m_legend = std::move(legend);
    // Drops selected indices that no longer exist in the new list, e.g. selection {1, 5} with 3
    // items keeps {1}; onSelection is not called for this.
    std::erase_if(m_sel, [&](int i) { return i < 0 || i >= static_cast<int>(m_items.size()); });
    update();
}

void PlanWidget::setSelection(std::set<int> sel) {
    m_sel = std::move(sel);
    update();
}

PlanFrame PlanWidget::frame() const {
    // Fits the plan to the area above the legend, at least 1 px high so a very small widget still
    // gives a positive height.
    PlanFrame f = planFrame(m_items, width(), std::max(1.0, height() - kLegendH), kMargin);
    // Zoom about the picture's centre, then pan.
    const double cx = width() / 2.0, cy = (height() - kLegendH) / 2.0;
    f.scale *= m_zoom;
    // Scales the origin's offset from the centre by the zoom, then adds the pan: with x0 = 0,
    // width 640 (cx 320) and zoom 2 the new x0 is (14 − 320)·2 + 320 − 14 = −306, before m_pan.x()
    // is added.
    f.x0 = (f.x0 + kMargin - cx) * m_zoom + cx - kMargin + m_pan.x();
    f.y0 = (f.y0 + kMargin - cy) * m_zoom + cy - kMargin + m_pan.y();
    return f;
}

QPointF PlanWidget::toWidget(Pt p) const {
    const figure::Pt q = frame().toPx(p);
    return {q.x, q.y};
}

int PlanWidget::itemAt(QPointF pos) const {
    const PlanFrame f = frame();
    // Last drawn on top; panels do not overlap, so the first containing one is the one.
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        QPolygonF poly;
        for (const Pt& p : m_items[i].pts) {
            const figure::Pt q = f.toPx(p);
            poly << QPointF(q.x, q.y);
        }
        // Odd-even containment of the transformed outline; the first index that contains the point
        // is returned, or -1 after the loop.
        if (poly.containsPoint(pos, Qt::OddEvenFill)) return i;
    }
    return -1;
}

void PlanWidget::resetView() {
    m_zoom = 1;
    m_pan = {};
    update();
}

void PlanWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    const PlanFrame f = frame();
    QFont small = font();
    // One and a half points below the widget font, but never under 6 pt.
    small.setPointSizeF(std::max(6.0, font().pointSizeF() - 1.5));
    QFont big = font();
    big.setBold(true);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const PlanItem& it = m_items[i];
        QPolygonF poly;
        for (const Pt& pt : it.pts) {
            const figure::Pt q = f.toPx(pt);
            poly << QPointF(q.x, q.y);
        }
        // An empty fill string leaves the panel unfilled, so only the outline shows.
        p.setBrush(it.fill.empty() ? QBrush(Qt::NoBrush) : QBrush(col(it.fill)));
        p.setPen(Qt::NoPen);
        p.drawPolygon(poly);
        // The hatch is a second pass over the same polygon so it lies on top of the fill colour.
        if (it.hatched) {
            p.setBrush(QBrush(QColor(0x71, 0x71, 0x7a, 110), Qt::BDiagPattern));
            p.drawPolygon(poly);
        }
        const bool sel = m_sel.count(i) > 0;
        // Failing items get a thicker edge in their own colour (2.4 against 0.9).
        QPen edge(it.fail ? QColor(0xdc, 0x26, 0x26) : QColor(0x52, 0x52, 0x5b), it.fail ? 2.4 : 0.9);
        p.setBrush(Qt::NoBrush);
        p.setPen(edge);
        p.drawPolygon(poly);
        // The selection outline and its translucent tint are drawn after the edge so they cover
        // it.
        if (sel) {
            QPen s(QColor(0xf9, 0x73, 0x16), 3.2);
            s.setJoinStyle(Qt::MiterJoin);
            p.setPen(s);
            p.setBrush(QColor(0xf9, 0x73, 0x16, 40));
            p.drawPolygon(poly);
        }
    }
    // Labels are a second loop so no later panel's fill can paint over an earlier panel's text.
    for (const PlanItem& it : m_items) {
        const figure::Pt c = f.toPx(it.c);
        // The arrow is drawn only for one-way items whose sub text equals this fixed marker; it is
        // 2L = 32 px long through the centre at arrowDeg, with the sine negated because widget y
        // grows downwards.
        if (it.oneWay && !it.sub.empty() && it.sub == "1방향") {
            const double a = it.arrowDeg * M_PI / 180, L = 16;
            p.setPen(QPen(QColor(0x92, 0x40, 0x0e), 1.2));
            p.drawLine(QPointF(c.x - L * std::cos(a), c.y + L * std::sin(a)), QPointF(c.x + L * std::cos(a), c.y - L * std::sin(a)));
        }
        p.setPen(it.fail ? QColor(0xdc, 0x26, 0x26) : QColor(0x11, 0x11, 0x11));
        p.setFont(big);
        // Both text boxes are 120 px wide centred on the item centre: the bold label sits just
        // above it and the sub text just below.
        p.drawText(QRectF(c.x - 60, c.y - 16, 120, 16), Qt::AlignCenter, QString::fromStdString(it.label));
        p.setFont(small);
        p.setPen(QColor(0x3f, 0x3f, 0x46));
        p.drawText(QRectF(c.x - 60, c.y, 120, 14), Qt::AlignCenter, QString::fromStdString(it.sub));
    }
    if (m_banding) {
        p.setPen(QPen(QColor(0x25, 0x63, 0xeb), 1, Qt::DashLine));
        p.setBrush(QColor(0x25, 0x63, 0xeb, 30));
        // Normalised so a band dragged up or to the left still draws as a positive rectangle.
        p.drawRect(QRectF(m_press, m_bandEnd).normalized());
    }
    // Legend along the bottom.
    double x = 8;
    const double y = height() - kLegendH + 6;
    p.setFont(small);
    for (const LegendEntry& e : m_legend) {
        const QRectF box(x, y, 14, 10);
        p.setPen(QColor(0x52, 0x52, 0x5b));
        p.setBrush(col(e.colour));
        p.drawRect(box);
        if (e.hatched) {
            p.setBrush(QBrush(QColor(0x71, 0x71, 0x7a, 110), Qt::BDiagPattern));
            p.drawRect(box);
        }
        const QString t = QString::fromStdString(e.text);
        p.setPen(QColor(0x3f, 0x3f, 0x46));
        p.drawText(QPointF(x + 18, y + 9), t);
        // Each entry takes the 18 px box and gap, its text width and 12 px spacing, e.g. a 40 px
        // label moves the next box 70 px to the right.
        x += 18 + p.fontMetrics().horizontalAdvance(t) + 12;
    }
}

// Repaints before the callback so the new selection is drawn even when no callback is set.
void PlanWidget::emitSelection() {
    update();
    if (onSelection) onSelection(m_sel);
}

void PlanWidget::mousePressEvent(QMouseEvent* ev) {
    setFocus();
    // All three points start at the press, so the first pan delta and the band are measured from
    // here.
    m_press = m_last = m_bandEnd = ev->position();
    m_pressMods = ev->modifiers();
    if (ev->button() == Qt::MiddleButton) {
        m_panning = true;
        return;
    }
    if (ev->button() != Qt::LeftButton) return;
    // A new left press cancels any band; a band starts only once the drag passes the threshold in
    // mouseMoveEvent.
    m_banding = false;
}

void PlanWidget::mouseMoveEvent(QMouseEvent* ev) {
    if (m_panning) {
        // Pans by the movement since the last move event, not since the press.
        m_pan += ev->position() - m_last;
        m_last = ev->position();
        update();
        return;
    }
    if (!(ev->buttons() & Qt::LeftButton)) return;
    m_bandEnd = ev->position();
    // A drag of 6 px or less (Manhattan) stays a click, so hand jitter does not start a band.
    if (!m_banding && (m_bandEnd - m_press).manhattanLength() > 6) m_banding = true;
    if (m_banding) update();
}

void PlanWidget::mouseReleaseEvent(QMouseEvent* ev) {
    if (ev->button() == Qt::MiddleButton) {
        m_panning = false;
        return;
    }
    if (ev->button() != Qt::LeftButton) return;
    // Modifiers are those held at the press, not at the release.
    const bool ctrl = m_pressMods & Qt::ControlModifier, shift = m_pressMods & Qt::ShiftModifier;
    // The band picks items whose centre point lies inside it, not items whose outline overlaps;
    // without Ctrl or Shift it replaces the selection, otherwise it adds to it.
    if (m_banding) {
        m_banding = false;
        const QRectF band = QRectF(m_press, m_bandEnd).normalized();
        const PlanFrame f = frame();
        std::set<int> inside;
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
            const figure::Pt c = f.toPx(m_items[i].c);
            if (band.contains(QPointF(c.x, c.y))) inside.insert(i);
        }
        if (!ctrl && !shift) m_sel.clear();
        m_sel.insert(inside.begin(), inside.end());
        emitSelection();
        return;
    }
    const int i = itemAt(ev->position());
    // A click on empty space clears the selection unless Ctrl or Shift was held; in that case
    // nothing changes and no callback runs.
    if (i < 0) {
        if (!ctrl && !shift) {
            m_sel.clear();
            emitSelection();
        }
        return;
    }
    // Shift adds every index from the anchor to the clicked item inclusive, e.g. anchor 2 and
    // click 5 add 2, 3, 4, 5; the anchor stays put so further Shift+clicks extend from it. Without
    // an anchor, Shift falls through to the Ctrl or plain branch.
    if (shift && m_anchor >= 0) {
        for (int k = std::min(m_anchor, i); k <= std::max(m_anchor, i); ++k) m_sel.insert(k);
    } else if (ctrl) {
        // erase returns 0 when the index was absent, so this toggles it.
        if (!m_sel.erase(i)) m_sel.insert(i);
        m_anchor = i;
    } else {
        m_sel = {i};
        m_anchor = i;
    }
    emitSelection();
}

void PlanWidget::mouseDoubleClickEvent(QMouseEvent* ev) {
    const int i = itemAt(ev->position());
    if (i >= 0 && onActivate) onActivate(i);
}

void PlanWidget::wheelEvent(QWheelEvent* ev) {
    if (!(ev->modifiers() & Qt::ControlModifier)) {
        ev->ignore();
        return;
    }
    // Each notch multiplies the zoom by 1.2 or divides by it (1 → 1.2 → 1.44), and the result is
    // held within 0.2–40, e.g. 36 × 1.2 = 43.2 becomes 40. Without Ctrl the event is ignored so a
    // parent can scroll.
    const double k = ev->angleDelta().y() > 0 ? 1.2 : 1 / 1.2;
    m_zoom = std::clamp(m_zoom * k, 0.2, 40.0);
    update();
    ev->accept();
}

void PlanWidget::keyPressEvent(QKeyEvent* ev) {
    if (ev->key() == Qt::Key_T && (ev->modifiers() & Qt::ControlModifier) && (ev->modifiers() & Qt::ShiftModifier)) {
        resetView();
        return;
    }
    // Escape is consumed only when something is selected; otherwise it goes on to onKey and the
    // base class.
    if (ev->key() == Qt::Key_Escape && !m_sel.empty()) {
        m_sel.clear();
        emitSelection();
        return;
    }
    // onKey gets the key first; false from it, or no callback, passes it to QWidget.
    if (onKey && onKey(ev)) return;
    QWidget::keyPressEvent(ev);
}

}  // namespace kesto::slab
