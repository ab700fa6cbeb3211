// The frame element against beam closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "fe/frame.h"

using namespace kesto::fe;

namespace {

// A straight beam along x of n elements; left and right held as asked.
FrameModel beam(double L, int n, double EI, double GAs, bool leftFixed, bool rightFixed) {
    // EA is set to 10⁶·EI, so axial stretching barely affects the results. The left end holds x
    // and y, the right end only y, and rotations are held only when asked.
    FrameModel m;
    for (int i = 0; i <= n; ++i) m.nodes.push_back({L * i / n, 0});
    m.nodes.front().fixX = m.nodes.front().fixY = true;
    m.nodes.back().fixY = true;
    m.nodes.front().fixR = leftFixed;
    m.nodes.back().fixR = rightFixed;
    // Aggregate order is n1, n2, EI, EA, GAs; the loads stay at 0.
    for (int i = 0; i < n; ++i) m.elements.push_back({i, i + 1, EI, 1e6 * EI, GAs});
    return m;
}

// The moment at node 0 is read at the start of element 0. Any other node is read at the end of the
// element before it.
double nodeMoment(const FrameModel& m, const FrameResult& r, int node) {
    return node == 0 ? momentAt(m, r, 0, 0) : momentAt(m, r, node - 1, lengthOf(m, node - 1));
}

}  // namespace

TEST(Frame, BeamsUnderUniformAndPointLoadsMatchClosedForms) {
    // Closed forms for these numbers: simple span under the uniform load, mid moment 10·36/8 = 45;
    // fixed ends, end moment −30. Simple span under the point load, mid moment 50·6/4 = 75.
    const double L = 6, w = 10, P = 50, EI = 2e4;
    struct Case {
        bool fixedEnds, point;
        double endM, midM, midW;  // closed forms; deflection downwards
    };
    const Case cases[] = {
        {false, false, 0, w * L * L / 8, 5 * w * std::pow(L, 4) / (384 * EI)},
        {true, false, -w * L * L / 12, w * L * L / 24, w * std::pow(L, 4) / (384 * EI)},
        {false, true, 0, P * L / 4, P * std::pow(L, 3) / (48 * EI)},
        {true, true, -P * L / 8, P * L / 8, P * std::pow(L, 3) / (192 * EI)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixedEnds ? "fixed" : "simple") + (c.point ? " point" : " uniform"));
        // Twelve elements, so node 6 sits at midspan, where the point load goes.
        FrameModel m = beam(L, 12, EI, 0, c.fixedEnds, c.fixedEnds);
        if (c.point)
            m.nodes[6].fy = -P;
        else
            for (auto& e : m.elements) setGravityLoad(e, m.nodes, w);
        const auto r = solveFrame(m);
        ASSERT_TRUE(r);
        // The tolerance is scaled by wL² = 360 for both load kinds.
        EXPECT_NEAR(nodeMoment(m, *r, 0), c.endM, 1e-9 * w * L * L);
        EXPECT_NEAR(nodeMoment(m, *r, 12), c.endM, 1e-9 * w * L * L);
        EXPECT_NEAR(nodeMoment(m, *r, 6), c.midM, 1e-9 * w * L * L);
        // Displacements are positive along +y, so the downward deflection is the negated uy.
        EXPECT_NEAR(-r->disp[6][1], c.midW, 1e-9 * c.midW);
        // Reactions carry the whole load.
        const double total = c.point ? P : w * L;
        EXPECT_NEAR(r->reaction[0][1] + r->reaction[12][1], total, 1e-9 * total);
        // Shear at the left support is half the load.
        EXPECT_NEAR(shearAt(m, *r, 0, 0), total / 2, 1e-9 * total);
    }
}

