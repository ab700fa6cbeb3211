#pragma once
// Slab panels of one storey of the analysis model. A floor-load area is a load-distribution area
// that beams cross, so one area is not one panel: the panels are the faces of the plan graph made of
// the storey's beams, walls and area edges. SlabPanels finds that graph and its faces; SlabBridge
// reads the model records (the /db shape: keyword → id → record, in the model's own units, from the
// Gen link or from an MGT file), turns each face into a panel input and designs it with SlabDesign.
//
// Plan coordinates, spans and widths are metres; loads kN/m²; thickness and cover mm.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/json.h"
#include "modules/slab/design/slabdesign.h"

namespace kesto::slab {

using NodeId = long long;

struct Pt {
    double x = 0, y = 0;
};

// ---------------------------------------------------------------------------------------------
// Model records → floor

// A storey at which at least one node lies.
struct StoreyLevel {
    std::string name;
    double z = 0;  // m
};

struct OtherLoad {
    std::string lcname;
    double value = 0;  // kN/m², downward positive
    std::string caseType;
};

// Service loads of one area, summed over its load types. Downward positive, kN/m².
struct Loads {
    double DL = 0, LL = 0;
    std::vector<OtherLoad> other;     // items of cases that are neither D nor L
    std::vector<std::string> missing;  // type names without a floor-load type record
};

// FBLA records with the same node set: one polygon, one entry per load type.
struct MergedArea {
    std::vector<std::string> keys;    // FBLA record ids
    std::vector<NodeId> ids;          // polygon, in the first record's order
    std::vector<std::string> types;   // load-type names, in record order, no repeats
    std::string dir = "GZ";
    Json proj, dist, angle;           // OPT_PROJECTION, FLOOR_DIST_TYPE, LOAD_ANGLE as given
};

struct FloorArea {
    std::string type;  // the load-type names joined by "+"; empty when the area has none
    std::vector<std::string> types;
    std::vector<NodeId> ids;
    double DL = 0, LL = 0;
    Loads loads;
};

enum class SegKind { beam, wall, edge };
const char* toString(SegKind k);

struct Seg {
    NodeId a = 0, b = 0;
    SegKind kind = SegKind::beam;
    double w = 0;  // support width, m; 0 when unknown (and always for edges)
    std::string name;
    long long elem = 0;  // 0 for area edges
};

struct Floor {
    std::string story;
    double z = 0;
    std::map<NodeId, Pt> nodes;
    std::vector<Seg> segs;
    std::vector<FloorArea> areas;
    std::vector<std::string> notes;  // bad input found while reading (Korean)
};

// ---------------------------------------------------------------------------------------------
// Plan graph

struct Support {
    SegKind kind = SegKind::beam;
    double w = 0;
    std::string name;
    long long elem = 0;
};

// An undirected edge of the plan graph (u < v).
struct GraphEdge {
    NodeId u = 0, v = 0;
    std::vector<Support> supports;
};

struct FaceEdge {
    NodeId u = 0, v = 0;  // in the face's counter-clockwise order
    double len = 0;
    std::vector<Support> beams, walls;
    double w = 0;            // widest support
    int twin = -1;           // face across the edge, or -1
    int neighborRegion = -1;  // the load area of that face, or -1
};

struct Face {
    std::vector<NodeId> ids;  // counter-clockwise, starting at the lowest-then-leftmost vertex
    double area = 0;
    Pt c;             // mean of the vertices
    int region = -1;  // index into Floor::areas of the area containing c (or, when c falls outside a
                      // concave face, a point inside it), or -1
    std::vector<Pt> pts;
    std::vector<FaceEdge> edges;  // edge i runs ids[i] → ids[i+1]
};

struct Graph {
    std::map<NodeId, Pt> V;             // vertices left after merging coincident nodes
    std::map<NodeId, NodeId> alias;     // merged node → the node kept
    std::vector<GraphEdge> edges;
    std::vector<Face> faces;
    std::vector<std::string> notes;  // malformed plan: zero-length segments, crossings, long walks
};

// A straight run of face edges between two corners.
struct PanelSide {
    std::vector<NodeId> ids;  // every vertex on it, corner to corner
    std::string key;          // the two end ids sorted numerically, joined by "-"
    double len = 0;
    double w = 0;  // widest support
    bool contAuto = false, cont = false;
    int nbr = -1;  // the face across (when one face lies across all of it), or -1
    bool wall = false, beam = false;
    std::vector<std::string> names;  // support names, no repeats
};

struct PanelSpan {
    double l1c = 0, l2c = 0;  // centre spans, short and long
    double l1 = 0, l2 = 0;    // clear spans
};

struct SideOptions {
    std::set<std::string> nonSlab;          // load-type names that are not slabs
    std::map<std::string, bool> sideOv;     // side key → forced continuity
};

struct PanelInput {
    std::vector<NodeId> ids;
    double area = 0;
    std::string region;  // load type of the area, empty when none
    bool inArea = false;
    std::vector<PanelSide> sides;
    std::vector<std::string> notes;
    std::optional<Cont> cont;      // four-sided panels only
    std::optional<PanelSpan> span;  // four-sided panels only
    std::array<int, 2> longPair{0, 2};  // side indices of the long pair (the short pair is the other)
    double DL = 0, LL = 0;
};

class SlabPanels {
public:
    static constexpr double TOL = 1e-4;        // m: shortest segment, least face area (m²)
    static constexpr double MERGE = 1e-3;      // m: nodes this close are one vertex, and lie on a
                                               // segment this close to them
    static constexpr double TIE = 1e-3;        // m: side lengths this close tie
    static constexpr int MAX_WALK = 10000;     // steps of one face walk

