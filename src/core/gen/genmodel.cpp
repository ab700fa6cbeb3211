/*
 * Turns raw JSON answers from a structural-model API into typed readings, and builds the JSON
 * requests sent back to it. classifyResponse sorts each answer into a Kind, and unwrap takes the
 * entries out of a Data answer. assembleReading then collects the answers for each keyword into a
 * ModelReading, with per-keyword kinds, counts and failure notes, the model's units and the
 * blank/offline flags. The other helpers read from that data: storey lookup, selected nodes,
 * floor-load totals, result tables and unit checks. mismatches compares written values against
 * values read back.
 */
#include "core/gen/genmodel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace kesto::gen {

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Returns an empty string when s holds only spaces, tabs or line breaks, so callers never see a
// leftover blank.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Integers go through to_string so that 12 stays "12"; other numbers use the JSON dump text;
// anything that is not a string or number gives "".
std::string textOf(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    if (j.is_number()) {
        Json copy = j;
        return copy.dump();
    }
    return "";
}


// Also accepts a whole-valued double or a numeric string, so 12.0 and "12" both give 12 but "12.5"
// gives nothing; the 9e15 bound keeps the cast inside the range where a double holds exact
// integers.
std::optional<long long> idOf(const Json& j) {
    if (j.is_number_integer()) return j.get<long long>();
    if (auto v = numberOf(j); v && *v == std::floor(*v) && std::fabs(*v) < 9e15) return static_cast<long long>(*v);
    return std::nullopt;
}

// A shared null value, so the lookups below can return a reference even when nothing is found.
const Json& nullJson() {
    static const Json n;
    return n;
}

// Used where a keyword's entries map id to record and only one record matters, such as the unit or
// project settings.
const Json& firstEntry(const Json& entries) {
    if (entries.is_object() && !entries.empty()) return entries.begin().value();
    return nullJson();
}

// Numbers match within a relative 1e-9, with a floor of 1, so 1000 and 1000.0000005 match
// (difference 5e-7, limit 1e-6). Objects compare only the keys present in w, so extra keys in r
// are ignored; arrays must match in length and order.
bool sameValue(const Json& w, const Json& r) {
    if (w.is_number() && r.is_number()) {
        const double a = w.get<double>(), b = r.get<double>();
        return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
    }
    if (w.is_object()) {
        if (!r.is_object()) return false;
        for (auto it = w.begin(); it != w.end(); ++it) {
            auto f = r.find(it.key());
            if (f == r.end() || !sameValue(it.value(), *f)) return false;
        }
        return true;
    }
    if (w.is_array()) {
        if (!r.is_array() || r.size() != w.size()) return false;
        for (std::size_t i = 0; i < w.size(); ++i)
            if (!sameValue(w[i], r[i])) return false;
        return true;
    }
    return w == r;
}

}  // namespace

const Json& member(const Json& j, const char* name) {
    if (j.is_object()) {
        auto it = j.find(name);
        if (it != j.end()) return *it;
    }
    return nullJson();
}

// A string counts only if stod uses all of it: " 12" passes because stod skips leading blanks, but
// "12 " and "12abc" fail. Empty or non-numeric text makes stod throw, which gives nullopt.
// Infinite and NaN values are refused.
std::optional<double> numberOf(const Json& j) {
    if (j.is_number()) {
        const double v = j.get<double>();
        if (std::isfinite(v)) return v;
        return std::nullopt;
    }
    if (j.is_string()) {
        try {
            std::size_t used = 0;
            const std::string s = j.get<std::string>();
            const double v = std::stod(s, &used);
            if (used == s.size() && std::isfinite(v)) return v;
        } catch (...) {
        }
    }
    return std::nullopt;
}

std::string kindName(Kind k) {
    switch (k) {
    case Kind::Data: return "data";
    case Kind::Empty: return "empty";
    case Kind::None: return "none";
    case Kind::Auth: return "auth";
    case Kind::Offline: return "offline";
    case Kind::Fail: return "fail";
    }
    return "fail";
}

std::string errMessage(const Json& body) {
    const Json& m = member(member(body, "error"), "message");
    return m.is_string() ? m.get<std::string>() : std::string();
}

