#pragma once
// The column module's saved inputs and its one calculation: a state record, the model records and
// the member forces in, every column designed, standardised, grouped, named and numbered out. The
// screen, `kesto calc` and `kesto report` all run it. Pure.
//
// The state may keep the forces it was designed with (`forces`, a snapshot written by the screen
// after a reading): a saved project then reopens with its results, and `kesto calc` designs from it
// without the analysis program. The model comes from the Gen link, or for a script from the model
// file the record names (`model`, an MGT/MGTX file or a JSON of model records).
#include <optional>
#include <string>
#include <vector>

#include "core/kit/calculation.h"
#include "members/forcetable.h"
#include "members/modelmembers.h"
#include "modules/column/prep/columnbridge.h"

namespace kesto::column {

kit::Schema columnSchema();
// The record with defaults, numbers that are not numbers back to their defaults, an unknown φ set to
// "new" (φ taken from it), sizes outside MAIN to D19 / D25.
Json normaliseState(const Json& in);
Options optionsOf(const Json& S);
std::map<long long, Override> overridesOf(const Json& S);

// The forces as read, with the combinations they were asked for.
struct ForceSet {
    members::ForceTable table;
    members::Combos combos;
    std::string signature;
};
// The snapshot kept in the state (kN and kN·m, rows [name, end, P, My, Mz] by element).
Json forcesJson(const ForceSet& f);
std::optional<ForceSet> forcesFrom(const Json& snapshot, std::string* error);

struct ColumnModel {
    Json db = Json::object();
    Json select = Json::object();
    std::string source;
    bool loaded() const { return db.is_object() && db.contains("NODE"); }
};
ColumnModel readModelFile(const std::string& path, std::string* error);

// The columns in the record's scope (storey, or the selection).
members::ColumnList scopeOf(const Json& S, const ColumnModel& m);

struct Chip {
    std::string label;
    int count = 0;
    std::string text;
    std::string key;  // the input it marks, when one
};

struct ColumnRun {
    members::ColumnList scope;
    std::vector<ColumnResult> results;
    std::vector<Group> groups;
    std::optional<StdPlan> plan;
    int stdRow = -1;
    int moved = 0;
    int baseTypes = 0;
    std::vector<Chip> notes;
    members::Combos combos;
    int designed = 0, ng = 0, noforce = 0, errors = 0;
    int maxAt = -1;  // result with the largest ratio
    double weight = 0, baseWeight = 0;
};

// Checks before a run; empty when it may run.
std::vector<kit::Warning> runChecks(const Json& S, const ColumnModel& m, const members::ColumnList& scope);
ColumnRun runColumns(const Json& S, const ColumnModel& m, const ForceSet& forces);
Json runJson(const ColumnRun& r, const Json& S);

struct ColumnOutcome {
    kit::Calculation calc;
    std::optional<ColumnRun> run;
};
// The whole calculation; `forces` none: the record's snapshot, if any.
ColumnOutcome calculateColumns(const Json& flat, const ColumnModel& m, const ForceSet* forces = nullptr);

kit::CalcEntry columnCalculation();

}  // namespace kesto::column
