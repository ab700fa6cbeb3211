/*
 * Drives the column calculation from saved inputs to result JSON. normaliseState repairs the
 * inputs against columnSchema, optionsOf and overridesOf turn them into engine Options and fixed
 * arrangements, scopeOf picks the columns, and runChecks lists the inputs that block a run.
 * calculateColumns takes the forces from the caller or from the saved snapshot that forcesFrom
 * reads. runColumns then designs, standardises, groups and numbers the columns and counts states
 * into note chips, and runJson shapes the run for the screen. Forces are held in N and N·mm
 * internally and in kN and kN·m in the snapshot and the result JSON.
 */
#include "modules/column/prep/columncalc.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "base/jsonlimits.h"
#include "core/gen/genmodel.h"
#include "mgt/model.h"
#include "mgt/reader.h"

namespace kesto::column {

using kit::FieldKind;

namespace {
// %g drops trailing zeros, so 24 prints as "24" and 1.5 as "1.5". These strings label the numeric
// choices.
std::string fmtInt(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}
}  // namespace

// Lists the saved inputs with their kinds and defaults. The bar size choices are the entries of
// MAIN; the range limits live in runChecks.
kit::Schema columnSchema() {
    kit::Schema s;
    s.ver = 1;
    auto nums = [](std::initializer_list<double> v) {
        std::vector<kit::Option> o;
        for (double x : v) o.push_back({Json(x), fmtInt(x)});
        return o;
    };
    std::vector<kit::Option> sizes;
    for (auto d : MAIN) sizes.push_back({Json(std::string(d)), std::string(d)});
    s.fields = {
        {"projName", FieldKind::Text, "", {}, false, false, false},
        {"story", FieldKind::Text, ""},
        {"target", FieldKind::Choice, "all", {{"all", "층 / 전체"}, {"sel", "젠 선택"}}},
        {"fck", FieldKind::Choice, 24, nums({21, 24, 27, 30, 35, 40, 45, 50})},
        {"fy", FieldKind::Choice, 400, nums({400, 500, 600})},
        {"cover", FieldKind::Number, 40},
        {"tie", FieldKind::Choice, "auto", {{"auto", "자동"}, {"D10", "D10"}, {"D13", "D13"}}},
        {"diaMin", FieldKind::Choice, "D19", sizes},
        {"diaMax", FieldKind::Choice, "D25", sizes},
        {"rhoMax", FieldKind::Number, 4},
        {"slender", FieldKind::Check, true},
        {"k", FieldKind::Number, 1.0},
        {"bdns", FieldKind::Number, 0.6},
        {"ratioMax", FieldKind::Number, 1.0},
        {"phiMode", FieldKind::Choice, "new", {{"new", "신축 건물"}, {"exist", "기존 건물"}, {"user", "직접"}}},
        {"phiC", FieldKind::Number, 0.65},
        {"phiT", FieldKind::Number, 0.85},
        {"stdCap", FieldKind::Number, 0},
    };
    return s;
}

// Cleans raw inputs before kit::loadState. Numeric fields holding no number take their schema
// default, bar sizes outside MAIN take D19 and D25, and φ is overwritten from PHI unless phiMode
// is "user". Example: fck "abc" becomes 24, and phiMode "exist" replaces any entered phiC and
// phiT.
Json normaliseState(const Json& in) {
    const kit::Schema sc = columnSchema();
    Json given = in.is_object() ? in : Json::object();
    // A value that is not a number goes back to its default (the kit would make it 0).
    for (const char* k : {"fck", "fy", "cover", "rhoMax", "k", "bdns", "ratioMax", "phiC", "phiT", "stdCap"}) {
        if (!given.contains(k)) continue;
        if (!gen::numberOf(given[k])) given[k] = sc.field(k)->def;
        else given[k] = *gen::numberOf(given[k]);
    }
    for (const char* k : {"diaMin", "diaMax"})
        if (given.contains(k)) {
            const std::string v = given[k].is_string() ? given[k].get<std::string>() : "";
            if (std::find(MAIN.begin(), MAIN.end(), v) == MAIN.end()) given[k] = std::string(k) == "diaMin" ? "D19" : "D25";
        }
    Json S = kit::loadState(sc, given);
    const std::string mode = S.value("phiMode", "new");
    if (mode == "new") {
        S["phiC"] = PHI.new_.C;
        S["phiT"] = PHI.new_.T;
    } else if (mode == "exist") {
        S["phiC"] = PHI.exist.C;
        S["phiT"] = PHI.exist.T;
    }
    // overridesOf needs the fixed arrangements as an object, so anything else is replaced by an
    // empty one.
    if (!S.contains("ov") || !S["ov"].is_object()) S["ov"] = Json::object();
    return S;
}

namespace {
// A missing key, or a value numberOf cannot read, gives the default; str does the same for values
// that are not strings.
double num(const Json& S, const char* k, double def) {
    auto v = S.is_object() && S.contains(k) ? gen::numberOf(S[k]) : std::nullopt;
    return v.value_or(def);
}
std::string str(const Json& S, const char* k, const std::string& def) {
    return S.is_object() && S.contains(k) && S[k].is_string() ? S[k].get<std::string>() : def;
}
}  // namespace

// Turns normalised inputs into engine Options. rhoMax is entered in percent, so 4 becomes 0.04,
// and a 0 for rhoMax, k or ratioMax falls back to 0.04, 1 and 1. Tie "auto" becomes the empty
// string, which runColumns reads as an automatic tie. Slenderness stays on unless the input is the
// boolean false.
Options optionsOf(const Json& S) {
    Options o;
    o.fck = num(S, "fck", 24);
    o.fy = num(S, "fy", 400);
    o.cover = num(S, "cover", 40);
    const std::string tie = str(S, "tie", "auto");
    o.tie = tie == "auto" ? "" : tie;
    o.diaMin = str(S, "diaMin", "D19");
    o.diaMax = str(S, "diaMax", "D25");
    const double rho = num(S, "rhoMax", 4);
    o.rhoMax = rho == 0 ? 0.04 : rho / 100.0;
    o.phi = {num(S, "phiC", 0.65), num(S, "phiT", 0.85)};
    o.slender = !S.contains("slender") || !S["slender"].is_boolean() || S["slender"].get<bool>();
    const double k = num(S, "k", 1);
    o.k = k == 0 ? 1 : k;
    o.bdns = num(S, "bdns", 0.6);
    const double rm = num(S, "ratioMax", 1);
    o.ratioMax = rm == 0 ? 1 : rm;
    return o;
}

// Reads the fixed arrangements keyed by element id. Non-numeric keys, non-object values and a
// non-object lay are skipped, while a missing lay reads as empty: empty bar size, zero counts.
// Only dia, nB, nH and tie are read.
std::map<long long, Override> overridesOf(const Json& S) {
    std::map<long long, Override> out;
    if (!S.contains("ov") || !S["ov"].is_object()) return out;
    for (const auto& [k, v] : S["ov"].items()) {
        auto id = gen::numberOf(Json(k));
        if (!id || !v.is_object()) continue;
        const Json& l = v.contains("lay") ? v["lay"] : Json::object();
        if (!l.is_object()) continue;
        Override o;
        o.group = v.value("group", "");
        o.lay.dia = l.value("dia", "");
        o.lay.nB = static_cast<int>(gen::numberOf(gen::member(l, "nB")).value_or(0));
        o.lay.nH = static_cast<int>(gen::numberOf(gen::member(l, "nH")).value_or(0));
        // Perimeter bars with each corner counted once: nB 3 and nH 4 give 2 × 7 − 4 = 10.
        o.lay.N = 2 * (o.lay.nB + o.lay.nH) - 4;
        o.lay.tie = l.value("tie", "");
        out[static_cast<long long>(*id)] = o;
    }
    return out;
}

Json forcesJson(const ForceSet& f) {
    Json rows = Json::object();
    for (const auto& [id, list] : f.table.rows) {
        Json a = Json::array();
        for (const auto& r : list) {
            if (r.station != members::Station::I && r.station != members::Station::J) continue;
            // Converts N to kN and N·mm to kN·m, rounded to 1e-6: P of 1 234 567.8 N is stored as
            // 1234.5678.
            auto k = [](double v) { return std::round(v / 1000.0 * 1e6) / 1e6; };
            auto km = [](double v) { return std::round(v / 1e6 * 1e6) / 1e6; };
            a.push_back(Json::array({r.name, std::string(members::stationName(r.station)), k(r.P), km(r.My), km(r.Mz)}));
        }
        rows[std::to_string(id)] = a;
    }
    Json combos = Json::array();
    for (const auto& c : f.combos.list) combos.push_back(c.name);
    return Json{{"from", f.combos.general() ? "GEN" : "CONC"}, {"combos", combos}, {"unit", "kN · kN·m"},
                {"rows", rows}};
}

std::optional<ForceSet> forcesFrom(const Json& s, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = "저장된 부재력(forces)을 읽지 못했습니다: " + m;
        return std::nullopt;
    };
    if (!s.is_object()) return fail("객체가 아닙니다");
    ForceSet f;
    f.combos.kind = s.value("from", "CONC") == "GEN" ? members::CaseKind::Gen : members::CaseKind::Conc;
    const Json& combos = gen::member(s, "combos");
    if (!combos.is_array()) return fail("조합 목록(combos)이 없습니다");
    long long no = 0;
    std::set<std::string> names;
    for (const auto& c : combos) {
        if (!c.is_string() || c.get<std::string>().empty()) return fail("조합 이름이 글자가 아닙니다");
        f.combos.list.push_back({++no, c.get<std::string>()});
        names.insert(c.get<std::string>());
    }
    const Json& rows = gen::member(s, "rows");
    if (!rows.is_object()) return fail("행(rows)이 없습니다");
    for (const auto& [k, list] : rows.items()) {
        auto id = gen::numberOf(Json(k));
        if (!id || *id < 1 || !list.is_array()) return fail("요소 " + k);
        auto& into = f.table.rows[static_cast<long long>(*id)];
        for (const auto& r : list) {
            if (!r.is_array() || r.size() != 5 || !r[0].is_string() || !r[1].is_string())
                return fail("요소 " + k + " 의 행 형식");
            const std::string end = r[1].get<std::string>();
            auto P = gen::numberOf(r[2]), My = gen::numberOf(r[3]), Mz = gen::numberOf(r[4]);
            if ((end != "I" && end != "J") || !P || !My || !Mz) return fail("요소 " + k + " 의 행 값");
            const std::string name = r[0].get<std::string>();
            if (!names.count(name)) return fail("요소 " + k + " 의 조합 " + name + " 이 조합 목록에 없습니다");
            members::ForceRow fr;
            fr.name = name;
            fr.station = end == "I" ? members::Station::I : members::Station::J;
            // Converts back to internal units, the inverse of forcesJson: kN × 1000 gives N and
            // kN·m × 1e6 gives N·mm.
            fr.P = *P * 1000.0;
            fr.My = *My * 1e6;
            fr.Mz = *Mz * 1e6;
            into.push_back(fr);
            // count is the total number of rows over all elements.
            ++f.table.count;
        }
    }
    f.table.names = f.combos.names();
    f.table.unitText = "kN · kN·m";
    return f;
}

