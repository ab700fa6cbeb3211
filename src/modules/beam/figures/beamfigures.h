#pragma once
// The beam module's plan of one storey as SVG text through the shared figure kit: every beam along
// its node polyline, line width from its width to scale (3 to 8 px), coloured by group (small-beam
// groups shifted by six in the cycle), red when failing, grey without a design, picked governing
// beams with a translucent halo, labelled at the middle of their length. Pure.
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"

namespace kesto::beam {

const char* groupColour(int group, char kind);

struct PlanBeam {
    std::vector<std::pair<double, double>> pts;  // mm
    double b = 0;
    std::string label, key;
    int group = -1;
    char kind = 'G';
    bool designed = false, ok = false, picked = false;
};
// From the calculation's result record; `picked`: beam keys drawn with a halo.
std::vector<PlanBeam> planBeams(const Json& result, const std::string& storey, const std::vector<std::string>& picked = {});
std::vector<std::string> planStoreys(const Json& result);  // storeys with beams, in the result's order

// Where the plan puts model millimetres on the drawing, so a drag can be turned back into them.
struct PlanFrame {
    double x0 = 0, y0 = 0, k = 1, ox = 0, oy = 0, height = 0;
    std::pair<double, double> toDrawing(double x, double y) const { return {ox + (x - x0) * k, height - oy - (y - y0) * k}; }
};
PlanFrame planFrame(const std::vector<PlanBeam>& beams, double width, double height);
std::string planSvg(const std::vector<PlanBeam>& beams, const std::string& storey, double width = 720, double height = 480,
                    const std::string& hint = "");

}  // namespace kesto::beam
