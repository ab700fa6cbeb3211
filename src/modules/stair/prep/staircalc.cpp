/*
 * Defines the stair module's input fields and turns a flat saved record into the engine's typed
 * input and a verdict. stairSchema lists every field with its kind, default and options.
 * loadStairState loads a record against that schema and then clamps nOpt. inputOf reads the loaded
 * record into a StairInput, turning choice texts into flags and factors and steel-section fields
 * into section structs. stairCalculation runs these in order (load, strip UI keys, convert,
 * design) and maps the engine's status to an input-blocked or ok verdict.
 */
#include "modules/stair/prep/staircalc.h"

#include <cmath>

namespace kesto::stair {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

// A Number field holding the given default, with no options.
FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def, {}}; }
// Sets keepText so the option key text itself (for example "rc" or "pin") is what the field holds;
// numChoice below leaves it unset because its keys are numbers.
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
// A Choice field whose option keys are numbers, as used for fy and nStringers.
FieldSpec numChoice(const char* key, double def, std::vector<Option> options) { return {key, FieldKind::Choice, def, std::move(options)}; }
FieldSpec check(const char* key, bool def) { return {key, FieldKind::Check, def, {}}; }

// For each grade option the key and the label are the same text.
std::vector<Option> grades() { return {{"SS275", "SS275"}, {"SM355", "SM355"}, {"SS315", "SS315"}, {"SM275", "SM275"}}; }
// One option per name that channelNames returns, with the name as both key and label.
std::vector<Option> channels() {
    std::vector<Option> o;
    for (const auto& n : channelNames()) o.push_back({n, n});
    return o;
}
std::vector<Option> secKinds() { return {{"channel", "ㄷ형강"}, {"flat", "평강"}, {"typed", "직접 입력"}}; }

// Falls back to def, which is NaN unless a caller gives one, when the key is missing, holds a
// non-number, or holds an infinite or NaN number. For example, "L1": "abc" and a missing "L1" both
// yield NaN.
double num(const Json& S, const char* k, double def = NAN) {
    const Json v = S.value(k, Json());
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : def;
}
// Any non-string value, including a number, yields def.
std::string str(const Json& S, const char* k, const std::string& def) {
    const Json v = S.value(k, Json());
    return v.is_string() ? v.get<std::string>() : def;
}

}  // namespace

kit::Schema stairSchema() {
    kit::Schema s;
    s.ver = 1;
    s.numbersToDefault = true;
    FieldSpec proj{"projName", FieldKind::Text, ""};
    proj.affectsResult = false;
    FieldSpec name{"name", FieldKind::Text, "ST01"};
    name.affectsResult = false;
    // The steel-section fields come in three groups named by a prefix (str, sub, beam) plus the
    // suffixes Kind, Name, H, T, Zp, Aw and W. The sec lambda in inputOf rebuilds exactly these
    // keys by concatenation, so a key renamed here has to be renamed there as well.
    s.fields = {proj, name,
                choice("material", "rc", {{"rc", "철근콘크리트"}, {"steel", "철골"}}),
                choice("support", "plate", {{"landing", "계단참 지지"}, {"wall", "벽·보 지지"}, {"plate", "판"}}),
                choice("ends", "pin", {{"pin", "핀"}, {"fix", "고정"}}),
                number("L1", 3), number("L2", 3), number("Lh", 3), number("H", 2), number("B", 3),
                number("ts", 150), number("tl", 150), number("cover", 20),
                number("DLs", 6), number("DLl", 5), number("LL", 3),
                check("slopeArea", false),
                number("fck", 24),
                numChoice("fy", 400, {{300, "300"}, {350, "350"}, {400, "400"}, {500, "500"}, {600, "600"}}),
                choice("lambda", "normal", {{"normal", "보통"}, {"sand", "모래경량"}, {"all", "전경량"}}),
                choice("env", "dry", {{"dry", "건조"}, {"other", "기타"}}),
                choice("bar0", "D10", {{"D10", "D10"}, {"D13", "D13"}, {"D16", "D16"}, {"D19", "D19"}, {"D22", "D22"}, {"D25", "D25"}}),
                number("nOpt", 5),
                choice("mainPos", "outer", {{"outer", "주근 바깥"}, {"inner", "주근 안쪽"}}),
                choice("phiSet", "new", {{"new", "신축"}, {"exist", "기존"}}),
                choice("landUpper", "pin", {{"pin", "핀"}, {"fix", "고정"}, {"sym", "대칭"}, {"free", "자유"}}),
                choice("landLower", "sym", {{"pin", "핀"}, {"fix", "고정"}, {"sym", "대칭"}, {"free", "자유"}}),
                choice("flightSides", "free", {{"free", "자유"}, {"one", "한쪽 벽"}, {"both", "양쪽 벽"}}),
                check("bothConfirmed", false),
                choice("joint", "smooth", {{"smooth", "매끈"}, {"rough", "거칠게"}}),
                choice("grade", "SS275", grades()),
                choice("plateGrade", "SS275", grades()),
                numChoice("nStringers", 2, {{2, "2"}, {3, "3"}}),
                choice("strKind", "channel", secKinds()),
                choice("strName", "C-75x40x5x7", channels()),
                number("strH", 150), number("strT", 9), number("strZp", 0), number("strAw", 0), number("strW", 0),
                choice("subKind", "flat", secKinds()),
                choice("subName", "C-75x40x5x7", channels()),
                number("subH", 100), number("subT", 6), number("subZp", 0), number("subAw", 0), number("subW", 0),
                number("subS", 0.5),
                number("treadT", 6), number("treadH1", 30), number("treadH2", 80), number("treadB1", 250),
                number("landT", 6),
                check("selfWeight", true),
                check("landingBeam", false),
                choice("beamKind", "channel", secKinds()),
                choice("beamName", "C-250x90x9x13", channels()),
                number("beamH", 200), number("beamT", 12), number("beamZp", 0), number("beamAw", 0), number("beamW", 0)};
    return s;
}