// On failure the model is left empty and the reader's message goes to error. A selection is kept
// only when it is an object.
ColumnModel readModelFile(const std::string& path, std::string* error) {
    mgt::SavedModel saved = mgt::readModelPath(path);
    if (!saved.ok()) {
        if (error) *error = saved.error;
        return {};
    }
    ColumnModel m;
    m.db = std::move(saved.db);
    if (saved.select.is_object()) m.select = std::move(saved.select);
    m.source = saved.source;
    return m;
}

// With target "sel", only the numeric ids in the selection's ELEM_LIST are passed to columnsFrom,
// and the storey is ignored. Otherwise an empty storey keeps every column, and a named one keeps
// exact matches.
members::ColumnList scopeOf(const Json& S, const ColumnModel& m) {
    std::vector<long long> sel;
    const bool bySel = str(S, "target", "all") == "sel";
    if (bySel) {
        const Json& l = gen::member(m.select, "ELEM_LIST");
        if (l.is_array())
            for (const auto& e : l)
                if (auto v = gen::numberOf(e)) sel.push_back(static_cast<long long>(*v));
    }
    members::ColumnList all = members::columnsFrom(m.db, bySel ? &sel : nullptr);
    const std::string story = str(S, "story", "");
    if (!story.empty() && !bySel) {
        std::vector<members::Column> keep;
        for (auto& c : all.columns)
            if (c.story == story) keep.push_back(std::move(c));
        all.columns = std::move(keep);
    }
    return all;
}

