/*
 * Runs the beam module's calculation from a flat input state. normaliseState cleans the state
 * against beamSchema, and optionsOf and depthOptionsOf turn it into engine and depth options.
 * calculateBeams then either restores the saved force tables or stops on blocking input checks.
 * runBeams executes the pipeline in a fixed order: scope, depth plan, design with width growth,
 * unification, deflection, grouping, then section numbers. Each later step reads the designs left
 * by the one before it. runJson flattens the run into summary, groups, beams, depth rows,
 * standardisation rows and notes, and forcesJson and forcesFrom carry force tables in and out of
 * the saved state.
 */
#include "modules/beam/prep/beamcalc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "base/jsonlimits.h"
#include "core/gen/genmodel.h"
#include "mgt/model.h"

namespace kesto::beam {

using kit::FieldKind;

namespace {
// Formats with %g, so 0.85 gives "0.85" and 400 gives "400" with no trailing zeros; used for
// option labels and note texts.
std::string fmtG(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}
// Gives the default when S is not an object, lacks the key, or gen::numberOf yields no value for
// it.
double num(const Json& S, const char* k, double def) {
    auto v = S.is_object() && S.contains(k) ? gen::numberOf(S[k]) : std::nullopt;
    return v.value_or(def);
}
// Only a string value counts; a number or null under the key gives the default.
std::string str(const Json& S, const char* k, const std::string& def) {
    return S.is_object() && S.contains(k) && S[k].is_string() ? S[k].get<std::string>() : def;
}
// forcesFrom casts a name's position in this array to members::Station, so the order must match
// that enum's order.
const char* kStations[] = {"I", "Q1", "Q2", "Q3", "J"};
}  // namespace

// Builds the input schema: field name, kind, default and, for choices, the allowed values with
// their labels.
kit::Schema beamSchema() {
    kit::Schema s;
    s.ver = 1;
    s.numbersToDefault = true;
    // Choice options whose stored value is the number and whose label is its %g text.
    auto nums = [](std::initializer_list<double> v) {
        std::vector<kit::Option> o;
        for (double x : v) o.push_back({Json(x), fmtG(x)});
        return o;
    };
    std::vector<kit::Option> sizes;
    // Bar size choices come from MAIN, so diaMin and diaMax can only name sizes the engine knows.
    for (auto d : MAIN) sizes.push_back({Json(std::string(d)), std::string(d)});
    std::vector<kit::Option> xi, dlim;
    for (const auto& x : XI) xi.push_back({Json(std::string(x.key)), std::string(x.name)});
    for (const auto& d : DLIM) dlim.push_back({Json(std::string(d.key)), std::string(d.name)});
    s.fields = {
        {"projName", FieldKind::Text, "", {}, false, false, false},
        {"story", FieldKind::Text, ""},
        {"target", FieldKind::Choice, "all", {{"all", "층 / 전체"}, {"sel", "젠 선택"}}},
        {"fck", FieldKind::Choice, 24, nums({21, 24, 27, 30, 35, 40, 45, 50})},
        {"fy", FieldKind::Choice, 400, nums({400, 500, 600})},
        {"fyt", FieldKind::Choice, 400, nums({400, 500})},
        {"cover", FieldKind::Number, 40},
        {"tie", FieldKind::Choice, "D10", {{"D10", "D10"}, {"D13", "D13"}}},
        {"legs", FieldKind::Choice, 2, nums({2, 3, 4})},
        {"diaMin", FieldKind::Choice, "D19", sizes},
        {"diaMax", FieldKind::Choice, "D25", sizes},
        {"maxLayers", FieldKind::Choice, 2, nums({1, 2})},
        {"phiMode", FieldKind::Choice, "new", {{"new", "신축 건물"}, {"exist", "기존 건물"}, {"user", "직접"}}},
        {"phiF", FieldKind::Number, 0.85},
        {"phiV", FieldKind::Number, 0.75},
        {"stdCap", FieldKind::Number, 0},
        {"autoH", FieldKind::Choice, 0, {{0, "모델 그대로"}, {1, "처짐 생략 최소춤"}}},
        {"autoW", FieldKind::Choice, 0, {{0, "모델 그대로"}, {1, "강도 만족 최소폭"}}},
        {"defl", FieldKind::Choice, 0, {{0, "안 함"}, {1, "함"}}},
        {"caseD", FieldKind::Text, ""},
        {"caseL", FieldKind::Text, ""},
        {"susL", FieldKind::Number, 0},
        {"xi", FieldKind::Choice, "y5", xi},
        {"dlim", FieldKind::Choice, "damage", dlim},
    };
    return s;
}

// Returns the state with schema defaults filled in, φ factors forced by mode, and the depth fixes
// and picks filtered down to usable entries.
Json normaliseState(const Json& in) {
    const kit::Schema sc = beamSchema();
    Json given = in.is_object() ? in : Json::object();
    // An unknown bar name is replaced before loading: diaMin falls back to D19 and diaMax to D25,
    // each to its own default.
    for (const char* k : {"diaMin", "diaMax"})
        if (given.contains(k)) {
            const std::string v = given[k].is_string() ? given[k].get<std::string>() : "";
            if (std::find(MAIN.begin(), MAIN.end(), v) == MAIN.end()) given[k] = std::string(k) == "diaMin" ? "D19" : "D25";
        }
    Json S = kit::loadState(sc, given);
    const std::string mode = S.value("phiMode", "new");
    // In the new and exist modes the entered φ values are overwritten from the tables; only user
    // mode keeps what was typed.
    if (mode == "new") {
        S["phiF"] = PHI_NEW.F;
        S["phiV"] = PHI_NEW.V;
    } else if (mode == "exist") {
        S["phiF"] = PHI_EXIST.F;
        S["phiV"] = PHI_EXIST.V;
    }
    // Fixed depths: positive numbers only; governing picks: non-empty lists of beam keys.
    Json fix = Json::object();
    // A depth fix survives only as a positive finite number, so zero, negative or text entries
    // drop out and that row goes back to its automatic depth.
    if (S.contains("hFix") && S["hFix"].is_object())
        for (const auto& [k, v] : S["hFix"].items())
            if (auto n = gen::numberOf(v); n && *n > 0 && std::isfinite(*n)) fix[k] = *n;
    S["hFix"] = fix;
    Json gov = Json::object();
    // A pick list survives only with at least one non-empty string; an empty result drops the
    // whole key, so that storey and kind use all its beams.
    if (S.contains("hGov") && S["hGov"].is_object())
        for (const auto& [k, v] : S["hGov"].items()) {
            if (!v.is_array() || v.empty()) continue;
            Json keys = Json::array();
            for (const auto& e : v)
                if (e.is_string() && !e.get<std::string>().empty()) keys.push_back(e);
            if (!keys.empty()) gov[k] = keys;
        }
    S["hGov"] = gov;
    return S;
}

// Maps the state to engine options; a zero fyt, legs or maxLayers means "unset" and takes fy, 2
// and 2.
Options optionsOf(const Json& S) {
    Options o;
    o.fck = num(S, "fck", 24);
    o.fy = num(S, "fy", 400);
    const double fyt = num(S, "fyt", 400);
    o.fyt = fyt == 0 ? o.fy : fyt;
    o.cover = num(S, "cover", 40);
    o.tie = str(S, "tie", "D10");
    const int legs = static_cast<int>(num(S, "legs", 2));
    o.legs = legs == 0 ? 2 : legs;
    o.diaMin = str(S, "diaMin", "D19");
    o.diaMax = str(S, "diaMax", "D25");
    const int layers = static_cast<int>(num(S, "maxLayers", 2));
    o.maxLayers = layers == 0 ? 2 : layers;
    o.phi = {num(S, "phiF", 0.85), num(S, "phiV", 0.75)};
    o.xi = str(S, "xi", "y5");
    // susL is entered in percent and stored as a fraction, so 30 becomes 0.3.
    o.susL = num(S, "susL", 0) / 100.0;
    o.limit = str(S, "dlim", "damage");
    return o;
}

// Copies every numeric fix and every string pick as it stands. The filtering is done earlier, by
// normaliseState, when S came through it.
DepthOptions depthOptionsOf(const Json& S) {
    DepthOptions d;
    d.fy = num(S, "fy", 400);
    if (S.contains("hFix") && S["hFix"].is_object())
        for (const auto& [k, v] : S["hFix"].items())
            if (auto n = gen::numberOf(v)) d.fix[k] = *n;
    if (S.contains("hGov") && S["hGov"].is_object())
        for (const auto& [k, v] : S["hGov"].items())
            if (v.is_array())
                for (const auto& e : v)
                    if (e.is_string()) d.gov[k].push_back(e.get<std::string>());
    return d;
}

// Writes a force table in the form forcesFrom reads back, keyed by element id. Each row is [name,
// station, V in kN, M in kN·m], rounded to six decimals: Vz 12345.6789 N gives 12.345679.
Json forcesJson(const ForceSet& f, bool service) {
    Json rows = Json::object();
    // Vz is held in N and My in N·mm, so they are divided by 1e3 and 1e6 before rounding.
    auto k = [](double v) { return std::round(v / 1000.0 * 1e6) / 1e6; };
    auto km = [](double v) { return std::round(v / 1e6 * 1e6) / 1e6; };
    for (const auto& [id, list] : f.table.rows) {
        Json a = Json::array();
        for (const auto& r : list)
            a.push_back(Json::array({r.name, std::string(members::stationName(r.station)), k(r.Vz), km(r.My)}));
        rows[std::to_string(id)] = a;
    }
    Json names = Json::array();
    // Service tables list their load cases, design tables their combination names plus whether
    // they came from general (GEN) or concrete (CONC) combinations.
    if (service)
        for (const auto& c : f.cases) names.push_back(c);
    else
        for (const auto& c : f.combos.list) names.push_back(c.name);
    Json out{{"unit", "kN · kN·m"}, {"rows", rows}};
    if (service) out["cases"] = names;
    else {
        out["from"] = f.combos.general() ? "GEN" : "CONC";
        out["combos"] = names;
    }
    return out;
}

// Rebuilds a ForceSet from the saved JSON and rejects the whole set at the first fault. On failure
// it writes a message naming the table and the fault into error, when given, and returns nullopt.
std::optional<ForceSet> forcesFrom(const Json& s, bool service, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = std::string(service ? "저장된 사용하중 부재력(service)" : "저장된 부재력(forces)") + "을 읽지 못했습니다: " + m;
        return std::nullopt;
    };
    if (!s.is_object()) return fail("객체가 아닙니다");
    ForceSet f;
    const Json& names = gen::member(s, service ? "cases" : "combos");
    if (!names.is_array()) return fail(service ? "하중케이스 목록(cases)이 없습니다" : "조합 목록(combos)이 없습니다");
    std::set<std::string> known;
    long long no = 0;
    // Each name must be a non-empty string. Design combinations are numbered 1, 2, … in list
    // order.
    for (const auto& c : names) {
        if (!c.is_string() || c.get<std::string>().empty()) return fail("이름이 글자가 아닙니다");
        known.insert(c.get<std::string>());
        if (service) f.cases.push_back(c.get<std::string>());
        else f.combos.list.push_back({++no, c.get<std::string>()});
    }
    // Any "from" other than GEN, or no "from" at all, is read as concrete combinations.
    if (!service) f.combos.kind = s.value("from", "CONC") == "GEN" ? members::CaseKind::Gen : members::CaseKind::Conc;
    const Json& rows = gen::member(s, "rows");
    if (!rows.is_object()) return fail("행(rows)이 없습니다");
    for (const auto& [k, list] : rows.items()) {
        auto id = gen::numberOf(Json(k));
        // Each row key must read as an element number of at least one, and its value must be an
        // array.
        if (!id || *id < 1 || !list.is_array()) return fail("요소 " + k);
        auto& into = f.table.rows[static_cast<long long>(*id)];
        for (const auto& r : list) {
            // A row must be exactly [string, string, number, number], with a known station and
            // finite values.
            if (!r.is_array() || r.size() != 4 || !r[0].is_string() || !r[1].is_string()) return fail("요소 " + k + " 의 행 형식");
            const std::string part = r[1].get<std::string>();
            auto V = gen::numberOf(r[2]), M = gen::numberOf(r[3]);
            const auto st = std::find(std::begin(kStations), std::end(kStations), part);
            if (st == std::end(kStations) || !V || !M || !std::isfinite(*V) || !std::isfinite(*M))
                return fail("요소 " + k + " 의 행 값");
            const std::string name = r[0].get<std::string>();
            // A row whose name is not in the case or combination list fails the whole set rather
            // than being skipped.
            if (!known.count(name)) return fail("요소 " + k + " 의 " + name + " 이 목록에 없습니다");
            members::ForceRow fr;
            fr.name = name;
            fr.station = static_cast<members::Station>(st - std::begin(kStations));
            // Back to engine units: kN to N and kN·m to N·mm, undoing forcesJson.
            fr.Vz = *V * 1000.0;
            fr.My = *M * 1e6;
            into.push_back(fr);
            ++f.table.count;
        }
    }
    f.table.names = service ? f.cases : f.combos.names();
    f.table.unitText = "kN · kN·m";
    return f;
}

