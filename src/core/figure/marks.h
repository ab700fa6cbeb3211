#pragma once
// Drawing marks every engineering figure needs: dimension lines, hatching, and labels that step aside
// instead of covering each other. (Arrows are Pen::arrow.)
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/figure/svgpen.h"

namespace kesto::figure {

// A dimension line for the distance a–b, drawn `offset` px to the left of the direction a → b (to
// the right when negative): extension lines from the points, arrowheads at both ends and the text
// (set by Pen::label, subscripts and all) beside its middle, on the far side from the points.
void dimension(Pen& p, Pt a, Pt b, double offset, std::string_view text, double size = 11,
               std::string_view color = "#52525b");

// Parallel lines `spacing` px apart at `angleDeg` (0 = horizontal, counter-clockwise on the page)
// inside a closed polygon of any shape: each line is cut where it crosses the outline.
void hatch(Pen& p, const std::vector<Pt>& polygon, double spacing, double angleDeg, std::string_view color,
           double width = 0.6);

// Places labels so that none covers another (or an area set aside): a label whose box would
// overlap is moved up and down in growing steps, then sideways, and drawn at the first clear spot;
// where none is clear, at its own place.
class LabelPlacer {
public:
    using Box = std::array<double, 4>;  // x0, y0, x1, y1

    explicit LabelPlacer(Pen& p) : m_p(p) {}
    // Draws the label (subscripts set, as Pen::label) and returns the baseline point it was drawn at.
    Pt text(Pt at, const std::string& t, const TextStyle& st);
    // Lines that belong together (a name over its value), the first at `at` and each next `gap` px
    // lower, moved as one block; returns where the first was drawn.
    struct Line {
        std::string text;
        TextStyle style;
    };
    Pt block(Pt at, const std::vector<Line>& lines, double gap);
    // An area no later label may cover (a legend, a drawn member).
    void avoid(Box b) { m_boxes.push_back(b); }
    // The box a label would take at a point (estimated width, one line high).
    static Box boxOf(Pt at, const std::string& t, const TextStyle& st);

private:
    Pen& m_p;
    std::vector<Box> m_boxes;
};

}  // namespace kesto::figure