// Lists the inputs that block a run, each keyed by its field. Without a loaded model it returns
// that one warning alone. Otherwise it adds an empty scope, diaMin above diaMax and any number
// outside its range.
std::vector<kit::Warning> runChecks(const Json& S, const ColumnModel& m, const members::ColumnList& scope) {
    std::vector<kit::Warning> w;
    if (!m.loaded()) {
        w.push_back({"model", "From Gen 으로 젠 모델을 먼저 읽으십시오"});
        return w;
    }
    if (scope.columns.empty()) {
        if (str(S, "target", "all") == "sel")
            w.push_back({"target", "젠 선택에 콘크리트 사각 기둥이 없습니다. (젠에서 기둥을 드래그 선택한 뒤 「젠 선택 읽기」)"});
        else
            w.push_back({"story", "범위에 콘크리트 사각 기둥이 없습니다. 층을 확인하십시오"});
    }
    // A size missing from MAIN gets index MAIN.size(), so an unknown diaMin compares above any
    // listed diaMax.
    auto idx = [](const std::string& d) { return std::find(MAIN.begin(), MAIN.end(), d) - MAIN.begin(); };
    if (idx(str(S, "diaMin", "D19")) > idx(str(S, "diaMax", "D25"))) w.push_back({"diaMin", "주근 최소가 최대보다 큽니다"});
    // The test is written as a negation so that a NaN cover is flagged too.
    if (!(num(S, "cover", 40) >= 20)) w.push_back({"cover", "피복은 20 mm 이상 입력하십시오"});
    // Ranges of the other numbers: outside them the engine would run on nonsense.
    struct Range {
        const char* key;
        double lo, hi;
        const char* label;
    } ranges[] = {{"cover", 20, 200, "피복"},        {"rhoMax", 1, 8, "최대 철근비"}, {"k", 0.5, 2, "유효길이계수 k"},
                  {"bdns", 0, 1, "βdns"},           {"ratioMax", 0.5, 1.5, "허용 검토비"}, {"phiC", 0.5, 1, "φ 압축지배"},
                  {"phiT", 0.5, 1, "φ 인장지배"},    {"stdCap", 0, 100000, "타입 수 제한"}};
    for (const auto& r : ranges) {
        // A missing value reads as 0, which is flagged for every range that starts above 0.
        const double v = num(S, r.key, 0);
        // Cover below 20 already has its own message, so here only the upper bound of 200 can
        // fail.
        if (std::string(r.key) == "cover" && !(v >= 20)) continue;
        if (!(v >= r.lo && v <= r.hi)) {
            char b[160];
            std::snprintf(b, sizeof b, "%s 은(는) %g ~ %g 사이로 입력하십시오", r.label, r.lo, r.hi);
            w.push_back({r.key, b});
        }
    }
    return w;
}

