#pragma once
// What the Gen link knows about the analysis program's answers, with no network and no Qt: answer
// classes, the unit system, model readings and the small model utilities every bridge uses. The
// network side (genlink.h) and the simulator both build on this.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace kesto::gen {

// The class of an answer, decided in the order of the enum's use in classifyResponse.
enum class Kind { Data, Empty, None, Auth, Offline, Fail };
std::string kindName(Kind k);

// One request and what came of it. Never thrown; a call that got no answer has status 0 and kind Fail.
struct CallResult {
    std::string path;
    std::string method;      // writes only
    int status = 0;          // 0 when no answer came
    bool ok = false;         // writes only: status 200-299
    std::optional<Json> body;  // the answer when it parsed as JSON
    std::string text;        // writes only: the raw answer, or the error text
    Kind kind = Kind::Fail;
    std::string error;       // transport error when no answer came
};

// `body` absent means the answer was not JSON. `answered` false means the request itself failed.
Kind classifyResponse(const std::optional<Json>& body, int status, bool answered = true);
std::string errMessage(const Json& body);
// The entries of a /db answer: the member named after the keyword, or the whole body without one.
std::optional<Json> unwrap(const std::optional<Json>& body, int status, const std::string& keyword);

// The model's unit system as the suite uses it.
struct Units {
    std::string dist;   // upper case, e.g. "M"
    std::string force;  // upper case, e.g. "KN"
    double mPerLen = 0;
    double kNPerForce = 0;
    bool known = false;
    Json toJson() const;
};
std::optional<double> metresPerLength(const std::string& name);   // case-insensitive
std::optional<double> kNPerForceUnit(const std::string& name);    // case-insensitive
// A member of a model record; a null value when the record is not an object or lacks it.
const Json& member(const Json& j, const char* name);
// A model value as a finite number: numbers, and strings that are wholly a number.
std::optional<double> numberOf(const Json& j);
Units unitsOf(const Json& unitRecord);  // the /db/UNIT entries (id → record), first entry used
std::optional<double> lenFromM(double metres, const Units& u);

// Standard keywords read by default, in reading order.
const std::vector<std::string>& standardKeywords();

// One model reading. The entries are kept as the model gave them, in its current units.
struct ModelReading {
    Json db = Json::object();        // keyword → entries (empty object when not data)
    std::map<std::string, Kind> kinds;
    std::map<std::string, int> counts;
    Json select = Json::object();    // {"NODE_LIST": [...], "ELEM_LIST": [...]}
    Units units;
    bool offline = false;
    bool blank = false;
    std::vector<std::pair<std::string, std::string>> fails;  // keyword, text
    const Json& entries(const std::string& keyword) const;
    bool keyRefused() const;  // a failure text says the key was refused
    Json toJson() const;
};

// Builds a reading from the answers of its keyword reads (in keyword order) and of /view/select.
ModelReading assembleReading(const std::vector<std::string>& keywords, const std::vector<CallResult>& answers,
                             const CallResult& select);

struct Stamp {
    std::string project, revision, client, title;
    int nodes = 0, elems = 0, sections = 0, stories = 0;
    std::string unit;
    bool blank = false, offline = false;
};
Stamp modelStamp(const ModelReading& r);

// Force, a spaced middle dot and length; "읽지 못함" when not known.
std::string unitTxt(const Units& u);

struct Storey {
    std::string name;
    double level = 0;
    double gap = 0;
};
// Tolerance in model units; the Units form means 0.30 m in model units (nothing when unknown).
std::optional<Storey> storyOf(double z, const Json& stor, double tolerance = 0.30);
std::optional<Storey> storyOf(double z, const Json& stor, const Units& u);
std::vector<Storey> stories(const Json& stor);  // highest first

// Selected nodes plus every node of every selected element, in first-seen order, no repeats, no 0.
std::vector<long long> selectedNodes(const Json& select, const Json& elem);

struct FloorLoad {
    std::string type;
    double DL = 0, LL = 0;
    struct Other {
        std::string lcname;
        double value = 0;
        std::string caseType;
    };
    std::vector<Other> other;
    bool unknown = false;
};
FloorLoad floorLoad(const std::string& typeName, const Json& fbld, const Json& stld);

struct Table {
    std::string key;
    std::vector<std::string> head;
    std::vector<Json> rows;  // each row an object keyed by column name
};
std::optional<Table> parseTable(const Json& body);

// The member-force and reaction requests (`Argument` of POST /post/TABLE), always in kN and m.
struct TableRequest {
    std::vector<long long> elems;             // or nodes for reactions
    std::vector<std::string> loadCaseNames;   // each with its type tag, e.g. "LCB1(CBC)"
    std::vector<std::string> components;      // empty: all
    std::vector<std::string> parts;           // beam forces only, e.g. "PartI"
};
Json beamForceRequest(const TableRequest& r);
Json reactionRequest(const TableRequest& r);
// Splits ids into lots of at most `size` to keep answers small.
std::vector<std::vector<long long>> lots(const std::vector<long long>& ids, std::size_t size);

// What GENW.units returns.
struct UnitsCheck {
    bool ok = false;
    Kind kind = Kind::Data;  // the failing class when not ok
    Units now, was;
    bool known = false;
    bool changed = false;
};
UnitsCheck compareUnits(const CallResult& unitAnswer, const Units& was);
// The sentence that forbids writing, or "".
std::string unitBlock(const UnitsCheck& u);

// Field-by-field comparison of written entries with what was read back; numbers within a relative
// 1e-9 (the answer went through text). Returns the ids that differ or are missing.
std::vector<std::string> mismatches(const Json& written, const Json& readBack);

}  // namespace kesto::gen
