/*
 * Turns the flat embedded-plate record into engine input and wraps the engine's result as a
 * calculation. embedSchema lists every field with its default and its option list. loadEmbedState
 * loads a record against that schema and replaces an anchor type that the chosen installation does
 * not offer. autoSizes resolves the beam dimensions and the "auto" plate sizes. inputOf converts
 * screen units to N and N·mm and picks the φ set. embedCalculation runs these steps in order
 * (load, kit::withoutUi, inputOf, design, verdictOf), so the engine only ever sees a loaded
 * record.
 */
#include "modules/embed/prep/embedcalc.h"

#include <algorithm>
#include <cmath>

#include "modules/steel/engine/steelengine.h"

namespace kesto::embed {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

// Number fields carry a double default and no options; the schema's numbersToDefault flag decides
// what happens to a non-number.
FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def, {}}; }
// Only choice fields set keepText; number, check and text fields leave it as the struct gives it.
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
FieldSpec check(const char* key, bool def) { return {key, FieldKind::Check, def, {}}; }
// Text fields are flagged as not affecting the result, so the project and member names can change
// without the calculation depending on them.
FieldSpec text(const char* key, const char* def) {
    FieldSpec f{key, FieldKind::Text, def, {}};
    f.affectsResult = false;
    return f;
}
// Numeric options 1 to 4, used for the anchor column and row counts.
std::vector<Option> counts() { return {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}}; }
std::vector<Option> onOff() { return {{"off", "없음"}, {"on", "적용"}}; }

// Returns the stored value only when it is a finite JSON number. A string, null, missing key, NaN
// or infinity all give def. def defaults to NaN, so an unset field reaches the engine as NaN
// rather than as zero.
double numOf(const Json& S, const char* key, double def = NAN) {
    const Json v = S.value(key, Json());
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : def;
}
std::string strOf(const Json& S, const char* key, const std::string& def) {
    const Json v = S.value(key, Json());
    return v.is_string() ? v.get<std::string>() : def;
}
// Rounds to the nearest integer, for example 2.6 to 3; a non-finite or missing value gives def.
int intOf(const Json& S, const char* key, int def) {
    const double v = numOf(S, key);
    return std::isfinite(v) ? static_cast<int>(std::lround(v)) : def;
}

}  // namespace

// The section, plate steel, bolt, material and anchor-type option lists are rebuilt from the
// catalogues on each call. The choices therefore follow whatever those tables return.
kit::Schema embedSchema() {
    kit::Schema s;
    s.ver = 1;
    s.numbersToDefault = true;
    std::vector<Option> secs, plate, bolts, mats, types;
    for (const auto& r : steel::hRows()) secs.push_back({r.name, r.name});
    for (const auto& p : steels()) plate.push_back({p.name, p.name});
    for (const auto& b : anchors::bolts()) bolts.push_back({b.name, b.name});
    for (const auto& m : anchors::materials()) mats.push_back({m.name, m.name});
    for (const auto& t : anchors::anchorTypes()) types.push_back({t.id, t.label});
    s.fields = {text("projName", ""),
                text("name", "EP1"),
                choice("conn", "shear", {{"shear", "전단 접합"}, {"moment", "모멘트 접합"}}),
                choice("secMode", "db", {{"db", "KS 규격"}, {"user", "직접"}}),
                choice("sec", "H-400x200x8x13", secs),
                number("d", 400),
                number("bf", 200),
                number("tw", 8),
                number("tf", 13),
                number("rf", 16),
                choice("steel", "SS275", plate),
                choice("ribSteel", "SS275", plate),
                choice("fck", 24, {{21, "21"}, {24, "24"}, {27, "27"}, {30, "30"}, {35, "35"}, {40, "40"}}),
                choice("lambda", "normal", {{"normal", "보통"}, {"sand", "모래경량"}, {"all", "전경량"}}),
                choice("pctMode", "off", {{"off", "안 씀"}, {"on", "적용"}}),
                number("pct", 50),
                number("Nu", 0),
                number("Mx", 0),
                number("My", 0),
                number("Vx", 0),
                number("Vy", 25),
                choice("bMode", "auto", {{"auto", "자동"}, {"user", "직접"}}),
                choice("hMode", "auto", {{"auto", "자동"}, {"user", "직접"}}),
                number("B", 200),
                number("H", 342),
                number("t", 12),
                choice("bearM", "bear", {{"bear", "지압 병용"}, {"anchor", "앵커 전담"}}),
                choice("sp", "yes", {{"yes", "있음"}, {"no", "없음 (직접 용접)"}}),
                choice("spHMode", "auto", {{"auto", "자동"}, {"user", "직접"}}),
                number("spT", 10),
                number("spH", 342),
                number("spE", 90),
                number("spGap", 10),
                choice("hRib", "off", onOff()),
                number("hDr", 40),
                number("hH", 100),
                number("hT", 9),
                choice("vRib", "off", onOff()),
                number("vDr", 50),
                number("vH", 100),
                number("vT", 9),
                number("th", 300),
                check("eLOn", true),
                number("eL", 200),
                check("eROn", true),
                number("eR", 200),
                check("eTOn", true),
                number("eT", 200),
                check("eBOn", true),
                number("eB", 200),
                choice("install", "cast", {{"cast", "선설치"}, {"post", "후설치"}}),
                choice("atype", "headed", types),
                choice("bolt", "M16", bolts),
                choice("bmat", "4.6", mats),
                number("hef", 150),
                number("eh", 60),
                number("tauCr", 1.4),
                number("tauUncr", 2.1),
                number("headDia", 0),
                number("Np", 30),
                choice("concrete", "cracked", {{"cracked", "균열"}, {"uncracked", "비균열"}}),
                choice("supp", "none", {{"none", "없음"}, {"yes", "있음"}}),
                number("kc", 0),
                number("ex", 50),
                number("ey", 60),
                choice("ncol", 2, counts()),
                choice("nrow", 2, counts()),
                choice("phiMode", "kds", {{"kds", "KDS"}, {"midas", "midas"}, {"user", "직접"}})};
    // The nine φ fields take their defaults from phiKds(false) and are appended after the main
    // list. Their order matches the Phi member order that inputOf's "user" branch reads back.
    const Phi p = phiKds(false);
    for (auto [k, v] : {std::pair{"phiPlate", p.plate}, {"phiBrg", p.bearing}, {"phiYield", p.yield}, {"phiRupture", p.rupture},
                        {"phiST", p.steelT}, {"phiSV", p.steelV}, {"phiCT", p.concT}, {"phiCV", p.concV}, {"phiP", p.pullout}})
        s.fields.push_back(number(k, v));
    return s;
}

