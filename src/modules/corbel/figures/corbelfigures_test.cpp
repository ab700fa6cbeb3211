#include "modules/corbel/figures/corbelfigures.h"

#include <gtest/gtest.h>

#include "core/figure/svgcheck.h"
#include "modules/corbel/prep/corbelcalc.h"

namespace kesto::corbel {
namespace {

// The elevation draws for any record, also an absurd one, without a non-finite number.
TEST(CorbelFigure, DrawsForAnyRecord) {
    const Json S = loadCorbelState(Json::object());
    const kit::Calculation c = corbelCalculation().run(S, {});
    for (const Json& rec : {S, Json{{"h", 0}, {"cover", -3}, {"Lp", nullptr}}, Json{{"h", 1e9}, {"av", 1e-9}}}) {
        const std::string svg = elevationSvg(rec, c.result);
        figure::svgcheck::expectValidSvg(svg, rec.dump());
        EXPECT_NE(svg.find("corbel"), std::string::npos);
    }
}

}  // namespace
}  // namespace kesto::corbel
