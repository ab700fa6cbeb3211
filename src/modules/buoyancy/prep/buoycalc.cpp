/*
 * Defines the buoyancy inputs, turns a flat saved record into a state, and runs the engine as the
 * module's one calculation. The calculation reloads the state with loadBuoyState, strips UI keys,
 * converts it with inputOf and passes the BuoyInput to design. It then packs the engine's result
 * object, per-node rows, cell polygons and note texts into one JSON result. Fields that are
 * missing or hold non-numbers reach the engine as NaN, not as defaults, except matT and anchorCap,
 * which fall to 0 when null.
 */
#include "modules/buoyancy/prep/buoycalc.h"

#include <cmath>

namespace kesto::buoy {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

// The fifth positional FieldSpec member is set to true for every numeric field.
FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def, {}, true}; }
// keepText is set after construction because the brace initializer stops at the options.
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
// A missing key or a non-number gives NaN, so the string "5" reads as NaN, not 5.
double numOf(const Json& S, const char* key) {
    const Json v = S.value(key, Json());
    return v.is_number() ? v.get<double>() : NAN;
}
double numOf(const Json& j) { return j.is_number() ? j.get<double>() : NAN; }

}  // namespace

// The name field is marked as not affecting the result. lvWater is built as a number and then has
// its default cleared to null, so the water level has no fallback value.
kit::Schema buoySchema() {
    kit::Schema s;
    s.numbersToDefault = true;
    FieldSpec name{"name", FieldKind::Text, "B1"};
    name.affectsResult = false;
    FieldSpec water = number("lvWater", 0);
    water.def = nullptr;
    s.fields = {name,
                choice("scope", "sel", {{"sel", "젠 선택 절점"}, {"low", "모델 최하단"}}),
                choice("DfMode", "auto", {{"auto", "최하단 절점"}, {"typed", "직접 입력"}}),
                number("Df", 5),
                number("gw", kGw),
                number("gc", kGc),
                choice("ovMode", "auto", {{"auto", "자동"}, {"typed", "직접 입력"}}),
                number("ov", 1),
                number("matT", 0),
                {"matInModel", FieldKind::Check, false},
                number("FS", kFsDef),
                number("anchorCap", 0),
                water};
    return s;
}

// A non-object record loads as an empty one. pts, cases and gen are not schema fields, so they are
// forced to array, array and object here. buoyReport then iterates S["cases"] and reads S["gen"]
// without checking their types.
Json loadBuoyState(const Json& flat) {
    Json S = kit::loadState(buoySchema(), flat.is_object() ? flat : Json::object());
    if (!S.contains("pts") || !S["pts"].is_array()) S["pts"] = Json::array();
    if (!S.contains("cases") || !S["cases"].is_array()) S["cases"] = Json::array();
    if (!S.contains("gen") || !S["gen"].is_object()) S["gen"] = Json::object();
    return S;
}

// A non-finite w is written as null, because JSON cannot hold NaN. inputOf reads that null back as
// NaN.
Json ptsJson(const std::vector<Node>& nodes) {
    Json a = Json::array();
    for (const auto& n : nodes)
        a.push_back({{"id", n.id}, {"x", n.x}, {"y", n.y}, {"z", n.z}, {"w", std::isfinite(n.w) ? Json(n.w) : Json()}});
    return a;
}

BuoyInput inputOf(const Json& S) {
    BuoyInput in;
    const Json nm = S.value("name", Json());
    in.name = nm.is_string() ? nm.get<std::string>() : "B1";
    // Stays true only while every node read so far has a finite reaction w.
    bool read = true;
    for (const auto& p : S.value("pts", Json::array())) {
        // Non-object entries are skipped and add no node.
        if (!p.is_object()) continue;
        Node n;
        // A non-numeric id becomes 0.
        n.id = p.value("id", Json(0)).is_number() ? p["id"].get<long long>() : 0;
        n.x = numOf(p.value("x", Json()));
        n.y = numOf(p.value("y", Json()));
        n.z = numOf(p.value("z", Json()));
        n.w = numOf(p.value("w", Json()));
        read = read && std::isfinite(n.w);
        in.pts.push_back(n);
    }
    // Requires at least one node and a finite w on each. Three nodes with w 900 give true; an
    // empty list or a single null w gives false.
    in.reactionsRead = read && !in.pts.empty();
    // Nodes without a reaction keep no value: the check stops on them.
    in.DfAuto = S.value("DfMode", Json("auto")) != "typed";
    in.Df = numOf(S, "Df");
    in.gw = numOf(S, "gw");
    in.gc = numOf(S, "gc");
    in.ovAuto = S.value("ovMode", Json("auto")) != "typed";
    in.ov = numOf(S, "ov");
    // An absent or null matT counts as 0, while a non-numeric value gives NaN.
    in.matT = S.value("matT", Json()).is_null() ? 0 : numOf(S, "matT");
    // Only a JSON boolean true counts; 1 or "true" do not.
    in.matInModel = S.value("matInModel", false) == true;
    in.FS = numOf(S, "FS");
    in.anchorCap = S.value("anchorCap", Json()).is_null() ? 0 : numOf(S, "anchorCap");
    in.lvWater = numOf(S, "lvWater");
    return in;
}

kit::CalcEntry buoyCalculation() {
    return {"buoy", [](const Json& flat, const kit::CalcContext&) {
                // The raw record is loaded again here, so callers pass the flat record, not a
                // loaded state.
                const Json S = kit::withoutUi(loadBuoyState(flat));
                const BuoyResult res = design(inputOf(S));
                kit::Calculation c;
                // Corrections come from comparing the raw record with the loaded state.
                c.corrections = kit::correctionsOf(flat, S);
                // A non-ok status ends the run with an Input verdict and the engine's warnings as
                // blocking messages. No result is set in that case.
                if (res.status != Status::ok) {
                    c.verdict = kit::Verdict::Input;
                    c.blocking = res.warnings;
                    return c;
                }
                c.verdict = kit::Verdict::Ok;
                c.notes = res.notes;
                // The result starts as the engine's r object. The keys nodes, cells, notes and
                // status added below replace any keys of the same name in it.
                c.result = res.r;
                Json rows = Json::array();
                for (const auto& r : res.rows)
                    rows.push_back({{"id", r.id}, {"x", r.x}, {"y", r.y}, {"A", r.A}, {"U", r.U}, {"Wr", r.Wr}, {"Wm", r.Wm}, {"W", r.W},
                                    {"margin", r.margin}, {"ok", r.ok}});
                c.result["nodes"] = rows;
                Json cells = Json::array();
                for (const auto& cell : res.cells) {
                    Json poly = Json::array();
                    // Each cell vertex becomes a two-element [x, y] array.
                    for (const auto& q : cell) poly.push_back({q.x, q.y});
                    cells.push_back(poly);
                }
                c.result["cells"] = cells;
                Json notes = Json::array();
                // The result keeps only the message texts, while c.notes keeps the whole note
                // objects.
                for (const auto& n : res.notes) notes.push_back(n.message);
                c.result["notes"] = notes;
                c.result["status"] = "ok";
                return c;
            }};
}

}  // namespace kesto::buoy
