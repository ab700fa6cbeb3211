/*
 * Defines the opening module's input schema and turns a flat saved record into a normalised state.
 * It then maps that state into the engine's OpeningInput in N and mm, and exposes the chain as the
 * module's calculation. loadOpeningState must come first: it fills kind-dependent defaults and
 * repairs non-numeric numbers around kit::loadState. inputOf then reads the state, and
 * openingCalculation runs both, calls design() and converts its status into a verdict. The report
 * reloads the state through the same loadOpeningState, so figures and tables see the same values
 * as the calculation.
 */
#include "modules/opening/prep/openingcalc.h"

#include <cmath>

namespace kesto::opening {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def, {}, true}; }
// Every choice is created with keepText; openingSchema then clears it for faces, the only choice
// whose option keys are numbers.
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
// Each bar name serves as both option key and label.
std::vector<Option> bars(std::initializer_list<const char*> names) {
    std::vector<Option> o;
    for (const char* b : names) o.push_back({b, b});
    return o;
}
std::vector<Option> mainBars() { return bars({"D10", "D13", "D16", "D19", "D22", "D25", "D29", "D32"}); }
// A missing or non-numeric value becomes NaN, not zero, so inputOf passes an unset number on as
// NaN.
double numOf(const Json& S, const char* key) {
    const Json v = S.value(key, Json());
    return v.is_number() ? v.get<double>() : NAN;
}
// Any non-string, including null, gives def.
std::string strOf(const Json& S, const char* key, const std::string& def) {
    const Json v = S.value(key, Json());
    return v.is_string() ? v.get<std::string>() : def;
}

}  // namespace

kit::Schema openingSchema() {
    kit::Schema s;
    // The name is the only field marked as not affecting the result.
    FieldSpec name{"name", FieldKind::Text, "B1"};
    name.affectsResult = false;
    // One flat list holds the fields of all three kinds side by side; inputOf reads every one
    // whatever the kind.
    s.fields = {name,
                choice("kind", "beam", {{"beam", "보 웨브"}, {"wallOut", "벽 면외"}, {"wallIn", "벽 면내"}}),
                number("fck", 24), number("fy", 400), number("fys", 400),
                choice("lambda", "normal", {{"normal", "보통중량"}, {"sand", "모래경량"}, {"all", "전경량"}}),
                number("cover", 40),
                choice("reinfDia", "D16", mainBars()), choice("cornDia", "D13", mainBars()),
                choice("phiMode", "std", {{"std", "기준값"}, {"typed", "직접 입력"}}), number("phiF", kPhiF), number("phiV", kPhiV),
                number("B", 450), number("H", 750),
                choice("shape", "rect", {{"rect", "사각형"}, {"circ", "원형"}}),
                number("Wo", 300), number("Ho", 300), number("D", 200), number("circFac", 0.8), number("e", -75), number("aSup", 1500),
                choice("topDia", "D22", mainBars()), number("topN1", 3), number("topN2", 0),
                choice("botDia", "D22", mainBars()), number("botN1", 5), number("botN2", 3),
                choice("stirDia", "D10", bars({"D10", "D13", "D16"})), number("stirLegs", 2), number("stirS", 100),
                number("MuL", 567), number("MuR", 636), number("VuL", 243), number("VuR", 208),
                choice("split", "inertia", {{"inertia", "I 비"}, {"area", "면적비"}, {"env", "포락"}}),
                choice("asrMode", "cap", {{"cap", "내력 기준"}, {"dem", "소요 기준"}}),
                number("t", 300),
                choice("barVDia", "D13", mainBars()), number("barVs", 200), choice("barHDia", "D13", mainBars()), number("barHs", 200),
                choice("faces", 2, {{2, "양면"}, {1, "단면"}}),
                number("bs", 0), choice("outer", "v", {{"v", "수직근 바깥"}, {"h", "수평근 바깥"}}),
                number("Muv", 40), number("Muh", 15), number("Vu", 60),
                number("Lw", 6000), number("hw", 3600), number("x0", 2000), number("y0", 800),
                number("MuLin", 0), number("VuLin", 0),
                choice("fixity", "fixed", {{"fixed", "양단 고정"}, {"cant", "캔틸레버"}}),
                choice("vnCap", "beam", {{"beam", "보 규정"}, {"wall", "벽체 규정"}}),
                number("rhoMin", 0.0025)};
    // Undoes the keepText that choice() set, for faces only.
    for (auto& f : s.fields)
        if (f.key == "faces") f.keepText = false;
    return s;
}

