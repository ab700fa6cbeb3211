/*
 * Connects the purlin form to the engine. purlinSchema lists the form fields with their defaults
 * and fills the option lists from the material, LC and section tables, and loadPurlinState fills a
 * flat state against it. sectionOf and inputOf turn the state into SectionProps and PurlinInput.
 * runPurlin calls design and retargets the section warning to the chosen shape's own field, and
 * verdictOf maps the result to a calculation. purlinCalculation registers that chain under
 * "purlin".
 */
#include "modules/purlin/prep/purlincalc.h"

#include <cmath>

namespace kesto::purlin {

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
FieldSpec text(const char* key, const char* def, bool affects = true) {
    FieldSpec f{key, FieldKind::Text, def};
    // projName and name are the only fields passed false here.
    f.affectsResult = affects;
    return f;
}

std::vector<Option> namesOf(Kind k) {
    std::vector<Option> o;
    for (const auto& n : tableNames(k)) o.push_back({n, n});
    return o;
}

// A missing, non-numeric or non-finite value gives def, which is NaN unless a default is given.
// design then stops on that NaN, as with L.
double numOf(const Json& S, const char* key, double def = NAN) {
    const Json v = S.value(key, Json());
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : def;
}
std::string strOf(const Json& S, const char* key, const std::string& def) {
    const Json v = S.value(key, Json());
    return v.is_string() ? v.get<std::string>() : def;
}

}  // namespace

kit::Schema purlinSchema() {
    kit::Schema s;
    s.ver = 1;
    std::vector<Option> mats, lcs;
    for (const auto& m : MAT()) mats.push_back({m.name, m.name});
    for (const auto& l : LC_LIST()) lcs.push_back({lcName(l), lcName(l)});
    s.fields = {text("projName", "", false),
                text("name", "PG01", false),
                choice("type", "purlin", {{"purlin", "중도리 (지붕)"}, {"girth", "띠장 (벽체)"}}),
                choice("mat", "SSC275", mats),
                choice("shape", "LC", {{"LC", "립ㄷ형강 (경량형강)"}, {"C", "ㄷ형강"}, {"TUBE", "각형강관"}, {"H", "H형강"}, {"user", "직접 입력"}}),
                choice("lcSize", "LC-200x75x20x4.5", lcs),
                number("lcD", 200),
                number("lcB", 75),
                number("lcd", 20),
                number("lct", 4.5),
                number("lcR", 4.5),
                choice("secC", "C-150x75x6.5x10", namesOf(Kind::C)),
                choice("secTube", "□-150x100x4.5", namesOf(Kind::TUBE)),
                choice("secH", "H-200x100x5.5x8", namesOf(Kind::H)),
                text("uName", "USER"),
                number("uA", 10),
                number("uAw", 0),
                number("uIx", 500),
                number("uIy", 50),
                number("uSx", 50),
                number("uSy", 10),
                number("uD", 200),
                number("uB", 75),
                number("L", 3),
                number("s", 1),
                number("n", 2),
                choice("end", "pp", {{"pp", "양단 힌지"}, {"fp", "일단 고정"}, {"ff", "양단 고정"}}),
                number("theta", 10),
                choice("sag", 0, {{0, "없음"}, {1, "1개"}, {2, "2개"}, {3, "3개"}}),
                number("LbP", 1),
                number("LbN", 3),
                number("defLim", 300),
                number("DL", 0),
                number("LL", 0),
                number("SL", 1.0),
                number("Wp", 0),
                number("Wn", -1.62),
                choice("selfWt", "on", {{"on", "포함"}, {"off", "제외"}}),
                choice("area", "horiz", {{"horiz", "수평투영"}, {"slope", "경사면"}}),
                choice("basis", "auto", {{"auto", "자동"}, {"elastic", "전단면 탄성"}, {"plastic", "전단면 소성"}, {"effective", "유효단면"}})};
    return s;
}

Json loadPurlinState(const Json& flat) { return kit::loadState(purlinSchema(), flat.is_object() ? flat : Json::object()); }

