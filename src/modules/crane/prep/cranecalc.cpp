/*
 * Defines the crane module's input schema, turns a saved record into a sanitised state, and maps
 * that state onto the engine's CraneSpecInput and DesignInput. The calculation entry chains these
 * steps. loadCraneState applies the schema defaults and the module's own rules, withoutUi strips
 * keys, and factorErrors blocks typed factors that are out of range. Otherwise runCrane builds the
 * DesignInput, derives the crane loads in crane mode and calls design, and verdictOf turns the
 * outcome into a kit::Calculation. In DB section mode both loadCraneState and inputOf look the
 * section up through rowNamed, so the table's dimensions replace any typed ones.
 */
#include "modules/crane/prep/cranecalc.h"

#include <cmath>

#include "modules/steel/engine/steelengine.h"

namespace kesto::crane {

// Declared ahead of its definition because numChoice labels its options with it; %.10g prints up
// to ten significant digits without trailing zeros, e.g. 2000000 as "2000000" and 0.5 as "0.5".
std::string fmtPlain(double v);

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def}; }
// Choice whose option values are the given Json values, with keepText set; numChoice below builds
// numeric options instead and leaves keepText at its default.
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
FieldSpec numChoice(const char* key, double def, std::initializer_list<double> values) {
    std::vector<Option> o;
    for (double v : values) o.push_back({v, fmtPlain(v)});
    return {key, FieldKind::Choice, def, std::move(o)};
}
FieldSpec check(const char* key, bool def) { return {key, FieldKind::Check, def}; }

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

// A missing key, a non-number and a non-finite number all give def. def is NaN by default, and the
// figures' !(x > 0) tests reject NaN.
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

Json defaultWheels() {
    return Json::array({{{"d", 0}, {"Pd", 100}, {"Pl", 100}}, {{"d", 1}, {"Pd", 100}, {"Pl", 100}}});
}

// Looks a section up by exact name, then falls back to the row with H 596 and B 199, then to the
// first row. It returns null only when the table is empty.
const steel::CandidateRow* rowNamed(const std::string& name) {
    const auto& rows = steel::hRows();
    for (const auto& r : rows)
        if (r.name == name) return &r;
    for (const auto& r : rows)
        if (r.H == 596 && r.B == 199) return &r;
    return rows.empty() ? nullptr : &rows.front();
}

}  // namespace

kit::Schema craneSchema() {
    kit::Schema s;
    s.ver = 1;
    // Together with each field's default, these schema settings drive kit::loadState. projName and
    // name are the only fields marked as not affecting the result.
    s.numbersToDefault = true;
    FieldSpec proj{"projName", FieldKind::Text, ""};
    proj.affectsResult = false;
    FieldSpec name{"name", FieldKind::Text, "CG01"};
    name.affectsResult = false;
    std::vector<Option> cranes;
    // Crane types and fatigue categories offer their keys as values and their display names as
    // labels.
    for (const auto& c : CRANE()) cranes.push_back({c.key, c.name});
    std::vector<Option> cats;
    for (const auto& c : FATIGUE()) cats.push_back({c.key, c.shown});
    FieldSpec sec = choice("secName", "H-596x199x10x15", sections());
    s.fields = {proj, name,
                choice("grade", "SS275", grades()),
                choice("stGrade", "SS275", grades()),
                choice("secMode", "db", {{"db", "DB"}, {"user", "직접"}}),
                sec,
                number("H", 596), number("B", 199), number("tw", 10), number("tf", 15),
                check("coverOn", false), number("coverT", 12), number("coverB", 199),
                number("L", 10), number("railW", 60),
                check("selfOn", true),
                check("backOn", false), number("backS", 2), number("backD", 1.5),
                choice("backTens", "free", {{"free", "비구속"}, {"tens", "구속"}}),
                choice("wheelMode", "crane", {{"crane", "크레인 제원"}, {"wheel", "차륜하중 직접"}}),
                choice("crType", "cab", cranes),
                number("Wb", 81), number("Wt", 8.1), number("Wl", 30),
                number("Sc", 10), number("e", 0.5),
                number("n", 2), number("a", 2),
                number("hsh", 0.5),
                choice("deadAs", "live", {{"live", "활하중"}, {"dead", "고정하중"}}),
                number("iv", 1.25), number("ih", 0.10), number("il", 0.15),
                choice("ivMode", "all", {{"all", "계수하중 전체"}, {"live", "적재분만"}}),
                choice("axModel", "full", {{"full", "전단면"}, {"topT", "상부 T"}}),
                check("stEndOn", true), number("stEndB", 300), number("stEndS", 1.5), number("stEndT", 6),
                check("stMidOn", true), number("stMidB", 300), number("stMidS", 2.0), number("stMidT", 6),
                check("fatOn", true),
                choice("fatCat", "A", cats),
                numChoice("nCycle", 2000000, {20000, 100000, 500000, 2000000, 10000000}),
                numChoice("defV", 1000, {400, 500, 600, 800, 1000, 1200}),
                choice("defLoad", "all", {{"all", "전하중"}, {"live", "적재하중"}}),
                check("defHOn", false),
                numChoice("defH", 400, {200, 300, 400, 500, 600}),
                choice("facMode", "kds", {{"kds", "KDS"}, {"user", "직접"}}),
                number("fD", K.F_D), number("fL", K.F_L),
                number("phiB", PHI.b), number("phiC", PHI.c), number("phiV", PHI.v), number("phiVs", PHI.vs),
                number("Cb", 1)};
    return s;
}

