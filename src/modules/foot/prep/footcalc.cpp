/*
 * Turns a flat footing record into a design verdict. `footSchema` lists every field with its
 * default and options. `loadFootState` normalises a raw record against that schema and rebuilds
 * the pile table. `inputOf` reads the normalised record into a `FootInput`, and `runFoot` passes
 * it to `design`. `verdictOf` maps the result onto the kit's verdict. The record must be loaded
 * before `inputOf`, because `inputOf` only falls back per field and does not check choices.
 * `handoffPackage` reuses `inputOf` to pick the values sent onward.
 */
#include "modules/foot/prep/footcalc.h"

#include <cmath>

namespace kesto::foot {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

FieldSpec number(const char* key, double def) { return {key, FieldKind::Number, def}; }
// Choice fields built here also set `keepText`; the inline column `shape` fields further down are
// built without this helper.
FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f{key, FieldKind::Choice, std::move(def), std::move(options)};
    f.keepText = true;
    return f;
}
FieldSpec check(const char* key, bool def) { return {key, FieldKind::Check, def}; }

// Each bar name serves as both the stored value and the shown label.
std::vector<Option> barOptions() {
    std::vector<Option> o;
    for (const auto& b : barChoices()) o.push_back({b, b});
    return o;
}

// Rejects non-numbers as well as NaN and infinities, so a stored NaN counts as missing.
bool finiteNumber(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

bool isOption(const FieldSpec& f, const Json& v) {
    for (const auto& o : f.options)
        if (kit::sameOption(o.value, v)) return true;
    return false;
}

// Gives `def` when the key is absent or holds anything but a finite number; callers pass NaN to
// let a missing value through to the engine.
double numOf(const Json& S, const char* key, double def = 0) {
    const Json v = S.value(key, Json());
    return finiteNumber(v) ? v.get<double>() : def;
}
std::string strOf(const Json& S, const char* key, const std::string& def) {
    const Json v = S.value(key, Json());
    return v.is_string() ? v.get<std::string>() : def;
}

}  // namespace

const std::vector<std::string>& barChoices() {
    static const std::vector<std::string> b{"D13", "D16", "D19", "D22", "D25", "D29", "D32", "D35"};
    return b;
}

// Field order here is the order `fields` holds them.
kit::Schema footSchema() {
    kit::Schema s;
    s.ver = 1;
    // The `projName`, `name` and `grid*` fields are marked `affectsResult = false`; `inputOf`
    // never reads any of them.
    s.numbersToDefault = true;
    FieldSpec proj{"projName", FieldKind::Text, ""};
    proj.affectsResult = false;
    FieldSpec name{"name", FieldKind::Text, "F1"};
    name.affectsResult = false;
    s.fields = {proj, name,
                choice("support", "soil", {{"soil", "지반"}, {"pile", "말뚝"}}),
                choice("ncol", 1, {{1, "1개"}, {2, "2개"}}),
                number("fck", 24),
                choice("fy", 400, {{300, "300"}, {350, "350"}, {400, "400"}, {500, "500"}}),
                choice("lambda", "normal", {{"normal", "보통"}, {"sand", "모래경량"}, {"all", "전경량"}})};
    // Builds two column blocks with suffix 1 and 2, for example `cx1` and `cx2`, whether or not
    // `ncol` is 2. Column 2 defaults to ex 1000 while column 1 defaults to 0, so the two start
    // apart in x.
    for (int i = 1; i <= 2; ++i) {
        const std::string n = std::to_string(i);
        auto k = [&](const char* base) { return std::string(base) + n; };
        s.fields.push_back({k("shape"), FieldKind::Choice, "rect", {{"rect", "사각형"}, {"circ", "원형"}}, false, true});
        for (auto [b, v] : {std::pair{"cx", 500.0}, {"cy", 500.0}, {"D", 500.0}, {"ex", i == 2 ? 1000.0 : 0.0}, {"ey", 0.0},
                            {"Ps", 0.0}, {"Msx", 0.0}, {"Msy", 0.0}, {"Pu", 0.0}, {"Mux", 0.0}, {"Muy", 0.0}})
            s.fields.push_back({k(b), FieldKind::Number, v});
    }
    for (auto [k, v] : {std::pair{"Lx", 3.0}, {"Ly", 3.0}, {"h", 500.0}, {"cover", 75.0}, {"coverTop", 50.0}, {"fe", 100.0},
                        {"pileD", 400.0}, {"pileRa", 700.0}, {"pileRat", 0.0}})
        s.fields.push_back(number(k, v));
    // Inputs for `pileGrid` that the calculation itself does not read.
    for (auto [k, v] : {std::pair{"gridNx", 2.0}, {"gridNy", 2.0}, {"gridSx", 1.5}, {"gridSy", 1.5}}) {
        FieldSpec f = number(k, v);
        f.affectsResult = false;
        s.fields.push_back(f);
    }
    s.fields.push_back(check("selfOn", true));
    s.fields.push_back(number("gammaC", kGammaC));
    s.fields.push_back(check("surOn", false));
    s.fields.push_back(number("surQ", 0));
    s.fields.push_back(number("gammaS", kGammaS));
    s.fields.push_back(number("Hs", 0));
    s.fields.push_back(choice("pressureMode", "total", {{"total", "총압력"}, {"net", "순압력"}}));
    for (const char* k : {"barX", "barY", "barXT", "barYT"}) s.fields.push_back(choice(k, "D25", barOptions()));
    s.fields.push_back(choice("bottom", "x", {{"x", "X 철근"}, {"y", "Y 철근"}}));
    s.fields.push_back(choice("twoWayEq", "kds21", {{"kds21", "KDS 14 20 22 : 2021"}, {"aci", "ACI 318"}}));
    s.fields.push_back(choice("rhoMode", "min", {{"min", "최소값"}, {"actual", "배근값"}}));
    s.fields.push_back(number("rhoMin", 0.0035));
    s.fields.push_back(choice("factorMode", "kds", {{"kds", "KDS"}, {"direct", "직접"}}));
    // These factor defaults only reach the engine in direct factor mode (see `inputOf`).
    for (auto [k, v] : {std::pair{"fSelf", kFSelf}, {"fSur", kFSur}, {"fsOT", kFsOT}, {"phiF", kPhiF}, {"phiV", kPhiV}})
        s.fields.push_back(number(k, v));
    return s;
}

