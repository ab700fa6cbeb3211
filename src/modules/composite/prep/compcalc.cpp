/*
 * Builds the composite beam module's input schema, turns a flat saved record into a sanitised
 * state, turns that state into a CompInput, and wraps the design call as the module's calculation
 * entry. compSchema gives every field and its default. loadCompState runs the kit loader over that
 * schema, clamps a few counts and, in DB section mode, overwrites the beam and girder dimensions
 * with the named table row. inputOf reads the state with its own fallbacks, and compCalculation
 * chains all three and maps the design status onto a verdict. Every section lookup goes through
 * rowNamed, so all steps land on the same fallback row.
 */
#include "modules/composite/prep/compcalc.h"

#include <cmath>

#include "modules/steel/engine/steelengine.h"

namespace kesto::comp {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def}; }
// Text-valued choice. It sets keepText, while numChoice, used for bar diameters, leaves keepText
// at the FieldSpec default.
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
FieldSpec numChoice(const char* key, double def, std::vector<Option> options) {
    return {key, FieldKind::Choice, def, std::move(options)};
}
FieldSpec check(const char* key, bool def) { return {key, FieldKind::Check, def}; }

// The grade and section option lists store the shown label as the value, so the saved value is the
// grade or section name itself.
std::vector<Option> grades() {
    std::vector<Option> o;
    for (const auto& g : steel::GRADES()) o.push_back({g, g});
    return o;
}
std::vector<Option> sections() {
    std::vector<Option> o;
    for (const auto& r : steel::hRows()) o.push_back({r.name, r.name});
    return o;
}
// Bar diameters are stored as numbers and shown with a D prefix, e.g. 16 becomes the option {16,
// "D16"}.
std::vector<Option> barList(std::initializer_list<int> ds) {
    std::vector<Option> o;
    for (int d : ds) o.push_back({d, "D" + std::to_string(d)});
    return o;
}

// Looks up a row in three steps: exact name match, else the first row 500 deep and 200 wide, else
// the first row. It returns null only when the table is empty. A name such as H-1x1x1x1 that
// matches nothing therefore yields the 500 × 200 row. The pointer refers into the table returned
// by hRows.
const steel::CandidateRow* rowNamed(const std::string& name) {
    const auto& rows = steel::hRows();
    for (const auto& r : rows)
        if (r.name == name) return &r;
    for (const auto& r : rows)
        if (r.H == 500 && r.B == 200) return &r;
    return rows.empty() ? nullptr : &rows.front();
}

// Default section for both the beam and the girder choice, taken from rowNamed's fallback order.
// It is empty only when the section table is empty.
std::string defaultName() {
    const steel::CandidateRow* r = rowNamed("");
    return r ? r->name : std::string();
}

// Accepts only finite numbers. Strings, booleans, missing keys, NaN and infinities all give def,
// and def is NaN when no default is passed. strOf and flag likewise fall back on any value of the
// wrong JSON type instead of converting it.
double numOf(const Json& S, const char* key, double def = NAN) {
    const Json v = S.value(key, Json());
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : def;
}
std::string strOf(const Json& S, const char* key, const std::string& def) {
    const Json v = S.value(key, Json());
    return v.is_string() ? v.get<std::string>() : def;
}
bool flag(const Json& S, const char* key, bool def) {
    const Json v = S.value(key, Json());
    return v.is_boolean() ? v.get<bool>() : def;
}

}  // namespace

