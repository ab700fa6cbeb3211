/*
 * Turns a saved condition-rating record into the form the rating engine reads, runs the
 * evaluation, and wraps its result as a calculation with notes, blocking messages and corrections.
 * The rateCalculation callback passes the flat record through loadRateState, strips UI keys and
 * calls evaluate, then hands both to verdictOf. Corrections are measured between the raw record
 * and the loaded state. loadRateState leaves the top-level fields to the schema loader and
 * rebuilds each storey with cleanFloor, whose ids come from base36.
 */
#include "modules/rating/prep/ratecalc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kesto::rate {

namespace {

using kit::FieldKind;
using kit::FieldSpec;

// Only these keys survive in "info" on load, each forced to text; any other key there is dropped.
const char* const kInfoKeys[] = {"year", "month", "struct", "siteArea", "bldgArea", "owner", "ownerTel",
                                 "mgr", "mgrTel", "org", "orgTel", "date"};

// Strings pass as they are. Whole numbers below 1e15 print without a decimal point (1998 →
// "1998"), and the bound keeps the cast to long long in range. Other finite numbers use dump, and
// non-finite numbers or non-scalar values give an empty string.
std::string textOf(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) {
        const double x = v.get<double>();
        if (std::isfinite(x) && x == std::floor(x) && std::abs(x) < 1e15) return std::to_string(static_cast<long long>(x));
        return std::isfinite(x) ? v.dump() : std::string();
    }
    return {};
}

// A non-string value never matches, even when its dumped form equals an option.
bool oneOf(const Json& v, std::initializer_list<const char*> options) {
    if (!v.is_string()) return false;
    for (const char* o : options)
        if (v == o) return true;
    return false;
}

// Keeps only the six lowest base-36 digits of the mixed seed, so two different seeds can still
// yield the same id.
std::string base36(unsigned long long seed) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // A mixing step so that neighbouring seeds give unlike ids.
    seed ^= seed >> 33;
    seed *= 0xff51afd7ed558ccdULL;
    seed ^= seed >> 33;
    std::string s;
    // Digits come out least significant first.
    for (int i = 0; i < 6; ++i) {
        s += digits[seed % 36];
        seed /= 36;
    }
    return s;
}

// Returns a copy in which every storey field the engine reads is present and typed. `index` seeds
// the id only when no non-empty id string is given: position 0 gives base36(1).
Json cleanFloor(const Json& given, size_t index) {
    Json f = given.is_object() ? given : Json::object();
    if (!f["id"].is_string() || f["id"].get<std::string>().empty()) f["id"] = "f" + base36(index + 1);
    f["name"] = textOf(f.value("name", Json("")));
    f["from"] = textOf(f.value("from", Json("")));
    f["to"] = textOf(f.value("to", Json("")));
    if (!oneOf(f.value("form", Json()), {"rahmen", "wall", "flat"})) f["form"] = "rahmen";
    if (!oneOf(f.value("mat", Json()), {"RC", "SRC", "S", "PC", "MAS"})) f["mat"] = "RC";
    // Missing or non-object sf, jsf and items become empty objects, so later lookups can index
    // into them.
    for (const char* k : {"sf", "jsf", "items"})
        if (!f.contains(k) || !f[k].is_object()) f[k] = Json::object();
    // n and g may stay as numbers, strings or null, and any other type is removed. Their ranges
    // are not checked here; verdictOf notes the ones out of range.
    for (const char* k : {"n", "g"})
        if (f.contains(k) && !(f[k].is_number() || f[k].is_string() || f[k].is_null())) f.erase(k);
    return f;
}

}  // namespace

kit::Schema rateSchema() {
    kit::Schema s;
    s.ver = 1;
    FieldSpec proj{"projName", FieldKind::Text, ""};
    proj.affectsResult = false;
    FieldSpec kind{"kind", FieldKind::Choice, "dia", {{"chk", "정밀안전점검"}, {"dia", "정밀안전진단"}}};
    kind.keepText = true;
    FieldSpec mode{"sfMode", FieldKind::Choice, "ratio", {{"ratio", "내력비"}, {"sf", "SF (%)"}, {"pair", "소요 · 부재"}}};
    mode.keepText = true;
    FieldSpec flB{"flB", FieldKind::Number, nullptr};
    flB.allowBlank = true;
    FieldSpec flA{"flA", FieldKind::Number, nullptr};
    flA.allowBlank = true;
    s.fields = {proj, kind, mode, flB, flA, {"crackNormal", FieldKind::Check, false}};
    return s;
}

