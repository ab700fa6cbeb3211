/*
 * Defines the punching-shear record's fields, loads a flat record into a sanitised state, maps
 * that state onto the engine's PunchInput, runs the design and turns its result into a kit
 * verdict. Data passes in a fixed order: loadPunchState applies its own repairs and then
 * kit::loadState against punchSchema, inputOf reads the loaded state, design computes, and
 * verdictOf judges. punchCalculation joins these steps into the registered entry and reports how
 * the loaded record differs from the given one. applyHandoff lays a footing package over a state
 * and sends it back through loadPunchState, so a hand-over is sanitised the same way as an opened
 * file.
 */
#include "modules/punch/prep/punchcalc.h"

#include <cmath>

namespace kesto::punch {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

// A numeric field holding its default; the number and check helpers leave keepText unset.
FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def}; }
// Each choice field built here carries keepText = true. Options pair a stored value with its
// label, and that value may be a string or a number (fy, fyt, aux).
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
FieldSpec check(const char* key, bool def) { return {key, FieldKind::Check, def}; }

// Bars run from D10 to D35 (nine options). With small set, the break comes after D19 has been
// pushed, so the list ends at D19 and holds four options.
std::vector<Option> bars(bool small) {
    // Shear reinforcement is offered up to D19.
    std::vector<Option> o;
    for (const char* b : {"D10", "D13", "D16", "D19", "D22", "D25", "D29", "D32", "D35"}) {
        o.push_back({b, b});
        if (small && std::string(b) == "D19") break;
    }
    return o;
}

// A key that is missing, not a number or not finite gives def. That is NaN unless the caller
// passes one, so the engine receives NaN for such a field rather than a zero.
double numOf(const Json& S, const char* key, double def = NAN) {
    const Json v = S.value(key, Json());
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : def;
}
// Any non-string value, including a number, falls back to def.
std::string strOf(const Json& S, const char* key, const std::string& def) {
    const Json v = S.value(key, Json());
    return v.is_string() ? v.get<std::string>() : def;
}

}  // namespace

kit::Schema punchSchema() {
    kit::Schema s;
    s.ver = 1;
    // Per the tests, a number field holding something other than a number loads at its default:
    // "h": "x" becomes 400.
    s.numbersToDefault = true;
    // The project and member names are marked as not affecting the result, unlike every other
    // field here.
    FieldSpec proj{"projName", FieldKind::Text, ""};
    proj.affectsResult = false;
    FieldSpec name{"name", FieldKind::Text, "TYPE-A"};
    name.affectsResult = false;
    s.fields = {proj, name,
                choice("type", "slab", {{"slab", "슬래브"}, {"footing", "기초판"}}),
                choice("code", "kds", {{"kds", "KDS 14 20 22"}, {"aci", "ACI 318-19"}}),
                choice("matMode", "single", {{"single", "독립"}, {"mat", "매트"}}),
                check("infX", false),
                check("infY", false),
                number("fck", 24),
                choice("fy", 400, {{300, "300"}, {350, "350"}, {400, "400"}, {500, "500"}}),
                choice("lambda", "normal", {{"normal", "보통"}}),
                number("h", 400),
                number("cover", 80),
                choice("mainBar", "D22", bars(false)),
                number("sMx", 200),
                choice("barY", "D22", bars(false)),
                number("sMy", 200),
                choice("outer", "auto", {{"auto", "자동"}, {"x", "X-DIR 바깥"}, {"y", "Y-DIR 바깥"}}),
                choice("colShape", "rect", {{"rect", "사각형"}, {"circ", "원형"}}),
                number("cx", 400),
                number("cy", 400),
                number("D", 500),
                number("Lx", 2.5),
                number("Ly", 2.5),
                number("ex", 0),
                number("ey", 0),
                choice("edgeMode", "inner", {{"inner", "내부"}, {"edge", "연단거리 입력"}}),
                number("aXm", 0),
                number("aXp", 0),
                number("aYm", 0),
                number("aYp", 0),
                number("Pu", 360),
                number("Mux", 240),
                number("Muy", 120),
                check("deduct", true),
                choice("momSign", "abs", {{"abs", "상쇄 없음"}, {"signed", "부호 그대로"}}),
                choice("trMode", "check", {{"check", "검토"}}),
                choice("srKind", "none", {{"none", "없음"}, {"stirrup", "스터럽"}, {"stud", "스터드"}}),
                choice("srBar", "D13", bars(true)),
                number("nFx", 2),
                number("nFy", 2),
                number("srS", 100),
                number("s0", 0),
                number("rows", 4),
                choice("fyt", 400, {{300, "300"}, {400, "400"}, {500, "500"}}),
                check("shaft250", false),
                choice("aux", 0, {{0, "0"}}),
                choice("outerShape", "poly", {{"poly", "45° 다각형"}, {"round", "모서리 둥근"}}),
                choice("phiMode", "std", {{"std", "0.85 · 0.75"}, {"typed", "직접"}}),
                number("phiF", kPhiF),
                number("phiV", kPhiV)};
    return s;
}

