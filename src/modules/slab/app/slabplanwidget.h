#pragma once
// The interactive storey plan: panels drawn from the plan items, selected by click, Ctrl+click
// (toggle), Shift+click (range in reading order) or a dragged rectangle; middle-button drag pans,
// Ctrl+wheel zooms, Ctrl+Shift+T resets the view. Keys the plan does not use go to the module.
#include <QWidget>
#include <functional>
#include <set>
#include <vector>

#include "modules/slab/figures/slabfigures.h"

namespace kesto::slab {

class PlanWidget : public QWidget {
public:
    explicit PlanWidget(QWidget* parent = nullptr);

    void setItems(std::vector<PlanItem> items, std::vector<LegendEntry> legend);
    const std::vector<PlanItem>& items() const { return m_items; }

    const std::set<int>& selection() const { return m_sel; }
    void setSelection(std::set<int> sel);

    // The plan index under a widget point, or -1.
    int itemAt(QPointF widgetPos) const;
    // Widget point of a plan point (for tests and the detail box).
    QPointF toWidget(Pt p) const;

    double zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }
    void resetView();

    std::function<void(const std::set<int>&)> onSelection;
    std::function<void(int)> onActivate;        // double click
    std::function<bool(QKeyEvent*)> onKey;      // true when the module took the key

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    QSize sizeHint() const override { return {640, 420}; }

private:
    PlanFrame frame() const;
    void emitSelection();

    std::vector<PlanItem> m_items;
    std::vector<LegendEntry> m_legend;
    std::set<int> m_sel;
    int m_anchor = -1;
    double m_zoom = 1;
    QPointF m_pan;
    bool m_panning = false, m_banding = false;
    QPointF m_press, m_last, m_bandEnd;
    Qt::KeyboardModifiers m_pressMods;
};

}  // namespace kesto::slab
