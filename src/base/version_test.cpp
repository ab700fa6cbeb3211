/*
 * Checks version comparison on chosen pairs, among them short, empty, over-long and non-numeric
 * strings, and checks the lookup of the major number.
 */
#include "base/version.h"

#include <gtest/gtest.h>

using namespace kesto;

TEST(Version, ComparesTheFirstThreeNumbers) {
    struct Case { const char* a; const char* b; int want; };
    const Case cases[] = {
        {"1.4.2", "1.4.2", 0},  {"1.3.1", "1.4.2", -1}, {"1.10.0", "1.9.9", 1},
        {"1.4", "1.4.0", 0},    {"", "0.0.0", 0},       {"1.4.2.9", "1.4.2", 0},
        {"-", "0", 0},          {"2", "1.99.99", 1},
    };
    for (const auto& c : cases) {
        int got = compareVersions(c.a, c.b);
        // Only the sign of the result is tested, because compareVersions promises only <0, 0 or
        // >0.
        EXPECT_EQ((got > 0) - (got < 0), c.want) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(majorVersion("0.13.0"), 0);
    EXPECT_EQ(majorVersion("1.0.0"), 1);
    EXPECT_EQ(majorVersion(""), 0);
}
