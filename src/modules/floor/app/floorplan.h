#pragma once
// The plan of one storey's bays: filled by the colour of their type, labelled with the type name or
// the area, and picked with the mouse (click, Shift or Ctrl to add or remove, a rubber band on empty
// space takes the bays whose centroid it covers) or the keyboard (Ctrl+A, digits 1–9 assign).
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "modules/floor/engine/floorengine.h"

namespace kesto::floor {

class FloorPlan : public QWidget {
    Q_OBJECT
public:
    explicit FloorPlan(QWidget* parent = nullptr);

    void setBays(const std::vector<Bay>& bays);
    // Bay key → type name, and the type names in row order (their colours).
    void setAssign(const std::map<std::string, std::string>& assign, const std::vector<std::string>& typeOrder);
    const std::set<std::string>& selection() const { return m_sel; }
    void setSelection(std::set<std::string> sel);

    // What the mouse does, in plan metres; `add`: Shift or Ctrl held.
    void clickAt(Pt p, bool add);
    void bandSelect(Pt a, Pt b, bool add);
    void selectAll();
    QPoint toScreen(Pt p) const;
    Pt toPlan(QPoint p) const;

signals:
    void selectionChanged();
    void digit(int n);  // 1–9

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Frame {
        double s = 1, ox = 0, oy = 0, minx = 0, maxy = 0;
    };
    Frame frame() const;

    std::vector<Bay> m_bays;
    std::map<std::string, std::string> m_assign;
    std::vector<std::string> m_types;
    std::set<std::string> m_sel;
    bool m_banding = false;
    QPoint m_from, m_to;
};

}  // namespace kesto::floor