// A non-object input is treated as an empty record, so the result is all defaults with an empty
// pile table.
Json loadFootState(const Json& flat) {
    const kit::Schema schema = footSchema();
    Json given = flat.is_object() ? flat : Json::object();
    // A top bar outside the list takes the bottom bar of its direction.
    for (auto [top, bottom] : {std::pair{"barXT", "barX"}, {"barYT", "barY"}}) {
        const FieldSpec* ft = schema.field(top);
        if (given.contains(top) && !isOption(*ft, given[top]))
            given[top] = given.contains(bottom) && isOption(*schema.field(bottom), given[bottom]) ? given[bottom] : ft->def;
    }
    Json S = kit::loadState(schema, given);
    // Piles are not schema fields, so they are rebuilt from the raw input. Each row may be an `{x,
    // y}` object or a two-element array, and any row without two finite numbers is dropped. The
    // output is always an array of `{x, y}` objects, empty if `piles` is missing.
    Json piles = Json::array();
    if (given.contains("piles") && given["piles"].is_array())
        for (const auto& p : given["piles"]) {
            Json x, y;
            if (p.is_object()) {
                x = p.value("x", Json());
                y = p.value("y", Json());
            } else if (p.is_array() && p.size() == 2) {
                x = p[0];
                y = p[1];
            }
            if (finiteNumber(x) && finiteNumber(y)) piles.push_back({{"x", x}, {"y", y}});
        }
    S["piles"] = piles;
    return S;
}

// Non-object rows are skipped, and a missing coordinate becomes NaN instead of a default.
std::vector<PileXY> pilesOf(const Json& S) {
    std::vector<PileXY> out;
    if (S.contains("piles") && S["piles"].is_array())
        for (const auto& p : S["piles"])
            if (p.is_object()) out.push_back({numOf(p, "x", NAN), numOf(p, "y", NAN)});
    return out;
}

// Offsets are measured from the grid centre: (i − (nx − 1)/2)·sx. For nx 3, sx 1.2 this gives
// −1.2, 0, 1.2; for ny 2, sy 1.5 it gives −0.75, 0.75. The y loop is outer, so entry j·nx + i is
// column i of row j. A count of zero or less gives an empty array.
Json pileGrid(int nx, int ny, double sx, double sy) {
    Json out = Json::array();
    auto r3 = [](double v) {
        const double r = std::round(v * 1000) / 1000;
        // Rounds to three decimals and turns −0 into 0, so a centred pile is stored as 0.0.
        return r == 0 ? 0.0 : r;
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) out.push_back({{"x", r3((i - (nx - 1) / 2.0) * sx)}, {"y", r3((j - (ny - 1) / 2.0) * sy)}});
    return out;
}

