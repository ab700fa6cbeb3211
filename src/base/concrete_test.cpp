/*
 * Tests the concrete helpers: the stress-block rows and interpolation, the steel strain limits,
 * Ec, and the two bar lists with their name lookups.
 */
#include "base/concrete.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kesto::concrete;

TEST(Concrete, StressBlockRowsAndInterpolation) {
    struct Case { double fck, eta, beta1, ecu; };
    // 24 and 40 take the first row, 45 and 55 are midway between rows, and 95 takes the last row.
    const Case cases[] = {
        {24, 1.00, 0.80, 0.0033}, {40, 1.00, 0.80, 0.0033}, {45, 0.985, 0.80, 0.00325},
        {55, 0.96, 0.78, 0.00315}, {60, 0.95, 0.76, 0.0031}, {90, 0.84, 0.70, 0.0028},
        {95, 0.84, 0.70, 0.0028},
    };
    for (const auto& c : cases) {
        auto s = stressBlock(c.fck);
        EXPECT_NEAR(s.eta, c.eta, 1e-12) << c.fck;
        EXPECT_NEAR(s.beta1, c.beta1, 1e-12) << c.fck;
        EXPECT_NEAR(s.ecu, c.ecu, 1e-12) << c.fck;
    }
}

TEST(Concrete, SteelStrainsAndModulus) {
    EXPECT_DOUBLE_EQ(epsY(400), 0.002);
    EXPECT_DOUBLE_EQ(epsTL(400), 0.005);
    // For fy 500, εy = 0.0025.
    EXPECT_DOUBLE_EQ(epsTL(500), 2.5 * 0.0025);
    // Δf is 4 at fck 24, 5 at fck 50 and 6 at fck 60.
    EXPECT_NEAR(Ec(24), 8500 * std::cbrt(28.0), 1e-9);
    EXPECT_NEAR(Ec(50), 8500 * std::cbrt(55.0), 1e-9);
    EXPECT_NEAR(Ec(60), 8500 * std::cbrt(66.0), 1e-9);
}

TEST(Concrete, BarTable) {
    ASSERT_EQ(bars().size(), 9u);
    EXPECT_EQ(bars().front().name, "D10");
    EXPECT_DOUBLE_EQ(bar("D22")->area, 387.1);
    EXPECT_DOUBLE_EQ(bar("D35")->db, 34.9);
    EXPECT_FALSE(bar("D40").has_value());
    // The large sizes follow the usual ones and never enter the engines' usual list.
    ASSERT_EQ(barsToD41().size(), 11u);
    EXPECT_EQ(barsToD41()[8].name, "D35");
    EXPECT_EQ(barsToD41()[9].name, "D38");
    EXPECT_DOUBLE_EQ(barsToD41()[10].area, 1340.0);
    // D41 is in barsToD41, but bar() looks only at the usual sizes.
    EXPECT_FALSE(bar("D41").has_value());
    EXPECT_EQ(barNumber("D22"), 22);
    EXPECT_EQ(barNumber("D4x"), 0);
    EXPECT_EQ(barNumber("H22"), 0);
}
