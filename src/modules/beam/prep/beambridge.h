#pragma once
// BeamBridge: every rectangular concrete beam of the model (or of a storey, or of the selection)
// designed through the beam engine for all design combinations: depth from the minimum-depth table,
// width grown in 50 mm steps, arrangements unified to their envelope, service deflection, grouping
// and naming per storey and kind, section numbers, the MGT text and the records of a write. Pure.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "members/forcetable.h"
#include "members/modelmembers.h"
#include "modules/beam/engine/beamengine.h"

namespace kesto::beam {

inline constexpr double HSTEP = 50;  // depth step, mm
inline constexpr double BSTEP = 50;  // width step, mm

// "101·102·103": the beam's element numbers.
std::string beamKey(const members::Beam& b);
// "RF|G": storey and kind.
std::string depthKey(const std::string& story, char kind);

// One beam's design.
struct BeamResult {
    members::Beam beam;  // b and h are the sizes designed (after depth and width changes)
    std::optional<members::Zones> zones;
    enum class State { Ok, Ng, NoForce, Error } state = State::NoForce;
    std::optional<DesignResult> design;     // none for NoForce and Error
    std::optional<DesignResult> optDesign;  // its own optimum when unification replaced it
    std::string error;
    double b0 = 0, h0 = 0;  // the model's width and depth
    std::optional<double> hAuto;  // the depth applied by the depth plan
    std::string hKey;
    bool bAuto = false;  // width grown
    int bGrew = 0;       // 50 mm steps taken
    double bCap = 0;     // width cap
    bool unified = false;
    std::optional<DeflectResult> defl;
    std::string deflWhy;  // nodesign, noforce, error
    std::string name;
    int group = -1;
    bool designed() const { return design.has_value() && !design->dia.empty(); }
};
std::string_view stateName(BeamResult::State s);  // ok, ng, noforce, error

// The engine's beam: sizes, span, support condition and zones.
Beam engineBeam(const members::Beam& b, const std::optional<members::Zones>& z);

// ---------------------------------------------------------------- depth
struct DepthRow {
    std::string key, story;
    double storyLevel = 0;
    char kind = 'G';
    std::vector<int> members;  // indices into the beams
    double need = 0;           // largest minimum depth, mm
    int from = -1;             // the beam that gave it
    int picked = 0;            // picked governing beams used
    std::vector<std::string> govKeys;
    double autoH = 0;  // need rounded up to 50 mm
    double h = 0;      // applied
    bool manual = false;
};
struct DepthOptions {
    double fy = 400;
    double step = HSTEP;
    std::map<std::string, std::vector<std::string>> gov;  // depthKey → beam keys
    std::map<std::string, double> fix;                    // depthKey → depth
};
std::vector<DepthRow> depthPlan(const std::vector<members::Beam>& beams, const DepthOptions& o);
// Each beam of a row with a positive depth takes it; returns the number whose depth changed.
int applyDepth(std::vector<members::Beam>& beams, const std::vector<DepthRow>& plan, std::vector<double>* h0 = nullptr);

// ---------------------------------------------------------------- design
struct GrowOptions {
    bool autoW = false;
    const std::map<long long, double>* widths = nullptr;  // colWidths
};
// Every beam designed; with autoW the width grows in 50 mm steps up to the cap while it fails.
std::vector<BeamResult> designAll(const std::vector<members::Beam>& beams, const members::ForceTable& forces,
                                  const Options& opt, const GrowOptions& grow = {});

// ---------------------------------------------------------------- deflection
std::array<ZoneSteel, 3> faceOf(const DesignResult& d, const Options& opt);
// Deflections of every designed beam from the service rows of the dead and live cases (either may
// be empty). Returns the number computed.
int deflectAll(std::vector<BeamResult>& results, const members::ForceTable& service, const std::string& caseD,
               const std::string& caseL, const Options& opt);

// ---------------------------------------------------------------- groups and names
// b, h, size, each zone's top and bottom groups (4D22 or -), stirrup, legs, end and middle spacing.
std::string gkey(const BeamResult& r);
struct Group {
    std::string key, story;
    int storyIndex = -1;
    char kind = 'G';
    double b = 0, h = 0;
    DesignResult design;       // of its first member
    std::vector<int> members;  // indices into the results
    int ng = 0;
    std::string name;
    double ratio = 0;          // largest among the members
    long long sectId = 0;
};
std::vector<Group> groupNames(std::vector<BeamResult>& results, const std::vector<members::StoreyLevel>& stories);
// New section numbers from max(1000, the hundred above the largest existing one).
void assignSectIds(std::vector<Group>& groups, const Json& db);

// ---------------------------------------------------------------- unification
// Sum of the six faces' bar areas of a design.
double dsgAs(const DesignResult& d);
// Longitudinal bars over a third of the span per face: As × L/3 × 7.85e-6 kg.
double barKg(double As, double L);
// A design as a fixed arrangement, and the key of one.
Fixed fixedOf(const DesignResult& d);
std::string fixKey(const Fixed& f);
double fixAs(const Fixed& f);
// The envelope of designs: largest size, largest stirrup, most legs, least spacings; per face the
// largest area as bars of the envelope size. None when a face needs more than two full layers.
std::optional<Fixed> repFix(const std::vector<const DesignResult*>& designs, double b, const Options& opt);

class VerifyCache {
public:
    const DesignResult& get(int beam, const Fixed& fix, const Beam& eb, const Options& opt);
    std::size_t runs = 0;

private:
    std::map<std::pair<int, std::string>, DesignResult> m_map;
};

struct StdRow {
    int types = 0;
    double weight = 0;
    std::vector<int> pick;
    bool base = false, recommended = false;
};
struct StdBucket {
    std::string story;
    char kind = 'G';
    double b = 0, h = 0;
    struct Level {
        Fixed fix;
        double As = 0;
        std::string key;
        std::vector<int> members;
    };
    std::vector<Level> levels;
    std::vector<std::vector<int>> from;
    std::vector<std::vector<std::optional<Fixed>>> env;  // env[i][j]: envelope of levels i … j
    std::vector<double> curve;
};
struct StdPlan {
    std::vector<StdRow> rows;
    std::vector<StdBucket> buckets;
    int fixedTypes = 0;
    double fixedWeight = 0;
    int recommended = -1;
    double baseWeight() const { return rows.empty() ? 0 : rows.back().weight; }
};
StdPlan stdPlan(const std::vector<BeamResult>& results, const Options& opt, VerifyCache& cache);
int stdRowFor(const StdPlan& plan, int cap);
// Every member of a unified range takes the envelope when it passes; returns the number moved (its
// group key changed).
int stdApply(std::vector<BeamResult>& results, const StdPlan& plan, int row, const Options& opt, VerifyCache& cache);

// ---------------------------------------------------------------- output
std::string asciiName(const std::string& name);  // letters, digits, _ and -, at most 18, "B" when empty
std::string metres(double mm);
struct MgtOptions {
    bool mgtx = false;
    double cover = 40;
};
std::string mgtText(const std::vector<Group>& groups, const std::vector<BeamResult>& results, const Json& db,
                    const MgtOptions& o = {});

struct GenWrites {
    Json sect = Json::object();
    Json elem = Json::object();
    int changedElems = 0;
    std::vector<std::string> names;
};
GenWrites genWrites(const std::vector<Group>& groups, const std::vector<BeamResult>& results, const Json& db);

// ---------------------------------------------------------------- texts
// "4-D22", "5-D22 (3+2)", "-".
std::string barText(const std::optional<BarGroup>& g);
// "D10@150 · @200 (2다리)".
std::string stirrupText(const DesignResult& d);
std::string governing(const BeamResult& r);

// ---------------------------------------------------------------- picking on the plan
struct Rect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Whether the segment a–b crosses the rectangle (Liang–Barsky clipping).
bool segmentHits(double ax, double ay, double bx, double by, const Rect& r);
// The polylines (drawing units) crossed by the rectangle; none when it is a click (below 4 × 4).
std::optional<std::vector<int>> pickPolylines(const std::vector<std::vector<std::pair<double, double>>>& lines, Rect r);

}  // namespace kesto::beam