// A failed read returns an empty model and leaves the message in error. The selection is kept only
// when it is an object.
BeamModel readModelFile(const std::string& path, std::string* error) {
    mgt::SavedModel saved = mgt::readModelPath(path);
    if (!saved.ok()) {
        if (error) *error = saved.error;
        return {};
    }
    BeamModel m;
    m.db = std::move(saved.db);
    if (saved.select.is_object()) m.select = std::move(saved.select);
    m.source = saved.source;
    return m;
}

// Gives the beams to design. With target "sel" they come from the element list of the saved
// selection. Otherwise they are the whole model, narrowed to one storey when story is set.
members::BeamList scopeOf(const Json& S, const BeamModel& m) {
    std::vector<long long> sel;
    const bool bySel = str(S, "target", "all") == "sel";
    if (bySel) {
        const Json& l = gen::member(m.select, "ELEM_LIST");
        if (l.is_array())
            for (const auto& e : l)
                if (auto v = gen::numberOf(e)) sel.push_back(static_cast<long long>(*v));
    }
    members::BeamList all = members::beamsFrom(m.db, bySel ? &sel : nullptr);
    const std::string story = str(S, "story", "");
    // The storey filter applies only outside selection mode; an empty story keeps every storey.
    if (!story.empty() && !bySel) {
        std::vector<members::Beam> keep;
        for (auto& b : all.beams)
            if (b.story == story) keep.push_back(std::move(b));
        all.beams = std::move(keep);
    }
    return all;
}