Json newFloor(const std::string& name, const std::string& form, const std::string& mat, unsigned long long seed) {
    // The id is always a non-empty string here, so cleanFloor's index argument has no effect.
    return cleanFloor({{"id", "f" + base36(seed)}, {"name", name}, {"from", ""}, {"to", ""}, {"form", form}, {"mat", mat}}, 0);
}

Json loadRateState(const Json& flat) {
    Json given = flat.is_object() ? flat : Json::object();
    // Storey counts below zero mean nothing; a blank is kept blank.
    for (const char* k : {"flA", "flB"})
        if (given.contains(k) && given[k].is_number() && !(given[k].get<double>() >= 0)) given[k] = nullptr;
    Json S = kit::loadState(rateSchema(), given);
    Json floors = Json::array();
    if (S.contains("floors") && S["floors"].is_array())
        for (size_t i = 0; i < S["floors"].size(); ++i)
            if (S["floors"][i].is_object()) floors.push_back(cleanFloor(S["floors"][i], i));
    // The default storey is seeded with 1, so its id equals the one cleanFloor would give the
    // first storey.
    if (floors.empty()) {
        Json f = newFloor("1층", "rahmen", "RC", 1);
        f["from"] = "1";
        f["to"] = "1";
        floors.push_back(f);
    }
    S["floors"] = floors;
    const Json curJ = S.value("cur", Json(0));
    const double cur = curJ.is_number() ? curJ.get<double>() : 0;
    // floors is never empty at this point, so size − 1 cannot wrap. Example: cur 9 with two
    // storeys → 1; a non-finite cur → 0.
    S["cur"] = std::isfinite(cur) ? static_cast<int>(std::clamp(std::floor(cur), 0.0, static_cast<double>(floors.size() - 1))) : 0;
    for (const char* k : {"tilt", "settle"}) {
        const Json v = S.value(k, Json::object());
        const std::string g = v.is_object() ? textOf(v.value("grade", Json(""))) : std::string();
        // A non-object entry (e.g. "junk") yields empty value and grade. A grade outside a … e is
        // cleared.
        S[k] = {{"value", v.is_object() ? textOf(v.value("value", Json(""))) : std::string()},
                {"grade", oneOf(Json(g), {"a", "b", "c", "d", "e"}) ? g : std::string()}};
    }
    Json info = Json::object();
    const Json gi = S.value("info", Json::object());
    for (const char* k : kInfoKeys) info[k] = gi.is_object() ? textOf(gi.value(k, Json(""))) : std::string();
    S["info"] = info;
    return S;
}

kit::Calculation verdictOf(const RateRun& r) {
    kit::Calculation c;
    c.result = toJson(r.res);
    // Each engine defect is passed on as a note under "floors".
    for (const auto& d : r.res.defects) c.notes.push_back({"floors", d});
    // Overrides that were set aside.
    for (const Json& f : r.S["floors"]) {
        const std::string name = f.value("name", std::string()).empty() ? "(이름 없음)" : f.value("name", std::string());
        // Missing, null or empty overrides are not flagged. A string is read with strtod, so
        // unreadable text counts as 0: that is flagged for n (below 1) but not for g. The
        // get<std::string> call relies on cleanFloor having removed other types.
        auto bad = [&](const char* k, double lo, double hi) {
            if (!f.contains(k) || f[k].is_null() || (f[k].is_string() && f[k].get<std::string>().empty())) return false;
            const double x = f[k].is_number() ? f[k].get<double>() : std::strtod(f[k].get<std::string>().c_str(), nullptr);
            return !(std::isfinite(x) && x >= lo && x <= hi);
        };
        if (bad("g", 0, 1)) c.notes.push_back({"g", "표본층 " + name + ": 중요도 g 는 0 ~ 1 의 수. 층 위치로 정합니다"});
        if (bad("n", 1, 1e6)) c.notes.push_back({"n", "표본층 " + name + ": 층 번호 n 은 1 이상의 수. 층 이름으로 정합니다"});
    }
    // With no building total, the calculation is blocked as an input problem, though the notes
    // above are kept.
    if (!r.res.total) {
        c.verdict = kit::Verdict::Input;
        c.blocking.push_back({"floors", kNoResult});
        return c;
    }
    c.verdict = kit::Verdict::Ok;
    return c;
}

kit::CalcEntry rateCalculation() {
    return {"rate", [](const Json& flat, const kit::CalcContext&) {
                RateRun run;
                run.S = kit::withoutUi(loadRateState(flat));
                run.res = evaluate(run.S);
                kit::Calculation c = verdictOf(run);
                c.corrections = kit::correctionsOf(flat, run.S);
                kit::setDetail(c, std::move(run));
                return c;
            }};
}

}  // namespace kesto::rate
