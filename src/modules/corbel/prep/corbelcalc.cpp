/*
 * Defines the corbel's input schema, maps a loaded record onto CorbelInput, and wraps the design
 * engine as the "bracket" calculation. The calculation's path is flat record → loadCorbelState
 * (schema defaults filled in) → withoutUi → inputOf → design → Calculation. Corrections are found
 * by comparing the given flat record with the loaded one. A non-ok engine status yields an Input
 * verdict whose blocking list is the engine's warnings. Otherwise the verdict is Ok and the notes
 * are also copied into the result as plain messages.
 */
#include "modules/corbel/prep/corbelcalc.h"

#include <cmath>

namespace kesto::corbel {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def, {}, true}; }
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    // Choice fields set keepText, which number fields do not.
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
// Each integer becomes an option whose value is the number and whose label is its decimal text,
// e.g. 24 → {24, "24"}.
std::vector<Option> nums(std::initializer_list<int> v) {
    std::vector<Option> o;
    for (int x : v) o.push_back({x, std::to_string(x)});
    return o;
}
std::vector<Option> bars() {
    std::vector<Option> o;
    for (const char* b : {"D10", "D13", "D16", "D19", "D22", "D25", "D29", "D32", "D35"}) o.push_back({b, b});
    return o;
}
// A missing or non-numeric entry gives NaN rather than a default, so it reaches design as NaN.
double numOf(const Json& S, const char* key) {
    const Json v = S.value(key, Json());
    return v.is_number() ? v.get<double>() : NAN;
}
// def is used when the key is absent or holds anything but a string.
std::string strOf(const Json& S, const char* key, const std::string& def) {
    const Json v = S.value(key, Json());
    return v.is_string() ? v.get<std::string>() : def;
}

}  // namespace

kit::Schema corbelSchema() {
    kit::Schema s;
    s.numbersToDefault = true;
    FieldSpec name{"name", FieldKind::Text, "BR1"};
    // The member name is excluded from the result.
    name.affectsResult = false;
    std::vector<Option> ifc;
    // Contact-surface options come from surfaces(), keyed by each surface's key and labelled by
    // its name.
    for (const auto& x : surfaces()) ifc.push_back({x.key, x.name});
    s.fields = {name,
                choice("fck", 24, nums({21, 24, 27, 30, 35, 40})),
                choice("fy", 400, nums({300, 350, 400, 500})),
                choice("lambda", "normal", {{"normal", "보통중량"}, {"sand", "모래경량"}, {"all", "전경량"}}),
                choice("ifc", "mono", ifc),
                choice("muMode", "auto", {{"auto", "면 μ × λ"}, {"user", "직접 입력"}}),
                number("mu", 1.4),
                number("h", 600),
                number("cover", 50),
                number("bw", 600),
                number("Lp", 700),
                number("h2", 300),
                number("av", 540),
                number("bpB", 300),
                number("bpL", 200),
                number("Vu", 200),
                number("Nuc", 100),
                choice("nucMode", "auto", {{"auto", "0.2Vu 이상"}, {"user", "입력값 그대로"}}),
                choice("mode", "req", {{"req", "소요량 산정"}, {"check", "실제 배근 검토"}}),
                choice("barMain", "D22", bars()),
                number("nMain", 3),
                choice("barH", "D13", bars()),
                number("nH", 2),
                choice("phiMode", "std", {{"std", "KDS 기본값"}, {"typed", "직접 입력"}}),
                number("phiV", 0.75),
                number("phiF", 0.75),
                number("phiB", 0.65)};
    return s;
}

// A non-object input is replaced by an empty object, so every field then takes its schema default.
Json loadCorbelState(const Json& flat) { return kit::loadState(corbelSchema(), flat.is_object() ? flat : Json::object()); }

CorbelInput inputOf(const Json& S) {
    CorbelInput in;
    in.name = strOf(S, "name", "BR1");
    in.fck = numOf(S, "fck");
    in.fy = numOf(S, "fy");
    in.lambda = strOf(S, "lambda", "normal");
    in.ifc = strOf(S, "ifc", "mono");
    in.muUser = strOf(S, "muMode", "auto") == "user";
    in.mu = numOf(S, "mu");
    // Each numeric input is written through a pointer to its member. The counts nMain and nH are
    // read as doubles too.
    for (auto [key, field] : {std::pair{"h", &in.h}, {"cover", &in.cover}, {"bw", &in.bw}, {"Lp", &in.Lp}, {"h2", &in.h2},
                              {"av", &in.av}, {"bpB", &in.bpB}, {"bpL", &in.bpL}, {"Vu", &in.Vu}, {"nMain", &in.nMain},
                              {"nH", &in.nH}})
        *field = numOf(S, key);
    // An absent or null Nuc means 0. Any other non-number still becomes NaN through numOf.
    in.Nuc = S.value("Nuc", Json()).is_null() ? 0 : numOf(S, "Nuc");
    in.nucUser = strOf(S, "nucMode", "auto") == "user";
    in.check = strOf(S, "mode", "req") == "check";
    in.barMain = strOf(S, "barMain", "D22");
    in.barH = strOf(S, "barH", "D13");
    // The φ values are read only in typed mode. Otherwise CorbelInput's own values stay.
    if (strOf(S, "phiMode", "std") == "typed") {
        in.phiV = numOf(S, "phiV");
        in.phiF = numOf(S, "phiF");
        in.phiB = numOf(S, "phiB");
    }
    return in;
}

kit::CalcEntry corbelCalculation() {
    return {"bracket", [](const Json& flat, const kit::CalcContext&) {
                // UI-only keys are stripped before the record is turned into engine input.
                const Json S = kit::withoutUi(loadCorbelState(flat));
                const CorbelResult res = design(inputOf(S));
                kit::Calculation c;
                // Differences between what was given and what was loaded become the corrections
                // list.
                c.corrections = kit::correctionsOf(flat, S);
                c.result = res.r;
                // On a failed status the result keeps the engine's r but gets no notes array or
                // status field.
                if (res.status != Status::ok) {
                    c.verdict = kit::Verdict::Input;
                    c.blocking = res.warnings;
                    return c;
                }
                c.verdict = kit::Verdict::Ok;
                c.notes = res.notes;
                Json notes = Json::array();
                for (const auto& n : res.notes) notes.push_back(n.message);
                // The notes are also stored as plain strings in the result, so consumers of the
                // result alone can show them.
                c.result["notes"] = notes;
                c.result["status"] = "ok";
                return c;
            }};
}

}  // namespace kesto::corbel
