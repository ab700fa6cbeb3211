#pragma once
// BuoyEngine: a whole underground structure against uplift by ground water. The lowest supported
// nodes of the analysis model are the foundation base; their convex outline, pushed out by a
// half-bay, is shared among them as tributary areas (exact Voronoi cells up to 1 200 nodes, a
// bucketed grid above); the hydrostatic uplift is compared with the self-weight reactions plus a mat
// of given thickness. Also the reaction-table request and the reading of its reply. Units: m, kN.
// Pure.
#include <map>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::buoy {

inline constexpr double kGw = 9.81, kGc = 24.0, kFsDef = 1.2, kZtol = 0.30, kMergeTol = 0.001;
inline constexpr std::size_t kVoronoiMax = 1200;
inline constexpr std::size_t kLot = 100;  // nodes per reaction request

struct P2 {
    double x = 0, y = 0;
};
using Poly = std::vector<P2>;

struct Node {
    long long id = 0;
    double x = 0, y = 0, z = 0;
    double w = 0;  // self-weight reaction, kN, upward positive
    std::vector<long long> merged;  // ids of further nodes at the same plan position
};

// Convex hull, counter-clockwise, duplicates and collinear points dropped.
Poly hull(std::vector<P2> pts);
double polyArea(const Poly& p);  // signed, counter-clockwise positive
bool inPoly(const Poly& p, P2 q);
// The hull pushed outward by d with mitred corners; one point a square of half-side d, two points
// (or a line of points) a rectangle around the segment.
Poly offsetConvex(const Poly& p, double d);
// Median nearest-neighbour distance (0 without a pair).
double spacing(const std::vector<Node>& nodes);
double autoOffset(const std::vector<Node>& nodes);
// The part of a polygon on the side of the line a·x + b·y ≤ c.
Poly clipHalf(const Poly& p, double a, double b, double c);
// Exact cells: the outline clipped towards every other node.
std::vector<Poly> voronoi(const std::vector<Node>& nodes, const Poly& outline);
// Tributary areas on a grid: each cell whose centre lies inside the outline goes to the nearest node;
// areas scaled to add up to the outline area.
std::vector<double> tributary(const std::vector<Node>& nodes, const Poly& outline);
// Nodes at the same plan position (within tol) become one, their reactions added.
std::vector<Node> mergeNodes(const std::vector<Node>& nodes, double tol = kMergeTol);

// POST /post/TABLE argument for the self-weight reactions of the given nodes.
Json reactionRequest(const std::vector<long long>& nodes, const std::vector<std::string>& cases, const std::string& tag = "(ST)");

struct ReactionRead {
    bool ok = false;
    bool refused = false;   // the analysis program answered with an error
    std::string message;    // the refusal's text, or what is wrong with the table
    std::string unit;       // the force unit read
    int rows = 0;           // rows of wanted cases
    std::map<long long, double> fz;  // kN per node, summed over the wanted cases
};
ReactionRead parseReaction(const Json& reply, const std::vector<std::string>& cases);

// The base nodes of a model reading: NODE (id → {X, Y, Z}), CONS (ids with supports), the selected
// node ids (empty: every node), metres per model length.
struct BaseNodes {
    std::vector<Node> nodes;  // merged
    double lowestZ = 0;
    int supported = 0, dropped = 0, merged = 0;
    bool supportFilter = false;
};
BaseNodes baseNodes(const Json& nodeDb, const Json& consDb, const std::vector<long long>& selection, double mPerLen);

struct BuoyInput {
    std::string name = "B1";
    std::vector<Node> pts;   // base nodes with their reactions, m and kN
    bool reactionsRead = false;
    bool DfAuto = true;
    double Df = 5;           // m below ground
    double gw = kGw, gc = kGc;
    bool ovAuto = true;
    double ov = 1;
    double matT = 0;
    bool matInModel = false;
    double FS = kFsDef;
    double anchorCap = 0;
    double lvWater = NAN;    // design groundwater depth below ground level, m
};

struct NodeRow {
    long long id = 0;
    double x = 0, y = 0, A = 0, U = 0, Wr = 0, Wm = 0, W = 0, margin = 0;
    bool ok = true;
};

struct BuoyResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<Warning> notes;
    bool ok = false;
    Poly hullPoly, outline;
    std::vector<Poly> cells;  // exact cells when Voronoi was used
    std::vector<NodeRow> rows;
    Json r;
};

BuoyResult design(const BuoyInput& in);

}  // namespace kesto::buoy