TEST(Frame, CantileverTipLoadWithAndWithoutShearDeformation) {
    // Expected tip deflection: 12·8/1500 = 0.064 from bending, plus P·L/GAs = 24/3000 = 0.008 when
    // shear deformation is on.
    const double L = 2, P = 12, EI = 500, GAs = 3000;
    for (double gas : {0.0, GAs}) {
        FrameModel m;
        for (int i = 0; i <= 4; ++i) m.nodes.push_back({L * i / 4, 0});
        m.nodes[0].fixX = m.nodes[0].fixY = m.nodes[0].fixR = true;
        m.nodes[4].fy = -P;
        for (int i = 0; i < 4; ++i) m.elements.push_back({i, i + 1, EI, 1e9, gas});
        const auto r = solveFrame(m);
        ASSERT_TRUE(r);
        const double expect = P * L * L * L / (3 * EI) + (gas > 0 ? P * L / gas : 0);
        EXPECT_NEAR(-r->disp[4][1], expect, 1e-9 * expect);
        // Hogging at the fixed end, −P·L = −24, which the support balances with a
        // counter-clockwise reaction moment of +24.
        EXPECT_NEAR(momentAt(m, *r, 0, 0), -P * L, 1e-9 * P * L);
        EXPECT_NEAR(r->reaction[0][2], P * L, 1e-9 * P * L);
    }
}

TEST(Frame, LinearlyVaryingLoadAndFoldedFrame) {
    // Triangular load on a simple span: largest moment q0·L²/(9√3) at L/√3.
    const double L = 3, q0 = 30;
    // Sixty elements. Each one takes its slice of a load growing from 0 at the left to q0 downward
    // at the right.
    FrameModel m = beam(L, 60, 1e3, 0, false, false);
    for (int i = 0; i < 60; ++i) {
        m.elements[static_cast<std::size_t>(i)].qy1 = -q0 * i / 60;
        m.elements[static_cast<std::size_t>(i)].qy2 = -q0 * (i + 1) / 60;
    }
    auto r = solveFrame(m);
    ASSERT_TRUE(r);
    double best = 0;
    for (int e = 0; e < 60; ++e)
        for (int k = 0; k <= 10; ++k) best = std::max(best, momentAt(m, *r, e, lengthOf(m, e) * k / 10));
    EXPECT_NEAR(best, q0 * L * L / (9 * std::sqrt(3.0)), 1e-6 * q0 * L * L);

    // A landing–flight–landing fold pinned at both ends: vertical reactions carry the load and the
    // moment at the outer pins is zero.
    FrameModel f;
    // Two flat parts of length 3 joined by a slope from (3, 0) to (6, 2), of length √13.
    f.nodes = {{0, 0}, {3, 0}, {6, 2}, {9, 2}};
    f.nodes[0].fixX = f.nodes[0].fixY = true;
    f.nodes[3].fixX = f.nodes[3].fixY = true;
    // GAs is left at 0, so the elements have no shear deformation.
    for (int i = 0; i < 3; ++i) f.elements.push_back({i, i + 1, 1e4, 1e7});
    double total = 0;
    for (auto& e : f.elements) {
        setGravityLoad(e, f.nodes, 8);
        // The element index comes from pointer arithmetic. The total is 8·(6 + √13) ≈ 76.8.
        total += 8 * lengthOf(f, static_cast<int>(&e - f.elements.data()));
    }
    r = solveFrame(f);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->reaction[0][1] + r->reaction[3][1], total, 1e-9 * total);
    // The pins hold no rotation, so the end moments must vanish.
    EXPECT_NEAR(momentAt(f, *r, 0, 0), 0, 1e-9 * total);
    EXPECT_NEAR(momentAt(f, *r, 2, lengthOf(f, 2)), 0, 1e-9 * total);
}

TEST(Frame, AnUnheldStructureHasNoSolution) {
    FrameModel m = beam(4, 4, 1e3, 0, false, false);
    m.nodes.front().fixY = m.nodes.back().fixY = false;  // only x held: a mechanism
    for (auto& e : m.elements) setGravityLoad(e, m.nodes, 5);
    // Nothing resists vertical motion, so the stiffness matrix is singular and solveFrame gives no
    // result.
    EXPECT_FALSE(solveFrame(m));
    m.nodes.front().fixX = false;
    // With no support at all, there are still free equations, but the matrix remains singular.
    EXPECT_FALSE(solveFrame(m));
}
