#pragma once
// Floor loads from a drag selection of the analysis model: the storeys of the selected elements, the
// bays (closed panels) that the storey's beams and walls form, found by the slab panel finder so that
// this tool and the slab module see the same bays, and the write plan of load types and one floor
// load area per assigned bay. Pure; plan coordinates in metres, loads in kN/m².
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "core/gen/genmodel.h"
#include "modules/slab/panels/slabpanels.h"

namespace kesto::floor {

using slab::NodeId;
using slab::Pt;

inline constexpr double TOL_Z = 0.30;     // m: storey grouping, as the Gen link's storey tolerance
inline constexpr double TOL_LINE = 1e-4;  // m: a vertex this close to its neighbours' line goes

struct Storey {
    double z = 0;   // m, 4 decimals
    int nodes = 0;  // element-node references in the group
    std::string name;
};

struct Bay {
    std::string key;  // z to 3 decimals, "#" and the face index
    double z = 0;
    std::vector<NodeId> ids;  // corners only
    std::vector<Pt> pts;
    std::vector<Pt> full;           // every vertex of the face
    std::vector<NodeId> nodesFull;  // their ids
    double area = 0;  // m²
    Pt c;             // centroid of the polygon
};

struct Bays {
    double z = 0;
    std::vector<Bay> bays;  // largest first
    std::vector<slab::Seg> segs;
    std::string reason;  // why there are none
};

// Storeys of the selected elements (every element when none are given), lowest first, named from
// STOR. `mPerLen` turns model lengths into metres.
std::vector<Storey> floorsOf(const Json& db, const std::vector<NodeId>& elemIds, double mPerLen);
// The model storey whose level is within 0.30 m of z (the nearest), else "EL {z} m".
std::string storyName(const Json& stor, double z, double mPerLen);
// The storey the tool shows first: the one with the most references among those with at least 3.
std::optional<std::size_t> firstStorey(const std::vector<Storey>& s);

Bays baysAt(const Json& db, double z, const std::vector<NodeId>& elemIds, double mPerLen);

// Drops every vertex on the straight line through its neighbours; at least 3 vertices stay.
void simplify(std::vector<NodeId>& ids, std::vector<Pt>& pts);
double areaOf(const std::vector<Pt>& pts);  // shoelace, m², not signed
Pt centroidOf(const std::vector<Pt>& pts);

struct LoadType {
    std::string name;
    double DL = 0, LL = 0;  // kN/m², entered positive
};

struct PlanItem {
    std::string LCNAME;
    double FLOOR_LOAD = 0;  // model units, signed
};
struct PlanType {
    std::string name;
    std::vector<PlanItem> items;
    double DL = 0, LL = 0;
};
struct PlanArea {
    std::string type, key;
    double z = 0;
    std::vector<NodeId> NODES;
    double area = 0;
};
struct Cases {
    std::string DL = "DL", LL = "LL";
};
struct Plan {
    std::vector<PlanType> types;
    std::vector<PlanArea> areas;
    std::vector<std::string> skipped;  // bay keys without a type, or whose type has no value
    double factor = 1;
    int sign = -1;
};
// `assign`: bay key → type name. sign −1 (downward loads negative) or +1.
Plan plan(const std::vector<Bay>& bays, const std::vector<LoadType>& types, const std::map<std::string, std::string>& assign,
          const Cases& cases, const gen::Units& units, int sign = -1);

// Picking bays on the plan: the smallest bay containing a point, and the bays whose centroid lies in
// the rectangle of two corners.
std::optional<std::string> bayAt(const std::vector<Bay>& bays, Pt p);
std::vector<std::string> baysInRect(const std::vector<Bay>& bays, Pt a, Pt b);
// "칸 {n} · 고른 것 {k} · 배정 {m} · 배정 면적 {a} ㎡" (area to 1 decimal).
std::string bandText(const std::vector<Bay>& bays, std::size_t selected, const std::map<std::string, std::string>& assign);

// Why a type name cannot be used, or nothing.
std::optional<std::string> nameProblem(const std::string& s);

// A value to 6 significant digits, as the plan writes it.
double sig6(double v);

}  // namespace kesto::floor