// Gives the chosen dead and live cases in that order, with blanks dropped. calculateBeams compares
// this list with the saved service cases, so order matters.
std::vector<std::string> serviceCases(const Json& S) {
    std::vector<std::string> out;
    for (const char* k : {"caseD", "caseL"}) {
        const std::string c = str(S, k, "");
        if (!c.empty()) out.push_back(c);
    }
    return out;
}

// Gives the input problems that block a run, each tied to the field it concerns.
std::vector<kit::Warning> runChecks(const Json& S, const BeamModel& m, const members::BeamList& scope) {
    std::vector<kit::Warning> w;
    // Without a model no other check means anything, so this one warning is returned alone.
    if (!m.loaded()) {
        w.push_back({"model", "From Gen 으로 젠 모델을 먼저 읽으십시오"});
        return w;
    }
    if (scope.beams.empty()) {
        if (str(S, "target", "all") == "sel")
            w.push_back({"target", "젠 선택에 콘크리트 사각 보가 없습니다. (젠에서 보를 드래그 선택한 뒤 「젠 선택 읽기」)"});
        else
            w.push_back({"story", "범위에 콘크리트 사각 보가 없습니다. 층을 확인하십시오"});
    }
    // An unknown size gets the index MAIN.size(), so an unknown diaMin compares as larger than any
    // known diaMax.
    auto idx = [](const std::string& d) { return std::find(MAIN.begin(), MAIN.end(), d) - MAIN.begin(); };
    if (idx(str(S, "diaMin", "D19")) > idx(str(S, "diaMax", "D25"))) w.push_back({"diaMin", "주근 최소가 최대보다 큽니다"});
    const double cover = num(S, "cover", 40);
    // The comparisons are written as negations so that a NaN value also fails them.
    if (!(cover >= 20)) w.push_back({"cover", "피복은 20 mm 이상 입력하십시오"});
    else if (!(cover <= 200)) w.push_back({"cover", "피복 은(는) 20 ~ 200 사이로 입력하십시오"});
    for (const char* k : {"phiF", "phiV"}) {
        const double v = num(S, k, 0);
        if (!(v >= 0.5 && v <= 1))
            w.push_back({k, std::string(k) == "phiF" ? "φ 휨 은(는) 0.5 ~ 1 사이로 입력하십시오" : "φ 전단 은(는) 0.5 ~ 1 사이로 입력하십시오"});
    }
    const double cap = num(S, "stdCap", 0);
    if (!(cap >= 0 && cap <= 100000)) w.push_back({"stdCap", "타입 수 제한 은(는) 0 ~ 100000 사이로 입력하십시오"});
    // Fixed depths are checked here, whether or not automatic depth is on.
    const DepthOptions depth = depthOptionsOf(S);
    for (const auto& [k, v] : depth.fix)
        if (!(v <= 5000)) w.push_back({"hFix", "직접 지정한 춤 " + k + " 은(는) 5,000 mm 이하로 입력하십시오"});
    // The service case and sustained-live checks apply only when the deflection check is on.
    if (num(S, "defl", 0) == 1) {
        if (serviceCases(S).empty()) {
            w.push_back({"caseD", "처짐 검토를 하려면 고정하중 또는 활하중 하중케이스를 고르십시오"});
            w.push_back({"caseL", "처짐 검토를 하려면 고정하중 또는 활하중 하중케이스를 고르십시오"});
        }
        const double s = num(S, "susL", 0);
        if (!(s >= 0 && s <= 100)) w.push_back({"susL", "활하중 지속분은 0 ~ 100 % 로 입력하십시오"});
    }
    return w;
}

