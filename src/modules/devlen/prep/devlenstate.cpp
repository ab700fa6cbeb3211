/*
 * Turns the tool's saved JSON record into engine input and runs one calculation from it.
 * loadDevlenState lays the record over the schema defaults through kit::loadState, then rebuilds
 * the bar-size and table lists. inputOf reads that normalised record into Input, and rangeProblems
 * plus the fck/fy checks collect blocking warnings. devlenCalculate chains these steps and draws
 * the table only when nothing blocks.
 */
#include "modules/devlen/prep/devlenstate.h"

#include <algorithm>
#include <cmath>

namespace kesto::devlen {

namespace {
using kit::FieldKind;

// A missing key, a non-number, NaN or infinity all yield def. Text such as "abc" for fy therefore
// becomes 0 and is later refused as missing material.
double num(const Json& S, const char* key, double def = 0) {
    const Json& v = S.contains(key) ? S[key] : Json();
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : def;
}

// Keeps allowed strings in their first-seen order and skips duplicates, other types and
// non-arrays; {"sei","x","sei"} gives {"sei"}.
std::vector<std::string> namesIn(const Json& v, const std::vector<std::string>& allowed) {
    std::vector<std::string> out;
    if (!v.is_array()) return out;
    for (const auto& x : v)
        if (x.is_string() && std::find(allowed.begin(), allowed.end(), x.get<std::string>()) != allowed.end() &&
            std::find(out.begin(), out.end(), x.get<std::string>()) == out.end())
            out.push_back(x.get<std::string>());
    return out;
}

std::vector<std::string> barKeys() {
    std::vector<std::string> k;
    for (const auto& b : BARS()) k.push_back(b.key);
    return k;
}
// Returns the sizes from the smallest through last inclusive, or every size if last is not found.
std::vector<std::string> barsUpTo(const std::string& last) {
    std::vector<std::string> k;
    for (const auto& b : BARS()) {
        k.push_back(b.key);
        if (b.key == last) break;
    }
    return k;
}
}  // namespace

kit::Schema devlenSchema() {
    kit::Schema s;
    s.ver = 1;
    // The three λ choices 1, 0.85 and 0.75 are the values densityName names. la is stored here but
    // is not part of Input; it is read separately.
    s.fields = {
        {"fck", FieldKind::Number, 24},
        {"fy", FieldKind::Number, 400},
        {"lam", FieldKind::Choice, 1, {{1, "보통중량"}, {0.85, "모래경량"}, {0.75, "전경량"}}},
        {"epoxy", FieldKind::Choice, "none", {{"none", "없음"}, {"thin", "에폭시 조밀"}, {"thick", "에폭시"}}},
        {"rst", FieldKind::Number, nullptr, {}, true},
        {"bundle", FieldKind::Choice, 1, {{1, "없음"}, {3, "3개"}, {4, "4개"}}},
        {"cond", FieldKind::Choice, true, {{true, "만족"}, {false, "기타"}}},
        {"both", FieldKind::Check, true, {}, false, false, false},
        {"exact", FieldKind::Choice, false, {{false, "간편식"}, {true, "정밀식"}}},
        {"cover", FieldKind::Number, 40},
        {"dStir", FieldKind::Number, 10},
        {"width", FieldKind::Number, nullptr, {}, true},
        {"nBar", FieldKind::Number, nullptr, {}, true},
        {"spacing", FieldKind::Number, nullptr, {}, true},
        {"ktrOn", FieldKind::Check, false},
        {"Atr", FieldKind::Number, nullptr, {}, true},
        {"sStir", FieldKind::Number, nullptr, {}, true},
        {"lapCap", FieldKind::Check, false},
        {"la", FieldKind::Number, nullptr, {}, true, false, false},
    };
    return s;
}

Json loadDevlenState(const Json& stored) {
    // A non-object record is treated as empty, so every field takes its default.
    Json S = kit::loadState(devlenSchema(), stored.is_object() ? stored : Json::object());
    const bool hasBars = stored.is_object() && stored.contains("bars");
    // A record without bars gets D10 … D32. A record whose list filters down to nothing gets D10 …
    // D25 instead.
    std::vector<std::string> bars = hasBars ? namesIn(stored["bars"], barKeys()) : barsUpTo("D32");
    if (bars.empty()) bars = barsUpTo("D25");
    S["bars"] = bars;
    const bool hasShow = stored.is_object() && stored.contains("show");
    std::vector<std::string> show = hasShow ? namesIn(stored["show"], TABLE_KEYS()) : std::vector<std::string>{};
    // Neither a missing nor an empty show list leaves the screen without tables.
    if (show.empty()) show = {"tens", "lap", "comp", "hook"};
    S["show"] = show;
    return S;
}

Input inputOf(const Json& S) {
    Input o;
    // fck and fy default to 0 rather than to the schema values, so a record lacking them is
    // blocked instead of silently drawn.
    o.fck = num(S, "fck");
    o.fy = num(S, "fy");
    o.lam = num(S, "lam", 1);
    const std::string ep = S.value("epoxy", std::string("none"));
    o.epoxy = ep == "thin" ? Epoxy::Thin : ep == "thick" ? Epoxy::Thick : Epoxy::None;
    o.rst = num(S, "rst", 1);
    // The cast truncates; a bundle of 2 or 1.5 reaches the engine as given after truncation.
    o.bundle = static_cast<int>(num(S, "bundle", 1));
    // Only a literal JSON true counts; a string or number yields false, or for cond the false
    // branch of the comparison.
    o.cond = S.value("cond", Json(true)) == Json(true);
    o.exact = S.value("exact", Json(false)) == Json(true);
    o.cover = num(S, "cover");
    o.dStir = num(S, "dStir");
    o.width = num(S, "width");
    // A fractional count is floored before use as the number of bars.
    o.nBar = static_cast<int>(std::floor(num(S, "nBar")));
    o.spacing = num(S, "spacing");
    o.ktrOn = S.value("ktrOn", Json(false)) == Json(true);
    o.Atr = num(S, "Atr");
    o.sStir = num(S, "sStir");
    o.lapCap = S.value("lapCap", Json(false)) == Json(true);
    // Sizes are copied unchecked; the engine's table drops unknown keys.
    if (S.contains("bars") && S["bars"].is_array())
        for (const auto& b : S["bars"])
            if (b.is_string()) o.bars.push_back(b.get<std::string>());
    return o;
}

std::vector<kit::Warning> rangeProblems(const Json& S) {
    std::vector<kit::Warning> w;
    struct R {
        const char* key;
        const char* label;
        double hi;
    };
    // Far beyond any real member, and small enough that no length overflows.
    static const R rs[] = {{"fck", "fck", 1000},       {"fy", "fy", 5000},        {"rst", "Rst", 100},
                           {"cover", "순피복", 10000},  {"dStir", "띠철근 지름", 100}, {"width", "폭", 100000},
                           {"nBar", "개수", 1000},     {"spacing", "중심간격", 100000}, {"Atr", "Atr", 100000},
                           {"sStir", "간격", 100000},   {"la", "가용 길이", 1e6}};
    // Non-numbers read as 0 and pass this check; the fck and fy checks below catch them. A value
    // of 1e300 fails the upper bound here.
    for (const auto& r : rs) {
        const double v = num(S, r.key);
        if (v < 0 || v > r.hi)
            w.push_back({r.key, std::string(r.label) + " 는 0 이상 " + std::to_string(static_cast<long long>(r.hi)) +
                                    " 이하로 입력하십시오."});
    }
    return w;
}

// The range problems come first, so for fck −5 the first blocking entry is the range message keyed
// fck.
kit::Calculation devlenCalculate(const Json& flat) {
    const Json S = loadDevlenState(flat);
    kit::Calculation c;
    // The corrections compare the incoming record with its normalised form.
    c.corrections = kit::correctionsOf(flat, S);
    c.blocking = rangeProblems(S);
    const Input o = inputOf(S);
    // Without material the tables say nothing; the two texts are the table's own first warnings.
    if (!(o.fck > 0)) c.blocking.push_back({"fck", "fck 를 입력하십시오."});
    if (!(o.fy > 0)) c.blocking.push_back({"fy", "fy 를 입력하십시오."});
    // Returns without a result as soon as any field blocks.
    if (!c.blocking.empty()) return c;
    const Table t = table(o);
    c.result = tableJson(t);
    const double la = num(S, "la");
    // la is passed through only when positive, so a viewer can compare each length with it.
    if (la > 0) c.result["la"] = la;
    // Engine warnings become notes with an empty key, since none of them names a single field.
    for (const auto& w : t.warn) c.notes.push_back({"", w});
    c.verdict = kit::Verdict::Ok;
    return c;
}

kit::CalcEntry devlenCalculation() {
    // The calculation context is ignored; the result depends on the record alone.
    return {"devlen", [](const Json& flat, const kit::CalcContext&) { return devlenCalculate(flat); }};
}

}  // namespace kesto::devlen
