#include "base/numfmt.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace kesto;

// Formatting faults show up directly in signed reports: wrong grouping, banker's rounding of halves,
// or a "-0.00" next to a zero load.
TEST(NumFmt, FormatsWithGroupingDecimalsAndHalfAwayRounding) {
    struct Case { double v; int d; const char* want; };
    const Case cases[] = {
        {0, 2, "0.00"},
        {1234567.891, 2, "1,234,567.89"},
        {-1234.5, 1, "-1,234.5"},
        {999.995, 2, "1,000.00"},      // 999.995 is just above the tie in binary
        {2.5, 0, "3"},                 // exact tie: away from zero, not to even
        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},
        {1.005, 2, "1.00"},            // 1.005 is below the tie in binary: no false rounding up
        {100, 0, "100"},
        {1000, 0, "1,000"},
        {123456, 3, "123,456.000"},
        {-0.004, 2, "0.00"},           // below half a unit: no negative zero
        {-0.0, 3, "0.000"},
        {-0.005, 2, "-0.01"},
        {1e15, 0, "1,000,000,000,000,000"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmt(c.v, c.d), c.want) << c.v << " @" << c.d;
}

TEST(NumFmt, MissingAndNonFiniteShowADash) {
    EXPECT_EQ(fmt(std::nullopt), "-");
    EXPECT_EQ(fmt(std::numeric_limits<double>::quiet_NaN()), "-");
    EXPECT_EQ(fmt(std::numeric_limits<double>::infinity(), 1), "-");
    EXPECT_EQ(f2(1.5), "1.50");
    EXPECT_EQ(f0(1234.4), "1,234");
    EXPECT_EQ(kN(12345.6), "12.346");
}

TEST(NumFmt, CellCarriesTheSignOfTheShownValue) {
    EXPECT_EQ(cell(-0.001, 2).sign, 0);
    EXPECT_EQ(cell(-0.001, 2).text, "0.00");
    EXPECT_EQ(cell(-0.006, 2).sign, -1);
    EXPECT_EQ(cell(3.2, 1).sign, 1);
    EXPECT_EQ(cell(std::nullopt).text, "-");
    EXPECT_EQ(cell(std::nullopt).sign, 0);
}