namespace {
// Lists at most five names, then " 외 N" for the rest; seven names show five and " 외 2".
std::string nameList(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < 5; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > 5) out += " 외 " + std::to_string(names.size() - 5);
    return out;
}
std::string shownName(const BeamResult& r) { return r.name.empty() ? "요소 " + beamKey(r.beam) : r.name; }
// Values within 0.05 of zero print as 0.0, so -0.03 does not show as "-0.0".
std::string pct1(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", std::fabs(v) < 0.05 ? 0.0 : v);
    return b;
}
// The demand ratio of the design's governing zone.
double worstRatio(const DesignResult& d) { return d.zones[static_cast<std::size_t>(d.worst)].ratio; }
}  // namespace

// Runs the whole design on a validated state and returns the results with tallies and notes.
// Design forces are required; service forces are used only when the deflection check is on and
// they are given.
BeamRun runBeams(const Json& S, const BeamModel& m, const ForceSet& forces, const ForceSet* service) {
    BeamRun run;
    run.scope = scopeOf(S, m);
    run.combos = forces.combos;
    const Options opt = optionsOf(S);
    const bool autoH = num(S, "autoH", 0) == 1, autoW = num(S, "autoW", 0) == 1, defl = num(S, "defl", 0) == 1;
    // Works on a copy so that depth changes leave run.scope.beams as the model's sizes, which h0,
    // b0 and the depth report read later.
    std::vector<members::Beam> beams = run.scope.beams;
    // The depth plan is applied before design, so every design below uses the planned depths.
    if (autoH) {
        run.depth = depthPlan(beams, depthOptionsOf(S));
        run.depthChanged = applyDepth(beams, run.depth);
    }
    std::map<long long, double> widths;
    // Column widths are read only for width growth; otherwise designAll gets a pointer to an empty
    // map.
    if (autoW) widths = members::colWidths(m.db);
    run.results = designAll(beams, forces.table, opt, {autoW, &widths});
    // Results stay index-aligned with the scope beams, so each beam's model sizes can be copied
    // across by position.
    for (std::size_t i = 0; i < run.results.size(); ++i) {
        BeamResult& r = run.results[i];
        r.h0 = run.scope.beams[i].h;
        r.b0 = run.scope.beams[i].b;
    }
    // DepthRow member indices point into the same beam list, and so into the results.
    if (autoH)
        for (const DepthRow& d : run.depth)
            for (int mi : d.members) {
                run.results[static_cast<std::size_t>(mi)].hAuto = d.h;
                run.results[static_cast<std::size_t>(mi)].hKey = d.key;
            }

    // One cache serves both planning and applying, so a beam and envelope pair checked while
    // planning is not checked again while applying.
    VerifyCache cache;
    StdPlan plan = stdPlan(run.results, opt, cache);
    // The plan's last row is the base case, before unification; its type count and weight are the
    // reference for the summary.
    if (!plan.rows.empty()) {
        run.baseTypes = plan.rows.back().types;
        run.baseWeight = plan.baseWeight();
    }
    const int cap = static_cast<int>(num(S, "stdCap", 0));
    // Unification runs only with a positive type cap and at least two rows to choose from.
    if (cap > 0 && plan.rows.size() >= 2) {
        run.stdRow = stdRowFor(plan, cap);
        run.moved = stdApply(run.results, plan, run.stdRow, opt, cache);
    }
    run.verifyRuns = cache.runs;
    run.plan = std::move(plan);

    const std::string caseD = str(S, "caseD", ""), caseL = str(S, "caseL", "");
    // Deflection is computed after unification, so it uses the arrangements that will actually be
    // used.
    if (defl && service) run.deflected = deflectAll(run.results, service->table, caseD, caseL, opt);

    // Groups are formed last, from the final designs, and then numbered after the sections already
    // in the model.
    run.groups = groupNames(run.results, run.scope.stories);
    assignSectIds(run.groups, m.db);

    // Tallies and notes.
    double maxRatio = -1, maxDefl = -1;
    std::vector<std::string> ngNames, sectionNames, doubly, noforce, errs, capNg, deflNg, deflNone;
    int multi = 0, single = 0, bent = 0;
    for (int i = 0; i < static_cast<int>(run.results.size()); ++i) {
        const BeamResult& r = run.results[static_cast<std::size_t>(i)];
        if (r.beam.ids.size() > 1) ++multi;
        if (!r.beam.memb) ++single;
        if (r.beam.bent) ++bent;
        if (r.bAuto) ++run.grown;
        // An Ng beam still has a design, so it counts as designed as well as failed. With width
        // growth on it is also listed as failing at the width cap.
        switch (r.state) {
            case BeamResult::State::Ok: ++run.designed; break;
            case BeamResult::State::Ng:
                ++run.designed;
                ++run.ng;
                ngNames.push_back(shownName(r));
                if (autoW) capNg.push_back(shownName(r));
                break;
            case BeamResult::State::NoForce:
                ++run.noforce;
                noforce.push_back(shownName(r));
                break;
            case BeamResult::State::Error:
                ++run.errors;
                errs.push_back(shownName(r) + " " + r.error);
                break;
        }
        // The bar weight sums only designed beams, over a third of each span per face, as barKg
        // estimates.
        if (r.designed()) run.weight += barKg(dsgAs(*r.design), r.beam.L);
        if (r.design) {
            const double v = worstRatio(*r.design);
            // maxRatio starts at -1, so the first beam with a design always sets maxAt.
            if (v > maxRatio) {
                maxRatio = v;
                run.maxAt = i;
            }
            bool sec = false, dbl = false;
            for (const auto& z : r.design->zones) {
                // A zone marked "section" is one whose shear needs a larger section; a doubly face
                // uses compression steel.
                sec = sec || z.stirrup.mode == "section";
                dbl = dbl || z.top.fl.doubly || z.bot.fl.doubly;
            }
            if (sec) sectionNames.push_back(shownName(r));
            if (dbl) doubly.push_back(shownName(r));
        }
        if (r.defl) {
            if (!r.defl->ok) {
                ++run.deflNg;
                deflNg.push_back(shownName(r));
            }
            if (r.defl->ratio > maxDefl) {
                maxDefl = r.defl->ratio;
                run.deflAt = i;
            }
        } else if (defl && service && r.deflWhy == "noforce") {
            deflNone.push_back(shownName(r));
        }
    }
    // Each note has a short label, a count, the text, and optionally the input field it points to.
    auto chip = [&](const char* label, int n, std::string text, std::string key = "") {
        run.notes.push_back({label, n, std::move(text), std::move(key)});
    };
    auto count = [](const std::vector<std::string>& v) { return static_cast<int>(v.size()); };
    auto ns = [](std::size_t n) { return std::to_string(n); };
    if (!ngNames.empty())
        chip("미달", run.ng,
             "배근 미달 " + ns(ngNames.size()) + ". 후보 범위·층수 안에서 통과하는 배근이 없거나 전단 단면 부족: " + nameList(ngNames),
             "diaMax");
    if (!sectionNames.empty())
        chip("전단 단면", count(sectionNames),
             "전단 단면 부족 " + ns(sectionNames.size()) + ". Vs 가 (2/3)√fck·b·d 를 넘어 단면을 키워야 함: " + nameList(sectionNames));
    if (!doubly.empty())
        chip("복철근", count(doubly),
             "복철근 " + ns(doubly.size()) + ". 인장지배 한계를 넘어 반대 면 철근을 압축철근으로 씀: " + nameList(doubly));
    if (!noforce.empty())
        chip("부재력 없음", run.noforce,
             "부재력 없음 " + ns(noforce.size()) + ". 표에 그 요소의 설계 조합 행이 없어 설계하지 않음: " + nameList(noforce));
    if (!errs.empty()) chip("오류", run.errors, "계산 오류 " + ns(errs.size()) + ": " + nameList(errs));
    if (multi) chip("부재", multi, "부재 " + ns(multi) + "개는 젠 부재(Member Assignment)의 요소 사슬을 한 보로 설계함");
    if (single)
        chip("부재 미배정", single,
             "부재 미배정 요소 " + ns(single) +
                 ". 젠 부재에 들어 있지 않아 요소 하나를 보 하나로 설계함. 연속보로 묶으려면 Modeling Setup ▸ Member Assign 을 먼저 실행");
    if (run.scope.members.mixSect)
        chip("단면 혼재", run.scope.members.mixSect,
             "단면이 섞인 부재 " + ns(run.scope.members.mixSect) + ". 한 부재 안에서 단면이 달라 묶지 않고 요소별로 설계함");
    if (run.scope.members.chainFail)
        chip("방향 어긋남", run.scope.members.chainFail,
             "요소 방향이 어긋난 부재 " + ns(run.scope.members.chainFail) +
                 ". i→j 로 이어지지 않아 묶지 않고 요소별로 설계함. Modeling Setup ▸ Local Direction 으로 방향을 맞춘 뒤 다시 읽음");
    if (bent)
        chip("꺾인 부재", bent, "꺾인 부재 " + ns(bent) + ". 한 직선 위에 있지 않은 요소가 한 부재로 묶여 있음. 배치 그림에서 꺾인 선으로 표시");
    if (run.combos.general()) chip("일반 조합", 1, "콘크리트 설계 조합이 없어 일반 조합(활성)으로 설계함");
    const int skipped = run.scope.skips.notConc + run.scope.skips.notSB;
    if (skipped) chip("제외", skipped, "수평 요소 중 사각 콘크리트가 아닌 것 " + ns(skipped) + "개는 제외함 (철골·기타 단면)");
    if (autoH) {
        chip("춤 자동", static_cast<int>(run.depth.size()),
             "춤 자동: 층·종류마다 처짐을 계산하지 않는 최소 춤 중 가장 불리한 값을 50 mm 올려 그 묶음 전체에 적용함 (묶음 " +
                 ns(run.depth.size()) + " · 춤이 바뀐 보 " + std::to_string(run.depthChanged) +
                 "). 큰 처짐에 손상되기 쉬운 칸막이벽·부착물을 지지하는 보는 처짐을 따로 계산해야 함 (이 모듈은 처짐을 계산하지 않음)");
        // Per depth row: storeys using picked beams, manual depths, and manual depths below the
        // automatic value.
        std::vector<std::string> picks, fixes, below;
        for (const DepthRow& d : run.depth) {
            const std::string sk = d.story + " " + std::string(1, d.kind);
            if (d.picked > 0) picks.push_back(sk + " (" + std::to_string(d.picked) + "개)");
            if (d.manual) fixes.push_back(sk + " " + fmtG(d.h) + " (자동 " + fmtG(d.autoH) + ")");
            if (d.manual && d.h < d.autoH) below.push_back(sk + " " + fmtG(d.h) + " < " + fmtG(d.autoH));
        }
        if (!picks.empty())
            chip("지배 보", count(picks), "지배 보 지정 " + ns(picks.size()) + ". 배치도에서 고른 보 안에서만 최소 춤을 찾음: " + nameList(picks));
        if (!fixes.empty()) chip("춤 지정", count(fixes), "춤 직접 지정 " + ns(fixes.size()) + ". 자동값 대신 적은 값을 씀: " + nameList(fixes));
        if (!below.empty())
            chip("최소춤 미달", count(below),
                 "직접 지정한 춤이 최소 춤보다 작음 " + ns(below.size()) + ". 처짐을 계산하지 않는 조건을 벗어남: " + nameList(below));
    }
    if (autoW) {
        chip("폭 자동", run.grown,
             "폭 자동: 춤을 고정한 채 폭을 50 mm 씩 키워 강도가 되는 가장 작은 폭을 찾음 (폭이 커진 보 " + std::to_string(run.grown) +
                 "). 상한은 양단 기둥 단면의 작은 쪽 치수이고 기둥이 없으면 그 보의 춤");
        if (!capNg.empty())
            chip("폭 상한", count(capNg),
                 "폭 상한에서 미달 " + ns(capNg.size()) + ". 상한까지 키워도 강도가 안 나옴. 춤을 키우거나 기둥을 넓혀야 함: " + nameList(capNg));
    }
    if (defl && service) {
        // These indices are the fallback entries used when the state's key matches none in the
        // table.
        const DeflectionLimit* lim = &DLIM[2];
        for (const auto& d : DLIM)
            if (d.key == opt.limit) lim = &d;
        const TimeFactor* xi = &XI[3];
        for (const auto& x : XI)
            if (x.key == opt.xi) xi = &x;
        std::string cases;
        for (const auto& c : serviceCases(S)) cases += (cases.empty() ? "" : " · ") + c;
        std::string text = "처짐 검토 " + std::to_string(run.deflected) + " - " + std::string(lim->name) + " 기준 L/" + fmtG(lim->div) +
                           " (" + (lim->check == "live" ? "활하중 즉시처짐" : "부착 후 처짐") + ") · 사용하중 케이스 " + cases;
        const double sus = num(S, "susL", 0);
        // The sustained-live share is mentioned only when it is nonzero.
        if (sus != 0) text += " · 활하중 지속분 " + fmtG(sus) + " %";
        text += " · 재하기간 " + std::string(xi->name);
        chip("처짐 검토", run.deflected, text);
        if (!deflNg.empty()) chip("처짐 초과", count(deflNg), "처짐 초과 " + ns(deflNg.size()) + ". 허용처짐을 넘음: " + nameList(deflNg));
        if (!deflNone.empty())
            chip("처짐 없음", count(deflNone), "처짐 못 냄 " + ns(deflNone.size()) + ". 고른 하중케이스에 그 요소의 행이 없음: " + nameList(deflNone));
        // Without a live case the live deflection is zero, which this note makes visible.
        if (caseL.empty()) chip("활하중 없음", 1, "활하중 케이스를 고르지 않아 활하중 즉시처짐이 0 임 (고정하중만으로 검토함)", "caseL");
    }
    // The weight change is measured against the base row; a weight of 1100 on a base of 1000 shows
    // "+10.0".
    if (run.stdRow >= 0 && run.baseWeight > 0) {
        const double inc = (run.weight - run.baseWeight) / run.baseWeight * 100.0;
        chip("표준화", static_cast<int>(run.groups.size()),
             "표준화: 같은 층·같은 종류·같은 치수 보의 배근을 포락으로 통일함. 타입 " + std::to_string(run.baseTypes) + " → " +
                 ns(run.groups.size()) + " · 주근 개산 중량 +" + pct1(inc) + " % (통일 배근으로 " + std::to_string(run.moved) +
                 "개를 다시 검토함)");
    }
    return run;
}

