/*
 * Exercises the record handling from outside. One test checks what loading fills in and corrects.
 * The other runs whole calculations through JSON, checks rows, notes and la, and checks that each
 * bad record blocks with its own field named first.
 */
#include "modules/devlen/prep/devlenstate.h"

#include <gtest/gtest.h>

using namespace kesto;
using namespace kesto::devlen;

// A saved record is laid over the defaults and cleaned the way the screen expects.
TEST(DevLenState, LoadingCompletesAndCorrects) {
    // An empty record yields the schema defaults, eight sizes, the four default tables and a null
    // Rst.
    const Json d = loadDevlenState(Json::object());
    EXPECT_EQ(d["fck"], 24);
    EXPECT_EQ(d["bars"].size(), 8u) << "D10 … D32 by default";
    EXPECT_EQ(d["show"], Json({"tens", "lap", "comp", "hook"}));
    EXPECT_TRUE(d["rst"].is_null());

    // An unknown epoxy choice and λ 0.5 revert to their defaults, an empty size list takes the
    // shorter default, and the show list is filtered and de-duplicated.
    const Json s = loadDevlenState({{"epoxy", "chrome"}, {"lam", 0.5}, {"bars", Json::array()}, {"show", {"sei", "x", "sei"}}});
    EXPECT_EQ(s["epoxy"], "none");
    EXPECT_EQ(s["lam"], 1);
    EXPECT_EQ(s["bars"], Json({"D10", "D13", "D16", "D19", "D22", "D25"})) << "an empty size list becomes D10 … D25";
    EXPECT_EQ(s["show"], Json({"sei"}));
    // An unknown size and a number in the size list are both dropped.
    const Json odd = loadDevlenState({{"bars", {"D41", "D7", 3}}});
    EXPECT_EQ(odd["bars"], Json({"D41"}));
}

// `kesto calc` and the window share this: the checks of the code and the refusals of bad input.
TEST(DevLenState, Calculation) {
    // Rows follow size order, so D10 comes first although D22 is listed first.
    const kit::Calculation ok = devlenCalculate({{"bars", {"D22", "D10"}}});
    ASSERT_EQ(ok.verdict, kit::Verdict::Ok);
    const Json& rows = ok.result["rows"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["key"], "D22");
    EXPECT_NEAR(rows[1]["tens"]["bo"]["ld"].get<double>(), 1087.6, 0.5);
    EXPECT_NEAR(rows[0]["comp"]["base"]["ld"].get<double>(), 200, 1e-9);
    EXPECT_TRUE(rows[0]["comp"]["base"]["min"].get<bool>());
    // The simplified method produces no detailed-method entry in the JSON.
    EXPECT_FALSE(rows[1]["tens"].contains("xb"));

    const kit::Calculation ex = devlenCalculate({{"exact", true}, {"width", 400}, {"nBar", 4}, {"bars", {"D22"}}, {"la", 500}});
    ASSERT_EQ(ex.verdict, kit::Verdict::Ok);
    EXPECT_NEAR(ex.result["rows"][0]["head"]["psi"].get<double>(), 1.2757, 1e-4);
    EXPECT_NEAR(ex.result["rows"][0]["tens"]["xb"]["ld"].get<double>(), 782.2, 0.5);
    EXPECT_EQ(ex.result["la"], 500);

    const kit::Calculation w = devlenCalculate({{"fck", 80}});
    ASSERT_EQ(w.verdict, kit::Verdict::Ok);
    ASSERT_EQ(w.notes.size(), 1u);
    EXPECT_EQ(w.notes[0].message, "fck 70.6 MPa 를 넘습니다. √fck 는 8.4 MPa 로 잘립니다.");

    struct Bad {
        Json rec;
        const char* key;
    };
    // "abc" reads as 0, so fy is refused as missing; 1e300 and 1e9 exceed their range bounds.
    const Bad bad[] = {{{{"fck", 0}}, "fck"},   {{{"fy", "abc"}}, "fy"},      {{{"fck", -5}}, "fck"},
                       {{{"fy", 1e300}}, "fy"}, {{{"cover", -1}}, "cover"},   {{{"nBar", 1e9}}, "nBar"}};
    for (const auto& b : bad) {
        const kit::Calculation c = devlenCalculate(b.rec);
        EXPECT_EQ(c.verdict, kit::Verdict::Input) << b.rec.dump();
        ASSERT_FALSE(c.blocking.empty()) << b.rec.dump();
        EXPECT_EQ(c.blocking[0].key, b.key) << b.rec.dump();
        EXPECT_TRUE(c.result.is_null());
    }
}
