/*
 * Checks that loading replaces each invalid value with its default or clamp. Checks that every
 * form calculates on defaults. Checks that an fck of 10 blocks the calculation with an Input
 * verdict keyed on fck.
 */
#include "modules/composite/prep/compcalc.h"

#include <gtest/gtest.h>

namespace kesto::comp {
namespace {

TEST(CompState, LoadingSanitises) {
    const Json S = loadCompState({{"form", "arch"}, {"shape", "L"}, {"deckDir", "x"}, {"rows", 0}, {"legs", 1},
                                  {"vibUse", "gym"}, {"grade", "SS999"}, {"fck", "abc"}, {"dLLN", 10}, {"secName", "H-1x1x1x1"}});
    EXPECT_EQ(S["form"], "open");
    EXPECT_EQ(S["shape"], "T");
    EXPECT_EQ(S["deckDir"], "perp");
    EXPECT_EQ(S["rows"], 1);
    EXPECT_EQ(S["legs"], 2);
    EXPECT_EQ(S["vibUse"], "office");
    EXPECT_EQ(S["grade"], "SS275");
    EXPECT_EQ(S["fck"], 24);
    EXPECT_EQ(S["dLLN"], 60);
    // The unknown section name falls back to the 500 × 200 row.
    EXPECT_EQ(S["H"], 500);
    EXPECT_EQ(S["B"], 200);
}

TEST(CompCalculation, EveryForm) {
    for (const char* form : {"open", "fix", "enc"}) {
        const kit::Calculation c = compCalculation().run({{"form", form}}, {});
        EXPECT_EQ(c.verdict, kit::Verdict::Ok) << form;
        EXPECT_TRUE(c.result.contains("gov")) << form;
    }
    const kit::Calculation bad = compCalculation().run({{"fck", 10}}, {});
    ASSERT_EQ(bad.verdict, kit::Verdict::Input);
    EXPECT_EQ(bad.blocking.at(0).key, "fck");
}

}  // namespace
}  // namespace kesto::comp
