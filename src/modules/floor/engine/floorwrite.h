#pragma once
// What "젠에 재하" sends, worked out from the model's current load cases, floor load types and floor
// load areas: the cases to add, the types to create or overwrite, this storey's areas of those types
// to replace and the new areas. Pure, so the requests can be checked without a model.
#include <string>
#include <vector>

#include "base/json.h"
#include "modules/floor/engine/floorengine.h"

namespace kesto::floor {

struct WritePlan {
    Json stld = Json::object();   // id → new load case
    Json fbld = Json::object();   // id → floor load type, created or overwritten
    std::vector<std::string> fblaRemove;  // this storey's areas of the written types
    Json fbla = Json::object();   // id → new floor load area
    std::vector<std::string> log;         // one line per case and type, then the areas line
    std::vector<std::string> newCases, newTypes, overwrittenTypes;
};

// `stld`, `fbld`, `fbla`, `node`: the model's entries (id → record) as just read; z in metres.
WritePlan writePlan(const Plan& p, const Cases& cases, const Json& stld, const Json& fbld, const Json& fbla,
                    const Json& node, double mPerLen, double z);

// "완료. 타입 {n} · 영역 {m} · {storey}", with " · 배정 없는 칸 {k} 건너뜀" when bays were skipped.
std::string doneLine(const Plan& p, const std::string& storey);

// A value to 4 significant digits, as the log shows it.
std::string sig4(double v);

}  // namespace kesto::floor
