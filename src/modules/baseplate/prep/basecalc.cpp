/*
 * Turns a flat saved record into the base plate engine's input and wraps the engine's result as a
 * calculation. baseSchema lists every field with its kind, default and options. loadBaseState runs
 * a record through that schema and then repairs combinations that span fields. inputOf reads the
 * loaded record into a BaseInput, scaling loads from kN and kN·m to N and N·mm. runBase pairs that
 * input with design's result, and verdictOf maps the result's status to a verdict; baseCalculation
 * chains these steps in that order under the id "base".
 */
#include "modules/baseplate/prep/basecalc.h"

#include <algorithm>
#include <cmath>

#include "modules/steel/engine/steelengine.h"

namespace kesto::baseplate {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def, {}}; }
// Same as number but with allowBlank set; the test shows that a non-number Dp loads as null
// instead of its default of 600, which inputOf then reads as NaN.
FieldSpec blankable(const char* key, double def) {
    FieldSpec f{key, FieldKind::Number, def, {}};
    f.allowBlank = true;
    return f;
}
// The default may be text or a number (fck and the counts use numbers); the test shows that an
// unlisted value, such as nx 7 or support "roof", loads as the default.
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
// affectsResult comes from the caller; both uses (projName, name) pass false.
FieldSpec text(const char* key, const char* def, bool affects) {
    FieldSpec f{key, FieldKind::Text, def, {}};
    f.affectsResult = affects;
    return f;
}
// Options run from lo to 4 inclusive, each valued by the int and labelled by its digits; counts(1)
// gives 1, 2, 3, 4, and lo above 4 gives none.
std::vector<Option> counts(int lo) {
    std::vector<Option> o;
    for (int i = lo; i <= 4; ++i) o.push_back({i, std::to_string(i)});
    return o;
}

// Yields def (NaN unless given) when the key is absent, is not a number, or holds an infinite
// value, so a blank field reaches the engine as NaN.
double numOf(const Json& S, const char* key, double def = NAN) {
    const Json v = S.value(key, Json());
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : def;
}
std::string strOf(const Json& S, const char* key, const std::string& def) {
    const Json v = S.value(key, Json());
    return v.is_string() ? v.get<std::string>() : def;
}
// Rounds to the nearest integer with lround (2.5 → 3) and falls back to def whenever numOf yields
// NaN.
int intOf(const Json& S, const char* key, int def) {
    const double v = numOf(S, key);
    return std::isfinite(v) ? static_cast<int>(std::lround(v)) : def;
}

}  // namespace