// The order of checks matters. A 401 or 403 is Auth whatever the body says. The "client does not
// exist" message, matched without regard to case, wins over the generic error rule. A body of
// exactly {"message": ""} is Empty. Only after those checks do a first key of "error" or a 404
// give None.
Kind classifyResponse(const std::optional<Json>& body, int status, bool answered) {
    if (!answered || status == 0) return Kind::Fail;
    if (status == 401 || status == 403) return Kind::Auth;
    if (!body || !body->is_object()) return Kind::None;
    if (lower(errMessage(*body)).find("client does not exist") != std::string::npos) return Kind::Offline;
    if (body->size() == 1) {
        auto it = body->begin();
        if (it.key() == "message" && it.value().is_string() && it.value().get<std::string>().empty())
            return Kind::Empty;
    }
    if ((!body->empty() && body->begin().key() == "error") || status == 404) return Kind::None;
    return Kind::Data;
}

// Only a Data answer is unwrapped. If the body has a member named after the keyword, that member
// is returned; otherwise the whole body is taken as the entries.
std::optional<Json> unwrap(const std::optional<Json>& body, int status, const std::string& keyword) {
    if (classifyResponse(body, status) != Kind::Data) return std::nullopt;
    auto it = body->find(keyword);
    if (it != body->end()) return *it;
    return *body;
}

std::optional<double> metresPerLength(const std::string& name) {
    static const std::map<std::string, double> table{
        {"M", 1.0}, {"MM", 0.001}, {"CM", 0.01}, {"IN", 0.0254}, {"FT", 0.3048}};
    // The name is trimmed and upper-cased first, so " mm " finds MM and gives 0.001.
    auto it = table.find(upper(trim(name)));
    if (it == table.end()) return std::nullopt;
    return it->second;
}

