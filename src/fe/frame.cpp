/*
 * Solves a plane frame by the direct stiffness method. Each element's 6×6 local stiffness
 * (shear-flexible when GAs > 0) and consistent load vector are rotated to global axes by T, then
 * scattered into a sparse triangle numbered only over free freedoms. The system is solved with
 * detail::solveSymmetric. The same local matrices then give each element's end forces, and the
 * global sum of those at held freedoms gives the reactions. momentAt and shearAt read the stored
 * end forces back along an element, so they need a FrameResult from solveFrame for the same model.
 */
#include "fe/frame.h"

#include <Eigen/SparseCore>
#include <cmath>

#include "fe/solve.h"

namespace kesto::fe {

namespace {

using Mat6 = Eigen::Matrix<double, 6, 6>;
using Vec6 = Eigen::Matrix<double, 6, 1>;

// L is the element length; c and s are the cosine and sine of its direction from n1 to n2.
struct Axes {
    double L, c, s;
};

// Coincident nodes give L = 0 and NaN cosines; solveFrame rejects that case before assembly.
Axes axesOf(const FrameModel& m, const FrameElement& e) {
    const FrameNode& a = m.nodes[static_cast<std::size_t>(e.n1)];
    const FrameNode& b = m.nodes[static_cast<std::size_t>(e.n2)];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double L = std::hypot(dx, dy);
    return {L, dx / L, dy / L};
}

// Local stiffness (u1, v1, θ1, u2, v2, θ2) of the shear-flexible beam.
Mat6 localStiffness(const FrameElement& e, double L) {
    // phi = 12·EI/(GAs·L²). Example: EI 500, GAs 3000, L 0.5 gives 6000/750 = 8. A non-positive
    // GAs gives phi = 0, the plain Euler–Bernoulli beam.
    const double phi = e.GAs > 0 ? 12 * e.EI / (e.GAs * L * L) : 0.0;
    const double c = e.EI / (L * L * L * (1 + phi));
    const double a = e.EA / L;
    Mat6 k = Mat6::Zero();
    k(0, 0) = k(3, 3) = a;
    k(0, 3) = k(3, 0) = -a;
    const double r[4][4] = {{12 * c, 6 * L * c, -12 * c, 6 * L * c},
                            {6 * L * c, (4 + phi) * L * L * c, -6 * L * c, (2 - phi) * L * L * c},
                            {-12 * c, -6 * L * c, 12 * c, -6 * L * c},
                            {6 * L * c, (2 - phi) * L * L * c, -6 * L * c, (4 + phi) * L * L * c}};
    // Bending rows and columns go into the v1, θ1, v2, θ2 slots. The axial terms at 0 and 3 stay
    // uncoupled from bending.
    const int map[4] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) k(map[i], map[j]) = r[i][j];
    return k;
}

// Equivalent nodal loads in local axes.
Vec6 localLoads(const FrameElement& e, double L) {
    // Consistent fixed-end loads for a transverse load varying linearly from q1 to q2. For a
    // uniform q this gives qL/2 at each end and end moments +qL²/12 and −qL²/12. The uniform axial
    // load is split in halves.
    Vec6 f = Vec6::Zero();
    const double q1 = e.qy1, q2 = e.qy2;
    f(0) = f(3) = e.qx * L / 2;
    f(1) = L * (7 * q1 + 3 * q2) / 20;
    f(2) = L * L * (3 * q1 + 2 * q2) / 60;
    f(4) = L * (3 * q1 + 7 * q2) / 20;
    f(5) = -L * L * (2 * q1 + 3 * q2) / 60;
    return f;
}

// T maps global to local, for example u_local = c·ux + s·uy, with rotations unchanged. The global
// stiffness is Tᵀ·k·T.
Mat6 rotation(const Axes& ax) {
    Mat6 T = Mat6::Zero();
    for (int n = 0; n < 2; ++n) {
        const int o = 3 * n;
        T(o, o) = ax.c;
        T(o, o + 1) = ax.s;
        T(o + 1, o) = -ax.s;
        T(o + 1, o + 1) = ax.c;
        T(o + 2, o + 2) = 1;
    }
    return T;
}

}  // namespace