namespace {
double kN(double v) { return v / 1000.0; }
double kNm(double v) { return v / 1e6; }

// A face as JSON with moments in kN·m; forAsc appears only when set.
Json faceJson(const Face& f, const std::string& gov) {
    Json j = {{"Mu_kNm", kNm(f.Mu)}, {"d", f.d}, {"AsReq", jsonNumber(f.AsReq)}, {"doubly", f.fl.doubly},
              {"bars", barText(f.bars)}, {"phiMn_kNm", kNm(f.phiMn)}, {"ratio", jsonNumber(f.ratio)}, {"ok", f.ok},
              {"gov", gov}};
    if (f.forAsc) j["forAsc"] = true;
    return j;
}

// One beam's record: sizes before and after changes, plan points scaled to drawing units, zone
// forces, design per zone, and deflection.
Json resultJson(const BeamResult& r, double scale, double phiV) {
    Json els = Json::array();
    for (long long id : r.beam.ids) els.push_back(id);
    Json pts = Json::array();
    for (const auto& p : r.beam.pts) pts.push_back(Json::array({p.first * scale, p.second * scale}));
    Json j = {{"elems", els},       {"key", beamKey(r.beam)},     {"story", r.beam.story}, {"kind", std::string(1, r.beam.kind)},
              {"name", r.name},     {"group", r.group},           {"b", r.beam.b},         {"h", r.beam.h},
              {"b0", r.b0},         {"h0", r.h0},                 {"L", r.beam.L},         {"cond", r.beam.cond},
              {"state", std::string(stateName(r.state))},         {"unified", r.unified},  {"governing", governing(r)},
              {"pts", pts},         {"bent", r.beam.bent}};
    // Width growth fields appear only when the width grew or a cap was computed.
    if (r.bAuto || r.bCap > 0) {
        j["bGrew"] = r.bGrew;
        j["bCap"] = r.bCap;
    }
    if (r.hAuto) j["hAuto"] = *r.hAuto;
    if (!r.error.empty()) j["error"] = r.error;
    if (r.zones) {
        // Starting the maxima at zero means a zone with no demand of that sign reports 0.
        double mneg = 0, mpos = 0, v = 0;
        for (const auto* z : {&r.zones->I, &r.zones->M, &r.zones->J}) {
            mneg = std::max(mneg, z->Mneg);
            mpos = std::max(mpos, z->Mpos);
            v = std::max(v, z->V);
        }
        j["Mneg_kNm"] = kNm(mneg);
        j["Mpos_kNm"] = kNm(mpos);
        j["Vu_kN"] = kN(v);
    }
    if (r.designed()) {
        const DesignResult& d = *r.design;
        j["dia"] = d.dia;
        j["stirrup"] = stirrupText(d);
        j["ratio"] = jsonNumber(d.zones[static_cast<std::size_t>(d.worst)].ratio);
        j["zone"] = std::string(ZONES[static_cast<std::size_t>(d.worst)]);
        j["totalAs"] = dsgAs(d);
        Json zs = Json::object();
        // Without zones the governing combination names are left empty.
        const members::Zone* mz[3] = {r.zones ? &r.zones->I : nullptr, r.zones ? &r.zones->M : nullptr, r.zones ? &r.zones->J : nullptr};
        for (std::size_t i = 0; i < 3; ++i) {
            const ZoneResult& z = d.zones[i];
            const Stirrup& s = z.stirrup;
            // Vc is scaled by the shear φ here, while phiVn is reported as the engine stored it.
            Json st = {{"Vu_kN", kN(s.Vu)}, {"phiVc_kN", kN(phiV * s.Vc)}, {"VsReq_kN", kN(s.VsReq)},
                       {"mode", s.mode}, {"gov", mz[i] ? mz[i]->govV : ""}};
            if (s.s) st["s"] = *s.s;
            if (s.sMax > 0) st["sMax"] = s.sMax;
            if (s.phiVn) st["phiVn_kN"] = kN(*s.phiVn);
            zs[std::string(ZONES[i])] = {{"top", faceJson(z.top, mz[i] ? mz[i]->govNeg : "")},
                                        {"bot", faceJson(z.bot, mz[i] ? mz[i]->govPos : "")},
                                        {"shear", st},
                                        {"ratio", jsonNumber(z.ratio)},
                                        {"ok", z.ok}};
        }
        j["zones"] = zs;
    }
    if (r.defl) {
        const DeflectResult& f = *r.defl;
        // Ie/Ig is 0 when Ig is not positive, so the ratio never divides by zero.
        j["defl"] = {{"IeIg", f.Ig > 0 ? f.total.IeAvg / f.Ig : 0}, {"Mcr_kNm", kNm(f.Mcr)}, {"dD", f.deltaD},
                     {"dL", f.deltaL}, {"lambda", f.lambdaDelta}, {"dLong", f.deltaLong}, {"dAfter", f.deltaAfter},
                     {"checked", f.checked}, {"allowed", f.allowed}, {"ratio", jsonNumber(f.ratio)}, {"ok", f.ok},
                     {"Ec", f.Ec}, {"Ig", f.Ig}, {"xi", f.xi}, {"rhoP", f.rhoP}};
    } else if (!r.deflWhy.empty()) {
        j["deflWhy"] = r.deflWhy;
    }
    return j;
}
}  // namespace