namespace {
// Shows at most five names, then the count of the rest: seven names give the first five followed
// by " 외 2".
std::string nameList(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < 5; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > 5) out += " 외 " + std::to_string(names.size() - 5);
    return out;
}
std::string shownName(const ColumnResult& r) { return r.name.empty() ? "요소 " + std::to_string(r.col.id) : r.name; }
// Magnitudes below 0.05 print as 0.0, so a tiny negative change never shows as -0.0.
std::string pct1(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", std::fabs(v) < 0.05 ? 0.0 : v);
    return b;
}
}  // namespace

// Runs the whole design. designAll comes first, then stdPlan with a cache that stdApply reuses, so
// each column and arrangement is verified once. groupNames and assignSectIds run after any
// standardisation, so groups, names and section numbers reflect the moved arrangements.
// Standardisation applies only when stdCap is positive and the plan has at least two rows, because
// the last row is the base.
ColumnRun runColumns(const Json& S, const ColumnModel& m, const ForceSet& forces) {
    ColumnRun run;
    run.scope = scopeOf(S, m);
    run.combos = forces.combos;
    const Options opt = optionsOf(S);
    run.results = designAll(run.scope.columns, forces.table, opt, overridesOf(S));
    VerifyCache cache;
    StdPlan plan = stdPlan(run.results, forces.table, opt, cache);
    if (!plan.rows.empty()) {
        run.baseTypes = plan.rows.back().types;
        run.baseWeight = plan.baseWeight();
    }
    const int cap = static_cast<int>(num(S, "stdCap", 0));
    if (cap > 0 && plan.rows.size() >= 2) {
        run.stdRow = stdRowFor(plan, cap);
        run.moved = stdApply(run.results, plan, run.stdRow, forces.table, opt, cache);
    }
    run.plan = std::move(plan);
    run.groups = groupNames(run.results, run.scope.stories);
    assignSectIds(run.groups, m.db);

    // maxAt ends at the first result with the largest worst ratio, or stays -1 when no result has
    // a worst case.
    double maxRatio = -1;
    std::vector<std::string> ngNames, noforce, errs, slender, unstable, d13;
    int forced = 0;
    for (int i = 0; i < static_cast<int>(run.results.size()); ++i) {
        const ColumnResult& r = run.results[static_cast<std::size_t>(i)];
        switch (r.state) {
            // Ng columns also count as designed, so designed = ok + ng.
            case ColumnResult::State::Ok: ++run.designed; break;
            case ColumnResult::State::Ng:
                ++run.designed;
                ++run.ng;
                ngNames.push_back(shownName(r));
                break;
            case ColumnResult::State::NoForce:
                ++run.noforce;
                noforce.push_back(std::to_string(r.col.id));
                break;
            case ColumnResult::State::Error:
                ++run.errors;
                errs.push_back(std::to_string(r.col.id) + " " + r.error);
                break;
        }
        if (r.forced) ++forced;
        // The total weight includes failing columns that still have an arrangement.
        if (r.designed()) run.weight += barKg(r.design->lay->Ast, r.col.lu);
        if (!r.design) continue;
        const DesignResult& d = *r.design;
        if (d.worst && d.worst->chk.ratio > maxRatio) {
            maxRatio = d.worst->chk.ratio;
            run.maxAt = i;
        }
        // A column counts as slender when either axis is not short.
        if ((d.slenderXX && !d.slenderXX->isShort) || (d.slenderYY && !d.slenderYY->isShort)) slender.push_back(shownName(r));
        if (d.unstable) unstable.push_back(shownName(r));
        // D13 ties are reported only when the tie size is automatic.
        if (opt.tie.empty() && d.ties && d.ties->tie == "D13") d13.push_back(shownName(r));
    }
    auto chip = [&](const char* label, int n, std::string text, std::string key = "") {
        run.notes.push_back({label, n, std::move(text), std::move(key)});
    };
    if (!ngNames.empty())
        chip("미달", run.ng,
             "배근 미달 " + std::to_string(run.ng) + ". 후보 범위 안에서 통과하는 배근이 없거나 지정 배근이 미달: " + nameList(ngNames),
             "diaMax");
    if (!noforce.empty())
        chip("부재력 없음", run.noforce,
             "부재력 없음 " + std::to_string(run.noforce) + ". 표에 그 요소의 설계 조합 행이 없어 설계하지 않음: " + nameList(noforce));
    if (!errs.empty()) chip("오류", run.errors, "계산 오류 " + std::to_string(run.errors) + ": " + nameList(errs));
    if (!slender.empty())
        chip("장주", static_cast<int>(slender.size()),
             "장주 " + std::to_string(slender.size()) + ". 비횡구속 확대를 적용함(klu/r 초과): " + nameList(slender));
    if (!unstable.empty())
        chip("장주 발산", static_cast<int>(unstable.size()),
             "Pu ≥ 0.75Pc " + std::to_string(unstable.size()) + ". 장주 확대가 발산하여 단면을 키우거나 횡구속을 검토해야 함: " +
                 nameList(unstable));
    if (forced) chip("지정", forced, "지정 배근 " + std::to_string(forced));
    if (run.combos.general()) chip("일반 조합", 1, "콘크리트 설계 조합이 없어 일반 조합(활성)으로 설계함");
    const int skipped = run.scope.skips.notConc + run.scope.skips.notSB;
    if (skipped) chip("제외", skipped, "연직 요소 중 사각 콘크리트가 아닌 것 " + std::to_string(skipped) + "개는 제외함 (철골·원형·기타 단면)");
    if (!d13.empty()) chip("띠 D13", static_cast<int>(d13.size()), "주근 D32 이상 " + std::to_string(d13.size()) + "개는 띠철근 D13 을 사용함");
    // The change against the base weight, in percent: 1050 kg against a base of 1000 kg shows +5.0
    // %. The chip counts the groups left after standardisation.
    if (run.stdRow >= 0 && run.baseWeight > 0) {
        const double inc = (run.weight - run.baseWeight) / run.baseWeight * 100.0;
        chip("표준화", static_cast<int>(run.groups.size()),
             "표준화: 같은 층·같은 치수 기둥의 배근을 통일함. 타입 " + std::to_string(run.baseTypes) + " → " +
                 std::to_string(run.groups.size()) + " · 주근 개산 중량 +" + pct1(inc) + " % (통일 배근으로 " +
                 std::to_string(run.moved) + "개를 다시 검토함)");
    }
    return run;
}