std::optional<SectionProps> sectionOf(const Json& S) {
    const std::string shape = strOf(S, "shape", "LC");
    if (shape == "LC") {
        // The LC is built from the typed dimensions, not from lcSize. A missing radius is 0, which
        // lippedChannel takes as R = t.
        auto s = lippedChannel(numOf(S, "lcD"), numOf(S, "lcB"), numOf(S, "lcd"), numOf(S, "lct"), numOf(S, "lcR", 0));
        return s;
    }
    if (shape == "C") return fromTable(strOf(S, "secC", ""));
    if (shape == "TUBE") return fromTable(strOf(S, "secTube", ""));
    if (shape == "H") return fromTable(strOf(S, "secH", ""));
    // Typed in cm², cm⁴ and cm³; depth and width in mm.
    UserSectionIn u;
    u.name = strOf(S, "uName", "USER");
    // Any shape other than LC, C, TUBE or H lands here. The values are scaled to mm units: uA of
    // 10 cm² becomes 1000 mm².
    u.A = numOf(S, "uA", 0) * 100;
    u.Aw = numOf(S, "uAw", 0) * 100;
    u.Ix = numOf(S, "uIx", 0) * 1e4;
    u.Iy = numOf(S, "uIy", 0) * 1e4;
    u.Sx = numOf(S, "uSx", 0) * 1e3;
    u.Sy = numOf(S, "uSy", 0) * 1e3;
    u.D = numOf(S, "uD", 0);
    u.B = numOf(S, "uB", 0);
    return userSection(u);
}

PurlinInput inputOf(const Json& S) {
    PurlinInput in;
    in.name = strOf(S, "name", "PG01");
    in.girth = strOf(S, "type", "purlin") == "girth";
    in.material = strOf(S, "mat", "SSC275");
    if (auto s = sectionOf(S)) {
        in.sec = *s;
        in.hasSection = true;
    }
    in.L = numOf(S, "L");
    in.s = numOf(S, "s");
    const double n = numOf(S, "n");
    // Only whole numbers below 100 in magnitude survive; 2.5 or NaN becomes 0, which design stops
    // as out of the 1–3 range.
    in.spans = std::isfinite(n) && n == std::floor(n) && std::abs(n) < 100 ? static_cast<int>(n) : 0;
    const std::string end = strOf(S, "end", "pp");
    // An unrecognised end value is treated as pinned-pinned.
    in.end = end == "fp" ? End::fp : end == "ff" ? End::ff : End::pp;
    in.theta = numOf(S, "theta");
    // A missing sag defaults to 0; a fractional value is truncated by the cast.
    in.sag = static_cast<int>(numOf(S, "sag", 0));
    in.LbP = numOf(S, "LbP");
    in.LbN = numOf(S, "LbN");
    in.limit = numOf(S, "defLim");
    in.DL = numOf(S, "DL");
    in.LL = numOf(S, "LL");
    in.SL = numOf(S, "SL");
    in.Wp = numOf(S, "Wp");
    in.Wn = numOf(S, "Wn");
    in.selfWeight = strOf(S, "selfWt", "on") == "on";
    in.slopeArea = strOf(S, "area", "horiz") == "slope";
    in.basis = strOf(S, "basis", "auto");
    // A user section's missing message names the typed values.
    return in;
}

PurlinRun runPurlin(const Json& S) {
    PurlinRun r;
    r.in = inputOf(S);
    r.res = design(r.in);
    // The stop for a missing section names the inputs of the chosen shape.
    const std::string shape = strOf(S, "shape", "LC");
    for (auto& w : r.res.warnings)
        if (w.key == "shape") {
            // LC points the stop at its depth field. The user shape gets a message naming A, Ix
            // and Sx and is keyed to uA. Table shapes keep the key "shape".
            if (shape == "LC") w.key = "lcD";
            else if (shape == "user") w.message = "단면 값을 확인하십시오. A · Ix · Sx 는 0보다 커야 합니다", w.key = "uA";
        }
    return r;
}

kit::Calculation verdictOf(const PurlinRun& r) {
    kit::Calculation c;
    c.result = r.res.toJson();
    if (r.res.status != Status::ok) {
        // A stopped run is an Input verdict that blocks on its warnings, and its notes are not
        // passed on.
        c.verdict = kit::Verdict::Input;
        c.blocking = r.res.warnings;
        return c;
    }
    c.verdict = kit::Verdict::Ok;
    c.notes = r.res.notes;
    return c;
}

kit::CalcEntry purlinCalculation() {
    return {"purlin", [](const Json& flat, const kit::CalcContext&) {
                // The loaded state loses its UI-only fields before the run, and corrections
                // compare the raw flat state with that result.
                const Json S = kit::withoutUi(loadPurlinState(flat));
                PurlinRun run = runPurlin(S);
                kit::Calculation c = verdictOf(run);
                c.corrections = kit::correctionsOf(flat, S);
                kit::setDetail(c, std::move(run));
                return c;
            }};
}

}  // namespace kesto::purlin
