#pragma once
// A designed panel checked against a slab class (`setCheck`), the assignment of classes to the panels
// of a storey, and each panel's ratio and failure.
//
// The panels come in as `SetPanel`: the view of a panel this code needs, filled by the module from its
// panel records. A panel's design is redone at a class's thickness and cover when they differ from its
// own; `CheckCache` keeps those designs and the checks, so a recheck after one edit only redoes what
// the edit touched.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "modules/slab/classes/slabsets.h"
#include "modules/slab/design/slabdesign.h"

namespace kesto::slab {

// The design input of a panel: two-way, or one-way as its strip (strip.idx is this panel).
using DesignInput = std::variant<TwoWayInput, OneWayInput>;
using PanelDesign = std::variant<TwoWayResult, OneWayResult>;
using DesignPtr = std::shared_ptr<const PanelDesign>;

struct SetPanel {
    std::string name;     // "S3", "X1"
    std::string key;      // panel key (sorted node ids), unique in the storey
    std::string storey;   // storey name
    std::string suffix;   // label suffix letter (ov.v), may be empty
    bool designed = false;  // has a design (spans and loads)
    bool skipped = false;   // opening or excluded: no design and nothing to ask for
    // User-assigned class (ov.set) as an index into the classes; checked when designed, shown only
    // (display-only) when not.
    std::optional<int> forced;
    double t = kNaN, cover = kNaN;  // its own thickness and cover, mm
    double DL = kNaN, LL = kNaN;    // service loads as used (without self weight), kN/m²
    bool selfWeight = false;        // self weight added to DL
    std::optional<DesignInput> input;  // set when designed
    DesignPtr design;                  // the design of `input` at its own t and cover
};

// fy of a bar: one value, or by diameter (bars up to `cut` use `small`, thicker bars `large`).
struct FyRule {
    double fy = 400;
    bool byBar = false;
    std::string cut = "D13";
    double small = 400, large = 500;
    double of(std::string_view bar) const;
};

struct SetOptions {
    std::string defaultBar = "D10";  // the first class's bar: the panels were designed with it
    FyRule fy;
    bool wet = false;                // crack-control factor for other than dry environments
    bool minExc = true;              // "최소철근 미달은 1/3 예외로 검토"
    std::string unifiedBar;          // "직경 통일": the one bar automatic procedures may use; empty when off
    std::string maxBar = "D25";      // largest bar automatic procedures may choose
    SetScope scope = SetScope::story;
};

enum class SetFace { bottom, top };

// One section checked against the class bars.
struct SectionCheck {
    Dir dir = Dir::X;
    SetFace face = SetFace::bottom;
    int edge = -1;  // top sections: 0 or 1 (A: the two long edges; B: the short edges; one-way: supports)
    double Mu = 0, d = 0;
    double AsReq = kNaN;  // NaN when the section cannot carry Mu
    double s = 0;         // effective spacing of the face, mm
    double As = 0, phiMn = 0, ratio = 0;
    double q = 0;         // AsReq/As; infinite when the section cannot carry Mu
    bool over = false;
    bool wide = false;      // s above sMax
    bool shortMin = false;  // As below As,min
};

struct SetCheck {
    bool ok = false;
    double ratio = 0;      // largest Mu/φMn; 99 for a section without capacity
    std::string reason;    // "간격 > 300", "검토비 1.08", "최소철근 미달", "두께 미달", "전단 미달"
    bool exception = false;  // passes under the one-third exception, KDS 14 20 20 4.2.2(2)
    double q = 0;            // largest AsReq/As
    bool minShort = false;   // some face below minimum steel
    double t = 0, cv = 0;    // thickness and cover checked at
    double fy = 0, sMax = 0, AsMin = 0;
    std::vector<SectionCheck> sections;
    DesignPtr design;        // the design used (at t and cv)
};

// Ratio and failure figures of a design by itself (no class).
struct DesignFigures {
    bool ok = false;      // a usable result
    bool oneWay = false;
    double hRatio = 0;    // minimum thickness
    double vRatio = 0;    // largest shear ratio
    double secRatio = 0;  // largest section ratio
    bool over = false;    // a section cannot carry its moment
    double hMin = 0;
    double sMax = 0;
    double reqBottom = 0, reqTop = 0;  // largest max(AsReq, AsMin) over bottom / top sections (inf: over)
};
DesignFigures figuresOf(const PanelDesign& d);

// Spacing limit of the class bars at thickness t. The one place this code asks the design engine for it.
double setSMax(double t, double fy, double cover, bool wet);

// What a class bar has to carry in one panel at one thickness and cover: the sections with their
// depths moved to the class bar and the steel they need with its fy. Shared by the check and fitting.
struct SetDemand {
    struct Sec {
        Dir dir = Dir::X;
        SetFace face = SetFace::bottom;
        int edge = -1;
        double Mu = 0, d = 0;
        double AsReq = kNaN;  // NaN: cannot carry Mu at this depth
    };
    bool ok = false;      // the design exists at this thickness and cover
    DesignPtr design;
    bool own = true;      // t and cv are the panel's own
    double t = 0, cv = 0, fy = 0, fck = 0, phiF = 0, Ab = 0, sMax = 0, AsMin = 0;
    std::vector<Sec> secs;
};

// Designs and checks, kept per panel design, thickness and cover (and class). Not thread-safe.
class CheckCache {
public:
    static constexpr size_t kMaxChecks = 20000;
    // The panel's design at thickness t and cover cv: its own when they are its own, else redone
    // (two-way: same input with t and cover replaced; one-way: the strip with this panel's DL changed
    // by the self-weight difference when self weight is added). Null for a panel without design.
    DesignPtr designAt(const SetPanel& p, double t, double cv);
    // setCheck, remembered. The reference holds until the next call: checks are dropped wholesale
    // once there are more than kMaxChecks (every class edit makes new ones; designs stay).
    const SetCheck& check(const SetPanel& p, const SlabSet& s, const SetOptions& o);
    // The sections a class bar must carry at thickness t and cover cv.
    const SetDemand& demand(const SetPanel& p, const std::string& bar, double t, double cv, const SetOptions& o);
    void clear();
    size_t designs() const { return designs_.size(); }
    size_t checks() const { return checks_.size(); }
    // Number of designs actually computed (not taken from the cache).
    size_t designRuns() const { return runs_; }
    size_t hits() const { return hits_; }

private:
    std::unordered_map<std::string, DesignPtr> designs_;
    std::unordered_map<std::string, SetCheck> checks_;
    std::unordered_map<std::string, SetDemand> demands_;
    size_t hits_ = 0;
    size_t runs_ = 0;
};

// The class check of a designed panel (steps 1 … 7): thickness and cover of the class; depths moved by
// the bar difference to the design's bar; fy of the class bar; each section's As from the effective
// spacing, ratio and q; spacing above sMax fails "간격 > {sMax}"; minimum steel with the one-third
// exception; thickness and shear at a class thickness other than the panel's own. A panel without a
// design gives a failing check with reason "설계 없음".
SetCheck setCheck(const SetPanel& p, const SlabSet& s, const SetOptions& o, CheckCache& cache);

// Only the sections of one direction, for fitting spacings: passes when every section's ratio ≤ cap,
// spacing ≤ sMax and the faces hold minimum steel (or, with `allowExc`, every section of the direction
// has q ≤ 0.75).
bool dirPasses(const SetPanel& p, const SlabSet& s, Dir d, const SetOptions& o, CheckCache& cache, double cap,
               bool allowExc);

// The sections of a demand with the class bars: every ratio within cap, spacings within sMax, and
// minimum steel held (or, with allowExc, the one-third exception: every section's q ≤ 0.75). `only`:
// the sections of one direction.
bool demandPasses(const SetDemand& dm, const SlabSet& s, bool allowExc, double cap,
                  std::optional<Dir> only = std::nullopt);
// The sections of a panel against a class at the class's thickness and cover (steps 1 … 5 of the check,
// ratio within cap).
bool sectionsPass(const SetPanel& p, const SlabSet& s, const SetOptions& o, CheckCache& cache, double cap = 1);

// Minimum thickness and shear of the panel's design at thickness t (and cover cv).
bool thickShearPass(const SetPanel& p, double t, double cv, CheckCache& cache);

// A panel's state after classification.
struct PanelSetState {
    int set = -1;            // class index, -1 none
    bool setOk = false;
    std::optional<SetCheck> setChk;
    bool setForced = false;  // assigned by the user
    bool unset = false;      // designed but not assigned ("미지정")
    bool setOnly = false;    // no design: class shown only
    bool needsInput = false; // not designed, not skipped, no class: needs loads or a class
    std::optional<LadderStep> reqBottom, reqTop;  // needed bars (unassigned and failing panels)
    bool hasReq = false;
    double tUse = kNaN, cvUse = kNaN;
    bool tSet = false;       // lives at its class thickness/cover
    DesignPtr design;        // the design in use
    // Largest of minimum-thickness ratio, shear ratios and the class ratio (without a class, the
    // design's own section ratios); 99 where a section has no capacity.
    double ratio = 0;
    bool fail = false;       // "미달"
    bool failSet = false, failThick = false, failShear = false, failSection = false;
};

// Assigning classes: every panel starts at its own thickness and design; a panel without design gets
// its user class for display only; a designed panel with a user class is checked against it (and lives
// at that class's thickness and cover), without one it stays unassigned; unassigned and failing
// panels get the needed bars from the ladder.
std::vector<PanelSetState> assignSets(const std::vector<SetPanel>& panels, const std::vector<SlabSet>& sets,
                                      const SetOptions& o, CheckCache& cache);

}  // namespace kesto::slab