namespace {
// Builds one column's entry for the screen. It holds identity and state, plus, when designed, the
// arrangement, ties, section figures and worst case in kN and kN·m. capP_kN is 0.80 × φc × Po, so
// Po of 5 000 000 N with φc 0.65 gives 2600 kN. The worst case's Mxx is shown as My and its Myy as
// Mz.
Json resultJson(const ColumnResult& r, double scale, double phiC) {
    Json j = {{"elem", r.col.id},       {"story", r.col.story}, {"B", r.col.B},           {"H", r.col.H},
              {"group", r.group},
              {"lu", r.col.lu},         {"x", r.col.x},         {"y", r.col.y},           {"name", r.name},
              {"state", std::string(stateName(r.state))},      {"forced", r.forced},     {"unified", r.unified},
              {"governing", governing(r)}};
    (void)scale;
    if (!r.error.empty()) j["error"] = r.error;
    if (r.design && r.design->lay) {
        const DesignResult& d = *r.design;
        j["lay"] = layText(*d.lay);
        j["Ast"] = d.lay->Ast;
        j["rho"] = d.lay->rho;
        if (d.ties) j["ties"] = tieText(*d.ties);
        j["N"] = d.lay->N;
        j["tried"] = d.tried;
        j["nCand"] = d.nCand;
        if (d.sec) {
            j["Ag"] = d.sec->Ag;
            j["dp"] = d.sec->dp;
            j["capP_kN"] = 0.80 * phiC * d.sec->Po / 1000.0;
        }
        auto slender = [&](const std::optional<SlenderSummary>& s, const char* key) {
            if (!s) return;
            j[key] = {{"klur", s->klur}, {"limit", s->limit}, {"short", s->isShort}, {"delta", jsonNumber(s->delta)}};
        };
        slender(d.slenderXX, "slenderX");
        slender(d.slenderYY, "slenderY");
        if (d.worst) {
            j["ratio"] = jsonNumber(d.worst->chk.ratio);
            j["combo"] = d.worst->lc.name + " " + d.worst->lc.end;
            j["Pu_kN"] = d.worst->lc.Pu / 1000.0;
            j["My_kNm"] = d.worst->lc.Mxx / 1e6;
            j["Mz_kNm"] = d.worst->lc.Myy / 1e6;
            j["phiMn_kNm"] = d.worst->chk.phiMn / 1e6;
            j["mode"] = std::string(modeName(d.worst->chk.mode));
        }
    }
    return j;
}
}  // namespace

