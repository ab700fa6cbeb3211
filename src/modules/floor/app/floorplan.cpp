/*
 * Draws the bays of one storey fitted into the widget and turns mouse and key input into a set of
 * selected bay keys. frame() works out a uniform scale and centring offsets from the bays' bounds
 * on every call, so toScreen, toPlan and paintEvent always agree with the current widget size.
 * Plan y grows upward and screen y downward, so the bounds' top edge maps to the frame's top
 * offset. Each change to the selection repaints and emits selectionChanged, while setAssign only
 * repaints. Digit keys are not acted on here but go out through digit for the owner to assign.
 */
#include "modules/floor/app/floorplan.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/theme.h"

namespace kesto::floor {

namespace {
// Eight colours cycled by type order.
const QColor kTypeColours[] = {QColor(96, 165, 250), QColor(251, 146, 60), QColor(74, 222, 128), QColor(244, 114, 182),
                               QColor(250, 204, 21), QColor(167, 139, 250), QColor(45, 212, 191), QColor(248, 113, 113)};
// Pixels left free on each side when the plan is fitted, taken twice from width and height in
// frame().
constexpr int kMargin = 16;
}  // namespace

FloorPlan::FloorPlan(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(360, 260);
    setObjectName("floor-plan");
}

// The selection is emptied because its keys belonged to the previous bays.
void FloorPlan::setBays(const std::vector<Bay>& bays) {
    m_bays = bays;
    m_sel.clear();
    update();
    emit selectionChanged();
}

// Does not touch the selection, so no selectionChanged is emitted.
void FloorPlan::setAssign(const std::map<std::string, std::string>& assign, const std::vector<std::string>& typeOrder) {
    m_assign = assign;
    m_types = typeOrder;
    update();
}

void FloorPlan::setSelection(std::set<std::string> sel) {
    m_sel = std::move(sel);
    update();
    emit selectionChanged();
}

// Without add, any click replaces the selection, and a click on no bay leaves it empty; with add,
// a hit bay toggles in or out and a miss changes nothing.
void FloorPlan::clickAt(Pt p, bool add) {
    const auto key = bayAt(m_bays, p);
    if (!add) m_sel.clear();
    if (key) {
        if (add && m_sel.count(*key))
            m_sel.erase(*key);
        else
            m_sel.insert(*key);
    }
    update();
    emit selectionChanged();
}

// The band's bays are only ever inserted, so with add held it grows the selection and never
// removes from it.
void FloorPlan::bandSelect(Pt a, Pt b, bool add) {
    if (!add) m_sel.clear();
    for (const auto& k : baysInRect(m_bays, a, b)) m_sel.insert(k);
    update();
    emit selectionChanged();
}

void FloorPlan::selectAll() {
    m_sel.clear();
    for (const auto& b : m_bays) m_sel.insert(b.key);
    update();
    emit selectionChanged();
}

FloorPlan::Frame FloorPlan::frame() const {
    Frame f;
    // Sentinels that any real coordinate replaces; they are only read when at least one bay
    // exists.
    double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
    for (const auto& b : m_bays)
        for (const auto& p : b.pts) {
            minx = std::min(minx, p.x);
            maxx = std::max(maxx, p.x);
            miny = std::min(miny, p.y);
            maxy = std::max(maxy, p.y);
        }
    // With no bays the default frame (scale 1, zero offsets) is returned, so the mappings still
    // give finite numbers.
    if (m_bays.empty()) return f;
    // The floor of 1e-6 keeps a plan whose points all share one x or one y from dividing by zero.
    const double w = std::max(maxx - minx, 1e-6), h = std::max(maxy - miny, 1e-6);
    // The smaller of the two ratios keeps the aspect. Example: a 392×292 widget and a 20 m × 10 m
    // plan give (392−32)/20 = 18 and (292−32)/10 = 26, so s = 18.
    f.s = std::min((width() - 2.0 * kMargin) / w, (height() - 2.0 * kMargin) / h);
    f.minx = minx;
    f.maxy = maxy;
    // Centres the leftover space: for that example ox = (392−360)/2 = 16 and oy = (292−180)/2 =
    // 56.
    f.ox = (width() - f.s * w) / 2;
    f.oy = (height() - f.s * h) / 2;
    return f;
}

QPoint FloorPlan::toScreen(Pt p) const {
    const Frame f = frame();
    // Same mapping as paintEvent, rounded to whole pixels.
    return QPoint(static_cast<int>(std::lround(f.ox + (p.x - f.minx) * f.s)), static_cast<int>(std::lround(f.oy + (f.maxy - p.y) * f.s)));
}

Pt FloorPlan::toPlan(QPoint p) const {
    const Frame f = frame();
    // Exact inverse of toScreen before its rounding, so a screen point maps back to within half a
    // pixel of the plan point.
    return {f.minx + (p.x() - f.ox) / f.s, f.maxy - (p.y() - f.oy) / f.s};
}

void FloorPlan::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const Theme th = storedTheme();
    g.fillRect(rect(), themeColour(th, Role::Card));
    const Frame f = frame();
    const QColor text = themeColour(th, Role::Text);
    for (const auto& b : m_bays) {
        QPolygonF poly;
        // Floating-point form of the toScreen mapping, computed once per paint from a single
        // frame.
        for (const auto& p : b.pts) poly << QPointF(f.ox + (p.x - f.minx) * f.s, f.oy + (f.maxy - p.y) * f.s);
        auto it = m_assign.find(b.key);
        QColor fill = themeColour(th, Role::Panel);
        // Unassigned bays show their area to one decimal, and only above 0.6 so tiny bays stay
        // unlabelled; an assigned bay shows its type name instead.
        QString label = b.area > 0.6 ? QString::fromStdString(fmt(b.area, 1)) + QStringLiteral(" ㎡") : QString();
        if (it != m_assign.end()) {
            const auto pos = std::find(m_types.begin(), m_types.end(), it->second);
            // A type name that is not in the order falls back to the first colour, and i % 8 makes
            // the ninth type reuse the first colour.
            const std::size_t i = pos == m_types.end() ? 0 : static_cast<std::size_t>(pos - m_types.begin());
            fill = kTypeColours[i % 8];
            // Semi-transparent so the outline and label stay readable over the type colour.
            fill.setAlpha(150);
            label = QString::fromStdString(it->second);
        }
        g.setBrush(fill);
        const bool sel = m_sel.count(b.key) > 0;
        // Selected bays get a 3-pixel accent outline, the others a 1-pixel card line.
        g.setPen(QPen(sel ? themeColour(th, Role::Accent) : themeColour(th, Role::CardLine), sel ? 3 : 1));
        g.drawPolygon(poly);
        if (!label.isEmpty()) {
            g.setPen(text);
            const QPointF c(f.ox + (b.c.x - f.minx) * f.s, f.oy + (f.maxy - b.c.y) * f.s);
            // The label is centred in a 120×20 box around the bay's point c, so long names are
            // clipped to that box.
            g.drawText(QRectF(c.x() - 60, c.y() - 10, 120, 20), Qt::AlignCenter, label);
        }
    }
    if (m_banding) {
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(themeColour(th, Role::Accent), 1, Qt::DashLine));
        // normalized() keeps the rectangle right when the drag goes up or to the left of the
        // press.
        g.drawRect(QRect(m_from, m_to).normalized());
    }
}

