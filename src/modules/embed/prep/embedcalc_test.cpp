/*
 * Checks record loading fallbacks, auto sizing for the default H-400x200x8x13 section, edge and
 * unit conversion, and that an empty record runs to an Ok verdict.
 */
#include "modules/embed/prep/embedcalc.h"

#include <gtest/gtest.h>

namespace kesto::embed {
namespace {

TEST(EmbedState, AutoSizesAndLoading) {
    // Under "post" the type "J" is not offered and is replaced, and the non-numeric t falls back
    // to its default 12.
    Json S = loadEmbedState({{"install", "post"}, {"atype", "J"}, {"eTOn", false}, {"t", "x"}});
    EXPECT_EQ(S["atype"], "expT");
    EXPECT_EQ(S["t"], 12);
    // H-400x200x8x13 with r 16: web clear height 342 is the shear plate and the plate height.
    const AutoSizes a = autoSizes(S);
    EXPECT_DOUBLE_EQ(a.spH, 342);
    EXPECT_DOUBLE_EQ(a.H, 342);
    EXPECT_DOUBLE_EQ(a.B, 200);
    S["sp"] = "no";
    EXPECT_DOUBLE_EQ(autoSizes(S).H, 400);
    const EmbedInput in = inputOf(S);
    EXPECT_EQ(in.eT, anchors::kInf);
    EXPECT_DOUBLE_EQ(in.anchor.Np, 30e3);
    EXPECT_DOUBLE_EQ(inputOf(loadEmbedState({{"phiMode", "midas"}})).phi.concT, 0.65);
}

TEST(EmbedCalculation, DefaultsRun) {
    const kit::Calculation c = embedCalculation().run(Json::object(), {});
    ASSERT_EQ(c.verdict, kit::Verdict::Ok);
    EXPECT_TRUE(c.result["ok"].get<bool>());
}

}  // namespace
}  // namespace kesto::embed