// Assembles the result JSON: one entry per column with coordinates multiplied by the scope's
// scale, and one per group with its element ids. It adds the standardisation rows with weights in
// tonnes, the notes and a summary.
Json runJson(const ColumnRun& r, const Json& S) {
    Json cols = Json::array();
    for (const auto& c : r.results) {
        Json j = resultJson(c, r.scope.scale, optionsOf(S).phi.C);
        j["xm"] = c.col.x * r.scope.scale;
        j["ym"] = c.col.y * r.scope.scale;
        cols.push_back(std::move(j));
    }
    Json groups = Json::array();
    for (const auto& g : r.groups) {
        Json els = Json::array();
        for (int m : g.members) els.push_back(r.results[static_cast<std::size_t>(m)].col.id);
        groups.push_back({{"name", g.name},
                          {"story", g.story},
                          {"B", g.B},
                          {"H", g.H},
                          {"lay", layText(g.lay)},
                          {"ties", tieText(g.ties)},
                          {"count", g.members.size()},
                          {"ng", g.ng},
                          {"ratio", g.worst ? jsonNumber(g.worst->chk.ratio) : Json(nullptr)},
                          {"sectId", g.sectId},
                          {"elems", els}});
    }
    Json rows = Json::array();
    if (r.plan)
        for (const auto& row : r.plan->rows)
            rows.push_back({{"types", row.types}, {"weight_t", row.weight / 1000.0}, {"base", row.base}, {"recommended", row.recommended}});
    Json notes = Json::array();
    for (const auto& n : r.notes) notes.push_back({{"chip", n.label}, {"count", n.count}, {"text", n.text}});
    Json sum = {{"columns", r.results.size()},
                {"designed", r.designed},
                {"noforce", r.noforce},
                {"ng", r.ng},
                {"errors", r.errors},
                {"combos", r.combos.list.size()},
                {"comboKind", r.combos.general() ? "일반" : "콘크리트 설계"},
                {"types", r.groups.size()},
                {"baseTypes", r.baseTypes},
                {"moved", r.moved},
                {"weight_t", r.weight / 1000.0},
                {"baseWeight_t", r.baseWeight / 1000.0}};
    // maxAt is set only for a result with a worst case, so the design and worst read here exist.
    if (r.maxAt >= 0) {
        const ColumnResult& m = r.results[static_cast<std::size_t>(r.maxAt)];
        sum["maxRatio"] = jsonNumber(m.design->worst->chk.ratio);
        sum["maxName"] = m.name;
        sum["maxElem"] = m.col.id;
    }
    return Json{{"summary", sum}, {"groups", groups}, {"columns", cols}, {"std", rows}, {"notes", notes}};
}

