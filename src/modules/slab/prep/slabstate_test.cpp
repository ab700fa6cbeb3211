// The saved inputs: defaults, the loading normalisation, refused values, and the records the storey
// run takes from them.
#include <gtest/gtest.h>

#include "modules/slab/prep/slabcalc.h"
#include "modules/slab/prep/slabstate.h"

namespace kesto::slab {
namespace {

// An empty record loads with no errors and every schema default. setsOf then supplies the one
// default class: type C, D10, 200 mm spacing.
TEST(SlabState, DefaultsOfAnEmptyRecord) {
    std::vector<kit::Warning> errors;
    const Json S = loadSlabState(Json::object(), &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(S["story"], "");
    EXPECT_EQ(S["t"], 150);
    EXPECT_EQ(S["cover"], 20);
    EXPECT_EQ(S["fck"], 24);
    EXPECT_EQ(S["fy"], 400);
    EXPECT_EQ(S["fyCut"], "D13");
    EXPECT_EQ(S["fySm"], 400);
    EXPECT_EQ(S["fyLg"], 500);
    EXPECT_EQ(S["wet"], false);
    EXPECT_EQ(S["spanMode"], "clear");
    EXPECT_EQ(S["selfWeight"], false);
    EXPECT_EQ(S["minExc"], true);
    EXPECT_EQ(S["phiMode"], "new");
    EXPECT_EQ(S["setScope"], "story");
    EXPECT_EQ(S["autoN"], 4);
    EXPECT_EQ(S["view"], "rebar");
    EXPECT_TRUE(S["ov"].empty());
    EXPECT_TRUE(S["extra"].empty());
    const auto sets = setsOf(S);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].type, SetType::C);
    EXPECT_EQ(sets[0].bar, "D10");
    EXPECT_EQ(sets[0].x[0], 200);
    EXPECT_EQ(sets[0].y[1], 200);
}

// What loading puts right by itself, and what it refuses to guess.
TEST(SlabState, LoadingNormalisesAndRefuses) {
    // Each case loads a record holding a single field and states what it becomes and whether it is
    // reported.
    struct Case {
        const char* key;
        Json given, loaded;
        bool error;
    };
    // Unparsable numbers return to their default silently (t "abc", cover null, autoN true), as do
    // spanMode, phiMode and fyCut. List values with no option, like fck 25 or setScope floor, are
    // reported.
    const Case cases[] = {
        {"spanMode", "middle", "clear", false},  {"spanMode", "center", "center", false},
        {"phiMode", "old", "new", false},        {"phiMode", "exist", "exist", false},
        {"fyCut", "D25", "D13", false},          {"fyCut", "D19", "D19", false},
        {"t", "abc", 150, false},                {"t", "180", 180, false},
        {"cover", nullptr, 20, false},           {"autoN", true, 4, false},
        {"fck", 25, 24, true},                   {"fck", "27", 27, false},
        {"fy", 450, 400, true},                  {"fy", "by", "by", false},
        {"fySm", 300, 400, true},                {"setScope", "floor", "story", true},
        {"setScope", "building", "building", false},
    };
    for (const Case& c : cases) {
        std::vector<kit::Warning> errors;
        const Json S = loadSlabState({{c.key, c.given}}, &errors);
        // kit::sameOption lets a choice given as text, like fck "27", still match its numeric
        // option.
        EXPECT_TRUE(kit::sameOption(S[c.key], c.loaded)) << c.key << " " << c.given.dump() << " → " << S[c.key].dump();
        ASSERT_EQ(errors.size(), c.error ? 1u : 0u) << c.key << " " << c.given.dump();
        if (c.error) {
            // The message names the field and the value the file held.
            EXPECT_EQ(errors[0].key, c.key);
            EXPECT_NE(errors[0].message.find(c.given.is_string() ? c.given.get<std::string>() : c.given.dump()), std::string::npos)
                << errors[0].message;
        }
    }
}

TEST(SlabState, RefusedValuesBlockTheCalculation) {
    // An unlisted fck gives an input verdict and is listed ahead of the missing-model check.
    const kit::Calculation c = slabCalculate({{"fck", 25}}, SlabModel{});
    EXPECT_EQ(c.verdict, kit::Verdict::Input);
    ASSERT_FALSE(c.blocking.empty());
    EXPECT_EQ(c.blocking[0].key, "fck");
}

TEST(SlabState, WithoutAModelTheFirstCheckSpeaks) {
    // With no model and no refused values, exactly one check blocks: the Gen link message.
    const kit::Calculation c = slabCalculate(Json::object(), SlabModel{});
    EXPECT_EQ(c.verdict, kit::Verdict::Input);
    ASSERT_EQ(c.blocking.size(), 1u);
    EXPECT_EQ(c.blocking[0].message, "1 젠 연결: 젠 모델을 먼저 읽으십시오.");
    // Normalised values are listed as corrections, with what the file said.
    const kit::Calculation d = slabCalculate({{"spanMode", "middle"}}, SlabModel{});
    ASSERT_EQ(d.corrections.size(), 1u);
    EXPECT_EQ(d.corrections[0].key, "spanMode");
    EXPECT_EQ(d.corrections[0].to, "clear");
}

TEST(SlabState, PhiByModeAndTheUsersRange) {
    EXPECT_DOUBLE_EQ(phiOf(loadSlabState({{"phiMode", "exist"}})).f, 1.0);
    EXPECT_DOUBLE_EQ(phiOf(loadSlabState({{"phiMode", "exist"}})).v, 0.80);
    // Entered values count only in `user` mode.
    EXPECT_DOUBLE_EQ(phiOf(loadSlabState({{"phiMode", "new"}, {"phiF", 0.6}})).f, 0.85);
    // phiF 0.4 is below 0.5 and phiV 0.7 inside, so only phiF is reported while phiOf still
    // returns the entered values.
    const Json user = loadSlabState({{"phiMode", "user"}, {"phiF", 0.4}, {"phiV", 0.7}});
    EXPECT_DOUBLE_EQ(phiOf(user).v, 0.7);
    const auto errs = inputErrors(user);
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0].key, "phiF");
}