std::optional<double> kNPerForceUnit(const std::string& name) {
    static const std::map<std::string, double> table{{"N", 0.001},         {"KN", 1.0},
                                                     {"KGF", 0.00980665},  {"TONF", 9.80665},
                                                     {"LBF", 0.00444822},  {"KIPS", 4.44822}};
    auto it = table.find(upper(trim(name)));
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// A record with neither FORCE nor DIST at the top level is treated as an id-to-record map, and its
// first record is used.
Units unitsOf(const Json& unitRecord) {
    // Accepts the entries (id → record) or one record on its own.
    const Json& rec = member(unitRecord, "FORCE").is_null() && member(unitRecord, "DIST").is_null()
                          ? firstEntry(unitRecord)
                          : unitRecord;
    Units u;
    u.force = upper(trim(textOf(member(rec, "FORCE"))));
    u.dist = upper(trim(textOf(member(rec, "DIST"))));
    auto m = metresPerLength(u.dist);
    auto k = kNPerForceUnit(u.force);
    u.mPerLen = m.value_or(0);
    u.kNPerForce = k.value_or(0);
    // Both names must be in the tables. An unknown name leaves its factor at 0, which lenFromM
    // refuses.
    u.known = m && k;
    return u;
}

Json Units::toJson() const {
    return Json{{"dist", dist}, {"force", force}, {"mPerLen", mPerLen}, {"kNPerForce", kNPerForce}, {"known", known}};
}

// Converts metres into model length units: 3 m with FT gives 3 / 0.3048, about 9.84.
std::optional<double> lenFromM(double metres, const Units& u) {
    if (!u.known || !(u.mPerLen > 0) || !std::isfinite(metres)) return std::nullopt;
    return metres / u.mPerLen;
}

const std::vector<std::string>& standardKeywords() {
    static const std::vector<std::string> k{"UNIT", "NODE", "ELEM", "SECT", "THIK", "MATL", "GRUP",
                                            "STOR", "CONS", "NSPR", "STLD", "CNLD", "BMLD", "FBLD",
                                            "FBLA", "PSLT", "PRES", "LCOM-GEN", "LCOM-CONC", "PJCF"};
    return k;
}

// A missing keyword, or one whose value is not an object, gives a shared empty object, so callers
// can iterate without checking.
const Json& ModelReading::entries(const std::string& keyword) const {
    static const Json empty = Json::object();
    auto it = db.find(keyword);
    return it != db.end() && it->is_object() ? *it : empty;
}

// Matches the wording that assembleReading adds for Auth answers.
bool ModelReading::keyRefused() const {
    for (const auto& f : fails)
        if (f.second.find("거부") != std::string::npos) return true;
    return false;
}

Json ModelReading::toJson() const {
    Json k = Json::object(), c = Json::object(), f = Json::array();
    for (const auto& [key, v] : kinds) k[key] = kindName(v);
    for (const auto& [key, v] : counts) c[key] = v;
    for (const auto& [key, text] : fails) f.push_back(Json{{"key", key}, {"text", text}});
    return Json{{"kinds", k},  {"counts", c},     {"select", select}, {"units", units.toJson()},
                {"offline", offline}, {"blank", blank}, {"fails", f}};
}

// A missing answer counts as a default CallResult. Every keyword gets a kind, a count and an
// entries object, even an empty one, so entries() and counts always agree. allOffline starts false
// when there are no keywords, so an empty list is never reported as offline.
ModelReading assembleReading(const std::vector<std::string>& keywords, const std::vector<CallResult>& answers,
                             const CallResult& sel) {
    ModelReading r;
    bool allOffline = !keywords.empty();
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        const std::string& kw = keywords[i];
        const CallResult& a = i < answers.size() ? answers[i] : CallResult{};
        r.kinds[kw] = a.kind;
        if (a.kind != Kind::Offline) allOffline = false;
        if (a.kind == Kind::Fail) r.fails.emplace_back(kw, a.error.empty() ? std::string("응답 없음") : a.error);
        if (a.kind == Kind::Auth) r.fails.emplace_back(kw, "키가 거부됐다 (HTTP " + std::to_string(a.status) + ")");
        Json entries = Json::object();
        if (a.kind == Kind::Data) {
            auto e = unwrap(a.body, a.status, kw);
            if (e && e->is_object()) entries = std::move(*e);
        }
        // A repeated keyword overwrites the earlier kind, count and entries, but its failure notes
        // stay.
        r.counts[kw] = static_cast<int>(entries.size());
        r.db[kw] = std::move(entries);
    }

    // Both lists always exist as arrays. A SELECT answer replaces a list only when it is an array.
    r.select = Json{{"NODE_LIST", Json::array()}, {"ELEM_LIST", Json::array()}};
    if (sel.kind == Kind::Fail) {
        r.fails.emplace_back("SELECT", sel.error.empty() ? std::string("응답 없음") : sel.error);
    } else if (sel.kind == Kind::Data) {
        const Json& s = member(*sel.body, "SELECT");
        for (const char* list : {"NODE_LIST", "ELEM_LIST"})
            if (member(s, list).is_array()) r.select[list] = member(s, list);
    }

    // When every keyword was offline, the per-keyword notes are replaced by a single note, and the
    // units are reset instead of read.
    if (allOffline) {
        r.offline = true;
        r.units = Units{};
        r.fails = {{"", "젠이 API 에 연결돼 있지 않다 (client does not exist)"}};
        return r;
    }
    for (const auto& kw : keywords)
        if (r.kinds[kw] == Kind::Offline) r.fails.emplace_back(kw, "젠 미연결");
    r.units = unitsOf(r.entries("UNIT"));
    if (!r.units.known)
        r.fails.emplace_back("UNIT", "모르는 단위계: " + (r.units.force.empty() ? std::string("?") : r.units.force) +
                                         "·" + (r.units.dist.empty() ? std::string("?") : r.units.dist));
    // A reading of neither core keyword says nothing about blankness.
    const bool readNode = r.kinds.count("NODE") > 0, readElem = r.kinds.count("ELEM") > 0;
    // A missing NODE or ELEM count is read as zero here. The model is called blank only when both
    // are zero.
    if ((readNode || readElem) && r.counts["NODE"] == 0 && r.counts["ELEM"] == 0) {
        r.blank = true;
        r.fails.emplace_back("", "연결은 됐으나 모델이 비어 있다 (절점·요소 0)");
    }
    return r;
}

std::string unitTxt(const Units& u) {
    if (!u.known) return "읽지 못함";
    return u.force + " · " + u.dist;
}

// The count lambda uses find, so asking for a keyword that was never read gives 0 and adds nothing
// to counts.
Stamp modelStamp(const ModelReading& r) {
    Stamp s;
    const Json& pj = firstEntry(r.entries("PJCF"));
    s.project = textOf(member(pj, "PROJECT"));
    s.revision = textOf(member(pj, "REVISION"));
    s.client = textOf(member(pj, "CLIENT"));
    s.title = textOf(member(pj, "TITLE"));
    auto count = [&](const char* k) {
        auto it = r.counts.find(k);
        return it == r.counts.end() ? 0 : it->second;
    };
    s.nodes = count("NODE");
    s.elems = count("ELEM");
    s.sections = count("SECT");
    s.stories = count("STOR");
    s.unit = r.units.known ? unitTxt(r.units) : "";
    s.blank = r.blank;
    s.offline = r.offline;
    return s;
}

