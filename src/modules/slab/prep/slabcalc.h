#pragma once
// The slab module's calculation: a saved record and the model records (from the Gen link or a model
// file) in, one storey designed and classified out. The screen, `kesto calc` and `kesto report` all
// run it. Pure.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/kit/calculation.h"
#include "modules/slab/prep/slabclasses.h"
#include "modules/slab/panels/slabpanels.h"
#include "modules/slab/prep/slabstate.h"

namespace kesto::slab {

// The model as the Gen link gives it: keyword → id → record, in the model's own units, and the
// drag selection. Never saved with the inputs: a saved record is run on the model read again.
struct SlabModel {
    Json db = Json::object();
    Json select = Json::object();
    std::string source;  // "젠" or the model file's name
    bool loaded() const { return db.is_object() && !db.empty(); }
};

// One panel after classification, with what the screen, the tables and the report show.
struct PanelRow {
    const Panel* panel = nullptr;
    const PanelSetState* state = nullptr;
    std::string label;     // class name + suffix, or the panel name when it has no class
    bool skipped = false;  // opening ("개구부") or excluded region
    bool forcedCase = false;
};

struct StoreyRun {
    bool ok = false;        // panels were found and designed
    std::string error;      // why not (Korean), the storey's closed-panel or model message
    StoreyLevel level;
    FloorRun floor;
    std::vector<SetPanel> setPanels;  // parallel to floor.panels
    std::vector<PanelSetState> states;
    std::vector<SlabSet> sets;
    SetOptions options;
    NoteFacts facts;                 // what the notes need beyond the panels (the screen adds the changes)
    std::vector<std::string> notes;  // the note chips, in the order the screen shows them
    std::vector<std::string> storeyNotes;  // the storey's own (bad plan, extra panels not found)
    int designed = 0, oneWay = 0, twoWay = 0, failed = 0, needInput = 0, unset = 0, exception = 0;
    int failSet = 0, failThick = 0, failShear = 0;
    double maxRatio = 0;
    std::vector<int> used;  // class indices used by panels
    std::vector<PanelRow> rows() const;
    // A storey is complete when it has panels, none needs input, none fails and none is unassigned.
    bool complete() const { return ok && !floor.panels.empty() && needInput == 0 && failed == 0 && unset == 0; }
};

// Storeys offered by the model (highest first, foundation left out); notes say why none.
std::vector<StoreyLevel> storeysOf(const SlabModel& m, std::vector<std::string>* notes = nullptr);
// The storey the record names, else the first offered; nothing when the model offers none.
std::optional<StoreyLevel> chosenStorey(const Json& S, const SlabModel& m);

// The storey run: runFloor with the overrides, extra panels, openings, Case overrides, then classes.
StoreyRun runStorey(const Json& S, const SlabModel& m, const StoreyLevel& level, CheckCache& cache);

// The checks before a run ("1 젠 연결 …", "2 범위 …", "3 슬래브 …"); empty when it may run.
std::vector<kit::Warning> runChecks(const Json& S, const SlabModel& m);

// The record `kesto calc` prints and the report's numbers come from.
Json storeyJson(const StoreyRun& r, const Json& S);

// Every storey with the same classes and overrides ("층별 현황"): the storeys by name and the run
// of one storey as the table takes it.
std::vector<std::string> storeyNames(const SlabModel& m);
StoreyRunner storeyRunner(const Json& S, const SlabModel& m, CheckCache& cache);
StoreyTable allStoreys(const Json& S, const SlabModel& m, CheckCache& cache);

// The whole calculation on a record and a model, with the storey run it drew from (none when
// blocked). The screen keeps its cache across runs, so a recheck after one edit redoes only that.
struct SlabOutcome {
    kit::Calculation calc;
    std::optional<StoreyRun> run;
    Json S;  // the record as loaded, which the run used
};
SlabOutcome calculateStorey(const Json& flat, const SlabModel& m, CheckCache& cache);
kit::Calculation slabCalculate(const Json& flat, const SlabModel& m);

// The model file a batch record names: `_model` (absolute, set by the command line from --model or
// from the record's `model` beside the state file). Reads it through the MGT model reader.
SlabModel modelOfRecord(const Json& flat, std::string* error);

// What a slab calculation carries for its report (kit::detailOf).
struct SlabDetail {
    Json S;  // the record the run used
    std::shared_ptr<const StoreyRun> run;
    std::string source;                    // the model's origin ("젠" or the model file's name)
    std::function<StoreyTable()> storeys;  // "층별 현황", made when the report asks for it
};

kit::CalcEntry slabCalculation();

}  // namespace kesto::slab
