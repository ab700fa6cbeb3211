/*
 * Runs the purlin calculation end to end on flat records. Each listed shape, with only its shape
 * and Wn given, must come back Ok and draw a valid section and span SVG. Each bad record must stop
 * with an Input verdict whose first blocking entry names the expected field.
 */
#include "modules/purlin/prep/purlincalc.h"

#include <gtest/gtest.h>

#include "core/figure/svgcheck.h"
#include "modules/purlin/figures/purlinfigures.h"

namespace kesto::purlin {
namespace {

TEST(PurlinCalc, DefaultsRunAndEveryShapeDraws) {
    for (const char* shape : {"LC", "C", "TUBE", "H", "user"}) {
        SCOPED_TRACE(shape);
        // Only the shape and Wn are set, so every other input comes from the calculation's own
        // handling of a sparse record.
        Json flat{{"shape", shape}, {"Wn", -1.0}};
        kit::Calculation c = purlinCalculation().run(flat, {});
        ASSERT_EQ(c.verdict, kit::Verdict::Ok) << (c.blocking.empty() ? "" : c.blocking[0].message);
        EXPECT_TRUE(c.result["checks"].is_array());
        // The figures are drawn from the loaded state, not the raw flat record, together with the
        // calculation's result.
        const Json S = loadPurlinState(flat);
        figure::svgcheck::expectValidSvg(sectionSvg(S, c.result), "section");
        figure::svgcheck::expectValidSvg(spanSvg(S, c.result), "span");
    }
}

// Only the first blocking entry is compared, so a case passes only when its field is reported
// first; the lcB case expects lcD, not lcB itself.
TEST(PurlinCalc, BadRecordsNameTheField) {
    struct Case {
        Json flat;
        const char* key;
    } cases[] = {
        {{{"L", 0}}, "L"},
        {{{"defLim", 50}}, "defLim"},
        {{{"n", 0}}, "n"},
        {{{"n", 2.5}}, "n"},
        {{{"lcB", 5}}, "lcD"},
        {{{"shape", "user"}, {"uA", 0}}, "uA"},
    };
    for (const auto& c : cases) {
        kit::Calculation r = purlinCalculation().run(c.flat, {});
        EXPECT_EQ(r.verdict, kit::Verdict::Input) << c.flat.dump();
        ASSERT_FALSE(r.blocking.empty());
        EXPECT_EQ(r.blocking[0].key, c.key);
    }
    // A girt ignores the slope and the load-area basis.
    kit::Calculation g = purlinCalculation().run({{"type", "girth"}, {"theta", 75}, {"Wp", 0.8}}, {});
    EXPECT_EQ(g.verdict, kit::Verdict::Ok);
}

}  // namespace
}  // namespace kesto::purlin
