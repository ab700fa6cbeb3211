#include "modules/buoyancy/figures/buoyfigures.h"

#include <gtest/gtest.h>

#include "core/figure/svgcheck.h"
#include "modules/buoyancy/prep/buoycalc.h"

namespace kesto::buoy {
namespace {

// The base plan draws before a reading, with a result and for junk nodes, without a non-finite number.
TEST(BuoyFigure, DrawsForAnyRecord) {
    Json S{{"pts", {{{"id", 1}, {"x", 0}, {"y", 0}, {"z", -5}, {"w", 900}}, {{"id", 2}, {"x", 12}, {"y", 0}, {"z", -5}, {"w", 900}},
                    {{"id", 3}, {"x", 6}, {"y", 9}, {"z", -5}, {"w", 900}}}},
           {"lvWater", 2}};
    const kit::Calculation c = buoyCalculation().run(S, {});
    ASSERT_EQ(c.verdict, kit::Verdict::Ok);
    const std::string plan = planSvg(S, c.result);
    figure::svgcheck::expectValidSvg(plan, "with result");
    EXPECT_NE(plan.find("outline"), std::string::npos);
    for (const Json& rec : {Json::object(), Json{{"pts", {{{"id", 1}, {"x", "a"}, {"y", nullptr}}}}}, Json{{"pts", {{{"id", 1}, {"x", 1}, {"y", 1}}}}}})
        figure::svgcheck::expectValidSvg(planSvg(rec, Json()), rec.dump());
}

}  // namespace
}  // namespace kesto::buoy