// The repairs below must run before kit::loadState, because the schema resets an unknown choice to
// its default and would otherwise drop the information they recover.
Json loadPunchState(const Json& flat) {
    const kit::Schema schema = punchSchema();
    Json given = flat.is_object() ? flat : Json::object();
    // "aci14" is not among the code options, so without this rename it would load as the default
    // "kds".
    if (given.value("code", Json()) == "aci14") given["code"] = "aci";
    // An unknown Y-DIR bar takes the X-DIR bar.
    if (given.contains("barY")) {
        // kit::sameOption compares each stored option value with the given barY. A barY that
        // matches none, such as "D99", takes mainBar. With no mainBar present it is left for the
        // schema to reset.
        bool known = false;
        for (const auto& o : schema.field("barY")->options) known = known || kit::sameOption(o.value, given["barY"]);
        if (!known && given.contains("mainBar")) given["barY"] = given["mainBar"];
    }
    // A record that names the mat directions only (a saved file) decides the mat choice; a mat in one
    // direction only is a full mat.
    if (!given.contains("matMode") && (given.value("infX", Json(false)) == true || given.value("infY", Json(false)) == true))
        given["matMode"] = "mat";
    Json S = kit::loadState(schema, given);
    // After loading, both flags mirror matMode. The test's infX true with infY false therefore
    // loads as both true.
    S["infX"] = S["infY"] = S["matMode"] == "mat";
    return S;
}

// Fields are read from an already loaded state. Some are gated by member type, so the values a
// slab keeps for footing-only fields, and the reverse, never reach the engine.
PunchInput inputOf(const Json& S) {
    PunchInput in;
    in.name = strOf(S, "name", "TYPE-A");
    in.footing = strOf(S, "type", "slab") == "footing";
    const std::string code = strOf(S, "code", "kds");
    in.code = code == "aci" ? Code::aci : code == "aci14" ? Code::aci14 : Code::kds;
    // The mat directions count only for a footing; a slab always has both false.
    in.infX = in.footing && S.value("infX", false) == true;
    in.infY = in.footing && S.value("infY", false) == true;
    in.fck = numOf(S, "fck");
    in.fy = numOf(S, "fy");
    in.lambda = 1.0;
    in.h = numOf(S, "h");
    in.cover = numOf(S, "cover");
    in.mainBar = strOf(S, "mainBar", "D22");
    in.barY = strOf(S, "barY", in.mainBar);
    in.sMx = numOf(S, "sMx");
    in.sMy = numOf(S, "sMy");
    in.outer = strOf(S, "outer", "auto");
    in.circ = strOf(S, "colShape", "rect") == "circ";
    in.cx = numOf(S, "cx");
    in.cy = numOf(S, "cy");
    in.D = numOf(S, "D");
    in.Lx = numOf(S, "Lx");
    in.Ly = numOf(S, "Ly");
    // ex and ey are read only for footings; a slab gets 0 whatever the record holds.
    in.ex = in.footing ? numOf(S, "ex") : 0;
    in.ey = in.footing ? numOf(S, "ey") : 0;
    // Edge distances are switched on only for a slab whose edgeMode is "edge". The four a-values
    // are still copied for every record.
    in.edge = !in.footing && strOf(S, "edgeMode", "inner") == "edge";
    in.aXm = numOf(S, "aXm");
    in.aXp = numOf(S, "aXp");
    in.aYm = numOf(S, "aYm");
    in.aYp = numOf(S, "aYp");
    in.Pu = numOf(S, "Pu");
    in.Mux = numOf(S, "Mux");
    in.Muy = numOf(S, "Muy");
    in.deduct = S.value("deduct", true) == true;
    in.signedMoments = strOf(S, "momSign", "abs") == "signed";
    in.trReq = strOf(S, "trMode", "check") == "req";
    in.sr.kind = strOf(S, "srKind", "none");
    in.sr.bar = strOf(S, "srBar", "D13");
    // Counts are rounded to the nearest integer, so 2.4 gives 2 and 2.5 gives 3. A missing count
    // gives 0 because the default here is 0, not NaN.
    in.sr.nFx = static_cast<int>(std::lround(numOf(S, "nFx", 0)));
    in.sr.nFy = static_cast<int>(std::lround(numOf(S, "nFy", 0)));
    in.sr.s = numOf(S, "srS");
    in.sr.s0 = numOf(S, "s0", 0);
    in.sr.rows = static_cast<int>(std::lround(numOf(S, "rows", 0)));
    in.sr.fyt = numOf(S, "fyt");
    in.sr.shaft250 = S.value("shaft250", false) == true;
    // aux is truncated rather than rounded, unlike the three counts above.
    in.sr.aux = static_cast<int>(numOf(S, "aux", 0));
    in.roundOuter = strOf(S, "outerShape", "poly") == "round";
    // The φ values are overwritten only in "typed" mode. Otherwise they stay at PunchInput's own
    // initial values.
    if (strOf(S, "phiMode", "std") == "typed") {
        in.phiF = numOf(S, "phiF");
        in.phiV = numOf(S, "phiV");
    }
    return in;
}