kit::Schema compSchema() {
    kit::Schema s;
    s.ver = 1;
    s.numbersToDefault = true;
    FieldSpec proj{"projName", FieldKind::Text, ""};
    proj.affectsResult = false;
    FieldSpec name{"name", FieldKind::Text, "B1"};
    name.affectsResult = false;
    std::vector<Option> uses;
    for (const auto& u : VIB_USE()) uses.push_back({u.key, u.name});
    // Computed once so that secName and gName share one default row.
    const std::string sec = defaultName();
    s.fields = {proj, name,
                choice("form", "open", {{"open", "노출형"}, {"fix", "양단고정"}, {"enc", "매립형"}}),
                number("fck", 24),
                choice("grade", "SS275", grades()),
                number("fyr", 400), number("fys", 400), number("gam", 24.0),
                choice("secMode", "db", {{"db", "DB"}, {"user", "직접 입력"}}),
                choice("secName", sec, sections()),
                number("H", 500), number("B", 200), number("tw", 10), number("tf", 16), number("r", 20),
                number("Ds", 155), number("deckW", 0),
                check("deck", true),
                choice("deckDir", "perp", {{"perp", "보에 직각"}, {"para", "보와 평행"}}),
                number("hr", 75), number("sr", 200), number("br0", 65), number("br1", 58),
                numChoice("studD", 19, barList({13, 16, 19, 22, 25})),
                number("rows", 2), number("studS", 200), number("studL", 120), number("studFu", 400), number("studT", 100),
                number("L", 9), number("Bay", 4), number("Lb", 4.5), number("Cb", 1.0),
                choice("shape", "T", {{"T", "T형"}, {"halfT", "반T형"}}),
                number("over", 0),
                check("shored", false),
                number("Wc", 1500), number("Wf", 1000), number("Wl", 4000),
                number("nTop", 6), numChoice("dTop", 16, barList({10, 13, 16, 19, 22, 25, 29, 32})), number("drc", 50),
                check("vibOn", true),
                choice("vibUse", "office", uses),
                number("Kb", 10), number("beta", 0), number("floorW", 0),
                check("girdOn", false), number("Lg", 9),
                choice("gMode", "db", {{"db", "DB"}, {"user", "직접 입력"}}),
                choice("gName", sec, sections()),
                number("gH", 500), number("gB", 200), number("gtw", 10), number("gtf", 16), number("gr", 20),
                choice("gConn", "moment", {{"moment", "모멘트"}, {"shear", "전단"}}),
                check("gFix", false),
                number("dConFix", 25), number("dConN", 360), number("dDLN", 240), number("dLLN", 360),
                number("Bc", 500), number("Hc", 700), number("cc", 40), number("dSteel", 200),
                number("nT", 4), numChoice("dT", 25, barList({10, 13, 16, 19, 22, 25, 29, 32})),
                number("nB", 4), numChoice("dB", 25, barList({10, 13, 16, 19, 22, 25, 29, 32})),
                numChoice("stirD", 10, barList({10, 13, 16})), number("stirS", 300), number("legs", 2),
                number("Mu", 100), number("Vu", 100)};
    return s;
}

Json loadCompState(const Json& flat) {
    const kit::Schema schema = compSchema();
    Json S = kit::loadState(schema, flat.is_object() ? flat : Json::object());
    // These clamps run after loading and rely on loadState having left the keys as numbers. rows
    // is only floored: 0 becomes 1, and 1.5 stays 1.5.
    S["rows"] = std::max(1.0, S["rows"].get<double>());
    // legs is rounded before the floor: 1 → 2, 2.6 → 3, 1.4 → 1 → 2.
    S["legs"] = std::max(2.0, std::round(S["legs"].get<double>()));
    // Deflection divisors below 60 are raised to 60, e.g. dLLN 10 becomes 60.
    for (const char* k : {"dConN", "dDLN", "dLLN"}) S[k] = std::max(60.0, S[k].get<double>());
    // In DB mode, writes the row's name, H, B, tw, tf and r1 over the state, so typed dimensions
    // cannot disagree with the chosen section. In user mode the typed dimensions stay. The name is
    // read from the raw record, and an unmatched name is rewritten to the fallback row's name.
    auto lookUp = [&](const char* mode, const char* nameKey, const char* H, const char* B, const char* tw, const char* tf, const char* r) {
        if (S[mode] != "db") return;
        const Json given = flat.is_object() ? flat.value(nameKey, Json()) : Json();
        if (const steel::CandidateRow* row = rowNamed(given.is_string() ? given.get<std::string>() : "")) {
            S[nameKey] = row->name;
            S[H] = row->H;
            S[B] = row->B;
            S[tw] = row->tw;
            S[tf] = row->tf;
            S[r] = row->r1;
        }
    };
    lookUp("secMode", "secName", "H", "B", "tw", "tf", "r");
    lookUp("gMode", "gName", "gH", "gB", "gtw", "gtf", "gr");
    return S;
}

