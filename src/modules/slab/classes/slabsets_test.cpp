/*
 * Unit tests for the slab class model: effective face spacings per type, the steel index, storey
 * prefixes and class names, class text, loading saved classes including legacy and malformed
 * input, and choosing a step from the bar ladder. Each test builds classes with the local set
 * helper and compares against hand-worked numbers.
 */
#include "modules/slab/classes/slabsets.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace kesto::slab;
using kesto::Json;

namespace {

// Builds a class with every field given; t and cv default to 150 and 20, as in SlabSet.
SlabSet set(SetType type, std::string bar, std::array<double, 3> x, std::array<double, 3> y, double t = 150,
            double cv = 20) {
    SlabSet s;
    s.type = type;
    s.bar = std::move(bar);
    s.x = x;
    s.y = y;
    s.t = t;
    s.cv = cv;
    return s;
}

}  // namespace

// Expected values follow the harmonic combination, e.g. B {300, 150, 150}: bottom 1/(1/300 +
// 1/150) = 100, top 1/(1/150 + 1/150) = 75.
TEST(SlabSets, EffectiveSpacingPerType) {
    struct Case {
        SetType type;
        std::array<double, 3> k;
        double bottom, top;
    } cases[] = {
        {SetType::A, {200, 200, 0}, 100, 200},            // bent bars join the straight ones at the bottom
        {SetType::A, {200, 200, 100}, 100, 200.0 / 3},    // extra top bars join the bent ones at the top
        {SetType::B, {300, 150, 150}, 100, 75},
        {SetType::C, {200, 150, 0}, 200, 150},
        {SetType::C, {250, 125, 100}, 250, 125},  // C has no third spacing even when one was left
    };
    for (const auto& c : cases) {
        const FaceSpacing f = effS(c.type, c.k);
        // The streamed type and first spacing identify a failing case in the output.
        EXPECT_NEAR(f.bottom, c.bottom, 1e-9) << int(c.type) << " " << c.k[0];
        EXPECT_NEAR(f.top, c.top, 1e-9) << int(c.type) << " " << c.k[0];
    }
}

TEST(SlabSets, SteelIndexSumsBothFacesOfBothDirections) {
    // A D13 X 200/200/- Y 250/250/-: X bottom 100, top 200; Y bottom 125, top 250.
    const SlabSet s = set(SetType::A, "D13", {200, 200, 0}, {250, 250, 0});
    // 126.7 is the D13 bar area the expected values assume; X has bottom 100 and top 200 from the
    // combined spacings.
    EXPECT_NEAR(setAs(s, Dir::X), 126.7 * 1000 * (1.0 / 100 + 1.0 / 200), 1e-9);
    EXPECT_NEAR(setAs(s), 126.7 * 1000 * (1.0 / 100 + 1.0 / 200 + 1.0 / 125 + 1.0 / 250), 1e-9);
    // A thinner bar at the same spacings costs less.
    EXPECT_LT(setAs(set(SetType::A, "D10", {200, 200, 0}, {250, 250, 0})), setAs(s));
}

// Covers each storyPrefix rule, including lower-case "b2" upper-cased and "GF" losing only its
// trailing F.
TEST(SlabSets, StoreyPrefixAndNames) {
    const std::pair<const char*, const char*> prefixes[] = {
        {"1F", "1"}, {"B1F", "B1"}, {"b2", "B2"}, {"PH1F", "PH1"}, {"PH", "PH"}, {"RF", "R"},
        {"roof", "R"}, {"12F", "12"}, {"GF", "G"}, {"3", "3"},
    };
    for (const auto& [name, want] : prefixes) EXPECT_EQ(storyPrefix(name), want) << name;
    EXPECT_EQ(setName(0, SetScope::story, "4F"), "4S1");
    EXPECT_EQ(setName(2, SetScope::story, "B1F"), "B1S3");
    EXPECT_EQ(setName(1, SetScope::building, "4F"), "S2");
    EXPECT_EQ(panelLabel(0, SetScope::story, "1F", "A"), "1S1A");
    EXPECT_EQ(setLetter(0), 'A');
    EXPECT_EQ(setLetter(7), 'H');
    EXPECT_EQ(setColour(0), "#1d4ed8");
    EXPECT_EQ(setColour(7), "#475569");
    EXPECT_EQ(setIndexOf("c"), 2);
    // "I" is the ninth letter, past kMaxSets.
    EXPECT_FALSE(setIndexOf("I"));
}

