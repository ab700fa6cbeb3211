/*
 * Builds the basement-wall input schema, sanitises a saved flat record against it, converts the
 * sanitised record into a WallInput and wraps the engine's result as a kit::Calculation. The
 * calculation lambda runs these steps in order: loadWallState, kit::withoutUi, inputOf, design,
 * verdictOf, and then corrections taken from the given record against the sanitised one. Loading
 * has to come before inputOf, because inputOf does no range checks and falls back only to its own
 * defaults, many of them NaN. numOf and strOf are the lenient readers that both steps share.
 */
#include "modules/wall/prep/wallcalc.h"

#include <cmath>

#include "base/concrete.h"

namespace kesto::wall {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def, {}}; }
// Text choices set keepText, while numChoice leaves it at the FieldSpec default; what the flag
// does is decided inside the kit.
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
FieldSpec numChoice(const char* key, double def, std::vector<Option> options) { return {key, FieldKind::Choice, def, std::move(options)}; }
FieldSpec check(const char* key, bool def) { return {key, FieldKind::Check, def, {}}; }

// Every call here uses the default, so all four edges (top, bottom, left, right) offer Free
// alongside Pin and Fix.
std::vector<Option> bc(bool withFree = true) {
    std::vector<Option> o{{"pin", "Pin"}, {"fix", "Fix"}};
    if (withFree) o.push_back({"free", "Free"});
    return o;
}
// Each bar name serves as both the stored value and the label.
std::vector<Option> barList(std::initializer_list<const char*> names) {
    std::vector<Option> o;
    for (const char* n : names) o.push_back({n, n});
    return o;
}

// Accepts a finite number, or a string whose leading part std::stod can read as a finite double,
// so "4" gives 4.0 and "4m" gives 4.0. Everything else returns def: a non-object j, a missing key,
// NaN or infinity, and text that stod rejects (its exception is swallowed).
double numOf(const Json& j, const char* key, double def) {
    const Json v = j.is_object() ? j.value(key, Json()) : Json();
    if (v.is_number() && std::isfinite(v.get<double>())) return v.get<double>();
    if (v.is_string()) {
        try {
            std::size_t used = 0;
            const double d = std::stod(v.get<std::string>(), &used);
            if (used > 0 && std::isfinite(d)) return d;
        } catch (...) {
        }
    }
    return def;
}
// Only string values count; a number stored under the key yields def and is not converted to text.
std::string strOf(const Json& j, const char* key, const std::string& def) {
    const Json v = j.is_object() ? j.value(key, Json()) : Json();
    return v.is_string() ? v.get<std::string>() : def;
}

// Soil kinds accepted on load; any other kind in a layer is replaced by the first entry.
const char* const kKinds[] = {"매립토", "매립층", "퇴적토", "퇴적층", "풍화토", "풍화암", "연암", "경암"};

}  // namespace

kit::Schema wallSchema() {
    kit::Schema s;
    s.ver = 1;
    s.numbersToDefault = true;
    // The project name and member name are the only fields flagged as not affecting the result;
    // every other field keeps the kit's default for that flag.
    FieldSpec proj{"projName", FieldKind::Text, ""};
    proj.affectsResult = false;
    FieldSpec name{"name", FieldKind::Text, "EW1"};
    name.affectsResult = false;
    s.fields = {proj, name,
                choice("mode", "one", {{"one", "1방향"}, {"two", "2방향"}}),
                numChoice("fck", 24, {{21, "21"}, {24, "24"}, {27, "27"}, {30, "30"}, {35, "35"}, {40, "40"}}),
                numChoice("fy", 400, {{300, "300"}, {350, "350"}, {400, "400"}, {500, "500"}}),
                numChoice("fys", 400, {{300, "300"}, {350, "350"}, {400, "400"}, {500, "500"}}),
                choice("lambda", "normal", {{"normal", "보통중량"}, {"sand", "모래경량"}, {"all", "전경량"}}),
                number("cover", 40),
                number("Bw", 5),
                choice("outer", "v", {{"v", "연직철근 바깥"}, {"h", "수평철근 바깥"}}),
                choice("bcTop", "pin", bc()),
                choice("bcBot", "fix", bc()),
                choice("bcLeft", "fix", bc()),
                choice("bcRight", "fix", bc()),
                number("surQ", 0),
                number("lvTop", 0),
                number("lvWater", 0),
                number("fL", 1.6),
                number("fE", 1.6),
                number("fW", 1.6),
                choice("koMode", "auto", {{"auto", "1 − sinφ"}, {"typed", "직접"}}),
                number("ko", 0.5),
                check("seisOn", false),
                choice("soilClass", "S1", {{"S1", "S1"}, {"S2", "S2"}, {"S3", "S3"}, {"S4", "S4"}, {"S5", "S5"}}),
                number("S", 0.11),
                number("Ie", 1.0),
                number("R", 3.0),
                number("seisFactor", 1.0),
                number("zRock", 10),
                number("zLayer2", 5),
                number("tFoot", 0.1),
                choice("seisSoilMode", "auto", {{"auto", "지층 평균"}, {"typed", "직접"}}),
                number("vs1", 100),
                number("g1", 18),
                number("vs2", 100),
                number("g2", 18),
                choice("seisDist", "curve", {{"curve", "곡선"}, {"linear", "직선"}}),
                choice("barShear", "D10", barList({"D10", "D13", "D16"})),
                number("nCand", 5),
                number("rhoMin", 0.0020),
                choice("crackEnv", "dry", {{"dry", "건조 환경"}, {"other", "기타 환경"}}),
                check("meshAuto", true),
                number("mesh", 500),
                choice("phiMode", "kds", {{"kds", "KDS"}, {"typed", "직접"}}),
                number("phiF", 0.85),
                number("phiV", 0.75),
                choice("barMain", "D16", barList({"D13", "D16", "D19", "D22", "D25", "D29", "D32"}))};
    return s;
}