Json loadOpeningState(const Json& flat) {
    // A non-object record is treated as empty, so every field takes its default.
    Json given = flat.is_object() ? flat : Json::object();
    const std::string kind = strOf(given, "kind", "beam");
    struct Def {
        const char* key;
        double beam, out, in;
    };
    // Wo, Ho and Vu take the kind's default only when the key is absent; wallIn gets 1200, 2000
    // and 800, and any other kind takes the beam column. A key present with null is left alone.
    for (const Def& d : {Def{"Wo", 300, 800, 1200}, Def{"Ho", 300, 1000, 2000}, Def{"Vu", 60, 60, 800}})
        if (!given.contains(d.key)) given[d.key] = kind == "wallOut" ? d.out : kind == "wallIn" ? d.in : d.beam;
    // Accepts a finite number, or a string that parses wholly as a finite number. "12.5" passes;
    // "12a" stops at n = 2 of 3 and fails; "inf" parses but is not finite. Text that stod rejects
    // throws and counts as false.
    auto readsAsNumber = [](const Json& v) {
        if (v.is_number()) return std::isfinite(v.get<double>());
        if (!v.is_string()) return false;
        try {
            std::size_t n = 0;
            const double x = std::stod(v.get<std::string>(), &n);
            return n == v.get<std::string>().size() && std::isfinite(x);
        } catch (...) {
            return false;
        }
    };
    // A force or eccentricity that cannot be read as a number becomes 0, meaning no load rather
    // than the schema's default value.
    for (const char* k : {"MuL", "MuR", "VuL", "VuR", "e", "Muv", "Muh", "Vu", "MuLin", "VuLin"})
        if (given.contains(k) && !given[k].is_null() && !readsAsNumber(given[k])) given[k] = 0;
    // First-row top and bottom bar counts that cannot be read become 2.
    for (const char* k : {"topN1", "botN1"})
        if (given.contains(k) && !given[k].is_null() && !readsAsNumber(given[k])) given[k] = 2;
    const kit::Schema schema = openingSchema();
    Json S = kit::loadState(schema, given);
    // Other numbers that are not numbers: their defaults.
    for (const auto& f : schema.fields)
        if (f.kind == FieldKind::Number && given.contains(f.key) && !given[f.key].is_null() && !readsAsNumber(given[f.key])) S[f.key] = f.def;
    return S;
}

OpeningInput inputOf(const Json& S) {
    OpeningInput in;
    in.kind = strOf(S, "kind", "beam");
    in.name = strOf(S, "name", "B1");
    // Every numeric field goes through numOf, so a missing one arrives as NaN.
    for (auto [key, to] : {std::pair{"fck", &in.fck}, {"fy", &in.fy}, {"fys", &in.fys}, {"cover", &in.cover}, {"B", &in.B}, {"H", &in.H},
                           {"Wo", &in.Wo}, {"Ho", &in.Ho}, {"D", &in.D}, {"circFac", &in.circFac}, {"e", &in.e}, {"aSup", &in.aSup},
                           {"topN1", &in.topN1}, {"topN2", &in.topN2}, {"botN1", &in.botN1}, {"botN2", &in.botN2},
                           {"stirLegs", &in.stirLegs}, {"stirS", &in.stirS}, {"t", &in.t}, {"barVs", &in.barVs}, {"barHs", &in.barHs},
                           {"faces", &in.faces}, {"bs", &in.bs}, {"Lw", &in.Lw}, {"hw", &in.hw}, {"x0", &in.x0}, {"y0", &in.y0},
                           {"rhoMin", &in.rhoMin}})
        *to = numOf(S, key);
    // bs is the exception: a null strip width becomes 0.
    if (S.value("bs", Json()).is_null()) in.bs = 0;
    in.lambda = lambdaOf(strOf(S, "lambda", "normal"));
    for (auto [key, to] : {std::pair{"reinfDia", &in.reinfDia}, {"cornDia", &in.cornDia}, {"topDia", &in.topDia}, {"botDia", &in.botDia},
                           {"stirDia", &in.stirDia}, {"barVDia", &in.barVDia}, {"barHDia", &in.barHDia}})
        *to = strOf(S, key, "");
    // phiF and phiV are overwritten only in typed mode; otherwise they keep OpeningInput's initial
    // values.
    if (strOf(S, "phiMode", "std") == "typed") {
        in.phiF = numOf(S, "phiF");
        in.phiV = numOf(S, "phiV");
    }
    in.circ = strOf(S, "shape", "rect") == "circ";
    // kN·m becomes N·mm by 1e6 and kN becomes N by 1e3; MuL 567 becomes 5.67e8 N·mm.
    in.MuL = numOf(S, "MuL") * 1e6;
    in.MuR = numOf(S, "MuR") * 1e6;
    in.VuL = numOf(S, "VuL") * 1e3;
    in.VuR = numOf(S, "VuR") * 1e3;
    in.split = strOf(S, "split", "inertia");
    in.asrDemand = strOf(S, "asrMode", "cap") == "dem";
    // Any outer value other than "h" means vertical bars outside.
    in.outerV = strOf(S, "outer", "v") != "h";
    in.Muv = numOf(S, "Muv") * 1e6;
    in.Muh = numOf(S, "Muh") * 1e6;
    in.Vu = numOf(S, "Vu") * 1e3;
    in.MuLin = numOf(S, "MuLin") * 1e6;
    in.VuLin = numOf(S, "VuLin") * 1e3;
    in.cantilever = strOf(S, "fixity", "fixed") == "cant";
    // Only "wall" selects the wall limit; anything else, including unknown text, gives the beam
    // limit.
    in.vnCap = strOf(S, "vnCap", "beam") == "wall" ? Limit::wall : Limit::beam;
    return in;
}

kit::CalcEntry openingCalculation() {
    return {"opening", [](const Json& flat, const kit::CalcContext&) {
                // Runs the same normalisation as the report, with UI entries stripped. Corrections
                // are built from the raw record against this state.
                const Json S = kit::withoutUi(loadOpeningState(flat));
                const OpeningResult res = design(inputOf(S));
                kit::Calculation c;
                c.corrections = kit::correctionsOf(flat, S);
                c.result = res.r;
                // A non-ok status gives an input verdict with the engine's warnings as blockers.
                // The result is still attached, but it carries no "ok" status and no notes.
                if (res.status != Status::ok) {
                    c.verdict = kit::Verdict::Input;
                    c.blocking = res.warnings;
                    return c;
                }
                c.verdict = kit::Verdict::Ok;
                for (const auto& n : res.notes) c.notes.push_back({"", n.message});
                c.result["status"] = "ok";
                return c;
            }};
}

}  // namespace kesto::opening