FootInput inputOf(const Json& S) {
    FootInput in;
    in.piles = strOf(S, "support", "soil") == "pile";
    // Any `ncol` other than 2, including a missing one, means one column.
    const int ncol = static_cast<int>(numOf(S, "ncol", 1)) == 2 ? 2 : 1;
    for (int i = 1; i <= ncol; ++i) {
        const std::string n = std::to_string(i);
        // Reads the field with this column's suffix, NaN when absent.
        auto v = [&](const char* b) { return numOf(S, (std::string(b) + n).c_str(), NAN); };
        Column c;
        c.circ = strOf(S, ("shape" + n).c_str(), "rect") == "circ";
        c.cx = v("cx");
        c.cy = v("cy");
        c.D = v("D");
        c.ex = v("ex");
        c.ey = v("ey");
        c.Ps = v("Ps");
        c.Msx = v("Msx");
        c.Msy = v("Msy");
        c.Pu = v("Pu");
        c.Mux = v("Mux");
        c.Muy = v("Muy");
        in.cols.push_back(c);
    }
    in.fck = numOf(S, "fck", NAN);
    in.fy = numOf(S, "fy", NAN);
    in.lambda = lambdaOf(strOf(S, "lambda", "normal"));
    in.Lx = numOf(S, "Lx", NAN);
    in.Ly = numOf(S, "Ly", NAN);
    in.h = numOf(S, "h", NAN);
    in.cover = numOf(S, "cover", NAN);
    in.coverTop = numOf(S, "coverTop", NAN);
    in.fe = numOf(S, "fe", NAN);
    in.pileD = numOf(S, "pileD", NAN);
    in.pileRa = numOf(S, "pileRa", NAN);
    in.pileRat = numOf(S, "pileRat", NAN);
    in.pileXY = pilesOf(S);
    in.selfOn = S.value("selfOn", true) == true;
    in.gammaC = numOf(S, "gammaC", NAN);
    in.surOn = S.value("surOn", false) == true;
    in.surQ = numOf(S, "surQ", NAN);
    in.gammaS = numOf(S, "gammaS", NAN);
    in.Hs = numOf(S, "Hs", NAN);
    in.net = strOf(S, "pressureMode", "total") == "net";
    in.barX = strOf(S, "barX", "D25");
    in.barY = strOf(S, "barY", "D25");
    // Top bars fall back to the bottom bar of their direction, matching the substitution in
    // `loadFootState`.
    in.barXT = strOf(S, "barXT", in.barX);
    in.barYT = strOf(S, "barYT", in.barY);
    in.bottomY = strOf(S, "bottom", "x") == "y";
    in.aci = strOf(S, "twoWayEq", "kds21") == "aci";
    in.rhoActual = strOf(S, "rhoMode", "min") == "actual";
    in.rhoMin = numOf(S, "rhoMin", 0.0035);
    // In KDS mode these factor fields are left at `FootInput`'s own values.
    if (strOf(S, "factorMode", "kds") == "direct") {
        in.fSelf = numOf(S, "fSelf", NAN);
        // The schema has no separate soil factor.
        in.fSoil = in.fSelf;  // soil takes the self-weight factor
        in.fSur = numOf(S, "fSur", NAN);
        in.fsOT = numOf(S, "fsOT", NAN);
        in.phiF = numOf(S, "phiF", NAN);
        in.phiV = numOf(S, "phiV", NAN);
    }
    return in;
}

FootRun runFoot(const Json& S) {
    FootRun r;
    r.in = inputOf(S);
    // The input is kept beside the result.
    r.res = design(r.in);
    return r;
}

kit::Calculation verdictOf(const FootRun& r) {
    kit::Calculation c;
    c.result = r.res.toJson();
    // A failed design reports its warnings as blocking messages and carries no notes.
    if (r.res.status != Status::ok) {
        c.verdict = kit::Verdict::Input;
        c.blocking = r.res.warnings;
        return c;
    }
    c.verdict = kit::Verdict::Ok;
    // Soft notes go out with an empty key; other notes keep theirs.
    for (const auto& n : r.res.notes) c.notes.push_back({n.soft ? std::string() : n.key, n.text});
    return c;
}

Json handoffPackage(const Json& S, long long atMs) {
    const FootInput in = inputOf(S);
    // Gives null for pile support or two columns.
    if (in.piles || in.cols.size() != 1) return Json();
    // Safe: the line above guarantees exactly one column.
    const Column& c = in.cols[0];
    return {{"from", "foot"},
            {"at", atMs},
            {"name", S.value("name", std::string("F1"))},
            {"type", "footing"},
            {"fck", in.fck},
            {"fy", in.fy},
            {"lambda", S.value("lambda", std::string("normal"))},
            {"h", in.h},
            {"cover", in.cover},
            {"mainBar", in.barX},
            {"colShape", c.circ ? "circ" : "rect"},
            {"cx", c.cx},
            {"cy", c.cy},
            {"D", c.D},
            {"Lx", in.Lx},
            {"Ly", in.Ly},
            {"ex", c.ex},
            {"ey", c.ey},
            {"Pu", c.Pu},
            {"Mux", c.Mux},
            {"Muy", c.Muy},
            {"phiF", in.phiF},
            {"phiV", in.phiV}};
}

kit::CalcEntry footCalculation() {
    return {"foot", [](const Json& flat, const kit::CalcContext&) {
                // `kit::withoutUi` is applied to the loaded record before the run.
                const Json S = kit::withoutUi(loadFootState(flat));
                kit::Calculation c = verdictOf(runFoot(S));
                // Corrections are computed from the raw record against the normalised one.
                c.corrections = kit::correctionsOf(flat, S);
                return c;
            }};
}

}  // namespace kesto::foot