// A non-object record is replaced by an empty object before loading, so every field then takes its
// schema default.
Json loadStairState(const Json& flat) {
    const kit::Schema schema = stairSchema();
    Json S = kit::loadState(schema, flat.is_object() ? flat : Json::object());
    const Json defs = schema.defaults();
    // nOpt is kept only in 1..9, rounded to the nearest whole number. For example, 4.6 becomes 5,
    // while 0 or 12 becomes the schema default. A non-numeric value reads as 5 here and stays 5.
    const double n = num(S, "nOpt", 5);
    S["nOpt"] = n >= 1 && n <= 9 ? Json(std::round(n)) : defs["nOpt"];
    return S;
}

// Expects a record already passed through loadStairState. Numeric fields with no usable number
// become NaN here rather than schema defaults. Each choice field falls back to the default text
// written beside it.
StairInput inputOf(const Json& S) {
    StairInput in;
    in.steel = str(S, "material", "rc") == "steel";
    in.support = str(S, "support", "plate");
    in.endsFixed = str(S, "ends", "pin") == "fix";
    in.L1 = num(S, "L1");
    in.L2 = num(S, "L2");
    in.Lh = num(S, "Lh");
    in.H = num(S, "H");
    in.B = num(S, "B");
    in.ts = num(S, "ts");
    in.tl = num(S, "tl");
    in.cover = num(S, "cover");
    in.DLs = num(S, "DLs");
    in.DLl = num(S, "DLl");
    in.LL = num(S, "LL");
    in.slopeArea = S.value("slopeArea", false) == true;
    in.fck = num(S, "fck");
    in.fy = num(S, "fy");
    const std::string lam = str(S, "lambda", "normal");
    // "sand" gives 0.85, "all" gives 0.75, and any other text (including "normal" or an unknown
    // one) gives 1.0.
    in.lambda = lam == "sand" ? 0.85 : lam == "all" ? 0.75 : 1.0;
    in.dry = str(S, "env", "dry") == "dry";
    in.bar0 = str(S, "bar0", "D10");
    // Rounded once more to an int; the value has already been clamped to 1..9 by loadStairState.
    in.nOpt = static_cast<int>(std::lround(num(S, "nOpt", 5)));
    in.innerMain = str(S, "mainPos", "outer") == "inner";
    // Every value except "exist", including a missing one, takes the new-build pair 0.85 / 0.75.
    const bool exist = str(S, "phiSet", "new") == "exist";
    in.phiF = exist ? 1.0 : 0.85;
    in.phiV = exist ? 0.80 : 0.75;
    in.landUpper = str(S, "landUpper", "pin");
    in.landLower = str(S, "landLower", "sym");
    in.flightSides = str(S, "flightSides", "free");
    in.bothConfirmed = S.value("bothConfirmed", false) == true;
    in.rough = str(S, "joint", "smooth") == "rough";
    in.grade = str(S, "grade", "SS275");
    in.plateGrade = str(S, "plateGrade", "SS275");
    in.nStringers = static_cast<int>(std::lround(num(S, "nStringers", 2)));
    // Reads one steel section from keys built as prefix plus suffix, so "str" reads strKind,
    // strName, strH and so on. Zp is scaled by 1e3 and Aw by 1e2; for example, Zp 12 becomes 12000
    // and Aw 5 becomes 500. A missing number stays NaN through the scaling.
    auto sec = [&](const std::string& p) {
        SteelSec s;
        s.kind = str(S, (p + "Kind").c_str(), "channel");
        s.name = str(S, (p + "Name").c_str(), "");
        s.H = num(S, (p + "H").c_str());
        s.t = num(S, (p + "T").c_str());
        s.Zp = num(S, (p + "Zp").c_str()) * 1e3;  // typed in cm³
        s.Aw = num(S, (p + "Aw").c_str()) * 1e2;  // typed in cm²
        s.w = num(S, (p + "W").c_str());
        return s;
    };
    in.stringer = sec("str");
    in.subBeam = sec("sub");
    in.beam = sec("beam");
    in.subSpacing = num(S, "subS");
    in.treadT = num(S, "treadT");
    in.treadH1 = num(S, "treadH1");
    in.treadH2 = num(S, "treadH2");
    in.treadB1 = num(S, "treadB1");
    in.landPlateT = num(S, "landT");
    in.selfWeight = S.value("selfWeight", true) == true;
    in.landingBeam = S.value("landingBeam", false) == true;
    return in;
}

kit::CalcEntry stairCalculation() {
    kit::CalcEntry e{"stair", [](const Json& flat, const kit::CalcContext& ctx) {
                         const Json S = kit::withoutUi(loadStairState(flat));
                         const StairResult r = design(inputOf(S), ctx.stop);
                         kit::Calculation c;
                         c.result = r.toJson();
                         // Any engine status other than ok becomes an Input verdict, with the
                         // engine's warnings as blocking lines. Notes are passed on only for an ok
                         // result.
                         if (r.status != Status::ok) {
                             c.verdict = kit::Verdict::Input;
                             c.blocking = r.warnings;
                         } else {
                             c.verdict = kit::Verdict::Ok;
                             c.notes = r.notes;
                         }
                         c.corrections = kit::correctionsOf(flat, S);
                         return c;
                     }};
    // A plate of up to 240 × 80 elements is solved on every change.
    e.heavy = true;
    return e;
}

}  // namespace kesto::stair