    static Graph build(const Floor& floor);
    // Corners, sides and continuity of a face (faces of the same graph, areas of the same floor).
    static std::vector<PanelSide> sidesOf(const Face& face, const Graph& g, const Floor& floor,
                                          const SideOptions& opt = {});
    static PanelInput panelInput(const Face& face, const Graph& g, const Floor& floor,
                                 const SideOptions& opt = {});
};

// ---------------------------------------------------------------------------------------------
// Panels and their designs

// Per-panel overrides, filed under the panel key; saved with the module's inputs.
struct PanelOverride {
    std::optional<double> t, cv, DL, LL;  // mm, mm, kN/m², kN/m²
    std::optional<int> caseNo;            // "case"
    bool skip = false;
    std::string set;  // class letter
    std::string v;    // name suffix
    std::map<std::string, bool> side;  // side key → forced continuity
    std::string c;      // position key
    std::string story, name;

    Json toJson() const;
    static PanelOverride fromJson(const Json& j);
};
using Overrides = std::map<std::string, PanelOverride>;

// An extra panel kept in the saved inputs: its node ids and their plan coordinates (m) when added.
struct ExtraPanel {
    std::vector<NodeId> ids;
    std::vector<std::array<double, 3>> xyz;  // m
};

enum class SpanMode { clear, center };

struct FloorOptions {
    bool all = true;                 // design every panel; else only those wholly in `selected`
    std::set<NodeId> selected;
    std::set<std::string> nonSlab;
    double t = 150, cover = 20, fck = 24, fy = 400;  // storey thickness and cover, mm; MPa
    std::string bar = "D10";
    bool wet = false, selfWeight = false;
    double phiF = 0.85, phiV = 0.75;
    Overrides ov;
    std::map<std::string, bool> sideOv;
    SpanMode spanMode = SpanMode::clear;
    std::vector<ExtraPanel> extra;  // this storey's extra panels, designed after the faces
};

// A panel as designed. The inputs handed to the design engine are kept beside their results so that
// a class check can redesign the panel at another thickness or cover.
struct Panel {
    std::string key;     // node ids sorted numerically, joined by "-"
    std::string name;    // S1, S2 … in reading order; X1, X2 … for extra panels
    std::string story;
    std::string posKey;  // storey and centroid rounded to 0.05 m
    std::vector<NodeId> ids;
    std::vector<Pt> pts;
    Pt c;
    double area = 0;
    std::string region;  // load type, empty outside every area
    std::vector<PanelSide> sides;
    std::vector<std::string> notes;
    std::optional<Cont> cont;
    std::optional<PanelSpan> span;

    double modelDL = 0, modelLL = 0;  // from the load area (kept for display)
    std::optional<double> ovDL, ovLL;  // given on the panel
    double DL = 0, LL = 0;             // used
    double t = 0, cover = 0;           // own thickness and cover, mm

    bool extra = false;      // added by the user from selected nodes
    bool irregular = false;  // not four-sided: designed on the enclosing rectangle, Case 1
    bool excluded = false;   // non-slab region ("설계 제외 영역")
    bool needsInput = false;  // outside every load area and no loads given
    bool skipped = false;    // "skip" override: an opening, not designed
    bool caseForced = false;  // designed with the "case" override instead of its edges
    bool designed = false;   // a design was run (ok or not)