TEST(SlabSets, TextShowsThicknessAndCoverOnlyWhenTheyDiffer) {
    const SlabSet first = set(SetType::C, "D10", {200, 200, 0}, {200, 200, 0}, 150, 20);
    const SlabSet a = set(SetType::A, "D13", {200, 200, 0}, {250, 250, 0}, 180, 20);
    // Only t differs from the first class, so cover is left out; the empty third spacings show as
    // "-".
    EXPECT_EQ(setText(a, first), "A D13 X200/200/- Y250/250/- t180");
    const SlabSet b = set(SetType::B, "D10", {300, 150, 125}, {300, 300, 0}, 150, 30);
    EXPECT_EQ(setText(b, first), "B D10 X300/150/125 Y300/300/- 피복 30");
    EXPECT_EQ(setText(first, first), "C D10 X200/200/- Y200/200/-");
}

TEST(SlabSets, NormalisingSavedClasses) {
    // Legacy common spacings go to both directions; C drops the third.
    const SlabSet legacy = normaliseSet(Json{{"type", "A"}, {"bar", "D13"}, {"s1", 150}, {"s2", 300}, {"s3", 250}}, 180, 25);
    EXPECT_EQ(legacy.type, SetType::A);
    EXPECT_EQ(legacy.x, (std::array<double, 3>{150, 300, 250}));
    EXPECT_EQ(legacy.y, legacy.x);
    EXPECT_EQ(legacy.t, 180);
    EXPECT_EQ(legacy.cv, 25);

    // Malformed input: unknown bar D29, text "125", negative x2, unreadable y1 and zero t, with
    // NaN storey values so the built-in defaults apply.
    const SlabSet c = normaliseSet(Json{{"bar", "D29"}, {"x1", "125"}, {"x2", -5}, {"x3", 100}, {"y1", "abc"}, {"t", 0}},
                                   std::nan(""), std::nan(""));
    EXPECT_EQ(c.type, SetType::C);
    EXPECT_EQ(c.bar, "D10");                                  // not a slab bar
    // x3 100 is dropped because the type falls back to C; x2 −5 becomes 0 and then 200.
    EXPECT_EQ(c.x, (std::array<double, 3>{125, 200, 0}));     // text read, 1 and 2 never empty, no 3 for C
    EXPECT_EQ(c.y, (std::array<double, 3>{200, 200, 0}));
    EXPECT_EQ(c.t, 150);
    EXPECT_EQ(c.cv, 20);

    const SlabSet b = normaliseSet(Json{{"type", "B"}, {"x3", -1}, {"y3", 150}}, 160, 20);
    // For B a negative third spacing becomes 0, not a default.
    EXPECT_EQ(b.x[2], 0);
    EXPECT_EQ(b.y[2], 150);

    Json many = Json::array();
    // Eleven entries, cut down to kMaxSets.
    for (int i = 0; i < 11; ++i) many.push_back(Json{{"type", "C"}});
    EXPECT_EQ(normaliseSets(many, 150, 20).size(), size_t(kMaxSets));
    const auto none = normaliseSets(Json(), 150, 20);
    ASSERT_EQ(none.size(), 1u);
    // A null Json gives one class equal to SlabSet{} because the storey values passed match its
    // defaults.
    EXPECT_EQ(none[0], SlabSet{});
    // What is written reads back the same.
    EXPECT_EQ(normaliseSet(toJson(legacy), 150, 20), legacy);
}

TEST(SlabSets, LadderTakesTheFirstStepWithEnoughAreaWithinTheSpacingLimit) {
    // The comments give each chosen step's area; the first step in table order whose area reaches
    // the request and whose spacing is within the limit wins.
    EXPECT_EQ(ladderText(ladderFor(200, 450)), "D10@300");                 // 237.8 mm²/m
    EXPECT_EQ(ladderText(ladderFor(240, 450)), "D10@250");                 // 285.3
    EXPECT_EQ(ladderText(ladderFor(200, 240)), "D10@200");                 // spacing limit skips @300, @250
    EXPECT_EQ(ladderText(ladderFor(480, 450)), "D13@250");                 // 475.5 is short of 480 at D10@150
    EXPECT_EQ(ladderText(ladderFor(5000, 450)), "D25@100");
    // 5100 is more than the largest step, D25@100, provides, so nothing fits.
    EXPECT_EQ(ladderText(ladderFor(5100, 450)), "불가");
    // Infinity is refused before the ladder is searched.
    EXPECT_EQ(ladderText(ladderFor(std::numeric_limits<double>::infinity(), 450)), "불가");
    EXPECT_EQ(ladder().size(), 16u);
}