Json loadWallState(const Json& flat) {
    const kit::Schema schema = wallSchema();
    // A non-object record is treated as empty, so every field takes its schema default.
    Json given = flat.is_object() ? flat : Json::object();
    Json S = kit::loadState(schema, given);
    const Json defs = schema.defaults();
    // The negated range test also catches NaN, because both comparisons are false. A non-number,
    // or a number outside [lo, hi], is reset to the schema default. For example, fL 7 exceeds 3
    // and so becomes 1.6.
    auto clampTo = [&](const char* key, double lo, double hi) {
        const double v = S[key].is_number() ? S[key].get<double>() : NAN;
        if (!(v >= lo && v <= hi)) S[key] = defs[key];
    };
    clampTo("fL", 0, 3);
    clampTo("fE", 0, 3);
    clampTo("fW", 0, 3);
    clampTo("ko", 0.1, 1);
    // Clamped before rounding, so the rounded value stays within 1..9. For example, 2.6 becomes 3,
    // while 40 falls back to the default 5.
    clampTo("nCand", 1, 9);
    S["nCand"] = std::round(S["nCand"].get<double>());
    clampTo("mesh", 30, 2000);
    clampTo("rhoMin", 0, 0.05);
    clampTo("phiF", 0.5, 1);
    clampTo("phiV", 0.5, 1);
    // In kds mode the typed factors are overwritten whatever they were, so the phiF and phiV
    // clamps only matter in typed mode.
    if (S["phiMode"] == "kds") {
        S["phiF"] = 0.85;
        S["phiV"] = 0.75;
    }
    // Storeys and soil layers: rebuilt with numeric fields, the default row when empty.
    Json st = Json::array();
    if (given.contains("stories") && given["stories"].is_array())
        for (const Json& r : given["stories"]) {
            // Non-object entries are skipped. The default name uses the count of rows already
            // kept, so a skipped entry leaves no gap in B1, B2, ….
            if (!r.is_object()) continue;
            const std::string n = "B" + std::to_string(st.size() + 1);
            std::string bar = strOf(r, "bar", "D16");
            // A bar name that concrete::bar does not recognise falls back to D16.
            if (!concrete::bar(bar)) bar = "D16";
            st.push_back({{"name", strOf(r, "name", n).empty() ? n : strOf(r, "name", n)}, {"H", numOf(r, "H", 3)}, {"t", numOf(r, "t", 300)},
                          {"bar", bar}});
        }
    // After filtering, the list always holds at least one storey, which wallReport relies on when
    // it sums heights.
    if (st.empty()) st.push_back({{"name", "B1"}, {"H", 3.0}, {"t", 300.0}, {"bar", "D16"}});
    S["stories"] = st;
    Json so = Json::array();
    if (given.contains("soil") && given["soil"].is_array())
        for (const Json& r : given["soil"]) {
            if (!r.is_object()) continue;
            std::string kind = strOf(r, "kind", "매립토");
            bool known = false;
            for (const char* k : kKinds) known = known || kind == k;
            if (!known) kind = "매립토";
            // A missing, null or empty-string vs stays null. Any other value goes through numOf,
            // so unreadable text becomes 100.
            const Json vs = r.value("vs", Json());
            so.push_back({{"H", numOf(r, "H", 10)}, {"kind", kind}, {"phi", numOf(r, "phi", 30)}, {"gamma", numOf(r, "gamma", 18)},
                          {"vs", vs.is_null() || (vs.is_string() && vs.get<std::string>().empty()) ? Json() : Json(numOf(r, "vs", 100))}});
        }
    if (so.empty()) so.push_back({{"H", 10.0}, {"kind", "매립토"}, {"phi", 30.0}, {"gamma", 18.0}, {"vs", 100.0}});
    S["soil"] = so;
    return S;
}

