/*
 * Connects the saved bolt-connection record to the engine. It provides a schema of fields and
 * defaults, a loader that snaps the plate thickness onto the listed plates, a mapping from record
 * keys to BoltInput, and a run that renames warning keys to the fields the screen shows. The
 * calculation entry chains these in order: load the state, strip UI keys, run the design, build
 * the verdict, add corrections against the raw record, then attach the run as detail. A shared
 * section table, loaded once, supplies both the H-section choices and the dimensions of the chosen
 * section.
 */
#include "modules/bolt/prep/boltcalc.h"

#include <cmath>

#include "modules/section/engine/sectionengine.h"

namespace kesto::bolt {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def}; }
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
std::vector<Option> listOf(const std::vector<std::string>& v) {
    std::vector<Option> o;
    for (const auto& s : v) o.push_back({s, s});
    return o;
}

// Built on the first call and reused by every later caller; a static local is initialised only
// once, even with several threads.
const section::SectionEngine& table() {
    static const section::SectionEngine e = [] {
        section::SectionEngine s;
        s.load();
        return s;
    }();
    return e;
}

// Only records of type "H형강" are offered, and each name serves as both value and label.
std::vector<Option> hNames() {
    std::vector<Option> o;
    for (const auto& r : table().all())
        if (r.type == "H형강") o.push_back({r.name, r.name});
    return o;
}

// A missing, non-numeric, infinite or NaN entry gives def, which is NaN by default. A blank field
// therefore reaches the engine as NaN, and the engine reports it as an input warning.
double numOf(const Json& S, const char* key, double def = NAN) {
    const Json v = S.value(key, Json());
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : def;
}
std::string strOf(const Json& S, const char* key, const std::string& def) {
    const Json v = S.value(key, Json());
    return v.is_string() ? v.get<std::string>() : def;
}
// Rounds to the nearest integer, e.g. 4.6 gives 5. NaN or a magnitude of 1000 or more gives 0,
// which keeps the int cast in range.
int intOf(const Json& S, const char* key) {
    const double v = numOf(S, key);
    return std::isfinite(v) && std::abs(v) < 1000 ? static_cast<int>(std::lround(v)) : 0;
}

}  // namespace

kit::Schema boltSchema() {
    kit::Schema s;
    s.ver = 1;
    s.numbersToDefault = true;
    // The project and member names are text only and are marked as not affecting the result.
    FieldSpec proj{"projName", FieldKind::Text, ""};
    proj.affectsResult = false;
    FieldSpec name{"name", FieldKind::Text, "BC01"};
    name.affectsResult = false;
    std::vector<Option> holes, plates;
    for (const auto& h : HOLES()) holes.push_back({h.key, h.name});
    // Option values are the listed thicknesses; the labels drop any fraction through the int cast.
    for (double t : PLATE_T()) plates.push_back({t, std::to_string(static_cast<int>(t))});
    s.fields = {proj, name,
                choice("secMode", "db", {{"db", "KS 규격"}, {"user", "직접"}}),
                choice("secName", "H-400x200x8x13", hNames()),
                number("d", 400), number("bf", 200), number("tw", 8), number("tf", 13),
                choice("beamGrade", "SS275", listOf(GRADES())),
                choice("plateGrade", "SS275", listOf(GRADES())),
                choice("plies", 1, {{1, "1장 (일면 전단)"}, {2, "2장 (이면 전단)"}}),
                choice("joint", "slip", {{"slip", "마찰접합"}, {"brg", "지압접합"}}),
                choice("boltGrade", "F10T", listOf(BGRADES())),
                choice("size", "M20", listOf(SIZES())),
                choice("hole", "std", holes),
                number("mu", 0.5), number("hf", 1.0),
                choice("tbMode", "auto", {{"auto", "자동"}, {"user", "직접"}}),
                number("tb", 165),
                choice("threads", "in", {{"in", "전단면에 포함"}, {"out", "미포함"}}),
                choice("holeDef", "yes", {{"yes", "고려"}, {"no", "미고려"}}),
                choice("layout", "auto", {{"auto", "자동"}, {"user", "직접"}}),
                number("nr", 5), number("nc", 1),
                number("s", 60), number("sy", 60), number("ev", 40), number("eh", 40), number("gap", 10),
                choice("tMode", "auto", {{"auto", "자동"}, {"user", "직접"}}),
                choice("t", 10, plates),
                choice("webEdge", "auto", {{"auto", "자동"}, {"user", "직접"}}),
                number("ewv", 80), number("ewb", 40),
                choice("forceMode", "pct", {{"pct", "부재 강도 %"}, {"direct", "직접"}}),
                number("pct", 50),
                choice("axial", "off", {{"off", "전단만"}, {"on", "플랜지 환산 축력 포함"}}),
                number("Vu", 200), number("Pu", 0),
                choice("ecc", "on", {{"on", "고려"}, {"auto", "통상형이면 무시"}, {"off", "무시"}}),
                choice("daMode", "auto", {{"auto", "자동"}, {"user", "직접"}}),
                number("da", 45),
                choice("phiMode", "kds", {{"kds", "KDS 기본값"}, {"user", "직접 입력"}}),
                number("phiSlip", 1.0)};
    return s;
}

