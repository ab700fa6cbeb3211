/*
 * Solves a Mindlin plate on a rectangular grid of four-node elements, with w and two rotations at
 * each node. Bending is integrated with 2×2 Gauss points. Transverse shear uses assumed strains
 * tied at the side midpoints. solvePlate validates the grid, numbers the free freedoms, assembles
 * one triangle from cached element matrices, and solves. It then recovers moments and shears at
 * the Gauss points, extrapolates them to the corners and averages them per node. Reactions are the
 * unbalanced element forces at held freedoms. The optional stop flag is polled per grid row and
 * around the solve; when it is set, the result is nullopt.
 */
#include "fe/plate.h"

#include <Eigen/Dense>
#include <Eigen/SparseCore>
#include <cmath>
#include <map>
#include <tuple>

#include "fe/solve.h"

namespace kesto::fe {

namespace {

using Mat12 = Eigen::Matrix<double, 12, 12>;
using Vec12 = Eigen::Matrix<double, 12, 1>;
using Mat3x12 = Eigen::Matrix<double, 3, 12>;
using Mat2x12 = Eigen::Matrix<double, 2, 12>;

// Corners run (−1,−1), (1,−1), (1,1), (−1,1), counter-clockwise, in the same order as dofsOf.
constexpr double kXi[4] = {-1, 1, 1, -1};
constexpr double kEta[4] = {-1, -1, 1, 1};
// The 2-point Gauss abscissa; each of the four points has weight 1.
const double kG = 1 / std::sqrt(3.0);

// Bilinear shape function, equal to 1 at its own corner and 0 at the others.
double N(int i, double xi, double eta) { return 0.25 * (1 + xi * kXi[i]) * (1 + eta * kEta[i]); }
double dNxi(int i, double eta) { return 0.25 * kXi[i] * (1 + eta * kEta[i]); }
double dNeta(int i, double xi) { return 0.25 * kEta[i] * (1 + xi * kXi[i]); }

// Element of size 2a × 2b.
struct Shape {
    // Half-widths, so ∂/∂x = (∂/∂ξ)/a and ∂/∂y = (∂/∂η)/b on this axis-aligned rectangle.
    double a, b;
    // Curvatures from the rotations: κx from the BX rotation along x, κy from BY along y, and
    // twist from both.
    Mat3x12 bending(double xi, double eta) const {
        Mat3x12 B = Mat3x12::Zero();
        for (int i = 0; i < 4; ++i) {
            const double dx = dNxi(i, eta) / a, dy = dNeta(i, xi) / b;
            B(0, 3 * i + BX) = dx;
            B(1, 3 * i + BY) = dy;
            B(2, 3 * i + BX) = dy;
            B(2, 3 * i + BY) = dx;
        }
        return B;
    }
    // γxz or γyz from the displacement field at one point.
    Eigen::Matrix<double, 1, 12> direct(bool xz, double xi, double eta) const {
        Eigen::Matrix<double, 1, 12> r = Eigen::Matrix<double, 1, 12>::Zero();
        for (int i = 0; i < 4; ++i) {
            r(3 * i + W) = xz ? dNxi(i, eta) / a : dNeta(i, xi) / b;
            r(3 * i + (xz ? BX : BY)) = N(i, xi, eta);
        }
        return r;
    }
    // The assumed shear strains: γxz tied at the sides η = ±1, γyz at ξ = ±1.
    Mat2x12 shear(double xi, double eta) const {
        Mat2x12 B;
        B.row(0) = 0.5 * (1 - eta) * direct(true, 0, -1) + 0.5 * (1 + eta) * direct(true, 0, 1);
        B.row(1) = 0.5 * (1 - xi) * direct(false, -1, 0) + 0.5 * (1 + xi) * direct(false, 1, 0);
        return B;
    }
};

// Db is the bending rigidity matrix; Ds is the shear rigidity κ·G·t.
struct Material {
    Eigen::Matrix3d Db;
    double Ds;
};

// D = E·t³/(12(1 − ν²)). Example: E = 3·10⁷, t = 0.2, ν = 0.2 gives D = 240000/11.52 ≈ 20833.
Material materialOf(double E, double nu, double kappa, double t) {
    const double D = E * t * t * t / (12 * (1 - nu * nu));
    Material m;
    m.Db << D, nu * D, 0, nu * D, D, 0, 0, 0, D * (1 - nu) / 2;
    m.Ds = kappa * E / (2 * (1 + nu)) * t;
    return m;
}

// detJ = a·b maps the unit-weight Gauss points to the real area. The shear term uses the same four
// points but evaluates the assumed strains.
Mat12 stiffness(const Shape& s, const Material& m) {
    Mat12 K = Mat12::Zero();
    const double detJ = s.a * s.b;
    for (int gi = 0; gi < 2; ++gi)
        for (int gj = 0; gj < 2; ++gj) {
            const double xi = gi ? kG : -kG, eta = gj ? kG : -kG;
            const Mat3x12 Bb = s.bending(xi, eta);
            const Mat2x12 Bs = s.shear(xi, eta);
            K += detJ * (Bb.transpose() * m.Db * Bb + m.Ds * Bs.transpose() * Bs);
        }
    return K;
}

// Gauss points in the order of the corners they lie nearest to.
void gaussPoint(int k, double& xi, double& eta) {
    xi = kXi[k] * kG;
    eta = kEta[k] * kG;
}

}  // namespace

// n below 1 is taken as 1. The last point is set to b exactly, so rounding cannot move the edge.
// Example: divide(0, 1, 3) gives 0, 1/3, 2/3, 1.
std::vector<double> divide(double a, double b, int n) {
    std::vector<double> v;
    if (n < 1) n = 1;
    for (int i = 0; i <= n; ++i) v.push_back(i == n ? b : a + (b - a) * i / n);
    return v;
}

// Thickness and the four corner pressures are stored per element, held flags per node. All
// pressures start at 0 and no freedom is held.
PlateGrid PlateGrid::uniform(std::vector<double> xs, std::vector<double> ys, double t, double E, double nu) {
    PlateGrid g;
    g.xs = std::move(xs);
    g.ys = std::move(ys);
    g.E = E;
    g.nu = nu;
    const std::size_t ne = static_cast<std::size_t>(std::max(0, g.nx()) * std::max(0, g.ny()));
    g.t.assign(ne, t);
    g.p.assign(ne, {0, 0, 0, 0});
    g.held.assign(static_cast<std::size_t>((g.nx() + 1) * (g.ny() + 1)), {false, false, false});
    return g;
}

// An empty grid, mismatched sizes, coordinates that do not strictly increase, or a thickness that
// is not positive and finite each return nullopt. The !(x > y) form also catches NaN.
std::optional<PlateResult> solvePlate(const PlateGrid& g, const std::atomic<bool>* stop) {
    const int nx = g.nx(), ny = g.ny();
    if (nx < 1 || ny < 1) return std::nullopt;
    const std::size_t ne = static_cast<std::size_t>(nx * ny), nn = static_cast<std::size_t>((nx + 1) * (ny + 1));
    if (g.t.size() != ne || g.p.size() != ne || g.held.size() != nn) return std::nullopt;
    for (int i = 0; i < nx; ++i)
        if (!(g.xs[static_cast<std::size_t>(i + 1)] > g.xs[static_cast<std::size_t>(i)])) return std::nullopt;
    for (int j = 0; j < ny; ++j)
        if (!(g.ys[static_cast<std::size_t>(j + 1)] > g.ys[static_cast<std::size_t>(j)])) return std::nullopt;
    for (double t : g.t)
        if (!(t > 0) || !std::isfinite(t)) return std::nullopt;
    auto stopped = [&] { return stop && stop->load(std::memory_order_relaxed); };

    std::vector<int> eq(3 * nn, -1);
    int neq = 0;
    for (std::size_t n = 0; n < nn; ++n)
        for (int d = 0; d < 3; ++d)
            if (!g.held[n][static_cast<std::size_t>(d)]) eq[3 * n + static_cast<std::size_t>(d)] = neq++;
    // With every freedom held there is nothing to solve.
    if (neq == 0) return std::nullopt;

    // Element matrices repeat across a regular grid: one per size and thickness.
    std::map<std::tuple<double, double, double>, Mat12> cache;
    // The returned reference stays valid after later inserts, because std::map does not move its
    // nodes.
    auto elementK = [&](const Shape& s, double t) -> const Mat12& {
        const auto key = std::make_tuple(s.a, s.b, t);
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(key, stiffness(s, materialOf(g.E, g.nu, g.kappa, t))).first;
        return it->second;
    };
    auto dofsOf = [&](int i, int j, int (&node)[4]) {
        node[0] = g.node(i, j);
        node[1] = g.node(i + 1, j);
        node[2] = g.node(i + 1, j + 1);
        node[3] = g.node(i, j + 1);
    };
    // Pressure is interpolated bilinearly from the corner values and integrated at the four Gauss
    // points into w forces only. For a uniform p, each corner gets p·a·b, a quarter of the
    // element's area 4ab.
    auto loadOf = [&](const Shape& s, const std::array<double, 4>& p) {
        Vec12 f = Vec12::Zero();
        for (int k = 0; k < 4; ++k) {
            double xi, eta;
            gaussPoint(k, xi, eta);
            double pk = 0;
            for (int c = 0; c < 4; ++c) pk += N(c, xi, eta) * p[static_cast<std::size_t>(c)];
            for (int c = 0; c < 4; ++c) f(3 * c + W) += N(c, xi, eta) * pk * s.a * s.b;
        }
        return f;
    };

    Eigen::VectorXd F = Eigen::VectorXd::Zero(neq);
    std::vector<Eigen::Triplet<double>> trip;
    // 78 = 12·13/2, the entries of one triangle of a 12×12 element matrix.
    trip.reserve(ne * 78);
    for (int j = 0; j < ny; ++j) {
        if (stopped()) return std::nullopt;
        for (int i = 0; i < nx; ++i) {
            const std::size_t e = static_cast<std::size_t>(g.element(i, j));
            const Shape s{(g.xs[static_cast<std::size_t>(i + 1)] - g.xs[static_cast<std::size_t>(i)]) / 2,
                          (g.ys[static_cast<std::size_t>(j + 1)] - g.ys[static_cast<std::size_t>(j)]) / 2};
            const Mat12& K = elementK(s, g.t[e]);
            const Vec12 f = loadOf(s, g.p[e]);
            int node[4];
            dofsOf(i, j, node);
            int dof[12];
            for (int c = 0; c < 4; ++c)
                for (int d = 0; d < 3; ++d) dof[3 * c + d] = eq[3 * static_cast<std::size_t>(node[c]) + static_cast<std::size_t>(d)];
            for (int r = 0; r < 12; ++r) {
                if (dof[r] < 0) continue;
                F(dof[r]) += f(r);
                for (int c = 0; c < 12; ++c)
                    if (dof[c] >= 0 && dof[c] <= dof[r]) trip.emplace_back(dof[r], dof[c], K(r, c));
            }
        }
    }
    Eigen::SparseMatrix<double> Kg(neq, neq);
    Kg.setFromTriplets(trip.begin(), trip.end());
    // The triplets are released before the solve, so they do not add to peak memory during it.
    trip.clear();
    trip.shrink_to_fit();
    if (stopped()) return std::nullopt;
    Eigen::VectorXd x;
    if (!detail::solveSymmetric(Kg, F, x)) return std::nullopt;
    if (stopped()) return std::nullopt;

    PlateResult r;
    r.disp.assign(nn, {0, 0, 0});
    r.reaction.assign(nn, {0, 0, 0});
    for (std::size_t n = 0; n < nn; ++n)
        for (std::size_t d = 0; d < 3; ++d)
            if (int k = eq[3 * n + d]; k >= 0) r.disp[n][d] = x(k);
    r.mx.assign(nn, 0);
    r.my.assign(nn, 0);
    r.mxy.assign(nn, 0);
    r.qx.assign(nn, 0);
    r.qy.assign(nn, 0);
    // Number of elements meeting at each node, used for averaging.
    std::vector<int> count(nn, 0);
    std::vector<std::array<double, 3>> unbalanced(nn, {0, 0, 0});
    // Extrapolation from the Gauss points to the corners: the bilinear field through the four Gauss
    // values read at ξ, η = ±√3.
    const double e3 = std::sqrt(3.0);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const std::size_t e = static_cast<std::size_t>(g.element(i, j));
            const Shape s{(g.xs[static_cast<std::size_t>(i + 1)] - g.xs[static_cast<std::size_t>(i)]) / 2,
                          (g.ys[static_cast<std::size_t>(j + 1)] - g.ys[static_cast<std::size_t>(j)]) / 2};
            const Material mat = materialOf(g.E, g.nu, g.kappa, g.t[e]);
            int node[4];
            dofsOf(i, j, node);
            Vec12 d;
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 3; ++k) d(3 * c + k) = r.disp[static_cast<std::size_t>(node[c])][static_cast<std::size_t>(k)];
            // Element end forces: stiffness times displacements, less the load. Summed at a held
            // freedom they give the reaction; at a free one they balance up to rounding.
            const Vec12 fe = elementK(s, g.t[e]) * d - loadOf(s, g.p[e]);
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 3; ++k) unbalanced[static_cast<std::size_t>(node[c])][static_cast<std::size_t>(k)] += fe(3 * c + k);
            double gm[4][5];
            for (int k = 0; k < 4; ++k) {
                double xi, eta;
                gaussPoint(k, xi, eta);
                // Moments are Db times the curvature at the Gauss point; shears are Ds times the
                // assumed shear strain.
                const Eigen::Vector3d m = mat.Db * (s.bending(xi, eta) * d);
                const Eigen::Vector2d q = mat.Ds * (s.shear(xi, eta) * d);
                gm[k][0] = m(0);
                gm[k][1] = m(1);
                gm[k][2] = m(2);
                gm[k][3] = q(0);
                gm[k][4] = q(1);
            }
            for (int c = 0; c < 4; ++c) {
                // Corner c lies at ξ, η = ±√3 in coordinates whose ±1 are the Gauss points.
                // Example for corner 0: weights 1.866 for point 0, 0.134 for point 2, and −0.5 for
                // points 1 and 3; they sum to 1.
                const double xi = kXi[c] * e3, eta = kEta[c] * e3;
                double v[5] = {0, 0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const double w = N(k, xi, eta);
                    for (int f = 0; f < 5; ++f) v[f] += w * gm[k][f];
                }
                const std::size_t n = static_cast<std::size_t>(node[c]);
                r.mx[n] += v[0];
                r.my[n] += v[1];
                r.mxy[n] += v[2];
                r.qx[n] += v[3];
                r.qy[n] += v[4];
                ++count[n];
            }
        }
    for (std::size_t n = 0; n < nn; ++n) {
        // Averages the corner values of all elements sharing the node. A count of 0 divides by 1
        // instead.
        const double c = count[n] ? count[n] : 1;
        r.mx[n] /= c;
        r.my[n] /= c;
        r.mxy[n] /= c;
        r.qx[n] /= c;
        r.qy[n] /= c;
        for (std::size_t d = 0; d < 3; ++d)
            if (eq[3 * n + d] < 0) r.reaction[n][d] = unbalanced[n][d];
    }
    return r;
}

}  // namespace kesto::fe
