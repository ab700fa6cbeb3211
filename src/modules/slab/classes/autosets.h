#pragma once
// The procedures that make or change classes: the cheapest class for given panels (`fitSet`),
// merging classes (`mergeGroups`), automatic classification (`autoSets`), optimising selected panels
// (Z), the optimum thickness (`optThick`), applying a thickness and cover (C), one bar diameter for
// every class, and assigning by keyboard. None of them ever leaves a panel on a class it fails, and
// none makes more than eight classes. Each returns the new class list and what to assign; the module
// writes that into its state.
#include <optional>
#include <string>
#include <vector>

#include "modules/slab/classes/setcheck.h"
#include "modules/slab/classes/slabsets.h"

namespace kesto::slab {

// Candidate spacings of fitted classes, loosest first.
inline constexpr std::array<double, 6> kFitSpacings{300, 250, 200, 150, 125, 100};
inline constexpr double kThickStep = 10;   // mm
inline constexpr double kThickRange = 150;  // automatic thickening goes up to +150 mm

struct FitOptions {
    std::string bar;        // this bar only; empty: D10 up to the largest allowed (or the unified bar)
    double cap = 1;         // largest ratio allowed
    double minSpacing = 0;  // every spacing at least this (0: no limit)
};

// Cheapest class of the type at thickness t and cover cv that passes every given panel: for each bar
// size, for X and then Y the first candidate (ordered by steel index) with which every panel passes
// that direction; the bar with the smallest steel index wins. nullopt: none.
std::optional<SlabSet> fitSet(const std::vector<const SetPanel*>& panels, SetType type, double t, double cv,
                              const SetOptions& o, CheckCache& cache, const FitOptions& f = {});

// True when every panel passes the class within the cap and minimum thickness and shear at its
// thickness.
bool setAccepts(const std::vector<const SetPanel*>& panels, const SlabSet& s, const SetOptions& o,
                CheckCache& cache, double cap = 1);

struct SetGroup {
    SlabSet set;
    std::vector<int> members;  // indices into the panels given to mergeGroups
};

struct MergeOptions {
    int target = 4;             // N: merge until at most this many groups
    double tStep = kThickStep;  // thickness step of the last pass
    double tLimit = 0;          // largest thickness the last pass may reach
    double cap = 1;
};

// Merging: first only groups of the same thickness until at most N remain (always the cheapest
// acceptable pair; refused pairs are not tried again), then groups of any thickness, then, while more
// than eight remain, merges that raise the thickness in steps. A merged class takes the larger bar,
// thickness and cover and the smaller spacings, and is repaired by tightening and a thicker bar; it is
// taken only when all its panels pass. Passing comes before the count: more than N groups may remain,
// and more than eight when nothing else passes (the caller leaves those panels unassigned).
std::vector<SetGroup> mergeGroups(std::vector<SetGroup> groups, const std::vector<SetPanel>& panels,
                                  const MergeOptions& m, const SetOptions& o, CheckCache& cache);

// The class of two merged before repair.
SlabSet mergedSet(const SlabSet& a, const SlabSet& b);
// Repairs a class for its panels (tightening, then thicker bars); nullopt when it cannot be made to pass.
std::optional<SlabSet> repairSet(SlabSet s, const std::vector<const SetPanel*>& panels, const SetOptions& o,
                                 CheckCache& cache, double cap = 1);

// A panel → class assignment the module writes into the panel's override (ov.set); set -1 clears it.
struct SetAssign {
    std::string key;
    int set = -1;
};

struct AutoInput {
    std::vector<SetPanel> panels;  // this storey, as run
    std::vector<SlabSet> sets;     // the classes now
    bool hasResult = true;         // a storey run exists
    bool othersAssigned = false;   // another storey has panels with a class
    int target = 4;                // autoN
};

struct AutoResult {
    bool ok = false;          // false: nothing changed, `notice` says why
    std::string notice;
    bool warning = false;
    std::vector<SlabSet> sets;
    std::vector<SetAssign> assign;  // every panel of the storey whose class changes
    bool keep = false;              // existing classes were kept
    int kept = 0;                   // panels on existing classes
    int added = 0;                  // new classes
    int noFit = 0;                  // panels with no class within +150 mm
    int noRoom = 0;                 // panels left out of the eight classes
};

// "자동 분류": keeps existing classes when another storey (or, with building-wide names, any panel)
// has assigned panels; fits the rest from the first class's thickness in 10 mm steps up to +150,
// groups and merges them to N classes and appends them; the notice as the screen shows it.
AutoResult autoSets(const AutoInput& in, const SetOptions& o, CheckCache& cache);

struct OptimiseResult {
    bool ok = false;        // a class was assigned (or nothing needed to change)
    bool changed = false;
    std::string notice;
    std::vector<SlabSet> sets;
    int set = -1;           // class for the selected panels
};

// Z: the thinnest thickness (from the first class's, 10 mm steps up to +150) at which every selected
// panel passes minimum thickness and shear; then the existing class with the smallest steel index
// that passes all, else a new class fitted at that thickness or thicker.
OptimiseResult optimiseSelected(const std::vector<SetPanel>& selected, const std::vector<SlabSet>& sets,
                                const SetOptions& o, CheckCache& cache, std::string_view storey);

struct ThickHint {
    std::optional<double> t;  // optimum thickness
    double start = 0;         // first thickness tried
    double hMin = 0;          // largest minimum thickness of the panels
    std::string text;         // the hint line of the "두께 · 피복" window
};

// Optimum thickness of the given panels (the selection, else the storey): from their largest minimum
// thickness rounded up to 10 mm (at least 80), up to 12 steps of 10 mm, the first thickness at which
// every panel passes minimum thickness and shear and finds ladder bars for its bottom and top needs.
// cv: the cover to try them with (else each panel's own).
ThickHint optThick(const std::vector<SetPanel>& panels, double tNow, std::optional<double> cv, CheckCache& cache);

struct ThickCoverResult {
    bool ok = false;
    std::string notice;
    std::vector<SlabSet> sets;
    int set = -1;          // with a selection: the class given to the selected panels
    bool created = false;  // a new class was made
    std::optional<double> storeyT, storeyCv;  // without a selection: new storey defaults
};

// C: with selected panels, the class of the first selected panel (else the first class) at the new
// thickness and cover, an existing one with the same type, bar and spacings or a new copy; without a
// selection every class takes the values.
ThickCoverResult applyThickCover(const std::vector<SlabSet>& sets, std::optional<double> t, std::optional<double> cv,
                                 int nSelected, int firstSelectedSet, SetScope scope, std::string_view storey);

struct UnifyResult {
    std::vector<SlabSet> sets;
    std::vector<int> keptSets;  // classes that cannot use the bar and stay as they were
    std::string notice;
};

// "직경 통일": every class takes the bar; a class used by panels gets the cheapest spacings with that bar
// at its thickness that pass all its panels, else it is kept as it was. Without a result only the bar
// changes. `panels` are the designed panels of the storey with their classes in `forced`.
UnifyResult unifyBar(const std::vector<SlabSet>& sets, std::string_view bar, const std::vector<SetPanel>& panels,
                     bool hasResult, const SetOptions& o, CheckCache& cache, std::string_view storey);

// Typed class number and optional suffix letter, e.g. "3", "3a" → {3, "A"}; nullopt when not that.
struct TypedSet {
    int n = 0;
    std::string suffix;
};
std::optional<TypedSet> parseTypedSet(std::string_view typed);

struct KeyAssignResult {
    bool ok = false;
    std::string notice;      // "판 {n}개 → {class}" or "분류는 8개까지입니다"
    std::vector<SlabSet> sets;
    int set = -1;
    std::string suffix;
    int created = 0;         // classes made by copying the last
};

// Assigning the selected panels to class n (1-based): classes up to n are made by copying the last.
KeyAssignResult assignByNumber(const std::vector<SlabSet>& sets, int n, std::string_view suffix, int nSelected,
                               SetScope scope, std::string_view storey);
// "판 {n}개 → {class}".
std::string assignNotice(int nSelected, int set, SetScope scope, std::string_view storey);

}  // namespace kesto::slab
