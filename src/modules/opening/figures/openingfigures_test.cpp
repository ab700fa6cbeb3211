#include "modules/opening/figures/openingfigures.h"

#include <gtest/gtest.h>

#include "core/figure/svgcheck.h"
#include "modules/opening/prep/openingcalc.h"

namespace kesto::opening {
namespace {

// The elevation of every kind draws for any record, also an absurd one, without a non-finite number.
TEST(OpeningFigure, DrawsForAnyRecord) {
    for (const char* kind : {"beam", "wallOut", "wallIn"}) {
        const Json S = loadOpeningState({{"kind", kind}, {"shape", "circ"}});
        const kit::Calculation c = openingCalculation().run(S, {});
        for (const Json& rec : {S, Json{{"kind", kind}, {"H", 0}, {"Wo", -3}, {"Lw", nullptr}, {"barVs", 0.001}},
                                Json{{"kind", kind}, {"H", 1e9}, {"e", 1e9}, {"x0", 1e12}}}) {
            const std::string svg = elevationSvg(rec, c.result);
            figure::svgcheck::expectValidSvg(svg, rec.dump());
        }
    }
}

}  // namespace
}  // namespace kesto::opening
