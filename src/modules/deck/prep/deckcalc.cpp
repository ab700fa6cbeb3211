/*
 * Defines the deck slab's input schema, turns a flat record into the engine's DeckInput, and wraps
 * the design run as the module's calculation. A record is first normalised by kit::loadState
 * against deckSchema and stripped of UI-only keys, then copied field by field into DeckInput. The
 * engine's status, warnings and notes then become the calculation's verdict, blocking messages and
 * notes. The option lists and helpers in the anonymous namespace serve only the schema and that
 * reading.
 */
#include "modules/deck/prep/deckcalc.h"

#include <cmath>

#include "base/numfmt.h"

namespace kesto::deck {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def}; }
// Choices keep their stored text by default. deckSchema turns this off again for every choice
// whose default is a number.
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
// Wire sizes φ4 to φ10 are stored by diameter, and D13 is stored as 13.
std::vector<Option> wires() {
    std::vector<Option> o;
    for (int d : {4, 5, 6, 7, 8, 10}) o.push_back({d, "φ" + std::to_string(d)});
    o.push_back({13, "D13"});
    return o;
}
// With none set, a leading 0 labelled 없음 lets the bar be left out. Otherwise the two lists are the
// same.
std::vector<Option> bars(bool none) {
    std::vector<Option> o;
    if (none) o.push_back({0, "없음"});
    for (int d : {6, 10, 13, 16, 19, 22, 25}) o.push_back({d, "D" + std::to_string(d)});
    return o;
}
std::vector<Option> spans() { return {{1, "1경간"}, {2, "2경간"}, {3, "3경간"}}; }
// A missing or non-numeric key gives NaN, not a default. inputOf therefore expects a state already
// filled by loadDeckState.
double numOf(const Json& S, const char* key) {
    const Json v = S.value(key, Json());
    return v.is_number() ? v.get<double>() : NAN;
}

}  // namespace

kit::Schema deckSchema() {
    kit::Schema s;
    // numbersToDefault is set on the schema that kit::loadState uses. The name is marked as not
    // affecting the result, and Zn is the only number allowed to be blank.
    s.numbersToDefault = true;
    FieldSpec name{"name", FieldKind::Text, "DS1"};
    name.affectsResult = false;
    FieldSpec zn = number("Zn", 50900);
    zn.allowBlank = true;
    // Any key that inputOf reads but that is not declared here would reach the engine as NaN.
    s.fields = {name,
                choice("kind", "truss", {{"truss", "철근트러스"}, {"form", "폼데크 (골데크)"}}),
                number("fck", 24), number("fy1", 400), number("gam", 23), number("mc", 2300), number("fyd", 500), number("fyl", 500),
                number("H", 120), number("L", 3), number("bw", 300), number("S", 0), number("aProp", 0), number("Ct", 20), number("Cb", 20),
                choice("D1", 10, wires()), number("n1", 1), choice("D2", 8, wires()), number("n2", 2), choice("D3", 10, bars(false)),
                choice("D5", 10, bars(false)), choice("D4", 5, wires()), number("P", 200), number("PL", 200), number("wDeck", 0.25),
                number("Ds", 75), number("hr", 73), number("ht", 23.5), number("I", 2300000), number("Zp", 48400), zn, number("W", 219),
                choice("Db", 10, bars(false)), number("nb", 1),
                number("sTop", 200), number("sDist", 200), choice("Dlb", 0, bars(true)), number("sLb", 600), choice("Ddb", 0, bars(true)),
                number("sDb", 300), choice("Drt", 0, bars(true)), number("sRt", 200), choice("Drb", 0, bars(true)), number("sRb", 200),
                number("asAddTop", 0), number("asAddBot", 0),
                number("impRatio", 0.5), number("wConsS", 1.5), number("wConsD", 1.0), number("wAdd", 0), number("wLive", 0),
                choice("consSpan", 1, spans()), choice("servSpan", 3, spans()), choice("servPos", "ext", {{"ext", "외부"}, {"int", "내부"}}),
                number("Kd", 50), number("Kb", 50), number("dConsLim", 10), number("camberN", 200), number("camberFix", 0),
                number("dShortN", 360), number("dLongN", 240), number("fLim", 15), number("xi", 2.0), number("Ktr", 0)};
    // The bar and span lists hold numbers.
    for (auto& f : s.fields)
        if (f.kind == FieldKind::Choice && f.def.is_number()) f.keepText = false;
    return s;
}

