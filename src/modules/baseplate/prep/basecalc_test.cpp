/*
 * Exercises the base plate loading and calculation entry: a record with bad values must load
 * sanitised, defaults must pass, a too-short plate or a blank pipe plate diameter must block with
 * that key, and supplementary reinforcement must change phi only in KDS mode.
 */
#include "modules/baseplate/prep/basecalc.h"

#include <gtest/gtest.h>

namespace kesto::baseplate {
namespace {

TEST(BaseState, LoadingSanitises) {
    // Every entry is off in a different way, so each expectation below checks one repair rule.
    const Json S = loadBaseState({{"shape", "P"}, {"rib", "on"}, {"t", "x"}, {"Dp", "x"}, {"install", "post"}, {"atype", "headed"},
                                  {"bolt", "M99"}, {"nx", 7}, {"support", "roof"}});
    EXPECT_EQ(S["rib"], "off");
    EXPECT_EQ(S["t"], 16);
    // Dp is blankable, so "x" becomes null rather than 600.
    EXPECT_TRUE(S["Dp"].is_null());
    // headed is not a post-installed type, so the first post type is taken.
    EXPECT_EQ(S["atype"], "expT");
    EXPECT_EQ(S["bolt"], "M20");
    // 7 is not among the options from counts(1), so the default 2 returns.
    EXPECT_EQ(S["nx"], 2);
    EXPECT_EQ(S["support"], "ped");
}

TEST(BaseCalculation, DefaultsPassAndBlankPipeFieldsBlock) {
    kit::Calculation c = baseCalculation().run(Json::object(), {});
    ASSERT_EQ(c.verdict, kit::Verdict::Ok);
    EXPECT_EQ(c.result["gov"]["id"], "PLT");
    // The catalogue row gives the column: H-300x300x10x15 needs N ≥ 300.
    c = baseCalculation().run({{"sec", "H-300x300x10x15"}, {"N", 280}}, {});
    ASSERT_EQ(c.verdict, kit::Verdict::Input);
    EXPECT_EQ(c.blocking[0].key, "N");
    // A pipe with a blank Dp is rejected, and the first blocking key names the field.
    c = baseCalculation().run({{"shape", "P"}, {"Dp", nullptr}}, {});
    ASSERT_EQ(c.verdict, kit::Verdict::Input);
    EXPECT_EQ(c.blocking[0].key, "Dp");
    // Supplementary reinforcement raises both concrete factors in KDS mode only.
    EXPECT_DOUBLE_EQ(inputOf(loadBaseState({{"supp", "yes"}})).phi.concT, 0.75);
    EXPECT_DOUBLE_EQ(inputOf(loadBaseState({{"supp", "yes"}, {"phiMode", "user"}})).phi.concT, 0.70);
}

}  // namespace
}  // namespace kesto::baseplate
