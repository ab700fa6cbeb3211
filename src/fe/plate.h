#pragma once
// Reissner–Mindlin plate of four-node MITC4 elements on a rectangular grid: bending by 2 × 2 Gauss
// points, transverse shear by the assumed strains tied at the mid-sides (free of shear locking on thin
// plates). Freedoms per node: w (along the load), βx and βy, the rotations of the normal with
// γxz = ∂w/∂x + βx (βx = −∂w/∂x on a thin plate). Moments are positive with tension on the face the
// load pushes towards. Units are the caller's own. Pure.
#include <array>
#include <atomic>
#include <optional>
#include <vector>

namespace kesto::fe {

enum PlateDof { W = 0, BX = 1, BY = 2 };

struct PlateGrid {
    std::vector<double> xs, ys;  // grid lines, increasing; nodes at every crossing
    double E = 1, nu = 0.3;
    double kappa = 5.0 / 6.0;
    // Per element (i, j), index j·nx + i with nx = xs.size() − 1: thickness, and the pressure at its
    // corners (x0y0, x1y0, x1y1, x0y1), interpolated bilinearly.
    std::vector<double> t;
    std::vector<std::array<double, 4>> p;
    // Per node (i, j), index j·(nx + 1) + i: held freedoms w, βx, βy.
    std::vector<std::array<bool, 3>> held;

    int nx() const { return static_cast<int>(xs.size()) - 1; }
    int ny() const { return static_cast<int>(ys.size()) - 1; }
    int node(int i, int j) const { return j * (nx() + 1) + i; }
    int element(int i, int j) const { return j * nx() + i; }
    // A grid of the given lines with every element of thickness t, no load and nothing held.
    static PlateGrid uniform(std::vector<double> xs, std::vector<double> ys, double t, double E, double nu);
};

struct PlateResult {
    // Per node.
    std::vector<std::array<double, 3>> disp;      // w, βx, βy
    std::vector<std::array<double, 3>> reaction;  // at held freedoms (0 elsewhere)
    std::vector<double> mx, my, mxy, qx, qy;      // Gauss-point values extrapolated, averaged
};

// nullopt when the plate is not held (no support, a mechanism) or the grid is malformed. A stop flag
// that turns true ends the work early (nullopt).
std::optional<PlateResult> solvePlate(const PlateGrid& g, const std::atomic<bool>* stop = nullptr);

// Grid lines from a to b in n equal parts (b included).
std::vector<double> divide(double a, double b, int n);

}  // namespace kesto::fe
