/*
 * Tests state loading and the calculation entry. A single record with a bad grade, span, wheel
 * count, lateral share, crane type, section name and wheel cells exercises each loading rule.
 * Further runs cover the default record, direct-wheel mode, an out-of-range typed factor and a
 * user section with no web thickness, checking both verdicts and result contents.
 */
#include "modules/crane/prep/cranecalc.h"

#include <gtest/gtest.h>

namespace kesto::crane {
namespace {

TEST(CraneState, LoadingSanitises) {
    const Json S = loadCraneState({{"grade", "SS999"},
                                   {"stGrade", "XX"},
                                   {"L", "x"},
                                   {"n", 2.6},
                                   {"hsh", -1},
                                   {"crType", "tower"},
                                   {"secName", "H-1x1x1x1"},
                                   {"facMode", "kds"},
                                   {"fD", 1.9},
                                   {"wheels", Json::array({{{"d", 5}, {"Pd", "a"}, {"Pl", 20}}, {{"d", "?"}, {"Pd", 3}, {"Pl", 4}}})}});
    EXPECT_EQ(S["grade"], "SS275");
    EXPECT_EQ(S["stGrade"], "SS275");
    EXPECT_EQ(S["L"], 10);
    // 2.6 rounds to 3.
    EXPECT_EQ(S["n"], 3);
    EXPECT_EQ(S["hsh"], 0.5);
    EXPECT_EQ(S["crType"], "cab");
    // KDS mode overwrites the typed 1.9.
    EXPECT_EQ(S["fD"], 1.2);
    EXPECT_EQ(S["secName"], "H-596x199x10x15");
    EXPECT_EQ(S["H"], 596);
    ASSERT_EQ(S["wheels"].size(), 2u);
    // The given spacing 5 is replaced, because the first row's spacing is always 0; the second
    // row's "?" becomes 1 and its "a" load becomes 0.
    EXPECT_EQ(S["wheels"][0]["d"], 0);
    EXPECT_EQ(S["wheels"][0]["Pd"], 0);
    EXPECT_EQ(S["wheels"][1]["d"], 1);
    EXPECT_TRUE(S["selfOn"].get<bool>());
    // An empty table comes back as the two default rows.
    const Json E = loadCraneState({{"wheels", Json::array()}});
    ASSERT_EQ(E["wheels"].size(), 2u);
    EXPECT_EQ(E["wheels"][1]["Pl"], 100);
}

TEST(CraneCalculation, DefaultsAndBothWheelModes) {
    kit::Calculation c = craneCalculation().run(Json::object(), {});
    ASSERT_EQ(c.verdict, kit::Verdict::Ok);
    EXPECT_NEAR(c.result["crane"]["Rmax"].get<double>(), 76.695, 1e-9);
    EXPECT_EQ(c.result["in"]["wheels"].size(), 2u);
    // Direct wheels: two rows of 100 + 100 kN, 1 m apart.
    c = craneCalculation().run({{"wheelMode", "wheel"}}, {});
    ASSERT_EQ(c.verdict, kit::Verdict::Ok);
    EXPECT_FALSE(c.result.contains("crane"));
    // Pu = (fD·Pd + fL·Pl)·iv = (1.2·100 + 1.6·100)·1.25 = 350 kN.
    EXPECT_NEAR(c.result["in"]["wheels"][0]["Pu"].get<double>(), (1.2 * 100 + 1.6 * 100) * 1.25, 1e-9);
    // A typed factor out of its range is refused and names its field.
    c = craneCalculation().run({{"facMode", "user"}, {"fL", 3}}, {});
    ASSERT_EQ(c.verdict, kit::Verdict::Input);
    EXPECT_EQ(c.blocking.at(0).key, "fL");
    // A typed section without a web is named.
    c = craneCalculation().run({{"secMode", "user"}, {"tw", 0}}, {});
    ASSERT_EQ(c.verdict, kit::Verdict::Input);
    // The engine reports the zero web thickness under the secName key.
    EXPECT_EQ(c.blocking.at(0).key, "secName");
}

}  // namespace
}  // namespace kesto::crane