Json loadBoltState(const Json& flat) {
    Json given = flat.is_object() ? flat : Json::object();
    // The thickness is accepted as a number or as numeric text. Text that does not parse gives 0,
    // and that value, like any non-positive or non-finite one, is left for loadState. Otherwise
    // the nearest listed plate replaces it; on a tie the earlier listed plate stays, because the
    // comparison is strict. The tests expect 11.4 to become 12 and "8.6" to become 9.
    if (given.contains("t")) {
        double t = NAN;
        if (given["t"].is_number()) t = given["t"].get<double>();
        else if (given["t"].is_string()) t = std::strtod(given["t"].get<std::string>().c_str(), nullptr);
        if (std::isfinite(t) && t > 0) {
            double best = PLATE_T().front();
            for (double p : PLATE_T())
                if (std::abs(p - t) < std::abs(best - t)) best = p;
            given["t"] = best;
        }
    }
    return kit::loadState(boltSchema(), given);
}

BoltInput inputOf(const Json& S) {
    BoltInput in;
    in.name = strOf(S, "name", "BC01");
    // Any secMode other than "db" reads the typed dimensions instead.
    if (strOf(S, "secMode", "db") == "db") {
        const section::Record* r = table().exact(strOf(S, "secName", ""));
        if (r) {
            in.d = r->get("H");
            in.bf = r->get("B");
            in.tw = r->get("tw");
            in.tf = r->get("tf");
        } else {
            // An unknown section name leaves d as NaN, so the engine stops with a warning on d,
            // which runBolt moves to secName. bf, tw and tf keep BoltInput's defaults.
            in.d = NAN;
        }
    } else {
        in.d = numOf(S, "d");
        in.bf = numOf(S, "bf");
        in.tw = numOf(S, "tw");
        in.tf = numOf(S, "tf");
    }
    in.beamGrade = strOf(S, "beamGrade", "SS275");
    in.plateGrade = strOf(S, "plateGrade", "SS275");
    in.plies = intOf(S, "plies");
    // Each choice becomes a boolean by comparison with one value, so any other text, such as
    // "brg", gives false.
    in.slip = strOf(S, "joint", "slip") == "slip";
    in.boltGrade = strOf(S, "boltGrade", "F10T");
    in.size = strOf(S, "size", "M20");
    in.threadsIn = strOf(S, "threads", "in") == "in";
    in.hole = strOf(S, "hole", "std");
    in.mu = numOf(S, "mu");
    in.hf = numOf(S, "hf");
    in.holeDef = strOf(S, "holeDef", "yes") == "yes";
    in.tbAuto = strOf(S, "tbMode", "auto") == "auto";
    in.tb = numOf(S, "tb");
    in.layoutAuto = strOf(S, "layout", "auto") == "auto";
    in.nr = intOf(S, "nr");
    in.nc = intOf(S, "nc");
    in.s = numOf(S, "s");
    in.sy = numOf(S, "sy");
    in.ev = numOf(S, "ev");
    in.eh = numOf(S, "eh");
    in.gap = numOf(S, "gap");
    in.tAuto = strOf(S, "tMode", "auto") == "auto";
    in.t = numOf(S, "t");
    in.webEdgeAuto = strOf(S, "webEdge", "auto") == "auto";
    in.ewv = numOf(S, "ewv");
    in.ewb = numOf(S, "ewb");
    in.pct = strOf(S, "forceMode", "pct") == "pct";
    in.pctValue = numOf(S, "pct");
    in.axial = strOf(S, "axial", "off") == "on";
    in.Vu = numOf(S, "Vu");
    in.Pu = numOf(S, "Pu");
    in.ecc = strOf(S, "ecc", "on");
    in.daAuto = strOf(S, "daMode", "auto") == "auto";
    in.da = numOf(S, "da");
    in.phiAuto = strOf(S, "phiMode", "kds") == "kds";
    in.phiSlip = numOf(S, "phiSlip");
    return in;
}

BoltRun runBolt(const Json& S) {
    BoltRun r;
    r.in = inputOf(S);
    r.res = design(r.in);
    // The keys are renamed in place in the result's warnings before those warnings become the
    // verdict's blocking list.
    for (auto& w : r.res.warnings) {
        // The typed layout's and the typed thickness's keys are the screen's own.
        if (w.key == "tAuto") w.key = "tMode";
        // In catalogue mode the section dimensions are not fields on screen, so their warnings
        // point at the section name.
        if (strOf(S, "secMode", "db") == "db" && (w.key == "d" || w.key == "bf" || w.key == "tw" || w.key == "tf")) w.key = "secName";
    }
    return r;
}

// The result JSON is kept even on bad input, so the figures and report can still read it. The
// verdict follows only the engine status: a design whose checks fail still gets Ok and carries its
// pass or fail in the result's ok flag.
kit::Calculation verdictOf(const BoltRun& r) {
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

kit::CalcEntry boltCalculation() {
    return {"bolt", [](const Json& flat, const kit::CalcContext&) {
                // The loaded state, not the raw record, drives the run; corrections then compare
                // the two, so changes made while loading are reported.
                const Json S = kit::withoutUi(loadBoltState(flat));
                BoltRun run = runBolt(S);
                kit::Calculation c = verdictOf(run);
                c.corrections = kit::correctionsOf(flat, S);
                // The run is moved in last, after the verdict and corrections no longer need it.
                kit::setDetail(c, std::move(run));
                return c;
            }};
}

}  // namespace kesto::bolt
