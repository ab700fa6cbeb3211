/*
 * Turns a Plan of floor load types and bay areas into the records to send to the model, measured
 * against the model's current load cases, floor load types, floor load areas and nodes. writePlan
 * works in three passes: it adds the DL and LL cases that the plan's items use but the model
 * lacks, then overwrites types found by NAME or creates them, then lists this storey's existing
 * areas of the written types for removal and numbers the new areas. Every new id comes after the
 * largest numeric key already present, so nothing is overwritten by number. doneLine and sig4
 * format the summary and log text.
 */
#include "modules/floor/engine/floorwrite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace kesto::floor {

namespace {
using gen::member;
using gen::numberOf;

// Reads a key made only of decimal digits; any other character, an empty key or one longer than 18
// digits gives 0, and 18 digits keep v inside long long. "12" gives 12, "A1" gives 0, so
// non-numeric keys never raise the next id.
long long keyNumber(const std::string& k) {
    long long v = 0;
    if (k.empty() || k.size() > 18) return 0;
    for (char ch : k) {
        if (ch < '0' || ch > '9') return 0;
        v = v * 10 + (ch - '0');
    }
    return v;
}

// Returns 0 for a non-object or empty map, so the first new id is 1. With numberField set, that
// field's number counts too: the test's cases, keyed "1" and "4" with NO 1 and 7, give 7 and so a
// new case NO 8.
long long largestKey(const Json& entries, const char* numberField = nullptr) {
    long long m = 0;
    if (!entries.is_object()) return 0;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        m = std::max(m, keyNumber(it.key()));
        if (numberField)
            if (auto n = numberOf(member(*it, numberField))) m = std::max(m, static_cast<long long>(*n));
    }
    return m;
}

// A missing or non-string field reads as an empty name.
std::string nameOf(const Json& rec, const char* field) {
    const Json& v = member(rec, field);
    return v.is_string() ? v.get<std::string>() : std::string();
}
}  // namespace