std::string fmtPlain(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

Json loadCraneState(const Json& flat) {
    const kit::Schema schema = craneSchema();
    // A record that is not an object is loaded as an empty one, so every field takes its default.
    Json given = flat.is_object() ? flat : Json::object();
    // The stiffener grade follows the girder's when it is unknown.
    const bool stKnown = given.contains("stGrade") && given["stGrade"].is_string() && steel::gradeOf(given["stGrade"].get<std::string>());
    Json S = kit::loadState(schema, given);
    if (!stKnown) S["stGrade"] = S["grade"];
    // The wheel count is rounded to the nearest whole number and kept at least 1; e.g. 2.6 becomes
    // 3 and 0.2 becomes 1.
    S["n"] = std::max(1.0, std::round(S["n"].get<double>()));
    if (S["hsh"].get<double>() < 0) S["hsh"] = 0.5;
    // Only a record without the key is forced to true; an explicit false from the record stays as
    // loaded.
    if (!given.contains("selfOn")) S["selfOn"] = true;

    Json rows = Json::array();
    // Wheel rows come from the given record. Rows that are not objects are skipped and do not
    // count as the first row.
    const Json w = given.value("wheels", Json());
    if (w.is_array())
        for (const auto& r : w) {
            if (!r.is_object()) continue;
            auto num = [&](const char* k, double def) {
                const Json v = r.value(k, Json());
                return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : def;
            };
            // The first kept row's spacing is always 0. A later row's non-numeric spacing becomes
            // 1, and non-numeric loads become 0.
            rows.push_back({{"d", rows.empty() ? 0.0 : num("d", 1)}, {"Pd", num("Pd", 0)}, {"Pl", num("Pl", 0)}});
        }
    if (rows.empty()) rows = defaultWheels();
    S["wheels"] = rows;

    // In KDS mode the stored factors are overwritten with the code values, so a record's typed
    // numbers do not survive; e.g. fD 1.9 is reset to K.F_D.
    if (S["facMode"] == "kds") {
        S["fD"] = K.F_D;
        S["fL"] = K.F_L;
        S["phiB"] = PHI.b;
        S["phiC"] = PHI.c;
        S["phiV"] = PHI.v;
        S["phiVs"] = PHI.vs;
        S["Cb"] = 1;
    }
    // In DB mode the name is resolved through rowNamed, so an unknown name ends up as a table row,
    // and H, B, tw and tf are copied from that row to match it.
    if (S["secMode"] == "db") {
        if (const steel::CandidateRow* r = rowNamed(strOf(given, "secName", ""))) {
            S["secName"] = r->name;
            S["H"] = r->H;
            S["B"] = r->B;
            S["tw"] = r->tw;
            S["tf"] = r->tf;
        }
    }
    return S;
}

// Missing crane numbers default to 0, except the wheel count (2), the lateral share (0.5) and the
// load factors (the K values); deadAs "dead" sets dead.
CraneSpecInput specOf(const Json& S) {
    CraneSpecInput c;
    c.type = strOf(S, "crType", "cab");
    c.Wb = numOf(S, "Wb", 0);
    c.Wt = numOf(S, "Wt", 0);
    c.Wl = numOf(S, "Wl", 0);
    c.Sc = numOf(S, "Sc", 0);
    c.e = numOf(S, "e", 0);
    c.n = numOf(S, "n", 2);
    c.a = numOf(S, "a", 0);
    c.fD = numOf(S, "fD", K.F_D);
    c.fL = numOf(S, "fL", K.F_L);
    c.hsh = numOf(S, "hsh", 0.5);
    c.dead = strOf(S, "deadAs", "live") == "dead";
    return c;
}

// Every field carries its own fallback, so the result is defined even for keys absent from S.
DesignInput inputOf(const Json& S) {
    DesignInput in;
    in.grade = strOf(S, "grade", "SS275");
    in.stGrade = strOf(S, "stGrade", in.grade);
    in.secMode = strOf(S, "secMode", "db");
    const bool db = in.secMode == "db";
    // In user mode the name is not read from S; it is built below from the typed dimensions.
    in.secName = db ? strOf(S, "secName", "") : "";
    in.H = numOf(S, "H");
    in.B = numOf(S, "B");
    in.tw = numOf(S, "tw");
    in.tf = numOf(S, "tf");
    // Only DB mode fills r1, A, Ix and Iy from the table; user mode leaves them at DesignInput's
    // initial values.
    if (db) {
        if (const steel::CandidateRow* r = rowNamed(in.secName)) {
            in.secName = r->name;
            in.H = r->H;
            in.B = r->B;
            in.tw = r->tw;
            in.tf = r->tf;
            in.r1 = r->r1;
            in.A = r->A;
            in.Ix = r->Ix;
            in.Iy = r->Iy;
        }
    } else {
        in.secName = steel::hName(in.H, in.B, in.tw, in.tf);
    }
    // Cover dimensions are read only when coverOn is true; otherwise they keep DesignInput's
    // initial values.
    if (flag(S, "coverOn", false)) {
        in.coverT = numOf(S, "coverT", 0);
        in.coverB = numOf(S, "coverB", 0);
    }
    in.L = numOf(S, "L");
    in.railW = numOf(S, "railW", 0);
    in.selfOn = flag(S, "selfOn", true);
    in.backOn = flag(S, "backOn", false);
    in.backS = numOf(S, "backS", 0);
    in.backD = numOf(S, "backD", 0);
    in.backTens = strOf(S, "backTens", "free") == "tens";
    in.fD = numOf(S, "fD", K.F_D);
    in.fL = numOf(S, "fL", K.F_L);
    // In crane mode the wheel rows and the impact factors iv, ih and il all come from craneSpec,
    // and any stored wheel table and typed factors are ignored.
    if (strOf(S, "wheelMode", "crane") == "crane") {
        const CraneLoads c = craneSpec(specOf(S));
        in.wheels = c.rows;
        in.iv = c.iv;
        in.ih = c.ih;
        in.il = c.il;
    } else {
        const Json w = S.value("wheels", Json::array());
        if (w.is_array())
            for (const auto& r : w) {
                auto num = [&](const char* k) {
                    const Json v = r.value(k, Json());
                    return v.is_number() ? v.get<double>() : NAN;
                };
                // Unlike loadCraneState, a non-numeric cell here becomes NaN, not a default; only
                // the first row's spacing is forced to 0.
                in.wheels.push_back({in.wheels.empty() ? 0 : num("d"), num("Pd"), num("Pl")});
            }
        // A typed vertical impact factor below 1 is raised to 1; e.g. 0.9 becomes 1.0.
        in.iv = std::max(1.0, numOf(S, "iv", K.IV));
        in.ih = numOf(S, "ih", K.IH);
        in.il = numOf(S, "il", K.IL);
    }
    in.ivMode = strOf(S, "ivMode", "all");
    in.axModel = strOf(S, "axModel", "full");
    in.stEndOn = flag(S, "stEndOn", true);
    in.stEndB = numOf(S, "stEndB");
    in.stEndS = numOf(S, "stEndS");
    in.stEndT = numOf(S, "stEndT");
    in.stMidOn = flag(S, "stMidOn", false);
    in.stMidB = numOf(S, "stMidB");
    in.stMidS = numOf(S, "stMidS");
    in.stMidT = numOf(S, "stMidT");
    in.fatOn = flag(S, "fatOn", true);
    in.nCycle = numOf(S, "nCycle", 2e6);
    in.fatCat = strOf(S, "fatCat", "A");
    in.defV = numOf(S, "defV", 1000);
    in.defLoad = strOf(S, "defLoad", "all");
    in.defHOn = flag(S, "defHOn", false);
    in.defH = numOf(S, "defH", 400);
    // Only user mode copies the typed φ factors and Cb; in KDS mode in.phi and in.Cb keep
    // DesignInput's initial values.
    if (strOf(S, "facMode", "kds") == "user") {
        in.phi = {numOf(S, "phiB", PHI.b), numOf(S, "phiC", PHI.c), numOf(S, "phiV", PHI.v), numOf(S, "phiVs", PHI.vs)};
        in.Cb = numOf(S, "Cb", 1);
    }
    return in;
}

CraneRun runCrane(const Json& S) {
    CraneRun r;
    r.in = inputOf(S);
    // In crane mode craneSpec is evaluated again so that its loads can go into the result next to
    // the design.
    if (strOf(S, "wheelMode", "crane") == "crane") r.crane = craneSpec(specOf(S));
    r.res = design(r.in);
    return r;
}

namespace {

// The factors typed by the user must stay in their ranges.
std::vector<Warning> factorErrors(const Json& S) {
    std::vector<Warning> w;
    if (strOf(S, "facMode", "kds") != "user") return w;
    auto range = [&](const char* key, const char* label, double lo, double hi) {
        const double v = numOf(S, key);
        // The negated test also catches NaN, so a missing or non-numeric factor is reported like
        // an out-of-range one; e.g. fL 3 against 0.5 ~ 2 adds a warning keyed fL.
        if (!(v >= lo && v <= hi)) w.push_back({key, std::string(label) + " 는 " + fmtPlain(lo) + " ~ " + fmtPlain(hi) + " 사이로 입력하십시오"});
    };
    range("fD", "고정하중계수", 0.5, 2);
    range("fL", "활하중계수", 0.5, 2);
    range("phiB", "φ 휨", 0.5, 1);
    range("phiC", "φ 압축", 0.5, 1);
    range("phiV", "φ 전단 (웨브)", 0.5, 1);
    range("phiVs", "φ 전단 (기타)", 0.5, 1);
    range("Cb", "Cb", 1, 3);
    return w;
}

}  // namespace

// The result JSON is filled even when the input fails, with the crane block added in crane mode.
kit::Calculation verdictOf(const CraneRun& r) {
    kit::Calculation c;
    c.result = r.res.toJson();
    if (r.crane) c.result["crane"] = r.crane->toJson();
    // A non-ok engine status turns the engine's warnings into blocking items and drops its notes.
    if (r.res.status != Status::ok) {
        c.verdict = kit::Verdict::Input;
        c.blocking = r.res.warnings;
        return c;
    }
    c.verdict = kit::Verdict::Ok;
    for (const auto& n : r.res.notes) c.notes.push_back({n.key, n.text});
    return c;
}

kit::CalcEntry craneCalculation() {
    return {"crane", [](const Json& flat, const kit::CalcContext&) {
                // The checks and the run use the loaded state with withoutUi applied to it.
                const Json S = kit::withoutUi(loadCraneState(flat));
                kit::Calculation c;
                if (auto w = factorErrors(S); !w.empty()) {
                    c.verdict = kit::Verdict::Input;
                    c.blocking = w;
                } else {
                    c = verdictOf(runCrane(S));
                }
                // Corrections are set on both branches and compare the original record with the
                // loaded state.
                c.corrections = kit::correctionsOf(flat, S);
                return c;
            }};
}

}  // namespace kesto::crane
