#include "modules/slab/engine/slabengine.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace kesto::slab;

namespace {
std::vector<P3> rotated(const std::vector<P3>& pts, double deg) {
    const double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    std::vector<P3> out;
    for (const auto& p : pts) out.push_back({c * p.x - s * p.y + 100, s * p.x + c * p.y - 50, p.z});
    return out;
}
}  // namespace

// The least-width rectangle of known shapes, flat, rotated and offset: wrong spans go straight into
// the panel design.
TEST(SlabEngine, LeastWidthRectangleOfKnownShapes) {
    struct Case {
        const char* what;
        std::vector<P3> pts;
        double A3, Ls, Ll;
        bool convex;
    };
    const Case cases[] = {
        {"rectangle", {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {0, 3, 0}}, 15, 3, 5, true},
        // Least width across the hypotenuse: 2·6/5.
        {"right triangle", {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, 6, 2.4, 5, true},
        // The diagonal of the hull is 4.24 wide, so the square 4 × 4 wins.
        {"L shape", {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {2, 4, 0}, {0, 4, 0}}, 12, 4, 4, false},
        // A vertex on a straight edge breaks neither convexity nor the rectangle.
        {"collinear vertex", {{0, 0, 0}, {2.5, 0, 0}, {5, 0, 0}, {5, 3, 0}, {0, 3, 0}}, 15, 3, 5, true},
    };
    for (const auto& c : cases) {
        for (double deg : {0.0, 30.0, 117.0}) {
            const auto r = SlabEngine::spans(rotated(c.pts, deg));
            ASSERT_TRUE(r.ok) << c.what << " " << deg;
            EXPECT_NEAR(r.A3, c.A3, 1e-9) << c.what << " " << deg;
            EXPECT_NEAR(r.Ls, c.Ls, 1e-9) << c.what << " " << deg;
            EXPECT_NEAR(r.Ll, c.Ll, 1e-9) << c.what << " " << deg;
            EXPECT_NEAR(r.ratio, c.Ll / c.Ls, 1e-9) << c.what;
            EXPECT_NEAR(r.fill, c.A3 / (c.Ls * c.Ll), 1e-9) << c.what;
            EXPECT_EQ(r.convex, c.convex) << c.what << " " << deg;
        }
    }
}

// A sloping roof slab: the spans and the area are true lengths in its own plane, not the plan.
TEST(SlabEngine, SlopingAndVerticalPlanesUseTrueLengths) {
    const double rise = 3, run = 4;  // slope 3 in 4: true width 5
    const auto slope = SlabEngine::spans({{0, 0, 0}, {8, 0, 0}, {8, run, rise}, {0, run, rise}});
    ASSERT_TRUE(slope.ok);
    EXPECT_NEAR(slope.A3, 40, 1e-9);
    EXPECT_NEAR(slope.Ls, 5, 1e-9);
    EXPECT_NEAR(slope.Ll, 8, 1e-9);

    const auto wall = SlabEngine::spans({{0, 0, 0}, {0, 6, 0}, {0, 6, 2}, {0, 0, 2}});
    ASSERT_TRUE(wall.ok);
    EXPECT_NEAR(wall.Ls, 2, 1e-9);
    EXPECT_NEAR(wall.Ll, 6, 1e-9);
}

// Points as they come from a model: repeats, a closing point, a broken coordinate.
TEST(SlabEngine, CleaningAndDegeneratePolygons) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto messy = SlabEngine::spans(
        {{0, 0, 0}, {0, 0, 1e-12}, {5, 0, 0}, {nan, 1, 0}, {5, 3, 0}, {0, 3, 0}, {0, 0, 0}});
    ASSERT_TRUE(messy.ok);
    EXPECT_NEAR(messy.Ls, 3, 1e-9);
    EXPECT_NEAR(messy.Ll, 5, 1e-9);
    EXPECT_EQ(SlabEngine::clean({{0, 0, 0}, {0, 0, 1e-12}, {1, 0, 0}, {0, 0, 0}}).size(), 2u);

    struct Bad {
        const char* what;
        std::vector<P3> pts;
    };
    const Bad bad[] = {
        {"empty", {}},
        {"two points", {{0, 0, 0}, {1, 0, 0}}},
        {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"one point repeated", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {"all broken", {{nan, 0, 0}, {0, nan, 0}, {0, 0, nan}}},
    };
    for (const auto& b : bad) {
        const auto r = SlabEngine::spans(b.pts);
        EXPECT_FALSE(r.ok) << b.what;
        EXPECT_TRUE(std::isfinite(r.ratio)) << b.what;
    }
}