// Expects a record that has already passed through loadWallState. Numeric fields read with a NaN
// default carry NaN into the engine rather than a silent value, and a soil layer's null vs arrives
// as NaN.
WallInput inputOf(const Json& S) {
    WallInput in;
    in.plate = strOf(S, "mode", "one") == "two";
    in.fck = numOf(S, "fck", NAN);
    in.fy = numOf(S, "fy", NAN);
    // fys falls back to fy when it is absent.
    in.fys = numOf(S, "fys", in.fy);
    const std::string lam = strOf(S, "lambda", "normal");
    // sand maps to 0.85, all to 0.75, and any other text to 1.0.
    in.lambda = lam == "sand" ? 0.85 : lam == "all" ? 0.75 : 1.0;
    in.cover = numOf(S, "cover", NAN);
    in.Bw = numOf(S, "Bw", NAN);
    in.outerV = strOf(S, "outer", "v") != "h";
    in.stories.clear();
    for (const Json& r : S.value("stories", Json::array()))
        in.stories.push_back({strOf(r, "name", "B"), numOf(r, "H", NAN), numOf(r, "t", NAN), strOf(r, "bar", "D16")});
    in.bcTop = strOf(S, "bcTop", "pin");
    in.bcBot = strOf(S, "bcBot", "fix");
    in.bcLeft = strOf(S, "bcLeft", "fix");
    in.bcRight = strOf(S, "bcRight", "fix");
    in.surQ = numOf(S, "surQ", NAN);
    in.lvTop = numOf(S, "lvTop", NAN);
    in.lvWater = numOf(S, "lvWater", NAN);
    in.fL = numOf(S, "fL", 1.6);
    in.fE = numOf(S, "fE", 1.6);
    in.fW = numOf(S, "fW", 1.6);
    in.koAuto = strOf(S, "koMode", "auto") != "typed";
    in.ko = numOf(S, "ko", 0.5);
    in.soil.clear();
    for (const Json& r : S.value("soil", Json::array()))
        in.soil.push_back({numOf(r, "H", NAN), strOf(r, "kind", "매립토"), numOf(r, "phi", 30), numOf(r, "gamma", NAN), numOf(r, "vs", NAN)});
    // Only a JSON boolean true switches seismic loading on.
    in.seisOn = S.value("seisOn", false) == true;
    in.soilClass = strOf(S, "soilClass", "S1");
    in.S = numOf(S, "S", NAN);
    in.Ie = numOf(S, "Ie", 1);
    in.R = numOf(S, "R", NAN);
    in.seisFactor = numOf(S, "seisFactor", 1);
    in.zRock = numOf(S, "zRock", NAN);
    in.zLayer2 = numOf(S, "zLayer2", NAN);
    in.tFoot = numOf(S, "tFoot", 0);
    in.seisSoilAuto = strOf(S, "seisSoilMode", "auto") != "typed";
    in.vs1 = numOf(S, "vs1", NAN);
    in.g1 = numOf(S, "g1", NAN);
    in.vs2 = numOf(S, "vs2", NAN);
    in.g2 = numOf(S, "g2", NAN);
    in.seisLinear = strOf(S, "seisDist", "curve") == "linear";
    in.barShear = strOf(S, "barShear", "D10");
    in.nCand = static_cast<int>(std::lround(numOf(S, "nCand", 5)));
    in.rhoMin = numOf(S, "rhoMin", 0.002);
    // The crack-control factor is 210 for "other" and 280 for anything else.
    in.kappa = strOf(S, "crackEnv", "dry") == "other" ? 210 : 280;
    in.meshAuto = S.value("meshAuto", true) == true;
    in.mesh = numOf(S, "mesh", 500);
    in.phiF = numOf(S, "phiF", 0.85);
    in.phiV = numOf(S, "phiV", 0.75);
    in.barMain = strOf(S, "barMain", "D16");
    return in;
}

// A refused run yields an Input verdict with the engine's warnings as blocking items, and its
// notes are dropped. The result JSON is attached in both cases. On success, soft notes are passed
// with an empty key.
kit::Calculation verdictOf(const WallRun& r) {
    kit::Calculation c;
    c.result = r.res.toJson();
    if (r.res.status != Status::ok) {
        c.verdict = kit::Verdict::Input;
        c.blocking = r.res.warnings;
        return c;
    }
    c.verdict = kit::Verdict::Ok;
    for (const auto& n : r.res.notes) c.notes.push_back({n.soft ? "" : n.key, n.text});
    return c;
}

kit::CalcEntry wallCalculation() {
    // Corrections compare the caller's flat record with the sanitised state, so every value that
    // loading replaced is reported back. The context's stop is handed to design.
    kit::CalcEntry e{"wall", [](const Json& flat, const kit::CalcContext& ctx) {
                         const Json S = kit::withoutUi(loadWallState(flat));
                         WallRun run;
                         run.in = inputOf(S);
                         run.res = design(run.in, ctx.stop);
                         kit::Calculation c = verdictOf(run);
                         c.corrections = kit::correctionsOf(flat, S);
                         return c;
                     }};
    // The plate is solved twice, four times with seismic pressure.
    e.heavy = true;
    return e;
}

}  // namespace kesto::wall
