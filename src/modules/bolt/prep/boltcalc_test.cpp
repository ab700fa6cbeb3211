/*
 * Runs the bolt calculation end to end through its registry entry. An empty record takes every
 * schema default and must pass, draw valid figures and snap a loaded thickness. A typed 40 mm web,
 * thicker than any listed plate, must stop with one blocking warning.
 */
#include "modules/bolt/prep/boltcalc.h"

#include <gtest/gtest.h>

#include "core/figure/svgcheck.h"
#include "modules/bolt/figures/boltfigures.h"

namespace kesto::bolt {
namespace {

TEST(BoltCalc, RecordRunsAndDraws) {
    kit::Calculation c = boltCalculation().run(Json::object(), {});
    ASSERT_EQ(c.verdict, kit::Verdict::Ok) << (c.blocking.empty() ? "" : c.blocking[0].message);
    EXPECT_TRUE(c.result["ok"].get<bool>());
    EXPECT_GE(c.result["in"]["t"].get<double>(), 8);  // H-400x200x8x13: never thinner than the web
    figure::svgcheck::expectValidSvg(elevationSvg(c.result), "elevation");
    figure::svgcheck::expectValidSvg(sectionSvg(c.result), "section");
    figure::svgcheck::expectValidSvg(elevationSvg(Json()), "empty");
    // A loaded thickness off the list goes to the nearest listed plate.
    EXPECT_EQ(loadBoltState({{"t", 11.4}})["t"], 12);
    EXPECT_EQ(loadBoltState({{"t", "8.6"}})["t"], 9);
}

TEST(BoltCalc, TypedWebThickerThanEveryPlate) {
    kit::Calculation c = boltCalculation().run({{"secMode", "user"}, {"d", 900}, {"bf", 400}, {"tw", 40}, {"tf", 50}, {"tMode", "auto"}}, {});
    EXPECT_EQ(c.verdict, kit::Verdict::Input);
    ASSERT_EQ(c.blocking.size(), 1u);
    // The engine reports this under tAuto, and runBolt renames it to the screen's field.
    EXPECT_EQ(c.blocking[0].key, "tMode");
    EXPECT_TRUE(c.result.value("checks", Json()).is_null());
}

}  // namespace
}  // namespace kesto::bolt
