// The saved inputs: loading back to defaults, the lock list and the input checks.
#include <gtest/gtest.h>

#include "modules/steel/prep/steelstate.h"

namespace kesto::steel {
namespace {

// Each case loads a record holding only its one key, so just that key's loaded value is compared.
// The cases expect "SN355" kept as a grade while "SM999" falls back, and "user" kept for beamLb
// while colLb turns it back to "elem".
TEST(SteelState, LoadingPutsBadValuesBackToTheirDefaults) {
    struct Case {
        const char* key;
        Json given, loaded;
    };
    const Case cases[] = {
        {"ratio", "abc", 0.95},  {"ratio", "0.8", 0.8},   {"keepCol", nullptr, 0}, {"keepBeam", "x", 100},
        {"Kx", true, 1.0},       {"Cb", "??", 1.0},       {"beamLbU", "", 3},      {"nPre", "many", 8},
        {"grade", "SM999", "SM355"}, {"grade", "SN355", "SN355"}, {"depth", "deep", "free"},
        {"kinds", "brace", "both"},  {"colLb", "user", "elem"},   {"beamLb", "user", "user"},
        {"beamLb", "half", "elem"},
    };
    for (const Case& c : cases) {
        const Json S = loadSteelState(Json{{c.key, c.given}});
        EXPECT_EQ(S[c.key], c.loaded) << c.key << " " << c.given.dump();
    }
}

// Zeros for the engine values are expected to come back as the defaults rather than stay 0.
// keepCol 50 and keepBeam 80, entered in percent, are expected as the fractions 0.5 and 0.8.
TEST(SteelState, ZeroAndBlankFallBackToTheEngineDefaults) {
    const SteelInputs in = inputsOf(loadSteelState(
        Json{{"ratio", 0}, {"Kx", 0}, {"Ky", 0}, {"Cb", 0}, {"beamLbU", 0}, {"nPre", 0}, {"keepCol", 50}, {"keepBeam", 80}}));
    EXPECT_DOUBLE_EQ(in.ratio, 0.95);
    EXPECT_DOUBLE_EQ(in.Kx, 1);
    EXPECT_DOUBLE_EQ(in.Ky, 1);
    EXPECT_DOUBLE_EQ(in.Cb, 1);
    EXPECT_DOUBLE_EQ(in.beamLbU, 3);
    EXPECT_EQ(in.nPre, 8);
    EXPECT_DOUBLE_EQ(in.keepCol, 0.5);
    EXPECT_DOUBLE_EQ(in.keepBeam, 0.8);
}

// Worked: "3, 12-10  x7 20 7- -4 15-15" is expected to hold 3, 10 to 12 (the reversed range), 20
// and 15, six elements in all. "x7", "7-" and "-4" are dropped, so 7 and 4 are absent.
TEST(SteelState, LockListReadsRangesEitherWayAndIsCapped) {
    const LockList l = parseLocks("3, 12-10  x7 20 7- -4 15-15");
    EXPECT_TRUE(l.has(3));
    EXPECT_TRUE(l.has(10) && l.has(11) && l.has(12));
    EXPECT_TRUE(l.has(15) && l.has(20));
    EXPECT_FALSE(l.has(7) || l.has(4) || l.has(13) || l.has(9));
    EXPECT_EQ(l.count(), 6);
    // A range of two billion is refused whole instead of standing for every element.
    const LockList huge = parseLocks("1 1-2000000000");
    EXPECT_TRUE(huge.tooMany);
    // tooMany refuses the whole list, so even the plain "1" before the huge range is not kept.
    EXPECT_FALSE(huge.has(1));
    // The refusal must come out as exactly one input error, and it must name the "locks" field.
    const auto errors = inputErrors(loadSteelState(Json{{"locks", "1-2000000000"}}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].key, "locks");
}

// The cases pin the limits: ratio 0.3 fails but 0.31 passes, 1.2 passes but 1.25 fails, nPre 40
// passes and 41 fails. A zero Kx is not an error.
TEST(SteelState, InputsOutOfRangeAreNamed) {
    struct Case {
        const char* key;
        double value;
        bool error;
    };
    const Case cases[] = {{"ratio", 0.3, true},    {"ratio", 0.31, false}, {"ratio", 1.2, false}, {"ratio", 1.25, true},
                          {"ratio", -1, true},     {"Kx", 0.4, true},      {"Ky", 3.5, true},     {"Cb", 0.9, true},
                          {"keepBeam", 130, true}, {"keepCol", -5, true},  {"nPre", 41, true},    {"nPre", 40, false},
                          {"Kx", 0, false}};
    for (const Case& c : cases) {
        const auto errors = inputErrors(loadSteelState(Json{{c.key, c.value}}));
        EXPECT_EQ(!errors.empty(), c.error) << c.key << " " << c.value;
        // The first error must name the very field that was set.
        if (!errors.empty()) EXPECT_EQ(errors[0].key, c.key);
    }
    // The whole message text is compared, so a change to its wording or its limits must change
    // this line too.
    EXPECT_EQ(inputErrors(loadSteelState(Json{{"ratio", 1.5}}))[0].message, "목표 검토비는 0.3 ~ 1.20 범위로 입력하십시오");
}

}  // namespace
}  // namespace kesto::steel