// A non-object record is loaded as an empty object, so every field takes its default. The anchor
// type is then checked against typesOf(install) and, if absent, replaced by that list's first
// entry; the test shows "J" under "post" becoming "expT".
Json loadEmbedState(const Json& flat) {
    Json S = kit::loadState(embedSchema(), flat.is_object() ? flat : Json::object());
    const auto types = anchors::typesOf(S["install"].get<std::string>());
    if (std::find(types.begin(), types.end(), S["atype"].get<std::string>()) == types.end()) S["atype"] = types.front();
    return S;
}

// Starts from the typed beam dimensions, with rf defaulting to 0. In "db" mode each catalogue row
// whose name matches overwrites them; the loop does not stop early, so the last match wins. An
// unknown name leaves the typed values in place.
AutoSizes autoSizes(const Json& S) {
    AutoSizes a;
    a.d = numOf(S, "d");
    a.bf = numOf(S, "bf");
    a.tw = numOf(S, "tw");
    a.tf = numOf(S, "tf");
    a.r = numOf(S, "rf", 0);
    if (strOf(S, "secMode", "db") == "db") {
        const std::string name = strOf(S, "sec", "");
        for (const auto& r : steel::hRows())
            if (r.name == name) {
                a.d = r.H;
                a.bf = r.B;
                a.tw = r.tw;
                a.tf = r.tf;
                a.r = r.r1;
            }
    }
    // Automatic shear plate height is the web clear height d − 2tf − 2r. For H-400x200x8x13 with r
    // 16 that is 400 − 26 − 32 = 342.
    a.spH = strOf(S, "spHMode", "auto") == "auto" ? a.d - 2 * a.tf - 2 * a.r : numOf(S, "spH");
    const bool sp = strOf(S, "sp", "yes") == "yes";
    a.B = strOf(S, "bMode", "auto") == "auto" ? a.bf : numOf(S, "B");
    // Automatic plate height uses the spH just computed when a shear plate is present, otherwise
    // d. A typed spH in "user" spHMode therefore also drives the automatic H. Automatic width is
    // bf.
    a.H = strOf(S, "hMode", "auto") == "auto" ? (sp ? a.spH : a.d) : numOf(S, "H");
    return a;
}