// Records without a numeric STORY_LEVEL are skipped. The sort puts the highest level first, and
// stable_sort keeps the input order for equal levels.
std::vector<Storey> stories(const Json& stor) {
    std::vector<Storey> out;
    if (!stor.is_object()) return out;
    for (auto it = stor.begin(); it != stor.end(); ++it) {
        auto level = numberOf(member(it.value(), "STORY_LEVEL"));
        if (!level) continue;
        out.push_back(Storey{textOf(member(it.value(), "STORY_NAME")), *level, 0});
    }
    std::stable_sort(out.begin(), out.end(), [](const Storey& a, const Storey& b) { return a.level > b.level; });
    return out;
}

// The strict < keeps the first storey found at the smallest gap, so a z exactly between two levels
// goes to the higher one. The nearest storey is returned only if it is within the tolerance.
std::optional<Storey> storyOf(double z, const Json& stor, double tolerance) {
    if (!std::isfinite(z) || !std::isfinite(tolerance) || tolerance < 0) return std::nullopt;
    std::optional<Storey> best;
    for (const Storey& s : stories(stor)) {
        const double gap = std::fabs(z - s.level);
        if (!best || gap < best->gap) best = Storey{s.name, s.level, gap};
    }
    if (best && best->gap <= tolerance) return best;
    return std::nullopt;
}

// The tolerance is 0.30 m in model units, so with MM units 300 length units are allowed. With
// unknown units there is no answer.
std::optional<Storey> storyOf(double z, const Json& stor, const Units& u) {
    auto tol = lenFromM(0.30, u);
    if (!tol) return std::nullopt;
    return storyOf(z, stor, *tol);
}

// Each id is kept once, in order of first appearance, and id 0 is dropped. Nodes picked directly
// come before nodes taken from selected elements.
std::vector<long long> selectedNodes(const Json& select, const Json& elem) {
    std::vector<long long> out;
    std::set<long long> seen;
    auto add = [&](const Json& j) {
        auto id = idOf(j);
        if (id && *id != 0 && seen.insert(*id).second) out.push_back(*id);
    };
    const Json& nodes = member(select, "NODE_LIST");
    if (nodes.is_array())
        for (const auto& n : nodes) add(n);
    const Json& elems = member(select, "ELEM_LIST");
    if (elems.is_array())
        for (const auto& e : elems) {
            auto id = idOf(e);
            if (!id || !elem.is_object()) continue;
            // Element records are keyed by the decimal text of the id.
            auto it = elem.find(std::to_string(*id));
            if (it == elem.end()) continue;
            const Json& list = member(*it, "NODE");
            if (list.is_array())
                for (const auto& n : list) add(n);
        }
    return out;
}

// The first FBLD record whose NAME equals typeName is used. If there is none, the result is marked
// unknown. A record without an ITEM array gives zero totals without being marked unknown.
FloorLoad floorLoad(const std::string& typeName, const Json& fbld, const Json& stld) {
    FloorLoad out;
    out.type = typeName;
    const Json* entry = nullptr;
    if (fbld.is_object())
        for (auto it = fbld.begin(); it != fbld.end(); ++it)
            if (textOf(member(it.value(), "NAME")) == typeName) {
                entry = &it.value();
                break;
            }
    if (!entry) {
        out.unknown = true;
        return out;
    }
    // Looks up the load case's TYPE by name in STLD. An unmatched name gives "".
    auto caseType = [&](const std::string& lc) -> std::string {
        if (stld.is_object())
            for (auto it = stld.begin(); it != stld.end(); ++it)
                if (textOf(member(it.value(), "NAME")) == lc) return textOf(member(it.value(), "TYPE"));
        return "";
    };
    const Json& items = member(*entry, "ITEM");
    if (!items.is_array()) return out;
    for (const auto& item : items) {
        const std::string lc = textOf(member(item, "LCNAME"));
        // A FLOOR_LOAD that is missing or not numeric adds 0.
        const double v = numberOf(member(item, "FLOOR_LOAD")).value_or(0);
        const std::string t = caseType(lc);
        // Only D and L types are summed. Every other type, including an empty one, is listed
        // separately with its case name and value.
        if (t == "D")
            out.DL += v;
        else if (t == "L")
            out.LL += v;
        else
            out.other.push_back({lc, v, t});
    }
    return out;
}

