/*
 * Runs a module's calculation without a screen and presents its outcome two ways. calculate wraps
 * a CalcFunction so that a thrown exception becomes a blocked Calculation, and it makes sure any
 * verdict other than Ok carries at least one blocking reason. answerOf reshapes that Calculation
 * for the screen kit, and calculationJson reshapes it for the command-line printout. correctionsOf
 * compares a given record with its loaded form. A process-wide map keyed by module id holds the
 * entries that addCalculation stores and findCalculation returns.
 */
#include "core/kit/calculation.h"

#include <exception>
#include <map>

namespace kesto::kit {

const char* verdictName(Verdict v) {
    switch (v) {
    case Verdict::Ok: return "ok";
    case Verdict::Input: return "input";
    case Verdict::NA: return "na";
    }
    // This line is reached only when v holds a value outside the three enumerators, for example
    // one cast from an int, and it then falls back to "input".
    return "input";
}

std::vector<Correction> correctionsOf(const Json& given, const Json& loaded) {
    std::vector<Correction> out;
    // A given record that is null, an array or a scalar yields no corrections.
    if (!given.is_object()) return out;
    for (const auto& [k, v] : given.items()) {
        if (k == "ui" || k == "ver") continue;
        // A key that loading dropped is compared with a null Json, so a given {"x": 5} whose
        // loaded record lacks x reports x changing from 5 to null.
        const Json now = loaded.is_object() && loaded.contains(k) ? loaded[k] : Json();
        if (!sameOption(v, now)) out.push_back({k, v, now});
    }
    return out;
}

EngineAnswer answerOf(const Calculation& c) {
    EngineAnswer a;
    // Only Input counts as not ok; NA passes through as ok, so the module can show its own card.
    a.ok = c.verdict != Verdict::Input;
    a.result = c.result;
    a.warnings = c.blocking;
    a.notes = c.notes;
    return a;
}

Json calculationJson(const Calculation& c, const std::string& module, const std::string& version) {
    auto list = [](const std::vector<Warning>& ws) {
        Json a = Json::array();
        for (const auto& w : ws) a.push_back({{"key", w.key}, {"message", w.message}});
        return a;
    };
    Json notes = list(c.notes);
    // Reference-only items follow the ordinary notes, with an empty key and refOnly set to true.
    for (const auto& r : c.refOnly) notes.push_back({{"key", ""}, {"message", r}, {"refOnly", true}});
    Json corrections = Json::array();
    for (const auto& x : c.corrections) corrections.push_back({{"key", x.key}, {"from", x.from}, {"to", x.to}});
    Json j = Json::object();
    j["module"] = module;
    j["version"] = version;
    j["status"] = verdictName(c.verdict);
    j["blocking"] = list(c.blocking);
    j["notes"] = std::move(notes);
    j["corrections"] = std::move(corrections);
    // The result is nulled only for Input; Ok and NA keep whatever the engine returned.
    j["result"] = c.verdict == Verdict::Input ? Json() : c.result;
    return j;
}

Calculation calculate(const CalcFunction& fn, const Json& flat, const CalcContext& ctx) {
    Calculation c;
    try {
        c = fn(flat, ctx);
    } catch (const std::exception& e) {
        // The default verdict is Input, so a throwing calculation ends blocked, with the
        // exception's text as its only blocking message.
        c = Calculation{};
        c.blocking.push_back({"", std::string("계산 오류. ") + e.what()});
    } catch (...) {
        c = Calculation{};
        c.blocking.push_back({"", "계산 오류. 알 수 없는 오류"});
    }
    // A module that blocks without saying why must still tell the user something.
    if (c.verdict != Verdict::Ok && c.blocking.empty()) c.blocking.push_back({"", "입력값을 확인하십시오."});
    return c;
}

namespace {
std::map<std::string, CalcEntry>& registry() {
    // This is a function-local static, built on first use, so registrations made from other static
    // initialisers do not depend on initialisation order.
    static std::map<std::string, CalcEntry> r;
    return r;
}
}  // namespace

void addCalculation(CalcEntry entry) {
    // An entry with an empty id or no run function is dropped without notice.
    if (entry.id.empty() || !entry.run) return;
    registry()[entry.id] = std::move(entry);
}

const CalcEntry* findCalculation(const std::string& id) {
    auto it = registry().find(id);
    // The pointer refers into the map; std::map keeps it valid as other ids are added, and a later
    // entry with the same id overwrites what it points to.
    return it == registry().end() ? nullptr : &it->second;
}

}  // namespace kesto::kit