// The input is kept next to the result so that later steps can read both from one run.
PunchRun runPunch(const Json& S) {
    PunchRun r;
    r.in = inputOf(S);
    r.res = design(r.in);
    return r;
}

// When the status is not ok, the engine's warnings become blocking messages with an Input verdict
// and its notes are dropped. When it is ok, every note is attached with an empty key.
kit::Calculation verdictOf(const PunchRun& r) {
    kit::Calculation c;
    c.result = r.res.toJson();
    if (r.res.status != Status::ok) {
        c.verdict = kit::Verdict::Input;
        c.blocking = r.res.warnings;
        return c;
    }
    c.verdict = kit::Verdict::Ok;
    for (const auto& n : r.res.notes) c.notes.push_back({"", n});
    return c;
}

// Rejects anything that is not an object from "foot" with a finite numeric "at". Age is nowMs − at
// and must stay below 300,000 ms: a package stamped 1,000,000 is taken at 1,299,999 and refused at
// 1,300,000.
Json applyHandoff(const Json& S, const Json& pkg, long long nowMs) {
    if (!pkg.is_object() || pkg.value("from", Json()) != "foot") return Json();
    const Json at = pkg.value("at", Json());
    if (!at.is_number() || !std::isfinite(at.get<double>())) return Json();
    const double age = static_cast<double>(nowMs) - at.get<double>();
    if (age >= kHandoffMaxAgeMs) return Json();
    Json out = S;
    // A key is copied only when the package holds a finite number for it; otherwise S's value
    // stays.
    for (const char* k : {"fck", "fy", "h", "cover", "cx", "cy", "D", "Lx", "Ly", "ex", "ey", "Pu", "Mux", "Muy", "phiF", "phiV"})
        if (pkg.contains(k) && pkg[k].is_number() && std::isfinite(pkg[k].get<double>())) out[k] = pkg[k];
    for (const char* k : {"lambda", "colShape", "name"})
        if (pkg.contains(k) && pkg[k].is_string()) out[k] = pkg[k];
    // The one bar name fills both directions, so barY cannot keep a stale value.
    if (pkg.contains("mainBar") && pkg["mainBar"].is_string()) out["mainBar"] = out["barY"] = pkg["mainBar"];
    // These are forced whatever S or the package holds. The flags are set false to agree with
    // "single", and reloading at the end sanitises the merged record.
    out["type"] = "footing";
    out["matMode"] = "single";
    out["infX"] = out["infY"] = false;
    out["phiMode"] = "typed";
    out["srKind"] = "none";
    out["src"] = "기초";
    return loadPunchState(out);
}

// withoutUi is applied to the loaded state before the run. The corrections compare the raw flat
// record with that stripped state.
kit::CalcEntry punchCalculation() {
    return {"punch", [](const Json& flat, const kit::CalcContext&) {
                const Json S = kit::withoutUi(loadPunchState(flat));
                kit::Calculation c = verdictOf(runPunch(S));
                c.corrections = kit::correctionsOf(flat, S);
                return c;
            }};
}

}  // namespace kesto::punch