// A record that is not an object, such as null, an array or text, is loaded as an empty object.
Json loadDeckState(const Json& flat) { return kit::loadState(deckSchema(), flat.is_object() ? flat : Json::object()); }

DeckInput inputOf(const Json& S) {
    DeckInput in;
    const Json nm = S.value("name", Json());
    // A name that is not a string falls back to DS1.
    in.name = nm.is_string() ? nm.get<std::string>() : "DS1";
    in.truss = S.value("kind", Json("truss")) != "form";
    struct Slot {
        const char* key;
        double* to;
    };
    // Each slot points into the new DeckInput, so one loop copies every numeric field. A new
    // numeric input needs both a schema field and a slot here.
    for (auto [key, to] : std::initializer_list<Slot>{
             {"fck", &in.fck}, {"fy1", &in.fy1}, {"gam", &in.gam}, {"mc", &in.mc}, {"fyd", &in.fyd}, {"fyl", &in.fyl}, {"H", &in.H},
             {"L", &in.L}, {"bw", &in.bw}, {"S", &in.S}, {"aProp", &in.aProp}, {"Ct", &in.Ct}, {"Cb", &in.Cb}, {"D1", &in.D1},
             {"n1", &in.n1}, {"D2", &in.D2}, {"n2", &in.n2}, {"D3", &in.D3}, {"D5", &in.D5}, {"D4", &in.D4}, {"P", &in.P},
             {"PL", &in.PL}, {"wDeck", &in.wDeck}, {"Ds", &in.Ds}, {"hr", &in.hr}, {"ht", &in.ht}, {"I", &in.I}, {"Zp", &in.Zp},
             {"W", &in.W}, {"Db", &in.Db}, {"nb", &in.nb}, {"sTop", &in.sTop}, {"sDist", &in.sDist}, {"Dlb", &in.Dlb},
             {"sLb", &in.sLb}, {"Ddb", &in.Ddb}, {"sDb", &in.sDb}, {"Drt", &in.Drt}, {"sRt", &in.sRt}, {"Drb", &in.Drb},
             {"sRb", &in.sRb}, {"asAddTop", &in.asAddTop}, {"asAddBot", &in.asAddBot}, {"impRatio", &in.impRatio},
             {"wConsS", &in.wConsS}, {"wConsD", &in.wConsD}, {"wAdd", &in.wAdd}, {"wLive", &in.wLive}, {"Kd", &in.Kd},
             {"Kb", &in.Kb}, {"dConsLim", &in.dConsLim}, {"camberN", &in.camberN}, {"camberFix", &in.camberFix},
             {"dShortN", &in.dShortN}, {"dLongN", &in.dLongN}, {"fLim", &in.fLim}, {"xi", &in.xi}, {"Ktr", &in.Ktr}})
        *to = numOf(S, key);
    // A blank Zn takes Zp.
    in.Zn = S.value("Zn", Json()).is_number() ? numOf(S, "Zn") : 0;
    // Span choices hold whole numbers; rounding absorbs a stored value such as 2.0000001 before
    // the cast.
    in.consSpan = static_cast<int>(std::lround(numOf(S, "consSpan")));
    in.servSpan = static_cast<int>(std::lround(numOf(S, "servSpan")));
    // Any servPos other than int counts as exterior.
    in.servInner = S.value("servPos", Json("ext")) == "int";
    return in;
}

kit::CalcEntry deckCalculation() {
    return {"deck", [](const Json& flat, const kit::CalcContext&) {
                // Normalising before design means that missing or bad values reach the engine at
                // their defaults. correctionsOf receives both the given record and that normalised
                // state.
                const Json S = kit::withoutUi(loadDeckState(flat));
                const DeckResult res = design(inputOf(S));
                kit::Calculation c;
                c.corrections = kit::correctionsOf(flat, S);
                c.result = res.r;
                // On any status other than ok, the result is still returned, with verdict Input
                // and the engine's warnings as blocking messages. In that case neither notes nor a
                // status key are added.
                if (res.status != Status::ok) {
                    c.verdict = kit::Verdict::Input;
                    c.blocking = res.warnings;
                    return c;
                }
                c.verdict = kit::Verdict::Ok;
                c.notes = res.notes;
                // Notes are kept both in structured form on the calculation and as plain messages
                // inside the result JSON.
                Json notes = Json::array();
                for (const auto& n : res.notes) notes.push_back(n.message);
                c.result["notes"] = notes;
                c.result["status"] = "ok";
                return c;
            }};
}

}  // namespace kesto::deck