void FloorPlan::mousePressEvent(QMouseEvent* e) {
    // Taking focus here lets Ctrl+A and the digit keys reach keyPressEvent after a click on the
    // plan.
    setFocus();
    if (e->button() != Qt::LeftButton) return;
    const Pt p = toPlan(e->pos());
    const bool add = e->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier);
    // A press on a bay selects at once and starts no band.
    if (bayAt(m_bays, p)) {
        clickAt(p, add);
        return;
    }
    // Empty space: a rubber band (a plain click there clears the selection on release).
    m_banding = true;
    // Both corners stay in screen pixels and are converted only at release, using the frame of
    // that moment.
    m_from = m_to = e->pos();
}

void FloorPlan::mouseMoveEvent(QMouseEvent* e) {
    // Moves are ignored unless the press started on empty space.
    if (!m_banding) return;
    m_to = e->pos();
    update();
}

void FloorPlan::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_banding) return;
    m_banding = false;
    m_to = e->pos();
    bandSelect(toPlan(m_from), toPlan(m_to), e->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier));
}

void FloorPlan::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    // Only 1–9 without Ctrl are taken; Key_1 − Key_0 gives 1, and 0 is excluded so it can never
    // name a row.
    if (e->key() >= Qt::Key_1 && e->key() <= Qt::Key_9 && !e->modifiers().testFlag(Qt::ControlModifier)) {
        emit digit(e->key() - Qt::Key_0);
        return;
    }
    // Other keys go to QWidget's default, which ignores them so the parent widget can handle them.
    QWidget::keyPressEvent(e);
}

}  // namespace kesto::floor