// Uses the first object member that has both a head and data, with upper-case names taking
// priority. A head that is empty or not an array, or data that is not an array, ends the search
// with nothing instead of trying later members.
std::optional<Table> parseTable(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    for (auto it = body.begin(); it != body.end(); ++it) {
        const Json& v = it.value();
        if (!v.is_object()) continue;
        const Json& head = !member(v, "HEAD").is_null() ? member(v, "HEAD") : member(v, "head");
        const Json& data = !member(v, "DATA").is_null() ? member(v, "DATA") : member(v, "data");
        if (head.is_null() || data.is_null()) continue;
        if (!head.is_array() || head.empty() || !data.is_array()) return std::nullopt;
        Table t;
        t.key = it.key();
        for (const auto& h : head) t.head.push_back(trim(textOf(h)));
        for (const auto& row : data) {
            if (row.is_object()) {
                t.rows.push_back(row);
            } else if (row.is_array()) {
                Json rec = Json::object();
                // Array rows are keyed by header. Missing cells become null and extra cells are
                // dropped. A repeated header name keeps the later column. Rows that are neither
                // objects nor arrays are skipped.
                for (std::size_t c = 0; c < t.head.size(); ++c) rec[t.head[c]] = c < row.size() ? row[c] : Json();
                t.rows.push_back(std::move(rec));
            }
        }
        return t;
    }
    return std::nullopt;
}

namespace {
// Results are always requested in kN and m with six decimal places, whatever the model's own units
// are. PARTS is only sent when the caller allows it.
Json tableArgument(const char* name, const char* type, const TableRequest& r, bool parts) {
    Json arg = Json::object();
    arg["TABLE_NAME"] = name;
    arg["TABLE_TYPE"] = type;
    arg["UNIT"] = Json{{"FORCE", "kN"}, {"DIST", "m"}};
    arg["STYLES"] = Json{{"FORMAT", "Fixed"}, {"PLACE", 6}};
    if (!r.components.empty()) arg["COMPONENTS"] = r.components;
    arg["NODE_ELEMS"] = Json{{"KEYS", r.elems}};
    arg["LOAD_CASE_NAMES"] = r.loadCaseNames;
    if (parts && !r.parts.empty()) arg["PARTS"] = r.parts;
    return Json{{"Argument", arg}};
}
}  // namespace

Json beamForceRequest(const TableRequest& r) { return tableArgument("BeamForce", "BEAMFORCE", r, true); }
Json reactionRequest(const TableRequest& r) { return tableArgument("Reaction", "REACTIONG", r, false); }

// A size of 0 is treated as 1. Five ids with size 2 give [a,b], [c,d], [e].
std::vector<std::vector<long long>> lots(const std::vector<long long>& ids, std::size_t size) {
    std::vector<std::vector<long long>> out;
    if (size == 0) size = 1;
    for (std::size_t i = 0; i < ids.size(); i += size)
        out.emplace_back(ids.begin() + static_cast<long>(i), ids.begin() + static_cast<long>(std::min(ids.size(), i + size)));
    return out;
}

// An answer that could not be read marks the check as not ok. Any other kind, including None, is
// ok but may give unknown units, because unwrap then yields nothing and an empty object is read
// instead. changed needs both unit sets to be known.
UnitsCheck compareUnits(const CallResult& a, const Units& was) {
    UnitsCheck u;
    u.was = was;
    if (a.kind == Kind::Auth || a.kind == Kind::Offline || a.kind == Kind::Fail) {
        u.ok = false;
        u.kind = a.kind;
        return u;
    }
    u.ok = true;
    u.kind = a.kind;
    auto entries = unwrap(a.body, a.status, "UNIT");
    u.now = unitsOf(entries ? *entries : Json::object());
    u.known = u.now.known;
    u.changed = was.known && u.now.known && (was.dist != u.now.dist || was.force != u.now.force);
    return u;
}

// A change in units takes priority over unknown units. An empty string means there is nothing to
// block.
std::string unitBlock(const UnitsCheck& u) {
    if (u.changed)
        return "모델을 읽은 뒤 젠 단위가 " + unitTxt(u.was) + " 에서 " + unitTxt(u.now) +
               " 로 바뀌었습니다. 「From Gen」으로 모델을 다시 읽은 뒤 실행하십시오.";
    if (!u.known)
        return "젠 단위 " + (u.now.force.empty() ? std::string("?") : u.now.force) + "·" +
               (u.now.dist.empty() ? std::string("?") : u.now.dist) + " 는 읽지 못합니다. 젠 단위를 확인하십시오.";
    return "";
}

// Lists every key of written whose read-back value is missing or differs. If readBack is not an
// object, every key is listed.
std::vector<std::string> mismatches(const Json& written, const Json& readBack) {
    std::vector<std::string> out;
    if (!written.is_object()) return out;
    for (auto it = written.begin(); it != written.end(); ++it) {
        auto f = readBack.is_object() ? readBack.find(it.key()) : readBack.end();
        if (!readBack.is_object() || f == readBack.end() || !sameValue(it.value(), *f)) out.push_back(it.key());
    }
    return out;
}

}  // namespace kesto::gen
