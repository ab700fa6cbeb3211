/*
 * Google Test checks for the column figures: the plan's fill colours, the minimum footprint and
 * the empty-storey message, and the P-M drawing's curve and marker counts. The tests assert on SVG
 * substrings.
 */
#include "modules/column/figures/columnfigures.h"

#include <gtest/gtest.h>

namespace kesto::column {
namespace {

// Advances one character past each hit, so overlapping matches are counted too.
int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// Three columns cover the three fill cases: designed and Ok in group 0, designed but failing, and
// undesigned with a 50 × 50 footprint far smaller than the others.
TEST(ColumnFigures, PlanColoursByStateAndKeepsTinyColumnsVisible) {
    std::vector<PlanColumn> cols{{0, 0, 600, 600, "1C1", 0, true, true},
                                 {7200, 0, 600, 600, "1C2", 1, true, false},
                                 {14400, 6000, 50, 50, "12", -1, false, false}};
    const std::string svg = planSvg(cols, "1F", 720, 480);
    // Exactly one fill uses group 0's colour, because only the first column is designed and Ok.
    EXPECT_EQ(count(svg, std::string("fill=\"") + groupColour(0) + "\""), 1);
    EXPECT_EQ(count(svg, "fill=\"#dc2626\""), 1);  // failing
    // No design: grey, and a 50 mm column is still drawn 6 px wide.
    EXPECT_NE(svg.find("width=\"6\" height=\"6\" fill=\"#9ca3af\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("1C2"), std::string::npos);
    // A collapsed scale would show up as "nan" in the coordinates.
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    // An empty column list yields the message instead of a plan.
    EXPECT_NE(planSvg({}, "2F").find("이 층에 기둥이 없습니다"), std::string::npos);
    EXPECT_STRNE(groupColour(0), groupColour(1));
    // Colours cycle with period 12.
    EXPECT_STREQ(groupColour(0), groupColour(12));
}

TEST(ColumnFigures, PmCurvesWithTheLoadPoints) {
    Options o;
    o.fck = 24;
    o.fy = 400;
    o.cover = 40;
    ColumnResult r;
    r.col.B = 500;
    r.col.H = 500;
    r.col.lu = 3000;
    r.design = design(Column{500, 500, 3000, {{"A", "I", 2e6, 100e6, 50e6}, {"A", "J", 2e6, -80e6, -40e6}}}, o);
    ASSERT_TRUE(r.design->lay);
    const std::string svg = pmSvg(r, o);
    // Two panels, each with a curve and its mirror, make four polylines.
    EXPECT_EQ(count(svg, "<polyline"), 4);  // two curves and their mirrors
    EXPECT_EQ(count(svg, "<circle"), 4);    // two cases on two panels
    ColumnResult none;
    // A default result has no design, so no drawing is made.
    EXPECT_TRUE(pmSvg(none, o).empty());
}

}  // namespace
}  // namespace kesto::column
