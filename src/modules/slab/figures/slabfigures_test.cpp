// The storey plan: one polygon per panel, the fill of each view, and no NaN whatever the input.
#include <gtest/gtest.h>

#include "core/figure/svgcheck.h"
#include "core/testsupport/testpaths.h"
#include "modules/slab/figures/slabfigures.h"
#include "modules/slab/prep/slabmodelfile.h"

namespace kesto::slab {
namespace {

TEST(SlabFigures, PlanOfAStorey) {
    std::string error;
    const SlabModel m = readModelFile(testpaths::source("src/modules/slab/prep/testdata/three-bay.json"), &error);
    ASSERT_TRUE(m.loaded()) << error;
    CheckCache cache;
    const Json S = loadSlabState({{"story", "2F"}});
    const StoreyRun r = runStorey(S, m, *chosenStorey(S, m), cache);
    ASSERT_TRUE(r.ok);
    for (PlanView v : {PlanView::ratio, PlanView::rebar, PlanView::load, PlanView::dir, PlanView::thick}) {
        const auto items = planItems(r, v);
        ASSERT_EQ(items.size(), 3u);
        const std::string svg = planSvg(r, v, 600, 400);
        size_t n = 0;
        for (size_t p = 0; (p = svg.find("class=\"panel\"", p)) != std::string::npos; ++p) ++n;
        EXPECT_EQ(n, 3u) << planViewName(v);
        figure::svgcheck::expectValidSvg(svg, std::string(planViewName(v)));
    }
    // Unassigned panels are hatched in the class view; the one-way panel is marked in the direction view.
    EXPECT_TRUE(planItems(r, PlanView::rebar)[0].hatched);
    const auto dir = planItems(r, PlanView::dir);
    EXPECT_EQ(std::count_if(dir.begin(), dir.end(), [](const PlanItem& i) { return i.oneWay; }), 1);
    // A frame maps the plan into the picture and back.
    const PlanFrame f = planFrame(planItems(r, PlanView::rebar), 600, 400, 10);
    const figure::Pt px = f.toPx({6, 4});
    const Pt back = f.toPlan(px.x, px.y);
    EXPECT_NEAR(back.x, 6, 1e-9);
    EXPECT_NEAR(back.y, 4, 1e-9);
}

TEST(SlabFigures, RatioColourBands) {
    EXPECT_EQ(ratioColour(0.6), "#1d4ed8");
    EXPECT_EQ(ratioColour(0.61), "#0e7490");
    EXPECT_EQ(ratioColour(1.0), "#15803d");
    EXPECT_EQ(ratioColour(1.0000000000000002), "#15803d");
    EXPECT_EQ(ratioColour(1.2), "#d97706");
    EXPECT_EQ(ratioColour(1.5), "#dc2626");
    EXPECT_EQ(ratioColour(1.51), "#7f1d1d");
    EXPECT_EQ(ratioColour(std::numeric_limits<double>::infinity()), "#7f1d1d");
}

}  // namespace
}  // namespace kesto::slab
