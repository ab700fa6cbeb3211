#pragma once
// The beam module's saved inputs and its one calculation: a state record, the model records and the
// member forces (and, for the deflection check, the service forces of two static cases) in, every
// beam sized, designed, unified, checked for deflection, grouped, named and numbered out. The
// screen, `kesto calc` and `kesto report` all run it. Pure.
//
// The state keeps the forces it was designed with (`forces`, and `service` for the deflection
// check): a saved project reopens with its results and `kesto calc` runs without the analysis
// program. The model comes from the Gen link, or for a script from the file the record names.
#include <optional>
#include <string>
#include <vector>

#include "core/kit/calculation.h"
#include "members/forcetable.h"
#include "members/modelmembers.h"
#include "modules/beam/prep/beambridge.h"

namespace kesto::beam {

kit::Schema beamSchema();
// Defaults for numbers that are not numbers, φ from the set, sizes outside MAIN to D19 / D25, a
// stirrup other than D10 and D13 to D10, hFix / hGov cleaned.
Json normaliseState(const Json& in);
Options optionsOf(const Json& S);
DepthOptions depthOptionsOf(const Json& S);

// Forces as read: the design combinations, or for `service` the two static cases.
struct ForceSet {
    members::ForceTable table;
    members::Combos combos;       // design forces
    std::vector<std::string> cases;  // service forces: dead, live (either may be empty)
    std::string signature;
};
// Snapshots kept in the state: rows [name, part, V kN, M kN·m] by element.
Json forcesJson(const ForceSet& f, bool service = false);
std::optional<ForceSet> forcesFrom(const Json& snapshot, bool service, std::string* error);

struct BeamModel {
    Json db = Json::object();
    Json select = Json::object();
    std::string source;
    bool loaded() const { return db.is_object() && db.contains("NODE"); }
};
BeamModel readModelFile(const std::string& path, std::string* error);

// The beams in the record's scope (storey, or the selection).
members::BeamList scopeOf(const Json& S, const BeamModel& m);
// The two service cases chosen (empty choices dropped).
std::vector<std::string> serviceCases(const Json& S);

struct Chip {
    std::string label;
    int count = 0;
    std::string text;
    std::string key;
};

struct BeamRun {
    members::BeamList scope;
    std::vector<BeamResult> results;
    std::vector<Group> groups;
    std::vector<DepthRow> depth;
    int depthChanged = 0;
    std::optional<StdPlan> plan;
    int stdRow = -1, moved = 0, baseTypes = 0;
    double weight = 0, baseWeight = 0;
    std::vector<Chip> notes;
    members::Combos combos;
    int designed = 0, ng = 0, noforce = 0, errors = 0, grown = 0, deflected = 0, deflNg = 0;
    int maxAt = -1;   // largest ratio
    int deflAt = -1;  // largest deflection ratio
    std::size_t verifyRuns = 0;
};

std::vector<kit::Warning> runChecks(const Json& S, const BeamModel& m, const members::BeamList& scope);
// `service` none: no deflection.
BeamRun runBeams(const Json& S, const BeamModel& m, const ForceSet& forces, const ForceSet* service);
Json runJson(const BeamRun& r, const Json& S);

struct BeamOutcome {
    kit::Calculation calc;
    std::optional<BeamRun> run;
};
// The whole calculation; `forces` / `service` none: the record's snapshots.
BeamOutcome calculateBeams(const Json& flat, const BeamModel& m, const ForceSet* forces = nullptr,
                           const ForceSet* service = nullptr);

kit::CalcEntry beamCalculation();

}  // namespace kesto::beam