EmbedInput inputOf(const Json& S) {
    EmbedInput in;
    const AutoSizes a = autoSizes(S);
    in.moment = strOf(S, "conn", "shear") == "moment";
    in.d = a.d;
    in.bf = a.bf;
    in.tw = a.tw;
    in.tf = a.tf;
    // An unknown plate or rib steel name yields a null row, and the strengths become NaN.
    const PlateSteel* ps = steel(strOf(S, "steel", ""));
    in.Fy = ps ? ps->Fy : NAN;
    in.Fu = ps ? ps->Fu : NAN;
    const PlateSteel* rs = steel(strOf(S, "ribSteel", ""));
    in.FyRib = rs ? rs->Fy : NAN;
    in.fck = numOf(S, "fck");
    in.lambda = anchors::lambdaOf(strOf(S, "lambda", ""));
    in.pctMode = strOf(S, "pctMode", "off") == "on";
    in.pct = numOf(S, "pct");
    // Forces are converted from kN to N and moments from kN·m to N·mm; for example Vy 25 becomes
    // 25e3.
    in.Nu = numOf(S, "Nu") * 1e3;
    in.Mx = numOf(S, "Mx") * 1e6;
    in.My = numOf(S, "My") * 1e6;
    in.Vx = numOf(S, "Vx") * 1e3;
    in.Vy = numOf(S, "Vy") * 1e3;
    in.B = a.B;
    in.H = a.H;
    in.t = numOf(S, "t");
    in.bear = strOf(S, "bearM", "bear") == "bear";
    in.sp = strOf(S, "sp", "yes") == "yes";
    in.spT = numOf(S, "spT");
    in.spH = a.spH;
    in.spE = numOf(S, "spE");
    // spGap falls back to 0 when missing, while spT and spE stay NaN.
    in.spGap = numOf(S, "spGap", 0);
    in.hRib = {strOf(S, "hRib", "off") == "on", numOf(S, "hDr"), numOf(S, "hH"), numOf(S, "hT")};
    in.vRib = {strOf(S, "vRib", "off") == "on", numOf(S, "vDr"), numOf(S, "vH"), numOf(S, "vT")};
    in.th = numOf(S, "th");
    // A missing "On" flag counts as checked. An unchecked side gets anchors::kInf instead of its
    // distance, which the report then prints as "충분".
    auto side = [&](const char* on, const char* key) { return S.value(on, true) == true ? numOf(S, key) : anchors::kInf; };
    in.eL = side("eLOn", "eL");
    in.eR = side("eROn", "eR");
    in.eT = side("eTOn", "eT");
    in.eB = side("eBOn", "eB");
    in.bolt = strOf(S, "bolt", "");
    in.mat = strOf(S, "bmat", "");
    in.anchor.type = strOf(S, "atype", "");
    in.anchor.hef = numOf(S, "hef");
    in.anchor.eh = numOf(S, "eh", 0);
    in.anchor.tauCr = numOf(S, "tauCr", 0);
    in.anchor.tauUncr = numOf(S, "tauUncr", 0);
    in.anchor.headDia = numOf(S, "headDia", 0);
    // Np is entered in kN and becomes N: 30 becomes 30e3.
    in.anchor.Np = numOf(S, "Np", 0) * 1e3;
    // Any concrete value other than "uncracked" is treated as cracked.
    in.anchor.cracked = strOf(S, "concrete", "cracked") != "uncracked";
    in.anchor.kc = numOf(S, "kc", 0);
    in.ex = numOf(S, "ex");
    in.ey = numOf(S, "ey");
    in.ncol = intOf(S, "ncol", 1);
    in.nrow = intOf(S, "nrow", 1);
    // "user" reads the nine φ fields in Phi member order and "midas" takes the fixed phiMidas set.
    // Any other value, including "kds", uses phiKds with the supplementary-reinforcement flag from
    // "supp".
    const std::string mode = strOf(S, "phiMode", "kds");
    if (mode == "user") {
        in.phi = {numOf(S, "phiPlate"), numOf(S, "phiBrg"), numOf(S, "phiYield"), numOf(S, "phiRupture"), numOf(S, "phiST"),
                  numOf(S, "phiSV"),    numOf(S, "phiCT"),  numOf(S, "phiCV"),    numOf(S, "phiP")};
    } else if (mode == "midas") {
        in.phi = phiMidas();
    } else {
        in.phi = phiKds(strOf(S, "supp", "none") == "yes");
    }
    return in;
}

// The input is kept beside the result so the calculation's detail carries both.
EmbedRun runEmbed(const Json& S) {
    EmbedRun r;
    r.in = inputOf(S);
    r.res = design(r.in);
    return r;
}

// The result JSON is set in both branches. A non-ok status gives an Input verdict with the engine
// warnings as blocking messages and no notes; an ok status gives Ok with the engine's notes.
kit::Calculation verdictOf(const EmbedRun& r) {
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

kit::CalcEntry embedCalculation() {
    return {"embed", [](const Json& flat, const kit::CalcContext&) {
                // The record is loaded, then passed through kit::withoutUi before anything reads
                // it. The same S is then compared against the original flat record to list the
                // corrections.
                const Json S = kit::withoutUi(loadEmbedState(flat));
                EmbedRun run = runEmbed(S);
                kit::Calculation c = verdictOf(run);
                c.corrections = kit::correctionsOf(flat, S);
                // The run is moved into the calculation's detail last, after the verdict and
                // corrections have been read from it.
                kit::setDetail(c, std::move(run));
                return c;
            }};
}

}  // namespace kesto::embed
