#pragma once
// The frost module's calculation from a state record: the screen's inputs, the corrections of a
// loaded record, the run through the engine and the module's verdict. Pure, so the screen and
// `kesto calc` share it; the office's stored tables are read from the folder the caller names.
#include <memory>
#include <string>
#include <vector>

#include "core/kit/calculation.h"
#include "modules/frost/engine/frostengine.h"
#include "modules/frost/engine/frosttable.h"

namespace kesto::frost {

kit::Schema frostSchema();

// Corrects a loaded record the way the user would expect; `fixes` gets what changed, as the
// correction toast lists it. A station that is not in the list is kept for the run to name.
Json normaliseRecord(const Json& in, const FrostEngine& e, std::vector<std::string>* fixes);

// `loaded` (the kit's normalisation of `given`) with a location way that is neither offered value put
// back, so the run names it.
Json keepUnknownChoices(const Json& given, Json loaded);

struct FrostRun {
    std::vector<kit::Warning> missing;  // inputs the run needs; the engine did not run
    bool ran = false;
    FrostResult res;
    std::string note;  // grid path: the two freezing periods give different verdicts
    std::string alt;   // grid path: the other period's value
};
// One run on a normalised record.
FrostRun runFrost(const FrostEngine& e, const Json& S);
// The engine's record of a run, with the other freezing period when there is one.
Json resultJson(const FrostRun& r);
// 정상 and 수동검토 are results the module reports; 검토필요 asks for other inputs; 적용불가 has none.
kit::Calculation verdictOf(const FrostRun& r);

// What a frost calculation carries for its report (kit::detailOf): the record it ran on, the run and
// the tables it ran with.
struct FrostDetail {
    Json S;
    FrostRun run;
    std::shared_ptr<const FrostEngine> engine;
};
// The calculation on a record as the screen holds it (already normalised), with its FrostDetail.
kit::Calculation calculateLoaded(std::shared_ptr<const FrostEngine> e, const Json& S);

// "측후소 표(표 1-1)" or "격자 표(표 1-2)".
std::string tableKindName(TableKind k);
// The file a stored table of this kind is kept in, inside the frost table folder.
const char* storedTableFile(TableKind k);
// The built-in tables with every stored table in `dir` (<per-user data folder>/frost) that still
// passes its check laid over them; a stored file that does not is skipped and named in *problems.
FrostTables loadStoredTables(const std::string& dir, std::vector<std::string>* problems);

kit::CalcEntry frostCalculation();

}  // namespace kesto::frost
