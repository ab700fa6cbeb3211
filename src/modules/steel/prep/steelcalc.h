#pragma once
// The steel module's calculation: a saved record, the model records and the member forces in; every
// member decided, numbered and summarised out. The screen, `kesto calc` and `kesto report` all run
// it. Pure.
#include <optional>
#include <string>
#include <vector>

#include "core/kit/calculation.h"
#include "modules/steel/prep/steelbridge.h"

namespace kesto::steel {

// The model as the Gen link gives it (keyword → id → record, model units) with the selection, and
// the force-table answers read for it. Never saved with the inputs.
struct SteelModel {
    Json db = Json::object();
    Json select = Json::object();
    std::vector<Json> forceAnswers;  // the answers of the BeamForce requests, as Gen gave them
    std::string source;
    bool loaded() const { return db.is_object() && !db.empty(); }
};

// The members in the chosen scope: the story kept, braces and members outside the kinds locked.
struct Scope {
    MemberList list;
    std::vector<MemberRec> members;
    std::vector<long long> elems;  // every element of the members, for the force requests
};
Scope scopeOf(const Json& S, const SteelModel& m);

// Every force answer merged; the first failure stops (its message as the module shows it).
struct Forces {
    bool ok = false;
    std::string error;
    ForceMap map;
    int rows = 0;
};
Forces forcesOf(const std::vector<Json>& answers, const Combos& c);

struct SteelRun {
    Scope scope;
    Combos combos;
    std::vector<MemberResult> results;
    Summary sum;
    std::vector<Swap> swapList;
    std::vector<std::string> notes;
    std::vector<std::string> chips;  // parallel to notes
};

struct SteelOutcome {
    kit::Calculation calc;
    std::optional<SteelRun> run;
};
// The whole calculation. `forces` given: the forces already read for this scope (the screen's cache);
// otherwise the model's force answers are parsed.
SteelOutcome calculateSteel(const Json& flat, const SteelModel& m, const Forces* forces = nullptr,
                            const kit::CalcContext* ctx = nullptr);

// The record `kesto calc` prints and the report reads.
Json runJson(const SteelRun& r, const Json& S);

// "요소 3, 요소 7…, … 외 4"
std::string memberNames(const std::vector<const MemberResult*>& rs);

// A model file for a batch record: {"db": …, "select": …, "forces": [answers]} as JSON.
SteelModel modelOfRecord(const Json& flat, std::string* error);

kit::CalcEntry steelCalculation();

}  // namespace kesto::steel
