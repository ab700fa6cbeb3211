#include "modules/slab/engine/slabengine.h"

#include <cmath>
#include <limits>
#include <random>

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

namespace {
// Every hull edge against every hull point: the least width the calipers must find.
Calipers everyEdge(const std::vector<P2>& h) {
    Calipers best{std::numeric_limits<double>::infinity(), 0, 0};
    for (size_t i = 0; i < h.size(); ++i) {
        const P2& a = h[i];
        const P2& b = h[(i + 1) % h.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (!(len > 1e-9)) continue;
        const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
        double lo = 1e300, hi = -1e300, nlo = 1e300, nhi = -1e300;
        for (const auto& p : h) {
            lo = std::min(lo, p.x * ux + p.y * uy);
            hi = std::max(hi, p.x * ux + p.y * uy);
            nlo = std::min(nlo, -p.x * uy + p.y * ux);
            nhi = std::max(nhi, -p.x * uy + p.y * ux);
        }
        if (nhi - nlo < best.width) best = {nhi - nlo, std::min(nhi - nlo, hi - lo), std::max(nhi - nlo, hi - lo)};
    }
    return best;
}
}  // namespace

// The linear calipers against every edge tried on every point, on random clouds (fixed seeds), points
// all on a circle or an ellipse, thin slivers and hulls of three or four corners.
TEST(SlabEngine, CalipersMatchEveryEdgeSearch) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<std::vector<P2>> clouds;
    for (int n : {3, 4, 5, 8, 20, 100, 1000}) {
        for (int rep = 0; rep < 5; ++rep) {
            std::vector<P2> c;
            const double sx = 1 + 9 * (u(rng) + 1), sy = 0.01 + (u(rng) + 1);
            for (int k = 0; k < n; ++k) c.push_back({sx * u(rng) + 500, sy * u(rng) - 300});
            clouds.push_back(c);
        }
        std::vector<P2> ring;
        for (int k = 0; k < n; ++k)
            ring.push_back({7 * std::cos(2 * M_PI * k / n + 0.3), 3 * std::sin(2 * M_PI * k / n + 0.3)});
        clouds.push_back(ring);
    }
    clouds.push_back({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    for (const auto& c : clouds) {
        const auto h = SlabEngine::hull(c);
        const Calipers fast = SlabEngine::calipers(h);
        const Calipers ref = everyEdge(h);
        EXPECT_NEAR(fast.width, ref.width, 1e-9 * ref.Ll) << c.size();
        EXPECT_NEAR(fast.Ls, ref.Ls, 1e-9 * ref.Ll) << c.size();
        EXPECT_NEAR(fast.Ll, ref.Ll, 1e-9 * ref.Ll) << c.size();
    }
}