TEST(SlabState, FyOfTheFirstClassBarDecidesThePanelDesign) {
    // With the cut at D13 inclusive, D16 counts as large and takes fyLg 600, and D13 as small and
    // takes fySm 400.
    Json S = loadSlabState({{"fy", "by"}, {"fyCut", "D13"}, {"fySm", 400}, {"fyLg", 600}});
    std::vector<SlabSet> sets = setsOf(S);
    sets[0].bar = "D16";
    putSets(S, sets);
    EXPECT_DOUBLE_EQ(floorOptionsOf(S, "1F").fy, 600);
    EXPECT_EQ(floorOptionsOf(S, "1F").bar, "D16");
    sets[0].bar = "D13";
    putSets(S, sets);
    EXPECT_DOUBLE_EQ(floorOptionsOf(S, "1F").fy, 400);
}

TEST(SlabState, OverridesAndExtrasPerStorey) {
    Json S = loadSlabState(Json::object());
    PanelOverride a;
    a.t = 200;
    a.story = "2F";
    // Overrides are filed for 2F and 3F; only the 2F one is seen from 2F.
    putOverride(S, "1-2-3-4", a);
    PanelOverride b;
    b.skip = true;
    b.story = "3F";
    putOverride(S, "5-6-7-8", b);
    EXPECT_EQ(overridesOf(S, "2F").size(), 1u);
    EXPECT_EQ(overridesOf(S, "2F").at("1-2-3-4").t, 200);
    // An override without anything in it is not kept.
    putOverride(S, "1-2-3-4", PanelOverride{});
    EXPECT_TRUE(overridesOf(S, "2F").empty());
    // Side overrides of the storey reach the floor options.
    PanelOverride c;
    c.story = "3F";
    c.side["5-6"] = false;
    putOverride(S, "5-6-9-10", c);
    EXPECT_EQ(floorOptionsOf(S, "3F").sideOv.at("5-6"), false);

    // The extra panel is written, then read back through loadSlabState, and keeps its ids and
    // coordinates through the cleanup.
    putExtras(S, "2F", {{{11, 12, 13}, {{0, 0, 3}, {4, 0, 3}, {4, 3, 3.5}}}});
    const Json again = loadSlabState(S);
    const auto ex = extrasOf(again, "2F");
    ASSERT_EQ(ex.size(), 1u);
    EXPECT_EQ(ex[0].ids, (std::vector<NodeId>{11, 12, 13}));
    EXPECT_DOUBLE_EQ(ex[0].xyz[2][2], 3.5);
    // Entries that cannot be an extra panel are dropped on loading.
    const Json bad = loadSlabState({{"extra", {{"2F", Json::array({{{"ids", {1, 2}}}, {{"ids", {1, "x", 3}}}, 5})}}}});
    EXPECT_TRUE(extrasOf(bad, "2F").empty());
}

}  // namespace
}  // namespace kesto::slab