// Turns a run into the result JSON; S supplies the shear φ and the auto flags shown in the
// summary.
Json runJson(const BeamRun& r, const Json& S) {
    Json beams = Json::array();
    for (const auto& b : r.results) beams.push_back(resultJson(b, r.scope.scale, optionsOf(S).phi.V));
    Json groups = Json::array();
    for (const auto& g : r.groups) {
        Json els = Json::array();
        // A group lists every element of every member, so element chains appear whole.
        for (int m : g.members)
            for (long long id : r.results[static_cast<std::size_t>(m)].beam.ids) els.push_back(id);
        Json faces = Json::object();
        for (std::size_t i = 0; i < 3; ++i)
            faces[std::string(ZONES[i])] = barText(g.design.zones[i].top.bars) + " / " + barText(g.design.zones[i].bot.bars);
        groups.push_back({{"name", g.name},   {"story", g.story}, {"kind", std::string(1, g.kind)}, {"b", g.b}, {"h", g.h},
                          {"dia", g.design.dia}, {"faces", faces}, {"stirrup", stirrupText(g.design)},
                          {"count", g.members.size()}, {"ng", g.ng}, {"ratio", jsonNumber(g.ratio)}, {"sectId", g.sectId},
                          {"elems", els}});
    }
    Json depth = Json::array();
    for (const auto& d : r.depth) {
        Json hs = Json::array();
        std::set<double> seen;
        // modelH lists the distinct depths the model had in the row, sorted and without repeats,
        // before the plan changed them.
        for (int m : d.members) seen.insert(r.scope.beams[static_cast<std::size_t>(m)].h);
        for (double h : seen) hs.push_back(h);
        Json row = {{"key", d.key},     {"story", d.story}, {"kind", std::string(1, d.kind)}, {"count", d.members.size()},
                    {"need", d.need},   {"auto", d.autoH},  {"h", d.h},                     {"manual", d.manual},
                    {"picked", d.picked}, {"modelH", hs}};
        // from indexes the results, which line up with the beams the depth plan saw.
        if (d.from >= 0) {
            const BeamResult& b = r.results[static_cast<std::size_t>(d.from)];
            row["from"] = b.name.empty() ? "요소 " + beamKey(b.beam) : b.name;
            row["L"] = b.beam.L;
            row["cond"] = b.beam.cond;
        }
        depth.push_back(std::move(row));
    }
    Json rows = Json::array();
    // Standardisation rows appear only when a plan was stored.
    if (r.plan)
        for (const auto& row : r.plan->rows)
            rows.push_back({{"types", row.types}, {"weight_t", row.weight / 1000.0}, {"base", row.base}, {"recommended", row.recommended}});
    Json notes = Json::array();
    for (const auto& n : r.notes) notes.push_back({{"chip", n.label}, {"count", n.count}, {"text", n.text}});
    Json sum = {{"beams", r.results.size()}, {"designed", r.designed}, {"noforce", r.noforce}, {"ng", r.ng},
                {"errors", r.errors},        {"combos", r.combos.list.size()},
                {"comboKind", r.combos.general() ? "일반" : "콘크리트 설계"},
                {"types", r.groups.size()},  {"baseTypes", r.baseTypes}, {"moved", r.moved},
                {"weight_t", r.weight / 1000.0}, {"baseWeight_t", r.baseWeight / 1000.0}, {"grown", r.grown},
                {"depthChanged", r.depthChanged}, {"deflected", r.deflected}, {"deflNg", r.deflNg},
                {"autoH", num(S, "autoH", 0) == 1}, {"autoW", num(S, "autoW", 0) == 1}};
    // The summary's worst ratio comes from the beam runBeams recorded, read again from its design.
    if (r.maxAt >= 0) {
        const BeamResult& m = r.results[static_cast<std::size_t>(r.maxAt)];
        sum["maxRatio"] = jsonNumber(m.design->zones[static_cast<std::size_t>(m.design->worst)].ratio);
        sum["maxName"] = m.name.empty() ? "요소 " + beamKey(m.beam) : m.name;
        sum["maxZone"] = std::string(ZONES[static_cast<std::size_t>(m.design->worst)]);
    }
    if (r.deflAt >= 0) {
        const BeamResult& m = r.results[static_cast<std::size_t>(r.deflAt)];
        sum["deflRatio"] = jsonNumber(m.defl->ratio);
        sum["deflName"] = m.name;
        sum["deflChecked"] = m.defl->checked;
        sum["deflAllowed"] = m.defl->allowed;
    }
    return Json{{"summary", sum}, {"groups", groups}, {"beams", beams}, {"depth", depth}, {"std", rows}, {"notes", notes}};
}

