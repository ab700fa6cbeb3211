#pragma once
// The column module's drawings as SVG text through the shared figure kit: the plan of one storey
// (every column to scale, coloured by group, red when failing, grey without a design) and the P-M
// curves of one column with its load points. Pure.
#include <string>

#include "modules/column/prep/columncalc.h"

namespace kesto::column {

// Twelve group colours, cycled.
const char* groupColour(int group);
// The storeys that have columns in the run, in storey order.
std::vector<std::string> planStoreys(const ColumnRun& r);
// One column on a plan: centre and size in mm, label, group (-1 none), state.
struct PlanColumn {
    double x = 0, y = 0, B = 0, H = 0;
    std::string label;
    int group = -1;
    bool designed = false, ok = false;
};
std::vector<PlanColumn> planColumns(const ColumnRun& r, const std::string& storey);
// From the calculation's result record (the report draws from it alone).
std::vector<PlanColumn> planColumns(const Json& result, const std::string& storey);
std::vector<std::string> planStoreys(const Json& result);
std::string planSvg(const std::vector<PlanColumn>& cols, const std::string& storey, double width = 720, double height = 480);
// The uniaxial curves (Mxx about x with the H direction, Myy) of the column's design with its
// magnified load points; empty when it has no design.
std::string pmSvg(const ColumnResult& c, const Options& opt, double width = 640, double height = 360);

}  // namespace kesto::column
