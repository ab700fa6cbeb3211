// The member plan: well formed, one storey at a time, statuses in their colours.
#include <gtest/gtest.h>

#include "core/figure/svgcheck.h"
#include "modules/steel/figures/steelfigures.h"

namespace kesto::steel {
namespace {

// 2F holds a changed beam, an "ng" column and a locked brace, while 3F holds a beam whose name
// must not appear in the 2F plan.
TEST(SteelPlan, OneStoreyColouredByStatus) {
    const Json r = {{"members",
                     Json::array({Json{{"story", "2F"}, {"kind", "beam"}, {"status", "down"}, {"new", "H-350x175x7x11"},
                                       {"xy", {0, 0, 6, 0}}},
                                  Json{{"story", "2F"}, {"kind", "col"}, {"status", "ng"}, {"H", 300}, {"B", 300},
                                       {"elems", {5}}, {"xy", {0, 0, 0, 0}}},
                                  Json{{"story", "2F"}, {"kind", "brace"}, {"status", "lock"}, {"xy", {0, 0, 6, 6}}},
                                  Json{{"story", "3F"}, {"kind", "beam"}, {"status", "up"}, {"new", "H-OTHER"},
                                       {"xy", {0, 0, 6, 0}}}})}};
    // The storeys come back in first-appearance order, each listed once, even though 2F appears
    // three times.
    EXPECT_EQ(planStories(r), (std::vector<std::string>{"2F", "3F"}));
    const std::string s = planSvg(r, "2F", 640, 420);
    figure::svgcheck::expectValidSvg(s, "plan");
    EXPECT_NE(s.find("H-350x175x7x11"), std::string::npos);
    EXPECT_NE(s.find("N.G"), std::string::npos);
    // H-OTHER belongs only to 3F, so its absence shows that planSvg filters by storey.
    EXPECT_EQ(s.find("H-OTHER"), std::string::npos);
    EXPECT_NE(s.find("stroke-dasharray"), std::string::npos);  // the brace
    EXPECT_NE(s.find(statusColour("down")), std::string::npos);
    // An unknown storey and a null result both take the empty-storey path and must still give a
    // well-formed SVG.
    figure::svgcheck::expectValidSvg(planSvg(r, "9F", 640, 420), "empty");
    figure::svgcheck::expectValidSvg(planSvg(Json(), "", 640, 420), "null");
}

}  // namespace
}  // namespace kesto::steel