// The section, plate steel, bolt, material and anchor type options are rebuilt from their
// catalogues on each call, so the choice lists follow those catalogues.
kit::Schema baseSchema() {
    kit::Schema s;
    s.ver = 1;
    // As the test shows, a non-number in a plain number field loads as its default (t "x" → 16).
    s.numbersToDefault = true;
    std::vector<Option> secs;
    for (const auto& r : steel::hRows()) secs.push_back({r.name, r.name});
    std::vector<Option> plate;
    for (const auto& p : steels()) plate.push_back({p.name, p.name});
    std::vector<Option> bolts, mats, types;
    for (const auto& b : anchors::bolts()) bolts.push_back({b.name, b.name});
    for (const auto& m : anchors::materials()) mats.push_back({m.name, m.name});
    for (const auto& t : anchors::anchorTypes()) types.push_back({t.id, t.label});
    s.fields = {text("projName", "", false),
                text("name", "BP1", false),
                choice("shape", "H", {{"H", "H형강"}, {"P", "원형강관"}}),
                choice("secMode", "db", {{"db", "KS 규격"}, {"user", "직접"}}),
                choice("sec", "H-200x200x8x12", secs),
                number("d", 200),
                number("bf", 200),
                number("tw", 8),
                number("tf", 12),
                blankable("D", 300),
                blankable("tp", 9),
                choice("steel", "SS275", plate),
                choice("ribSteel", "SS275", plate),
                choice("fck", 24, {{21, "21"}, {24, "24"}, {27, "27"}, {30, "30"}, {35, "35"}, {40, "40"}}),
                choice("lambda", "normal", {{"normal", "보통"}, {"sand", "모래경량"}, {"all", "전경량"}}),
                choice("src", "manual", {{"manual", "직접"}, {"gen", "From Gen"}}),
                number("Pu", 200),
                number("Mx", 0),
                number("My", 0),
                number("Vx", 0),
                number("Vy", 0),
                number("B", 400),
                number("N", 400),
                number("t", 16),
                number("grout", 30),
                blankable("Dp", 600),
                choice("support", "ped", {{"ped", "페데스탈"}, {"found", "기초면"}}),
                number("B2", 600),
                number("N2", 600),
                number("ha", 1000),
                choice("rib", "off", {{"off", "없음"}, {"on", "적용"}}),
                number("tr", 9),
                number("hr", 100),
                choice("nr", 2, counts(1)),
                choice("install", "cast", {{"cast", "선설치"}, {"post", "후설치"}}),
                choice("atype", "headed", types),
                choice("bolt", "M20", bolts),
                choice("bmat", "4.6", mats),
                number("hef", 300),
                number("eh", 60),
                number("tauCr", 1.4),
                number("tauUncr", 2.1),
                number("Np", 0),
                choice("concrete", "cracked", {{"cracked", "균열"}, {"uncracked", "비균열"}}),
                choice("supp", "none", {{"none", "없음"}, {"yes", "있음"}}),
                number("kc", 0),
                number("ex", 50),
                number("ey", 50),
                choice("nx", 2, counts(1)),
                choice("ny", 2, counts(1)),
                blankable("dc", 50),
                blankable("nb", 6),
                choice("shearTr", "anchor", {{"anchor", "앵커볼트"}, {"friction", "마찰 병용"}}),
                choice("phiMode", "kds", {{"kds", "KDS"}, {"user", "직접"}})};
    // The seven phi fields default to the KDS factors without supplementary reinforcement and are
    // appended after the main list; inputOf reads them only in "user" phiMode.
    const Phi p = phiKds(false);
    // The first pair fixes the element type as pair<const char*, double>, and the remaining braced
    // pairs convert to it.
    for (auto [k, v] : {std::pair{"phiPlate", p.plate}, {"phiBrg", p.bearing}, {"phiST", p.steelT}, {"phiSV", p.steelV},
                        {"phiCT", p.concT}, {"phiP", p.pullout}, {"phiCV", p.concV}})
        s.fields.push_back(number(k, v));
    return s;
}

// A non-object record is treated as empty, so every field takes its default.
Json loadBaseState(const Json& flat) {
    Json S = kit::loadState(baseSchema(), flat.is_object() ? flat : Json::object());
    const auto types = anchors::typesOf(S["install"].get<std::string>());
    // An anchor type that does not belong to the record's installation is replaced with the first
    // type of that installation (post with headed → expT in the test), so typesOf must return at
    // least one type.
    if (std::find(types.begin(), types.end(), S["atype"].get<std::string>()) == types.end()) S["atype"] = types.front();
    // This runs after the schema pass, so a saved "on" for a pipe is overridden and inputOf later
    // reads ribs as false.
    if (S["shape"] == "P") S["rib"] = "off";
    return S;
}

