#pragma once
// Axes of charts: round tick values, labels with the decimals their step needs, grid lines.
#include <functional>
#include <string>
#include <vector>

#include "core/figure/svgpen.h"

namespace kesto::figure {

// Round tick values covering [lo, hi], about `want` of them, at a step of 1, 2, 2.5 or 5 × 10^k.
// An empty or reversed range is taken as [lo, lo + 1]; never more than 20 ticks.
std::vector<double> niceTicks(double lo, double hi, int want = 5);

// Decimals a tick label needs to show its step exactly: 20 → 0, 2.5 → 1, 0.25 → 2 (at most 6).
// Fewer would print 2.5, 5, 7.5 as "3, 5, 8". Two for a single tick.
int tickDecimals(const std::vector<double>& ticks);

struct AxisStyle {
    double size = 10;
    std::string color = "#71717a";  // labels and tick marks
    std::string grid = "#f4f4f5";
};

// Labels of a vertical axis standing at x0, right-aligned 6 px to its left, each with a grid line
// across to x1. Y maps a value to its screen y.
void yTicks(Pen& p, const std::vector<double>& ticks, const std::function<double(double)>& Y, double x0, double x1,
            const AxisStyle& st = {});

// Tick marks hanging 4 px below y and their labels under them, for the ticks within [lo, hi].
void xTicks(Pen& p, const std::vector<double>& ticks, const std::function<double(double)>& X, double y, double lo,
            double hi, const AxisStyle& st = {});

}  // namespace kesto::figure