// The fallbacks here apply only when S lacks a valid value. Fields with no fallback, such as fck,
// H, L and the loads, then reach the design as NaN.
CompInput inputOf(const Json& S) {
    CompInput in;
    in.form = strOf(S, "form", "open");
    in.fck = numOf(S, "fck");
    in.grade = strOf(S, "grade", "SS275");
    in.fyr = numOf(S, "fyr", 400);
    in.fys = numOf(S, "fys", 400);
    in.gam = numOf(S, "gam", 24);
    const bool db = strOf(S, "secMode", "db") == "db";
    in.H = numOf(S, "H");
    in.B = numOf(S, "B");
    in.tw = numOf(S, "tw");
    in.tf = numOf(S, "tf");
    in.r = numOf(S, "r", 0);
    // The name is first built from the dimensions, and user mode keeps it. In DB mode the row
    // supplies the name, the dimensions and A, Ix and Iy, which are set only on this path.
    in.secName = steel::hName(in.H, in.B, in.tw, in.tf);
    if (db)
        if (const steel::CandidateRow* r = rowNamed(strOf(S, "secName", ""))) {
            in.secName = r->name;
            in.H = r->H;
            in.B = r->B;
            in.tw = r->tw;
            in.tf = r->tf;
            in.r = r->r1;
            in.A = r->A;
            in.Ix = r->Ix;
            in.Iy = r->Iy;
        }
    in.Ds = numOf(S, "Ds");
    in.deckW = numOf(S, "deckW", 0);
    in.deck = flag(S, "deck", true);
    in.deckDir = strOf(S, "deckDir", "perp");
    in.hr = numOf(S, "hr", 0);
    in.sr = numOf(S, "sr", 0);
    in.br0 = numOf(S, "br0", 0);
    in.br1 = numOf(S, "br1", 0);
    in.studD = numOf(S, "studD", 19);
    in.rows = numOf(S, "rows", 1);
    in.studS = numOf(S, "studS", 200);
    in.studL = numOf(S, "studL", 100);
    in.studFu = numOf(S, "studFu", STUD_FU);
    in.studT = numOf(S, "studT", 100);
    in.L = numOf(S, "L");
    in.Bay = numOf(S, "Bay");
    in.Lb = numOf(S, "Lb", 0);
    in.Cb = numOf(S, "Cb", 1);
    in.halfT = strOf(S, "shape", "T") == "halfT";
    in.over = numOf(S, "over", 0);
    in.shored = flag(S, "shored", false);
    in.Wc = numOf(S, "Wc");
    in.Wf = numOf(S, "Wf");
    in.Wl = numOf(S, "Wl");
    in.nTop = numOf(S, "nTop", 0);
    in.dTop = numOf(S, "dTop", 16);
    in.drc = numOf(S, "drc", 50);
    in.vibOn = flag(S, "vibOn", true);
    in.vibUse = strOf(S, "vibUse", "office");
    in.Kb = numOf(S, "Kb", 10);
    in.beta = numOf(S, "beta", 0);
    in.floorW = numOf(S, "floorW", 0);
    in.girdOn = flag(S, "girdOn", false);
    in.Lg = numOf(S, "Lg", 0);
    in.gH = numOf(S, "gH");
    in.gB = numOf(S, "gB");
    in.gtw = numOf(S, "gtw");
    in.gtf = numOf(S, "gtf");
    in.gr = numOf(S, "gr", 0);
    // The girder follows the same DB rule, but only its dimensions, A and Ix come from the row. No
    // girder name is stored.
    if (strOf(S, "gMode", "db") == "db")
        if (const steel::CandidateRow* r = rowNamed(strOf(S, "gName", ""))) {
            in.gH = r->H;
            in.gB = r->B;
            in.gtw = r->tw;
            in.gtf = r->tf;
            in.gr = r->r1;
            in.gA = r->A;
            in.gIx = r->Ix;
        }
    in.gConn = strOf(S, "gConn", "moment");
    in.gFix = flag(S, "gFix", false);
    in.dConFix = numOf(S, "dConFix", 25);
    in.dConN = numOf(S, "dConN", 360);
    in.dDLN = numOf(S, "dDLN", 240);
    in.dLLN = numOf(S, "dLLN", 360);
    in.Bc = numOf(S, "Bc");
    in.Hc = numOf(S, "Hc");
    in.cc = numOf(S, "cc", 40);
    in.dSteel = numOf(S, "dSteel", 0);
    in.nT = numOf(S, "nT", 0);
    in.dT = numOf(S, "dT", 25);
    in.nB = numOf(S, "nB", 0);
    in.dB = numOf(S, "dB", 25);
    in.stirD = numOf(S, "stirD", 10);
    in.stirS = numOf(S, "stirS", 300);
    in.legs = numOf(S, "legs", 2);
    in.Mu = numOf(S, "Mu");
    in.Vu = numOf(S, "Vu");
    return in;
}

// Runs load, UI stripping, input building and design on the raw record. The result JSON is kept in
// both outcomes. A non-ok status makes the design's warnings blocking items under an Input verdict
// and drops its notes. An ok status copies the notes. Corrections are derived from the raw record
// against the sanitised state.
kit::CalcEntry compCalculation() {
    return {"comp", [](const Json& flat, const kit::CalcContext&) {
                const Json S = kit::withoutUi(loadCompState(flat));
                const CompResult r = design(inputOf(S));
                kit::Calculation c;
                c.result = r.toJson();
                if (r.status != Status::ok) {
                    c.verdict = kit::Verdict::Input;
                    c.blocking = r.warnings;
                } else {
                    c.verdict = kit::Verdict::Ok;
                    for (const auto& n : r.notes) c.notes.push_back({n.key, n.text});
                }
                c.corrections = kit::correctionsOf(flat, S);
                return c;
            }};
}

}  // namespace kesto::comp