// Validates, finds the force tables, and either returns the blocking checks with an Input verdict
// or runs and returns the result.
BeamOutcome calculateBeams(const Json& flat, const BeamModel& m, const ForceSet* forces, const ForceSet* service) {
    BeamOutcome out;
    const Json S = normaliseState(flat);
    // Records where the normalised state differs from what was given, so the caller can show the
    // corrections.
    out.calc.corrections = kit::correctionsOf(flat, kit::withoutUi(S));
    const members::BeamList scope = scopeOf(S, m);
    auto checks = runChecks(S, m, scope);
    std::optional<ForceSet> snap, snapService;
    // When the caller passes no forces, the saved snapshot is used. A bad snapshot reports its
    // parse error; a missing one asks for an analysis.
    if (checks.empty() && !forces) {
        std::string err;
        if (S.contains("forces") && !S["forces"].is_null()) snap = forcesFrom(S["forces"], false, &err);
        if (!err.empty()) checks.push_back({"forces", err});
        else if (!snap) checks.push_back({"forces", "부재력이 없습니다. 해석(F5)으로 젠의 부재력 표를 읽으십시오"});
        forces = snap ? &*snap : nullptr;
    }
    // A table with no combinations cannot design anything, so it blocks as well.
    if (checks.empty() && forces && forces->combos.empty())
        checks.push_back({"forces", "활성 설계 조합이 없습니다. 젠 Results › Combinations 에서 콘크리트 설계 조합을 만드십시오"});
    const bool defl = num(S, "defl", 0) == 1;
    if (!defl) service = nullptr;  // the check off drops any service forces
    if (checks.empty() && defl && !service) {
        std::string err;
        if (S.contains("service") && !S["service"].is_null()) snapService = forcesFrom(S["service"], true, &err);
        if (!err.empty()) checks.push_back({"caseD", err});
        // Forces of other cases than those chosen do not serve.
        else if (!snapService || snapService->cases != serviceCases(S))
            checks.push_back({"caseD", "사용하중 부재력이 없습니다. 해석(F5)으로 고른 하중케이스의 부재력 표를 읽으십시오"});
        // From here service either points at the caller's table or at the local snapshot, which
        // outlives runBeams.
        service = snapService ? &*snapService : nullptr;
    }
    if (!checks.empty()) {
        out.calc.verdict = kit::Verdict::Input;
        out.calc.blocking = std::move(checks);
        return out;
    }
    // forces is non-null here: each path that leaves it null has already added a check and
    // returned.
    BeamRun run = runBeams(S, m, *forces, service);
    out.calc.verdict = kit::Verdict::Ok;
    out.calc.result = runJson(run, S);
    for (const auto& n : run.notes) out.calc.notes.push_back({n.key, n.text});
    out.run = std::move(run);
    return out;
}

// Registers the beam calculation. The model is read from the path in _model, and calculateBeams is
// called with the force arguments left at their defaults.
kit::CalcEntry beamCalculation() {
    kit::CalcEntry e;
    e.id = "beam";
    e.heavy = false;
    e.run = [](const Json& flat, const kit::CalcContext&) {
        std::string error;
        BeamModel m;
        if (flat.is_object() && flat.contains("_model") && flat["_model"].is_string())
            m = readModelFile(flat["_model"].get<std::string>(), &error);
        BeamOutcome o = calculateBeams(flat, m);
        // A model read error is put first among the blocking items.
        if (!error.empty()) o.calc.blocking.insert(o.calc.blocking.begin(), {"model", error});
        return o.calc;
    };
    return e;
}

}  // namespace kesto::beam