std::string sig4(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

WritePlan writePlan(const Plan& p, const Cases& cases, const Json& stld, const Json& fbld, const Json& fbla,
                    const Json& node, double mPerLen, double z) {
    WritePlan w;
    // Load cases that the types use and the model lacks.
    std::set<std::string> have;
    // Names of the cases already in the model; a case is added only if its name is absent here.
    if (stld.is_object())
        for (const auto& e : stld) have.insert(nameOf(e, "NAME"));
    long long next = largestKey(stld, "NO") + 1;
    // DL gets case type "D" and LL gets "L"; DL is handled first, so it takes the lower number
    // when both are new.
    for (const auto& [name, type] : {std::pair{cases.DL, "D"}, std::pair{cases.LL, "L"}}) {
        bool used = false;
        for (const auto& t : p.types)
            for (const auto& it : t.items) used = used || it.LCNAME == name;
        // Inserting the name into have after adding it stops a second add when DL and LL carry the
        // same name.
        if (!used || have.count(name)) continue;
        w.stld[std::to_string(next)] = {{"NO", next}, {"NAME", name}, {"TYPE", type}, {"DESC", ""}};
        w.log.push_back("하중케이스 " + name + " 추가 (NO " + std::to_string(next) + ")");
        w.newCases.push_back(name);
        have.insert(name);
        ++next;
    }
    // Types: overwritten by name, else created with the next id.
    long long nextType = largestKey(fbld) + 1;
    // Only the first fbld record with the same NAME is overwritten; later duplicates stay as they
    // are.
    for (const auto& t : p.types) {
        std::string id;
        Json old;
        if (fbld.is_object())
            for (auto it = fbld.begin(); it != fbld.end(); ++it)
                if (nameOf(*it, "NAME") == t.name) {
                    id = it.key();
                    old = *it;
                    break;
                }
        const bool over = !id.empty();
        // New type ids come from the largest fbld key alone: keys "2" and "5" give "6" for FL2.
        if (!over) id = std::to_string(nextType++);
        Json items = Json::array();
        std::string values;
        for (const auto& it : t.items) {
            items.push_back({{"LCNAME", it.LCNAME}, {"FLOOR_LOAD", it.FLOOR_LOAD}, {"OPT_SUB_BEAM_WEIGHT", false}});
            values += (values.empty() ? "" : " · ") + it.LCNAME + " " + sig4(it.FLOOR_LOAD);
        }
        // The old DESC survives an overwrite, while ITEM is replaced wholly by this plan's items.
        Json rec = {{"NAME", t.name}, {"DESC", old.is_object() && old.contains("DESC") ? old["DESC"] : Json("")}, {"ITEM", items}};
        w.fbld[id] = rec;
        w.log.push_back("타입 " + t.name + (over ? " 덮어씀" : "") + " - " + values);
        (over ? w.overwrittenTypes : w.newTypes).push_back(t.name);
    }
    // This storey's areas of these types go; other storeys keep theirs.
    std::set<std::string> names;
    for (const auto& t : p.types) names.insert(t.name);
    // An area lies on this storey only if every node id resolves to a node whose Z, times mPerLen,
    // is within TOL_Z of z in metres; an empty array, a non-numeric id or a missing node or Z
    // fails. Node 31 at Z 2.5 against z 3.0 is 0.5 off, so that area stays. With millimetre units,
    // Z 3000 × 0.001 gives 3.0 and matches.
    auto onStorey = [&](const Json& nodes) {
        if (!nodes.is_array() || nodes.empty()) return false;
        for (const auto& n : nodes) {
            const auto id = numberOf(n);
            if (!id) return false;
            const Json& rec = member(node, std::to_string(static_cast<long long>(*id)).c_str());
            const auto zz = numberOf(member(rec, "Z"));
            if (!zz || std::abs(*zz * mPerLen - z) > TOL_Z) return false;
        }
        return true;
    };
    // Both tests must hold: an area of another type, or of the same type on another storey, is
    // kept.
    if (fbla.is_object())
        for (auto it = fbla.begin(); it != fbla.end(); ++it)
            if (names.count(nameOf(*it, "FLOOR_LOAD_TYPE_NAME")) && onStorey(member(*it, "NODES")))
                w.fblaRemove.push_back(it.key());
    w.log.push_back("이 층의 기존 영역 " + std::to_string(w.fblaRemove.size()) + "개 교체");
    // Numbering starts after the largest key, counting the areas about to be removed, so removed
    // ids are not reused: on a second write over keys "1" and "2" the new areas start at "3".
    long long nextArea = largestKey(fbla) + 1;
    for (const auto& a : p.areas) {
        Json nodes = Json::array();
        for (NodeId n : a.NODES) nodes.push_back(n);
        w.fbla[std::to_string(nextArea++)] = {{"FLOOR_LOAD_TYPE_NAME", a.type},
                                              {"FLOOR_DIST_TYPE", 1},
                                              {"LOAD_ANGLE", 0},
                                              {"SUB_BEAM_NUM", 0},
                                              {"SUB_BEAM_ANGLE", 0},
                                              {"UNIT_SELF_WEIGHT", 0},
                                              {"DIR", "GZ"},
                                              {"OPT_PROJECTION", false},
                                              {"DESC", ""},
                                              {"OPT_EXCLUDE_INNER_ELEM_AREA", false},
                                              {"OPT_ALLOW_POLYGON_TYPE_UNIT_AREA", false},
                                              {"GROUP_NAME", ""},
                                              {"NODES", nodes}};
    }
    return w;
}

// The skipped part appears only when some bays had no assignment.
std::string doneLine(const Plan& p, const std::string& storey) {
    std::string s = "완료. 타입 " + std::to_string(p.types.size()) + " · 영역 " + std::to_string(p.areas.size()) + " · " + storey;
    if (!p.skipped.empty()) s += " · 배정 없는 칸 " + std::to_string(p.skipped.size()) + " 건너뜀";
    return s;
}

}  // namespace kesto::floor
