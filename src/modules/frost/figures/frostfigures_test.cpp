// The frost drawings: complete SVG whatever the result, and the grid inset showing the corner values
// the interpolation used.
#include "modules/frost/figures/frostfigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/figure/svgcheck.h"
#include "modules/frost/engine/frosttestdata.h"

namespace kesto::frost {
namespace {

using figure::svgcheck::expectValidSvg;

TEST(FrostFigures, ProfileIsCompleteForEveryKindOfResult) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    FrostResult none;
    FrostResult deep;
    deep.ref = 20, deep.elevMax = 85.5, deep.dH = 65.5, deep.Z = 1234.5, deep.Zd = 925.9;
    FrostResult zero = deep;
    zero.Z = 0;
    FrostResult odd;
    odd.ref = nan, odd.elevMax = 1e300, odd.dH = -1e300, odd.Z = 1e12, odd.Zd = nan;
    for (const FrostResult* r : {&none, &deep, &zero, &odd}) expectValidSvg(profileSvg(*r), "profile");
    const std::string s = profileSvg(deep);
    EXPECT_NE(s.find("Z = 1,234.5 mm"), std::string::npos) << s;
    EXPECT_NE(profileSvg(zero).find("동결깊이 0 mm"), std::string::npos);
    EXPECT_NE(profileSvg(none).find("동결깊이 산정 안 함"), std::string::npos);
}

// The inset enlarges the grid cell around the site and writes each corner's freezing index.
TEST(FrostFigures, LocationInsetShowsTheCornerValues) {
    FrostEngine e(test::completeTables());
    LocationInput grid{35.0, 127.05, "", true};
    const std::string withInset = locationSvg(e, grid);
    expectValidSvg(withInset, "grid inset");
    EXPECT_NE(withInset.find("격자 보간 (표 1-2)"), std::string::npos);
    EXPECT_NE(withInset.find("(35.0, 127.0) 221"), std::string::npos) << "corner value of the cell";
    EXPECT_NE(withInset.find("(35.0, 127.2) 246"), std::string::npos);
    const std::string picking = locationSvg(e, grid, false);
    expectValidSvg(picking, "map alone");
    EXPECT_EQ(picking.find("격자 보간"), std::string::npos);
    LocationInput station{std::nullopt, std::nullopt, e.T11().front().name, false};
    EXPECT_NE(locationSvg(e, station).find(">" + e.T11().front().name + "<"), std::string::npos);
}

}  // namespace
}  // namespace kesto::frost
