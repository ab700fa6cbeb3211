#pragma once
// A plane frame of straight two-node elements (axial, bending and, when GAs is given, shear
// deformation: the Timoshenko beam). Units are the caller's own, consistently. Pure.
#include <array>
#include <optional>
#include <vector>

namespace kesto::fe {

struct FrameNode {
    double x = 0, y = 0;
    // Held degrees of freedom: x, y, rotation.
    bool fixX = false, fixY = false, fixR = false;
    // Nodal load: force x, force y, moment (counter-clockwise).
    double fx = 0, fy = 0, m = 0;
};

struct FrameElement {
    int n1 = 0, n2 = 0;
    double EI = 0, EA = 0;
    double GAs = 0;  // shear stiffness; 0: no shear deformation
    // Load per element length in the element's axes: x from n1 to n2, y its left normal. The
    // transverse load varies linearly from qy1 at n1 to qy2 at n2; the axial load is uniform.
    double qy1 = 0, qy2 = 0, qx = 0;
};

// Sets a vertical load per element length (positive downwards, global −y) as the element's local
// components.
void setGravityLoad(FrameElement& e, const std::vector<FrameNode>& nodes, double q);

struct FrameModel {
    std::vector<FrameNode> nodes;
    std::vector<FrameElement> elements;
};

// Forces a member's end exerts on the element, in its axes: axial, transverse, moment at each end.
struct EndForces {
    double N1 = 0, V1 = 0, M1 = 0, N2 = 0, V2 = 0, M2 = 0;
};

struct FrameResult {
    std::vector<std::array<double, 3>> disp;      // per node: ux, uy, rotation
    std::vector<std::array<double, 3>> reaction;  // per node, at held freedoms (0 elsewhere)
    std::vector<EndForces> ends;                  // per element
};

// nullopt when the structure is not held (a mechanism or no support at all).
std::optional<FrameResult> solveFrame(const FrameModel& m);

// The bending moment in element e at distance s from n1, sagging positive (tension on the −y side of
// the element's axes), and the shear (the resultant across the section acting on the part towards n2,
// along +y at n1's side). Both from the end forces and the element's load.
double momentAt(const FrameModel& m, const FrameResult& r, int e, double s);
double shearAt(const FrameModel& m, const FrameResult& r, int e, double s);
double lengthOf(const FrameModel& m, int e);

}  // namespace kesto::fe
