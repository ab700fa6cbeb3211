/*
 * Runs the whole plan path on a small result with three beams on 2F and one on 3F. It covers the
 * colour chosen by design state, the 3 px width floor, the halo, the label falling back to the
 * key, and the shifted colour for small beams. It also checks the frame's y flip and the message
 * for an empty storey.
 */
#include "modules/beam/figures/beamfigures.h"

#include <gtest/gtest.h>

namespace kesto::beam {
namespace {

int count(const std::string& s, const std::string& what) {
    int n = 0;
    // Counts overlapping matches too, since each search restarts one character after the last
    // match.
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

TEST(BeamFigures, PlanColoursByStateWidthToScaleAndHalo) {
    const Json result = {{"beams",
                          {{{"story", "2F"}, {"key", "1·2"}, {"name", "2G1"}, {"group", 0}, {"kind", "G"}, {"b", 400},
                            {"dia", "D22"}, {"state", "ok"}, {"pts", {{0, 0}, {3600, 0}, {7200, 0}}}},
                           {{"story", "2F"}, {"key", "3"}, {"name", "2B1"}, {"group", 0}, {"kind", "B"}, {"b", 300},
                            {"dia", "D19"}, {"state", "ng"}, {"pts", {{3600, 0}, {3600, 6000}}}},
                           {{"story", "2F"}, {"key", "4"}, {"name", ""}, {"group", -1}, {"kind", "B"}, {"b", 20},
                            {"state", "noforce"}, {"pts", {{0, 6000}, {7200, 6000}}}},
                           {{"story", "3F"}, {"key", "9"}, {"pts", {{0, 0}, {1, 0}}}}}}};
    EXPECT_EQ(planStoreys(result), (std::vector<std::string>{"2F", "3F"}));
    const auto beams = planBeams(result, "2F", {"1·2"});
    ASSERT_EQ(beams.size(), 3u);
    EXPECT_TRUE(beams[0].picked);
    const std::string svg = planSvg(beams, "2F", 720, 480);
    // Only the passing girder uses the group 0 'G' colour; the failing small beam is red and beam
    // "4" is grey.
    EXPECT_EQ(count(svg, std::string("stroke=\"") + groupColour(0, 'G') + "\""), 1);
    EXPECT_EQ(count(svg, "stroke=\"#dc2626\""), 1);          // failing
    // Beam "4" is 20 mm wide, which is about 1.2 px at this plan's scale, so the clamp raises it
    // to 3.
    EXPECT_EQ(count(svg, "stroke=\"#9ca3af\" stroke-width=\"3\""), 1);  // no design, never thinner than 3 px
    EXPECT_EQ(count(svg, "stroke-opacity=\"0.35\""), 1);     // the picked beam's halo
    EXPECT_NE(svg.find(">2G1<"), std::string::npos);
    EXPECT_NE(svg.find(">4<"), std::string::npos);           // unnamed: its key
    // Guards against NaN reaching the output through the scale or the midpoint division.
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_STRNE(groupColour(0, 'G'), groupColour(0, 'B'));  // small beams shifted in the cycle
    EXPECT_STREQ(groupColour(6, 'G'), groupColour(0, 'B'));
    // A model point comes back where the plan drew it.
    const PlanFrame f = planFrame(beams, 720, 480);
    const auto a = f.toDrawing(0, 0), b = f.toDrawing(7200, 6000);
    EXPECT_LT(a.first, b.first);
    // toDrawing flips y, so a larger model y gives a smaller drawing y.
    EXPECT_GT(a.second, b.second);  // y up on paper
    EXPECT_NE(planSvg({}, "2F").find("이 층에 보가 없습니다"), std::string::npos);
}

}  // namespace
}  // namespace kesto::beam