// Entry point of a calculation. Inputs are normalised, corrections recorded and checks run; forces
// are looked for only if nothing blocks. Caller forces are used as given; otherwise a malformed
// saved snapshot blocks with its parse message and an absent one asks for an analysis. No active
// combos also blocks. Any block returns verdict Input without a run.
ColumnOutcome calculateColumns(const Json& flat, const ColumnModel& m, const ForceSet* forces) {
    ColumnOutcome out;
    const Json S = normaliseState(flat);
    out.calc.corrections = kit::correctionsOf(flat, kit::withoutUi(S));
    const members::ColumnList scope = scopeOf(S, m);
    auto checks = runChecks(S, m, scope);
    std::optional<ForceSet> snap;
    if (checks.empty() && !forces) {
        std::string err;
        if (S.contains("forces") && !S["forces"].is_null()) snap = forcesFrom(S["forces"], &err);
        if (!err.empty()) checks.push_back({"forces", err});
        else if (!snap) checks.push_back({"forces", "부재력이 없습니다. 해석(F5)으로 젠의 부재력 표를 읽으십시오"});
        // snap lives until the function returns, so this pointer stays valid through runColumns.
        forces = snap ? &*snap : nullptr;
    }
    if (checks.empty() && forces && forces->combos.empty())
        checks.push_back({"forces", "활성 설계 조합이 없습니다. 젠 Results › Combinations 에서 콘크리트 설계 조합을 만드십시오"});
    if (!checks.empty()) {
        out.calc.verdict = kit::Verdict::Input;
        out.calc.blocking = std::move(checks);
        return out;
    }
    ColumnRun run = runColumns(S, m, *forces);
    out.calc.verdict = kit::Verdict::Ok;
    out.calc.result = runJson(run, S);
    for (const auto& n : run.notes) out.calc.notes.push_back({n.key, n.text});
    out.run = std::move(run);
    return out;
}

// The registered calculation reads the model from the "_model" path when one is given and runs
// calculateColumns on it. A model read error is placed ahead of the other blocking messages.
kit::CalcEntry columnCalculation() {
    kit::CalcEntry e;
    e.id = "column";
    // The screen runs it on the model it holds (compute()), not on a copy of the record.
    e.heavy = false;
    e.run = [](const Json& flat, const kit::CalcContext&) {
        std::string error;
        ColumnModel m;
        if (flat.is_object() && flat.contains("_model") && flat["_model"].is_string())
            m = readModelFile(flat["_model"].get<std::string>(), &error);
        ColumnOutcome o = calculateColumns(flat, m);
        if (!error.empty()) o.calc.blocking.insert(o.calc.blocking.begin(), {"model", error});
        return o.calc;
    };
    return e;
}

}  // namespace kesto::column
