/*
 * Defines the slab input schema, turns a saved flat record into a loaded state, and derives from
 * that state the records a storey run takes. loadSlabState cleans each schema field in place:
 * numbers are parsed, and unlisted choices are reported and reset. It then passes the record to
 * kit::loadState and rebuilds sets, ov and extra itself. The accessors read that loaded shape and
 * fall back to the defaults when a key is missing. The put functions write back the same shape, so
 * a state can be loaded again.
 */
#include "modules/slab/prep/slabstate.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/numfmt.h"

namespace kesto::slab {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

// Accepts a finite JSON number, or a string that is wholly a number apart from surrounding
// whitespace. Anything else gives no value, including NaN, infinity, "180mm" and out-of-range text
// like "1e400". Example: " +180 " trims to "+180", the plus is stepped over because
// std::from_chars takes none, and 180 results.
std::optional<double> numberIn(const Json& v) {
    if (v.is_number()) {
        const double d = v.get<double>();
        if (std::isfinite(d)) return d;
        return std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    // A text typed into a number field: the whole of it, spaces around allowed.
    const std::string t = v.get<std::string>();
    const auto a = t.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::nullopt;
    const auto b = t.find_last_not_of(" \t\r\n");
    const char* p = t.data() + a;
    const char* e = t.data() + b + 1;
    if (*p == '+') ++p;
    double d = 0;
    auto [end, ec] = std::from_chars(p, e, d);
    if (ec != std::errc() || end != e || !std::isfinite(d)) return std::nullopt;
    return d;
}

FieldSpec plain(const char* key, FieldKind kind, Json def) {
    FieldSpec f;
    f.key = key;
    f.kind = kind;
    f.def = std::move(def);
    return f;
}

FieldSpec choice(const char* key, Json def, std::vector<Option> options, bool affects = true) {
    FieldSpec f = plain(key, FieldKind::Choice, std::move(def));
    f.options = std::move(options);
    f.affectsResult = affects;
    return f;
}

std::vector<Option> mpaOptions(std::initializer_list<int> values) {
    std::vector<Option> o;
    for (int v : values) o.push_back({v, std::to_string(v)});
    return o;
}

// Fields whose unknown values the loading turns back to a default of its own choosing; every other
// choice with an unknown value is an input error.
bool normalisedChoice(const std::string& key) {
    return key == "spanMode" || key == "phiMode" || key == "fyCut" || key == "view";
}

// Text for messages: a string as written, without quotes, and anything else as its JSON dump, so
// 25 shows as 25 and "x" as x.
std::string shown(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

std::string fieldLabel(const std::string& key) {
    static const std::map<std::string, std::string> labels{
        {"fck", "fck"},          {"fy", "fy"},          {"fySm", "fy (가는 철근)"}, {"fyLg", "fy (굵은 철근)"},
        {"setScope", "분류 이름"}, {"wet", "환경"},        {"t", "두께"},            {"cover", "피복"},
    };
    auto it = labels.find(key);
    return it == labels.end() ? key : it->second;
}

}  // namespace

const std::vector<std::string>& barChoices() {
    static const std::vector<std::string> bars{"D10", "D13", "D16", "D19", "D22", "D25"};
    return bars;
}

// The fyCut options are the bar list without D25, so a saved cut of D25 is not a valid choice and
// loads as D13.
kit::Schema slabSchema() {
    kit::Schema s;
    s.ver = 1;
    std::vector<Option> cut;
    for (const auto& b : barChoices())
        if (b != "D25") cut.push_back({b, b});
    FieldSpec proj = plain("projName", FieldKind::Text, "");
    proj.affectsResult = false;
    s.fields = {
        proj,
        plain("story", FieldKind::Text, ""),
        plain("t", FieldKind::Number, 150),
        plain("cover", FieldKind::Number, 20),
        choice("fck", 24, mpaOptions({21, 24, 27, 30, 35, 40})),
        choice("fy", 400, {{400, "400"}, {500, "500"}, {600, "600"}, {"by", "직경별"}}),
        choice("fyCut", "D13", cut),
        choice("fySm", 400, mpaOptions({400, 500, 600})),
        choice("fyLg", 500, mpaOptions({400, 500, 600})),
        plain("wet", FieldKind::Check, false),
        choice("spanMode", "clear", {{"clear", "순경간"}, {"center", "중심간"}}),
        plain("selfWeight", FieldKind::Check, false),
        plain("minExc", FieldKind::Check, true),
        choice("phiMode", "new", {{"new", "신설"}, {"exist", "기존"}, {"user", "직접"}}),
        plain("phiF", FieldKind::Number, 0.85),
        plain("phiV", FieldKind::Number, 0.75),
        choice("setScope", "story", {{"story", "층별"}, {"building", "전체"}}),
        plain("autoN", FieldKind::Number, 4),
        // The plan view is the screen's own and never changes a result.
        choice("view", "rebar", {{"ratio", "검토비"}, {"rebar", "분류"}, {"load", "하중"}, {"dir", "방향"}, {"thick", "두께"}},
               false),
    };
    return s;
}

Json loadSlabState(const Json& flat, std::vector<kit::Warning>* errors) {
    const kit::Schema schema = slabSchema();
    Json in = flat.is_object() ? flat : Json::object();
    for (const auto& f : schema.fields) {
        // Absent fields are left for kit::loadState to fill with defaults; only fields present are
        // checked here.
        if (!in.contains(f.key)) continue;
        Json& v = in[f.key];
        if (f.kind == FieldKind::Number) {
            // Not a number: the field's default, never 0 (a thickness of 0 designs nothing).
            if (auto n = numberIn(v))
                v = *n;
            else
                v = f.def;
        } else if (f.kind == FieldKind::Choice && !normalisedChoice(f.key)) {
            // spanMode, phiMode, fyCut and view skip this check and are reset quietly. Other
            // choices match by kit::sameOption, so text "27" matches fck 27 and stays. fck 25
            // matches nothing, so it is reported with its value and replaced by 24.
            const bool known = std::any_of(f.options.begin(), f.options.end(),
                                           [&](const Option& o) { return kit::sameOption(o.value, v); });
            if (!known) {
                if (errors) errors->push_back({f.key, fieldLabel(f.key) + ": 선택할 수 없는 값 「" + shown(v) + "」"});
                v = f.def;
            }
        }
    }
    Json S = kit::loadState(schema, in);
    // Classes are normalised against the loaded thickness and cover. numberIn lets a non-positive
    // value through (t = -5), so it is replaced by 150 or 20 here.
    const double t = S["t"].get<double>(), cv = S["cover"].get<double>();
    S["sets"] = toJson(normaliseSets(in.value("sets", Json()), t > 0 ? t : 150, cv > 0 ? cv : 20));

    // Overrides: one object per panel key, cleaned through the panel override record.
    Json ov = Json::object();
    // Each override object is rebuilt through PanelOverride so only its recognised members
    // survive; non-object entries are dropped.
    if (in.contains("ov") && in["ov"].is_object())
        for (const auto& [k, v] : in["ov"].items())
            if (v.is_object()) ov[k] = PanelOverride::fromJson(v).toJson();
    S["ov"] = ov;

    // Extra panels: storey → list of {ids, xyz}; anything else is dropped.
    Json ex = Json::object();
    if (in.contains("extra") && in["extra"].is_object())
        for (const auto& [story, list] : in["extra"].items()) {
            if (!list.is_array()) continue;
            Json keep = Json::array();
            for (const auto& e : list) {
                if (!e.is_object() || !e.contains("ids") || !e["ids"].is_array()) continue;
                Json ids = Json::array(), xyz = Json::array();
                // An entry survives only if its ids hold at least three values and every one is an
                // integer: {1, 2} fails on count, {1, "x", 3} on type.
                bool good = e["ids"].size() >= 3;
                for (const auto& id : e["ids"])
                    if (id.is_number_integer())
                        ids.push_back(id.get<long long>());
                    else
                        good = false;
                if (e.contains("xyz") && e["xyz"].is_array())
                    for (const auto& p : e["xyz"]) {
                        // A point that is not a three-element array is skipped without dropping
                        // the panel; a coordinate that is not a number becomes 0.
                        if (!p.is_array() || p.size() != 3) continue;
                        Json q = Json::array();
                        for (const auto& c : p) q.push_back(numberIn(c).value_or(0));
                        xyz.push_back(q);
                    }
                if (good) keep.push_back({{"ids", ids}, {"xyz", xyz}});
            }
            // A storey whose entries were all dropped gets no key at all.
            if (!keep.empty()) ex[story] = keep;
        }
    S["extra"] = ex;
    return S;
}

std::vector<SlabSet> setsOf(const Json& S) {
    const double t = S.value("t", 150.0), cv = S.value("cover", 20.0);
    return normaliseSets(S.value("sets", Json()), t > 0 ? t : 150, cv > 0 ? cv : 20);
}

void putSets(Json& S, const std::vector<SlabSet>& sets) { S["sets"] = toJson(sets); }

// Any mode other than exist or user, including none, gives 0.85/0.75. In user mode, a missing
// entry falls back to the same number.
PhiPair phiOf(const Json& S) {
    const std::string mode = S.value("phiMode", std::string("new"));
    if (mode == "exist") return {1.0, 0.80};
    if (mode == "user") return {S.value("phiF", 0.85), S.value("phiV", 0.75)};
    return {0.85, 0.75};
}

std::vector<kit::Warning> inputErrors(const Json& S) {
    std::vector<kit::Warning> out;
    // The entered φ are checked only in user mode. The range test is negated so NaN also counts as
    // outside. k[3] is the letter after "phi" and picks the label.
    if (S.value("phiMode", std::string()) == "user") {
        for (const char* k : {"phiF", "phiV"}) {
            const double v = S.value(k, 0.0);
            if (!(v >= 0.5 && v <= 1.0))
                out.push_back({k, std::string(k[3] == 'F' ? "φ 휨" : "φ 전단") + ": 0.5 ~ 1 사이로 입력하십시오 (" + fmt(v, 2) + ")"});
        }
    }
    const double cv = S.value("cover", 0.0), t = S.value("t", 0.0);
    // Cover is checked only when thickness is positive: for t = 150 it must lie strictly between 0
    // and 75, so 75 is refused.
    if (t > 0 && !(cv > 0 && cv < t / 2)) out.push_back({"cover", "피복: 0 보다 크고 두께의 절반보다 작게 입력하십시오"});
    return out;
}

FyRule fyRuleOf(const Json& S) {
    FyRule r;
    const Json& fy = S["fy"];
    // fy is either a number or the string "by" (split at fyCut into small and large bars); a
    // non-number gives 400 for the single value.
    r.byBar = fy.is_string() && fy.get<std::string>() == "by";
    r.fy = fy.is_number() ? fy.get<double>() : 400;
    r.cut = S.value("fyCut", std::string("D13"));
    r.small = S.value("fySm", 400.0);
    r.large = S.value("fyLg", 500.0);
    return r;
}

SetOptions setOptionsOf(const Json& S) {
    SetOptions o;
    const auto sets = setsOf(S);
    o.defaultBar = sets.empty() ? "D10" : sets.front().bar;
    o.fy = fyRuleOf(S);
    o.wet = S.value("wet", false);
    o.minExc = S.value("minExc", true);
    o.scope = S.value("setScope", std::string("story")) == "building" ? SetScope::building : SetScope::story;
    return o;
}

Overrides overridesOf(const Json& S, const std::string& storey) {
    Overrides out;
    if (!S.contains("ov") || !S["ov"].is_object()) return out;
    for (const auto& [k, v] : S["ov"].items()) {
        PanelOverride o = PanelOverride::fromJson(v);
        // An override naming no storey applies on every storey; one naming another storey is left
        // out.
        if (o.story.empty() || o.story == storey) out[k] = o;
    }
    return out;
}

namespace {
bool emptyOverride(const PanelOverride& o) {
    return !o.t && !o.cv && !o.DL && !o.LL && !o.caseNo && !o.skip && o.set.empty() && o.v.empty() && o.side.empty();
}
}  // namespace

void putOverride(Json& S, const std::string& key, const PanelOverride& o) {
    if (!S.contains("ov") || !S["ov"].is_object()) S["ov"] = Json::object();
    // An override with nothing set is erased instead of stored, so clearing a panel leaves no
    // empty entry.
    if (emptyOverride(o))
        S["ov"].erase(key);
    else
        S["ov"][key] = o.toJson();
}

std::vector<ExtraPanel> extrasOf(const Json& S, const std::string& storey) {
    std::vector<ExtraPanel> out;
    if (!S.contains("extra") || !S["extra"].is_object() || !S["extra"].contains(storey)) return out;
    // Expects the shape loadSlabState and putExtras write (integer ids, three-number points); the
    // shape is not checked here.
    for (const auto& e : S["extra"][storey]) {
        ExtraPanel x;
        for (const auto& id : e.value("ids", Json::array())) x.ids.push_back(id.get<long long>());
        for (const auto& p : e.value("xyz", Json::array()))
            x.xyz.push_back({p[0].get<double>(), p[1].get<double>(), p[2].get<double>()});
        out.push_back(std::move(x));
    }
    return out;
}

void putExtras(Json& S, const std::string& storey, const std::vector<ExtraPanel>& extras) {
    if (!S.contains("extra") || !S["extra"].is_object()) S["extra"] = Json::object();
    // An empty list removes the storey key, matching loadSlabState, which never keeps an empty
    // storey.
    if (extras.empty()) {
        S["extra"].erase(storey);
        return;
    }
    Json list = Json::array();
    for (const auto& e : extras) {
        Json xyz = Json::array();
        for (const auto& p : e.xyz) xyz.push_back({p[0], p[1], p[2]});
        list.push_back({{"ids", e.ids}, {"xyz", xyz}});
    }
    S["extra"][storey] = list;
}

FloorOptions floorOptionsOf(const Json& S, const std::string& storey) {
    FloorOptions o;
    const auto sets = setsOf(S);
    o.all = true;
    o.t = S.value("t", 150.0);
    o.cover = S.value("cover", 20.0);
    o.fck = S["fck"].is_number() ? S["fck"].get<double>() : 24;
    // Panels are designed with the first class's bar, so their fy is that bar's.
    o.bar = sets.empty() ? "D10" : sets.front().bar;
    // With fy by bar, the floor's fy is the one of this bar. For cut D13, small 400 and large 600,
    // a first class of D16 gives 600 and D13 gives 400.
    o.fy = fyRuleOf(S).of(o.bar);
    o.wet = S.value("wet", false);
    o.selfWeight = S.value("selfWeight", false);
    const PhiPair phi = phiOf(S);
    o.phiF = phi.f;
    o.phiV = phi.v;
    o.ov = overridesOf(S, storey);
    // Side entries of every override on this storey merge into one map; when two name the same
    // side, the one reached later wins.
    for (const auto& [k, v] : o.ov)
        for (const auto& [side, on] : v.side) o.sideOv[side] = on;
    o.spanMode = S.value("spanMode", std::string("clear")) == "center" ? SpanMode::center : SpanMode::clear;
    return o;
}

}  // namespace kesto::slab
