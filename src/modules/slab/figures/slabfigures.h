#pragma once
// The storey plan of the slab module: each panel's polygon with its fill and label for one of the
// five views. The screen paints the same items it hit-tests; the report and the figure export take
// the SVG. Pure.
#include <string>
#include <string_view>
#include <vector>

#include "core/figure/svgpen.h"
#include "modules/slab/prep/slabcalc.h"

namespace kesto::slab {

enum class PlanView { ratio, rebar, load, dir, thick };
PlanView planViewOf(std::string_view key);   // `view` of the saved inputs; rebar when unknown
std::string_view planViewKey(PlanView v);
std::string_view planViewName(PlanView v);   // "검토비", "분류", "하중", "방향", "두께"

// Ratio colours: ≤ 0.60 … > 1.50.
std::string_view ratioColour(double ratio);

struct PlanItem {
    int index = -1;          // into the storey's panels
    std::vector<Pt> pts;     // plan, m
    Pt c;                    // where the label goes, m
    std::string fill;        // "#rrggbb"; empty: no fill
    bool hatched = false;    // display-only or unassigned (class view), or skipped
    bool fail = false;
    bool skipped = false;
    bool dimmed = false;     // another class than the one a figure is about
    std::string label, sub;  // two lines
    bool oneWay = false;
    double arrowDeg = 0;     // one-way: direction of the main bars (plan angle, degrees)
};

std::vector<PlanItem> planItems(const StoreyRun& r, PlanView v, int onlySet = -1);

struct LegendEntry {
    std::string colour, text;
    bool hatched = false;
};
std::vector<LegendEntry> planLegend(const StoreyRun& r, PlanView v);

// Plan metres → picture pixels, y up on the plan, down on the picture.
struct PlanFrame {
    double scale = 1, x0 = 0, y0 = 0, W = 0, H = 0, margin = 0;
    double minX = 0, maxY = 0;
    figure::Pt toPx(Pt p) const { return {margin + x0 + (p.x - minX) * scale, margin + y0 + (maxY - p.y) * scale}; }
    Pt toPlan(double px, double py) const { return {minX + (px - margin - x0) / scale, maxY - (py - margin - y0) / scale}; }
};
PlanFrame planFrame(const std::vector<PlanItem>& items, double W, double H, double margin);

// The plan as SVG, with a legend; onlySet ≥ 0 dims the panels of other classes.
std::string planSvg(const StoreyRun& r, PlanView v, double W, double H, int onlySet = -1);

}  // namespace kesto::slab
