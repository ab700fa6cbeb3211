// The MITC4 plate against Timoshenko's square-plate coefficients (ν = 0.3) and its mesh convergence.
#include <gtest/gtest.h>

#include <cmath>

#include "fe/plate.h"

using namespace kesto::fe;

namespace {

// A square plate a × a under uniform pressure q, n × n elements, all edges simply supported (w held)
// or clamped (everything held).
PlateGrid square(double a, int n, double t, double q, bool clamped) {
    PlateGrid g = PlateGrid::uniform(divide(0, a, n), divide(0, a, n), t, 2e5, 0.3);
    for (auto& p : g.p) p = {q, q, q, q};
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            if (i == 0 || j == 0 || i == n || j == n) g.held[static_cast<std::size_t>(g.node(i, j))] = {true, clamped, clamped};
    return g;
}

}  // namespace

TEST(Plate, SquarePlatesMatchTimoshenkoOnTheFinestMesh) {
    const double a = 4, t = 0.02, q = 10, E = 2e5, nu = 0.3;
    const double D = E * t * t * t / (12 * (1 - nu * nu));
    const int n = 60;
    struct Case {
        bool clamped;
        double w, mCentre, mEdge;  // coefficients of q·a⁴/D and q·a²
    };
    for (const Case& c : {Case{false, 0.00406, 0.0479, 0}, Case{true, 0.00126, 0.0231, -0.0513}}) {
        SCOPED_TRACE(c.clamped ? "clamped" : "simply supported");
        const PlateGrid g = square(a, n, t, q, c.clamped);
        const auto r = solvePlate(g);
        ASSERT_TRUE(r);
        const std::size_t mid = static_cast<std::size_t>(g.node(n / 2, n / 2));
        EXPECT_NEAR(r->disp[mid][W] / (q * std::pow(a, 4) / D), c.w, 0.01 * c.w);
        EXPECT_NEAR(r->mx[mid] / (q * a * a), c.mCentre, 0.01 * c.mCentre);
        EXPECT_NEAR(r->my[mid] / (q * a * a), c.mCentre, 0.01 * c.mCentre);
        if (c.clamped) {
            const std::size_t edge = static_cast<std::size_t>(g.node(0, n / 2));
            // The moment is constant across an element in its bending direction, so the edge node
            // carries the edge element's middle value, an O(h) error (about Q·h/2). The solve at twice
            // the size removes it: 2·m(h) − m(2h), as the wall design does.
            const double mh = r->mx[edge] / (q * a * a);
            EXPECT_NEAR(mh, c.mEdge, 0.08 * -c.mEdge);
            const PlateGrid g2 = square(a, n / 2, t, q, true);
            const auto r2 = solvePlate(g2);
            ASSERT_TRUE(r2);
            const double m2h = r2->mx[static_cast<std::size_t>(g2.node(0, n / 4))] / (q * a * a);
            EXPECT_NEAR(2 * mh - m2h, c.mEdge, 0.01 * -c.mEdge);
        }
        // The supports carry the whole load.
        double sum = 0;
        for (const auto& rr : r->reaction) sum += rr[W];
        EXPECT_NEAR(-sum, q * a * a, 1e-6 * q * a * a);
    }
}

TEST(Plate, DeflectionConvergesWithTheMesh) {
    const double a = 3, t = 0.03, q = 1;
    const double D = 2e5 * t * t * t / (12 * (1 - 0.09));
    const double exact = 0.00406235 * q * std::pow(a, 4) / D;
    // Successive refinements close in (the thick-plate answer lies a little above Kirchhoff's).
    double prevW = 0, prevStep = 1e300, err = 1;
    for (int n : {4, 8, 16, 32}) {
        const PlateGrid g = square(a, n, t, q, false);
        const auto r = solvePlate(g);
        ASSERT_TRUE(r);
        const double w = r->disp[static_cast<std::size_t>(g.node(n / 2, n / 2))][W];
        if (n > 4) {
            EXPECT_LT(std::abs(w - prevW), prevStep) << n;
            prevStep = std::abs(w - prevW);
        }
        prevW = w;
        err = std::abs(w / exact - 1);
    }
    const double last = err;
    EXPECT_LT(last, 0.01);
}

TEST(Plate, ThinPlateDoesNotLockAndMalformedGridsAreRefused) {
    // A one-way strip (two opposite sides held, the others free) of a very thin plate bends as a
    // beam: wL²/8 per unit width, not the tiny locked answer.
    const double L = 2, q = 5;
    PlateGrid g = PlateGrid::uniform(divide(0, L, 16), divide(0, 1, 4), 0.002, 2e5, 0);
    for (auto& p : g.p) p = {q, q, q, q};
    for (int j = 0; j <= 4; ++j) {
        g.held[static_cast<std::size_t>(g.node(0, j))][W] = true;
        g.held[static_cast<std::size_t>(g.node(16, j))][W] = true;
    }
    auto r = solvePlate(g);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->mx[static_cast<std::size_t>(g.node(8, 2))], q * L * L / 8, 0.01 * q * L * L / 8);
    const double D = 2e5 * 0.002 * 0.002 * 0.002 / 12;
    EXPECT_NEAR(r->disp[static_cast<std::size_t>(g.node(8, 2))][W], 5 * q * std::pow(L, 4) / (384 * D), 0.01 * 5 * q * std::pow(L, 4) / (384 * D));

    // Nothing held; a wrong-sized thickness list; reversed grid lines.
    PlateGrid loose = PlateGrid::uniform(divide(0, 1, 2), divide(0, 1, 2), 0.1, 1, 0.2);
    EXPECT_FALSE(solvePlate(loose));
    PlateGrid bad = square(1, 2, 0.1, 1, false);
    bad.t.pop_back();
    EXPECT_FALSE(solvePlate(bad));
    PlateGrid rev = square(1, 2, 0.1, 1, false);
    std::swap(rev.xs[0], rev.xs[2]);
    EXPECT_FALSE(solvePlate(rev));
}
