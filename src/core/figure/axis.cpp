/*
 * Chooses round tick values for chart axes and draws them: niceTicks yields the values,
 * tickDecimals derives the label precision from the first gap, and yTicks and xTicks draw grid
 * lines or marks whose labels fmt prints at that precision.
 */
#include "core/figure/axis.h"

#include <cmath>

#include "base/numfmt.h"

namespace kesto::figure {

std::vector<double> niceTicks(double lo, double hi, int want) {
    if (!std::isfinite(lo)) lo = 0;
    if (!(hi > lo) || !std::isfinite(hi)) hi = lo + 1;
    // Example: lo 0, hi 12, want 5 gives raw 2.4 and mag 1; steps 1 and 2 fall short, so the step
    // is 2.5 and the ticks run 0 to 10, because 12.5 passes hi.
    double raw = (hi - lo) / std::max(want, 1);
    double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * mag >= raw) {
            step = m * mag;
            break;
        }
    std::vector<double> t;
    // The tiny tolerances keep a tick that the running sum lands a hair off, and the next line
    // snaps a near-zero value to exactly 0.
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9 && t.size() < 20; v += step)
        t.push_back(std::fabs(v) < step * 1e-9 ? 0 : v);
    return t;
}

int tickDecimals(const std::vector<double>& t) {
    if (t.size() < 2) return 2;
    const double step = std::fabs(t[1] - t[0]);
    if (!(step > 0) || !std::isfinite(step)) return 2;
    for (int d = 0; d < 6; ++d) {
        const double scaled = step * std::pow(10.0, d);
        // The test is relative to the step: 2.5 scaled by 10 is 25, which is whole, so the label
        // gets 1 decimal.
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * scaled) return d;
    }
    return 6;
}

void yTicks(Pen& p, const std::vector<double>& ticks, const std::function<double(double)>& Y, double x0, double x1,
            const AxisStyle& st) {
    const int dec = tickDecimals(ticks);
    for (double v : ticks) {
        p.line({x0, Y(v)}, {x1, Y(v)}, st.grid, 1);
        p.text({x0 - 6, Y(v) + 4}, fmt(v, dec), {st.size, "end", st.color});
    }
}

void xTicks(Pen& p, const std::vector<double>& ticks, const std::function<double(double)>& X, double y, double lo,
            double hi, const AxisStyle& st) {
    const int dec = tickDecimals(ticks);
    for (double v : ticks) {
        if (v < lo - 1e-12 || v > hi + 1e-12) continue;
        p.line({X(v), y}, {X(v), y + 4}, st.color, 1);
        p.text({X(v), y + 16}, fmt(v, dec), {st.size, "middle", st.color});
    }
}

}  // namespace kesto::figure