    std::optional<TwoWayInput> twoIn;
    std::optional<TwoWayResult> two;
    std::optional<OneWayInput> oneIn;  // when the two-way design said one-way
    std::optional<OneWayResult> one;
    double m = kNaN;  // l1/l2 of the two-way design
    std::vector<std::string> stripKeys;  // panels of the one-way strip, in order (this one included)
    std::array<EndKind, 2> stripEnds{EndKind::free, EndKind::free};

    Json toJson() const;
};

struct FloorRun {
    std::string story;
    double z = 0;
    std::vector<Panel> panels;  // faces in reading order, then extra panels
    int nFaces = 0, nAreas = 0, nNodes = 0;
    std::vector<std::string> notes;  // storey-level notes (bad input, malformed plan)
    std::string error;               // the storey could not be designed (Korean); panels empty
    Overrides ov;  // the overrides given, with those of renumbered panels moved to their new keys

    Json toJson() const;
};

struct ExtraFound {
    std::vector<NodeId> ids;  // as found again; empty when a node was not found
    bool moved = false;       // node numbers changed and the nodes were found by position
};

// An extra panel set up in its own plane.
struct AreaInput {
    std::vector<NodeId> ids;
    std::vector<std::string> notes;
    std::vector<P3> xyz;  // m
    double area = 0;      // true area, m²
    Pt c;                 // plan centroid (mean of the vertices)
    std::vector<Side> sides;        // four-sided only
    std::vector<double> widths;     // per side, m (widest beam with both nodes on the side)
    std::vector<bool> beamOn;       // per side
    std::optional<PanelSpan> span;  // four-sided only
    std::optional<Cont> cont;
    std::vector<bool> contFlags;  // per side: another area shares two of its nodes
    std::array<int, 2> longPair{0, 2};
    double DL = 0, LL = 0;
    bool loaded = false;
    std::string type;
};

class SlabBridge {
public:
    // Metres per model length unit from UNIT record 1 (or the first); 1 when absent; nothing when
    // the unit is not known.
    static std::optional<double> lenScale(const Json& db);
    // kN per model force unit; 1 when absent; nothing when unknown.
    static std::optional<double> forceScale(const Json& db);
    // Support width in m of a SECT record: solid rectangle D2, else the first "b x h" of the name in
    // mm; 0 when unknown. `f` is metres per model length unit.
    static double sectWidth(const Json& sect, double f);
    // Thickness in m of a THIK record; 0 when unknown.
    static double thikValue(const Json& thik, double f);
    static bool onSegment(Pt p, Pt a, Pt b, double tol = SlabPanels::TOL);

    static std::vector<MergedArea> mergeAreas(const Json& db);
    static Loads loadsOf(const std::vector<std::string>& types, const Json& db, const std::string& dir);
    // The single slab thickness of the model in mm when every THIK record agrees, else nothing.
    static std::optional<double> thickness(const Json& db);

    // Storeys at whose level a node lies, highest first; the lowest is left out when there are two or
    // more. Notes say why nothing is offered.
    static std::vector<StoreyLevel> storeys(const Json& db, std::vector<std::string>* notes = nullptr);

    static Floor floorFrom(const Json& db, double z, const std::string& story = "");
    static FloorRun runFloor(const Json& db, const StoreyLevel& storey, const FloorOptions& opt);

    // Extra panels: nodes found again (same ids when they still stand there, else by position within
    // 0.02 m), then set up in their own plane and designed.
    static ExtraFound refind(const Json& db, const ExtraPanel& e);
    static AreaInput areaInput(const std::vector<NodeId>& ids, const Json& db);
    static Panel extraPanel(const Json& db, const ExtraPanel& e, const std::string& story, int number,
                            const FloorOptions& opt);

    // "이미 추가된 판" or "절점을 3개 이상 선택한 뒤 누르십시오 (선택 {n}개)" or "" when the selection
    // can be added to the storey's extra panels.
    static std::string canAdd(const std::vector<NodeId>& selection, const std::vector<ExtraPanel>& have);

    // Overrides whose panel key is gone are moved to the panel with the same position key.
    static Overrides migrate(const Overrides& ov, const std::vector<Panel>& panels);

    static std::string panelKey(std::vector<NodeId> ids);
    static std::string posKey(const std::string& story, Pt c);
};

}  // namespace kesto::slab
