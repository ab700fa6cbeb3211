#pragma once
// WindGenLoad: the building as the analysis model holds it, and the floor loads to write back. It
// recognises a regular flat, gable or mono-pitch building among selected nodes, drops what lies
// outside the module's shape (canopies, annexes, roof houses) and turns the export values into load
// types and floor-load areas. Pure: plain records in, plain records out, geometry in metres.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "core/gen/genmodel.h"

namespace kesto::wind {

struct WindResult;

// A point of a plane with the node it came from.
struct HullPoint {
    double u = 0, v = 0;
    long long id = 0;
};

struct NodeXYZ {
    double x = 0, y = 0, z = 0;
};
// Node id → coordinates in model length units.
using NodeTable = std::map<long long, NodeXYZ>;
// The NODE entries of a model reading; entries without numeric X, Y, Z or with an id that is not a
// whole number are left out.
NodeTable nodeTable(const Json& nodeEntries);

struct GeomOptions {
    double tolM = 0.05;
};

struct Bbox {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
};

// Face key → node ids in polygon order.
using FaceNodes = std::vector<std::pair<std::string, std::vector<long long>>>;

struct GenGeometry {
    bool ok = false;
    std::string reason;
    std::string roofType;  // flat, gable, mono
    bool axisSwap = false;
    double B = 0, D = 0, zEave = 0, rise = 0, theta = 0;
    Bbox bbox;
    FaceNodes faces;  // LEFT, RIGHT, FRONT, REAR, then ROOF or ROOF_1 and ROOF_2
    std::map<std::string, int> counts;
    int nodes = 0;

    const std::vector<long long>* face(const std::string& key) const;
    Json toJson() const;
};

// The module's shape, the template `fit` filters by and To Gen compares with.
struct GenShape {
    std::string roofType;  // flat, gable, mono
    bool axisSwap = false;
    double B = 0, D = 0, zEave = 0, rise = 0, theta = 0;

    static GenShape of(const WindResult& r);
    Json toJson() const;
};

struct FitOptions {
    double tolM = 0.1;
};

struct FitResult {
    bool ok = false;
    std::string reason;
    std::vector<long long> sel;  // kept ids, in selection order
    int kept = 0, dropped = 0;
    double originS = 0, originT = 0;  // metres, along the span axis and across it

    Json toJson() const;
};

// Type key → (case name → value); key order is the writing order.
using PlanValues = std::vector<std::pair<std::string, std::map<std::string, double>>>;

struct PlanOptions {
    bool sloped = false;
    std::string roofDir;   // empty: "LZ" when sloped, "GZ" otherwise
    double roofScale = 1;  // roofs carry the normal pressure as it is
};

struct PlanItem {
    std::string LCNAME;
    double FLOOR_LOAD = 0;
};
struct PlanType {
    std::string name, face;
    std::vector<PlanItem> items;
};
struct PlanArea {
    std::string type, face, DIR;
    int LOAD_ANGLE = 0;
    std::vector<long long> NODES;
};
struct WritePlan {
    std::vector<PlanType> types;
    std::vector<PlanArea> areas;
    std::vector<std::string> skipped;  // face keys without values or without a polygon
    double factor = 1;

    Json toJson() const;
};

class WindGenLoad {
public:
    // Convex hull by monotone chain, counter-clockwise, collinear points dropped. Fewer than three
    // points come back unchanged.
    static std::vector<HullPoint> hull2d(std::vector<HullPoint> pts);
    static GenGeometry geometry(const NodeTable& node, const std::vector<long long>& sel, double mPerLen,
                                const GeomOptions& opt = {});
    static FitResult fit(const NodeTable& node, const std::vector<long long>& sel, double mPerLen,
                         const GenShape& tmpl, const FitOptions& opt = {});
    // vals: case names as they are written (prefix included); names: type key → type name.
    static WritePlan plan(const PlanValues& vals, const std::map<std::string, std::string>& names,
                          const std::vector<std::string>& cases, const GenGeometry& geom, const gen::Units& units,
                          const PlanOptions& opt = {});
};

// A value rounded to n significant digits (0, NaN and infinity give 0).
double roundSig(double v, int digits);

}  // namespace kesto::wind