// Geometry is read with a NaN default, so a blank field stays NaN for the engine to reject. Loads
// are scaled to engine units: Pu 200 kN → 200000 N and Mx 1.5 kN·m → 1.5e6 N·mm.
BaseInput inputOf(const Json& S) {
    BaseInput in;
    in.pipe = strOf(S, "shape", "H") == "P";
    in.d = numOf(S, "d");
    in.bf = numOf(S, "bf");
    in.tw = numOf(S, "tw");
    in.tf = numOf(S, "tf");
    // In catalogue mode the matching row overrides the typed d, bf, tw and tf. With no match, the
    // typed values stay; the loop does not break, so the last row with that name wins.
    if (strOf(S, "secMode", "db") == "db") {
        const std::string name = strOf(S, "sec", "");
        for (const auto& r : steel::hRows())
            if (r.name == name) {
                in.d = r.H;
                in.bf = r.B;
                in.tw = r.tw;
                in.tf = r.tf;
            }
    }
    in.D = numOf(S, "D");
    in.tp = numOf(S, "tp");
    in.B = numOf(S, "B");
    in.N = numOf(S, "N");
    in.t = numOf(S, "t");
    // Unlike the other dimensions, a missing grout thickness counts as 0 and not NaN.
    in.grout = numOf(S, "grout", 0);
    in.Dp = numOf(S, "Dp");
    in.dc = numOf(S, "dc");
    // A blank bolt count for the pipe layout becomes 0.
    in.nb = intOf(S, "nb", 0);
    in.fck = numOf(S, "fck");
    in.Fy = steelFy(strOf(S, "steel", ""));
    in.FyRib = steelFy(strOf(S, "ribSteel", ""));
    in.lambda = anchors::lambdaOf(strOf(S, "lambda", ""));
    in.Pu = numOf(S, "Pu") * 1e3;
    in.Mx = numOf(S, "Mx") * 1e6;
    in.My = numOf(S, "My") * 1e6;
    in.Vx = numOf(S, "Vx") * 1e3;
    in.Vy = numOf(S, "Vy") * 1e3;
    in.pedestal = strOf(S, "support", "ped") == "ped";
    in.B2 = numOf(S, "B2");
    in.N2 = numOf(S, "N2");
    in.ha = numOf(S, "ha");
    in.ribs = strOf(S, "rib", "off") == "on";
    in.tr = numOf(S, "tr");
    in.hr = numOf(S, "hr");
    in.nr = intOf(S, "nr", 0);
    in.bolt = strOf(S, "bolt", "");
    in.mat = strOf(S, "bmat", "");
    in.anchor.type = strOf(S, "atype", "");
    in.anchor.hef = numOf(S, "hef");
    in.anchor.eh = numOf(S, "eh", 0);
    in.anchor.tauCr = numOf(S, "tauCr", 0);
    in.anchor.tauUncr = numOf(S, "tauUncr", 0);
    // Np is entered in kN and stored in N.
    in.anchor.Np = numOf(S, "Np", 0) * 1e3;
    // Any value other than "uncracked", including a missing one, counts as cracked.
    in.anchor.cracked = strOf(S, "concrete", "cracked") != "uncracked";
    in.anchor.kc = numOf(S, "kc", 0);
    in.ex = numOf(S, "ex");
    in.ey = numOf(S, "ey");
    // Missing anchor counts per direction default to 1.
    in.nx = intOf(S, "nx", 1);
    in.ny = intOf(S, "ny", 1);
    in.friction = strOf(S, "shearTr", "anchor") == "friction";
    // Supplementary reinforcement matters only in KDS mode; in user mode the seven factors come
    // from the record as entered.
    const bool supp = strOf(S, "supp", "none") == "yes";
    if (strOf(S, "phiMode", "kds") == "user") {
        in.phi.plate = numOf(S, "phiPlate");
        in.phi.bearing = numOf(S, "phiBrg");
        in.phi.steelT = numOf(S, "phiST");
        in.phi.steelV = numOf(S, "phiSV");
        in.phi.concT = numOf(S, "phiCT");
        in.phi.pullout = numOf(S, "phiP");
        in.phi.concV = numOf(S, "phiCV");
    } else {
        in.phi = phiKds(supp);
    }
    return in;
}

// The input is kept alongside the result so that later steps can reuse it without rebuilding.
BaseRun runBase(const Json& S) {
    BaseRun r;
    r.in = inputOf(S);
    r.res = design(r.in);
    return r;
}

// The result JSON is always attached. A non-ok status gives an Input verdict whose blocking list
// is the engine's warnings, with no notes. Any ok status gives Ok even when some checks fail,
// since pass or fail is carried in the result.
kit::Calculation verdictOf(const BaseRun& r) {
    kit::Calculation c;
    c.result = r.res.toJson();
    if (r.res.status != Status::ok) {
        c.verdict = kit::Verdict::Input;
        c.blocking = r.res.warnings;
        return c;
    }
    c.verdict = kit::Verdict::Ok;
    c.notes = r.res.notes;
    return c;
}

kit::CalcEntry baseCalculation() {
    // The context argument is unused; the UI-only keys are removed before the run.
    return {"base", [](const Json& flat, const kit::CalcContext&) {
                const Json S = kit::withoutUi(loadBaseState(flat));
                BaseRun run = runBase(S);
                kit::Calculation c = verdictOf(run);
                // Corrections compare the raw record with the loaded one, so every field the
                // loading changed is reported.
                c.corrections = kit::correctionsOf(flat, S);
                // This comes last because run is moved into the detail here.
                kit::setDetail(c, std::move(run));
                return c;
            }};
}

}  // namespace kesto::baseplate