// For a horizontal element (c = 1, s = 0) this gives qx = 0 and qy = −q. Nodes that coincide give
// L = 0 and NaN loads.
void setGravityLoad(FrameElement& e, const std::vector<FrameNode>& nodes, double q) {
    const FrameNode& a = nodes[static_cast<std::size_t>(e.n1)];
    const FrameNode& b = nodes[static_cast<std::size_t>(e.n2)];
    const double L = std::hypot(b.x - a.x, b.y - a.y);
    const double c = (b.x - a.x) / L, s = (b.y - a.y) / L;
    // (0, −q) in the element's axes: x = (c, s), y = (−s, c).
    e.qx = -q * s;
    e.qy1 = e.qy2 = -q * c;
}

double lengthOf(const FrameModel& m, int e) { return axesOf(m, m.elements[static_cast<std::size_t>(e)]).L; }

std::optional<FrameResult> solveFrame(const FrameModel& m) {
    const int nn = static_cast<int>(m.nodes.size());
    // Empty model: no solution.
    if (nn == 0) return std::nullopt;
    // Free freedoms get equation numbers; held ones stay at zero.
    std::vector<int> eq(static_cast<std::size_t>(3 * nn), -1);
    int neq = 0;
    for (int i = 0; i < nn; ++i) {
        const FrameNode& n = m.nodes[static_cast<std::size_t>(i)];
        const bool held[3] = {n.fixX, n.fixY, n.fixR};
        for (int d = 0; d < 3; ++d)
            if (!held[d]) eq[static_cast<std::size_t>(3 * i + d)] = neq++;
    }
    // Every element is validated before any assembly: node indices in range and distinct, positive
    // length, and EI and EA both greater than 0. The !(x > 0) form also rejects NaN. GAs is not
    // checked here.
    for (const FrameElement& e : m.elements) {
        if (e.n1 < 0 || e.n2 < 0 || e.n1 >= nn || e.n2 >= nn || e.n1 == e.n2) return std::nullopt;
        if (!(axesOf(m, e).L > 0) || !(e.EI > 0) || !(e.EA > 0)) return std::nullopt;
    }

    Eigen::VectorXd f = Eigen::VectorXd::Zero(neq);
    std::vector<Eigen::Triplet<double>> trip;
    // Upper bound of 36 entries per element; fewer are stored, because held freedoms and the upper
    // triangle are skipped.
    trip.reserve(m.elements.size() * 36);
    // Nodal loads at held freedoms are not added to f. They appear again when the reactions are
    // summed.
    for (int i = 0; i < nn; ++i) {
        const FrameNode& n = m.nodes[static_cast<std::size_t>(i)];
        const double load[3] = {n.fx, n.fy, n.m};
        for (int d = 0; d < 3; ++d)
            if (int k = eq[static_cast<std::size_t>(3 * i + d)]; k >= 0) f(k) += load[d];
    }
    for (const FrameElement& e : m.elements) {
        const Axes ax = axesOf(m, e);
        const Mat6 T = rotation(ax);
        const Mat6 K = T.transpose() * localStiffness(e, ax.L) * T;
        const Vec6 F = T.transpose() * localLoads(e, ax.L);
        int dof[6];
        for (int d = 0; d < 3; ++d) {
            dof[d] = eq[static_cast<std::size_t>(3 * e.n1 + d)];
            dof[d + 3] = eq[static_cast<std::size_t>(3 * e.n2 + d)];
        }
        for (int i = 0; i < 6; ++i) {
            if (dof[i] < 0) continue;
            f(dof[i]) += F(i);
            for (int j = 0; j < 6; ++j)
                if (dof[j] >= 0 && dof[j] <= dof[i]) trip.emplace_back(dof[i], dof[j], K(i, j));
        }
    }
    Eigen::SparseMatrix<double> Kg(neq, neq);
    Kg.setFromTriplets(trip.begin(), trip.end());
    Eigen::VectorXd x;
    // With every freedom held, or when the solver fails on a mechanism, there is no result.
    if (neq == 0 || !detail::solveSymmetric(Kg, f, x)) return std::nullopt;

    FrameResult r;
    // Held freedoms keep zero displacement; only free ones receive x(k).
    r.disp.assign(static_cast<std::size_t>(nn), {0, 0, 0});
    r.reaction.assign(static_cast<std::size_t>(nn), {0, 0, 0});
    for (int i = 0; i < nn; ++i)
        for (int d = 0; d < 3; ++d)
            if (int k = eq[static_cast<std::size_t>(3 * i + d)]; k >= 0) r.disp[static_cast<std::size_t>(i)][static_cast<std::size_t>(d)] = x(k);
    // Reactions: what the elements and nodal loads leave unbalanced at the held freedoms.
    std::vector<std::array<double, 3>> sum(static_cast<std::size_t>(nn), {0, 0, 0});
    for (int i = 0; i < nn; ++i) {
        const FrameNode& n = m.nodes[static_cast<std::size_t>(i)];
        // Each node starts from its applied load with the sign reversed, so that after adding
        // element end forces, the held freedoms carry what the support must supply.
        sum[static_cast<std::size_t>(i)] = {-n.fx, -n.fy, -n.m};
    }
    for (const FrameElement& e : m.elements) {
        const Axes ax = axesOf(m, e);
        const Mat6 T = rotation(ax);
        Vec6 d;
        for (int k = 0; k < 3; ++k) {
            d(k) = r.disp[static_cast<std::size_t>(e.n1)][static_cast<std::size_t>(k)];
            d(k + 3) = r.disp[static_cast<std::size_t>(e.n2)][static_cast<std::size_t>(k)];
        }
        // End forces in local axes: stiffness times local displacements, less the fixed-end loads.
        // These are what ends[e] stores for momentAt and shearAt.
        const Vec6 local = localStiffness(e, ax.L) * (T * d) - localLoads(e, ax.L);
        r.ends.push_back({local(0), local(1), local(2), local(3), local(4), local(5)});
        const Vec6 global = T.transpose() * local;
        for (int k = 0; k < 3; ++k) {
            sum[static_cast<std::size_t>(e.n1)][static_cast<std::size_t>(k)] += global(k);
            sum[static_cast<std::size_t>(e.n2)][static_cast<std::size_t>(k)] += global(k + 3);
        }
    }
    // Reactions are written only at held freedoms. Free freedoms keep 0, where the sum is balanced
    // up to rounding.
    for (int i = 0; i < nn; ++i)
        for (int d = 0; d < 3; ++d)
            if (eq[static_cast<std::size_t>(3 * i + d)] < 0) r.reaction[static_cast<std::size_t>(i)][static_cast<std::size_t>(d)] = sum[static_cast<std::size_t>(i)][static_cast<std::size_t>(d)];
    return r;
}

