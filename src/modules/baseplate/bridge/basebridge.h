#pragma once
// BaseBridge: the base column of a Gen selection, its section, the member-force request for its lower
// end and the design of every combination (read only; nothing is written to the model). Model
// records as read through the Gen link (NODE, ELEM, SECT, UNIT, LCOM-*). Pure.
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "members/forcetable.h"
#include "modules/baseplate/engine/baseengine.h"

namespace kesto::baseplate {

// A vertical BEAM element of the model: its lower end I when it rises from node 1 to node 2.
struct GenColumn {
    long long id = 0;
    long long sectId = 0;
    std::string sectName;
    double zLow = 0;
    std::string end = "I";
};

// Vertical BEAM elements (both nodes present, length > 0, plan projection ≤ 0.02·|dz|, not a divider
// section), any material, among `ids` when given; by the lower node's Z, then id.
std::vector<GenColumn> columnsFrom(const Json& db, const std::vector<long long>* ids = nullptr);
// The one with the lowest lower node (first of equals); none for an empty list.
std::optional<GenColumn> pickBase(const std::vector<GenColumn>& cols);

// The column's H dimensions in mm: an H shape's four positive sizes (times the model scale), else
// four numbers in the catalogue or section name ("H-400x200x8x13", "H 400 × 200 × 8 / 13").
struct HSize {
    double d = 0, bf = 0, tw = 0, tf = 0;
};
std::optional<HSize> sectionOf(const Json& db, long long sectId);
std::optional<HSize> sizeFromName(const std::string& name);

// POST /post/TABLE body for the one element: axial, shears, torsion and moments at PartI and PartJ.
Json forceRequest(long long elem, const members::Combos& combos);

// One combination's forces at the lower end, in N and N·mm, as the engine takes them.
struct ForceCase {
    std::string name;
    double Pu = 0, Mx = 0, My = 0, Vx = 0, Vy = 0;
};
// The rows of the lower end: Pu = −Axial, Mx = |Moment-y|, My = |Moment-z|, Vx = |Shear-y|,
// Vy = |Shear-z|.
std::vector<ForceCase> casesFor(const members::ForceTable& t, const GenColumn& c);

struct CaseDesign {
    ForceCase forces;
    BaseResult res;
    double ratio = 0;  // the largest ratio; a blocked design counts as infinite
};
struct CaseDesigns {
    std::vector<CaseDesign> cases;
    int gov = -1;  // the largest ratio, the first of equals
};
CaseDesigns designCases(const BaseInput& in, const std::vector<ForceCase>& cases);

}  // namespace kesto::baseplate