// M(s) = −M1 + V1·s + the load moment over [0, s]. Example for a simple span under a downward
// uniform w (qy = −w, M1 = 0, V1 = wL/2): M(L/2) = wL²/4 − wL²/8 = wL²/8.
double momentAt(const FrameModel& m, const FrameResult& r, int e, double s) {
    const FrameElement& el = m.elements[static_cast<std::size_t>(e)];
    const double L = lengthOf(m, e);
    const EndForces& f = r.ends[static_cast<std::size_t>(e)];
    // Free body [0, s]: end force V1, end moment M1 and the load up to s.
    const double q1 = el.qy1, dq = (el.qy2 - el.qy1) / L;
    const double load = q1 * s * s / 2 + dq * s * s * s / 6;
    return -f.M1 + f.V1 * s + load;
}

// V(s) = V1 plus the integral of the linear transverse load from 0 to s. At s = 0 this is exactly
// V1.
double shearAt(const FrameModel& m, const FrameResult& r, int e, double s) {
    const FrameElement& el = m.elements[static_cast<std::size_t>(e)];
    const double L = lengthOf(m, e);
    const EndForces& f = r.ends[static_cast<std::size_t>(e)];
    const double dq = (el.qy2 - el.qy1) / L;
    return f.V1 + el.qy1 * s + dq * s * s / 2;
}

}  // namespace kesto::fe
